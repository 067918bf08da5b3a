// Formatted texts on any text, formatted with the built package's properties, folders and a
// message record as msiexec formats them: never a crash or a hang; a text without brackets or
// braces comes out as it went in, and what the user sees is never longer than what the log
// keeps.
#include "FuzzSession.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::vector<std::string> fields = {"1708", "[1]", "{two}", ""};
    installer::Session& session = PackageSession();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string user = session.Format(text, installer::FormatAudience::User, fields);
    const std::string log = session.Format(text, installer::FormatAudience::Log, fields);
    if (text.find_first_of("[{") == std::string::npos && (user != text || log != text)) {
        FuzzFailure("a plain text was changed");
    }
    if (user.size() > log.size()) {
        FuzzFailure("the user's text is longer than the log's");
    }
    return 0;
}
