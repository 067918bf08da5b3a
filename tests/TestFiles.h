// Whole files for tests: read, written, and held by a writer that the readers' locks keep out.
#pragma once

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <unistd.h>

// The bytes of `path`; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes `content` exactly, replacing the file; false when it cannot be written.
inline bool WriteFile(const std::filesystem::path& path, std::string_view content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    return static_cast<bool>(out);
}

// `path` opened for appending by a writer that takes the exclusive lock, as any writer of the
// programs' files would: null while a reader that keeps writers out holds it open.
inline std::FILE* OpenLockedWriter(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? ::fdopen(fd, "a") : nullptr;
    if (file == nullptr) {
        ::close(fd);
    }
    return file;
}
