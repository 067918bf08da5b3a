#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <sys/file.h>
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

// Extended attributes other than security labels (an access list, say) belong to the file: a new
// one beside it would not carry them. A label the folder gives a new file as well.
bool CarriesAttributes(const std::string& path)
{
    const ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
    if (size <= 0) {
        return size < 0 && errno != ENOTSUP;
    }
    std::string names(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::listxattr(path.c_str(), names.data(), names.size());
    if (got < 0) {
        return true; // changed meanwhile: keep the file whatever it now carries
    }
    names.resize(static_cast<std::size_t>(got));
    // The names follow each other, each ended by a zero.
    for (std::size_t at = 0; at < names.size();) {
        if (names.compare(at, 9, "security.") != 0) {
            return true;
        }
        const std::size_t end = names.find('\0', at);
        at = end == std::string::npos ? names.size() : end + 1;
    }
    return false;
}

// Makes a new file in the target's folder (a short name of its own: the target's name plus a
// suffix could pass the longest name the file system allows) with the target's mode, and its
// owner and group where they differ and may be given. With `exact`, -1 unless the new file is
// now what the target is, as the file system reports it: fchmod drops a set-group bit silently.
int CreateBeside(const Target& target, bool exact, std::string& temporary)
{
    const std::size_t slash = target.path.rfind('/');
    temporary = (slash == std::string::npos ? std::string() : target.path.substr(0, slash + 1)) +
                ".replace-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return -1;
    }
    const mode_t mode = target.exists ? target.info.st_mode & 07777 : 0644;
    struct stat info = {};
    bool ok = ::fstat(fd, &info) == 0;
    if (ok && target.exists &&
        (info.st_uid != target.info.st_uid || info.st_gid != target.info.st_gid)) {
        // Only root may give a file away; anyone else may give it a group of their own.
        ok = ::fchown(fd, target.info.st_uid, target.info.st_gid) == 0 || !exact;
    }
    ok = ok && ::fchmod(fd, mode) == 0;
    if (ok && exact) {
        ok = ::fstat(fd, &info) == 0 && info.st_uid == target.info.st_uid &&
             info.st_gid == target.info.st_gid && (info.st_mode & 07777) == mode;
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
    ok = ok && ::fchmod(fd, target.exists ? target.info.st_mode & 07777 : 0644) == 0 &&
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
    const int fd = CreateBeside(target, false, temporary);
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
    // (another name leads to it, it carries attributes, it cannot be made the old one's owner,
    // group and mode, or the folder takes no new file) is written in place.
    if (!target.exists || (target.info.st_nlink == 1 && !CarriesAttributes(target.path))) {
        const int fd = CreateBeside(target, target.exists, temporary);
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
