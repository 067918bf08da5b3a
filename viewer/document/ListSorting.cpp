#include "viewer/document/ListSorting.h"

#include "platform/Utf8.h"
#include "viewer/document/DocumentListTexts.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>

namespace {

constexpr unsigned char kAsciiEnd = 0x80;

// A record's key and tie-break key in one column.
template <typename Key, typename Tie>
struct SortKeys
{
    Key key;
    Tie tie;
};

// The key decides; only equal keys look at the tie-break.
template <typename Keys>
int CompareSortKeys(const Keys& a, const Keys& b)
{
    const int order = CompareKeys(a.key, b.key);
    return order != 0 ? order : CompareKeys(a.tie, b.tie);
}

// Sorts `records` by the keys that `keysOf` makes, once for each record.
template <typename Record, typename KeysOf>
void SortByKeys(std::vector<Record*>& records, bool ascending, KeysOf keysOf)
{
    struct Entry
    {
        std::invoke_result_t<KeysOf, const Record&> keys;
        Record* record;
    };
    // Kept from sort to sort: fresh memory costs more in first-touch faults than the sort.
    thread_local std::vector<Entry> entries;
    entries.clear();
    entries.reserve(records.size());
    for (Record* record : records) {
        entries.push_back(Entry{keysOf(*record), record});
    }
    std::sort(entries.begin(), entries.end(), [ascending](const Entry& a, const Entry& b) {
        const int order = CompareSortKeys(a.keys, b.keys);
        return ascending ? order < 0 : order > 0;
    });
    std::transform(entries.begin(), entries.end(), records.begin(),
                   [](const Entry& entry) { return entry.record; });
}

// Texts made for a sort (result texts); kept until the sort ends, never moved.
class MadeTexts
{
public:
    explicit MadeTexts(std::size_t count) : m_texts(Storage())
    {
        m_texts.clear();
        m_texts.reserve(count);
    }
    MadeTexts(const MadeTexts&) = delete;
    MadeTexts& operator=(const MadeTexts&) = delete;

    std::string_view Add(std::string text)
    {
        m_texts.push_back(std::move(text));
        return m_texts.back();
    }

private:
    // Kept from sort to sort, as the entries are.
    static std::vector<std::string>& Storage()
    {
        thread_local std::vector<std::string> texts;
        return texts;
    }

    std::vector<std::string>& m_texts;
};

// Calls `use` with the function that makes a mail's keys in `column` (5 for any column
// outside 0-4); the texts it makes are kept in `made`.
template <typename Use>
void WithKeys(std::type_identity<MailRecord>, int column, const DocumentListTexts& texts,
              MadeTexts& made, Use use)
{
    using TextKeys = SortKeys<TextKey, TextKey>;
    const auto byText = [&](auto keyOf) {
        use([keyOf](const MailRecord& mail) {
            return TextKeys{TextKey(keyOf(mail)), TextKey(mail.strStartTime)};
        });
    };
    switch (column) {
    case 0:
        use([](const MailRecord& mail) {
            return SortKeys<std::uint32_t, TextKey>{mail.nMailNo, TextKey(mail.strStartTime)};
        });
        break;
    case 1:
        byText([&texts](const MailRecord& mail) { return texts.GetMailKindText(mail); });
        break;
    case 2:
        byText([](const MailRecord& mail) { return std::string_view(mail.strProgress); });
        break;
    case 3:
        byText([&texts, &made](const MailRecord& mail) {
            return made.Add(texts.GetMailResultText(mail));
        });
        break;
    case 4:
        use([](const MailRecord& mail) {
            return TextKeys{TextKey(mail.strStartTime), TextKey(mail.strEndTime)};
        });
        break;
    default:
        byText([](const MailRecord& mail) { return std::string_view(mail.strEndTime); });
        break;
    }
}

// The same for a sheet's keys.
template <typename Use>
void WithKeys(std::type_identity<SheetRecord>, int column, const DocumentListTexts& texts,
              MadeTexts& made, Use use)
{
    const auto byNumber = [&](auto numberOf) {
        use([numberOf](const SheetRecord& sheet) {
            return SortKeys<std::uint32_t, TextKey>{numberOf(sheet), TextKey(sheet.strTime)};
        });
    };
    switch (column) {
    case 0:
        byNumber([](const SheetRecord& sheet) { return sheet.nSheetNo; });
        break;
    case 1:
        use([&texts](const SheetRecord& sheet) {
            return SortKeys<TextKey, TextKey>{TextKey(texts.GetTrayName(sheet)),
                                              TextKey(sheet.strTime)};
        });
        break;
    case 2:
        use([&texts, &made](const SheetRecord& sheet) {
            return SortKeys<TextKey, TextKey>{TextKey(made.Add(texts.GetSheetResultText(sheet))),
                                              TextKey(sheet.strTime)};
        });
        break;
    case 3:
        use([](const SheetRecord& sheet) {
            return SortKeys<TextKey, std::uint32_t>{TextKey(sheet.strTime), sheet.nSheetNo};
        });
        break;
    case 4:
        byNumber([](const SheetRecord& sheet) { return sheet.nFrontPage; });
        break;
    default:
        byNumber([](const SheetRecord& sheet) { return sheet.nBackPage; });
        break;
    }
}

// `madeColumn`: the column whose keys are texts made for the sort.
template <typename Record>
void SortRecords(std::vector<Record*>& records, int column, bool ascending, int madeColumn)
{
    const DocumentListTexts texts = DocumentListTexts::Load();
    MadeTexts made(column == madeColumn ? records.size() : 0);
    WithKeys(std::type_identity<Record>(), column, texts, made,
             [&](auto keysOf) { SortByKeys(records, ascending, keysOf); });
}

template <typename Record>
int CompareRecords(const Record& a, const Record& b, int column)
{
    const DocumentListTexts texts = DocumentListTexts::Load();
    MadeTexts made(2);
    int order = 0;
    WithKeys(std::type_identity<Record>(), column, texts, made,
             [&](auto keysOf) { order = CompareSortKeys(keysOf(a), keysOf(b)); });
    return order;
}

} // namespace

void SortMailRecords(std::vector<MailRecord*>& mails, int column, bool ascending)
{
    SortRecords(mails, column, ascending, 3);
}

void SortSheetRecords(std::vector<SheetRecord*>& sheets, int column, bool ascending)
{
    SortRecords(sheets, column, ascending, 2);
}

int CompareMailRecords(const MailRecord& a, const MailRecord& b, int column)
{
    return CompareRecords(a, b, column);
}

int CompareSheetRecords(const SheetRecord& a, const SheetRecord& b, int column)
{
    return CompareRecords(a, b, column);
}

// Equal bytes up to the first difference decode alike in both texts; where both differing
// bytes are ASCII (or one text ends before an ASCII byte) they decide as UTF-16 would.
int CompareLogText(std::string_view a, std::string_view b)
{
    const auto [atA, atB] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    const bool endA = atA == a.end();
    const bool endB = atB == b.end();
    if (endA && endB) {
        return 0;
    }
    const auto byteA = endA ? 0 : static_cast<unsigned char>(*atA);
    const auto byteB = endB ? 0 : static_cast<unsigned char>(*atB);
    if (byteA < kAsciiEnd && byteB < kAsciiEnd) {
        if (endA || endB) {
            return endA ? -1 : 1;
        }
        return byteA < byteB ? -1 : 1;
    }
    return platform::CompareUtf16Order(a, b);
}

TextKey::TextKey(std::string_view whole) : text(whole)
{
    if (!whole.empty()) {
        std::memcpy(head.data(), whole.data(), std::min(whole.size(), kHead));
    }
}

int CompareKeys(const TextKey& a, const TextKey& b)
{
    const int order = std::memcmp(a.head.data(), b.head.data(), TextKey::kHead);
    if (order == 0) {
        // Equal heads: equal texts when both fit, else the whole texts decide (a zero byte
        // in a text looks like the padding).
        const bool fit = a.text.size() <= TextKey::kHead && b.text.size() <= TextKey::kHead;
        return fit && a.text.size() == b.text.size() ? 0 : CompareLogText(a.text, b.text);
    }
    std::size_t at = 0;
    while (a.head[at] == b.head[at]) {
        ++at;
    }
    const bool endA = at >= a.text.size();
    const bool endB = at >= b.text.size();
    const unsigned char byteA = a.head[at];
    const unsigned char byteB = b.head[at];
    if (!endA && !endB && byteA < kAsciiEnd && byteB < kAsciiEnd) {
        return byteA < byteB ? -1 : 1;
    }
    if (endA != endB && (endA ? byteB : byteA) < kAsciiEnd) {
        return endA ? -1 : 1;
    }
    return CompareLogText(a.text, b.text);
}
