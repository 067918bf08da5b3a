// Why: every failure reaches the user through these two boxes; their text layout, caption,
// icon and button label are fixed, and what the user sees must show the break, not a glyph.
#include "viewer/common/MessageBoxes.h"

#include "tests/viewer/ViewerTestSupport.h"
#include "viewer/common/ResourceModule.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <gtest/gtest.h>

namespace {

TEST(MessageBoxesTest, TextPutsTheCodeInParenthesesOnItsOwnLine)
{
    const QByteArray sentence = ResourceModule::String(186).toUtf8();
    EXPECT_EQ(ComposeMessageText(186, QStringLiteral("03007")).toUtf8(),
              sentence + QByteArray(" \r\n(03007)"));
    EXPECT_EQ(ComposeMessageText(186, QString()).toUtf8(), sentence + QByteArray(" \r\n()"));
}

TEST(MessageBoxesTest, EnglishTextIsExactToTheByte)
{
    platform::LibraryHandle english = ResourceModule::LoadLanguageLibrary(
        PYRN_LANGUAGE_LIBRARY_DIR "/kwel_pyrnLanguageResourceEN.so");
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(ComposeMessageText(186, QStringLiteral("03007")).toUtf8(),
              QByteArray("Error while opening file \r\n(03007)"));
    EXPECT_EQ(ComposeMessageText(182, QStringLiteral("01001")).toUtf8(),
              QByteArray("TARV Post Log Viewer\nis already running. \r\n(01001)"));
    EXPECT_EQ(ComposeMessageText(185, QString()).toUtf8(),
              QByteArray("The password is incorrect.\nInput again. \r\n()"));
    MessageRecorder recorder;
    ShowWarningMessage(196, QStringLiteral("05002"), nullptr);
    EXPECT_EQ(recorder.Boxes().at(0).caption, "TARV Post Log Viewer");
    EXPECT_EQ(recorder.Boxes().at(0).okText, ResourceModule::String(198));
    EXPECT_EQ(recorder.Boxes().at(0).text, "Error occurred. \r\n(05002)");
    ResourceModule::FreeLanguageLibrary(english);
}

TEST(MessageBoxesTest, BoxesCarryKindCaptionOkLabelAndOwner)
{
    MessageRecorder recorder;
    QWidget owner;
    ShowErrorMessage(182, QStringLiteral("01001"), nullptr);
    ShowWarningMessage(186, QStringLiteral("03010"), &owner);
    ASSERT_EQ(recorder.Boxes().size(), 2u);
    const MessageBoxRequest& error = recorder.Boxes()[0];
    EXPECT_EQ(error.kind, MessageKind::Error);
    EXPECT_EQ(error.caption, ResourceModule::String(57344));
    EXPECT_EQ(error.okText, ResourceModule::String(198));
    EXPECT_EQ(error.text, ComposeMessageText(182, QStringLiteral("01001")));
    EXPECT_EQ(error.owner, nullptr);
    EXPECT_EQ(recorder.Boxes()[1].kind, MessageKind::Warning);
    EXPECT_EQ(recorder.Boxes()[1].owner, &owner);
    EXPECT_EQ(recorder.Codes(), QStringList({"01001", "03010"}));
}

TEST(MessageBoxesTest, ShownBoxBreaksTheLineAndLabelsItsOneButton)
{
    MessageBoxRequest request;
    request.kind = MessageKind::Warning;
    request.caption = QStringLiteral("Caption");
    request.text = QStringLiteral("Error while opening file \r\n(03010)");
    request.okText = QStringLiteral("OK label");
    std::unique_ptr<QMessageBox> box = CreateMessageBox(request);
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->windowTitle(), "Caption");
    EXPECT_EQ(box->text(), "Error while opening file \n(03010)");
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons()[0]->text(), "OK label");
    request.kind = MessageKind::Error;
    EXPECT_EQ(CreateMessageBox(request)->icon(), QMessageBox::Critical);
}

// A window manager draws the caption, often in bold, between the window's icon and its
// buttons; a box no wider than its text showed "TA... wer". Every box leaves the caption that
// room, whether its text is short or long, its caption is the title or longer.
TEST(MessageBoxesTest, BoxIsWideEnoughForItsWholeCaption)
{
    struct Case
    {
        const char* caption;
        const char* text;
    };
    const Case cases[] = {
        {"TARV Post Log Viewer", "Error occurred. \r\n(02001)"},
        {"TARV Post Log Viewer", "OK"},
        {"TARV Post Log Viewer - a caption far longer than any text", "Error occurred."},
        {"TARV Post Log Viewer", "Error while opening file, a text far wider than the caption"},
    };
    for (const Case& c : cases) {
        MessageBoxRequest request;
        request.caption = QString::fromUtf8(c.caption);
        request.text = QString::fromUtf8(c.text);
        request.okText = QStringLiteral("OK");
        std::unique_ptr<QMessageBox> box = CreateMessageBox(request);
        box->show();
        QApplication::processEvents();
        QFont title = QApplication::font("QMdiSubWindowTitleBar");
        title.setBold(true);
        const int bar = box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box.get());
        // The caption, the window's icon and three buttons.
        const int needed = QFontMetrics(title).horizontalAdvance(request.caption) + 4 * bar;
        EXPECT_GE(box->width(), needed) << c.caption << " / " << c.text;
        // The text still has the height it needs at that width.
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << c.text;
        // With no window to stand over, in the middle of the screen.
        const QPoint off =
            box->frameGeometry().center() - box->screen()->availableGeometry().center();
        EXPECT_LE(off.manhattanLength(), 2) << c.text;
    }
}

} // namespace
