#include "msipackage/StringPool.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using msitransform::StringPool;

std::string Le16(unsigned value)
{
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string Header(unsigned codePage, bool longReferences = false)
{
    return Le16(codePage) + Le16(longReferences ? 0x8000 : 0);
}

// length, references
std::string Entry(unsigned length, unsigned references)
{
    return Le16(length) + Le16(references);
}

TEST(StringPoolTest, PoolAndDataAreCheckedAgainstEachOther)
{
    struct Case
    {
        const char* what;
        std::string pool;
        std::string data;
        const char* result; // the texts joined by '|', or the failure's first words
    };
    const Case cases[] = {
        {"two strings", Header(1252) + Entry(2, 1) + Entry(3, 1), "abcde", "ab|cde"},
        {"an empty string counts", Header(0) + Entry(0, 0) + Entry(1, 1), "x", "|x"},
        {"no strings", Header(0), "", ""},
        {"data beyond the strings is left", Header(0) + Entry(1, 1), "xyz", "x"},
        {"code page text", Header(1252) + Entry(1, 1), "\xE9", "\xC3\xA9"},
        {"double-byte text", Header(932) + Entry(2, 1), "\x82\xA0", "\xE3\x81\x82"},
        {"no header", "", "", "damaged string pool"},
        {"half a header", Le16(1252), "", "damaged string pool"},
        {"an entry cut short", Header(0) + Le16(1), "x", "damaged string pool"},
        {"longer than its data", Header(0) + Entry(4, 1), "abc", "string pool is longer"},
        {"the second string beyond the data", Header(0) + Entry(2, 1) + Entry(2, 1), "abc",
         "string pool is longer"},
        {"a string over 64 KB", Header(0) + Entry(0, 1) + Entry(1, 1), "x",
         "string pool holds a string longer"},
        {"bytes outside the code page", Header(0) + Entry(1, 1), "\xE9", "cannot convert"},
        {"a lead byte without its trail", Header(932) + Entry(1, 1), "\x82", "cannot convert"},
        {"an unknown code page", Header(12345) + Entry(1, 1), "x", "unknown code page"},
    };
    for (const Case& c : cases) {
        auto parsed = StringPool::Parse(c.pool, c.data);
        std::string result;
        if (!parsed) {
            result = parsed.Error();
            EXPECT_TRUE(result.starts_with(c.result)) << c.what << ": " << result;
            continue;
        }
        for (std::uint32_t id = 1; parsed.Value().Text(id) != nullptr; ++id) {
            result += (id == 1 ? "" : "|") + *parsed.Value().Text(id);
        }
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(*parsed.Value().Text(0), "") << c.what;
    }
}

TEST(StringPoolTest, TextsWithoutAFormInTheCodePageAreNotAdded)
{
    struct Case
    {
        int codePage;
        std::string text;
        bool added;
    };
    const Case cases[] = {
        {1252, "caf\xC3\xA9", true},
        {0, "caf\xC3\xA9", false},     // not ASCII
        {1252, "\xE3\x81\x82", false}, // Hiragana in Western
        {932, "\xE3\x81\x82", true},
        {1251, "\xD0\x96", true}, // Cyrillic
        {874, "\xD0\x96", false},
        {1252, "\xC3", false}, // not UTF-8
        {12345, "x", false},   // unknown code page
        {0, std::string(0xFFFF, 'x'), true},
        {0, std::string(0x10000, 'x'), false}, // beyond the pool's 16-bit lengths
    };
    for (const Case& c : cases) {
        StringPool pool(c.codePage);
        auto number = pool.Add(c.text);
        EXPECT_EQ(number.Ok(), c.added) << c.codePage << " " << c.text.substr(0, 8);
        EXPECT_EQ(pool.DataStream().empty(), !c.added) << c.codePage;
        if (number) {
            auto again = StringPool::Parse(pool.PoolStream(), pool.DataStream());
            ASSERT_TRUE(again) << again.Error();
            EXPECT_EQ(*again.Value().Text(number.Value()), c.text);
        }
    }
}

} // namespace
