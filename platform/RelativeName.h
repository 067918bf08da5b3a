// Which names may become paths below a folder: the archiver's entry names and the installer's
// target names meet the same hostile inputs, so they share one check.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// These bounds leave room for the folders of any sensible archive or package while keeping the
// work of one name small, whatever a file says.
inline constexpr std::size_t kMaxNameDepth = 8;           // components of one name
inline constexpr std::size_t kMaxRelativeNameSize = 1024; // bytes of one name, in UTF-8
inline constexpr std::size_t kMaxComponentSize = 255;     // bytes of one component

// Splits a relative name into its folder and file components. Refuses (false) an empty name,
// an absolute name, empty, "." or ".." components, backslashes, colons (drive letters,
// alternate streams) and control characters anywhere, so no name can reach outside the
// folder on this system or on the one that wrote it, and names beyond the bounds above.
// One trailing '/' (a folder) is allowed.
bool SplitRelativeName(std::string_view name, std::vector<std::string>& components);

} // namespace platform
