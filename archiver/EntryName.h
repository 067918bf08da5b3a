// How a stored entry name becomes the UTF-8 name that is extracted. Which names may become
// paths below the destination is platform::SplitRelativeName's rule.
#pragma once

#include <string>
#include <string_view>

namespace archiver {

// The UTF-8 name of an entry stored as `stored`. A name flagged as UTF-8 must be well-formed
// (false otherwise). An unflagged name is taken as UTF-8 when it is well-formed, as many
// writers store it so, and else as code page 437, the format's own default.
bool DecodeEntryName(std::string_view stored, bool utf8Flag, std::string& name);

} // namespace archiver
