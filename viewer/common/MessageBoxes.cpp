#include "viewer/common/MessageBoxes.h"

#include "viewer/common/ResourceModule.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <algorithm>
#include <cstdio>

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

// A box as wide as its caption needs in a window manager's title bar. Qt leaves the caption
// 50 pixels beside its text, which the bar's icon and buttons take, and the manager then cuts
// the caption to its ends; a box with a short text is that narrow.
class CaptionedMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent* event) override
    {
        const bool handled = QMessageBox::event(event);
        // The box sizes itself to its text when it is shown and whenever its layout changes.
        const QEvent::Type type = event->type();
        if ((type == QEvent::Show || type == QEvent::LayoutRequest) && isVisible()) {
            Widen();
        }
        return handled;
    }

private:
    void Widen()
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
};

bool HasScreen()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// A label shows a lone CR as a glyph: what the user sees breaks the line at CR LF by LF alone.
QString ShownText(const QString& text)
{
    QString shown = text;
    return shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

void PresentByDefault(const MessageBoxRequest& request)
{
    if (!HasScreen()) {
        const QString kind = request.kind == MessageKind::Error ? QStringLiteral("error")
                                                                : QStringLiteral("warning");
        std::fprintf(stderr, "%s\n",
                     qUtf8Printable(kind + QStringLiteral(" [") + request.caption +
                                    QStringLiteral("] ") + ShownText(request.text)));
        return;
    }
    std::unique_ptr<QMessageBox> box = CreateMessageBox(request);
    box->exec();
}

MessagePresenter& CurrentPresenter()
{
    static MessagePresenter presenter = PresentByDefault;
    return presenter;
}

void ShowMessage(MessageKind kind, unsigned id, const QString& code, QWidget* owner)
{
    MessageBoxRequest request;
    request.kind = kind;
    request.caption = ResourceModule::String(57344);
    request.text = ComposeMessageText(id, code);
    request.okText = ResourceModule::String(198);
    request.owner = owner;
    CurrentPresenter()(request);
}

} // namespace

QString ComposeMessageText(unsigned id, const QString& code)
{
    return ResourceModule::String(id) + QStringLiteral(" \r\n(") + code + QStringLiteral(")");
}

void ShowErrorMessage(unsigned id, const QString& code, QWidget* owner)
{
    ShowMessage(MessageKind::Error, id, code, owner);
}

void ShowWarningMessage(unsigned id, const QString& code, QWidget* owner)
{
    ShowMessage(MessageKind::Warning, id, code, owner);
}

MessagePresenter SetMessagePresenter(MessagePresenter presenter)
{
    MessagePresenter previous = std::move(CurrentPresenter());
    CurrentPresenter() = presenter ? std::move(presenter) : MessagePresenter(PresentByDefault);
    return previous;
}

std::unique_ptr<QMessageBox> CreateMessageBox(const MessageBoxRequest& request)
{
    auto box = std::make_unique<CaptionedMessageBox>(request.owner.data());
    box->setIcon(request.kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::Warning);
    box->setWindowTitle(request.caption);
    box->setTextFormat(Qt::PlainText);
    box->setText(ShownText(request.text));
    QPushButton* ok = box->addButton(request.okText, QMessageBox::AcceptRole);
    ok->setObjectName(QStringLiteral("control1"));
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    return box;
}
