// Conditions on any text, evaluated with the built package's properties as msiexec evaluates
// them: never a crash or a hang, and a condition that can be read is the opposite of its
// negation and the same in parentheses.
#include "FuzzSession.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const installer::Session& session = PackageSession();
    const std::string condition(reinterpret_cast<const char*>(data), size);
    const installer::ConditionResult result = session.Evaluate(condition);
    if (!result.error.empty()) {
        return 0;
    }
    const installer::ConditionResult negated = session.Evaluate("NOT (" + condition + ")");
    const installer::ConditionResult grouped = session.Evaluate("(" + condition + ")");
    // One more level of nesting may be one too many.
    if (negated.error.empty() && negated.value == result.value) {
        FuzzFailure("a condition has the value of its negation");
    }
    if (grouped.error.empty() && grouped.value != result.value) {
        FuzzFailure("a condition in parentheses has another value");
    }
    return 0;
}
