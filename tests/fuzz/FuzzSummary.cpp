// The summary information reader on any bytes: a parsed set, written and parsed again, holds
// the same numbers and strings.
#include "FuzzScratch.h"
#include "msipackage/SummaryInformation.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using msitransform::SummaryInformation;
using msitransform::SummaryProperty;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto info =
        SummaryInformation::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!info) {
        return 0;
    }
    auto again = SummaryInformation::Parse(info.Value().Write());
    if (!again) {
        FuzzFailure("a parsed set does not parse again once written");
    }
    for (std::uint32_t id = 0; id < 64; ++id) {
        const auto property = static_cast<SummaryProperty>(id);
        const std::string* text = info.Value().String(property);
        const std::string* textAgain = again.Value().String(property);
        if (text != nullptr && info.Value().Int(property)) {
            continue; // one id as a number and a string: the writer keeps one
        }
        if (info.Value().Int(property) != again.Value().Int(property) ||
            (text == nullptr) != (textAgain == nullptr) ||
            (text != nullptr && *text != *textAgain)) {
            FuzzFailure("a property changed once written");
        }
    }
    return 0;
}
