// Why: a long job name or archive name is cut with an ellipsis on the job result form and in
// the mail detail's header, and no view shows it whole. Resting the pointer on a cut value
// shows the whole text as a tool tip; a value that shows whole brings none.
#include "tests/e2e/ViewerSession.h"
#include "tools/SampleFolder.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

const QString kJobName =
    QStringLiteral("Quarterly statements for the northern region with inserts and reply cards");
const QString kArchiveBase =
    QStringLiteral("Statements_2024_Q1_northern_region_second_run_after_paper_jam");
const QString kSheets = QStringLiteral("main/DetailLetterView/control315");

class CutTextTest : public ::testing::Test
{
protected:
    // A job whose name and archive name are far wider than their fields.
    CutTextTest()
    {
        samplejob::SampleFolderOptions options;
        options.folder = m_scratch.MakeFolder("job");
        options.baseName = kArchiveBase.toStdString();
        options.log.jobName = kJobName.toStdString();
        options.writeStream = false;
        EXPECT_EQ(samplejob::WriteSampleFolder(options), 0);
        m_archive = QString::fromStdString(options.folder + "/") + kArchiveBase + ".zip";
    }

    // Rests the pointer on `path` until the tip shows `tip` (empty: until no tip shows);
    // the tip shown then, empty for none.
    static QString TipOver(ViewerSession& viewer, const QString& path, const QString& tip)
    {
        viewer.Ask("hover\t" + path);
        QString last;
        viewer.AskUntil("tooltip", [&](const QStringList& answer) {
            last = answer.value(0);
            return tip.isEmpty() ? last.startsWith('0') : last == "1 " + tip;
        });
        return last.startsWith('1') ? last.mid(2) : QString();
    }

    ScratchFolder m_scratch{"CutText"};
    QString m_archive;
};

TEST_F(CutTextTest, CutValuesShowTheirWholeTextAsToolTip)
{
    ViewerSession viewer(m_scratch);
    ASSERT_TRUE(viewer.Start({m_archive}));
    ASSERT_TRUE(viewer.AskUntil("text\tmain/form312/control1004", [](const QStringList& answer) {
        return answer.value(0) == kJobName;
    }));

    struct Case
    {
        const char* path;
        QString tip;
    };
    const Case onJobResult[] = {
        {"main/form312/control1004", kJobName},
        {"main/form312/control1015", kArchiveBase},
    };
    for (const Case& c : onJobResult) {
        EXPECT_EQ(TipOver(viewer, c.path, c.tip), c.tip) << c.path;
    }

    // The mail detail of the first numbered mail, as Enter on its row opens it.
    viewer.Ask("key\tmain\tCtrl+Up");
    const QString list = QStringLiteral("main/LetterListView/control315");
    ASSERT_TRUE(viewer.AskUntil(
        "rows\t" + list, [](const QStringList& answer) { return answer.value(0).toInt() > 0; }));
    const int rows = viewer.AskOne("rows\t" + list).toInt();
    int row = 0;
    while (row < rows &&
           viewer.AskOne("cell\t" + list + "\t" + QString::number(row) + "\t0").isEmpty()) {
        ++row;
    }
    ASSERT_LT(row, rows);
    viewer.Ask("cellclick\t" + list + "\t" + QString::number(row) + "\t0");
    viewer.Ask("key\t" + list + "\tReturn");
    ASSERT_TRUE(viewer.AskUntil(
        "rows\t" + kSheets, [](const QStringList& answer) { return answer.value(0).toInt() > 0; }));
    EXPECT_EQ(TipOver(viewer, "main/DetailLetterView/control1047", kJobName), kJobName);
    QDir().mkpath(PYRN_SCREENSHOT_DIR "/e2e");
    viewer.Ask("grab\tmain\t" PYRN_SCREENSHOT_DIR "/e2e/CutText-MailDetail.png");
    EXPECT_EQ(viewer.Terminate(), 0);
}

TEST_F(CutTextTest, ValuesShownWholeBringNoToolTip)
{
    ViewerSession viewer(m_scratch);
    ASSERT_TRUE(viewer.Start({m_archive}));
    ASSERT_TRUE(viewer.AskUntil("text\tmain/form312/control1004", [](const QStringList& answer) {
        return answer.value(0) == kJobName;
    }));
    // A cut value first, so a tip is up when the pointer moves on to a whole one.
    ASSERT_EQ(TipOver(viewer, "main/form312/control1004", kJobName), kJobName);
    for (const char* path : {"main/form312/control1008", "main/form312/control1017"}) {
        EXPECT_EQ(TipOver(viewer, path, QString()), QString()) << path;
    }
    EXPECT_EQ(viewer.Terminate(), 0);
}

} // namespace
