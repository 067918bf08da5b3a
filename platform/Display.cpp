#include "platform/Display.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <optional>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// The value of a "-NAME VALUE" argument (also "--NAME"), empty when there is none.
std::string Argument(int argc, char** argv, std::string_view name)
{
    std::string value;
    for (int i = 1; i + 1 < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument.starts_with("--")) {
            argument.remove_prefix(1);
        }
        if (argument.size() == name.size() + 1 && argument[0] == '-' &&
            argument.substr(1) == name) {
            value = argv[++i];
        }
    }
    return value;
}

// libxcb, the system's, loaded when needed: Qt's X11 platform loads it too, so where it is
// missing nothing is known and Qt is left to say so.
struct XcbConnection;
using XcbConnect = XcbConnection*(const char*, int*);
using XcbHasError = int(XcbConnection*);
using XcbDisconnect = void(XcbConnection*);

std::optional<bool> X11Answers(const std::string& display)
{
    void* library = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return std::nullopt;
    }
    auto* connect = reinterpret_cast<XcbConnect*>(::dlsym(library, "xcb_connect"));
    auto* hasError = reinterpret_cast<XcbHasError*>(::dlsym(library, "xcb_connection_has_error"));
    auto* disconnect = reinterpret_cast<XcbDisconnect*>(::dlsym(library, "xcb_disconnect"));
    std::optional<bool> answers;
    if (connect != nullptr && hasError != nullptr && disconnect != nullptr) {
        XcbConnection* connection = connect(display.empty() ? nullptr : display.c_str(), nullptr);
        answers = hasError(connection) == 0;
        disconnect(connection);
    }
    ::dlclose(library);
    return answers;
}

bool WaylandAnswers(const std::string& display)
{
    std::string path = display;
    if (!path.starts_with('/')) {
        const std::string runtime = Variable("XDG_RUNTIME_DIR");
        if (runtime.empty()) {
            return false;
        }
        path = runtime + "/" + display;
    }
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const bool answers =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answers;
}

// Whether Qt's platform `name` can be opened; `tried` names what did not answer.
bool PlatformOpens(std::string_view name, const std::string& x11Display, std::string& tried)
{
    if (name == "xcb") {
        const std::string shown = x11Display.empty() ? Variable("DISPLAY") : x11Display;
        const std::string wayland = Variable("WAYLAND_DISPLAY");
        // Qt takes a Wayland display only in a Wayland session, or when named its platform.
        tried = !shown.empty() ? "the X11 display \"" + shown + "\""
                : wayland.empty()
                    ? std::string("the X11 display (DISPLAY is not set)")
                    : "the X11 display (DISPLAY is not set; the Wayland display \"" + wayland +
                          "\" serves only a session with XDG_SESSION_TYPE=wayland "
                          "or QT_QPA_PLATFORM=wayland)";
        return X11Answers(x11Display).value_or(true);
    }
    if (name.starts_with("wayland")) {
        if (!Variable("WAYLAND_SOCKET").empty()) {
            return true;
        }
        std::string display = Variable("WAYLAND_DISPLAY");
        if (display.empty()) {
            display = "wayland-0";
        }
        tried = "the Wayland display \"" + display + "\"";
        return WaylandAnswers(display);
    }
    return true; // offscreen, minimal, vnc, eglfs, ...: nothing to connect to first
}

} // namespace

DisplayCheck CheckDisplay(int argc, char** argv)
{
    std::string platforms = Argument(argc, argv, "platform");
    if (platforms.empty()) {
        platforms = Variable("QT_QPA_PLATFORM");
    }
    if (platforms.empty()) {
        if (Variable("DISPLAY").empty() && Variable("WAYLAND_DISPLAY").empty()) {
            return {DisplayState::None, {}};
        }
        // Qt's own choice: the session's kind, X11 when it says none (or Wayland on GNOME,
        // which Qt passes over).
        const std::string desktops =
            Variable("XDG_CURRENT_DESKTOP") + Variable("XDG_SESSION_DESKTOP");
        const bool gnome = desktops.find("GNOME") != std::string::npos ||
                           desktops.find("gnome") != std::string::npos;
        platforms = Variable("XDG_SESSION_TYPE") == "wayland" && !gnome ? "wayland" : "xcb";
    }
    const std::string x11Display = Argument(argc, argv, "display");
    std::string tried;
    std::string_view rest = platforms;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find(';'), rest.size());
        const std::string_view entry = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (entry.empty()) {
            continue;
        }
        std::string failed;
        if (PlatformOpens(entry.substr(0, entry.find(':')), x11Display, failed)) {
            return {DisplayState::Usable, {}};
        }
        tried += (tried.empty() ? "" : " or ") + failed;
    }
    return {DisplayState::Unreachable, tried};
}

} // namespace platform
