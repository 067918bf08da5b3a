// The installer's cabinet reader on any bytes, asked for the entries the seeds carry: an entry
// it hands back is one that was asked for, with exactly the size asked for.
#include "FuzzScratch.h"
#include "installer/Cabinet.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::map<std::string, std::uint32_t> wanted = {
        {"PYRN", 12}, {"PYRN.ini", 9}, {"kwel_pyrnLanguageResourceJP.so", 0}};
    auto files =
        installer::ReadCabinetFiles(std::string(reinterpret_cast<const char*>(data), size), wanted);
    if (!files) {
        if (files.Error().empty()) {
            FuzzFailure("a refusal without a reason");
        }
        return 0;
    }
    for (const auto& [name, file] : files.Value()) {
        const auto asked = wanted.find(name);
        if (asked == wanted.end() || file.bytes.size() != asked->second) {
            FuzzFailure("an entry that was not asked for, or of another size");
        }
    }
    return 0;
}
