// A message box as wide as its caption needs in a window manager's title bar.
#pragma once

#include <QMessageBox>

namespace widgets {

// Qt leaves the caption 50 pixels beside its text, which the bar's icon and buttons take, and
// the manager then cuts the caption to its ends; a box with a short text is that narrow. This
// one widens itself, whenever it is shown or laid out again, to show its whole caption.
class CaptionedMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent* event) override;

private:
    void Widen();
    // Where a box goes that nobody placed: over its owner, else in the middle of the screen.
    // `placedAt`: its size when the dialog placed it.
    void Place(const QSize& placedAt);
};

} // namespace widgets
