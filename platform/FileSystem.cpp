#include "platform/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <new>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace platform {

PathKind GetPathKind(const std::string& path)
{
    struct stat info = {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) {
        return PathKind::Missing;
    }
    return S_ISDIR(info.st_mode) ? PathKind::Folder : PathKind::File;
}

bool IsRegularFile(const std::string& path)
{
    struct stat info = {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsReadOnly(const std::string& path)
{
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 && (info.st_mode & S_IWUSR) == 0;
}

bool SetReadOnly(const std::string& path, bool readOnly)
{
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0) {
        return false;
    }
    mode_t mode = info.st_mode & 07777;
    mode = readOnly ? (mode & ~static_cast<mode_t>(S_IWUSR)) : (mode | S_IWUSR);
    return ::chmod(path.c_str(), mode) == 0;
}

namespace {

// What a write is about to replace: the file a link leads to, and what it is now.
struct Target
{
    std::string path;
    bool exists = false;
    struct stat info = {};
};

// Refuses what may not be written: not a plain file, read-only (the owner's bit, which binds
// root too; access() would let root pass), or not writable by the caller.
bool FindTarget(const std::string& path, Target& target)
{
    target.path = path;
    if (::lstat(path.c_str(), &target.info) != 0) {
        return errno == ENOENT;
    }
    if (S_ISLNK(target.info.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) == nullptr) {
            return false;
        }
        target.path = resolved;
    }
    target.exists = true;
    return ::stat(target.path.c_str(), &target.info) == 0 && S_ISREG(target.info.st_mode) &&
           !IsReadOnly(target.path) && ::access(target.path.c_str(), W_OK) == 0;
}

constexpr const char* kAccessList = "system.posix_acl_access";

// The value of attribute `name` of `fd`, or of `path` (links followed) when fd is -1: 1 and the
// value, 0 when the file has none, -1 when it cannot be read.
int ReadAttribute(int fd, const std::string& path, const char* name, std::string& value)
{
    const auto get = [&](void* bytes, std::size_t size) {
        return fd >= 0 ? ::fgetxattr(fd, name, bytes, size)
                       : ::getxattr(path.c_str(), name, bytes, size);
    };
    const ssize_t size = get(nullptr, 0);
    if (size < 0) {
        return errno == ENODATA || errno == ENOTSUP ? 0 : -1;
    }
    value.assign(static_cast<std::size_t>(size), '\0');
    const ssize_t got = get(value.data(), value.size());
    if (got < 0) {
        return -1; // grown meanwhile: not read
    }
    value.resize(static_cast<std::size_t>(got));
    return 1;
}

// Every extended attribute of `fd`, or of `path` when fd is -1, as far as the caller may see
// them; false when they cannot all be read.
bool ReadAttributes(int fd, const std::string& path, std::map<std::string, std::string>& all)
{
    const auto list = [&](char* names, std::size_t size) {
        return fd >= 0 ? ::flistxattr(fd, names, size) : ::listxattr(path.c_str(), names, size);
    };
    const ssize_t size = list(nullptr, 0);
    if (size < 0) {
        return errno == ENOTSUP;
    }
    std::string names(static_cast<std::size_t>(size), '\0');
    const ssize_t got = list(names.data(), names.size());
    if (got < 0) {
        return false;
    }
    names.resize(static_cast<std::size_t>(got));
    // The names follow each other, each ended by a zero.
    for (std::size_t at = 0; at < names.size();) {
        const std::size_t end = std::min(names.find('\0', at), names.size());
        const std::string name = names.substr(at, end - at);
        at = end + 1;
        if (ReadAttribute(fd, path, name.c_str(), all[name]) != 1) {
            return false;
        }
    }
    return true;
}

// Gives the new file the access list of the one it replaces, or none when that had none: the
// folder's default list would let others read what they could not before.
bool GiveAccessList(const std::string& from, int fd)
{
    std::string list;
    switch (ReadAttribute(-1, from, kAccessList, list)) {
    case 1:
        return ::fsetxattr(fd, kAccessList, list.data(), list.size(), 0) == 0;
    case 0:
        return ::fremovexattr(fd, kAccessList) == 0 || errno == ENODATA || errno == ENOTSUP;
    default:
        return false;
    }
}

// A new file under a short name of its own in `folder` (empty, or ending in '/'): the target's
// name plus a suffix could pass the longest name the file system allows. Made with `mode` as
// any program makes a file: less the umask, or as the folder's default access list says.
int CreateUnique(const std::string& folder, mode_t mode, std::string& name)
{
    static std::atomic<std::uint64_t> s_counter{0};
    constexpr std::string_view kDigits =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::uint64_t word = (s_counter.fetch_add(1) + 1) * 0x9E3779B97F4A7C15ULL ^
                             static_cast<std::uint64_t>(::getpid());
        std::uint64_t random = 0;
        if (::getrandom(&random, sizeof random, GRND_NONBLOCK) ==
            static_cast<ssize_t>(sizeof random)) {
            word ^= random;
        }
        name = folder + ".replace-";
        for (int i = 0; i < 6; ++i, word /= kDigits.size()) {
            name += kDigits[word % kDigits.size()];
        }
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// Makes a new file in the target's folder. One that replaces a file starts private, then gets
// the target's mode and access list, and its owner and group where they differ and may be
// given; a new one gets `newMode` as CreateUnique gives it. With `exact`, -1 unless the new
// file is now what the target is, as the file system reports it (fchmod drops a set-group bit
// silently), extended attributes included.
int CreateBeside(const Target& target, bool exact, mode_t newMode, std::string& temporary)
{
    const std::size_t slash = target.path.rfind('/');
    const int fd =
        CreateUnique(slash == std::string::npos ? std::string() : target.path.substr(0, slash + 1),
                     target.exists ? 0600 : newMode, temporary);
    if (fd < 0 || !target.exists) {
        return fd;
    }
    const mode_t mode = target.info.st_mode & 07777;
    struct stat info = {};
    bool ok = ::fstat(fd, &info) == 0;
    if (ok && (info.st_uid != target.info.st_uid || info.st_gid != target.info.st_gid)) {
        // Only root may give a file away; anyone else may give it a group of their own.
        ok = ::fchown(fd, target.info.st_uid, target.info.st_gid) == 0 || !exact;
    }
    ok = ok && GiveAccessList(target.path, fd) && ::fchmod(fd, mode) == 0;
    if (ok && exact) {
        std::map<std::string, std::string> old;
        std::map<std::string, std::string> now;
        ok = ::fstat(fd, &info) == 0 && info.st_uid == target.info.st_uid &&
             info.st_gid == target.info.st_gid && (info.st_mode & 07777) == mode &&
             ReadAttributes(-1, target.path, old) && ReadAttributes(fd, temporary, now) &&
             old == now;
    }
    if (!ok) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return -1;
    }
    return fd;
}

// Writes the new file made by CreateBeside and renames it over the target once every byte
// reached the disk; on failure it is removed and the target left as it was.
bool RenameIntoPlace(const Target& target, int fd, const std::string& temporary,
                     const std::function<bool(std::FILE*)>& write)
{
    std::FILE* file = ::fdopen(fd, "w");
    if (file == nullptr) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    }
    // Buffered data meets a full disk only when it is flushed: a failed flush or close fails.
    bool ok = write(file);
    ok = std::fflush(file) == 0 && ok && std::ferror(file) == 0;
    // Writing drops set-user and set-group bits: give them back.
    ok = ok && (!target.exists || ::fchmod(fd, target.info.st_mode & 07777) == 0) &&
         ::fsync(fd) == 0;
    ok = std::fclose(file) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), target.path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
    }
    return ok;
}

// Moves all `size` bytes with pread or pwrite; moving none means the end of the file or no room.
template <typename Transfer, typename Byte>
bool TransferAll(Transfer transfer, int fd, Byte* bytes, std::size_t size, off_t offset)
{
    while (size > 0) {
        const ssize_t done = transfer(fd, bytes, size, offset);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            return false;
        }
        bytes += done;
        size -= static_cast<std::size_t>(done);
        offset += done;
    }
    return true;
}

// Puts `bytes` into the existing file itself, so that it stays the same file: its owner, group,
// mode, other links and extended attributes, and a folder that may not be written does not
// matter. A failure puts the old content back: the part past the old end, the one that needs new
// space, is written and synced first and only cut off again when that fails; the old bytes the
// new ones cover are kept in memory until the new ones reached the disk; the old end is cut off
// last.
bool WriteInPlace(const Target& target, std::string_view bytes)
{
    const int fd = ::open(target.path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info = {};
    std::string old;
    // The name may have been given to something else since it was looked at. A reader of this
    // program that keeps writers out (the page-image stream on view) holds a shared lock: the
    // bytes under it must not change, as a rename would have left them.
    bool ok = ::fstat(fd, &info) == 0 && info.st_dev == target.info.st_dev &&
              info.st_ino == target.info.st_ino && S_ISREG(info.st_mode) &&
              ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    const std::size_t oldSize = ok ? static_cast<std::size_t>(info.st_size) : 0;
    const std::size_t covered = std::min(oldSize, bytes.size());
    try {
        old.resize(ok ? covered : 0);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok || !TransferAll(::pread, fd, old.data(), covered, 0)) {
        ::close(fd);
        return false;
    }
    if (bytes.size() > oldSize) {
        ok = TransferAll(::pwrite, fd, bytes.data() + oldSize, bytes.size() - oldSize,
                         static_cast<off_t>(oldSize)) &&
             ::fsync(fd) == 0;
        if (!ok) {
            (void)::ftruncate(fd, static_cast<off_t>(oldSize));
        }
    }
    if (ok) {
        ok = TransferAll(::pwrite, fd, bytes.data(), covered, 0) && ::fsync(fd) == 0 &&
             (bytes.size() >= oldSize || ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0);
        if (!ok) {
            (void)TransferAll(::pwrite, fd, old.data(), covered, 0);
            (void)::ftruncate(fd, static_cast<off_t>(oldSize));
        }
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    return ok;
}

} // namespace

bool ReplaceFile(const std::string& path, const std::function<bool(std::FILE*)>& write)
{
    Target target;
    std::string temporary;
    if (!FindTarget(path, target)) {
        return false;
    }
    const int fd = CreateBeside(target, false, 0644, temporary);
    return fd >= 0 && RenameIntoPlace(target, fd, temporary, write);
}

bool RewriteFile(const std::string& path, const std::function<bool(std::FILE*)>& write)
{
    Target target;
    std::string temporary;
    if (!FindTarget(path, target)) {
        return false;
    }
    // A new file swapped in whole survives a crash; only one that would not be the same file
    // (another name leads to it, it cannot be made the old one's owner, group, mode, access list
    // and other attributes, or the folder takes no new file) is written in place.
    if (!target.exists || target.info.st_nlink == 1) {
        const int fd = CreateBeside(target, true, 0666, temporary);
        if (fd >= 0) {
            return RenameIntoPlace(target, fd, temporary, write);
        }
        if (!target.exists) {
            return false;
        }
    }
    // The new content whole before the file is touched: a writer that fails midway changes
    // nothing.
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* memory = ::open_memstream(&buffer, &size);
    if (memory == nullptr) {
        return false;
    }
    bool ok = write(memory);
    ok = std::fflush(memory) == 0 && ok && std::ferror(memory) == 0;
    ok = std::fclose(memory) == 0 && ok;
    ok = ok && WriteInPlace(target, std::string_view(buffer, size));
    std::free(buffer);
    return ok;
}

bool ReplaceFile(const std::string& path, std::string_view bytes)
{
    return ReplaceFile(path, [bytes](std::FILE* file) {
        return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    });
}

std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t limit,
                                         bool followLinks)
{
    const int fd =
        ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info = {};
    std::optional<std::string> bytes;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
        static_cast<std::size_t>(info.st_size) <= limit) {
        std::string text(static_cast<std::size_t>(info.st_size), '\0');
        std::size_t done = 0;
        bool ok = true;
        while (ok && done < text.size()) {
            const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
            ok = got > 0 || (got < 0 && errno == EINTR);
            done += got > 0 ? static_cast<std::size_t>(got) : 0;
        }
        if (ok) {
            bytes = std::move(text);
        }
    }
    ::close(fd);
    return bytes;
}

bool GetExecutablePath(std::string& path)
{
    // The link's length is not known beforehand: grow until the whole target fits.
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) {
            return false;
        }
        if (static_cast<std::size_t>(length) < buffer.size()) {
            path.assign(buffer.data(), static_cast<std::size_t>(length));
            return true;
        }
        if (buffer.size() >= 65536) {
            return false;
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace platform
