#include "platform/UserAccount.h"

#include "tests/ScopedEnvironment.h"
#include "tests/ScratchFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The running user is "me"; the others only count for root that came through sudo or pkexec.
std::string Passwd(const std::string& myHome)
{
    const std::string me = std::to_string(::getuid());
    return "me:x:" + me + ":" + std::to_string(::getgid()) + "::" + myHome + ":/bin/sh\n" +
           "alice:x:1000:1000::/home/alice:/bin/sh\n"
           "slash:x:1001:1001::/:/bin/sh\n"
           "relative:x:1002:1002::home/relative:/bin/sh\n"
           "trailing:x:1003:1003::/home/trailing//:/bin/sh\n"
           "short:x:1004:1004\n"
           "badid:x:12a:1005::/home/badid:/bin/sh\n"
           "control:x:1006:1006::/home/a\tb:/bin/sh\n"
           "\n"
           ":::::\n";
}

// "name home" of InvokingUser, or "-" for nothing.
std::string Invoking()
{
    const auto user = platform::InvokingUser();
    return user ? user->name + " " + user->home : "-";
}

TEST(UserAccountTest, OnlyAUserWithAUsableHomeIsTaken)
{
    struct Case
    {
        const char* sudoUser;
        const char* pkexecUid;
        const char* asRoot; // what root gets; anyone else always gets "me"
    };
    const Case cases[] = {
        {nullptr, nullptr, "me /home/me"},
        {"alice", nullptr, "alice /home/alice"},
        {"alice", "1003", "alice /home/alice"}, // sudo's user first
        {"", "1000", "alice /home/alice"},
        {nullptr, "1003", "trailing /home/trailing"},
        {"slash", nullptr, "me /home/me"}, // "/" is no home: the running user instead
        {"relative", nullptr, "me /home/me"},
        {"control", nullptr, "me /home/me"}, // a home that cannot be one line of a record
        {"short", nullptr, "me /home/me"},
        {"badid", nullptr, "me /home/me"},
        {"nobody", nullptr, "me /home/me"},
        {nullptr, "12a", "me /home/me"},
        {nullptr, "-1", "me /home/me"},
        {nullptr, "99999999999", "me /home/me"},
        {nullptr, "1001", "me /home/me"},
    };
    ScratchFolder scratch("UserAccountTest");
    scratch.Write("etc/passwd", Passwd("/home/me/"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sudoUser ? c.sudoUser : "(unset)") + " " +
                     (c.pkexecUid ? c.pkexecUid : "(unset)"));
        ScopedEnvironment environment;
        environment.Set("PYRN_ROOT_PREFIX", scratch.Path().c_str());
        environment.Set("SUDO_USER", c.sudoUser);
        environment.Set("PKEXEC_UID", c.pkexecUid);
        EXPECT_EQ(Invoking(), ::getuid() == 0 ? c.asRoot : "me /home/me");
    }
    // Without a usable entry for the running user there is nobody.
    ScopedEnvironment environment;
    environment.Set("PYRN_ROOT_PREFIX", scratch.Path().c_str());
    environment.Set("SUDO_USER", nullptr);
    environment.Set("PKEXEC_UID", nullptr);
    for (const char* home : {"/", "", "relative"}) {
        scratch.Write("etc/passwd", Passwd(home));
        EXPECT_EQ(Invoking(), "-") << home;
    }
}

// A folder shared with a group is the user's to write when they are a member; the groups of
// the prefix's own users come from its own group file.
TEST(UserAccountTest, UsersRightsIncludeTheirOtherGroups)
{
    struct Case
    {
        const char* user;
        std::vector<gid_t> groups;
        bool writesTeamFolder; // root:team, 0770
    };
    const Case cases[] = {
        {"alice", {1000, 1500, 1600}, true}, // a member twice over, listed in the middle
        {"bob", {1001, 1600}, false},        // "bobby" and "bo" are not bob
        {"carol", {1500}, true},             // the team is her own group
        {"dave", {1002}, false},             // in no group but his own
    };
    ScratchFolder scratch("UserAccountGroups");
    scratch.Write("etc/passwd", "alice:x:1000:1000::/home/alice:/bin/sh\n"
                                "bob:x:1001:1001::/home/bob:/bin/sh\n"
                                "carol:x:1003:1500::/home/carol:/bin/sh\n"
                                "dave:x:1002:1002::/home/dave:/bin/sh\n");
    scratch.Write("etc/group", "root:x:0:\n"
                               "team:x:1500:bobby,alice,bo\n"
                               "broken:x:15a:bob\n"
                               "short:x:1700\n"
                               "print:x:1600:alice,bob\n"
                               "again:x:1500:alice\n");
    const std::string team = scratch.MakeFolder("team");
    ScopedEnvironment environment;
    environment.Set("PYRN_ROOT_PREFIX", scratch.Path().c_str());
    environment.Set("PKEXEC_UID", nullptr);
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root acts with a user's rights";
    }
    ASSERT_EQ(::chown(team.c_str(), 0, 1500), 0);
    ASSERT_EQ(::chmod(team.c_str(), 0770), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        environment.Set("SUDO_USER", c.user);
        const std::optional<platform::UserAccount> user = platform::InvokingUser();
        ASSERT_TRUE(user);
        EXPECT_EQ(platform::UserGroups(*user), c.groups);
        const std::string file = team + "/" + c.user;
        {
            const platform::ScopedUserRights rights(user->uid, user->gid);
            ASSERT_TRUE(rights.Held());
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            EXPECT_EQ(fd >= 0, c.writesTeamFolder);
            if (fd >= 0) {
                ::close(fd);
            }
        }
        // Root's own rights are back.
        EXPECT_EQ(::access(team.c_str(), W_OK), 0);
    }
}

} // namespace
