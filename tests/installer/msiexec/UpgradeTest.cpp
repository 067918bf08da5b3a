// Why: a newer version (new product code, the same sources) removes the older product after
// its own files are in place. Their components are shared, so the files both hold stay; but
// what the older one has elsewhere, its own data folder with its Install.dat and the entry on
// the desktop of the user who installed it, must go with it as its own removal takes them.
#include "tests/installer/msiexec/InstallerTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

const QString kNewerCode = QStringLiteral("{5B0E2F61-3C1D-4E8A-9F10-000000000310}");
const QString kUpgradeCode = QStringLiteral("{7D412787-783E-4970-86D4-96E0CEABDE76}");
const QString kEntryName = QStringLiteral("/TARV Post Log Viewer.desktop");

// Version 3.1.0 with its own product code, data folder and upgrade rules, kept in its data
// folder as its setup keeps it.
QString NewerPackageInItsDataFolder(const SetupMachine& machine)
{
    const QString package = EditedPackage(
        machine, "newer.msi",
        {"UPDATE Property SET Value = '3.1.0' WHERE Property = 'ProductVersion'",
         "UPDATE Property SET Value = '" + kNewerCode + "' WHERE Property = 'ProductCode'",
         "UPDATE Directory SET DefaultDir = '" + kNewerCode + "' WHERE Directory = 'MSISOURCEDIR'",
         "DELETE FROM Upgrade",
         "INSERT INTO Upgrade (UpgradeCode, VersionMax, Attributes, ActionProperty) VALUES ('" +
             kUpgradeCode + "', '3.1.0', 256, 'OLDFOUND')",
         "INSERT INTO Upgrade (UpgradeCode, VersionMin, Attributes, ActionProperty) VALUES ('" +
             kUpgradeCode + "', '3.1.0', 2, 'NEWFOUND')",
         "INSERT INTO Upgrade (UpgradeCode, VersionMin, VersionMax, Attributes, ActionProperty) "
         "VALUES ('" +
             kUpgradeCode + "', '3.1.0', '3.1.0', 770, 'SELFFOUND')"});
    const QString folder = machine.Prefix() + "/var/opt/TARV/TARV Post Log Viewer/" + kNewerCode;
    EXPECT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(QFile::rename(package, folder + "/Install.dat"));
    return folder;
}

TEST(UpgradeTest, OlderProductGoesWithItsDataFolderAndItsUsersDesktopEntry)
{
    const struct
    {
        const char* upgradingUser;
        QString upgradingDesktop; // below the root
    } cases[] = {
        {"alice", "/home/alice/Desktop"},
        {"bob", "/home/bob/Schreibtisch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.upgradingUser);
        SetupMachine machine("msiexec_upgrade");
        InstallerRunner runner(machine, QString("upgrade-") + c.upgradingUser);
        const QString olderEntry = machine.Prefix() + "/home/alice/Desktop" + kEntryName;
        const QString newerEntry = machine.Prefix() + c.upgradingDesktop + kEntryName;
        runner.Environment().insert("SUDO_USER", "alice");
        const QStringList foldersBefore = Folders(machine);
        const SetupRun older = runner.Setup("de_DE.UTF-8");
        ASSERT_TRUE(older.finished);
        ASSERT_TRUE(machine.LogMessages().contains("result:0"));
        ASSERT_TRUE(QFileInfo::exists(machine.DataFolder() + "/Install.dat"));
        ASSERT_TRUE(QFileInfo::exists(olderEntry));

        const QString newerFolder = NewerPackageInItsDataFolder(machine);
        runner.Environment().insert("SUDO_USER", c.upgradingUser);
        const ProgramRun upgrade = runner.Msiexec({"/i", "Install.dat", "/qn"}, newerFolder);
        ASSERT_TRUE(upgrade.finished);
        ASSERT_EQ(upgrade.exitCode, 0) << upgrade.errors.toStdString();
        EXPECT_FALSE(RegistryKeyExists(machine, kUninstallKey + CarriedProductCode()));
        EXPECT_TRUE(RegistryKeyExists(machine, kUninstallKey + kNewerCode));
        EXPECT_FALSE(QFileInfo::exists(machine.DataFolder())) << "the older data folder stayed";
        EXPECT_TRUE(QFileInfo::exists(newerFolder + "/Install.dat"));
        EXPECT_TRUE(QFileInfo::exists(newerEntry));
        EXPECT_EQ(QFileInfo::exists(olderEntry), olderEntry == newerEntry);
        EXPECT_EQ(
            InstalledFiles(machine),
            (QStringList{"PYRN", "PYRN.ini", "kwel_pyrnLanguageResourceEN.so", "lib7-zip32.so"}));

        const ProgramRun removal =
            runner.Msiexec({"/i", "Install.dat", "REMOVE=ALL", "/qn"}, newerFolder);
        ASSERT_TRUE(removal.finished);
        EXPECT_EQ(removal.exitCode, 0) << removal.errors.toStdString();
        EXPECT_EQ(ProductLeftovers(machine), QStringList());
        // What either install made is gone, whichever of them found it there; the registration
        // store stays.
        QStringList expected = foldersBefore + QStringList{"/var/lib/tarv-registry"};
        expected.sort();
        EXPECT_EQ(Folders(machine), expected);
    }
}

} // namespace
