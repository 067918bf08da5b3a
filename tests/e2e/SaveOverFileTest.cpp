// Why: a CSV saved over a file the user already has must leave it the file it was: its owner,
// group and mode, its other names, wherever it lies; and when the disk is full, its old content.
// A file with one name is swapped whole where that keeps it so, and the viewer's own open file
// keeps the bytes it reads.
#include "formats/joblog/ExportDataLines.h"
#include "tests/e2e/ViewerSession.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sched.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 65534; // nobody
constexpr gid_t kOtherGroup = 65534;
const std::string kOld = "the user's earlier export";

enum class Run
{
    Self,         // the viewer runs as the test does
    Unprivileged, // as another user who is not root, when the test is root
    FullDisk,     // its folder a small tmpfs in a mount namespace of the viewer's own, filled
    StreamOnView, // as the test does, saving over the page-image stream it has open
};

struct Case
{
    const char* name;
    Run run;
    bool otherOwner; // the file belongs to another user (only root can set that up)
    bool secondName; // a hard link beside it
    mode_t folderMode;
    std::string old;
    bool written;
    bool swapped; // a new file under the name, not the old one rewritten
};

std::string Bytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// What the viewer still reads through its open file once `path` was swapped away under it.
std::string OpenedBefore(qint64 process, const std::string& path)
{
    const fs::path fds = "/proc/" + std::to_string(process) + "/fd";
    for (const auto& fd : fs::directory_iterator(fds)) {
        std::error_code error;
        if (fs::read_symlink(fd.path(), error).string() == path + " (deleted)") {
            return Bytes(fd.path().string());
        }
    }
    ADD_FAILURE() << "the viewer holds no file that was " << path;
    return std::string();
}

std::vector<fs::path> Names(const std::string& folder)
{
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void ChangeOwners(const fs::path& top, uid_t user, gid_t group)
{
    ASSERT_EQ(::lchown(top.c_str(), user, group), 0) << top;
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
        ASSERT_EQ(::lchown(entry.path().c_str(), user, group), 0) << entry.path();
    }
}

class SaveOverFileTest : public ::testing::Test
{
protected:
    SaveOverFileTest()
    {
        m_job = m_scratch.MakeFolder("job");
        for (const char* name : {"SampleJob.zip", "SampleJob.prn"}) {
            fs::copy_file(fs::path(PYRN_SAMPLE_DIR) / name, fs::path(m_job) / name);
        }
    }

    // What the save must write: the data lines of the log the viewer unpacked.
    std::string Expected(const ViewerSession& viewer)
    {
        for (const auto& folder : fs::directory_iterator(viewer.TempRoot())) {
            for (const auto& file : fs::directory_iterator(folder)) {
                if (file.path().extension() == ".csv") {
                    const std::string out = m_scratch / "expected.csv";
                    EXPECT_EQ(ExportDataLines(file.path().string(), out), 0);
                    return Bytes(out);
                }
            }
        }
        ADD_FAILURE() << "no log in " << viewer.TempRoot();
        return std::string();
    }

    // File > Save as CSV onto `target`, the overwrite confirmed; true when the viewer refused.
    static bool Save(ViewerSession& viewer, const std::string& target, const std::string& seen,
                     const std::string& old)
    {
        const auto refused = [&viewer] { return viewer.Errors().contains("(04001)"); };
        viewer.Ask("trigger\tcommand134");
        EXPECT_FALSE(viewer.WaitForEvent("shown QFileDialog").isEmpty());
        viewer.Ask("choose\t" + QString::fromStdString(target));
        EXPECT_FALSE(viewer.WaitForEvent("shown QMessageBox").isEmpty());
        EXPECT_EQ(viewer.AskOne("text\tmodal/@QPushButton"), "&Yes");
        viewer.Ask("click\tmodal/@QPushButton");
        EXPECT_TRUE(viewer.AskUntil(
            "windows", [&](const QStringList&) { return refused() || Bytes(seen) != old; }));
        // The save runs whole between two answers: one more and it is over.
        viewer.Ask("windows");
        return refused();
    }

    void Check(const Case& row, int session);

    ScratchFolder m_scratch{"SaveOverFile"};
    std::string m_job;
};

// Saves over the row's file and checks what the file is afterwards.
void SaveOverFileTest::Check(const Case& row, int session)
{
    const bool root = ::geteuid() == 0;
    const std::string sessionName = "viewer" + std::to_string(session);
    ViewerSession viewer(m_scratch, "EN", QString::fromStdString(sessionName));
    const bool onView = row.run == Run::StreamOnView;
    const std::string folder = onView ? m_job : m_scratch.MakeFolder(sessionName + "/export");
    const std::string name = onView ? "/SampleJob.prn" : "/mine.csv";
    const std::string old = onView ? Bytes(folder + name) : row.old;
    const bool asOther = root && row.run == Run::Unprivileged;

    if (asOther) {
        // The viewer's own folders and the job (its page index is written beside it) are
        // the other user's; its runtime folder too, no longer shared with this user.
        const std::string runtime = m_scratch.MakeFolder(sessionName + "/runtime");
        viewer.Environment().insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime));
        viewer.Environment().insert("HOME", QString::fromStdString(viewer.ConfigFolder()));
        ChangeOwners(m_scratch.Path() / sessionName, kOtherUser, kOtherGroup);
        ChangeOwners(m_job, kOtherUser, kOtherGroup);
        fs::permissions(runtime, fs::perms::owner_all);
        viewer.SetChildSetup([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherGroup) != 0 ||
                ::setuid(kOtherUser) != 0) {
                ::_exit(77);
            }
        });
    }
    if (row.run == Run::FullDisk) {
        viewer.SetChildSetup([folder] {
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("none", folder.c_str(), "tmpfs", 0, "size=64k") != 0) {
                ::_exit(77);
            }
        });
    }
    ASSERT_TRUE(viewer.Start({QString::fromStdString(m_job + "/SampleJob.zip")}));
    const std::string expected = Expected(viewer);
    ASSERT_FALSE(expected.empty());

    // The folder as the viewer sees it: the tmpfs lies in the viewer's namespace only.
    const std::string seen = row.run == Run::FullDisk
                                 ? "/proc/" + std::to_string(viewer.ProcessId()) + "/root" + folder
                                 : folder;
    struct stat process = {};
    ASSERT_EQ(::stat(("/proc/" + std::to_string(viewer.ProcessId())).c_str(), &process), 0);
    ASSERT_EQ(process.st_uid, asOther ? kOtherUser : ::geteuid());
    const std::string file = seen + name;
    if (!onView) {
        std::ofstream(file, std::ios::binary) << old;
        ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    }
    if (row.secondName) {
        fs::create_hard_link(file, seen + "/other name.csv");
    }
    if (row.otherOwner || asOther) {
        ASSERT_EQ(::chown(file.c_str(), kOtherUser, kOtherGroup), 0);
        ASSERT_EQ(::chown(seen.c_str(), kOtherUser, kOtherGroup), 0);
    }
    if (row.run == Run::FullDisk) {
        struct statfs disk = {};
        ASSERT_EQ(::statfs(seen.c_str(), &disk), 0);
        ASSERT_EQ(disk.f_type, TMPFS_MAGIC);
        // Whether the new text fits in the room the old one holds decides the row.
        const auto pages = [&disk](std::size_t bytes) {
            const auto page = static_cast<std::size_t>(disk.f_bsize);
            return (bytes + page - 1) / page;
        };
        ASSERT_EQ(pages(expected.size()) <= pages(old.size()), row.written);
        std::ofstream filler(seen + "/filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), block.size()) && filler.flush()) {
        }
    }
    ASSERT_EQ(::chmod(seen.c_str(), row.folderMode), 0);
    struct stat before = {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    const std::vector<fs::path> names = Names(seen);

    const bool refused = Save(viewer, folder + name, file, old);

    EXPECT_EQ(refused, !row.written) << viewer.Errors().toStdString();
    if (refused) {
        EXPECT_TRUE(viewer.Errors().contains("Failed to write. \n(04001)"))
            << viewer.Errors().toStdString();
    }
    const std::string now = Bytes(file);
    EXPECT_TRUE(now == (row.written ? expected : old)) << now.substr(0, 40);
    struct stat after = {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino != before.st_ino, row.swapped);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_nlink, before.st_nlink);
    if (row.secondName) {
        EXPECT_TRUE(Bytes(seen + "/other name.csv") == now) << "the other name split off";
    }
    if (onView) {
        EXPECT_TRUE(OpenedBefore(viewer.ProcessId(), file) == old) << "the page images changed";
    }
    EXPECT_EQ(Names(seen), names) << "nothing left beside it";
    EXPECT_EQ(viewer.Terminate(), 0);
}

TEST_F(SaveOverFileTest, SavingOverAFileKeepsWhatTheFileWas)
{
    const Case cases[] = {
        {"one's own file with one name", Run::Self, false, false, 0755, kOld, true, true},
        {"a file with a second name", Run::Self, false, true, 0755, kOld, true, false},
        {"a writable file in a read-only folder", Run::Unprivileged, false, false, 0555, kOld, true,
         false},
        {"the page-image stream on view", Run::StreamOnView, false, false, 0755, "", true, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Check(row, static_cast<int>(&row - cases));
    }
}

// Only root may give files away and mount a small file system.
TEST_F(SaveOverFileTest, SavingOverAFileKeepsWhatTheFileWasAsRoot)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root: over another user's file, and on a full file system";
    }
    // Three pages of memory: the new text fits in what the old one holds.
    const std::string roomy(3 * 4096, 'o');
    const Case cases[] = {
        {"root over another user's file", Run::Self, true, false, 0755, kOld, true, true},
        {"a full file system", Run::FullDisk, false, false, 0755, kOld, false, false},
        {"a full file system, room in the old file", Run::FullDisk, false, true, 0755, roomy, true,
         false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Check(row, static_cast<int>(&row - cases) + 10);
    }
}

} // namespace
