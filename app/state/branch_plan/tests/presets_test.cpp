/*
 * Checks the plans built from the four presets, the reverse step that recognises a preset from a
 * plan, and the diff between two plans. The preset tests flatten each plan into short strings and
 * compare them with a table, then pass the same plan to checkPlan and setupOf. The diff test
 * starts from a Sections preset, applies one edit per case and compares the piece keys reported as
 * added, changed and removed. Expected ids such as id3 depend on the order in which planForSetup
 * draws them, so reordering that work changes the tables here.
 */
#include "state/branch_plan/presets.h"

#include "state/branch_plan/checks.h"
#include "state/branch_plan/diff.h"
#include "state/branch_plan/edits.h"

#include <gtest/gtest.h>

namespace velto::state {
namespace {

// The names are given in the order of SetupNames' fields. The expected strings in the tables
// repeat them, so change both together.
SetupNames presetNames()
{
    return {QStringLiteral("Till 1"),
            QStringLiteral("Receipt printer"),
            QStringLiteral("Kitchen printer"),
            QStringLiteral("Kitchen screen"),
            QStringLiteral("Kitchen"),
            QStringLiteral("Hot"),
            QStringLiteral("Cold"),
            QStringLiteral("Hot screen"),
            QStringLiteral("Cold screen")};
}

// Ids drawn in order: "id1", "id2", ...
struct PresetIds
{
    int drawn = 0;
    PieceIdOverride ids{[this] { return QStringLiteral("id%1").arg(++drawn); }};
};

// Turns each problem into its code name, with "!" added when it is blocking, so one string list
// covers which problems were found, their order and their severity.
QStringList presetFindings(const BuilderPlan &plan)
{
    QStringList out;
    for (const Problem &problem : checkPlan(plan))
        out << memberName(problem.code) + (problem.blocking ? QStringLiteral("!") : QString());
    return out;
}

TEST(PlanPresetsTest, EachPresetsPiecesLinksAndChecks)
{
    struct Case
    {
        state::Setup setup;
        QStringList devices;  // "id name kind"
        QStringList printers; // "id name connection"
        QStringList sections; // "id name default screens printers categories"
        bool till;
        QStringList findings;
    };
    // In a section string, "id4 Cold 0 id6 - -" reads as id id4, name Cold, not the default,
    // screen id6, no printers and no categories. The Sections preset gives all categories to the
    // first section and none to the second.
    const Case cases[] = {
        {state::Setup::Till, {"id1 Till 1 pos"}, {"id2 Receipt printer usb"}, {}, true, {}},
        {state::Setup::TillPrinter,
         {"id1 Till 1 pos"},
         {"id2 Receipt printer usb", "id4 Kitchen printer network"},
         {"id3 Kitchen 1 - id4 c1,c2"},
         false,
         // The new kitchen printer has no address until the user types one.
         {"printerNoAddress!"}},
        {state::Setup::TillScreen,
         {"id1 Till 1 pos", "id4 Kitchen screen kitchen"},
         {"id2 Receipt printer usb"},
         {"id3 Kitchen 1 id4 - c1,c2"},
         false,
         {}},
        {state::Setup::Sections,
         {"id1 Till 1 pos", "id5 Hot screen kitchen", "id6 Cold screen kitchen"},
         {"id2 Receipt printer usb"},
         {"id3 Hot 1 id5 - c1,c2", "id4 Cold 0 id6 - -"},
         false,
         {}},
    };
    const QList<QString> categories{QStringLiteral("c1"), QStringLiteral("c2")};
    for (const Case &c : cases) {
        SCOPED_TRACE(toString(c.setup).toStdString());
        // Numbering begins again at id1 for each case, which is why every preset's till is id1 and
        // its receipt printer id2.
        const PresetIds ids;
        const PlanPtr plan = planForSetup(c.setup, presetNames(), categories);
        QStringList devices, printers, sections;
        for (const BuilderDevice &d : plan->devices)
            devices << d.id + ' ' + d.name + ' ' + d.kind;
        for (const BuilderPrinter &p : plan->printers)
            printers << p.id + ' ' + p.name + ' ' + p.connection;
        // An empty list becomes "-" so that each section string keeps the same number of fields
        // and a missing screen can't be mistaken for a missing printer.
        const auto listed = [](const QList<QString> &ids) {
            return ids.isEmpty() ? QStringLiteral("-") : ids.join(QLatin1Char(','));
        };
        for (const BuilderSection &s : plan->sections)
            sections << s.id + ' ' + s.name + ' ' + QString::number(int(s.isDefault)) + ' '
                            + listed(s.screenIds) + ' ' + listed(s.printerIds) + ' '
                            + listed(s.categoryIds);
        EXPECT_EQ(devices, c.devices);
        EXPECT_EQ(printers, c.printers);
        EXPECT_EQ(sections, c.sections);
        EXPECT_EQ(plan->tillPrintsKitchen, c.till);
        EXPECT_EQ(presetFindings(*plan), c.findings);
        // The round trip: the plan made for a setup has to be recognised as that same setup.
        EXPECT_EQ(setupOf(*plan), c.setup);
        // The till and its receipt printer point at each other.
        EXPECT_EQ(plan->devices[0].receiptPrinterId, plan->printers[0].id);
        // Index 0 is the till among the devices and the receipt printer among the printers in all
        // four presets; the link is checked from both ends.
        EXPECT_EQ(plan->printers[0].hostDeviceId, plan->devices[0].id);
        EXPECT_EQ(plan->printers[0].paperMm, 80);
    }
}

TEST(PlanPresetsTest, CategoriesArePlacedPositionsAndCopied)
{
    const PresetIds ids;
    QList<QString> categories{QStringLiteral("c1")};
    const PlanPtr plan = planForSetup(state::Setup::TillPrinter, presetNames(), categories);
    // Appended after the plan was built, so the plan must still hold c1 alone.
    categories.append(QStringLiteral("c2"));
    EXPECT_EQ(plan->sections[0].categoryIds, QList<QString>{QStringLiteral("c1")});
    // The kitchen printer gets a port but no address, and the missing address is what the
    // printerNoAddress finding in the test above reports.
    EXPECT_EQ(plan->printers[1].port, 9100);
    EXPECT_FALSE(plan->printers[1].ip.has_value());
    // The positions form a grid with columns at x 0, 340 and 680 and rows 180 apart. The receipt
    // printer sits at (0, 180), the section in the middle column and the kitchen printer in the
    // right one.
    EXPECT_EQ(QPointF(plan->printers[0].x, plan->printers[0].y), QPointF(0, 180));
    EXPECT_EQ(QPointF(plan->sections[0].x, plan->sections[0].y), QPointF(340, 0));
    EXPECT_EQ(QPointF(plan->printers[1].x, plan->printers[1].y), QPointF(680, 0));

    // With no categories at all, the first section is left empty too, and the plan still has no
    // findings.
    const PlanPtr split = planForSetup(state::Setup::Sections, presetNames(), {});
    EXPECT_TRUE(split->sections[0].categoryIds.isEmpty());
    EXPECT_TRUE(checkPlan(*split).isEmpty());
    // Device 2 is the Cold screen, in the right column one row down.
    EXPECT_EQ(QPointF(split->devices[2].x, split->devices[2].y), QPointF(680, 180));
}

TEST(PlanPresetsTest, SetupOfLooksOnlyAtSections)
{
    // Only the screen and printer lists vary, since these, along with the number of sections, are
    // what the cases depend on. The id "x" in them names no piece in the plan.
    const auto section = [](QList<QString> screens, QList<QString> printers) {
        return BuilderSection{QStringLiteral("s"), QStringLiteral("S"), true, {},
                              std::move(screens),  std::move(printers), 0,    0};
    };
    const QList<QString> one{QStringLiteral("x")};
    struct Case
    {
        const char *name;
        QList<BuilderSection> sections;
        bool anyDevice;
        std::optional<state::Setup> setup;
    };
    // Exactly one section with only a screen or only a printer gives TillScreen or TillPrinter.
    // Other section layouts give Sections, even a single section with both or neither. Devices
    // matter just when there are no sections: with one the answer is Till, with an empty plan it
    // is nullopt.
    const Case cases[] = {
        {"no pieces", {}, false, std::nullopt},
        {"slots only", {}, true, state::Setup::Till},
        {"one section with a screen", {section(one, {})}, false, state::Setup::TillScreen},
        {"one section with a printer", {section({}, one)}, true, state::Setup::TillPrinter},
        {"one section with both", {section(one, one)}, true, state::Setup::Sections},
        {"one section with neither", {section({}, {})}, true, state::Setup::Sections},
        {"two sections", {section({}, one), section({}, one)}, true, state::Setup::Sections},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BuilderPlan plan;
        plan.sections = c.sections;
        if (c.anyDevice)
            plan.devices = {{QStringLiteral("d"), QStringLiteral("pos"), QStringLiteral("T"),
                             std::nullopt, std::nullopt, 0, 0}};
        EXPECT_EQ(setupOf(plan), c.setup);
    }
}

TEST(PlanDiffTest, AddedChangedAndRemovedIgnoringPosition)
{
    const PresetIds ids;
    // The Sections preset holds till id1, receipt printer id2, sections id3 Hot and id4 Cold, and
    // screens id5 and id6. The keys in the cases refer to these.
    const PlanPtr before
        = planForSetup(state::Setup::Sections, presetNames(), {QStringLiteral("c")});
    // A key is the kind and the id joined by a colon, such as "section:id3", the same form that
    // movePieces and removePieces take.
    const auto keysOf = [](const QList<PieceRef> &refs) {
        QStringList out;
        for (const PieceRef &ref : refs)
            out << ref.key();
        return out;
    };
    struct Case
    {
        const char *name;
        PlanEdit edit;
        QStringList added, changed, removed;
    };
    const Case cases[] = {
        {"itself", [](const PlanPtr &p) { return p; }, {}, {}, {}},
        {"a section dragged",
         [](const PlanPtr &p) {
             // A move alone changes nothing but the position, so all three lists stay empty.
             return movePieces(p, {{QStringLiteral("section:id3"), QPointF(500, 500)}});
         },
         {},
         {},
         {}},
        {"a section renamed and dragged",
         [](const PlanPtr &p) {
             // The piece is both moved and renamed, so it is reported once, under changed, because
             // of its name.
             return sharePlan(movePieces(p, {{QStringLiteral("section:id3"), QPointF(5, 5)}})
                                  ->mapSections([](const BuilderSection &s) {
                                      return s.id == QStringLiteral("id3")
                                                 ? s.copyWith({.name = QStringLiteral("Grill")})
                                                 : s;
                                  }));
         },
         {},
         {"section:id3"},
         {}},
        {"a printer given a brand",
         [](const PlanPtr &p) {
             // The edit touches every printer, but this preset has just id2, so one key is
             // expected.
             return sharePlan(p->mapPrinters([](const BuilderPrinter &printer) {
                 return printer.copyWith({.brand = QStringLiteral("star")});
             }));
         },
         {},
         {"printer:id2"},
         {}},
        {"a screen removed and a printer added, listed by kind",
         [](const PlanPtr &p) {
             // Removing screen id6 also takes it out of section id4's screen list. That is why id4
             // is expected under changed although the edit never names it.
             BuilderPlan next = *removePieces(p, {QStringLiteral("device:id6")});
             next.printers.append({QStringLiteral("new"), QStringLiteral("kitchen"),
                                   QStringLiteral("K"), QStringLiteral("usb"), std::nullopt,
                                   std::nullopt, std::nullopt, 80, std::nullopt, 0, 0});
             return sharePlan(next);
         },
         {"printer:new"},
         {"section:id4"},
         {"device:id6"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each edit returns a plan of its own and leaves before as it was, so the cases share one
        // starting plan and can run in any order.
        const PlanDiff diff = diffPlans(*before, *c.edit(before));
        EXPECT_EQ(keysOf(diff.added), c.added);
        EXPECT_EQ(keysOf(diff.changed), c.changed);
        EXPECT_EQ(keysOf(diff.removed), c.removed);
    }
}

} // namespace
} // namespace velto::state
