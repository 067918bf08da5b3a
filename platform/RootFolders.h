// The folders that root keeps under the roots: whether what is found there is root's alone
// (so that values or packages planted by another user are never believed), and making them.
#pragma once

#include <string>
#include <sys/stat.h>

namespace platform {

// Owned by root and written by no one else.
bool IsRootsAlone(const struct stat& info);
// A folder (not a link to one) that is root's alone: no one else may change its names.
bool IsRootsAloneFolder(const std::string& path);
// A plain file (not a link to one) that is root's alone, in a folder that is root's alone.
bool IsRootsAloneFile(const std::string& path);

// Makes the folder `path` (absolute) with its missing parents, each 0755; true when it is a
// folder at the end.
bool MakeFolders(const std::string& path);

} // namespace platform
