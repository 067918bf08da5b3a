#include "platform/UserAccount.h"

#include "platform/SetupFolders.h"
#include "platform/TextFields.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <string_view>
#include <sys/fsuid.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

constexpr std::size_t kMaxEntryBuffer = 1024 * 1024;
constexpr int kMaxGroups = 65536;

std::optional<std::uint32_t> Id(std::string_view text)
{
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The home becomes a path that the installer writes below and records line by line.
std::optional<UserAccount> Usable(std::string name, uid_t uid, gid_t gid, std::string home)
{
    while (home.size() > 1 && home.back() == '/') {
        home.pop_back();
    }
    const bool control = std::any_of(home.begin(), home.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (!home.starts_with('/') || home == "/" || control) {
        return std::nullopt;
    }
    return UserAccount{std::move(name), uid, gid, std::move(home)};
}

// The entry of `name`, or of `uid` when `name` is empty, in a file of the passwd format.
std::optional<UserAccount> FromFile(const std::string& path, const std::string& name, uid_t uid)
{
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        const std::vector<std::string> fields = SplitFields(line, ':');
        const std::optional<std::uint32_t> id = fields.size() >= 6 ? Id(fields[2]) : std::nullopt;
        const std::optional<std::uint32_t> group = id ? Id(fields[3]) : std::nullopt;
        if (group && (name.empty() ? *id == uid : fields[0] == name)) {
            return Usable(fields[0], *id, *group, fields[5]);
        }
    }
    return std::nullopt;
}

std::optional<UserAccount> FromSystem(const std::string& name, uid_t uid)
{
    std::vector<char> buffer(16 * 1024);
    passwd entry = {};
    passwd* found = nullptr;
    while (true) {
        const int error =
            name.empty() ? ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)
                         : ::getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found);
        if (error != ERANGE || buffer.size() >= kMaxEntryBuffer) {
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    if (found == nullptr || found->pw_name == nullptr || found->pw_dir == nullptr) {
        return std::nullopt;
    }
    return Usable(found->pw_name, found->pw_uid, found->pw_gid, found->pw_dir);
}

// Tests keep their users (and their groups) in the prefix, so that no real home is ever
// written: the prefix's file of that name when it holds one, else empty.
std::string PrefixFile(const char* name)
{
    const std::string prefix = RootPrefix();
    if (prefix.empty()) {
        return {};
    }
    std::string path = prefix + "/etc/" + name;
    return ::access(path.c_str(), F_OK) == 0 ? path : std::string();
}

std::optional<UserAccount> FindUser(const std::string& name, uid_t uid)
{
    const std::string passwd = PrefixFile("passwd");
    return passwd.empty() ? FromSystem(name, uid) : FromFile(passwd, name, uid);
}

// The groups of the group-format file that list `name` among their members.
std::vector<gid_t> GroupsFromFile(const std::string& path, const std::string& name)
{
    std::vector<gid_t> groups;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        const std::vector<std::string> fields = SplitFields(line, ':');
        const std::optional<std::uint32_t> id = fields.size() >= 4 ? Id(fields[2]) : std::nullopt;
        const std::vector<std::string> members =
            id ? SplitFields(fields[3], ',') : std::vector<std::string>();
        if (std::find(members.begin(), members.end(), name) != members.end()) {
            groups.push_back(*id);
        }
    }
    return groups;
}

std::vector<gid_t> GroupsFromSystem(const std::string& name, gid_t gid)
{
    std::vector<gid_t> groups(32);
    while (true) {
        int count = static_cast<int>(groups.size());
        if (::getgrouplist(name.c_str(), gid, groups.data(), &count) >= 0) {
            groups.resize(static_cast<std::size_t>(count));
            return groups;
        }
        if (count <= static_cast<int>(groups.size()) || count > kMaxGroups) {
            return {};
        }
        groups.resize(static_cast<std::size_t>(count));
    }
}

} // namespace

std::vector<gid_t> UserGroups(const UserAccount& user)
{
    const std::string group = PrefixFile("group");
    std::vector<gid_t> groups{user.gid};
    for (const gid_t id :
         group.empty() ? GroupsFromSystem(user.name, user.gid) : GroupsFromFile(group, user.name)) {
        if (std::find(groups.begin(), groups.end(), id) == groups.end()) {
            groups.push_back(id);
        }
    }
    const long most = ::sysconf(_SC_NGROUPS_MAX);
    if (most > 0 && groups.size() > static_cast<std::size_t>(most)) {
        groups.resize(static_cast<std::size_t>(most));
    }
    return groups;
}

std::optional<UserAccount> InvokingUser()
{
    if (::getuid() == 0) {
        const char* sudoUser = std::getenv("SUDO_USER");
        const char* pkexecUid = std::getenv("PKEXEC_UID");
        std::optional<UserAccount> user;
        if (sudoUser != nullptr && *sudoUser != '\0') {
            user = FindUser(sudoUser, 0);
        } else if (const std::optional<std::uint32_t> uid = Id(pkexecUid ? pkexecUid : "")) {
            user = FindUser({}, *uid);
        }
        if (user) {
            return user;
        }
    }
    return FindUser({}, ::getuid());
}

ScopedUserRights::ScopedUserRights(uid_t uid, gid_t gid)
{
    if (::geteuid() != 0 || uid == 0) {
        return;
    }
    // The user's other groups count too (a desktop shared with a team); a user no longer known
    // keeps only the group given.
    std::vector<gid_t> groups{gid};
    if (std::optional<UserAccount> user = FindUser({}, uid)) {
        user->gid = gid;
        groups = UserGroups(*user);
    }
    const int count = ::getgroups(0, nullptr);
    m_previousGroups.resize(static_cast<std::size_t>(std::max(count, 0)));
    // The raw calls change this thread only; glibc's setgroups would change every thread.
    if (count < 0 || ::getgroups(count, m_previousGroups.data()) != count ||
        ::syscall(SYS_setgroups, groups.size(), groups.data()) != 0) {
        m_held = false;
        return;
    }
    m_switched = true;
    m_previousGid = static_cast<gid_t>(::setfsgid(gid));
    m_previousUid = static_cast<uid_t>(::setfsuid(uid));
    // Each call answers with the ids before it: asking again tells whether the switch held.
    m_held =
        static_cast<uid_t>(::setfsuid(uid)) == uid && static_cast<gid_t>(::setfsgid(gid)) == gid;
}

ScopedUserRights::~ScopedUserRights()
{
    if (m_switched) {
        ::setfsuid(m_previousUid);
        ::setfsgid(m_previousGid);
        ::syscall(SYS_setgroups, m_previousGroups.size(), m_previousGroups.data());
    }
}

} // namespace platform
