// Why: SIGTERM, SIGINT or SIGHUP in the middle of a run must not leave installed files and
// registry values without a product record. They are the user's cancel: the run is undone
// through its journal, the lock given back, and the result is 1602; a window waiting for the
// user is closed. A removal, which keeps no journal, is finished instead of being left half
// done. The signal comes from the package's custom action that runs last before the
// installation is committed, when everything is in place (see interrupt/InterruptingAction.cpp).
#include "installer/ExecuteSequence.h"
#include "installer/InstallerPackage.h"
#include "tests/installer/msiexec/InstallerTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/types.h>

namespace {

constexpr int kUserExitStatus = 1602 & 0xFF;
constexpr int kWindowTimeoutMs = 120000;

// The built package carrying the interrupting custom-action library.
QString InterruptingPackage(const SetupMachine& machine)
{
    QDir().mkpath(machine.Path("packages"));
    const QString package = machine.Path("packages/interrupting.msi");
    EXPECT_TRUE(QFile::copy(BuiltPackage(), package));
    QFile::setPermissions(package, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    QProcess msibuild;
    msibuild.start(QStringLiteral(MSIBUILD_PROGRAM),
                   {package, "-a", "Binary.CustomAction", QStringLiteral(INTERRUPTING_ACTION)});
    EXPECT_TRUE(msibuild.waitForFinished(60000));
    EXPECT_EQ(msibuild.exitCode(), 0) << msibuild.readAllStandardError().toStdString();
    return package;
}

TEST(InterruptTest, SignalMidwayIsTheUsersCancelAndUndoesTheRun)
{
    const struct
    {
        int signal;
        const char* name;
        bool installedBefore;
        QStringList options; // after "/i PACKAGE"
        const char* choice;  // the maintenance window's answer
        bool undone;         // else finished
    } cases[] = {
        {SIGTERM, "SIGTERM", false, {"/qn"}, "", true},
        {SIGINT, "SIGINT", false, {"/qn"}, "", true},
        {SIGHUP, "SIGHUP", false, {"/qn"}, "", true},
        {SIGTERM, "SIGTERM", false, {}, "", true},
        {SIGHUP, "SIGHUP", false, {"TRANSFORMS=" + BuiltTransform(135)}, "", true},
        {SIGTERM, "SIGTERM", true, {"/qn", "REINSTALL=ALL"}, "", true},
        {SIGINT, "SIGINT", true, {}, "repair", true},
        {SIGINT, "SIGINT", true, {"/qn", "REMOVE=ALL"}, "", false},
        {SIGTERM, "SIGTERM", true, {}, "remove", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3")
                         .arg(c.name)
                         .arg(c.installedBefore)
                         .arg(c.options.join(' '))
                         .toStdString());
        SetupMachine machine("msiexec_interrupt");
        InstallerRunner runner(machine, QString("interrupt-%1").arg(&c - cases));
        const QString package = InterruptingPackage(machine);
        const QStringList arguments = QStringList{"/i", package} + c.options;
        if (c.installedBefore) {
            const ProgramRun installed = runner.Msiexec({"/i", package, "/qn"}, machine.Path(""));
            ASSERT_EQ(installed.exitCode, 0) << installed.errors.toStdString();
        }
        const QStringList before = ProductLeftovers(machine);
        const QStringList filesBefore = InstalledFiles(machine);

        runner.Environment().insert("INTERRUPTING_SIGNAL", QString::number(c.signal));
        runner.Environment().insert("INSTALLER_DRIVER_CHOICE", c.choice);
        const ProgramRun run = runner.Msiexec(arguments, machine.Path(""));
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, c.undone ? kUserExitStatus : 0) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(
            QString("msiexec: %1: ").arg(c.name) +
            (c.undone ? "the run was cancelled and what it changed undone\n"
                      : "it came when the run could not be cancelled any more; the run was "
                        "finished\n")))
            << run.errors.toStdString();
        // No window waits for an answer after the signal.
        EXPECT_TRUE(run.output.filter("button ").isEmpty()) << run.output.join('\n').toStdString();
        EXPECT_EQ(ProductLeftovers(machine), c.undone ? before : QStringList());
        EXPECT_EQ(InstalledFiles(machine), c.undone ? filesBefore : QStringList());
        if (!c.undone) {
            continue;
        }
        // Nothing is left that stops the next run: it goes through.
        runner.Environment().remove("INTERRUPTING_SIGNAL");
        const ProgramRun again = runner.Msiexec(arguments, machine.Path(""));
        EXPECT_EQ(again.exitCode, 0) << again.errors.toStdString();
    }
}

} // namespace

// The window that waits for the user is closed by the signal as by the user's cancel.
TEST(InterruptTest, SignalWhileTheMaintenanceWindowWaitsCancelsIt)
{
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        SetupMachine machine("msiexec_interrupt_window");
        InstallerRunner runner(machine, "interrupt-window");
        const ProgramRun installed =
            runner.Msiexec({"/i", BuiltPackage(), "/qn"}, machine.Path(""));
        ASSERT_EQ(installed.exitCode, 0) << installed.errors.toStdString();
        const QStringList before = ProductLeftovers(machine);
        const QStringList filesBefore = InstalledFiles(machine);

        runner.Environment().insert("INSTALLER_DRIVER_CHOICE", "wait");
        QProcess msiexec;
        msiexec.setProcessEnvironment(runner.Environment());
        msiexec.setWorkingDirectory(machine.Path(""));
        msiexec.start(machine.Bin() + "/msiexec", {"/i", BuiltPackage()});
        QByteArray output;
        while (!output.contains("maintenance ") && msiexec.waitForReadyRead(kWindowTimeoutMs)) {
            output += msiexec.readAllStandardOutput();
        }
        ASSERT_TRUE(output.contains("maintenance ")) << output.toStdString();
        ASSERT_EQ(::kill(static_cast<pid_t>(msiexec.processId()), signal), 0);
        ASSERT_TRUE(msiexec.waitForFinished(kWindowTimeoutMs));
        EXPECT_EQ(msiexec.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(msiexec.exitCode(), kUserExitStatus);
        const QString errors = QString::fromUtf8(msiexec.readAllStandardError());
        EXPECT_TRUE(errors.endsWith(": the run was cancelled and what it changed undone\n"))
            << errors.toStdString();
        EXPECT_EQ(ProductLeftovers(machine), before);
        EXPECT_EQ(InstalledFiles(machine), filesBefore);
    }
}

// SIGKILL cannot be caught: what the README offers instead, running the installation again
// and removing it, must leave nothing behind.
TEST(InterruptTest, AfterSigkillInstallingAgainAndRemovingLeavesNothing)
{
    SetupMachine machine("msiexec_sigkill");
    InstallerRunner runner(machine, "sigkill");
    const QString package = InterruptingPackage(machine);
    runner.Environment().insert("INTERRUPTING_SIGNAL", QString::number(SIGKILL));
    const ProgramRun killed = runner.Msiexec({"/i", package, "/qn"}, machine.Path(""));
    ASSERT_TRUE(killed.finished);
    ASSERT_FALSE(ProductLeftovers(machine).isEmpty());
    runner.Environment().remove("INTERRUPTING_SIGNAL");
    const ProgramRun again = runner.Msiexec({"/i", package, "/qn"}, machine.Path(""));
    EXPECT_EQ(again.exitCode, 0) << again.errors.toStdString();
    const ProgramRun removed =
        runner.Msiexec({"/i", package, "/qn", "REMOVE=ALL"}, machine.Path(""));
    EXPECT_EQ(removed.exitCode, 0) << removed.errors.toStdString();
    EXPECT_EQ(ProductLeftovers(machine), QStringList());
}

namespace {

// The removal that setup starts, stopped at each of its actions by the progress window's
// Cancel, Esc or close button, or by SIGKILL. Asked before it changes anything, it is cancelled
// and the product stays whole; after, no Cancel shows, it is finished, and no box says that
// nothing changed. Whatever a SIGKILL leaves, setup run again, or the README's quiet repair or
// removal, repairs the product or finishes the removal.
void StopRemovalAtEveryAction(const QStringList& ways)
{
    auto package = installer::InstallerPackage::Open(BuiltPackage().toStdString());
    ASSERT_TRUE(package);
    const auto actions = installer::ExecuteSequenceOf(package.Value().Database());
    std::size_t changes = 0; // the first action that may change the machine
    while (actions.at(changes).action != "InstallInitialize") {
        ++changes;
    }
    SetupMachine machine("msiexec_removal_stopped");
    InstallerRunner runner(machine, "removal-stopped");
    runner.Environment().remove("INSTALLER_DRIVER_SCREENSHOTS");
    const auto lastResult = [&machine] { return machine.LogMessages().filter("result:").last(); };
    const auto registered = [&machine] {
        return RegistryKeyExists(machine, kUninstallKey + CarriedProductCode());
    };
    const auto quiet = [&](const char* property) {
        return runner
            .Msiexec({"/i", machine.DataFolder() + "/Install.dat", property, "/qn"},
                     machine.Path(""))
            .exitCode;
    };
    QStringList whole;
    QString nothingChanged; // the box of a cancelled removal
    for (std::size_t at = 0; at < actions.size(); ++at) {
        for (const QString& way : ways) {
            SCOPED_TRACE(way.toStdString() + " at " + actions[at].action);
            ASSERT_TRUE(runner.Setup("de_DE.UTF-8").finished);
            whole = whole.isEmpty() ? InstalledFiles(machine) : whole;
            ASSERT_EQ(InstalledFiles(machine), whole);
            runner.Environment().insert("INSTALLER_DRIVER_PROGRESS", way);
            runner.Environment().insert("INSTALLER_DRIVER_PROGRESS_AT", QString::number(at));
            const QStringList boxes =
                runner.Setup("de_DE.UTF-8", "remove").output.filter("message ");
            runner.Environment().remove("INSTALLER_DRIVER_PROGRESS");
            if (way != "kill") {
                EXPECT_EQ(lastResult(), at < changes ? "ExecuteMaintenance result:1602"
                                                     : "ExecuteMaintenance result:0");
                nothingChanged = at < changes ? boxes.value(0) : nothingChanged;
                EXPECT_EQ(InstalledFiles(machine), at < changes ? whole : QStringList());
                EXPECT_TRUE(at < changes || !boxes.contains(nothingChanged))
                    << boxes.join('\n').toStdString();
            } else if (at % 2 == 1 && !ProductLeftovers(machine).isEmpty()) {
                // Setup removes what it finds installed, and installs afresh what it does not.
                const bool found = registered();
                ASSERT_TRUE(runner.Setup("de_DE.UTF-8", "remove").finished);
                EXPECT_EQ(lastResult(), found ? "ExecuteMaintenance result:0" : "result:0");
                EXPECT_EQ(InstalledFiles(machine), found ? QStringList() : whole);
            }
            // The README's quiet commands, which name Install.dat whatever became of it.
            if (!ProductLeftovers(machine).isEmpty()) {
                EXPECT_EQ(quiet("REINSTALL=ALL"), 0);
                EXPECT_TRUE(InstalledFiles(machine) == whole && registered());
                EXPECT_EQ(quiet("REMOVE=ALL"), 0);
            }
            EXPECT_EQ(ProductLeftovers(machine), QStringList());
        }
    }
}

TEST(InterruptTest, RemovalAskedToCancelIsCancelledWholeOrFinished)
{
    StopRemovalAtEveryAction({"button", "escape", "close"});
}

TEST(InterruptTest, RemovalKilledIsRepairedOrFinishedByTheNextRun)
{
    StopRemovalAtEveryAction({"kill"});
}

} // namespace
