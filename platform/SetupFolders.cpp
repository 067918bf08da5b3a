#include "platform/SetupFolders.h"

#include "platform/RootFolders.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::string TrimmedFolder(const char* value)
{
    std::string folder = value != nullptr ? value : "";
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder == "/" ? std::string() : folder;
}

std::string RootTempFolder()
{
    return RootPrefix() + "/run/tarv-setup";
}

} // namespace

std::string RootPrefix()
{
    return TrimmedFolder(std::getenv(kRootPrefixVariable));
}

std::string ProgramFilesFolder()
{
    return RootPrefix() + "/opt";
}

std::string CommonAppDataFolder()
{
    return RootPrefix() + "/var/opt";
}

std::string RegistryStoreFolder()
{
    return RootPrefix() + "/var/lib/tarv-registry";
}

std::string MachineLockFolder()
{
    return RootPrefix() + "/run";
}

std::string SetupTempFolder()
{
    const char* temp = std::getenv("TMPDIR");
    if (temp != nullptr && *temp != '\0') {
        const std::string folder = TrimmedFolder(temp);
        return folder.empty() ? std::string("/") : folder;
    }
    return ::geteuid() == 0 ? RootTempFolder() : RootPrefix() + "/tmp";
}

bool PrepareSetupTempFolder()
{
    const std::string folder = RootTempFolder();
    if (SetupTempFolder() != folder) {
        return true;
    }
    const std::string parent = MachineLockFolder();
    if (!MakeFolders(parent) || !IsRootsAloneFolder(parent)) {
        return false;
    }
    ::mkdir(folder.c_str(), 0700);
    // Only root can have made it there: a mode that root gave it is narrowed.
    return IsRootsAloneFolder(folder) && ::chmod(folder.c_str(), 0700) == 0;
}

std::string JoinPath(std::string_view folder, std::string_view name)
{
    if (folder.empty()) {
        return std::string(name);
    }
    std::string path(folder);
    if (path.back() != '/') {
        path += '/';
    }
    while (!name.empty() && name.front() == '/') {
        name.remove_prefix(1);
    }
    path += name;
    return path;
}

} // namespace platform
