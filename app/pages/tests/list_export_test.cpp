/*
 * Runs list exports against in-memory gateways and checks what the user is left with: the saved
 * file, its name and the toast. A small helper builds a one-column workbook of integers, which the
 * tests send either straight to runExcelExport with a hand-made exporter or through exportWorkbook
 * with an area fixture's container. Failures and cancelled saves are set on the fake gateways
 * before the run, since the export reads them while it runs. Another test skips the export and
 * measures the toast's label in a real window.
 */
#include "pages/list_export.h"

#include "pages/testing/area_fixture.h"

#include "kit/toast.h"
#include "platform/testing/run_task.h"
#include "state/data/core_providers.h"
#include "state/gateways/export.h"
#include "state/testing/gateways.h"
#include "state/testing/time_port.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

namespace velto::pages {
namespace {

// Stands in for the workbook writer. It either returns a few bytes or throws, which is enough here
// because the tests count saved files and never open them.
class OneWorkbook : public state::ExportGateway
{
public:
    [[nodiscard]] QCoro::Task<QByteArray> buildXlsx(boost::json::object) override
    {
        // This is a coroutine, so the exception is kept in the task and reaches the exporter when
        // it awaits the result, not at the call.
        if (fail)
            throw std::runtime_error("the writer refused the workbook");
        co_return QByteArray("PK");
    }
    [[nodiscard]] QCoro::Task<QList<state::SheetData>> readXlsx(QByteArray) override
    {
        co_return {};
    }
    bool fail = false;
};

state::ExcelConfig numbersWorkbook(QList<int> rows)
{
    QList<state::ExcelColumn<int>> columns;
    columns.append(
        {QStringLiteral("N"), [](const int &n) { return state::ExportValue(qint64(n)); }});
    return listWorkbook(QStringLiteral("Numbers"), QStringLiteral("numbers"), std::move(columns),
                        std::move(rows));
}

// A path as the toast shows it, without its isolate.
QString plainPath(QString shown)
{
    // U+2066 opens a left-to-right isolate and U+2069 closes it. Neither can be seen, but either
    // would make a comparison with the plain path fail.
    shown.remove(QChar(0x2066));
    shown.remove(QChar(0x2069));
    return shown;
}

// Keeps the gateways, translator and window of one export together, so that a test can set the
// fakes first, call run(), then read the saved files and toasts.
struct ExportRun
{
    state::testing::TzTime rules;
    std::shared_ptr<OneWorkbook> workbooks = std::make_shared<OneWorkbook>();
    std::shared_ptr<state::testing::MemoryFileGateway> files
        = std::make_shared<state::testing::MemoryFileGateway>();
    // The string tables are empty, so the English titles expected in the cases do not come from
    // them.
    state::Translator t{std::make_shared<state::Strings>(state::StringTables{}),
                        QStringLiteral("en")};
    QWidget window;

    ExportRun() { window.resize(1280, 800); }

    state::ExportOutcome run(state::ExcelConfig config)
    {
        // The clock stands still at a default Instant, which gives the 1970-01-01 in the expected
        // file name. Cairo is ahead of UTC, so the local day is the same.
        const state::Clock clock = [] { return state::Instant{}; };
        auto exporter = std::make_shared<const state::DashExporter>(
            workbooks, files, state::DashFormat("en", "Africa/Cairo", rules, clock), t, clock);
        // runTask returns the outcome itself, so the export has ended by the time a test looks at
        // the files and toasts.
        return platform::testing::runTask(
            runExcelExport(QPointer<QWidget>(&window), exporter, t, std::move(config)));
    }

    [[nodiscard]] std::vector<std::shared_ptr<kit::DashToastEntry>> toasts()
    {
        // The layer can be null, which counts as no toasts, so the cancelled case can be checked
        // without a special path.
        auto *layer = kit::DashToastLayer::of(&window, false);
        return layer ? layer->entries() : std::vector<std::shared_ptr<kit::DashToastEntry>>{};
    }
};

// However an export ends, one toast says so, except a cancelled save dialog, which wrote nothing
// and leaves no toast: it had said the rows were exported.
TEST(RunExcelExport, OneToastForHowItEndedAndNoneWhenTheSaveWasCancelled)
{
    // In the first case three rows give the title "Exported 3 rows" and one saved file. The last
    // case fails with neither flag set: the empty row list alone leads to the error toast and no
    // file.
    const struct
    {
        const char *name;
        QList<int> rows;
        bool cancel;
        bool failBuild;
        std::optional<kit::DashToastKind> toast; // none: no toast left
        QString title;
        QString description; // the path as read, without its isolate
        std::size_t saved;
    } cases[] = {
        {"saved",
         {1, 2, 3},
         false,
         false,
         kit::DashToastKind::Success,
         QStringLiteral("Exported 3 rows"),
         QStringLiteral("/saved/numbers-1970-01-01.xlsx"),
         1},
        {"save dialog cancelled", {1, 2, 3}, true, false, std::nullopt, {}, {}, 0},
        {"workbook refused",
         {1, 2, 3},
         false,
         true,
         kit::DashToastKind::Error,
         QStringLiteral("Export failed"),
         {},
         0},
        {"no rows",
         {},
         false,
         false,
         kit::DashToastKind::Error,
         QStringLiteral("Nothing to export"),
         {},
         0},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh run for each case keeps toasts and files of an earlier case out of the counts.
        ExportRun run;
        run.files->cancelSave = row.cancel;
        run.workbooks->fail = row.failBuild;
        const state::ExportOutcome outcome = run.run(numbersWorkbook(row.rows));
        EXPECT_EQ(run.files->saved.size(), row.saved);
        const auto toasts = run.toasts();
        if (!row.toast) {
            EXPECT_TRUE(toasts.empty());
            // A cancelled save still ends as ExportDone, not as a failure. Only the missing path
            // tells it from a finished export, so code that reads the path has to check for it.
            ASSERT_NE(outcome.as<state::ExportDone>(), nullptr);
            EXPECT_FALSE(outcome.as<state::ExportDone>()->path.has_value());
            continue;
        }
        // Stops the test here if the count is wrong, because the lines below index the first
        // toast.
        ASSERT_EQ(toasts.size(), 1u);
        EXPECT_EQ(toasts[0]->kind, *row.toast);
        EXPECT_EQ(toasts[0]->title, row.title);
        EXPECT_EQ(plainPath(toasts[0]->description), row.description);
    }
}

// A long path, which has no spaces to wrap at, wraps at the toast's width and shows whole, read
// left to right in an Arabic window too.
TEST(RunExcelExport, TheSavedPathShowsWholeInTheToast)
{
    const QString path
        = QStringLiteral("/home/layla.mansour/Documents/OakrunCoffeeRoasters/QuarterlyReports/"
                         "customers_heliopolis_2026_12_18.xlsx");
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QWidget window;
        window.setLayoutDirection(direction);
        window.resize(700, 800);
        window.show();
        kit::DashToast::show(&window, QStringLiteral("Exported 3 rows"),
                             {kit::DashToastKind::Success, savedPathText(path), {}, {}, {}});
        // The label's size is read below, so the events that lay out the toast have to run first.
        for (int i = 0; i < 5; ++i)
            platform::testing::settleOnce();
        QLabel *shown = nullptr;
        for (auto *label : window.findChildren<QLabel *>())
            if (plainPath(label->text()) == path)
                shown = label;
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->text().startsWith(QChar(0x2066)));
        // Measures the text wrapped at the label's own width, with 10000 as a height it will not
        // reach. A piece that cannot break would come out wider than the label, and a cut-off text
        // taller, so the two checks below catch both.
        const QRect needed = shown->fontMetrics().boundingRect(QRect(0, 0, shown->width(), 10000),
                                                               Qt::TextWordWrap, shown->text());
        EXPECT_LE(needed.width(), shown->width());
        EXPECT_LE(needed.height(), shown->height());
        EXPECT_GT(needed.height(), shown->fontMetrics().height()); // it did wrap
    }
}

// Two branches' lists exported on one day got one name: a list names the scope's branch, or all
// branches, and the day, unless its export says what it covers.
TEST(ExportWorkbook, AListNamesTheScopesBranchUnlessItsExportSaysOtherwise)
{
    // An empty branch stands for all branches. In the last case the scope still has b1, yet the
    // file is named after the cover, which shows that the cover wins over the branch.
    const struct
    {
        const char *name;
        std::optional<QString> branch;
        std::optional<state::ExportCover> cover;
        const char *file;
    } cases[] = {
        {"a branch", QStringLiteral("b1"), std::nullopt, "numbers-b1-2026-05-12.xlsx"},
        {"all branches", std::nullopt, std::nullopt, "numbers-all-branches-2026-05-12.xlsx"},
        {"the organisation's own records", QStringLiteral("b1"),
         state::ExportCover{QStringLiteral("Oakrun Coffee"), QStringLiteral("Oakrun Coffee")},
         "numbers-oakrun-coffee-2026-05-12.xlsx"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        pages::testing::AreaFixture fixture(pages::testing::bundledAreaStrings());
        // The scope's branch and the gateway overrides are given before or at start(), ahead of
        // the export that reads them through the container.
        fixture.scope.branchId = row.branch;
        auto workbooks = std::make_shared<state::testing::RecordingExportGateway>();
        auto files = std::make_shared<state::testing::MemoryFileGateway>();
        fixture.start(QStringLiteral("en"), {state::exportGatewayProvider.overrideWithValue(
                                                 std::shared_ptr<state::ExportGateway>(workbooks)),
                                             state::fileGatewayProvider.overrideWithValue(
                                                 std::shared_ptr<state::FileGateway>(files))});
        QWidget page;
        state::ExcelConfig config = numbersWorkbook({1});
        config.cover = row.cover;
        platform::testing::runTask(
            exportWorkbook(QPointer<QWidget>(&page), fixture.container.get(), std::move(config)));
        pages::testing::settle();
        ASSERT_EQ(files->saved.size(), 1u);
        // Converted to std::string so that the comparison with the char pointer is by content and
        // a mismatch prints readably.
        EXPECT_EQ(files->saved[0].suggestedName.toStdString(), row.file);
    }
}

} // namespace
} // namespace velto::pages
