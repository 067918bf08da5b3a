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
#include <sys/xattr.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string ReadAll(std::FILE* file)
{
    std::string bytes;
    char block[4096];
    std::rewind(file);
    for (std::size_t got = 0; (got = std::fread(block, 1, sizeof block, file)) > 0;) {
        bytes.append(block, got);
    }
    return bytes;
}

// An access list in the kernel's form (version, then tag and permission, id; little-endian): the
// owner rw, user nobody r, the group r, mask r, others none. That of a file of mode 0640, or a
// folder's default for its new files.
const std::string kNobodyReads = [] {
    const std::uint32_t list[] = {2,   1 | 6 << 16,    ~0U, 2 | 4 << 16, 65534, 4 | 4 << 16,
                                  ~0U, 0x10 | 4 << 16, ~0U, 0x20,        ~0U};
    return std::string(reinterpret_cast<const char*>(list), sizeof list);
}();

std::string AccessList(const std::string& path)
{
    std::string list(256, '\0');
    const ssize_t size = ::getxattr(path.c_str(), "system.posix_acl_access", list.data(), 256);
    return list.substr(0, size < 0 ? 0 : static_cast<std::size_t>(size));
}

// A file with one name is swapped whole (a crash leaves the old or the new one); one with two
// is written in place, so both names keep leading to it.
TEST(FileSystemTest, RewriteFileKeepsTheFileAndAllOrNothingOfTheNewContent)
{
    const std::string big(200000, 'n');
    const std::string long70k(70000, 'o');
    const struct
    {
        const char* name;
        int names;      // hard links to the file
        bool attribute; // an extended attribute of the user's
        mode_t mode;
        std::string old;
        std::string written;
        bool writerFails;
        rlim_t limit; // 0: none
        bool held;    // open by a reader that keeps writers out
        bool ok;      // root reads a write-only file all the same
        bool swapped; // a new file under the name
        // A new file (no names) is compared with one any program makes under `umask`; a default
        // access list of the folder; one of the file's own; written as settings (ReplaceFile).
        mode_t umask = 022;
        bool folderList = false;
        bool ownList = false;
        bool settings = false;
    } cases[] = {
        {"one name: swapped, mode kept", 1, false, 0604, "old", "a longer new content", false, 0,
         false, true, true},
        {"one name, write-only: swapped", 1, false, 0200, "0123456789", "abc", false, 0, false,
         true, true},
        {"one name, past the limit", 1, false, 0604, "old", big, false, 65536, false, false, false},
        {"one name, a writer that fails half way", 1, false, 0604, "old", "half", true, 0, false,
         false, false},
        {"one name, held by a reader: swapped, the reader keeps the old bytes", 1, false, 0604,
         "old", "new", false, 0, true, true, true},
        {"one name with an attribute: in place", 1, true, 0604, "old", "new", false, 0, false, true,
         false},
        {"two names: in place, longer", 2, false, 0604, "old", "a longer new content", false, 0,
         false, true, false},
        {"two names: in place, the old end cut off", 2, false, 0604, "0123456789", "abc", false, 0,
         false, true, false},
        {"two names: in place, empty", 2, false, 0604, "0123456789", "", false, 0, false, true,
         false},
        {"two names, write-only: the old bytes could not be put back", 2, false, 0200, "old", "new",
         false, 0, false, false, false},
        {"two names, past the limit from a short file", 2, false, 0604, "old", big, false, 65536,
         false, false, false},
        {"two names, past the limit from a long file", 2, false, 0604, long70k, big, false, 65536,
         false, false, false},
        {"two names, shorter under a limit the old file passes", 2, false, 0604, long70k, "abc",
         false, 65536, false, true, false},
        {"two names, a writer that fails half way", 2, false, 0604, "old", "half", true, 0, false,
         false, false},
        {"two names, held by a reader that keeps writers out", 2, false, 0604, "old", "new", false,
         0, true, false, false},
        {"a new file: what the umask leaves", 0, false, 0, "", "new", false, 0, false, true, true,
         077},
        {"a new file, settings: what the umask leaves", 0, false, 0, "", "new", false, 0, false,
         true, true, 077, false, false, true},
        {"a new file in a folder with a default list: its list", 0, false, 0, "", "new", false, 0,
         false, true, true, 022, true},
        {"one name in that folder, no list of its own: swapped, given none", 1, false, 0640, "old",
         "new", false, 0, false, true, true, 022, true},
        {"one name in that folder, a list of its own: swapped, keeps it", 1, false, 0640, "old",
         "new", false, 0, false, true, true, 022, true, true},
        {"settings in that folder, no list of their own: given none", 1, false, 0640, "old", "new",
         false, 0, false, true, true, 022, true, false, true},
        {"settings with a list of their own: kept", 1, false, 0640, "old", "new", false, 0, false,
         true, true, 022, false, true, true},
    };
    const ScratchFolder scratch("RewriteFile");
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string other = scratch / "other name.csv";
        fs::remove(other);
        fs::remove(scratch / "file.csv");
        const char* folder = scratch.Path().c_str();
        ::removexattr(folder, "system.posix_acl_default");
        const std::string path =
            row.names > 0 ? scratch.Write("file.csv", row.old) : scratch / "file.csv";
        if (row.names == 2) {
            fs::create_hard_link(path, other);
        }
        if (row.attribute) {
            ASSERT_EQ(::setxattr(path.c_str(), "user.origin", "scanner", 7, 0), 0);
        }
        const auto setList = [](const char* at, const char* which) {
            return ::setxattr(at, which, kNobodyReads.data(), kNobodyReads.size(), 0) == 0;
        };
        ASSERT_TRUE(!row.ownList || setList(path.c_str(), "system.posix_acl_access"));
        ASSERT_TRUE(!row.folderList || setList(folder, "system.posix_acl_default"));
        const mode_t savedMask = ::umask(row.umask);
        const std::string twin = row.names > 0 ? path : scratch.Write("twin.csv", "");
        ASSERT_TRUE(row.names == 0 || ::chmod(path.c_str(), row.mode) == 0);
        struct stat before = {};
        ASSERT_EQ(::stat(twin.c_str(), &before), 0);
        const std::string listBefore = AccessList(twin);

        bool ok = false;
        std::string readerSaw;
        {
            std::FILE* reader = row.held ? platform::OpenDenyWrite(path, "rb") : nullptr;
            ASSERT_EQ(reader != nullptr, row.held);
            const FileSizeLimit limit(row.limit == 0 ? RLIM_INFINITY : row.limit);
            ASSERT_TRUE(limit.IsSet());
            const auto writer = [&row](std::FILE* file) {
                std::fputs(row.written.c_str(), file);
                return !row.writerFails;
            };
            ok = row.settings ? platform::ReplaceFile(path, writer)
                              : platform::RewriteFile(path, writer);
            ::umask(savedMask);
            fs::remove(scratch / "twin.csv");
            if (reader != nullptr) {
                readerSaw = ReadAll(reader);
                std::fclose(reader);
            }
        }
        const bool expected = row.ok || (row.mode == 0200 && ::geteuid() == 0);
        EXPECT_EQ(ok, expected);
        struct stat after = {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino != before.st_ino, row.swapped);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_nlink, before.st_nlink);
        EXPECT_EQ(AccessList(path), listBefore);
        EXPECT_EQ(std::distance(fs::directory_iterator(scratch.Path()), {}),
                  std::max(row.names, 1));
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0) << "to read it back";
        const std::string now = ReadAll(path);
        EXPECT_TRUE(now == (expected ? row.written : row.old)) << now.size() << " bytes";
        if (row.names == 2) {
            EXPECT_TRUE(ReadAll(other) == now) << "the other name kept " << ReadAll(other).size();
        }
        if (row.held) {
            EXPECT_EQ(readerSaw, row.old);
        }
        if (row.attribute) {
            EXPECT_EQ(::getxattr(path.c_str(), "user.origin", nullptr, 0), 7);
        }
    }
}

// Settings and the registry store are swapped whole (a crash leaves the old or the new file),
// and root writing them keeps their owner: the user must still be able to write them. Root
// saving over a user's file gives it back to them the same way, or writes it in place.
TEST(FileSystemTest, RootKeepsTheOwnerOfAFileItWrites)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root may give a file away";
    }
    const struct
    {
        const char* name;
        bool rewrite; // RewriteFile, else ReplaceFile
        int names;
        mode_t mode;
        bool swapped;
    } cases[] = {
        {"settings", false, 1, 0640, true},
        {"a user's file with one name", true, 1, 0644, true},
        {"a user's file with set-id bits", true, 1, 06750, true},
        {"a user's file with two names", true, 2, 0644, false},
    };
    const ScratchFolder scratch("ReplaceFile");
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string other = scratch / "other name";
        fs::remove(other);
        fs::remove(scratch / "User.ini");
        const std::string path = scratch.Write("User.ini", "[a]\r\nb=1\r\n");
        if (row.names == 2) {
            fs::create_hard_link(path, other);
        }
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(path.c_str(), row.mode), 0);
        struct stat before = {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        const std::string_view bytes = "[a]\r\nb=2\r\n";
        ASSERT_TRUE(row.rewrite ? platform::RewriteFile(
                                      path,
                                      [bytes](std::FILE* file) {
                                          return std::fwrite(bytes.data(), 1, bytes.size(), file) ==
                                                 bytes.size();
                                      })
                                : platform::ReplaceFile(path, bytes));
        struct stat after = {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(ReadAll(path), bytes);
        EXPECT_EQ(after.st_ino != before.st_ino, row.swapped);
        EXPECT_EQ(after.st_uid, 65534U);
        EXPECT_EQ(after.st_gid, 65534U);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_nlink, before.st_nlink);
    }
}

} // namespace
