#include "platform/InstallerFolders.h"

#include "platform/FileSystem.h"
#include "platform/RootFolders.h"
#include "platform/SetupFolders.h"
#include "platform/UserAccount.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::size_t kMaxUserDirsBytes = 64 * 1024;

// XDG_DESKTOP_DIR of a user-dirs.dirs text as a path below `home` ("" for the home itself);
// nothing when the last setting does not lie in the home. A desktop elsewhere is not followed:
// the installer runs as root and the file is the user's.
std::optional<std::string> DesktopBelowHome(std::string_view text, const std::string& home)
{
    std::optional<std::string> found;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        auto skipBlanks = [&] {
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
                line.remove_prefix(1);
            }
        };
        skipBlanks();
        if (!line.starts_with("XDG_DESKTOP_DIR")) {
            continue;
        }
        line.remove_prefix(15);
        skipBlanks();
        if (!line.starts_with('=')) {
            continue;
        }
        line.remove_prefix(1);
        skipBlanks();
        if (!line.starts_with('"')) {
            continue;
        }
        std::string value;
        bool closed = false;
        for (std::size_t i = 1; i < line.size() && !closed; ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                value += line[++i];
            } else if (line[i] == '"') {
                closed = true;
            } else {
                value += line[i];
            }
        }
        if (!closed) {
            continue;
        }
        if (value == "$HOME" || value.starts_with("$HOME/")) {
            found = value.substr(5);
        } else if (value == home || value.starts_with(home + "/")) {
            found = value.substr(home.size());
        } else {
            found.reset();
        }
    }
    return found;
}

// The folder `name` in `folderFd` that was just made there: opened without following a link,
// and still root's (the running user's); else -1.
int OpenMadeFolder(int folderFd, const std::string& name)
{
    const int fd =
        ::openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info = {};
    if (fd >= 0 &&
        (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::string ProgramMenuFolder()
{
    return RootPrefix() + "/usr/local/share/applications";
}

std::optional<UserDesktop> DesktopFolder()
{
    const std::optional<UserAccount> user = InvokingUser();
    if (!user) {
        return std::nullopt;
    }
    UserDesktop desktop{RootPrefix() + user->home, {}, user->uid, user->gid};
    const std::string below =
        DesktopBelowHome(
            ReadSmallFile(desktop.home + "/.config/user-dirs.dirs", kMaxUserDirsBytes, false)
                .value_or(std::string()),
            user->home)
            .value_or("/Desktop");
    std::size_t start = 0;
    while (start < below.size()) {
        const std::size_t slash = std::min(below.find('/', start), below.size());
        const std::string name = below.substr(start, slash - start);
        if (name == "..") {
            desktop.names = {"Desktop"};
            break;
        }
        if (!name.empty() && name != ".") {
            desktop.names.push_back(name);
        }
        start = slash + 1;
    }
    return desktop;
}

std::string InstallerCacheFolder()
{
    return RootPrefix() + "/var/lib/tarv-installer";
}

void PrepareRootPrefix()
{
    const std::string prefix = RootPrefix();
    if (prefix.empty() || !MakeFolders(prefix)) {
        return;
    }
    // Below the prefix, which is the user's, every step goes from the folder before it without
    // following links, and only a folder just made here (root's) is given away, so that
    // a name the user planted or swapped in meanwhile opens nothing elsewhere to them.
    const int prefixFd = ::open(prefix.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (prefixFd < 0) {
        return;
    }
    // Its /tmp, whoever runs: root's setup keeps its own folder under /run, which it makes.
    const char* temp = std::getenv("TMPDIR");
    if ((temp == nullptr || *temp == '\0') && ::mkdirat(prefixFd, "tmp", 0700) == 0) {
        const int fd = OpenMadeFolder(prefixFd, "tmp");
        if (fd >= 0) {
            [[maybe_unused]] const int changed = ::fchmod(fd, 01777);
            ::close(fd);
        }
    }
    const std::optional<UserAccount> user = InvokingUser();
    int fd = user ? ::dup(prefixFd) : -1;
    ::close(prefixFd);
    bool made = false;
    std::size_t start = 1;
    while (fd >= 0 && start < user->home.size()) {
        const std::size_t slash = std::min(user->home.find('/', start), user->home.size());
        const std::string name = user->home.substr(start, slash - start);
        start = slash + 1;
        if (name.empty() || name == ".") {
            continue;
        }
        if (name == "..") {
            ::close(fd);
            fd = -1;
            break;
        }
        made = ::mkdirat(fd, name.c_str(), 0755) == 0;
        const int next =
            made ? OpenMadeFolder(fd, name)
                 : ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    if (fd >= 0) {
        if (made) {
            [[maybe_unused]] const int owned = ::fchown(fd, user->uid, user->gid);
        }
        ::close(fd);
    }
}

} // namespace platform
