// Why: Qt aborts on a display that is set but answers nobody, leaving a core file, no end line
// in setup's log and msiexec's lock file. Setup and msiexec find out before Qt starts and refuse
// as they do without a display; a display that does answer is still used.
#include "tests/VirtualDisplay.h"
#include "tests/installer/msiexec/InstallerTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

constexpr int kFailureStatus = 1603 & 0xFF;
// A display number no server of this machine uses.
const QString kDeadDisplay = QStringLiteral(":7139");

TEST(UnreachableDisplayTest, SetupAndMsiexecRefuseInOneLineWithoutStartingQt)
{
    const struct
    {
        QStringList environment;
        QString tried; // what the line names as not answering
    } cases[] = {
        {{"DISPLAY=" + kDeadDisplay}, "the X11 display \"" + kDeadDisplay + "\""},
        {{"QT_QPA_PLATFORM=xcb", "DISPLAY=" + kDeadDisplay},
         "the X11 display \"" + kDeadDisplay + "\""},
        {{"QT_QPA_PLATFORM=xcb"}, "the X11 display (DISPLAY is not set)"},
        // Outside a Wayland session Qt takes X11, whatever WAYLAND_DISPLAY says.
        {{"WAYLAND_DISPLAY=nobody-here"},
         "the X11 display (DISPLAY is not set; the Wayland display \"nobody-here\" serves only a "
         "session with XDG_SESSION_TYPE=wayland or QT_QPA_PLATFORM=wayland)"},
        {{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=nobody-here"},
         "the Wayland display \"nobody-here\""},
        {{"QT_QPA_PLATFORM=wayland;xcb", "WAYLAND_DISPLAY=nobody-here", "DISPLAY=" + kDeadDisplay},
         "the Wayland display \"nobody-here\" or the X11 display \"" + kDeadDisplay + "\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment.join(' ').toStdString());
        SetupMachine machine("display_dead");
        InstallerRunner runner(machine, "display-dead");
        for (const char* name :
             {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"}) {
            runner.Environment().remove(name);
        }
        runner.Environment().insert("XDG_RUNTIME_DIR", machine.Temp());
        for (const QString& variable : c.environment) {
            runner.Environment().insert(variable.section('=', 0, 0), variable.section('=', 1));
        }
        const QString cannot = "no display for its windows: " + c.tried +
                               " cannot be opened; set "
                               "DISPLAY (X11, with XAUTHORITY) or WAYLAND_DISPLAY (Wayland) to ";

        const SetupRun setup = runner.Setup("de_DE.UTF-8");
        ASSERT_TRUE(setup.finished);
        EXPECT_EQ(setup.exitCode, 1);
        const QString setupLine = cannot + "the desktop that is to show them";
        EXPECT_EQ(setup.errors, "setup: " + setupLine + "\n");
        EXPECT_EQ(machine.LogMessages(),
                  (QStringList{"-- log start --", setupLine, "-- log end --"}));

        QDir().mkpath(machine.Path("packages"));
        const ProgramRun msiexec = runner.Msiexec({"/i", BuiltPackage()}, machine.Path("packages"));
        ASSERT_TRUE(msiexec.finished);
        EXPECT_EQ(msiexec.exitCode, kFailureStatus);
        EXPECT_EQ(msiexec.errors,
                  "msiexec: " + cannot +
                      "a desktop that answers, or add /qn to run without windows\n");
        EXPECT_FALSE(QFileInfo::exists(machine.Prefix() + "/run/_MSIExecute.lock"));
        EXPECT_EQ(ProductLeftovers(machine), QStringList());
    }
}

// A display that answers is used: setup shows its language dialog on a real X server.
TEST(UnreachableDisplayTest, DisplayThatAnswersIsUsed)
{
    const VirtualDisplay display;
    if (display.Name().isEmpty()) {
        GTEST_SKIP() << display.Failure().toStdString();
    }
    SetupMachine machine("display_live");
    InstallerRunner runner(machine, "display-live");
    runner.Environment().remove("QT_QPA_PLATFORM");
    runner.Environment().remove("WAYLAND_DISPLAY");
    runner.Environment().insert("DISPLAY", display.Name());
    runner.Environment().insert("SETUP_DRIVER_DIALOG", "cancel");
    // Qt's X11 platform keeps a D-Bus buffer to the end, which the leak checker would report;
    // libxkbcommon's strndup of an unterminated keymap name trips the strict string checks.
    runner.Environment().insert("LSAN_OPTIONS", "detect_leaks=0");
    runner.Environment().insert("ASAN_OPTIONS", "abort_on_error=1:strict_string_checks=0");
    const SetupRun run = runner.Setup("en_US.UTF-8");
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output.value(0).section(' ', 0, 0), "dialog")
        << run.output.join('\n').toStdString();
    EXPECT_EQ(machine.LogMessages().value(machine.LogMessages().size() - 1), "-- log end --");
}

} // namespace
