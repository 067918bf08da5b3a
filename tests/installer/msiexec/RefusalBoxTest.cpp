// Why: a user who started msiexec from setup sees no standard error. When it refuses to start
// (another installation runs, the lock cannot be taken, a command line it does not understand)
// with windows, it says so in a box, in the package's language where it can know it; a quiet
// run stays quiet.
#include "platform/MachineLock.h"
#include "tests/installer/msiexec/InstallerTestSupport.h"

#include <QDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

constexpr int kJapaneseTransform = 134;
constexpr int kGermanTransform = 135;

enum class Lock
{
    Free,
    HeldElsewhere,
    OthersMayWriteItsFolder
};

TEST(RefusalBoxTest, RefusalIsShownInThePackagesLanguageUnlessQuiet)
{
    const QString running = "message TARV Post Log Viewer\tAnother installation is already in "
                            "progress. Complete that installation before starting this one.\t3";
    const struct
    {
        const char* name;
        QStringList arguments; // %p the package, %d the German transform, %c the product code
        Lock lock;
        bool installedInJapanese;
        int result;
        QStringList output;
    } cases[] = {
        {"running", {"/i", "%p"}, Lock::HeldElsewhere, false, 1618, {"button OK", running}},
        {"running, German",
         {"/i", "%p", "TRANSFORMS=%d"},
         Lock::HeldElsewhere,
         false,
         1618,
         {"button OK",
          "message TARV Post Log Viewer\tEs wird bereits eine andere Installation ausgeführt. "
          "Schließen Sie diese Installation ab, bevor Sie eine neue starten.\t3"}},
        {"running, installed in Japanese",
         {"/i%c", "REMOVE=ALL"},
         Lock::HeldElsewhere,
         true,
         1618,
         {"button OK",
          "message TARVポストログビューア\t別のインストールが既に実行中です。そのインストールを完"
          "了してから、このインストールを開始してください。\t3"}},
        {"running, quiet", {"/i", "%p", "/qn"}, Lock::HeldElsewhere, false, 1618, {}},
        {"lock unavailable",
         {"/i", "%p", "TRANSFORMS=%d"},
         Lock::OthersMayWriteItsFolder,
         false,
         1603,
         {"button OK",
          "message TARV Post Log Viewer\tDie Installation kann nicht beginnen: Die Sperre des "
          "Installationsprogramms kann nicht gesetzt werden. Führen Sie das "
          "Installationsprogramm als root aus (zum Beispiel mit sudo).\t3"}},
        {"not understood",
         {"/i", "%p", "/x"},
         Lock::Free,
         false,
         1639,
         {"button OK", "message Installer\tThe command line is not valid.",
          "Use: msiexec /i PACKAGE [/qn] [TRANSFORMS=FILE] [REMOVE=ALL | REINSTALL=ALL]\t3"}},
        {"not understood, quiet", {"/qn", "/i"}, Lock::Free, false, 1639, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetupMachine machine("msiexec_refusal_box");
        InstallerRunner runner(machine, QString("refusal-box-%1").arg(&c - cases));
        const QString packages = machine.Path("packages");
        QDir().mkpath(packages);
        if (c.installedInJapanese) {
            const ProgramRun installed = runner.Msiexec(
                {"/i", BuiltPackage(), "/qn", "TRANSFORMS=" + BuiltTransform(kJapaneseTransform)},
                packages);
            ASSERT_EQ(installed.exitCode, 0) << installed.errors.toStdString();
        }
        const QString locks = machine.Prefix() + "/run";
        ASSERT_TRUE(QDir().mkpath(locks));
        platform::MachineLock other;
        if (c.lock == Lock::HeldElsewhere) {
            ScopedEnvironment environment;
            machine.Enter(environment);
            ASSERT_EQ(other.Acquire("_MSIExecute"), platform::LockResult::Acquired);
        } else if (c.lock == Lock::OthersMayWriteItsFolder) {
            ASSERT_EQ(::chmod(locks.toUtf8().constData(), 0777), 0);
        }
        QStringList arguments;
        for (QString argument : c.arguments) {
            arguments << argument.replace("%p", BuiltPackage())
                             .replace("%d", BuiltTransform(kGermanTransform))
                             .replace("%c", CarriedProductCode());
        }
        const QStringList before = ProductLeftovers(machine);
        const ProgramRun run = runner.Msiexec(arguments, packages);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, c.result & 0xFF) << run.errors.toStdString();
        EXPECT_EQ(run.output, c.output);
        EXPECT_TRUE(run.errors.startsWith("msiexec: ")) << run.errors.toStdString();
        EXPECT_EQ(ProductLeftovers(machine), before);
    }
}

// Started by setup, whose language dialog has closed: the refusal is the only thing the user
// sees, in the language just chosen.
TEST(RefusalBoxTest, RefusalOfAnInstallationStartedBySetupIsShown)
{
    SetupMachine machine("msiexec_refusal_setup");
    InstallerRunner runner(machine, "refusal-setup");
    QDir().mkpath(machine.Prefix() + "/run");
    platform::MachineLock other;
    {
        ScopedEnvironment environment;
        machine.Enter(environment);
        ASSERT_EQ(other.Acquire("_MSIExecute"), platform::LockResult::Acquired);
    }
    const SetupRun run = runner.Setup("de_DE.UTF-8");
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(run.output.contains(
        "message TARV Post Log Viewer\tEs wird bereits eine andere Installation ausgeführt. "
        "Schließen Sie diese Installation ab, bevor Sie eine neue starten.\t3"))
        << run.output.join('\n').toStdString();
    EXPECT_TRUE(machine.LogMessages().contains("result:1618"));
}

} // namespace
