// Why: an operator tells the rows of the lists apart by their tray, result and kind texts, and
// reads how the job ended from our own words on the job result form. In every language set
// those texts must show whole at the default font in the widths the lists and the form give
// them, or trays 1 to 3 all read the same cut-off word.
#include "tests/viewer/ViewerTestSupport.h"
#include "viewer/common/ResourceModule.h"
#include "viewer/lists/ReportListDelegate.h"
#include "viewer/views/CJobResultView.h"
#include "viewer/views/JobDetailCtrl.h"
#include "viewer/views/JobSummaryCtrl.h"
#include "viewer/views/ListCellTexts.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QSet>
#include <QTest>
#include <QToolTip>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// The widest error number a log gives (four digits).
const std::string kErrorNo = "8888";

class CellTextFitTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override { ASSERT_TRUE(m_set.Loaded()) << GetParam(); }

    // Every text of `rows` in `column` shows whole in that column of `list`, and no two
    // differ only where the list would cut them.
    static void ExpectColumnShowsWhole(const ReportListCtrl& list, int column, int rows,
                                       const char* what)
    {
        const QFontMetrics metrics(list.font());
        const int width = list.horizontalHeader()->sectionSize(column);
        QSet<QString> texts;
        for (int row = 0; row < rows; ++row) {
            const QString text = list.GetItemText(row, column);
            ASSERT_FALSE(text.isEmpty()) << what << " row " << row;
            EXPECT_EQ(ReportListDelegate::ShownText(text, metrics, width), text)
                << what << " \"" << text.toStdString() << "\" in " << width << " px";
            texts.insert(text);
        }
        EXPECT_EQ(texts.size(), rows) << what << ": two rows read the same";
    }

    ScopedLanguageSet m_set{GetParam()};
};

TEST_P(CellTextFitTest, SheetTraysAndResultsShowWholeInTheirColumns)
{
    const ListCellTexts texts = ListCellTexts::Load();
    // Trays 1-5 in column 1; printed, suspended and error in column 2.
    std::vector<JobDetailCtrl::Row> rows;
    for (int i = 0; i < 5; ++i) {
        SheetRecord sheet;
        sheet.nTray = i + 1;
        sheet.nState = i < 3 ? std::array{kSheetStacked, kSheetSuspended, kSheetError}[i] : 0;
        sheet.strErrorNo = kErrorNo;
        JobDetailCtrl::Row row;
        for (int column = 0; column < ReportListCtrl::kColumns; ++column) {
            row[static_cast<std::size_t>(column)] = texts.Sheet(sheet, column);
        }
        rows.push_back(row);
    }
    JobDetailCtrl list(nullptr);
    list.SetItems(rows);
    ExpectColumnShowsWhole(list, 1, 5, "tray");
    ExpectColumnShowsWhole(list, 2, 3, "sheet result");
}

TEST_P(CellTextFitTest, MailKindsAndResultsShowWholeInTheirColumns)
{
    const ListCellTexts texts = ListCellTexts::Load();
    // Sample, standard and interrupted in column 1; completed, suspended and error in column 3.
    std::vector<MailRecord> mails(3);
    for (std::size_t i = 0; i < mails.size(); ++i) {
        mails[i].nKind = std::array{kMailKindSample, kMailKindNormal, kMailKindInterruption}[i];
        mails[i].nState = std::array{kMailFinished, kMailSuspended, kMailError}[i];
        mails[i].strErrorNo = kErrorNo;
    }
    JobSummaryCtrl list(nullptr);
    list.GetModel()->SetCellText([&](int row, int column) {
        return texts.Mail(mails[static_cast<std::size_t>(row)], column);
    });
    list.GetModel()->SetItemCount(static_cast<int>(mails.size()));
    ExpectColumnShowsWhole(list, 1, 3, "mail kind");
    ExpectColumnShowsWhole(list, 3, 3, "mail result");
}

TEST_P(CellTextFitTest, JobResultValuesFitTheirFieldsAtTheFormFont)
{
    // Execution result (done, cancel) and log collection (with and without images).
    struct Value
    {
        unsigned control;
        unsigned string;
    };
    constexpr Value kValues[] = {{1008, 143}, {1008, 144}, {1017, 150}, {1017, 151}};
    CJobResultView view;
    for (const Value& value : kValues) {
        auto* field = qobject_cast<QLabel*>(view.Control(value.control));
        ASSERT_NE(field, nullptr) << value.control;
        const QString text = ResourceModule::String(value.string);
        const int needed = QFontMetrics(field->parentWidget()->font()).horizontalAdvance(text);
        EXPECT_LE(needed, field->contentsRect().width())
            << "control " << value.control << " \"" << text.toStdString() << "\"";
    }
}

// The arrow of a sorted column sits above its header text: no ink of any header's text lies
// where the arrow is drawn (the built-in Japanese "Mail number" lost its first character).
TEST_P(CellTextFitTest, SortArrowCoversNoHeaderText)
{
    JobSummaryCtrl mails(nullptr);
    JobDetailCtrl sheets(nullptr);
    for (ReportListCtrl* list : std::initializer_list<ReportListCtrl*>{&mails, &sheets}) {
        QHeaderView* header = list->horizontalHeader();
        header->resize(header->length(), header->sizeHint().height());
        list->SetSortColumn(-1, true);
        const QImage plain = header->grab().toImage();
        for (int column = 0; column < ReportListCtrl::kColumns; ++column) {
            list->SetSortColumn(column, column % 2 == 0);
            const QImage sorted = header->grab().toImage();
            ASSERT_EQ(sorted.size(), plain.size());
            QRect arrow;
            for (int y = 0; y < plain.height(); ++y) {
                for (int x = 0; x < plain.width(); ++x) {
                    if (sorted.pixel(x, y) != plain.pixel(x, y)) {
                        arrow |= QRect(x, y, 1, 1);
                    }
                }
            }
            ASSERT_FALSE(arrow.isEmpty()) << column;
            int ink = 0;
            const QRect around = arrow.adjusted(-1, -1, 1, 1) & plain.rect();
            for (int y = around.top(); y <= around.bottom(); ++y) {
                for (int x = around.left(); x <= around.right(); ++x) {
                    ink += qGray(plain.pixel(x, y)) < 128 ? 1 : 0;
                }
            }
            EXPECT_EQ(ink, 0)
                << "column " << column << " \""
                << list->model()->headerData(column, Qt::Horizontal).toString().toStdString()
                << "\"";
        }
    }
}

// A text the log brings may still be wider than its cell: resting the pointer on the cell
// shows it whole, and a cell that shows its text whole brings no tip.
TEST(CutCellTest, CutCellShowsItsWholeTextAsToolTip)
{
    const QString longError = QStringLiteral("Error(E-4711 paper jam at the envelope feeder)");
    JobDetailCtrl list(nullptr);
    list.SetItems({{"1", "Tray", longError, "2024/02/16 09:15:45", "1", "2"}});
    list.resize(list.sizeHint().width(), 200);
    list.show();
    QApplication::setActiveWindow(&list);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    struct Case
    {
        int column;
        QString tip; // empty: none
    };
    const Case cases[] = {{2, longError}, {3, QString()}, {1, QString()}, {2, longError}};
    for (const Case& c : cases) {
        const QModelIndex index = list.GetModel()->index(0, c.column);
        const QPoint at = list.viewport()->mapTo(&list, list.visualRect(index).center());
        QTest::mouseMove(list.windowHandle(), at);
        const bool settled = QTest::qWaitFor([&c] {
            return c.tip.isEmpty() ? !QToolTip::isVisible()
                                   : QToolTip::isVisible() && QToolTip::text() == c.tip;
        });
        EXPECT_TRUE(settled) << "column " << c.column << " tip \"" << QToolTip::text().toStdString()
                             << "\"";
    }
    // The tip as the user sees it.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->inherits("QTipLabel") && top->isVisible()) {
            SaveScreenshot(*top, QStringLiteral("ToolTip_CutCell"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, CellTextFitTest, ::testing::ValuesIn(kLanguageSets),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return LanguageSetName(info.param);
                         });

} // namespace
