// Why: the installer's cached copy of the package is what repair and removal read. When it is
// damaged or lost, an administrator still has setup and its Install.dat: the same product's
// package takes its place (and is cached again), or setup puts its own back when Install.dat
// is lost too. A package of another product never stands in.
#include "tests/installer/msiexec/InstallerTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

const QString kOtherCode = QStringLiteral("{5B0E2F61-3C1D-4E8A-9F10-0000000000AA}");

QString CachedPackage(const SetupMachine& machine)
{
    return machine.Prefix() + "/var/lib/tarv-installer/" + CarriedProductCode() + "/package.msi";
}

void Damage(const QString& path, const QString& how, const QString& otherProduct)
{
    if (how == "kept") {
        return;
    }
    if (how == "missing") {
        ASSERT_TRUE(QFile::remove(path));
    } else if (how == "writable by all") {
        ASSERT_TRUE(QFile::setPermissions(path, QFile::Permissions(0x6666)));
    } else if (how == "damaged") {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.write(QByteArray(4096, '\xA5')) == 4096);
    } else {
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::copy(otherProduct, path));
    }
}

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(DamagedCacheTest, SameProductsPackageStandsInForTheCachedCopy)
{
    const struct
    {
        const char* cache;      // what became of the cached package
        const char* installDat; // and of setup's Install.dat: "" kept, or as the cache
        const char* route;      // "repair" or "remove" through setup; msiexec's removal by package
                                // ("msiexec"), with TRANSFORMS= ("transforms" the German,
                                // "french" another language's) or by product code ("code")
        int result;             // of the maintenance
        const char* transform = "kept"; // what became of the cached transform
    } cases[] = {
        {"damaged", "", "repair", 0},
        {"missing", "", "remove", 0},
        {"another product", "", "repair", 0},
        {"damaged", "", "msiexec", 0},
        {"missing", "", "msiexec", 0},
        // Both lost: setup puts its own package back; msiexec has nothing of this product.
        {"damaged", "missing", "remove", 0},
        {"missing", "damaged", "repair", 0},
        {"missing", "another product", "code", 1619},
        // Found again without being named, it must be the one root left there.
        {"damaged", "writable by all", "repair", 1619},
        // The cached transform, as the package: setup's own, or the one named, if it gives the
        // installed language.
        {"kept", "", "repair", 0, "missing"},
        {"missing", "", "remove", 0, "damaged"},
        {"kept", "", "transforms", 0, "missing"},
        {"kept", "", "msiexec", 1624, "missing"},
        {"kept", "", "french", 1624, "damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cache) + " / " + c.installDat + " / " + c.route + " / " +
                     c.transform);
        SetupMachine machine("msiexec_damaged_cache");
        InstallerRunner runner(machine, "damaged-cache");
        const SetupRun installed = runner.Setup("de_DE.UTF-8");
        ASSERT_TRUE(installed.finished);
        ASSERT_TRUE(machine.LogMessages().contains("result:0"));
        const QString installDat = machine.DataFolder() + "/Install.dat";
        const QByteArray original = Bytes(installDat);
        const QString other = EditedPackage(
            machine, "other.msi",
            {"UPDATE Property SET Value = '" + kOtherCode + "' WHERE Property = 'ProductCode'"});
        Damage(CachedPackage(machine), c.cache, other);
        if (*c.installDat != '\0') {
            Damage(installDat, c.installDat, other);
        }
        const QString cachedTransform =
            QFileInfo(CachedPackage(machine)).path() + "/transform1.mst";
        Damage(cachedTransform, c.transform, other);
        ASSERT_TRUE(QFile::remove(InstallFolder(machine) + "/PYRN.ini"));

        const QString route = c.route;
        if (route != "repair" && route != "remove") {
            QStringList arguments{"/i", route == "code" ? CarriedProductCode() : "Install.dat",
                                  "REMOVE=ALL", "/qn"};
            if (route == "transforms" || route == "french") {
                arguments << "TRANSFORMS=" + BuiltTransform(route == "french" ? 136 : 135);
            }
            const ProgramRun run = runner.Msiexec(arguments, machine.DataFolder());
            ASSERT_TRUE(run.finished);
            EXPECT_EQ(run.exitCode, c.result & 0xFF) << run.errors.toStdString();
            // What is missing is named.
            if (c.result == 1624) {
                EXPECT_TRUE(run.errors.contains(cachedTransform.mid(machine.Prefix().size())))
                    << run.errors.toStdString();
            }
        } else {
            ASSERT_TRUE(runner.Setup("de_DE.UTF-8", c.route).finished);
            EXPECT_TRUE(machine.LogMessages().contains(
                QString("ExecuteMaintenance result:%1").arg(c.result)))
                << machine.LogMessages().join('\n').toStdString();
        }
        if (c.result != 0) {
            EXPECT_TRUE(RegistryKeyExists(machine, kUninstallKey + CarriedProductCode()));
        } else if (QString(c.route) == "repair") {
            EXPECT_TRUE(QFileInfo::exists(InstallFolder(machine) + "/PYRN.ini"));
            EXPECT_TRUE(Bytes(CachedPackage(machine)) == original) << "not cached again";
            EXPECT_TRUE(Bytes(installDat) == original);
            EXPECT_TRUE(Bytes(cachedTransform) == Bytes(BuiltTransform(135)));
            EXPECT_FALSE(QFileInfo::exists(machine.DataFolder() + "/lang.mst"));
        } else {
            EXPECT_EQ(ProductLeftovers(machine), QStringList());
        }
    }
}

// An administrator installs from a shell in the package's folder, naming it as they like; the
// package stays where root alone may change it, and stands in when the cache is lost.
TEST(DamagedCacheTest, PackageNamedFromAShellStandsInForALostCache)
{
    const struct
    {
        const char* folder; // below "packages", where msiexec starts
        const char* name;   // of the package there
        int result;         // of the removal by product code
    } cases[] = {
        {"", "viewer.msi", 0},
        {"", "./viewer.msi", 0},
        {"sub", "../viewer.msi", 0},
        {"", "link.msi", 0},
        {"sub", "../link.msi", 0},
        // A link of root's leads to a package that others may change: never taken unnamed.
        {"", "open.msi", 1619},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " " + c.name);
        SetupMachine machine("msiexec_shell_source");
        InstallerRunner runner(machine, "shell-source");
        ASSERT_TRUE(QDir().mkpath(machine.Path("packages/sub")));
        ASSERT_TRUE(QDir().mkpath(machine.Path("open")));
        ASSERT_TRUE(QFile::setPermissions(machine.Path("open"), QFile::Permissions(0x7777)));
        const QString package = machine.Path("packages/viewer.msi");
        ASSERT_TRUE(QFile::copy(BuiltPackage(), package));
        ASSERT_TRUE(QFile::copy(BuiltPackage(), machine.Path("open/viewer.msi")));
        ASSERT_TRUE(QFile::link(package, machine.Path("packages/link.msi")));
        ASSERT_TRUE(
            QFile::link(machine.Path("open/viewer.msi"), machine.Path("packages/open.msi")));
        // A transform the administrator named beside the package stays there after removal.
        const QString transform = machine.Path("packages/de.mst");
        ASSERT_TRUE(QFile::copy(BuiltTransform(135), transform));
        const QString folder = machine.Path(QString("packages/") + c.folder);
        const ProgramRun installed =
            runner.Msiexec({"/i", c.name, "TRANSFORMS=" + transform, "/qn"}, folder);
        ASSERT_EQ(installed.exitCode, 0) << installed.errors.toStdString();
        ASSERT_TRUE(QFile::remove(CachedPackage(machine)));

        const ProgramRun removed =
            runner.Msiexec({"/i", CarriedProductCode(), "REMOVE=ALL", "/qn"}, machine.Path(""));
        EXPECT_EQ(removed.exitCode, c.result & 0xFF) << removed.errors.toStdString();
        EXPECT_EQ(ProductLeftovers(machine).isEmpty(), c.result == 0);
        EXPECT_TRUE(QFileInfo::exists(transform));
    }
}

} // namespace
