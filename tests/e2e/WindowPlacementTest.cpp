// Why: where a window goes, and how big it is, is decided by the window manager on a real X
// display, and only there do its faults show: a window that never asked for a place is placed
// anew each time it is mapped, and a docked pane squeezed by a small window keeps that width.
// These runs give the real viewer an X server and a window manager of their own.
#include "tests/VirtualDisplay.h"
#include "tests/e2e/ViewerSession.h"

#include <QDir>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

// Failures name the rectangle, not its bytes.
void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
}

namespace {

namespace fs = std::filesystem;

const QString kList = QStringLiteral("main/LetterListView/control315");
const QString kSheets = QStringLiteral("main/DetailLetterView/control315");
const QString kPane = QStringLiteral("main/control318");
const QString kPageWindow = QStringLiteral("@PrintImageFrame");
// The smallest screen the viewer is made for, as in the other end-to-end runs.
const QSize kScreen(1366, 768);
constexpr int kThumb = 160;
constexpr int kTimeoutMs = 60000;

// Waits for a line of a helper program's standard output that satisfies `accept`.
bool WaitForLine(QProcess& process, const std::function<bool(const QByteArray&)>& accept,
                 QByteArray* found = nullptr)
{
    QByteArray output;
    while (process.waitForReadyRead(kTimeoutMs)) {
        output += process.readAllStandardOutput();
        for (const QByteArray& line : output.split('\n')) {
            if (accept(line.trimmed())) {
                if (found != nullptr) {
                    *found = line.trimmed();
                }
                return true;
            }
        }
    }
    return false;
}

// An X server on a free display (local connections only) with a window manager on it.
class XDisplay
{
public:
    explicit XDisplay(const ScratchFolder& scratch)
    {
        const QString openbox = QStandardPaths::findExecutable("openbox");
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() || openbox.isEmpty()) {
            m_missing = "Xvfb or openbox is not installed";
            return;
        }
        m_server = std::make_unique<VirtualDisplay>(QStringList{
            "-screen", "0", QStringLiteral("%1x%2x24").arg(kScreen.width()).arg(kScreen.height()),
            "-dpi", "96"});
        m_display = m_server->Name();
        if (m_display.isEmpty()) {
            m_failure = m_server->Failure();
            return;
        }

        // A home of its own, so that no user's settings change the manager's behaviour; it
        // runs the start-up command once it manages the screen.
        const QString home = QString::fromStdString(scratch.MakeFolder("wm"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", m_display);
        environment.insert("HOME", home);
        environment.insert("XDG_CONFIG_HOME", home);
        environment.insert("XDG_CACHE_HOME", home);
        m_manager.setProcessEnvironment(environment);
        m_manager.start(openbox, {"--sm-disable", "--startup", "echo managing"});
        if (!WaitForLine(m_manager, [](const QByteArray& line) { return line == "managing"; })) {
            m_failure = "no window manager";
        }
    }
    ~XDisplay() { VirtualDisplay::Stop(m_manager); }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    const QString& Missing() const { return m_missing; }
    const QString& Failure() const { return m_failure; }

    // Points the viewer at this display instead of the offscreen platform.
    void Use(ViewerSession& viewer) const
    {
        viewer.Environment().insert("QT_QPA_PLATFORM", "xcb");
        viewer.Environment().insert("DISPLAY", m_display);
        viewer.Environment().remove("WAYLAND_DISPLAY");
        // libxkbcommon's strndup of an unterminated keymap name trips ASan's strict string
        // checks when Qt's X11 platform starts; the viewer's own strings stay checked elsewhere.
        viewer.Environment().insert("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1");
    }

private:
    std::unique_ptr<VirtualDisplay> m_server;
    QProcess m_manager;
    QString m_display;
    QString m_missing;
    QString m_failure;
};

// What the driver's "window" query reports.
struct Placement
{
    QRect inner;
    QRect outer;
    bool maximized = false;
    bool exposed = false;

    static Placement From(const QStringList& answer)
    {
        const QStringList fields = answer.value(0).split(' ');
        Placement placement;
        if (fields.size() >= 10) {
            const auto at = [&fields](int i) { return fields[i].toInt(); };
            placement.inner = QRect(at(0), at(1), at(2), at(3));
            placement.outer = QRect(at(4), at(5), at(6), at(7));
            placement.maximized = fields[8] == "maximized=1";
            placement.exposed = fields[9] == "exposed=1";
        }
        return placement;
    }
    // The window manager has framed the window (its frame is known).
    bool Framed() const { return inner.isValid() && outer != inner; }
};

// The place and size that a "find" answer reports.
QRect Area(const QString& found)
{
    const QStringList fields = found.split(' ');
    const qsizetype at = fields.size() - 4;
    return at < 0 ? QRect()
                  : QRect(fields[at].toInt(), fields[at + 1].toInt(), fields[at + 2].toInt(),
                          fields[at + 3].toInt());
}

class WindowPlacementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_x = std::make_unique<XDisplay>(m_scratch);
        if (!m_x->Missing().isEmpty()) {
            GTEST_SKIP() << m_x->Missing().toStdString();
        }
        ASSERT_TRUE(m_x->Failure().isEmpty()) << m_x->Failure().toStdString();
        const std::string job = m_scratch.MakeFolder("job");
        for (const char* name : {"SampleJob.zip", "SampleJob.prn"}) {
            fs::copy_file(fs::path(PYRN_SAMPLE_DIR) / name, fs::path(job) / name);
        }
        m_viewer = std::make_unique<ViewerSession>(m_scratch);
        m_x->Use(*m_viewer);
        ASSERT_TRUE(m_viewer->Start({QString::fromStdString(job + "/SampleJob.zip")}));
        OpenFirstMail();
    }

    // The first mail's sheets, with its thumbnails all in the pane.
    void OpenFirstMail()
    {
        ViewerSession& viewer = *m_viewer;
        ASSERT_TRUE(viewer.AskUntil("rows\t" + kList, [](const QStringList& answer) {
            return answer.value(0).toInt() > 0;
        }));
        viewer.Ask("key\tmain\tCtrl+Up");
        ASSERT_TRUE(viewer.AskUntil("find\t" + kList, [](const QStringList& answer) {
            return answer.value(0).contains("visible=1");
        }));
        viewer.Ask("celldblclick\t" + kList + "\t0\t0");
        ASSERT_TRUE(viewer.AskUntil("rows\t" + kSheets, [](const QStringList& answer) {
            return answer.value(0).toInt() > 0;
        }));
        // The main window is disabled while the thumbnails are decoded.
        ASSERT_TRUE(viewer.AskUntil("find\tmain", [](const QStringList& answer) {
            return answer.value(0).contains("enabled=1");
        }));
        m_thumbnails =
            static_cast<int>(viewer.Ask("children\t" + kPane + "\t@CThumbButton").size());
        // Two rows at least, so that the rows' width shows.
        ASSERT_GE(m_thumbnails, 4);
        ASSERT_TRUE(viewer.AskUntil("window\tmain", [](const QStringList& answer) {
            return Placement::From(answer).Framed();
        }));
    }

    Placement Now() { return Placement::From(m_viewer->Ask("window\tmain")); }

    // Saves the main window as the user sees it now.
    void Screenshot(const QString& name)
    {
        const QString folder = QStringLiteral(PYRN_SCREENSHOT_DIR "/e2e-x11");
        QDir().mkpath(folder);
        m_viewer->Ask("grab\tmain\t" + folder + "/" + name + ".png");
    }

    ScratchFolder m_scratch{"WindowPlacement"};
    std::unique_ptr<XDisplay> m_x;
    std::unique_ptr<ViewerSession> m_viewer;
    int m_thumbnails = 0;
};

TEST_F(WindowPlacementTest, MainWindowComesBackWhereItWasWhenThePageWindowCloses)
{
    ViewerSession& viewer = *m_viewer;
    struct Case
    {
        const char* name;
        QString before; // what the user did to the main window first, or nothing
        QString open;   // how the page is opened
    };
    const QString fromPane = "dblclick\t" + kPane + "/@CThumbButton";
    const QString fromSheets = "celldblclick\t" + kSheets + "\t0\t4";
    const Case cases[] = {
        {"placed by the window manager", {}, fromPane},
        {"made smaller", "resize\tmain\t900\t560", fromSheets},
        {"maximised", "maximize\tmain", fromPane},
    };
    Placement normal;
    for (const Case& step : cases) {
        SCOPED_TRACE(step.name);
        if (!step.before.isEmpty()) {
            const Placement earlier = Now();
            viewer.Ask(step.before);
            ASSERT_TRUE(viewer.AskUntil("window\tmain", [&earlier](const QStringList& answer) {
                const Placement placement = Placement::From(answer);
                return placement.Framed() && placement.inner.size() != earlier.inner.size();
            }));
        }
        const Placement before = Now();
        if (!before.maximized) {
            normal = before;
        }
        viewer.Ask(step.open);
        ASSERT_FALSE(viewer.WaitForEvent("hidden CMainFrame").isEmpty());
        ASSERT_FALSE(viewer.WaitForEvent("shown PrintImageFrame").isEmpty());
        // Closed once the user sees it: by then the manager has let go of the main window.
        ASSERT_TRUE(viewer.AskUntil("window\t" + kPageWindow, [](const QStringList& answer) {
            return Placement::From(answer).exposed;
        }));
        viewer.Ask("key\t" + kPageWindow + "\tCtrl+W");
        ASSERT_FALSE(viewer.WaitForEvent("shown CMainFrame").isEmpty());
        ASSERT_FALSE(viewer.WaitForEvent("hidden PrintImageFrame").isEmpty());
        // The manager places a window before it maps it: once the main window is exposed again,
        // a place it shows is the manager's, no longer the one Qt knew from before.
        ASSERT_TRUE(viewer.AskUntil("window\tmain", [](const QStringList& answer) {
            return Placement::From(answer).exposed;
        }));
        EXPECT_TRUE(viewer.AskUntil("window\tmain",
                                    [&before](const QStringList& answer) {
                                        const Placement placement = Placement::From(answer);
                                        return placement.inner == before.inner &&
                                               placement.maximized == before.maximized;
                                    }))
            << "before: " << testing::PrintToString(before.inner)
            << " now: " << testing::PrintToString(Now().inner);
        Screenshot(QStringLiteral("placement-after-page-window-%1")
                       .arg(QString::fromLatin1(step.name).replace(' ', '-')));
    }
    // The window maximised before the page window opened still restores to its normal place.
    viewer.Ask("restore\tmain");
    ASSERT_TRUE(viewer.AskUntil("window\tmain", [&normal](const QStringList& answer) {
        const Placement placement = Placement::From(answer);
        return !placement.maximized && placement.inner == normal.inner;
    }));
}

TEST_F(WindowPlacementTest, PaneKeepsItsWidthAndRowsOfThreeWhateverTheWindowWentThrough)
{
    ViewerSession& viewer = *m_viewer;
    const Placement start = Now();
    const int sheetsAtStart = Area(viewer.AskOne("find\t" + kSheets)).width();
    ASSERT_EQ(Area(viewer.AskOne("find\t" + kPane)).width(), 500);

    struct Step
    {
        const char* name;
        QString action;
        QSize size;    // the window's inner size afterwards; empty: maximised
        int paneWidth; // 0: the window is too narrow to tell
    };
    const QString toStart =
        QStringLiteral("resize\tmain\t%1\t%2").arg(start.inner.width()).arg(start.inner.height());
    const QSize narrow(420, 320);
    const QString toNarrow =
        QStringLiteral("resize\tmain\t%1\t%2").arg(narrow.width()).arg(narrow.height());
    const Step steps[] = {
        {"shrunk below the pane width", toNarrow, narrow, 0},
        {"maximised", "maximize\tmain", {}, 500},
        {"restored", "restore\tmain", narrow, 0},
        {"back at its first size", toStart, start.inner.size(), 500},
        {"pane dragged wider", "drag", start.inner.size(), 600},
        {"shrunk again", toNarrow, narrow, 0},
        {"maximised again", "maximize\tmain", {}, 600},
        {"restored again", "restore\tmain", narrow, 0},
        {"back at its first size again", toStart, start.inner.size(), 600},
    };
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.action == "drag") {
            // The separator between the views and the pane, dragged 100 pixels to the left.
            const QPoint window = Now().inner.topLeft();
            const QRect views = Area(viewer.AskOne("find\tmain/@QStackedWidget"));
            const QRect pane = Area(viewer.AskOne("find\t" + kPane));
            const int separator = (views.right() + 1 + pane.left()) / 2 - window.x();
            const int height = pane.center().y() - window.y();
            viewer.Ask(QStringLiteral("drag\tmain\t%1\t%2\t%3\t%2")
                           .arg(separator)
                           .arg(height)
                           .arg(separator - 100));
        } else {
            viewer.Ask(step.action);
        }
        const QSize size = step.size;
        ASSERT_TRUE(viewer.AskUntil("window\tmain", [&size](const QStringList& answer) {
            const Placement placement = Placement::From(answer);
            return size.isEmpty()
                       ? placement.maximized && placement.inner.width() == kScreen.width()
                       : !placement.maximized && placement.inner.size() == size;
        }));
        if (step.paneWidth != 0) {
            const int paneWidth = step.paneWidth;
            ASSERT_TRUE(viewer.AskUntil("find\t" + kPane, [paneWidth](const QStringList& answer) {
                return Area(answer.value(0)).width() == paneWidth;
            }));
            // Rows of three, in thumbnail order, every one whole inside the pane.
            const int paneHeight = Area(viewer.AskOne("find\t" + kPane)).height();
            const QStringList thumbs = viewer.Ask("children\t" + kPane + "\t@CThumbButton");
            ASSERT_EQ(thumbs.size(), m_thumbnails);
            for (int i = 0; i < m_thumbnails; ++i) {
                const QRect thumb = Area(thumbs[i]);
                EXPECT_EQ(thumb.topLeft(), QPoint(4 + kThumb * (i % 3), 4 + kThumb * (i / 3)))
                    << "page " << i + 1;
                EXPECT_LE(thumb.bottom(), paneHeight) << "page " << i + 1;
            }
            // The sheet list takes the rest of the window's width.
            const int inner = Now().inner.width();
            EXPECT_EQ(Area(viewer.AskOne("find\t" + kSheets)).width(),
                      sheetsAtStart + (inner - start.inner.width()) - (paneWidth - 500));
        }
        Screenshot(QStringLiteral("placement-%1-%2")
                       .arg(++index)
                       .arg(QString::fromLatin1(step.name).replace(' ', '-')));
    }
}

} // namespace
