#include "installer/WindowTexts.h"

#include "platform/StringTables.h"

namespace installer {
namespace {

// Ids in msiexec's string tables (resources/msiexec/strings): each refusal's text has the
// result's number.
constexpr unsigned kCaptionString = 100;
constexpr unsigned kOkButtonString = 101;

} // namespace

RefusalTexts RefusalTextsFor(Refusal refusal, int languageId)
{
    // Spanish has one table, under the modern sort's id, whichever sort the package names.
    constexpr int kSpainTraditionalSort = 1034;
    constexpr unsigned kSpainModernSort = 3082;
    unsigned language =
        languageId == kSpainTraditionalSort ? kSpainModernSort : static_cast<unsigned>(languageId);
    const unsigned text = refusal == Refusal::AlreadyRunning    ? 1618
                          : refusal == Refusal::LockUnavailable ? 1603
                                                                : 1639;
    if (platform::LoadLanguageString(text, language).empty()) {
        language = platform::kEnglishLanguageId;
    }
    return {platform::LoadLanguageString(kCaptionString, language),
            platform::LoadLanguageString(text, language),
            platform::LoadLanguageString(kOkButtonString, language)};
}

QLabel* WrappedLabel(const std::string& text, QWidget* parent)
{
    auto* label = new QLabel(Text(text), parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QLabel* TitleLabel(const std::string& text, QWidget* parent)
{
    QLabel* label = WrappedLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    label->setFont(font);
    return label;
}

} // namespace installer
