// Why: a trial prefix belongs to the user who runs setup through sudo, yet root makes its
// temporary folder open to all and the user's home theirs. Whatever the user put (or swaps in)
// at those names, only the folders root itself just made may change.
#include "platform/InstallerFolders.h"

#include "tests/ScopedEnvironment.h"
#include "tests/ScratchFolder.h"

#include <climits>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr uid_t kAlice = 54321;

// Swaps the folder `name` for a link to `target` as soon as it appears in `folder`, as a user
// racing root would. Stop() wakes it when nothing appeared.
class FolderSwapper
{
public:
    FolderSwapper(const std::string& folder, std::string name, std::string target)
        : m_name(std::move(name)), m_target(std::move(target)),
          m_folder(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
          m_watch(::inotify_init1(IN_CLOEXEC))
    {
        EXPECT_GE(::inotify_add_watch(m_watch, folder.c_str(), IN_CREATE), 0);
        m_thread = std::thread([this] { Run(); });
    }
    ~FolderSwapper()
    {
        Stop();
        ::close(m_watch);
        ::close(m_folder);
    }
    void Stop()
    {
        if (m_thread.joinable()) {
            ::mkdirat(m_folder, "stop", 0700);
            m_thread.join();
        }
    }

private:
    void Run()
    {
        alignas(inotify_event) char buffer[sizeof(inotify_event) + NAME_MAX + 1];
        for (;;) {
            const ssize_t got = ::read(m_watch, buffer, sizeof buffer);
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                const std::string name = event->len > 0 ? event->name : "";
                if (name == m_name) {
                    ::renameat(m_folder, m_name.c_str(), m_folder, (m_name + ".made").c_str());
                    ::symlinkat(m_target.c_str(), m_folder, m_name.c_str());
                    return;
                }
                if (name == "stop") {
                    return;
                }
            }
            if (got <= 0) {
                return;
            }
        }
    }

    std::string m_name;
    std::string m_target;
    int m_folder;
    int m_watch;
    std::thread m_thread;
};

mode_t ModeOf(const std::string& path)
{
    struct stat info = {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

uid_t OwnerOf(const std::string& path)
{
    struct stat info = {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_uid : static_cast<uid_t>(-1);
}

TEST(InstallerFoldersTest, PrefixGetsOnlyTheFoldersItLacksAndTouchesNothingElse)
{
    enum class Plant
    {
        Nothing,
        TempLinkedToFolder,
        TempLinkedToNothing,
        TempSwappedForLink, // right after root made it
        HomeLinkedToFolder,
    };
    const struct
    {
        Plant plant;
        const char* user; // SUDO_USER
        mode_t temp;      // what the prefix's tmp is then
    } cases[] = {
        {Plant::Nothing, nullptr, S_IFDIR | 01777},
        {Plant::Nothing, "alice", S_IFDIR | 01777},
        {Plant::TempLinkedToFolder, nullptr, S_IFLNK | 0777},
        {Plant::TempLinkedToNothing, nullptr, S_IFLNK | 0777},
        {Plant::TempSwappedForLink, nullptr, S_IFLNK | 0777},
        {Plant::HomeLinkedToFolder, "alice", S_IFDIR | 01777},
    };
    // The prefix is reached through links with long paths: root resolves it slowly, so that
    // a swap between two of its steps has time to land.
    std::string dots;
    for (int i = 0; i < 1500; ++i) {
        dots += "./";
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(&c - cases));
        const int attempts = c.plant == Plant::TempSwappedForLink ? 20 : 1;
        for (int attempt = 0; attempt < attempts && !HasFailure(); ++attempt) {
            ScratchFolder scratch("InstallerFoldersTest");
            scratch.MakeFolder("prefix");
            for (int link = 0; link < 30; ++link) {
                const std::string next = link == 29 ? "prefix" : "slow" + std::to_string(link + 1);
                ASSERT_EQ(::symlink((dots + next).c_str(),
                                    (scratch / ("slow" + std::to_string(link))).c_str()),
                          0);
            }
            const std::string prefix = scratch / "slow0";
            const std::string outside = scratch.MakeFolder("outside");
            ::chmod(outside.c_str(), 0755);
            scratch.Write("prefix/etc/passwd", "root:x:0:0:root:/root:/bin/sh\n"
                                               "alice:x:54321:54321::/home/alice:/bin/sh\n");
            ScopedEnvironment environment;
            environment.Set("PYRN_ROOT_PREFIX", prefix.c_str());
            environment.Set("TMPDIR", nullptr);
            environment.Set("SUDO_USER", c.user);
            environment.Set("PKEXEC_UID", nullptr);
            if (c.plant == Plant::TempLinkedToFolder) {
                ASSERT_EQ(::symlink(outside.c_str(), (prefix + "/tmp").c_str()), 0);
            } else if (c.plant == Plant::TempLinkedToNothing) {
                ASSERT_EQ(::symlink((outside + "/new").c_str(), (prefix + "/tmp").c_str()), 0);
            } else if (c.plant == Plant::HomeLinkedToFolder) {
                scratch.MakeFolder("prefix/home");
                ASSERT_EQ(::symlink(outside.c_str(), (prefix + "/home/alice").c_str()), 0);
            }
            {
                FolderSwapper swapper(
                    prefix, c.plant == Plant::TempSwappedForLink ? "tmp" : "(none)", outside);
                platform::PrepareRootPrefix();
            }
            EXPECT_EQ(ModeOf(outside), S_IFDIR | 0755U);
            EXPECT_EQ(ModeOf(outside + "/new"), 0U);
            EXPECT_EQ(OwnerOf(outside), ::geteuid());
            EXPECT_EQ(ModeOf(prefix + "/tmp"), c.temp);
            const std::string home = prefix + (c.user ? "/home/alice" : "/root");
            if (c.plant == Plant::HomeLinkedToFolder) {
                EXPECT_EQ(ModeOf(home), S_IFLNK | 0777U);
            } else if (::geteuid() == 0) {
                EXPECT_EQ(ModeOf(home) & S_IFMT, S_IFDIR);
                EXPECT_EQ(OwnerOf(home), c.user ? kAlice : 0U);
            }
        }
    }
}

} // namespace
