#include "platform/LineReader.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using platform::LineReader;
using platform::LineResult;
using platform::LineText;
using namespace std::string_literals;

// The lines read, each in [], then "!" when reading stopped at text that is not UTF-8.
std::string ReadAll(const std::string& bytes, LineText text)
{
    LineReader reader(bytes, text);
    std::string lines;
    std::string_view line;
    for (LineResult result; (result = reader.Next(line)) != LineResult::End;) {
        if (result == LineResult::InvalidText) {
            lines += "!";
            EXPECT_EQ(reader.Next(line), LineResult::End) << "reading goes on after bad text";
            break;
        }
        lines += "[" + std::string(line) + "]";
    }
    return lines;
}

TEST(LineReaderTest, SplitsAsTextModeReadsAndStopsAtBadText)
{
    struct Case
    {
        std::string bytes;
        std::string asBytes;
        std::string asUtf8;
    };
    const Case cases[] = {
        {"", "", ""},
        {"\n", "[]", "[]"},
        {"a", "[a]", "[a]"}, // the last line without its end
        {"a\r\nb\n", "[a][b]", "[a][b]"},
        {"a\r\r\nb", "[a\r][b]", "[a\r][b]"}, // only the CR before LF goes
        {"a\rb", "[a\rb]", "[a\rb]"},         // a lone CR is a character
        {"a\n\n", "[a][]", "[a][]"},
        {"\r", "[\r]", "[\r]"},
        {"a\0b\n"s, "[a\0b]"s, "[a\0b]"s},
        {"\xEF\xBB\xBF"
         "a\n",
         "[\xEF\xBB\xBF"
         "a]",
         "[a]"}, // the mark is consumed once
        {"\xEF\xBB\xBF\xEF\xBB\xBF"
         "a",
         "[\xEF\xBB\xBF\xEF\xBB\xBF"
         "a]",
         "[\xEF\xBB\xBF"
         "a]"},
        {"\xEF\xBB", "[\xEF\xBB]", "!"},                         // half a mark
        {"ok\n\xC3\n", "[ok][\xC3]", "[ok]!"},                   // cut sequence
        {"ok\n\xC0\xAF\nnext", "[ok][\xC0\xAF][next]", "[ok]!"}, // overlong '/'
        {"\xED\xA0\x80", "[\xED\xA0\x80]", "!"},                 // surrogate
        {"\xF4\x90\x80\x80", "[\xF4\x90\x80\x80]", "!"},         // beyond Unicode
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadAll(c.bytes, LineText::Bytes), c.asBytes) << c.bytes;
        EXPECT_EQ(ReadAll(c.bytes, LineText::Utf8), c.asUtf8) << c.bytes;
    }
}

} // namespace
