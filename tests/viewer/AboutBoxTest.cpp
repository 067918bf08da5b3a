// Why: the about box states the version as the product numbers it, "3.00.00", and offers no
// minimize or maximize (nor does any other modal window); its texts come from the current
// resource module.
#include "viewer/common/MessageBoxes.h"
#include "viewer/common/ResourceModule.h"
#include "viewer/dialogs/CAboutDlg.h"
#include "viewer/dialogs/PasswordDialog.h"
#include "viewer/dialogs/ProgressDialog.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(AboutBoxTest, VersionHasTwoDigitMinorAndBuildNumbers)
{
    EXPECT_EQ(ProgramVersionText(), "3.00.00");
    char buffer[10];
    EXPECT_EQ(FormatVersionNumber(buffer, "%d.%02d.%02d", 12, 3, 4), 8);
    EXPECT_STREQ(buffer, "12.03.04");
    // Longer output is cut to the buffer, never written past it.
    EXPECT_EQ(FormatVersionNumber(buffer, "%d.%02d.%02d", 123456, 78, 90), 9);
    EXPECT_STREQ(buffer, "123456.78");
}

TEST(AboutBoxTest, LinesAndButtonComeFromTheStrings)
{
    CAboutDlg dialog;
    EXPECT_EQ(dialog.m_version->text(),
              ResourceModule::String(129) + " " + ResourceModule::String(204) + "3.00.00");
    EXPECT_EQ(dialog.m_notice->text(), ResourceModule::String(205).replace("%s", "2020"));
    EXPECT_FALSE(dialog.m_notice->text().contains("%s"));
    EXPECT_EQ(dialog.m_ok->text(), ResourceModule::String(198));
    EXPECT_FALSE(dialog.m_icon->pixmap().isNull());
    EXPECT_EQ(dialog.windowTitle(), ResourceModule::DialogText(CAboutDlg::kDialogId, 0));
    EXPECT_FALSE(dialog.windowFlags() &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

// A window manager may minimise or maximise any window, and took the waiting viewer away with
// a minimised modal one: each modal window comes straight back as it was.
TEST(AboutBoxTest, ModalWindowsComeBackFromMinimisedAndMaximised)
{
    CAboutDlg about;
    PasswordDialog password;
    ProgressDialog progress(nullptr);
    const std::unique_ptr<QMessageBox> box = CreateMessageBox(MessageBoxRequest{});
    for (QWidget* window :
         std::initializer_list<QWidget*>{&about, &password, &progress, box.get()}) {
        window->show();
        for (const Qt::WindowState state : {Qt::WindowMinimized, Qt::WindowMaximized}) {
            window->setWindowState(state);
            EXPECT_TRUE(QTest::qWaitFor([window] { return window->windowState() == 0; }))
                << window->objectName().toStdString() << " " << state;
            EXPECT_TRUE(window->isVisible());
        }
        EXPECT_FALSE(window->windowFlags() & Qt::WindowMinMaxButtonsHint);
        window->hide();
    }
}

} // namespace
