// Why: a user who works by keyboard must get everywhere a mouse user gets. Keys go to whatever
// has the focus, as the window system sends them, never to a widget the test picks; where the
// dialogs open is what the user sees in them.
#include "tests/e2e/SampleJobFixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

const QString kSheets = QStringLiteral("main/DetailLetterView/control315");
const QString kJobName = QStringLiteral("main/form312/control1015");

class KeyboardTest : public SampleJobFixture
{
protected:
    KeyboardTest() : SampleJobFixture("Keyboard") {}

    static bool Holds(ViewerSession& viewer, const QString& query, const QString& expected)
    {
        return viewer.AskUntil(
            query, [&expected](const QStringList& answer) { return answer.value(0) == expected; });
    }

    static bool TitleIs(ViewerSession& viewer, const QString& title)
    {
        return Holds(viewer, "text\tmain", title);
    }

    // Waits until no worker holds the main window.
    static bool Idle(ViewerSession& viewer)
    {
        return viewer.AskUntil("find\tmain", [](const QStringList& answer) {
            return answer.value(0).contains("enabled=1");
        });
    }
};

TEST_F(KeyboardTest, ViewKeysWorkRightAfterAnOpenFromTheMailDetailAndAfterAClick)
{
    ViewerSession viewer(m_scratch);
    ASSERT_TRUE(viewer.Start({Job("SampleJob.zip")}));
    viewer.Ask("press\tCtrl+Up");
    ASSERT_TRUE(TitleIs(viewer, kMailListTitle));
    viewer.Ask("press\tCtrl+Up");
    ASSERT_TRUE(TitleIs(viewer, kMailDetailTitle));
    ASSERT_TRUE(Idle(viewer));

    // The open leaves the detail view with its thumbnails decoded behind a hidden modal run;
    // the keyboard comes back to the frame without the toolkit holding it active.
    viewer.Ask("press\tCtrl+O");
    ASSERT_FALSE(viewer.WaitForEvent("shown QFileDialog").isEmpty());
    viewer.Ask("choose\t" + Job("SampleJob.zip"));
    ASSERT_FALSE(viewer.WaitForEvent("hidden QFileDialog").isEmpty());
    ASSERT_TRUE(TitleIs(viewer, kMailDetailTitle));
    ASSERT_TRUE(Idle(viewer));

    struct Step
    {
        const char* before; // a click that moves the focus first, or none
        const char* keys;
        const QString& title;
    };
    const Step steps[] = {
        {nullptr, "Ctrl+Down", kMailListTitle},
        {nullptr, "Ctrl+Down", kJobResultTitle},
        {nullptr, "Ctrl+Down", kJobResultTitle},
        {nullptr, "Ctrl+Up", kMailListTitle},
        {"cellclick\tmain/LetterListView/control315\t1\t0", "Ctrl+Up", kMailDetailTitle},
        {nullptr, "Ctrl+Up", kMailDetailTitle},
        {"cellclick\t", "Ctrl+Down", kMailListTitle},
        // The keypad's keys do what the main block's do; Enter presses "Open" on the form.
        {nullptr, "Ctrl+Num+Down", kJobResultTitle},
        {nullptr, "Return", kMailListTitle},
        {nullptr, "Ctrl+Num+Down", kJobResultTitle},
        {nullptr, "Num+Enter", kMailListTitle},
        {"cellclick\tmain/LetterListView/control315\t0\t0", "Num+Enter", kMailDetailTitle},
        {nullptr, "Ctrl+Num+Down", kMailListTitle},
        {nullptr, "Ctrl+Num+Up", kMailDetailTitle},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.keys) + " after " + (step.before ? step.before : "-"));
        ASSERT_TRUE(Idle(viewer));
        if (step.before != nullptr) {
            const QString click = QString::fromLatin1(step.before);
            viewer.Ask(click == "cellclick\t" ? "cellclick\t" + kSheets + "\t1\t0" : click);
        }
        viewer.Ask(QStringLiteral("press\t") + step.keys);
        EXPECT_TRUE(TitleIs(viewer, step.title));
    }
}

TEST_F(KeyboardTest, APasswordRefusedIsTypedOverByTheNextTry)
{
    // The refused text fills the field to its limit: appended keys would be dropped.
    ViewerSession viewer(m_scratch);
    ASSERT_TRUE(viewer.Launch({Job("SampleJobProtected.zip")}));
    ASSERT_FALSE(viewer.WaitForEvent("shown PasswordDialog").isEmpty());
    viewer.Ask("typefocused\twrong678");
    viewer.Ask("press\tReturn");
    ASSERT_TRUE(viewer.WaitForError("(03004)")) << viewer.Errors().toStdString();
    EXPECT_TRUE(Holds(viewer, "text\tmodal/control1000", "wrong678"));

    viewer.Ask("typefocused\t" + QString::fromStdString(m_password));
    viewer.Ask("press\tReturn");
    ASSERT_FALSE(viewer.WaitForEvent("shown CMainFrame").isEmpty());
    EXPECT_TRUE(Holds(viewer, "text\t" + kJobName, "SampleJobProtected"));
    EXPECT_EQ(viewer.Errors().count("(03004)"), 1) << viewer.Errors().toStdString();
}

TEST_F(KeyboardTest, F10AndAltTakeTheKeyboardToTheMenuBarAndEscapeGivesItBack)
{
    ViewerSession viewer(m_scratch);
    ASSERT_TRUE(viewer.Start({Job("SampleJob.zip")}));
    viewer.Ask("press\tCtrl+Up");
    ASSERT_TRUE(TitleIs(viewer, kMailListTitle));
    const QString list = viewer.AskOne("focus");
    ASSERT_TRUE(list.startsWith("JobSummaryCtrl")) << list.toStdString();

    for (const char* keys : {"F10", "Alt"}) {
        SCOPED_TRACE(keys);
        // The menu bar takes the keys with its first menu highlighted, its texts as they were.
        viewer.Ask(QStringLiteral("press\t") + keys);
        EXPECT_TRUE(Holds(viewer, "focus", "QMenuBar\tcontrol59398\tFile"));
        viewer.Ask("press\tRight");
        EXPECT_TRUE(Holds(viewer, "focus", "QMenuBar\tcontrol59398\tView"));
        viewer.Ask("press\tEscape");
        EXPECT_TRUE(Holds(viewer, "focus", list));
    }

    // Down opens the highlighted menu; a command is chosen with the arrows and Enter.
    viewer.Ask("press\tF10");
    viewer.Ask("press\tRight");
    viewer.Ask("press\tDown");
    EXPECT_TRUE(Holds(viewer, "focus", "QMenu\t\tJob Execution Result"));
    Screenshot(viewer, "MenuBarByKeyboard");
    Screenshot(viewer, "MenuByKeyboard", "@QMenu");
    viewer.Ask("press\tDown");
    viewer.Ask("press\tDown");
    EXPECT_TRUE(Holds(viewer, "focus", "QMenu\t\tMail Making Result Detail"));
    viewer.Ask("press\tReturn");
    EXPECT_TRUE(TitleIs(viewer, kMailDetailTitle));
}

TEST_F(KeyboardTest, F10OpensTheFirstMenuByKeyboardInOtherLanguages)
{
    for (const char* language : {"DE", "ES", "TH", ""}) {
        SCOPED_TRACE(language);
        ViewerSession viewer(m_scratch, language, QStringLiteral("viewer%1").arg(language));
        ASSERT_TRUE(viewer.Start({Job("SampleJob.zip")}));
        viewer.Ask("press\tF10");
        EXPECT_TRUE(viewer.AskUntil("focus", [](const QStringList& answer) {
            return answer.value(0).startsWith("QMenuBar\tcontrol59398\t");
        }));
        viewer.Ask("press\tDown");
        EXPECT_TRUE(viewer.AskUntil("focus", [](const QStringList& answer) {
            return answer.value(0).startsWith("QMenu\t");
        }));
        const QString name = QString::fromLatin1(*language != 0 ? language : "JP");
        Screenshot(viewer, "MenuBarByKeyboard_" + name);
        Screenshot(viewer, "MenuByKeyboard_" + name, "@QMenu");
    }
}

TEST_F(KeyboardTest, FileDialogsStartWhereTheUserLastOpenedAndSavedAcrossRuns)
{
    const std::string home = m_scratch.MakeFolder("home");
    const std::string exports = m_scratch.MakeFolder("exports");
    const auto session = [&](ViewerSession& viewer) {
        viewer.Environment().insert("HOME", QString::fromStdString(home));
        return viewer.Start({});
    };
    // Opens the archive by the Open dialog that starts at `openIn`, then asks for the Save
    // dialog and checks that it starts at `saveIn`.
    const auto openThenSave = [&](ViewerSession& viewer, const std::string& openIn,
                                  const std::string& saveIn) {
        EXPECT_TRUE(Holds(viewer, "folder", QString::fromStdString(openIn)));
        viewer.Ask("choose\t" + Job("SampleJob.zip"));
        ASSERT_TRUE(Holds(viewer, "text\t" + kJobName, "SampleJob"));
        viewer.Ask("press\tCtrl+S");
        ASSERT_FALSE(viewer.WaitForEvent("shown QFileDialog").isEmpty());
        EXPECT_TRUE(Holds(viewer, "folder", QString::fromStdString(saveIn)));
    };
    {
        // The first time both start at home; each then remembers its own folder.
        ViewerSession viewer(m_scratch);
        ASSERT_TRUE(session(viewer));
        ASSERT_FALSE(viewer.WaitForEvent("shown QFileDialog").isEmpty());
        openThenSave(viewer, home, home);
        viewer.Ask("choose\t" + QString::fromStdString(exports + "/job.csv"));
        ASSERT_TRUE(viewer.AskUntil(
            "windows", [&](const QStringList&) { return fs::exists(exports + "/job.csv"); }));
        viewer.Ask("press\tCtrl+O");
        ASSERT_FALSE(viewer.WaitForEvent("shown QFileDialog").isEmpty());
        EXPECT_TRUE(Holds(viewer, "folder", QString::fromStdString(m_job)));
        viewer.Ask("press\tEscape");
        ASSERT_FALSE(viewer.WaitForEvent("hidden QFileDialog").isEmpty());
        viewer.Ask("trigger\tcommand203");
        ASSERT_EQ(viewer.WaitForExit(), 0) << viewer.Errors().toStdString();
    }
    {
        // The next run starts where the last one was.
        ViewerSession viewer(m_scratch);
        ASSERT_TRUE(session(viewer));
        ASSERT_FALSE(viewer.WaitForEvent("shown QFileDialog").isEmpty());
        openThenSave(viewer, m_job, exports);
        viewer.Ask("press\tEscape");
        ASSERT_FALSE(viewer.WaitForEvent("hidden QFileDialog").isEmpty());
        viewer.Ask("trigger\tcommand203");
        ASSERT_EQ(viewer.WaitForExit(), 0) << viewer.Errors().toStdString();
    }
    {
        // A remembered folder that is gone gives home again.
        fs::remove_all(exports);
        ViewerSession viewer(m_scratch);
        ASSERT_TRUE(session(viewer));
        ASSERT_FALSE(viewer.WaitForEvent("shown QFileDialog").isEmpty());
        openThenSave(viewer, m_job, home);
    }
}

} // namespace
