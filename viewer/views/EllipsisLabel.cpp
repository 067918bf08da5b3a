#include "viewer/views/EllipsisLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

EllipsisLabel::EllipsisLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

QString EllipsisLabel::ShownText(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width) {
        return text;
    }
    const QString ellipsis = QStringLiteral("...");
    auto fits = [&](qsizetype length) {
        return metrics.horizontalAdvance(text.left(length) + ellipsis) <= width;
    };
    // The longest head that leaves room for the ellipsis (binary search: a text may be long).
    qsizetype low = 0;
    qsizetype high = text.size();
    while (low < high) {
        const qsizetype middle = low + (high - low + 1) / 2;
        if (fits(middle)) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    if (low > 0 && low < text.size() && text.at(low).isLowSurrogate()) {
        --low;
    }
    // Cut at the last word break inside that head; text without blanks (as Japanese is) is
    // cut between characters.
    const qsizetype blank = text.lastIndexOf(QLatin1Char(' '), low);
    const QString words = blank > 0 ? text.left(blank).trimmed() : QString();
    return (words.isEmpty() ? text.left(low) : words) + ellipsis;
}

QString EllipsisLabel::Shown() const
{
    return ShownText(text(), fontMetrics(), contentsRect().width());
}

bool EllipsisLabel::event(QEvent* event)
{
    // Asked when the pointer rests on the label, so the answer follows its text, font and width
    // as they are then.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (Shown() != text()) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QLabel::event(event);
}

void EllipsisLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(),
                          isEnabled(), Shown(), foregroundRole());
}
