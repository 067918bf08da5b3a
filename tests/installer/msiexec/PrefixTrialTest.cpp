// Why: an administrator tries setup under a prefix of their own before the real roots
// (PYRN_ROOT_PREFIX=$HOME/try sudo -E setup). A fresh prefix has no temporary folder and no
// home for the user: setup makes both (the home as the user's), and the trial installs,
// desktop entry included, and removes again.
#include "tests/installer/msiexec/InstallerTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(PrefixTrialTest, FreshPrefixGetsItsTemporaryFolderAndTheUsersHome)
{
    const struct
    {
        const char* user;
        unsigned uid;
        const char* home; // below the prefix
    } cases[] = {
        {"alice", kAlice, "/home/alice"},
        {nullptr, 0, "/root"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user ? c.user : "root");
        SetupMachine machine("msiexec_prefix_trial");
        InstallerRunner runner(machine, "prefix-trial");
        ASSERT_TRUE(QDir(machine.Prefix() + c.home).removeRecursively());
        runner.Environment().remove("TMPDIR");
        if (c.user) {
            runner.Environment().insert("SUDO_USER", c.user);
        }
        const QString temp = machine.Prefix() + "/tmp";

        ASSERT_TRUE(runner.Setup("de_DE.UTF-8").finished);
        const QFileInfo folder(temp);
        ASSERT_TRUE(folder.isDir());
        struct stat info = {};
        ASSERT_EQ(::stat(temp.toUtf8().constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 01777U);
        // Root's setup logs in a folder of its own, not in the prefix's shared tmp.
        EXPECT_EQ(machine.LogFiles(machine.RootTemp()).size(), 1);
        EXPECT_EQ(QFileInfo(machine.Prefix() + c.home).ownerId(), c.uid);
        EXPECT_TRUE(RegistryKeyExists(machine, kUninstallKey + CarriedProductCode()));
        EXPECT_TRUE(
            QFileInfo::exists(machine.Prefix() + c.home + "/Desktop/TARV Post Log Viewer.desktop"));

        ASSERT_TRUE(runner.Setup("de_DE.UTF-8", "remove").finished);
        // Setup's log stays, as it does in /tmp.
        EXPECT_EQ(ProductLeftovers(machine).filter(QRegularExpression("^(?!/tmp/)")),
                  QStringList());
    }
}

} // namespace
