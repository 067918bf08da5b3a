#include "platform/Folder.h"

#include "tests/ScratchFolder.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::FinalLink;
using platform::Folder;

// folder/ holding sub/ (empty), full/ (one file), file, and link-up (a link to the scratch
// folder); beside it file, link-to-folder and link-to-file.
struct FolderScene
{
    FolderScene()
    {
        scratch.MakeFolder("folder/sub");
        scratch.Write("folder/full/inside", "x");
        scratch.Write("folder/file", "x");
        scratch.Write("file", "x");
        fs::create_directory_symlink(scratch.Path(), scratch / "folder/link-up");
        fs::create_directory_symlink(scratch / "folder", scratch / "link-to-folder");
        fs::create_symlink(scratch / "file", scratch / "link-to-file");
    }
    ScratchFolder scratch{"FolderTest"};
};

TEST(FolderTest, LinksAndWhatIsNoFolderDoNotOpen)
{
    struct Case
    {
        const char* what;
        std::function<bool(const FolderScene&, Folder&)> open;
        bool opened;
    };
    const auto open = [](const char* path, FinalLink link) {
        return [=](const FolderScene& s, Folder& f) { return f.Open(s.scratch / path, link); };
    };
    const auto withoutLinks = [](const char* path) {
        return [=](const FolderScene& s, Folder& f) {
            std::string leaf;
            return f.OpenWithoutLinks(s.scratch / path, leaf);
        };
    };
    const auto child = [](const char* name) {
        return [=](const FolderScene& s, Folder& f) {
            Folder parent;
            return parent.Open(s.scratch / "folder", FinalLink::Refuse) &&
                   parent.OpenChild(name, f);
        };
    };
    const Case cases[] = {
        {"a folder", open("folder", FinalLink::Refuse), true},
        {"a missing folder", open("missing", FinalLink::Follow), false},
        {"a file", open("file", FinalLink::Follow), false},
        {"a link to a file", open("link-to-file", FinalLink::Follow), false},
        {"a final link, followed", open("link-to-folder", FinalLink::Follow), true},
        {"a final link, refused", open("link-to-folder", FinalLink::Refuse), false},
        {"a final link with a slash, refused", open("link-to-folder//", FinalLink::Refuse), false},
        {"without links: a folder", withoutLinks("folder/sub"), true},
        {"without links: a link on the way", withoutLinks("link-to-folder/sub"), false},
        {"without links: a link inside", withoutLinks("folder/link-up/folder"), false},
        {"without links: a final link", withoutLinks("folder/link-up"), false},
        {"without links: a file on the way", withoutLinks("file/sub"), false},
        {"without links: a missing part", withoutLinks("folder/missing/.."), false},
        {"a child folder", child("sub"), true},
        {"a child link", child("link-up"), false},
        {"a child file", child("file"), false},
        {"a child path", child("sub/."), false},
        {"a child ..", child(".."), false},
        {"a missing child", child("missing"), false},
        {"an empty child name", child(""), false},
    };
    for (const Case& c : cases) {
        FolderScene scene;
        Folder folder;
        EXPECT_EQ(c.open(scene, folder), c.opened) << c.what;
        EXPECT_EQ(folder.IsOpen(), c.opened) << c.what;
    }
}

TEST(FolderTest, RemovingTakesOnlyWhatIsAskedAndNeverFollowsALink)
{
    struct Case
    {
        const char* what;
        std::function<bool(const Folder&)> remove;
        bool removed;
        const char* gone; // under folder/, or "" for nothing
    };
    const auto file = [](const char* name) {
        return [=](const Folder& f) { return f.RemoveFile(name); };
    };
    const auto folder = [](const char* name) {
        return [=](const Folder& f) { return f.RemoveFolder(name); };
    };
    const Case cases[] = {
        {"a file", file("file"), true, "file"},
        {"a link, itself", file("link-up"), true, "link-up"},
        {"a folder as a file", file("sub"), false, ""},
        {"a missing file", file("missing"), false, ""},
        {"a path", file("full/inside"), false, ""},
        {"the parent's file", file("../file"), false, ""},
        {"an empty folder", folder("sub"), true, "sub"},
        {"a folder with a file", folder("full"), false, ""},
        {"a link as a folder", folder("link-up"), false, ""},
        {"a file as a folder", folder("file"), false, ""},
        {"..", folder(".."), false, ""},
    };
    for (const Case& c : cases) {
        FolderScene scene;
        Folder opened;
        ASSERT_TRUE(opened.Open(scene.scratch / "folder", FinalLink::Refuse));
        EXPECT_EQ(c.remove(opened), c.removed) << c.what;
        for (const char* name : {"file", "link-up", "sub", "full", "full/inside"}) {
            EXPECT_EQ(
                fs::exists(fs::symlink_status(scene.scratch / ("folder/" + std::string(name)))),
                std::string(c.gone) != name)
                << c.what << ": " << name;
        }
        EXPECT_TRUE(fs::exists(scene.scratch / "file")) << c.what;
        // A folder that is not open does nothing.
        EXPECT_FALSE(c.remove(Folder())) << c.what;
    }
    std::vector<platform::FolderEntry> entries{{"stale", false, false}};
    EXPECT_FALSE(Folder().List("*", entries));
    EXPECT_FALSE(platform::ListFolder("/nonexistent-folder-of-this-test", "*", entries));
    EXPECT_TRUE(entries.empty());
}

} // namespace
