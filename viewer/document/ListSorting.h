// The orders of the mail and sheet lists by column: the column's key, then, only for equal keys,
// its tie-break. A sort makes each record's keys once, a text's first bytes held in the entry
// itself, so it compares contiguous memory and decodes a text only where two keys differ in a
// byte that is not ASCII. The column's comparators (ListComparators.h) compare by the same keys.
#pragma once

#include "formats/joblog/JobRecords.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

// Sorts by column 0-5, ascending or descending.
void SortMailRecords(std::vector<MailRecord*>& mails, int column, bool ascending);
void SortSheetRecords(std::vector<SheetRecord*>& sheets, int column, bool ascending);

// Negative, zero or positive as `a` goes before `b`, ties with it or goes after it in column
// 0-5 ascending.
int CompareMailRecords(const MailRecord& a, const MailRecord& b, int column);
int CompareSheetRecords(const SheetRecord& a, const SheetRecord& b, int column);

// Texts of the log and of the resource module by UTF-16 code units (CompareUtf16Order), with
// a byte-wise path for the common prefix and ASCII. Negative, zero or positive.
int CompareLogText(std::string_view a, std::string_view b);

struct TextKey
{
    static constexpr std::size_t kHead = 24;

    TextKey() = default;
    explicit TextKey(std::string_view whole);

    std::array<unsigned char, kHead> head{}; // the first bytes, zero after the text
    std::string_view text;                   // the whole text; must outlive the sort
};

int CompareKeys(const TextKey& a, const TextKey& b);

inline int CompareKeys(std::uint32_t a, std::uint32_t b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}
