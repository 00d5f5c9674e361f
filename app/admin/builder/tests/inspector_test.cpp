// The inspector over a small plan held by the test, whose edits go back into the plan as the
// builder's draft would take them: the choice of panel, the branch summary, the section, printer
// and device panels and what their controls send.
#include "admin/builder/canvas/presence_dot.h"
#include "admin/builder/inspector_commit_field.h"
#include "admin/builder/inspector_frame.h"
#include "admin/builder/inspector_parts.h"
#include "admin/builder/setup_code.h"

#include "builder_harness.h"

#include "design/clipped_text.h"
#include "design/tokens/colors.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/select.h"
#include "state/branch_plan/checks.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <chrono>

#include <gtest/gtest.h>

namespace velto::admin {
namespace inspector_tests {

using builder_testing::BuilderHarness;
using pages::testing::settle;

// Sets id, kind and name and leaves the rest of the device at its defaults, so a test that needs a
// linked device or receipt printer sets that field itself. The literals are read as Latin-1, so a
// character outside that set would come out wrong here.
state::BuilderDevice slotOf(const char *id, const char *kind, const char *name)
{
    state::BuilderDevice device;
    device.id = QString::fromLatin1(id);
    device.kind = QString::fromLatin1(kind);
    device.name = QString::fromLatin1(name);
    return device;
}

// The name is the id in upper case, so "p1" becomes "P1". Address, port, brand and host stay unset
// until a test fills them in.
state::BuilderPrinter printerOf(const char *id, const char *role, const char *connection)
{
    state::BuilderPrinter printer;
    printer.id = QString::fromLatin1(id);
    printer.role = QString::fromLatin1(role);
    printer.name = QString::fromLatin1(id).toUpper();
    printer.connection = QString::fromLatin1(connection);
    return printer;
}

// An empty name gives a nameless section rather than none. Categories and printers are left out,
// so a section built here has no outputs, which the problem and empty-box tests rely on.
state::BuilderSection sectionOf(const char *id, const char *name, bool isDefault)
{
    state::BuilderSection section;
    section.id = QString::fromLatin1(id);
    section.name = QString::fromLatin1(name);
    section.isDefault = isDefault;
    return section;
}

// A category of the branch, handed over through the props; which section holds it is told by the
// plan's category ids, not by this value.
api::PlanCategory categoryOf(const char *id, const char *name)
{
    api::PlanCategory category;
    category.id = QString::fromLatin1(id);
    category.name = QString::fromLatin1(name);
    return category;
}

// Closes the loop between the inspector and its owner: a control calls props.change, the edit
// yields a new plan, and push() hands that plan back with fresh problems. The callbacks capture
// this harness by address, so it has to stay where it was built.
struct InspectorHarness : BuilderHarness
{
    // Owned by the window once it is the central widget, so nothing here deletes it.
    BuilderInspector *inspector = nullptr;
    // Replaced as a whole by an edit and never altered in place, which is what lets the change
    // callback tell "nothing changed" by comparing pointers.
    state::PlanPtr plan;
    InspectorProps props;
    // Counts edits that produced another plan. An edit that returns the plan it was given is not
    // counted, so tests can prove that a press or a commit had no effect.
    int changes = 0;
    // One entry per remove request, in order. The pieces themselves stay in the plan.
    QList<QSet<QString>> removed;

    explicit InspectorHarness(state::BuilderPlan start,
                              const QString &language = QStringLiteral("en"))
        : plan(state::sharePlan(std::move(start)))
    {
        // Runs before the container and the branch id are dereferenced below.
        startLive(language);
        inspector = new BuilderInspector(*container);
        window.setCentralWidget(inspector);
        window.show();
        props.branchId = *scope.branchId;
        props.editing = true;
        // An edit is a function from the current plan to the next one. It is run against the
        // harness's latest plan, not one the control saw earlier, so successive edits build on
        // each other.
        props.change = [this](const state::PlanEdit &edit) {
            const state::PlanPtr next = edit(plan);
            if (next == plan)
                return;
            ++changes;
            // The plan is swapped before push(), which reads it both for the props and for the
            // check.
            plan = next;
            push();
        };
        props.remove = [this](QSet<QString> keys) { removed << keys; };
        // Selecting from inside the inspector replaces the whole selection by one key, or clears
        // it when no piece is given, and the panel follows at once.
        props.select = [this](std::optional<state::PieceRef> ref) {
            props.selected = ref ? QSet<QString>{ref->key()} : QSet<QString>{};
            push();
        };
        // Shows the first panel, so a test can look widgets up as soon as the harness is built.
        push();
    }
    // Has to be called after a test changes props, or the inspector keeps showing the old ones.
    // The plan and the problems are overwritten from the harness's own plan each time, so setting
    // those two in props directly would have no effect.
    void push()
    {
        props.plan = plan;
        props.problems = state::checkPlan(*plan);
        inspector->setProps(props);
        settle(3);
    }
    // Replaces the selection by one key of the form "kind:id", such as "section:s1", and pushes;
    // other props set just before reach the inspector with it.
    void selectKey(const QString &key)
    {
        props.selected = {key};
        push();
    }
    // Searches the whole tree below the inspector and gives null when no widget has both the name
    // and the type. A push may replace widgets, so tests look them up again after an edit unless
    // they are checking that one survives.
    template<typename W> [[nodiscard]] W *find(const QString &name) const
    {
        return inspector->findChild<W *>(name);
    }
    // Gathers the sentences from the whole inspector, not from one group, so callers test for a
    // sentence being among them rather than for the exact list.
    [[nodiscard]] QStringList emptyBoxes() const
    {
        QStringList out;
        for (InspectorEmptyBox *box : inspector->findChildren<InspectorEmptyBox *>())
            out << box->sentence();
        return out;
    }
    // A missing group and a group without rows both give an empty list. A test that expects no
    // rows must therefore check first that the group is there.
    [[nodiscard]] QList<InspectorCheckRow *> rowsIn(const QString &group) const
    {
        QWidget *holder = find<QWidget>(group);
        return holder ? holder->findChildren<InspectorCheckRow *>() : QList<InspectorCheckRow *>{};
    }
};

TEST(BuilderInspector, PicksThePanelBySelectionAndShowsNothingForAGonePiece)
{
    state::BuilderPlan start;
    start.sections = {sectionOf("s1", "Grill", true)};
    start.printers = {printerOf("p1", "kitchen", "network")};
    start.devices = {slotOf("d1", "pos", "Till")};
    InspectorHarness h(start);
    // Nothing is selected yet, so the summary is up. The key is the bare "summary", while the
    // widget's object name in the rows below carries the "bb-" prefix.
    EXPECT_EQ(h.inspector->panelKey(), QStringLiteral("summary"));
    struct Row
    {
        QSet<QString> selected;
        QString panel;
    };
    // One key gives a panel named after the piece's kind and id, two keys give the shared panel
    // even when the kinds differ, and an empty selection coming after the others leads back to the
    // summary.
    const Row rows[] = {
        {{QStringLiteral("section:s1")}, QStringLiteral("bb-section-s1")},
        {{QStringLiteral("printer:p1")}, QStringLiteral("bb-printer-p1")},
        {{QStringLiteral("device:d1")}, QStringLiteral("bb-device-d1")},
        {{QStringLiteral("section:s1"), QStringLiteral("device:d1")}, QStringLiteral("bb-many")},
        {{}, QStringLiteral("bb-summary")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.panel.toStdString());
        h.props.selected = row.selected;
        h.push();
        ASSERT_NE(h.inspector->panel(), nullptr);
        EXPECT_EQ(h.inspector->panel()->objectName(), row.panel);
    }
    // Just removed: an empty panel and no error.
    h.selectKey(QStringLiteral("section:gone"));
    // A key that matches no piece gives a null panel, not a fall back to the summary, so callers
    // of panel() have to allow for null.
    EXPECT_EQ(h.inspector->panel(), nullptr);
    EXPECT_TRUE(h.inspector->panelKey().isEmpty());
}

// A panel's name is its heading for assistive technology; a piece without a name reads "—".
TEST(BuilderInspector, APiecesNameIsTheHeadingAndANamelessOneReadsADash)
{
    state::BuilderPlan start;
    start.sections = {sectionOf("s1", "", true)};
    InspectorHarness h(start);
    h.selectKey(QStringLiteral("section:s1"));
    auto *name = h.find<design::VeltoClippedText>(QStringLiteral("bb-heading-name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral(u"—"));
    EXPECT_EQ(name->accessibleDescription(), QStringLiteral("heading"));
    // The dash belongs to the heading alone. The edit field shows the stored name, which is empty,
    // so the dash is never offered as text that could be saved.
    auto *field = h.find<CommitField>(QStringLiteral("bb-name"));
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->findChild<QLineEdit *>(), nullptr);
    EXPECT_TRUE(field->findChild<QLineEdit *>()->text().isEmpty());
}

TEST(BranchSummary, AnEmptyPlanHasNoSetupNoChitsAndNoUnroutedGroup)
{
    InspectorHarness h(state::BuilderPlan{});
    // This category is held by no section, yet the unrouted group must stay away while the plan is
    // empty.
    h.props.categories = {categoryOf("c1", "Drinks")};
    h.push();
    auto *name = h.find<QWidget>(QStringLiteral("bb-heading-name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(static_cast<design::VeltoClippedText *>(name)->text(),
              h.t()(QStringLiteral("builder.noSetup")));
    EXPECT_EQ(h.find<QWidget>(QStringLiteral("bb-kitchen-chits")), nullptr);
    EXPECT_EQ(h.find<QWidget>(QStringLiteral("bb-unrouted")), nullptr);
    // With nothing in the plan there is nothing to report, so the summary shows its all-good
    // notice rather than a list of problems.
    EXPECT_NE(h.find<QWidget>(QStringLiteral("bb-all-good")), nullptr);
}

TEST(BranchSummary, KitchenChitsOnlyWithATillAndOnlyWhileEditing)
{
    // Neither a waiter's handset nor a kitchen screen counts as a till here; a device of kind
    // "pos" does.
    state::BuilderPlan waiterOnly;
    waiterOnly.devices = {slotOf("d1", "waiter", "Handset"), slotOf("d2", "kitchen", "Screen")};
    InspectorHarness noTill(waiterOnly);
    EXPECT_EQ(noTill.find<QWidget>(QStringLiteral("bb-kitchen-chits")), nullptr);

    state::BuilderPlan withTill;
    withTill.devices = {slotOf("d1", "pos", "Till")};
    InspectorHarness h(withTill);
    auto *row = h.find<kit::DashPressable>(QStringLiteral("bb-till-chits-row"));
    ASSERT_NE(row, nullptr);
    // The first press turns the setting on and is the one change counted at the end.
    row->activate();
    EXPECT_TRUE(h.plan->tillPrintsKitchen);
    // Locked, the row is still found but its press must do nothing: had it worked, the setting
    // would have flipped back to false and the count would read 2.
    h.props.editing = false;
    h.push();
    h.find<kit::DashPressable>(QStringLiteral("bb-till-chits-row"))->activate();
    EXPECT_TRUE(h.plan->tillPrintsKitchen);
    EXPECT_EQ(h.changes, 1);
    EXPECT_NE(h.find<QWidget>(QStringLiteral("bb-locked-hint")), nullptr);
}

TEST(BranchSummary, ProblemsAreListedAndOnlyThoseNamingAPieceSelectIt)
{
    state::BuilderPlan plan;
    // A section without outputs (names a piece) and no till (names none).
    plan.sections = {sectionOf("s1", "Grill", true)};
    InspectorHarness h(plan);
    // At least one problem of each sort is needed, otherwise one half of the check below would
    // have nothing to look at.
    ASSERT_GE(h.props.problems.size(), 2);
    int tappable = 0;
    int plain = 0;
    // Rows are named by their position in the problem list, so row i must agree with problem i on
    // whether it can be pressed.
    for (int i = 0; i < h.props.problems.size(); ++i) {
        auto *row = h.find<InspectorProblemRow>(QStringLiteral("bb-problem-") + QString::number(i));
        ASSERT_NE(row, nullptr);
        (h.props.problems[i].piece ? tappable : plain) += 1;
        EXPECT_EQ(row->tappable(), h.props.problems[i].piece.has_value());
    }
    EXPECT_GT(tappable, 0);
    EXPECT_GT(plain, 0);
    // Relies on the check listing the section's problem first. The press goes through
    // props.select, which pushes again and swaps the summary for the section's panel, so the row
    // is not used after this.
    h.find<InspectorProblemRow>(QStringLiteral("bb-problem-0"))->activate();
    EXPECT_EQ(h.props.selected, QSet<QString>{QStringLiteral("section:s1")});
}

TEST(BranchSummary, UnroutedCategoriesNameTheDefaultOrADash)
{
    state::BuilderPlan plan;
    // The only section is not the default, so there is no default to name and the dash stands in
    // for it.
    plan.sections = {sectionOf("s1", "Grill", false)};
    InspectorHarness h(plan);
    h.props.categories = {categoryOf("c1", "Drinks"), categoryOf("c2", "Mains")};
    h.push();
    auto *group = h.find<QWidget>(QStringLiteral("bb-unrouted"));
    ASSERT_NE(group, nullptr);
    QStringList texts;
    for (QLabel *label : group->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.join('|').contains(QStringLiteral(u"—"))) << texts.join('|').toStdString();
    // One chip for each of the two categories, since the section holds neither.
    EXPECT_EQ(group->findChildren<kit::DashBadge *>(QStringLiteral("bb-unrouted-chip")).size(), 2);
}

TEST(InspectorCheckRow, AMixedRowTappedOnceAsksToBeChecked)
{
    // Declared before the rows, which are its children on the stack: they are destroyed first and
    // leave the parent, so it does not try to delete them as well.
    QWidget host;
    std::vector<bool> asked;
    // An absent value is the mixed state. A press on it reports true, so a partly chosen group is
    // completed rather than cleared.
    InspectorCheckRow mixed(
        std::nullopt, QStringLiteral("All"), {}, true, [&asked](bool on) { asked.push_back(on); },
        false, &host);
    mixed.activate();
    InspectorCheckRow checked(
        true, QStringLiteral("One"), {}, true, [&asked](bool on) { asked.push_back(on); }, false,
        &host);
    checked.activate();
    InspectorCheckRow locked(
        false, QStringLiteral("Two"), {}, false, [&asked](bool on) { asked.push_back(on); }, false,
        &host);
    // Both ways in are tried, since a locked row has to refuse a press as well as a direct toggle.
    locked.activate();
    locked.toggle();
    // The mixed row gave true and the checked one false; a third entry would mean the locked row
    // had called back.
    EXPECT_EQ(asked, (std::vector<bool>{true, false}));
}

// A reader meets the row alone: a button named by its label carrying the state, the box inside
// it left out, so nothing nameless is read or focused beside it.
TEST(InspectorCheckRow, ReadersMeetTheRowWithItsStateAndNotTheBox)
{
    // The last case is checked and locked together: a row that cannot be changed must still tell
    // its state.
    const struct
    {
        bool value;
        bool enabled;
    } cases[] = {{true, true}, {false, true}, {true, false}};
    QWidget host;
    new QVBoxLayout(&host);
    // Qt reports a hidden widget as invisible to readers, so host and row are put on screen;
    // otherwise the box would count as invisible merely because its parents were.
    host.show();
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " " + std::to_string(c.enabled));
        auto *row = new InspectorCheckRow(
            c.value, QStringLiteral("Grill"), {}, c.enabled, [](bool) {}, false, &host);
        host.layout()->addWidget(row);
        row->show();
        QAccessibleInterface *view = QAccessible::queryAccessibleInterface(row);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->role(), QAccessible::Button);
        EXPECT_EQ(view->text(QAccessible::Name), QStringLiteral("Grill"));
        EXPECT_TRUE(view->state().checkable);
        // The state's flags are one-bit integer fields, turned into bool to compare with the
        // expected value.
        EXPECT_EQ(bool(view->state().checked), c.value);
        EXPECT_EQ(bool(view->state().disabled), !c.enabled);
        auto *box = row->findChild<kit::DashCheckbox *>();
        ASSERT_TRUE(box);
        QAccessibleInterface *boxView = QAccessible::queryAccessibleInterface(box);
        ASSERT_TRUE(boxView);
        EXPECT_TRUE(boxView->state().invisible);
        EXPECT_FALSE(boxView->state().focusable);
        // Having no action interface and having one that lists no actions come to the same for a
        // reader: the box offers nothing to press.
        EXPECT_TRUE(!boxView->actionInterface()
                    || boxView->actionInterface()->actionNames().isEmpty());
        EXPECT_EQ(box->focusPolicy(), Qt::NoFocus);
    }
}

// Three sections with one listed category each: Grill, the default, holds c1, Bar holds c2 and the
// nameless one c3. Grill also holds "ghost", an id the tests leave out of the branch's categories,
// to show what happens to ids that are no longer listed. No section has an output.
state::BuilderPlan sectionsFixture()
{
    state::BuilderPlan plan;
    state::BuilderSection grill = sectionOf("s1", "Grill", true);
    grill.categoryIds = {QStringLiteral("c1"), QStringLiteral("ghost")};
    state::BuilderSection bar = sectionOf("s2", "Bar", false);
    bar.categoryIds = {QStringLiteral("c2")};
    state::BuilderSection nameless = sectionOf("s3", "", false);
    nameless.categoryIds = {QStringLiteral("c3")};
    plan.sections = {grill, bar, nameless};
    return plan;
}

TEST(SectionInspector, SelectAllBringsEveryCategoryHereOrTakesThemAllOut)
{
    InspectorHarness h(sectionsFixture());
    h.props.categories
        = {categoryOf("c1", "Mains"), categoryOf("c2", "Drinks"), categoryOf("c3", "Sweets")};
    h.selectKey(QStringLiteral("section:s1"));
    auto *all = h.find<InspectorCheckRow>(QStringLiteral("bb-select-all"));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->value(), std::nullopt); // mixed: one of three
    // A category held by a named section names it; by a nameless one, nothing.
    QStringList details;
    for (QLabel *label :
         h.find<QWidget>(QStringLiteral("bb-category-c2"))->findChildren<QLabel *>())
        details << label->text();
    EXPECT_TRUE(details.join('|').contains(QStringLiteral("Bar")))
        << details.join('|').toStdString();
    // The row's own label is not a QLabel, so one found inside a row is the detail text. None at
    // all means a nameless holder adds no detail, not even a dash.
    EXPECT_TRUE(
        h.find<QWidget>(QStringLiteral("bb-category-c3"))->findChildren<QLabel *>().isEmpty());

    all->activate();
    // The order shows how the move works out: the listed ids leave Grill's [c1, ghost], which
    // keeps [ghost], and then c1, c2 and c3 follow in the branch's order. The unlisted id is
    // neither lost nor doubled.
    EXPECT_EQ(h.plan->section(QStringLiteral("s1"))->categoryIds,
              (QList<QString>{QStringLiteral("ghost"), QStringLiteral("c1"), QStringLiteral("c2"),
                              QStringLiteral("c3")}));
    // The category was moved and not copied, so Bar no longer holds it.
    EXPECT_TRUE(h.plan->section(QStringLiteral("s2"))->categoryIds.isEmpty());
    // All here now: the row is checked, and changing it takes every one out of every section;
    // the id the branch no longer lists stays where it was.
    all = h.find<InspectorCheckRow>(QStringLiteral("bb-select-all"));
    EXPECT_EQ(all->value(), std::optional(true));
    all->activate();
    EXPECT_EQ(h.plan->section(QStringLiteral("s1"))->categoryIds,
              QList<QString>{QStringLiteral("ghost")});
    // All three are unrouted: taking them out does not hand c2 and c3 back to the sections that
    // held them before.
    EXPECT_EQ(state::unroutedCategories(
                  *h.plan, {QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3")})
                  .size(),
              3);
}

// Two or more pieces: their count, and a remove of them all while editing; locked, nothing to
// press.
TEST(ManySelected, RemovesTheWholeSelectionOnlyWhileEditing)
{
    state::BuilderPlan start;
    start.sections = {sectionOf("s1", "Grill", true)};
    start.devices = {slotOf("d1", "pos", "Till"), slotOf("d2", "waiter", "Handset")};
    InspectorHarness h(start);
    const QSet<QString> three{QStringLiteral("section:s1"), QStringLiteral("device:d1"),
                              QStringLiteral("device:d2")};
    // Set by hand because selectKey() takes a single key.
    h.props.selected = three;
    h.push();
    auto *name = h.find<design::VeltoClippedText>(QStringLiteral("bb-heading-name"));
    ASSERT_NE(name, nullptr);
    // The expected heading is built by the same translator with a count of 3, so the test carries
    // no wording of its own.
    state::TranslateOptions count;
    count.count = 3;
    count.args["count"] = 3;
    EXPECT_EQ(name->text(), h.t()(QStringLiteral("builder.piecesSelected"), count));
    auto *remove = h.find<kit::DashButton>(QStringLiteral("bb-remove"));
    ASSERT_NE(remove, nullptr);
    remove->activate();
    // One request carries the whole set, not one request per piece. The harness only records it,
    // so the three pieces are still there and selected when the panel is locked below.
    ASSERT_EQ(h.removed.size(), 1);
    EXPECT_EQ(h.removed.front(), three);
    h.props.editing = false;
    h.push();
    EXPECT_EQ(h.find<kit::DashButton>(QStringLiteral("bb-remove")), nullptr);
}

// Items routed one by one: their count and the way to the item routing, only when there are any.
TEST(SectionInspector, ItemOverridesPointToTheItemRoutingOnlyWhenThereAreAny)
{
    InspectorHarness h(sectionsFixture());
    int opened = 0;
    h.props.toItemRouting = [&opened] { ++opened; };
    h.props.categories = {categoryOf("c1", "Mains")};
    h.selectKey(QStringLiteral("section:s1"));
    // No entry for any section yet: a missing count has to read as none.
    EXPECT_EQ(h.find<kit::DashButton>(QStringLiteral("bb-item-routing")), nullptr);
    h.props.itemOverrides[QStringLiteral("s2")] = 5; // another section's
    h.push();
    EXPECT_EQ(h.find<kit::DashButton>(QStringLiteral("bb-item-routing")), nullptr);
    h.props.itemOverrides[QStringLiteral("s1")] = 2;
    h.push();
    auto *link = h.find<kit::DashButton>(QStringLiteral("bb-item-routing"));
    ASSERT_NE(link, nullptr);
    link->activate();
    EXPECT_EQ(opened, 1);
    // Going to the item routing is navigation and must leave the plan as it is.
    EXPECT_EQ(h.changes, 0);
}

TEST(SectionInspector, OutputsCookingAndDefaultFollowThePlan)
{
    state::BuilderPlan plan = sectionsFixture();
    InspectorHarness h(plan);
    h.selectKey(QStringLiteral("section:s2"));
    // The fixture links no printer or screen to Bar, so its outputs are told as an empty box.
    EXPECT_TRUE(h.emptyBoxes().contains(h.t()(QStringLiteral("builder.noOutputs"))));
    EXPECT_EQ(h.find<QWidget>(QStringLiteral("bb-cooking")), nullptr);
    // Open items are keyed by section id, and the cooking notice appears once this section has
    // some.
    h.props.openItems[QStringLiteral("s2")] = 4;
    h.push();
    EXPECT_NE(h.find<QWidget>(QStringLiteral("bb-cooking")), nullptr);
    h.find<kit::DashButton>(QStringLiteral("bb-make-default"))->activate();
    EXPECT_TRUE(h.plan->section(QStringLiteral("s2"))->isDefault);
    // Making one section the default takes the mark from the previous one in the same step, so the
    // plan does not end up with two.
    EXPECT_FALSE(h.plan->section(QStringLiteral("s1"))->isDefault);
    // A section that is already the default has nothing left to offer here.
    EXPECT_EQ(h.find<kit::DashButton>(QStringLiteral("bb-make-default")), nullptr);
}

TEST(SectionInspector, ANameCommitsOnceAndTheFieldSurvivesThePlansChanges)
{
    InspectorHarness h(sectionsFixture());
    h.selectKey(QStringLiteral("section:s1"));
    auto *name = h.find<CommitField>(QStringLiteral("bb-name"));
    ASSERT_NE(name, nullptr);
    // In Qt setText() does not emit textEdited, which stands for typing by the user, so the signal
    // is sent by hand on the next line to make the field see an edit.
    name->input()->lineEdit()->setText(QStringLiteral("Hot"));
    name->input()->lineEdit()->textEdited(QStringLiteral("Hot"));
    name->commit();
    EXPECT_EQ(h.plan->section(QStringLiteral("s1"))->name, QStringLiteral("Hot"));
    // The same widget must still be there after the plan came back through push(). A field rebuilt
    // on each change would lose the cursor and focus of whoever is typing.
    EXPECT_EQ(h.find<CommitField>(QStringLiteral("bb-name")), name);
    // The text now equals the stored name, so a second commit, as when focus leaves after Enter,
    // must not count as another change.
    name->commit();
    EXPECT_EQ(h.changes, 1);
}

TEST(PrinterInspector, SwitchingConnectionDropsAndRestoresThePortAndKeepsTheAddress)
{
    state::BuilderPlan plan;
    state::BuilderPrinter printer = printerOf("p1", "receipt", "network");
    printer.ip = QStringLiteral("10.0.0.9");
    // Differs from the port that a switch back to network gives, so the test can tell a port that
    // was kept from one that was set anew.
    printer.port = 515;
    plan.printers = {printer};
    InspectorHarness h(plan);
    h.selectKey(QStringLiteral("printer:p1"));
    auto *connection = h.find<kit::DashSegmentedControl>(QStringLiteral("bb-connection"));
    ASSERT_NE(connection, nullptr);
    connection->segments()[1]->activate(); // usb
    EXPECT_EQ(h.plan->printers.front().connection, QStringLiteral("usb"));
    EXPECT_EQ(h.plan->printers.front().port, std::nullopt);
    // The address outlives the change to usb although it is not used there, so switching back does
    // not ask for it again.
    EXPECT_EQ(h.plan->printers.front().ip, QStringLiteral("10.0.0.9"));
    EXPECT_NE(h.find<QWidget>(QStringLiteral("bb-host-select")), nullptr);
    h.find<kit::DashSegmentedControl>(QStringLiteral("bb-connection"))->segments()[0]->activate();
    // The typed 515 went away with the switch to usb; returning to network sets 9100 instead of
    // recalling it.
    EXPECT_EQ(h.plan->printers.front().port, 9100);
    EXPECT_EQ(h.plan->printers.front().ip, QStringLiteral("10.0.0.9"));
}

TEST(PrinterInspector, TypedAddressesAndPortsAreCheckedAtTheField)
{
    state::BuilderPlan plan;
    state::BuilderPrinter printer = printerOf("p1", "kitchen", "network");
    printer.ip = QStringLiteral("10.0.0.9");
    plan.printers = {printer};
    InspectorHarness h(plan);
    h.selectKey(QStringLiteral("printer:p1"));
    // Types into a field and commits as a user would, then returns the field so its message can be
    // read. The field is looked up anew for each call.
    const auto type = [&h](const char *field, const QString &text) {
        auto *input = h.find<CommitField>(QString::fromLatin1(field));
        input->input()->lineEdit()->setText(text);
        input->input()->lineEdit()->textEdited(text);
        input->commit();
        return input;
    };
    // The last part is above 255, so this is no address: the field says so and the plan keeps the
    // earlier one.
    CommitField *ip = type("bb-ip", QStringLiteral("10.0.0.300"));
    EXPECT_TRUE(ip->message().has_value());
    EXPECT_EQ(h.plan->printers.front().ip, QStringLiteral("10.0.0.9"));
    // Spaces around a valid address are dropped before it is stored, and the field then shows the
    // stored form and not what was typed.
    type("bb-ip", QStringLiteral("  10.0.0.12 "));
    EXPECT_EQ(h.plan->printers.front().ip, QStringLiteral("10.0.0.12"));
    EXPECT_EQ(ip->text(), QStringLiteral("10.0.0.12"));
    // Blank input clears the address to no value instead of storing an empty string or raising an
    // error.
    type("bb-ip", QStringLiteral("   "));
    EXPECT_EQ(h.plan->printers.front().ip, std::nullopt);
    // Ports end at 65535. This printer never had one, so a refused port leaves it without.
    CommitField *port = type("bb-port", QStringLiteral("70000"));
    EXPECT_TRUE(port->message().has_value());
    EXPECT_EQ(h.plan->printers.front().port, std::nullopt);
    type("bb-port", QStringLiteral("515"));
    EXPECT_EQ(h.plan->printers.front().port, 515);
}

TEST(PrinterInspector, AReceiptPrinterWithoutTillsShowsTheTitleAndNoRows)
{
    state::BuilderPlan plan;
    plan.printers = {printerOf("p1", "receipt", "network")};
    // A kitchen screen prints no receipts, so the plan has a device but none that this printer
    // could serve.
    plan.devices = {slotOf("d1", "kitchen", "Screen")};
    InspectorHarness h(plan);
    h.selectKey(QStringLiteral("printer:p1"));
    // Checked first because rowsIn() gives an empty list for a missing group too.
    ASSERT_NE(h.find<QWidget>(QStringLiteral("bb-prints-for")), nullptr);
    EXPECT_TRUE(h.rowsIn(QStringLiteral("bb-prints-for")).isEmpty());
}

// Kinds here are those of registered devices, where a kitchen screen is "kds", while the slot it
// fills is of kind "kitchen".
api::PlanRegisteredDevice registeredOf(const char *id, const char *kind, const char *code)
{
    api::PlanRegisteredDevice device;
    device.id = QString::fromLatin1(id);
    device.kind = QString::fromLatin1(kind);
    device.code = QString::fromLatin1(code);
    return device;
}

// Picks the option at `index` of a select as a click on its list would.
void choose(kit::DashSelect *select, int index)
{
    // A fatal check in a helper ends the helper and not the test that called it, so the caller
    // goes on to its own expectations after a failure here.
    ASSERT_NE(select, nullptr);
    select->trigger()->activate();
    settle();
    // The list exists once the trigger has opened it, so it is fetched after the press.
    ASSERT_NE(select->openList(), nullptr);
    const auto rows = select->openList()->findChildren<kit::DashPressable *>();
    ASSERT_GT(rows.size(), index);
    rows[index]->activate();
    settle();
}

// A usb printer is plugged into any slot, a kitchen screen too, and "no choice" stores none; so
// for the brand. A receipt printer's rows make it a till's receipt printer or clear it; a
// kitchen printer's rows link and cut sections.
TEST(PrinterInspector, ChoicesAndRowsWriteThePrinterAndItsLinks)
{
    state::BuilderPlan plan;
    plan.printers = {printerOf("p1", "receipt", "usb"), printerOf("p2", "kitchen", "network")};
    plan.devices = {slotOf("d1", "pos", "Till"), slotOf("d2", "kitchen", "Screen")};
    plan.sections = {sectionOf("s1", "Grill", true)};
    InspectorHarness h(plan);
    h.selectKey(QStringLiteral("printer:p1"));
    auto *host = h.find<kit::DashSelect>(QStringLiteral("bb-host-select"));
    ASSERT_NE(host, nullptr);
    ASSERT_EQ(host->options().size(), 3U); // none, Till, Screen
    // Index 0 is "none", so 2 is the second device, the kitchen screen d2.
    choose(host, 2);
    EXPECT_EQ(h.plan->printer(QStringLiteral("p1"))->hostDeviceId, QStringLiteral("d2"));
    // The edit has pushed a new plan, so the select is looked up again rather than reusing the
    // earlier pointer.
    choose(h.find<kit::DashSelect>(QStringLiteral("bb-host-select")), 0);
    EXPECT_EQ(h.plan->printer(QStringLiteral("p1"))->hostDeviceId, std::nullopt);
    choose(h.find<kit::DashSelect>(QStringLiteral("bb-brand")), 1);
    EXPECT_EQ(h.plan->printer(QStringLiteral("p1"))->brand, QStringLiteral("epson"));
    choose(h.find<kit::DashSelect>(QStringLiteral("bb-brand")), 0);
    EXPECT_EQ(h.plan->printer(QStringLiteral("p1"))->brand, std::nullopt);

    // Only the till prints receipts here, not the kitchen screen.
    ASSERT_EQ(h.rowsIn(QStringLiteral("bb-prints-for")).size(), 1);
    // The same row links on the first press and unlinks on the second. The link is stored on the
    // till and not on the printer, which is why the device is checked.
    h.rowsIn(QStringLiteral("bb-prints-for")).front()->activate();
    EXPECT_EQ(h.plan->device(QStringLiteral("d1"))->receiptPrinterId, QStringLiteral("p1"));
    h.rowsIn(QStringLiteral("bb-prints-for")).front()->activate();
    EXPECT_EQ(h.plan->device(QStringLiteral("d1"))->receiptPrinterId, std::nullopt);

    h.selectKey(QStringLiteral("printer:p2"));
    ASSERT_EQ(h.rowsIn(QStringLiteral("bb-prints-sections")).size(), 1);
    // For a kitchen printer the link is stored on the section, in its list of printer ids.
    h.rowsIn(QStringLiteral("bb-prints-sections")).front()->activate();
    EXPECT_EQ(h.plan->section(QStringLiteral("s1"))->printerIds,
              QList<QString>{QStringLiteral("p2")});
    h.rowsIn(QStringLiteral("bb-prints-sections")).front()->activate();
    EXPECT_TRUE(h.plan->section(QStringLiteral("s1"))->printerIds.isEmpty());
    // Four pairs of set and clear: host, brand, receipt printer and section. Each choice was
    // exactly one edit, with none sent twice or on the side.
    EXPECT_EQ(h.changes, 8);
}

// A till's receipt printer: "no printer" clears it, a printer links it.
TEST(DeviceInspector, TheReceiptChoiceLinksOrClearsThePrinter)
{
    state::BuilderPlan plan;
    plan.printers = {printerOf("p1", "receipt", "network"), printerOf("p2", "kitchen", "network")};
    // A waiter's handset gets the receipt choice just as a till does, while a kitchen screen has
    // no receipts group.
    plan.devices = {slotOf("d1", "waiter", "Handset")};
    InspectorHarness h(plan);
    h.selectKey(QStringLiteral("device:d1"));
    auto *receipts = h.find<kit::DashSelect>(QStringLiteral("bb-receipt-select"));
    ASSERT_NE(receipts, nullptr);
    ASSERT_EQ(receipts->options().size(), 2U); // none and the one receipt printer
    choose(receipts, 1);
    EXPECT_EQ(h.plan->device(QStringLiteral("d1"))->receiptPrinterId, QStringLiteral("p1"));
    choose(h.find<kit::DashSelect>(QStringLiteral("bb-receipt-select")), 0);
    EXPECT_EQ(h.plan->device(QStringLiteral("d1"))->receiptPrinterId, std::nullopt);
}

TEST(DeviceInspector, OffersDevicesOfTheSlotsKindAndMovesOneThatIsHeldElsewhere)
{
    state::BuilderPlan plan;
    state::BuilderDevice front = slotOf("d1", "pos", "Front");
    state::BuilderDevice back = slotOf("d2", "pos", "Back");
    // T1 is already taken by Back, and must still be offered to Front.
    back.deviceId = QStringLiteral("r1");
    plan.devices = {front, back, slotOf("d3", "kitchen", "Screen")};
    InspectorHarness h(plan);
    h.props.registeredDevices = {registeredOf("r1", "pos", "T1"), registeredOf("r2", "kds", "K1")};
    h.selectKey(QStringLiteral("device:d1"));
    auto *select = h.find<kit::DashSelect>(QStringLiteral("bb-device-select"));
    ASSERT_NE(select, nullptr);
    // K1 is left out because its kind does not fit a till's slot.
    ASSERT_EQ(select->options().size(), 2U); // none, T1
    EXPECT_EQ(select->options()[1].value.toString(), QStringLiteral("r1"));
    // No receipt printer in the plan.
    EXPECT_TRUE(h.emptyBoxes().contains(h.t()(QStringLiteral("builder.noReceiptPrinters"))));
    // A slot never saved gets no code.
    EXPECT_TRUE(h.emptyBoxes().contains(h.t()(QStringLiteral("builder.saveForCode"))));
    // Choosing T1 here takes it from Back: one device fills at most one slot.
    select->trigger()->activate();
    settle();
    ASSERT_NE(select->openList(), nullptr);
    select->openList()->findChildren<kit::DashPressable *>()[1]->activate();
    settle();
    EXPECT_EQ(h.plan->device(QStringLiteral("d1"))->deviceId, QStringLiteral("r1"));
    EXPECT_EQ(h.plan->device(QStringLiteral("d2"))->deviceId, std::nullopt);
    // Giving the device to Front and taking it from Back are one edit, so there is no plan in
    // between where both slots hold it or neither does.
    EXPECT_EQ(h.changes, 1);
    h.selectKey(QStringLiteral("device:d3"));
    auto *screens = h.find<kit::DashSelect>(QStringLiteral("bb-device-select"));
    ASSERT_NE(screens, nullptr);
    ASSERT_EQ(screens->options().size(), 2U);
    // The kitchen slot is offered the "kds" device, so kinds are matched by meaning and not by
    // equal text.
    EXPECT_EQ(screens->options()[1].value.toString(), QStringLiteral("r2"));
    EXPECT_EQ(h.find<QWidget>(QStringLiteral("bb-receipts")), nullptr);
}

// The slot's presence reads as the cards read it: the words in the success colour only while
// online, and a device taken by another slot leaves this one not set up.
TEST(DeviceInspector, PresenceIsToldInTheCardsTones)
{
    using namespace std::chrono_literals;
    // A fixed time handed in through the props, so the result does not depend on the clock of the
    // machine.
    const api::ApiDateTime now{std::chrono::sys_days{std::chrono::year{2026} / 5 / 1}};
    api::PlanRegisteredDevice fresh = registeredOf("r1", "pos", "T1");
    // One minute since the last sign counts as online and one hour as offline. The limit lies
    // somewhere between and is not pinned here.
    fresh.lastSeenAt = now - 1min;
    api::PlanRegisteredDevice stale = registeredOf("r2", "pos", "T2");
    stale.lastSeenAt = now - 1h;
    state::BuilderPlan plan;
    state::BuilderDevice online = slotOf("d1", "pos", "Front");
    online.deviceId = QStringLiteral("r1");
    state::BuilderDevice offline = slotOf("d2", "pos", "Back");
    offline.deviceId = QStringLiteral("r2");
    plan.devices = {online, offline, slotOf("d3", "pos", "Bar")};
    InspectorHarness h(plan);
    h.props.registeredDevices = {fresh, stale};
    h.props.now = now;
    const design::VeltoColors &colors = design::VeltoColors::of(h.inspector);
    struct Row
    {
        const char *key;
        state::PresenceTone tone;
        QColor words;
    };
    // The third slot has no device, which is a tone of its own, yet its words share the muted
    // colour of an offline one.
    const Row rows[] = {
        {"device:d1", state::PresenceTone::Online, colors.success},
        {"device:d2", state::PresenceTone::Offline, colors.textMuted},
        {"device:d3", state::PresenceTone::Unclaimed, colors.textMuted},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.key);
        h.selectKey(QString::fromLatin1(row.key));
        auto *dot = h.find<builder::PresenceDot>(QStringLiteral("bb-presence"));
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(dot->tone(), row.tone);
        EXPECT_EQ(dot->labelWidget()->palette().color(QPalette::WindowText), row.words);
    }
    // Bar takes T1 from Front: Front is then not set up.
    h.props.change([](const state::PlanPtr &current) {
        // The change is sent as another panel would send it. d3 gets r1, d1 is cleared and d2 is
        // returned as it was, so its device is left alone.
        return state::sharePlan(current->mapDevices([](const state::BuilderDevice &d) {
            state::BuilderDevice::Change edit;
            // An OptionalChange holding no value says "clear this field", which differs from
            // leaving the change unset, where the copy keeps what it had.
            edit.deviceId = d.id == QLatin1String("d3")
                                ? state::OptionalChange<QString>(QStringLiteral("r1"))
                                : state::OptionalChange<QString>(std::nullopt);
            return d.id == QLatin1String("d2") ? d : d.copyWith(edit);
        }));
    });
    h.selectKey(QStringLiteral("device:d1"));
    auto *dot = h.find<builder::PresenceDot>(QStringLiteral("bb-presence"));
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->tone(), state::PresenceTone::Unclaimed);
    EXPECT_EQ(dot->labelWidget()->text(), h.t()(QStringLiteral("builder.notSetUp")));
}

// The set-up code stands in the device's group and is the same one after the plan changes, so a
// code issued for the slot stays shown while the slot is edited.
TEST(DeviceInspector, TheSetUpCodeStaysInTheDevicesGroupAcrossEdits)
{
    state::BuilderPlan plan;
    plan.devices = {slotOf("d1", "pos", "Front")};
    InspectorHarness h(plan);
    // Only a saved slot gets a code; without this entry the panel would ask for the slot to be
    // saved first.
    h.props.savedDeviceIds = {QStringLiteral("d1")};
    h.selectKey(QStringLiteral("device:d1"));
    // Turns null by itself if the widget is deleted, so a code rebuilt during the edit is noticed
    // instead of leaving a dangling pointer.
    const QPointer<SetupCode> code = h.find<SetupCode>(QStringLiteral("bb-code-d1"));
    ASSERT_NE(code, nullptr);
    // The group is looked up on each call because it may be replaced while the code lives on.
    // Being visible also requires that its parents are on screen, so a code kept but parked out of
    // sight would fail.
    const auto inDeviceGroup = [&h](QWidget *widget) {
        QWidget *group = h.find<QWidget>(QStringLiteral("bb-the-device"));
        return group && group->isAncestorOf(widget) && widget->isVisible();
    };
    EXPECT_TRUE(inDeviceGroup(code));
    auto *name = h.find<CommitField>(QStringLiteral("bb-name"));
    ASSERT_NE(name, nullptr);
    name->input()->lineEdit()->setText(QStringLiteral("Front till"));
    name->input()->lineEdit()->textEdited(QStringLiteral("Front till"));
    name->commit();
    settle();
    // Makes sure the edit reached the plan; otherwise the code would have survived nothing.
    ASSERT_EQ(h.plan->device(QStringLiteral("d1"))->name, QStringLiteral("Front till"));
    ASSERT_FALSE(code.isNull());
    EXPECT_TRUE(inDeviceGroup(code));
    // Keeping the old code is not enough: a second one must not have been made beside it.
    EXPECT_EQ(h.inspector->findChildren<SetupCode *>().size(), 1);
}

} // namespace inspector_tests
} // namespace velto::admin
