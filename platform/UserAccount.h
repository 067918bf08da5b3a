// The user on whose behalf a program that runs as root works: the one who started it through
// sudo or pkexec, else the one running it.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

struct UserAccount
{
    std::string name;
    uid_t uid = 0;
    gid_t gid = 0;
    std::string home; // as the user database gives it: absolute, no trailing '/', not "/"
};

// The user behind $SUDO_USER or $PKEXEC_UID when root came through them, else the running user.
// Users are read from <prefix>/etc/passwd when the prefix holds one, else from the system's user
// database. Nothing when that user has no entry with a usable home.
std::optional<UserAccount> InvokingUser();

// The user's groups: their own first, then those that count them as a member, read from
// <prefix>/etc/group when the prefix holds one, else from the system's group database.
std::vector<gid_t> UserGroups(const UserAccount& user);

// While it lives, this thread's file operations are checked as that user's (file system ids,
// `gid` and the user's other groups: UserGroups), so that following what the user may follow
// leads only where the user may go. Only root switches; for anyone else, or for root's own uid,
// nothing changes. Held is false when the switch failed: then nothing may be done for the user.
class ScopedUserRights
{
public:
    ScopedUserRights(uid_t uid, gid_t gid);
    ~ScopedUserRights();
    ScopedUserRights(const ScopedUserRights&) = delete;
    ScopedUserRights& operator=(const ScopedUserRights&) = delete;

    bool Held() const { return m_held; }

private:
    bool m_held = true;
    bool m_switched = false;
    uid_t m_previousUid = 0;
    gid_t m_previousGid = 0;
    std::vector<gid_t> m_previousGroups;
};

} // namespace platform
