#include "widgets/CaptionedMessageBox.h"

#include "widgets/NormalStateKeeper.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <algorithm>

namespace widgets {
namespace {

// The width a box needs to show `caption` whole in a title bar. Managers draw the caption in
// the title font, often bold, between the window's icon and its three buttons, each about a
// title bar high.
int CaptionWidth(const QString& caption, const QWidget& box)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int bar = box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    return QFontMetrics(font).horizontalAdvance(caption) + 5 * bar;
}

} // namespace

bool CaptionedMessageBox::event(QEvent* event)
{
    if (event->type() == QEvent::Polish) {
        NormalStateKeeper::Install(*this);
    }
    // Placed by the dialog as it is shown, over its owner or in the middle of the screen,
    // unless it was placed before.
    const bool placed = testAttribute(Qt::WA_Moved);
    const bool handled = QMessageBox::event(event);
    // The box sizes itself to its text when it is shown and whenever its layout changes.
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::LayoutRequest) && isVisible()) {
        const QSize before = size();
        Widen();
        if (type == QEvent::Show && !placed) {
            Place(before);
        }
    }
    return handled;
}

void CaptionedMessageBox::Place(const QSize& placedAt)
{
    if (parentWidget() != nullptr) {
        // Over its owner, again at its final size.
        if (size() != placedAt) {
            adjustPosition(parentWidget());
        }
    } else if (const QScreen* shown = screen()) {
        // In the middle of the screen: the dialog's own placement guesses a frame taller
        // than the window manager's and leaves the box that much too high.
        const QMargins frame =
            windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
        const QRect outer(QPoint(), size().grownBy(frame));
        const QRect centred = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, outer.size(),
                                                  shown->availableGeometry());
        move(centred.topLeft()); // a window's position is its frame's
    }
    setAttribute(Qt::WA_Moved, false);
}

void CaptionedMessageBox::Widen()
{
    const int wanted = CaptionWidth(windowTitle(), *this);
    if (width() >= wanted) {
        return;
    }
    const int height = layout() != nullptr && layout()->hasHeightForWidth()
                           ? std::max(layout()->totalHeightForWidth(wanted), minimumHeight())
                           : this->height();
    setFixedSize(wanted, height);
}

} // namespace widgets
