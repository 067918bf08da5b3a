#pragma once

#include <QStyledItemDelegate>

// Paints a report list's cell: the selection's highlight, then the text centred on one line,
// ended with "..." when it does not fit. Cheaper than the style's general item painting,
// which lays each text out for wrapping and icons that these lists never have. A cell whose
// text is cut shows it whole as a tool tip.
class ReportListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ReportListDelegate(QObject* parent);

    // What a cell `cellWidth` pixels wide shows of `text` with `metrics`.
    static QString ShownText(const QString& text, const QFontMetrics& metrics, int cellWidth);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};
