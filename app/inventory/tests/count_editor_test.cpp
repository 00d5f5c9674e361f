// The count editor on the demo service: the open count of New Cairo on the counts page, typing
// counts (only what a count field takes), reasons for large differences, finalising into the
// variance report, cancelling, and starting a count at a branch without one; in both directions.
#include "inventory/count_editor.h"
#include "inventory/count_editor_parts.h"
#include "inventory/count_table.h"
#include "inventory/counts_page.h"
#include "inventory/data/count_lines.h"
#include "inventory/data/count_queries.h"
#include "inventory/data/count_rules.h"

#include "pages/form_lines.h"
#include "pages/read_mark.h"
#include "pages/testing/area_fixture.h"
#include "pages/testing/held.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/save_bar.h"
#include "kit/saved_note.h"
#include "kit/select.h"
#include "mock/admin/register.h"
#include "mock/inventory/register.h"
#include "mock/menu/register.h"
#include "mock/seed_ids.h"
#include "mock/selling/tests/test_support.h"
#include "mock/server.h"
#include "platform/testing/run_task.h"
#include "platform/widgets/router.h"
#include "shell/router.h"
#include "shell/services.h"
#include "state/catalog/ingredients.h"
#include "state/data/core_providers.h"
#include "state/format/dash_format.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/ports/catalog.h"
#include "state/testing/catalog_port.h"
#include "state/testing/fake_transport.h"

#include "api/client/facade.h"
#include "api/exception.h"
#include "design/clipped_text.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <QApplication>
#include <QCoroTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace velto::inventory {
namespace count_editor_tests {

using pages::testing::settle;

// Each character as a key with its text: QTest spells only ASCII.
void type(QLineEdit *field, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &release);
    }
}

// The demo service as the fixture's transport, each request recorded as sent.
class ServedTransport final : public state::testing::FakeTransport
{
public:
    explicit ServedTransport(std::shared_ptr<mock::MockServer> server)
        : m_server(std::move(server))
    {}
    QCoro::Task<api::ApiResponse> send(api::ApiRequest request) override
    {
        requests.push_back(request);
        return m_server->send(std::move(request));
    }
    api::ApiStream stream(api::ApiRequest request) override
    {
        return m_server->stream(std::move(request));
    }

private:
    std::shared_ptr<mock::MockServer> m_server;
};

// The demo service as the pages read it, refusing the reads `down` names while it is set.
class DownTransport final : public api::ApiTransport
{
public:
    explicit DownTransport(std::shared_ptr<mock::MockServer> server)
        : m_server(std::move(server))
    {}
    QCoro::Task<api::ApiResponse> send(api::ApiRequest request) override
    {
        if (down && down(request))
            throw api::ApiException(500, std::nullopt, QStringLiteral("down"), {});
        return m_server->send(std::move(request));
    }
    api::ApiStream stream(api::ApiRequest request) override
    {
        return m_server->stream(std::move(request));
    }
    std::function<bool(const api::ApiRequest &)> down;

private:
    std::shared_ptr<mock::MockServer> m_server;
};

struct Harness : pages::testing::AreaFixture
{
    std::shared_ptr<state::testing::LocalCatalogPort> rules
        = std::make_shared<state::testing::LocalCatalogPort>();
    std::shared_ptr<mock::MockServer> server
        = std::make_shared<mock::MockServer>(std::make_shared<mock::MockContext>(
            mock::MockClock(), std::nullopt, mock::selling::testing::sharedTestSeed()));
    // Where the app's router is sent: the counts and the ingredients pages.
    std::shared_ptr<platform::widgets::Router> router = [] {
        platform::widgets::RouterConfig config;
        config.initialLocation = QStringLiteral("/inventory/counts");
        for (const char *path : {"/inventory/counts", "/inventory/ingredients"})
            config.routes.push_back(platform::widgets::RouteNode::route(
                QString::fromLatin1(path),
                [](const platform::widgets::RouteState &) { return new QWidget; }));
        return std::make_shared<platform::widgets::Router>(std::move(config));
    }();
    QMainWindow window;
    CountsPage *page = nullptr;
    std::shared_ptr<DownTransport> reads = std::make_shared<DownTransport>(server);

    explicit Harness(const QString &branch, const QString &language = QStringLiteral("en"),
                     int width = 1280)
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("inventory")))
    {
        mock::registerMockAreas(*server,
                                {mock::admin::adminDemo(), mock::inventory::inventoryDemo(rules),
                                 mock::menu::menuDemo(rules)});
        transport = std::make_shared<ServedTransport>(server);
        scope.orgId = mock::SeedIds::oakrunOrg();
        scope.branchId = branch;
        start(language,
              {state::apiProvider.overrideWithValue(std::make_shared<api::DashboardApi>(reads)),
               state::catalogPortProvider.overrideWithValue(
                   std::shared_ptr<state::CatalogPort>(rules)),
               shell::dashRouterProvider.overrideWithValue(router)});
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(width, 900);
        page = new CountsPage(*container, std::make_shared<pages::testing::FakeNavigator>(
                                              QStringLiteral("/inventory/counts")));
        window.setCentralWidget(page);
        window.show();
        settle();
    }

    [[nodiscard]] CountEditor *editor() const { return page->editor(); }

    [[nodiscard]] QLineEdit *input(int visibleIndex) const
    {
        CountRowWidget *row = editor()->table()->rowWidget(visibleIndex);
        if (!row)
            return nullptr;
        auto inputs = row->findChildren<kit::DashTextInput *>();
        return inputs.isEmpty() ? nullptr : inputs.front()->lineEdit();
    }

    [[nodiscard]] const CountRow &row(int visibleIndex) const
    {
        return editor()->rows().at(editor()->visibleRows().at(visibleIndex));
    }

    [[nodiscard]] QString stored(const QString &table, const QString &id, const char *key) const
    {
        const mock::MockRow row = server->context().db().table(table).find(id);
        if (!row || !row->contains(key) || !row->at(key).is_string())
            return {};
        return QString::fromUtf8(row->at(key).as_string().c_str());
    }

    // The service's count of the open count's line, as JSON.
    [[nodiscard]] std::string servedCount(const QString &ingredient) const
    {
        const std::string count = editor()->stocktakeId().toStdString();
        for (const mock::MockRow &item :
             server->context().db().table(QStringLiteral("stocktake_items")).rows()) {
            if (item->at("org_ingredient_id").as_string() == ingredient.toStdString()
                && item->at("stocktake_id").as_string() == count)
                return boost::json::serialize(item->at("counted_qty"));
        }
        return "<no line>";
    }

    static void wait(int ms)
    {
        platform::testing::runTask(QCoro::sleepFor(std::chrono::milliseconds(ms)));
        settle();
    }
};

// The seed leaves New Cairo's count open: the page shows its editor, half counted, and no start.
TEST(CountEditor, TheOpenCountOfABranchIsItsEditorInBothDirections)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        // 993 leaves the page the room it has in a 1280 window, beside the sidebar.
        for (const int width : {993, 700}) {
            SCOPED_TRACE((language + QString::number(width)).toStdString());
            Harness h(mock::SeedIds::newCairo(), language, width);
            ASSERT_TRUE(h.editor());
            EXPECT_FALSE(h.page->startButton()->isVisible());
            EXPECT_FALSE(h.page->firstRunCard()->isVisible());
            ASSERT_GT(h.editor()->rows().size(), 10);
            EXPECT_TRUE(h.editor()->table()->isVisible());
            EXPECT_TRUE(h.editor()->finalizeButton()->isVisible());
            // Only a screenful of rows has widgets.
            EXPECT_LT(h.editor()->table()->rowWidgets().size(),
                      std::size_t(h.editor()->rows().size()));
            const QString progress = h.editor()->progressLabel()->text();
            EXPECT_TRUE(progress.contains(QString::number(h.editor()->rows().size())));
            // The columns fit beside the sidebar at 1280; at 700 the table scrolls sideways
            // instead of cutting them.
            EXPECT_EQ(h.editor()->table()->contentWidth()
                          > h.editor()->table()->viewport()->width(),
                      width == 700);
            // The bar scrolls the lines: a later line comes into view with its own row.
            QScrollBar *bar = h.editor()->table()->verticalScrollBar();
            EXPECT_EQ(bar->singleStep(), CountTable::kRowHeight / 2);
            bar->setValue(8 * CountTable::kRowHeight);
            settle();
            EXPECT_FALSE(h.editor()->table()->rowWidget(0));
            ASSERT_TRUE(h.editor()->table()->rowWidget(8));
            EXPECT_EQ(h.editor()->table()->rowWidget(8)->objectName(),
                      QStringLiteral("count-row-") + h.row(8).orgIngredientId);
            bar->setValue(0);
            settle();
            // Nothing is owed on opening.
            Harness::wait(CountEditor::kPauseMs + 100);
            EXPECT_FALSE(h.editor()->draft().dirty());
            EXPECT_FALSE(h.editor()->leaveGuard()->dirty());
        }
    }
}

TEST(CountEditor, ACountFieldKeepsEveryKeyAndOneKeystrokeRebindsOneRow)
{
    Harness h(mock::SeedIds::newCairo());
    QLineEdit *field = h.input(0);
    ASSERT_TRUE(field);
    const QString id = h.row(0).orgIngredientId;
    const auto widgets = h.window.findChildren<QWidget *>().size();
    field->clear();
    // "1e3" stays as typed and is refused under its line, never kept as the 13 its digits make.
    QTest::keyClicks(field, QStringLiteral("1e3 "));
    EXPECT_EQ(field->text(), QStringLiteral("1e3 "));
    Harness::wait(CountEditor::kPauseMs + 200);
    EXPECT_TRUE(h.editor()->isUnsaved(id));
    auto *row = h.editor()->table()->rowWidget(0);
    EXPECT_EQ(row->text(0, 1), QStringLiteral("Enter a number"));
    field->setText(QStringLiteral("12"));
    // A comma stays, to be refused as a decimal comma rather than dropped to make 1250.
    QTest::keyClicks(field, QStringLiteral(","));
    EXPECT_EQ(field->text(), QStringLiteral("12,"));
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QStringLiteral("12"));
    // Arabic-Indic digits and the Arabic decimal separator get in and read.
    type(field, QStringLiteral("٫٥"));
    EXPECT_EQ(h.editor()->counts().value(id), QStringLiteral("12٫٥"));
    EXPECT_EQ(h.window.findChildren<QWidget *>().size(), widgets);
    // The line is far off its books: it is flagged and asks for a reason at once.
    auto *reason = h.editor()->table()->rowWidget(0)->findChild<kit::DashSelect *>(
        QStringLiteral("count-reason-") + id);
    ASSERT_TRUE(reason);
    EXPECT_TRUE(reason->isVisible());
    EXPECT_TRUE(h.editor()->needReasonLabel()->isVisible());
    EXPECT_TRUE(h.editor()->isUnsaved(id));
    Harness::wait(CountEditor::kPauseMs + 200);
    EXPECT_FALSE(h.editor()->isUnsaved(id));
    EXPECT_EQ(boost::json::parse(h.servedCount(id)).to_number<double>(), 12.5);
    EXPECT_NE(row->text(0, 1), QStringLiteral("Enter a number"));
}

// The rows filtered while "All" stayed selected: the picked segment is the one shown.
TEST(CountEditor, TheFilterShowsWhichFilterIsOn)
{
    Harness h(mock::SeedIds::newCairo());
    kit::DashSegmentedControl *filter = h.editor()->filterControl();
    ASSERT_EQ(filter->segments().size(), 4u);
    const auto selected = [filter] {
        QList<int> on;
        for (std::size_t i = 0; i < filter->segments().size(); ++i)
            if (filter->segments()[i]->selected().value_or(false))
                on.append(int(i));
        return on;
    };
    EXPECT_EQ(selected(), QList<int>{0});
    const qsizetype all = h.editor()->visibleRows().size();
    filter->segments()[2]->activate(); // counted
    settle();
    EXPECT_EQ(selected(), QList<int>{2});
    EXPECT_LT(h.editor()->visibleRows().size(), all);
    EXPECT_EQ(h.editor()->memo().filter, QStringLiteral("counted"));
    filter->segments()[0]->activate();
    settle();
    EXPECT_EQ(selected(), QList<int>{0});
    EXPECT_EQ(h.editor()->visibleRows().size(), all);
}

// An editor built again after a save (a language switch builds the page again) once showed the
// count as first read, until the next refresh 30 s later.
TEST(CountEditor, ACountOpenedAgainAfterASaveShowsWhatWasSaved)
{
    Harness h(mock::SeedIds::newCairo());
    QLineEdit *field = h.input(0);
    ASSERT_TRUE(field);
    const QString id = h.row(0).orgIngredientId;
    field->clear();
    QTest::keyClicks(field, QStringLiteral("77"));
    Harness::wait(CountEditor::kPauseMs + 300);
    h.page = new CountsPage(*h.container, std::make_shared<pages::testing::FakeNavigator>(
                                              QStringLiteral("/inventory/counts")));
    h.window.setCentralWidget(h.page);
    Harness::wait(200);
    ASSERT_TRUE(h.editor());
    EXPECT_EQ(h.editor()->counts().value(id), QStringLiteral("77"));
}

// The count, or the ingredients' costs, read again in vain stayed in the lines unmarked: a line
// over them says they are kept from an earlier answer, with the time and Retry, in either
// language; the next answer takes it away.
TEST(CountEditor, LinesKeptFromAnEarlierAnswerAfterAFailedReadAreMarked)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")})
        for (const char *path : {"/stocktakes/", "/catalog"}) {
            SCOPED_TRACE(language.toStdString() + " " + path);
            Harness h(mock::SeedIds::newCairo(), language);
            ASSERT_TRUE(h.editor());
            auto *line = dynamic_cast<pages::ReadMarkLine *>(
                h.editor()->findChild<QWidget *>(QStringLiteral("read-mark-line")));
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->note(), nullptr);
            const qsizetype rows = h.editor()->rows().size();
            ASSERT_GT(rows, 0);
            const auto waitFor = [&line](bool marked) {
                for (int i = 0; i < 40 && (line->note() != nullptr) != marked; ++i)
                    settle(20);
            };
            const QString failing = QString::fromLatin1(path);
            h.reads->down = [failing](const api::ApiRequest &request) {
                return request.isGet() && request.path.contains(failing);
            };
            if (failing == u"/catalog")
                h.container->invalidate(state::inventoryCatalogProvider(*h.scope.orgId));
            else
                h.container->invalidate(stocktakeProvider(h.editor()->stocktakeId()));
            waitFor(true);
            ASSERT_NE(line->note(), nullptr);
            EXPECT_TRUE(line->isVisibleTo(&h.window));
            pages::testing::expectSaysHeld(line->note()->text(),
                                           h.container->read(state::tProvider));
            EXPECT_EQ(h.editor()->rows().size(), rows);
            h.reads->down = {};
            ASSERT_NE(line->note()->retryButton(), nullptr);
            line->note()->retryButton()->activate();
            waitFor(false);
            EXPECT_EQ(line->note(), nullptr);
        }
}

// A negative count once made the service refuse the whole save: it is marked on its row instead.
TEST(CountEditor, ANegativeCountIsMarkedOnItsRowAndNotSent)
{
    Harness h(mock::SeedIds::newCairo());
    QLineEdit *field = h.input(1);
    ASSERT_TRUE(field);
    const QString id = h.row(1).orgIngredientId;
    const std::string before = h.servedCount(id);
    field->clear();
    QTest::keyClicks(field, QStringLiteral("-5"));
    EXPECT_EQ(field->text(), QStringLiteral("-5"));
    Harness::wait(CountEditor::kPauseMs + 200);
    // Kept here, never sent: the service holds what it held, and nothing failed.
    EXPECT_TRUE(h.editor()->isUnsaved(id));
    EXPECT_FALSE(h.editor()->lastSaveFailed());
    EXPECT_EQ(h.servedCount(id), before);
}

TEST(CountEditor, AFlaggedLineNeedsAReasonBeforeTheCountFinalisesIntoItsReport)
{
    Harness h(mock::SeedIds::newCairo());
    CountEditor *editor = h.editor();
    // Count every line at its book, then one far off it.
    for (const CountRow &line : editor->rows())
        editor->setCount(line.orgIngredientId, QString::number(line.bookQty));
    QLineEdit *field = h.input(0);
    ASSERT_TRUE(field);
    field->clear();
    QTest::keyClicks(field, QString::number(h.row(0).bookQty + 1000));
    settle();
    EXPECT_FALSE(editor->finalizeButton()->isActive());
    EXPECT_TRUE(editor->needReasonLabel()->isVisible());
    auto *reason = editor->table()->rowWidget(0)->findChild<kit::DashSelect *>(
        QStringLiteral("count-reason-") + h.row(0).orgIngredientId);
    ASSERT_TRUE(reason);
    EXPECT_TRUE(reason->isVisible());
    editor->setReason(h.row(0).orgIngredientId, QStringLiteral("miscount"));
    settle();
    const QString id = editor->stocktakeId();
    EXPECT_TRUE(editor->finalizeButton()->isActive());
    editor->finalizeButton()->activate();
    for (int i = 0; i < 20 && h.stored(QStringLiteral("stocktakes"), id, "status") != u"finalized";
         ++i)
        Harness::wait(100);
    EXPECT_EQ(h.stored(QStringLiteral("stocktakes"), id, "status"), QStringLiteral("finalized"));
    Harness::wait(200);
    EXPECT_TRUE(h.window.findChild<QWidget *>(QStringLiteral("variance-report")));
    // The list refetched: no open count, the editor went and the start button came back.
    EXPECT_FALSE(h.page->editor());
    EXPECT_TRUE(h.page->startButton()->isVisible());
}

// A key moves the footer by the one line it changed: after each edit of a run the totals read as
// those summed afresh over every line.
TEST(CountEditor, TheFooterAfterEachEditReadsAsSummedOverEveryLine)
{
    Harness h(mock::SeedIds::newCairo());
    CountEditor *editor = h.editor();
    ASSERT_GE(editor->rows().size(), 3);
    const state::Translator t = h.container->read(state::tProvider);
    const state::DashFormat format = h.container->read(state::formatProvider);
    const auto withCount = [](const char *name, int value) {
        state::TranslateOptions options;
        options.args[name] = std::to_string(value);
        return options;
    };
    const auto expectSummed = [&] {
        const CountStats stats = countStats(editor->rows(), editor->counts());
        const qsizetype missing
            = missingReasons(editor->rows(), editor->counts(), editor->reasons(),
                             kDefaultCountThresholdPct, *h.rules)
                  .size();
        state::TranslateOptions progress = withCount("done", stats.countedRows);
        progress.args["total"] = std::to_string(stats.totalRows);
        EXPECT_EQ(editor->progressLabel()->text(),
                  t(QStringLiteral("inventory.stocktakes.progress"), progress));
        EXPECT_EQ(editor->netLabel()->text(),
                  format.fmtMoneySigned(state::Piastres::nearest(stats.netValue)));
        EXPECT_EQ(editor->needReasonLabel()->text(),
                  missing > 0 ? t(QStringLiteral("inventory.stocktakes.needReason"),
                                  withCount("count", int(missing)))
                              : QString());
        EXPECT_EQ(editor->finalizeButton()->isActive(), missing == 0);
    };
    {
        SCOPED_TRACE("as opened");
        expectSummed();
    }
    const CountRow first = editor->rows().at(0);
    const CountRow second = editor->rows().at(1);
    const CountRow third = editor->rows().at(2);
    const QString far = QString::number(second.bookQty + 1000);
    struct Step
    {
        const char *what;
        QString id;
        QString count;
        QString reason;
    };
    const std::vector<Step> steps{
        {"counted at its book", first.orgIngredientId, QString::number(first.bookQty), {}},
        {"far off, so a reason is missing", second.orgIngredientId, far, {}},
        {"another far off", third.orgIngredientId, QString::number(third.bookQty + 500), {}},
        {"its reason given", second.orgIngredientId, far, QStringLiteral("miscount")},
        {"refused as typed", third.orgIngredientId, QStringLiteral("12,5"), {}},
        {"emptied", first.orgIngredientId, QString(), {}},
        {"counted again", first.orgIngredientId, QStringLiteral("0.5"), {}},
        {"far off once more", third.orgIngredientId, QString::number(third.bookQty - 300), {}},
        {"and its reason given", third.orgIngredientId, QString::number(third.bookQty - 300),
         QStringLiteral("miscount")},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        editor->setCount(step.id, step.count);
        if (!step.reason.isEmpty())
            editor->setReason(step.id, step.reason);
        expectSummed();
    }
    // Nothing missing leaves the note empty in its place, so a key lays nothing out again.
    EXPECT_TRUE(editor->needReasonLabel()->isVisible());
    // The typing saved before the editor goes, so no save outlives the test.
    Harness::wait(CountEditor::kPauseMs + 300);
}

TEST(CountEditor, CancelAsksThenClosesTheCount)
{
    Harness h(mock::SeedIds::newCairo());
    const QString id = h.editor()->stocktakeId();
    h.editor()->cancelButton()->activate();
    settle();
    auto *confirm = h.window.findChild<kit::DashConfirmDialog *>();
    ASSERT_TRUE(confirm);
    static_cast<kit::DashButton *>(confirm->confirmButton())->activate();
    Harness::wait(200);
    EXPECT_EQ(h.stored(QStringLiteral("stocktakes"), id, "status"), QStringLiteral("cancelled"));
    EXPECT_FALSE(h.page->editor());
    EXPECT_FALSE(h.window.findChild<QWidget *>(QStringLiteral("variance-report")));
}

// Zamalek has no open count: starting one of a category, then switching to every ingredient,
// sends no category.
TEST(CountEditor, AStartedCountOpensItsEditor)
{
    Harness h(mock::SeedIds::zamalek());
    ASSERT_FALSE(h.editor());
    ASSERT_TRUE(h.page->startButton()->isVisible());
    h.page->startButton()->activate();
    settle();
    QWidget *dialog = h.window.findChild<QWidget *>(QStringLiteral("count-scope-dialog"));
    ASSERT_TRUE(dialog);
    auto *start = dialog->findChild<kit::DashButton *>(QStringLiteral("count-scope-start"));
    ASSERT_TRUE(start);
    start->activate();
    Harness::wait(300);
    ASSERT_TRUE(h.editor());
    EXPECT_GT(h.editor()->rows().size(), 10);
    EXPECT_FALSE(h.editor()->addSelect()->isVisible()); // a full count adds nothing by hand
}

// A count of chosen ingredients: each is picked once from what is not chosen yet, a removed one
// is offered again, and the count covers what the list shows.
TEST(CountEditor, ACountOfChosenIngredientsCoversTheListAsShown)
{
    Harness h(mock::SeedIds::zamalek());
    h.page->startButton()->activate();
    settle();
    QWidget *dialog = h.window.findChild<QWidget *>(QStringLiteral("count-scope-dialog"));
    ASSERT_TRUE(dialog);
    auto *lines = dialog->findChild<pages::FormLines *>(QStringLiteral("count-scope-items"));
    ASSERT_TRUE(lines);
    EXPECT_FALSE(lines->isVisible());
    ASSERT_TRUE(pages::testing::choose(
        dialog->findChild<kit::DashSelectField *>(QStringLiteral("count-scope-scope"))->select(),
        QStringLiteral("items")));
    ASSERT_TRUE(lines->isVisible());
    // Nothing chosen: the start is refused under the list.
    auto *start = dialog->findChild<kit::DashButton *>(QStringLiteral("count-scope-start"));
    start->activate();
    settle();
    EXPECT_TRUE(lines->errorLabel()->isVisible());
    kit::DashSelect *picker = lines->picker()->select();
    const std::size_t offered = picker->options().size();
    ASSERT_GE(offered, 3u);
    const QString first = picker->options().at(0).value.toString();
    const QString second = picker->options().at(1).value.toString();
    const QString third = picker->options().at(2).value.toString();
    for (const QString &id : {first, second, third})
        (void)pages::testing::choose(picker, id);
    ASSERT_EQ(lines->rowCount(), 3);
    EXPECT_EQ(picker->options().size(), offered - 3);
    lines->removeButton(1)->activate();
    settle();
    EXPECT_EQ(picker->options().size(), offered - 2);
    start->activate();
    Harness::wait(300);
    ASSERT_TRUE(h.editor());
    QStringList counted;
    for (const CountRow &row : h.editor()->rows())
        counted << row.orgIngredientId;
    counted.sort();
    QStringList chosen{first, third};
    chosen.sort();
    EXPECT_EQ(counted, chosen);
}

// The empty count's New ingredient did nothing: it goes to the ingredients page.
TEST(CountEditor, ACountWithNothingToCountLeadsToTheIngredients)
{
    Harness h(mock::SeedIds::zamalek());
    // A category no ingredient is in, and a count of it.
    const QString category = QStringLiteral("00000000-0000-4000-8000-0000000000e1");
    boost::json::object row;
    row["id"] = category.toStdString();
    row["org_id"] = mock::SeedIds::oakrunOrg().toStdString();
    row["slug"] = "empty_shelf";
    row["name"] = "Empty shelf";
    row["sort_order"] = 9;
    row["is_packaging"] = false;
    h.server->context().db().table(QStringLiteral("ingredient_categories")).insert(row, false);
    api::ApiRequest start;
    start.method = QStringLiteral("POST");
    start.path = QStringLiteral("/stocktakes/branches/") + mock::SeedIds::zamalek();
    start.body = boost::json::object{{"category_id", category.toStdString()}};
    const mock::MockResponse started
        = platform::testing::runTask(h.server->respond(std::move(start)));
    ASSERT_EQ(started.status, 201) << started.body.toStdString();
    const QString id = QString::fromStdString(
        std::string(boost::json::parse(started.body.toStdString()).at("id").as_string()));

    auto *editor = new CountEditor(*h.container, id, {});
    h.window.setCentralWidget(editor);
    Harness::wait(200);
    ASSERT_TRUE(editor->rows().isEmpty());
    auto *newItem
        = editor->findChild<kit::DashButton *>(QStringLiteral("count-empty-new-ingredient"));
    ASSERT_TRUE(newItem);
    EXPECT_TRUE(newItem->isVisible());
    newItem->activate();
    Harness::wait(50);
    EXPECT_EQ(h.router->location().path(), QStringLiteral("/inventory/ingredients"));
}

// The fixed bars of a placeholder row shrink together once the row leaves them less than 256.
TEST(CountSkeleton, TheFixedBarsScaleWithTheRowsWidth)
{
    const struct
    {
        int width;
        double scale;
    } cases[] = {{1000, 1.0}, {336, 1.0}, {208, 0.5}, {80, 0.0}, {20, 0.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_DOUBLE_EQ(CountSkeleton::barScale(c.width), c.scale);
    }
}

// While the count loads, six rows as high as its lines; a failed load offers a retry that looks
// busy while the count is read again.
TEST(CountEditor, ACountLoadingThenFailingShowsItsPlaceholderThenARetry)
{
    Harness h(mock::SeedIds::zamalek());
    auto *editor
        = new CountEditor(*h.container, QStringLiteral("00000000-0000-4000-8000-00000000dead"), {});
    h.window.setCentralWidget(editor);
    QApplication::processEvents();
    auto *loading = dynamic_cast<CountSkeleton *>(
        editor->findChild<QWidget *>(QStringLiteral("count-loading")));
    ASSERT_TRUE(loading);
    EXPECT_TRUE(loading->isVisible());
    // The bars have no meta-object of their own: picked out by their type.
    QList<const kit::DashSkeleton *> bars;
    for (const QWidget *child : loading->findChildren<QWidget *>())
        if (const auto *bar = dynamic_cast<const kit::DashSkeleton *>(child))
            bars.append(bar);
    ASSERT_EQ(bars.size(), 4 * CountSkeleton::kRows);
    for (const kit::DashSkeleton *bar : bars)
        EXPECT_EQ(bar->parentWidget()->height(), CountTable::kRowHeight);

    Harness::wait(200);
    EXPECT_FALSE(loading->isVisible());
    auto *error = editor->findChild<kit::DashErrorState *>();
    ASSERT_TRUE(error && error->retryButton());
    EXPECT_TRUE(error->isVisible());
    EXPECT_FALSE(error->retryButton()->loading());
    error->retryButton()->activate();
    const auto retrying = [editor] {
        const auto *shown = editor->findChild<kit::DashErrorState *>();
        return shown && shown->isVisible() && shown->retryButton()->loading();
    };
    EXPECT_TRUE(QTest::qWaitFor(retrying, 1000));
    EXPECT_FALSE(loading->isVisible());
    Harness::wait(200);
    error = editor->findChild<kit::DashErrorState *>();
    ASSERT_TRUE(error && error->isVisible());
    EXPECT_FALSE(error->retryButton()->loading());
}

TEST(CountStickyFooter, TheLiftKeepsTheFooterInViewAndNeverAboveTheLines)
{
    const struct
    {
        const char *name;
        int top, height, anchorTop, viewportBottom, lift;
    } cases[] = {
        {"in view", 400, 60, 100, 800, 0},
        {"just in view", 740, 60, 100, 800, 0},
        {"below the view", 1000, 60, 100, 800, 260},
        {"the lines above the view", 1000, 60, 950, 800, 50},
        {"the lines below the view", 1000, 60, 1000, 800, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CountStickyFooter::liftFor(c.top, c.height, c.anchorTop, c.viewportBottom),
                  c.lift);
    }
}

// On a short window the footer sits at the bottom of what shows while its place is below, and
// settles in its place once the page is scrolled to its end.
TEST(CountEditor, OnAShortWindowTheFooterStaysInViewUntilItsPlaceIs)
{
    Harness h(mock::SeedIds::newCairo());
    h.window.resize(1280, 560);
    Harness::wait(100);
    CountStickyFooter *sticky = h.editor()->stickyFooter();
    ASSERT_TRUE(sticky && sticky->footer());
    QScrollArea *scroller = nullptr;
    for (QWidget *up = sticky->parentWidget(); up && !scroller; up = up->parentWidget())
        scroller = qobject_cast<QScrollArea *>(up);
    ASSERT_TRUE(scroller);
    QWidget *viewport = scroller->viewport();
    const auto bottomInView = [&] {
        return sticky->footer()->mapTo(viewport, QPoint(0, sticky->footer()->height())).y();
    };
    scroller->verticalScrollBar()->setValue(0);
    Harness::wait(50);
    ASSERT_GT(scroller->verticalScrollBar()->maximum(), 0);
    EXPECT_GT(sticky->lift(), 0);
    EXPECT_EQ(bottomInView(), viewport->height());
    // Drawn over the lines: the footer is raised above them, and its place is kept.
    EXPECT_EQ(sticky->footer()->geometry(), sticky->geometry().translated(0, -sticky->lift()));
    scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->maximum());
    Harness::wait(50);
    EXPECT_EQ(sticky->lift(), 0);
    EXPECT_EQ(sticky->footer()->geometry(), sticky->geometry());
    EXPECT_LE(bottomInView(), viewport->height());
}

} // namespace count_editor_tests
} // namespace velto::inventory
