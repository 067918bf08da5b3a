#include "platform/SetupFolders.h"

#include "tests/ScopedEnvironment.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// An unset variable is nullptr; every folder lies under the prefix, never beside it. Tests run
// as root, whose temporary folder without TMPDIR is its own, not the shared /tmp.
TEST(SetupFoldersTest, FoldersFollowThePrefixAndTemporaryFolder)
{
    struct Case
    {
        const char* prefix;
        const char* temp;
        const char* root;     // RootPrefix
        const char* programs; // ProgramFilesFolder
        const char* setupTemp;
    };
    const Case cases[] = {
        {nullptr, nullptr, "", "/opt", "/run/tarv-setup"},
        {"", "", "", "/opt", "/run/tarv-setup"},
        {"/", nullptr, "", "/opt", "/run/tarv-setup"},
        {"///", nullptr, "", "/opt", "/run/tarv-setup"},
        {"/scratch/root", nullptr, "/scratch/root", "/scratch/root/opt",
         "/scratch/root/run/tarv-setup"},
        {"/scratch/root//", nullptr, "/scratch/root", "/scratch/root/opt",
         "/scratch/root/run/tarv-setup"},
        {"/scratch/root", "/var/tmp/", "/scratch/root", "/scratch/root/opt", "/var/tmp"},
        {nullptr, "/", "", "/opt", "/"},
        {nullptr, "//", "", "/opt", "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prefix ? c.prefix : "(unset)") + " " +
                     (c.temp ? c.temp : "(unset)"));
        ScopedEnvironment environment;
        environment.Set(platform::kRootPrefixVariable, c.prefix);
        environment.Set("TMPDIR", c.temp);
        EXPECT_EQ(platform::RootPrefix(), c.root);
        EXPECT_EQ(platform::ProgramFilesFolder(), c.programs);
        EXPECT_EQ(platform::CommonAppDataFolder(), std::string(c.root) + "/var/opt");
        EXPECT_EQ(platform::RegistryStoreFolder(), std::string(c.root) + "/var/lib/tarv-registry");
        EXPECT_EQ(platform::MachineLockFolder(), std::string(c.root) + "/run");
        EXPECT_EQ(platform::SetupTempFolder(), c.setupTemp);
    }
}

TEST(SetupFoldersTest, JoinPathPutsExactlyOneSlashBetween)
{
    struct Case
    {
        const char* folder;
        const char* name;
        const char* joined;
    };
    const Case cases[] = {
        {"/opt", "PYRN", "/opt/PYRN"},  {"/opt/", "PYRN", "/opt/PYRN"},
        {"/opt", "/PYRN", "/opt/PYRN"}, {"/opt/", "//PYRN", "/opt/PYRN"},
        {"", "PYRN", "PYRN"},           {"/", "PYRN", "/PYRN"},
        {"/opt", "", "/opt/"},          {"/opt", "a/b", "/opt/a/b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::JoinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
    }
}

} // namespace
