#include "platform/Display.h"

#include "tests/ScopedEnvironment.h"
#include "tests/ScratchFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

using platform::DisplayState;

// A Wayland compositor's socket that accepts connections, in `folder`.
class ListeningSocket
{
public:
    explicit ListeningSocket(const std::string& path)
        : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        m_listening =
            m_fd >= 0 &&
            ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(m_fd, 4) == 0;
    }
    ~ListeningSocket()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;
    bool Listening() const { return m_listening; }

private:
    int m_fd;
    bool m_listening = false;
};

// Qt aborts when its platform has nothing to connect to, so the check must tell a display that
// is set but silent from none at all, and follow Qt's choice of platform.
TEST(DisplayTest, TellsWhatQtWouldOpenAndWhetherItAnswers)
{
    ScratchFolder runtime("display_runtime");
    ASSERT_TRUE(runtime.Ready());
    ListeningSocket compositor(runtime / "wayland-live");
    ASSERT_TRUE(compositor.Listening());

    struct Case
    {
        const char* display;
        const char* wayland;
        const char* platform;
        std::vector<std::string> arguments; // after the program's name
        DisplayState state;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, {}, DisplayState::None},
        {"", "", "", {}, DisplayState::None},
        {nullptr, nullptr, nullptr, {"-platform"}, DisplayState::None}, // no name follows
        {nullptr, nullptr, nullptr, {"-platform", ""}, DisplayState::None},
        {nullptr, nullptr, nullptr, {"offscreen", "-platform"}, DisplayState::None},
        {nullptr, nullptr, nullptr, {"-platformoffscreen"}, DisplayState::None},
        {nullptr, nullptr, "offscreen", {}, DisplayState::Usable},
        {nullptr, nullptr, nullptr, {"-platform", "offscreen"}, DisplayState::Usable},
        {nullptr, nullptr, nullptr, {"--platform", "offscreen"}, DisplayState::Usable},
        {":7139", nullptr, nullptr, {}, DisplayState::Unreachable}, // no server there
        {":7139", nullptr, "offscreen", {}, DisplayState::Usable},
        // Qt takes X11 when the session does not say Wayland, whatever WAYLAND_DISPLAY says.
        {nullptr, "wayland-live", nullptr, {}, DisplayState::Unreachable},
        {nullptr, "wayland-live", "wayland", {}, DisplayState::Usable},
        {nullptr, "wayland-gone", "wayland", {}, DisplayState::Unreachable},
        {nullptr, "wayland-gone", "wayland;offscreen", {}, DisplayState::Usable},
        {nullptr, "wayland-gone", "xcb", {"-platform", "wayland"}, DisplayState::Unreachable},
    };
    for (const Case& c : cases) {
        ScopedEnvironment environment;
        environment.Set("DISPLAY", c.display);
        environment.Set("WAYLAND_DISPLAY", c.wayland);
        environment.Set("WAYLAND_SOCKET", nullptr);
        environment.Set("QT_QPA_PLATFORM", c.platform);
        environment.Set("XDG_SESSION_TYPE", nullptr);
        environment.Set("XDG_RUNTIME_DIR", runtime.Path().c_str());
        std::vector<std::string> strings = {"program"};
        strings.insert(strings.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        for (std::string& s : strings) {
            argv.push_back(s.data());
        }
        argv.push_back(nullptr);
        const platform::DisplayCheck check =
            platform::CheckDisplay(static_cast<int>(strings.size()), argv.data());
        EXPECT_EQ(check.state, c.state)
            << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " "
            << (c.platform ? c.platform : "-") << " "
            << (c.arguments.empty() ? "" : c.arguments.front());
        EXPECT_EQ(check.tried.empty(), c.state != DisplayState::Unreachable) << check.tried;
    }
}

} // namespace
