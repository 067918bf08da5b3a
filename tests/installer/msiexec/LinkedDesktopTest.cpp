// Why: sync tools and users make ~/Desktop a link to another folder. The installer runs as
// root, so it writes, repairs and removes the desktop entry with the user's own rights: a link
// to the user's own folder works as it would for the user, a link to a folder the user may not
// write costs the entry (logged), never the installation. A folder shared with one of the
// user's groups is the user's to write.
#include "tests/installer/msiexec/InstallerTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kEntryName = QStringLiteral("/TARV Post Log Viewer.desktop");

TEST(LinkedDesktopTest, EntryIsWrittenWhereTheUserMayWriteAndSkippedElsewhere)
{
    const struct
    {
        const char* name;
        const char* target;   // of alice's ~/Desktop link, below the root
        unsigned owner;       // of the target folder and the one above it
        unsigned group;       // of the target folder, which its group may write
        bool written;         // the entry is made, repaired and removed there
        bool missing = false; // the target folder is not there (the one above it is)
    } cases[] = {
        {"own folder", "/home/alice/Sync/Desktop", kAlice, kAlice, true},
        {"root's folder", "/srv/shared/Desktop", 0, 0, false},
        {"another user's desktop", "/home/bob/Schreibtisch", kBob, kBob, false},
        {"her team's folder", "/srv/team/Desktop", 0, kTeam, true},
        {"bob's team's folder", "/srv/team/Desktop", 0, kBob, false},
        // A link to a missing folder: made as hers where she may, else said to be missing.
        {"own missing folder", "/home/alice/Sync/Desktop", kAlice, kAlice, true, true},
        {"missing folder in root's", "/srv/shared/Desktop", 0, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetupMachine machine("msiexec_linked_desktop");
        InstallerRunner runner(machine, QString("linked-desktop-") + c.name);
        const QString target = machine.Prefix() + c.target;
        ASSERT_TRUE(QDir().mkpath(target));
        for (const QString& folder : {QFileInfo(target).path(), target}) {
            ASSERT_EQ(::chown(folder.toUtf8().constData(), c.owner, c.owner), 0);
        }
        ASSERT_EQ(::chown(target.toUtf8().constData(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(target.toUtf8().constData(), 0775), 0);
        if (c.missing) {
            ASSERT_TRUE(QDir().rmdir(target));
        }
        const QString link = machine.Prefix() + "/home/alice/Desktop";
        ASSERT_TRUE(QFile::link(target, link));
        ASSERT_EQ(::lchown(link.toUtf8().constData(), kAlice, kAlice), 0);
        runner.Environment().insert("SUDO_USER", "alice");
        const QString entry = target + kEntryName;

        const SetupRun installed = runner.Setup("de_DE.UTF-8");
        ASSERT_TRUE(installed.finished);
        EXPECT_TRUE(machine.LogMessages().contains("result:0")) << installed.errors.toStdString();
        EXPECT_EQ(QFileInfo::exists(entry), c.written);
        EXPECT_EQ(installed.errors.contains(
                      c.missing ? "is skipped: its folder is missing and its user may not make it"
                                : "is skipped: its user may not write there"),
                  !c.written)
            << installed.errors.toStdString();
        if (c.written) {
            EXPECT_EQ(QFileInfo(entry).ownerId(), kAlice);
            EXPECT_EQ(QFileInfo(target).ownerId(), c.owner);
            ASSERT_TRUE(QFile::remove(entry));
        }

        ASSERT_TRUE(runner.Setup("de_DE.UTF-8", "repair").finished);
        EXPECT_TRUE(machine.LogMessages().contains("ExecuteMaintenance result:0"));
        EXPECT_EQ(QFileInfo::exists(entry), c.written);

        ASSERT_TRUE(runner.Setup("de_DE.UTF-8", "remove").finished);
        EXPECT_EQ(machine.LogMessages().count("ExecuteMaintenance result:0"), 2);
        EXPECT_FALSE(QFileInfo::exists(entry));
        EXPECT_EQ(ProductLeftovers(machine), QStringList());
        // The link and the folder it leads to are the user's and stay.
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(QFileInfo(target).isDir(), c.written || !c.missing);
    }
}

} // namespace
