// Why: a window manager cuts a box's caption to its ends ("TA... wer") when the box is only as
// wide as a short text. Setup's and msiexec's boxes are as wide as their caption needs, in
// every language; their texts, icons and buttons stay as they were.
#include "tests/installer/msiexec/InstallerTestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

constexpr int kNobody = 65534;

enum class Program
{
    SetupAsUser,         // not root: "Restart failed." under setup's caption
    SetupWithoutMsiexec, // root, no installer program beside setup: the chosen language's box
    Msiexec,             // a launch condition's short text under the package's caption
};

TEST(MessageBoxCaptionTest, BoxShowsItsWholeCaptionWhateverItsText)
{
    const struct
    {
        const char* name;
        Program program;
        const char* locale;
        QStringList output; // what the drivers print, but the box's widths
    } cases[] = {
        {"setup, English",
         Program::SetupAsUser,
         "en_US.UTF-8",
         {"button OK", "message TARV Post Log Viewer Setup\tRestart failed.\t3"}},
        {"setup, German",
         Program::SetupAsUser,
         "de_DE.UTF-8",
         {"button OK", "message TARV Post Log Viewer-Setup\tNeustart ist fehlgeschlagen.\t3"}},
        {"setup, Japanese",
         Program::SetupAsUser,
         "ja_JP.UTF-8",
         {"button OK", "message TARVポストログビューア セットアップ\t起動できませんでした。\t3"}},
        {"setup, Thai",
         Program::SetupAsUser,
         "th_TH.UTF-8",
         {"button OK", "message การติดตั้ง TARV Post Log Viewer\tรีสตาร์ทล้มเหลว\t3"}},
        {"setup without msiexec, German",
         Program::SetupWithoutMsiexec,
         "de_DE.UTF-8",
         {"dialog 10 4", "button OK",
          "message TARV Post Log Viewer-Setup\tDas Installationsprogramm msiexec "
          "konnte nicht gestartet werden.\t3"}},
        {"msiexec, short text",
         Program::Msiexec,
         "en_US.UTF-8",
         {"progress TARV Post Log Viewer Setup\tInstalling TARV Post Log Viewer", "button &OK",
          "message TARV Post Log Viewer\tError occurred.\t3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetupMachine machine("msiexec_caption");
        const QString name = QString("caption-%1").arg(&c - cases);
        InstallerRunner runner(machine, name);
        runner.Environment().insert("SETUP_DRIVER_CAPTIONS", "1");
        runner.Environment().insert("LANG", c.locale);
        ProgramRun run;
        const QString screenshots = PYRN_SCREENSHOT_DIR "/msiexec/" + name;
        if (c.program == Program::SetupWithoutMsiexec) {
            QFile::remove(machine.Bin() + "/msiexec");
            run = runner.Setup(c.locale, "ok");
        } else if (c.program == Program::SetupAsUser) {
            // The user may not write into the build tree: their pictures are copied there.
            const QString own = machine.Path("screenshots");
            ASSERT_TRUE(QDir().mkpath(own));
            ASSERT_EQ(::chown(own.toUtf8().constData(), kNobody, kNobody), 0);
            runner.Environment().insert("INSTALLER_DRIVER_SCREENSHOTS", own);
            run = runner.Setup(c.locale, "cancel", kNobody);
            QDir().mkpath(screenshots);
            for (const QString& file : QDir(own).entryList(QDir::Files)) {
                QFile::remove(screenshots + "/" + file);
                EXPECT_TRUE(QFile::copy(own + "/" + file, screenshots + "/" + file));
            }
        } else {
            const QString package = EditedPackage(
                machine, "launch.msi",
                {"DELETE FROM LaunchCondition",
                 "INSERT INTO LaunchCondition (Condition, Description) VALUES ('VersionNT >= "
                 "1000', 'Error occurred.')"});
            run = runner.Msiexec({"/i", package}, machine.Path("packages"));
        }
        ASSERT_TRUE(run.finished);
        QStringList shown;
        QStringList widths;
        for (const QString& line : run.output) {
            (line.startsWith("caption ") ? widths : shown) << line;
        }
        EXPECT_EQ(shown, c.output);
        // The one box's width against what its caption needs.
        ASSERT_EQ(widths.size(), 1) << run.output.join('\n').toStdString();
        const QStringList width = widths[0].split(' ');
        ASSERT_EQ(width.size(), 3) << widths[0].toStdString();
        EXPECT_GE(width[1].toInt(), width[2].toInt()) << widths[0].toStdString();
    }
}

} // namespace
