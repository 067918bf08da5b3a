#include "widgets/CaptionedMessageBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLayout>
#include <QStyle>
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
    const bool handled = QMessageBox::event(event);
    // The box sizes itself to its text when it is shown and whenever its layout changes.
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::LayoutRequest) && isVisible()) {
        Widen();
    }
    return handled;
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
