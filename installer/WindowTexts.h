// Labels of the installer's windows, made from the package's texts.
#pragma once

#include <QLabel>
#include <QString>
#include <string>

namespace installer {

inline QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// A label that wraps its lines and shows the text as it stands (no rich text).
QLabel* WrappedLabel(const std::string& text, QWidget* parent);
// The same, bold and larger, for a window's title line.
QLabel* TitleLabel(const std::string& text, QWidget* parent);

// Why the installer refused to start, before it read the package.
enum class Refusal
{
    AlreadyRunning,    // 1618: another installation holds the lock
    LockUnavailable,   // 1603: the lock cannot be taken
    InvalidCommandLine // 1639
};

// The installer's own texts for a refusal (a package has none for these), from msiexec's string
// tables in the language `languageId` (an LCID; the languages of the package's transforms),
// English for any other.
struct RefusalTexts
{
    std::string caption; // used when the package's product name is not known
    std::string text;
    std::string okButton;
};
RefusalTexts RefusalTextsFor(Refusal refusal, int languageId);

} // namespace installer
