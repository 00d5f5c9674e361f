// The packaging rules page against the demo service: the seeded rules with their summaries,
// applying them and the counts kept on the page, rights, and a rule's save.
#include "menu/data/ingredient_lines.h"
#include "menu/data/packaging_data.h"
#include "menu/modeling.h"
#include "menu/packaging_page.h"
#include "menu/tests/menu_fixture.h"
#include "pages/testing/held.h"
#include "state/i18n/providers.h"

#include "api/client/facade.h"
#include "api/client/menu.h"
#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "mock/inventory/ingredients.h"
#include "mock/menu/register.h"
#include "mock/seed_ids.h"
#include "mock/selling/tests/test_support.h"
#include "mock/server.h"
#include "pages/form_lines.h"
#include "pages/testing/area_fixture.h"
#include "platform/testing/run_task.h"
#include "state/data/core_providers.h"
#include "state/data/header_transport.h"
#include "state/testing/catalog_port.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

using pages::testing::settle;

// The read and edit rights of the fixture's default, with the right to apply the rules added. The
// rights test passes a shorter list of its own.
const QList<QString> kManager{QStringLiteral("menu.items.read"), QStringLiteral("menu.items.edit"),
                              QStringLiteral("menu.packaging_rules.apply")};

// Two routes lead to one mock server. The api goes through FailingReads, which counts and can
// refuse reads; the inherited transport goes through the handler below, which notes the key of
// each write. A refusal set on reads therefore does not touch what is sent over the transport.
struct RulesHarness : testing::MenuFixture
{
    std::shared_ptr<state::testing::LocalCatalogPort> rules
        = std::make_shared<state::testing::LocalCatalogPort>();
    // Answered within each call: these tests settle a set number of turns after each step.
    std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(
        std::make_shared<mock::MockContext>(mock::MockClock(), std::nullopt,
                                            mock::selling::testing::sharedTestSeed()),
        mock::Persona::Owner, mock::MockAnswering::Inline);
    // Declared after the server and before the api, as each is made from the one above it; members
    // are initialised in the order they are declared.
    std::shared_ptr<testing::FailingReads> reads = std::make_shared<testing::FailingReads>(server);
    std::shared_ptr<api::DashboardApi> api = std::make_shared<api::DashboardApi>(reads);
    // Owned by the window once show has been called, so the harness does not delete it.
    PackagingRulesPage *page = nullptr;
    QStringList writeKeys; // the idempotency key of each write sent, in order

    explicit RulesHarness(const QList<QString> &caps = kManager,
                          const QString &language = QStringLiteral("en"))
        : MenuFixture(caps)
    {
        // The mock's answers are registered before open and before the page is made, so that the
        // page's first reads find them.
        mock::inventory::registerIngredientCatalogMocks(*server, server->context().db());
        mock::menu::registerCatalogMenuMocks(*server, server->context().db(), rules);
        scope.orgId = mock::SeedIds::oakrunOrg();
        // The rule dialog saves through the form host, which sends over the transport.
        transport->handler = [this](const api::ApiRequest &request) {
            // Noted before the server answers, so a write that is then refused counts as well. One
            // sent without the header would leave an empty entry, which the save test checks for.
            if (request.method != u"GET")
                writeKeys << request.headers.value(state::kIdempotencyHeader);
            return platform::testing::runTask(server->send(request));
        };
        open(language, {state::apiProvider.overrideWithValue(api),
                        state::catalogPortProvider.overrideWithValue(
                            std::shared_ptr<state::CatalogPort>(rules))});
        // The page is built from the container, so this has to come after open.
        page = new PackagingRulesPage(*container);
        show(page);
    }
    [[nodiscard]] ModelingRow *row(const QString &title) const
    {
        for (ModelingRow *row : page->rows()) {
            // The whole title must match: "Hot cup" does not find "Hot cup · Large". When no row
            // has the title the answer is null, so callers check it before use.
            if (row->spec().title == title)
                return row;
        }
        return nullptr;
    }
    [[nodiscard]] RuleDialog *dialog() const
    {
        // The object name alone decides the type, as a static_cast checks nothing: no widget other
        // than a RuleDialog may bear this name. Null stays null, which tests use to see that the
        // dialog has closed.
        return static_cast<RuleDialog *>(
            window.findChild<QWidget *>(QStringLiteral("rule-dialog")));
    }
};

TEST(PackagingRulesPage, ListsTheSeededRulesWithTheirSummaries)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        // Each language gets a harness of its own, with its own server and page, so nothing is
        // carried from one pass to the next.
        RulesHarness h(kManager, language);
        EXPECT_EQ(h.page->stateName(), QStringLiteral("list"));
        for (const char *name : {"Hot cup", "Iced cup", "Juice cup"}) {
            ModelingRow *row = h.row(QString::fromUtf8(name));
            ASSERT_NE(row, nullptr) << name;
            // The arrow in the summary follows the reading direction, so it points left in Arabic
            // and right in English.
            EXPECT_TRUE(row->spec().subtitle.contains(language == u"ar" ? QStringLiteral(" ← ")
                                                                        : QStringLiteral(" → ")))
                << row->spec().subtitle.toStdString();
            EXPECT_TRUE(row->spec().oneLineSubtitle);
        }
        // A matched size reads as the other menu pages name it, not as its stored label.
        ModelingRow *large = h.row(QStringLiteral("Hot cup · Large"));
        ASSERT_NE(large, nullptr);
        const QString named = language == u"ar" ? QStringLiteral("كبير") : QStringLiteral("Large");
        EXPECT_TRUE(large->spec().subtitle.contains(named)) << large->spec().subtitle.toStdString();
    }
}

// The rules read again in vain gave way to the load error, losing the rows: they stay under a line
// saying they are kept from an earlier answer, with the time and Retry, in either language, after
// a 500 or a 403.
TEST(PackagingRulesPage, RulesKeptFromAnEarlierAnswerAfterAFailedReadAreMarked)
{
    // Both statuses are tried in English, and the 500 in Arabic as well, which covers the marked
    // line in each language.
    for (const auto &[language, status] :
         {std::pair{"en", 500}, std::pair{"ar", 500}, std::pair{"en", 403}}) {
        SCOPED_TRACE(std::string(language) + " " + std::to_string(status));
        RulesHarness h(kManager, QString::fromLatin1(language));
        ASSERT_NE(h.row(QStringLiteral("Hot cup")), nullptr);
        const QString path = QStringLiteral("/packaging-rules");
        // The shared check drives the page through these callbacks: how to make the read fail, how
        // to start it again, what must still be shown and how many reads were sent. They hold the
        // harness by reference, which is sound because the check ends before the harness does.
        pages::testing::HeldRead read;
        read.root = [&h]() -> QWidget * { return h.page; };
        // The status is the one the shared check passes in, not the loop's. Passing 0 would let
        // the reads through again, as FailingReads refuses nothing at zero.
        read.failWith = [&h, path](int status) {
            h.reads->downPath = path;
            h.reads->downStatus = status;
        };
        // Invalidating the provider drops its answer so that it is read anew. The organisation
        // must be the one the page shows, or another provider would be refreshed.
        read.readAgain
            = [&h] { h.container->invalidate(packagingRulesProvider(mock::SeedIds::oakrunOrg())); };
        read.expectShown = [&h] {
            EXPECT_EQ(h.page->stateName(), QStringLiteral("list"));
            EXPECT_NE(h.row(QStringLiteral("Hot cup")), nullptr);
        };
        // FailingReads notes refused reads too, so this number rises for each attempt, whether it
        // was answered or not.
        read.sent = [&h, path] { return std::size_t(h.reads->reads.count(path)); };
        pages::testing::expectHeldAfterFailedRead(read, h.container->read(state::tProvider),
                                                  status);
    }
}

TEST(PackagingRulesPage, ApplyingShowsTheFourCountsUntilThePageIsLeft)
{
    RulesHarness h;
    ASSERT_NE(h.page->applyButton(), nullptr);
    EXPECT_EQ(h.page->alert(), nullptr);
    // Applying must come after the check that no alert stands, otherwise an alert left from the
    // page's opening could pass for the result.
    h.page->applyRules();
    settle();
    ASSERT_NE(h.page->alert(), nullptr);
    // The expected numbers come from the service itself instead of being written into the test, so
    // a change of the seed does not break it.
    const api::ApplyPackagingRulesResult again
        = platform::testing::runTask(h.api->menu().applyRules());
    // A second run over the same catalogue sees and matches the same sizes.
    const QString body = h.page->alert()->body();
    // The start and the end of the text are compared separately, which leaves the part in between
    // free. With 12 sizes seen and 5 matched it must begin "12 sizes checked, 5 matched a rule".
    EXPECT_TRUE(body.startsWith(QStringLiteral("%1 sizes checked, %2 matched a rule")
                                    .arg(again.sizesSeen)
                                    .arg(again.sizesWithRule)))
        << body.toStdString();
    EXPECT_TRUE(body.endsWith(
        QStringLiteral("%1 carry their own packaging.").arg(again.sizesWithManualPackaging)));
    // Guards the comparisons above, which would also hold if no rule had matched anything and the
    // counts were zero.
    EXPECT_GT(again.sizesWithRule, 0);
}

TEST(PackagingRulesPage, RightsDecideTheButtons)
{
    // With the read right alone the rows are still listed, but the buttons are not made at all:
    // the accessors answer null rather than a disabled button.
    RulesHarness h(QList<QString>{QStringLiteral("menu.items.read")});
    EXPECT_EQ(h.page->applyButton(), nullptr);
    EXPECT_EQ(h.page->newButton(), nullptr);
    ModelingRow *row = h.row(QStringLiteral("Hot cup"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->editButton(), nullptr);
}

TEST(PackagingRulesPage, ARuleSavesWholeWithAClearedCriterionAsNullAndARefusalKeepsTheDialog)
{
    RulesHarness h;
    ModelingRow *row = h.row(QStringLiteral("Hot cup"));
    // The edit button is asserted because its presence shows the right to edit; the dialog is then
    // opened by calling the row's callback directly.
    ASSERT_TRUE(row && row->editButton());
    row->spec().onEdit();
    settle();
    RuleDialog *dialog = h.dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_GT(dialog->lines()->rowCount(), 0);
    QString category;
    // The rule's stored category is fetched before the edits clear it, since the second save needs
    // it back. A rule without one would give an empty string, which the assertion below rejects.
    for (const api::PackagingRuleOut &rule : platform::testing::runTask(h.api->menu().listRules()))
        category = rule.name == u"Hot cup" ? rule.matchCategoryId.value_or(QString()) : category;
    ASSERT_FALSE(category.isEmpty());
    dialog->setName(QStringLiteral("Hot cup (all)"));
    dialog->setCategory(QString());
    // Blanks alone count as no size. With the category cleared too, the rule has no criterion
    // left.
    dialog->setSizeLabel(QStringLiteral("  "));
    // A rule matching everything is refused: the dialog stays with the edits.
    dialog->save();
    settle();
    EXPECT_EQ(h.toastsOf(kit::DashToastKind::Error), 1);
    // Comparing pointers shows that this is the same dialog with its edits, not one closed and
    // opened again.
    ASSERT_EQ(h.dialog(), dialog);
    // One criterion is enough for the rule to be accepted, so the size can stay blank and is then
    // expected to be stored as no value.
    dialog->setCategory(category);
    dialog->save();
    settle();
    // Both writes carried a key; the changed body is another submission with a key of its own.
    ASSERT_EQ(h.writeKeys.size(), 2);
    EXPECT_FALSE(h.writeKeys.front().isEmpty());
    EXPECT_FALSE(h.writeKeys.back().isEmpty());
    EXPECT_NE(h.writeKeys.front(), h.writeKeys.back());
    EXPECT_EQ(h.toastsOf(kit::DashToastKind::Success), 1);
    EXPECT_EQ(h.dialog(), nullptr);
    bool found = false;
    for (const api::PackagingRuleOut &rule :
         platform::testing::runTask(h.api->menu().listRules())) {
        // The rule is found by its new name, which shows that the rename was saved along with the
        // criteria and the lines.
        if (rule.name != u"Hot cup (all)")
            continue;
        found = true;
        EXPECT_EQ(rule.matchCategoryId, category);
        EXPECT_FALSE(rule.matchSizeLabel.has_value());
        EXPECT_FALSE(rule.lines.isEmpty());
    }
    EXPECT_TRUE(found);
    // The page must list the renamed rule without being told to, as nothing in the test refreshes
    // it.
    EXPECT_NE(h.row(QStringLiteral("Hot cup (all)")), nullptr);
}

TEST(PackagingRulesPage, AnEmptiedQuantityIsRefusedAtItsLineAndArabicDigitsSave)
{
    RulesHarness h;
    h.row(QStringLiteral("Hot cup"))->spec().onEdit();
    settle();
    RuleDialog *dialog = h.dialog();
    ASSERT_NE(dialog, nullptr);
    pages::FormLines *lines = dialog->lines();
    ASSERT_GT(lines->rowCount(), 0);
    // Asks the service each time it is called, so it can be compared before and after a save. If
    // the rule were missing it would answer an empty one with no lines.
    const auto stored = [&h] {
        for (const api::PackagingRuleOut &rule :
             platform::testing::runTask(h.api->menu().listRules()))
            if (rule.name == u"Hot cup")
                return rule;
        return api::PackagingRuleOut{};
    };
    // Taken before any edit, to show later that neither the refused save nor the accepted one lost
    // a line.
    const qsizetype count = stored().lines.size();
    // Fields of a line are reached by row and key. The cast gives null if the key names another
    // kind of field, hence the assertion.
    auto *quantity
        = dynamic_cast<kit::DashTextField *>(lines->field(0, ingredientLineKeys::quantity));
    ASSERT_NE(quantity, nullptr);
    // Emptying the quantity once dropped the line on save; now the line is refused and focused.
    QLineEdit *cell = quantity->input()->lineEdit();
    cell->selectAll();
    cell->del();
    settle();
    dialog->save();
    settle();
    EXPECT_EQ(h.dialog(), dialog);
    // The window's focus widget is asked for instead of hasFocus, because it is kept even while
    // the window is not the active one, as may happen in a test run.
    EXPECT_EQ(cell->window()->focusWidget(), cell);
    EXPECT_EQ(stored().lines.size(), count);
    // The reason stands under the refused field.
    EXPECT_EQ(quantity->message(), std::optional<QString>(QStringLiteral("Enter a quantity")));

    // The digits are Arabic-Indic and read 180. The language of the harness is English, so such
    // digits are accepted whatever the language shown.
    cell->insert(QString::fromUtf8("١٨٠"));
    settle();
    // Typing a quantity that reads takes the reason away.
    EXPECT_FALSE(quantity->message().has_value());
    dialog->save();
    settle();
    EXPECT_EQ(h.dialog(), nullptr);
    // The line count must equal the first one, and the typed digits must have been stored as a
    // number that reads 180. The search covers all lines and so does not depend on their order.
    const api::PackagingRuleOut after = stored();
    ASSERT_EQ(after.lines.size(), count);
    EXPECT_TRUE(std::any_of(after.lines.begin(), after.lines.end(),
                            [](const auto &line) { return line.quantity.toDouble() == 180; }));
}

// A line added, one moved above the others and one removed: the rule saves the lines as shown,
// each unit the ingredient's.
TEST(PackagingRulesPage, LinesAddedMovedAndRemovedSaveAsShown)
{
    RulesHarness h;
    h.row(QStringLiteral("Hot cup"))->spec().onEdit();
    settle();
    RuleDialog *dialog = h.dialog();
    ASSERT_NE(dialog, nullptr);
    pages::FormLines *lines = dialog->lines();
    const QList<IngredientLine> before
        = ingredientLinesOf(dialog->draft().value(QStringLiteral("lines")));
    // Two lines at least are needed: after the old first line is removed, an old one still has to
    // stand behind the new one for the order to be worth comparing.
    ASSERT_GE(before.size(), 2);
    lines->addButton()->activate();
    settle();
    ASSERT_EQ(lines->rowCount(), before.size() + 1);
    // The added line is the last, so its index equals the former number of lines: with two lines
    // before, it is row 2.
    auto *ingredient = dynamic_cast<kit::DashSelectField *>(
        lines->field(int(before.size()), ingredientLineKeys::ingredient));
    ASSERT_NE(ingredient, nullptr);
    const std::vector<kit::DashOption> &offered = ingredient->select()->options();
    ASSERT_FALSE(offered.empty());
    // Copied out before the choice is made, since offered refers to the select's own list.
    const QString added = offered.back().value.toString();
    ASSERT_TRUE(pages::testing::choose(ingredient->select(), added));
    settle();
    auto *quantity = dynamic_cast<kit::DashTextField *>(
        lines->field(int(before.size()), ingredientLineKeys::quantity));
    ASSERT_NE(quantity, nullptr);
    quantity->input()->lineEdit()->insert(QStringLiteral("2"));
    settle();
    // The new line goes first and the old first line goes.
    for (int at = int(before.size()); at > 0; --at)
        lines->moveUpButton(at)->activate();
    settle();
    lines->removeButton(1)->activate();
    settle();
    const QList<IngredientLine> shown
        = ingredientLinesOf(dialog->draft().value(QStringLiteral("lines")));
    // One line was added and one removed, so the count is back where it started.
    ASSERT_EQ(shown.size(), before.size());
    EXPECT_EQ(shown[0].ingredientId, added);
    // The test never enters a unit for the new line, so a filled one must have come with the
    // chosen ingredient.
    EXPECT_FALSE(shown[0].unit.isEmpty());
    dialog->save();
    settle();
    ASSERT_EQ(h.dialog(), nullptr);
    api::PackagingRuleOut after;
    for (const api::PackagingRuleOut &rule : platform::testing::runTask(h.api->menu().listRules()))
        if (rule.name == u"Hot cup")
            after = rule;
    // The sizes are asserted equal first, since the loop reads both lists by the same index.
    ASSERT_EQ(after.lines.size(), shown.size());
    // Comparing position by position checks the order as well as the content.
    for (qsizetype i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(after.lines[i].ingredientId, shown[i].ingredientId);
        EXPECT_EQ(after.lines[i].unit, shown[i].unit);
    }
}

TEST(PackagingRulesPage, LeavingTheRuleDialogAsksOnlyOnceItIsEdited)
{
    RulesHarness h;
    // Held by a QPointer, which turns null when the route is deleted; a plain pointer could not be
    // tested after the dismissal.
    QPointer<kit::DashOverlayRoute> route
        = showRuleDialog(h.page, *h.container, h.scope.orgId, std::nullopt);
    settle();
    route->dismiss();
    settle();
    // An untouched dialog closes at once. Depending on whether the route has been deleted yet,
    // that shows as a null pointer or as a finished route, and either will do.
    EXPECT_TRUE(!route || route->isFinished());

    route = showRuleDialog(h.page, *h.container, h.scope.orgId, std::nullopt);
    settle();
    ASSERT_NE(h.dialog(), nullptr);
    // This single edit is the one difference from the first half, so it alone accounts for the
    // dialog staying open.
    h.dialog()->setName(QStringLiteral("Cold cup"));
    route->dismiss();
    settle();
    // Here the route must still exist, as the next line reads it.
    ASSERT_TRUE(route);
    EXPECT_FALSE(route->isFinished());
    EXPECT_NE(h.dialog(), nullptr);
}

TEST(PackagingRulesPage, TheRuleDialogStacksItsCriteriaBelowAWindowOf640)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        RulesHarness h(kManager, language);
        h.row(QStringLiteral("Hot cup"))->spec().onEdit();
        settle();
        RuleDialog *dialog = h.dialog();
        ASSERT_NE(dialog, nullptr);
        struct Row
        {
            int width;
            bool inRow;
        };
        // The dialog keeps its width either side of 640; the window's width decides.
        for (const Row row : {Row{640, true}, Row{639, false}, Row{1280, true}}) {
            SCOPED_TRACE(row.width);
            h.window.resize(row.width, 800);
            settle();
            EXPECT_EQ(dialog->criteriaInRow(), row.inRow);
            // Positions are taken relative to the dialog, a common ancestor, because the fields
            // may sit in different parents and their own y values could not be compared.
            const int categoryTop = dialog->categoryField()->mapTo(dialog, QPoint()).y();
            const int sizeTop = dialog->sizeField()->mapTo(dialog, QPoint()).y();
            const int itemTop = dialog->itemField()->mapTo(dialog, QPoint()).y();
            if (row.inRow) {
                EXPECT_EQ(categoryTop, sizeTop);
                EXPECT_EQ(sizeTop, itemTop);
            } else {
                EXPECT_LT(categoryTop, sizeTop);
                EXPECT_LT(sizeTop, itemTop);
                // Stacked, each criterion takes the whole width.
                EXPECT_EQ(dialog->categoryField()->width(), dialog->itemField()->width());
                // Equal widths alone would also fit three columns side by side. Each of those
                // would be narrower than half the dialog, so this line rules them out.
                EXPECT_GT(dialog->categoryField()->width(), dialog->width() / 2);
            }
        }
    }
}

} // namespace
} // namespace velto::menu
