#include "platform/RootFolders.h"

#include <algorithm>
#include <cerrno>

namespace platform {

bool IsRootsAlone(const struct stat& info)
{
    return info.st_uid == 0 && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool IsRootsAloneFolder(const std::string& path)
{
    struct stat info = {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && IsRootsAlone(info);
}

bool IsRootsAloneFile(const std::string& path)
{
    struct stat info = {};
    const std::size_t slash = path.rfind('/');
    return slash != std::string::npos && ::lstat(path.c_str(), &info) == 0 &&
           S_ISREG(info.st_mode) && IsRootsAlone(info) &&
           IsRootsAloneFolder(path.substr(0, std::max<std::size_t>(slash, 1)));
}

bool MakeFolders(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            struct stat info = {};
            return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        }
    }
}

} // namespace platform
