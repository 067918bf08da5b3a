// Why: a file written over must either hold all of its new content or all of its old, and stay
// the file it was where the user chose it; the program's own files are swapped whole instead.
#include "platform/FileSystem.h"

#include "platform/SharedFile.h"
#include "tests/FileSizeLimit.h"
#include "tests/ScratchFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FileSystemTest, RewriteFileKeepsTheFileAndAllOrNothingOfTheNewContent)
{
    const std::string big(200000, 'n');
    const struct
    {
        const char* name;
        std::string old;
        std::string written;
        bool writerFails;
        rlim_t limit; // 0: none
        bool held;    // open by a reader that keeps writers out
        bool ok;
    } cases[] = {
        {"longer", "old", "a longer new content", false, 0, false, true},
        {"shorter: the old end is cut off", "0123456789", "abc", false, 0, false, true},
        {"empty", "0123456789", "", false, 0, false, true},
        {"past the limit from a short file", "old", big, false, 65536, false, false},
        {"past the limit from a long file", std::string(70000, 'o'), big, false, 65536, false,
         false},
        {"shorter under a limit the old file passes", std::string(70000, 'o'), "abc", false, 65536,
         false, true},
        {"a writer that fails half way", "old", "half", true, 0, false, false},
        {"held by a reader that keeps writers out", "old", "new", false, 0, true, false},
    };
    const ScratchFolder scratch("RewriteFile");
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string path = scratch.Write("file.csv", row.old);
        const std::string other = scratch / "other name.csv";
        fs::remove(other);
        fs::create_hard_link(path, other);
        ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
        struct stat before = {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);

        bool ok = false;
        {
            std::FILE* reader = row.held ? platform::OpenDenyWrite(path, "rb") : nullptr;
            ASSERT_EQ(reader != nullptr, row.held);
            const FileSizeLimit limit(row.limit == 0 ? RLIM_INFINITY : row.limit);
            ASSERT_TRUE(limit.IsSet());
            ok = platform::RewriteFile(path, [&row](std::FILE* file) {
                std::fputs(row.written.c_str(), file);
                return !row.writerFails;
            });
            if (reader != nullptr) {
                std::fclose(reader);
            }
        }
        EXPECT_EQ(ok, row.ok);
        const std::string now = ReadAll(path);
        EXPECT_TRUE(now == (row.ok ? row.written : row.old)) << now.size() << " bytes";
        EXPECT_TRUE(ReadAll(other) == now) << "the other name kept " << ReadAll(other).size();
        struct stat after = {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(std::distance(fs::directory_iterator(scratch.Path()), {}), 2);
    }
}

// Settings and the registry store are swapped whole (a crash leaves the old or the new file),
// and root writing them keeps their owner: the user must still be able to write them.
TEST(FileSystemTest, ReplaceFileSwapsTheFileAndKeepsItsOwnerForRoot)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root may give a file away";
    }
    const ScratchFolder scratch("ReplaceFile");
    const std::string path = scratch.Write("User.ini", "[a]\r\nb=1\r\n");
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    struct stat before = {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ASSERT_TRUE(platform::ReplaceFile(path, "[a]\r\nb=2\r\n"));
    struct stat after = {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(ReadAll(path), "[a]\r\nb=2\r\n");
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, 65534U);
    EXPECT_EQ(after.st_gid, 65534U);
    EXPECT_EQ(after.st_mode, before.st_mode);
}

} // namespace
