#include "msipackage/SummaryInformation.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using msitransform::SummaryInformation;
using msitransform::SummaryProperty;

void Put32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    }
}

// A set with a template string (property 7, the first) and a page count (14, the second).
std::string Sample()
{
    SummaryInformation info;
    info.SetString(SummaryProperty::Template, "Intel;1041");
    info.SetInt(SummaryProperty::PageCount, 200);
    return info.Write();
}

// Offsets in the written sample: the section at 48; in it the count at 4, the first
// property's id at 8 and offset at 12, its value's type at 24 and string length at 28.
constexpr std::size_t kSection = 48;

TEST(SummaryInformationTest, DamagedSetsAreRefusedAndSoundOnesRead)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool parsed;
    };
    auto changed = [](auto change) {
        std::string bytes = Sample();
        change(bytes);
        return bytes;
    };
    const Case cases[] = {
        {"as written", Sample(), true},
        {"empty", "", false},
        {"cut before the section", Sample().substr(0, kSection), false},
        {"cut inside the string", Sample().substr(0, Sample().size() - 12), false},
        {"another byte order", changed([](std::string& b) { b[0] = '\xFF'; }), false},
        {"no section", changed([](std::string& b) { Put32(b, 24, 0); }), false},
        {"another format", changed([](std::string& b) { b[28] ^= 1; }), false},
        {"the section beyond the end", changed([](std::string& b) { Put32(b, 44, 0xFFFFFFF0); }),
         false},
        {"more properties than fit", changed([](std::string& b) { Put32(b, kSection + 4, 1000); }),
         false},
        {"a count that wraps", changed([](std::string& b) { Put32(b, kSection + 4, 0x20000000); }),
         false},
        {"a value beyond the end",
         changed([](std::string& b) { Put32(b, kSection + 12, 0x7FFFFFFF); }), false},
        {"a string longer than the set",
         changed([](std::string& b) { Put32(b, kSection + 28, 0xFFFFFFFF); }), false},
        {"an unknown value type is skipped",
         changed([](std::string& b) { Put32(b, kSection + 24, 64); }), true},
    };
    for (const Case& c : cases) {
        auto info = SummaryInformation::Parse(c.bytes);
        ASSERT_EQ(info.Ok(), c.parsed) << c.what;
        if (info) {
            EXPECT_EQ(info.Value().Int(SummaryProperty::PageCount), 200) << c.what;
        }
    }
    auto sound = SummaryInformation::Parse(Sample());
    ASSERT_TRUE(sound);
    ASSERT_NE(sound.Value().String(SummaryProperty::Template), nullptr);
    EXPECT_EQ(*sound.Value().String(SummaryProperty::Template), "Intel;1041");
    EXPECT_EQ(sound.Value().String(SummaryProperty::Title), nullptr);
}

} // namespace
