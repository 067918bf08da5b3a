#include "platform/FileCopy.h"

#include "tests/ScratchFolder.h"
#include "tests/TestArchives.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using testing_archives::ReadFile;

// A scratch folder holding "file" (the source's bytes), "other" (a file the copy may
// replace), "folder", "link-to-file", "link-to-other", "dangling", "fifo" and "hard-link" (to
// "file").
struct CopyScene
{
    CopyScene()
    {
        m_scratch.Write("file", "source bytes");
        m_scratch.Write("other", "kept bytes");
        m_scratch.MakeFolder("folder");
        fs::create_symlink(m_scratch / "file", m_scratch / "link-to-file");
        fs::create_symlink(m_scratch / "other", m_scratch / "link-to-other");
        fs::create_symlink(m_scratch / "missing", m_scratch / "dangling");
        ::mkfifo((m_scratch / "fifo").c_str(), 0600);
        fs::create_hard_link(m_scratch / "file", m_scratch / "hard-link");
    }

    // What `name` holds afterwards: its bytes, "<folder>", "<link>", "<fifo>" or "<none>".
    std::string Holds(const std::string& name) const
    {
        const fs::file_status status = fs::symlink_status(m_scratch / name);
        if (fs::is_symlink(status)) {
            return "<link>";
        }
        if (fs::is_directory(status)) {
            return "<folder>";
        }
        if (fs::is_fifo(status)) {
            return "<fifo>";
        }
        return fs::exists(status) ? ReadFile(m_scratch / name) : "<none>";
    }

    ScratchFolder m_scratch{"FileCopyTest"};
};

TEST(FileCopyTest, CopiesOnlyRegularFilesAndNeverWritesThroughALink)
{
    struct Case
    {
        const char* from;
        const char* to;
        bool copied;
        const char* toHolds; // afterwards
    };
    const Case cases[] = {
        {"file", "new", true, "source bytes"},
        {"file", "other", true, "source bytes"},       // replaced
        {"link-to-file", "new", true, "source bytes"}, // the source may be reached by a link
        {"missing", "new", false, "<none>"},
        {"folder", "new", false, "<none>"},
        {"/dev/null", "new", false, "<none>"},      // not a regular file
        {"file", "link-to-other", false, "<link>"}, // the link and what it leads to stay
        {"file", "dangling", false, "<link>"},      // nothing made where it points
        {"file", "folder", false, "<folder>"},
        {"file", "fifo", false, "<fifo>"}, // at once, with no reader waited for
        {"fifo", "new", false, "<none>"},
        {"file", "missing-folder/new", false, "<none>"},
        {"file", "file/new", false, "<none>"},   // a file on the way
        {"file", "file", false, "source bytes"}, // onto itself: refused, its bytes stay
        {"file", "link-to-file", false, "<link>"},
        {"file", "hard-link", false, "source bytes"}, // the source by another name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        CopyScene scene;
        const std::string from = c.from[0] == '/' ? c.from : scene.m_scratch / c.from;
        EXPECT_EQ(platform::CopyRegularFile(from, scene.m_scratch / c.to, true), c.copied);
        EXPECT_EQ(scene.Holds(c.to), c.toHolds);
        EXPECT_EQ(scene.Holds("file"), "source bytes");
        EXPECT_EQ(scene.Holds("other"), std::string(c.to) == "other" ? c.toHolds : "kept bytes");
        EXPECT_EQ(scene.Holds("missing"), "<none>");
    }
}

TEST(FileCopyTest, AFailedMoveKeepsTheSource)
{
    struct Case
    {
        const char* to;
        bool moved;
    };
    const Case cases[] = {
        {"new", true},       {"other", true}, {"folder", false}, {"missing-folder/new", false},
        {"file/new", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        CopyScene scene;
        EXPECT_EQ(platform::MoveFileReplacing(scene.m_scratch / "file", scene.m_scratch / c.to),
                  c.moved);
        EXPECT_EQ(scene.Holds("file"), c.moved ? "<none>" : "source bytes");
        if (c.moved) {
            EXPECT_EQ(scene.Holds(c.to), "source bytes");
        }
    }
    CopyScene scene;
    EXPECT_FALSE(platform::MoveFileReplacing(scene.m_scratch / "missing", scene.m_scratch / "new"));
    EXPECT_EQ(scene.Holds("new"), "<none>");
}

} // namespace
