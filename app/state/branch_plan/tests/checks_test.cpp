/*
 * Exercises the plan checks and the section edits on small plans built in memory. Three helpers
 * make the pieces, and findings flattens the result of checkPlan into short texts, so a table row
 * can state its whole expected outcome. The later tests cover the worst finding per piece,
 * category routing and the default section. Edits are compared with the shared plan they started
 * from, which has to stay as it was.
 */
#include "state/branch_plan/checks.h"

#include <gtest/gtest.h>

namespace velto::state {
namespace {

// Filled by position, so the values must follow the field order of BuilderDevice. The slot has no
// registered device and sits at 0, 0.
BuilderDevice checkDevice(const char *id, const char *kind, const char *name,
                          std::optional<QString> receipt = std::nullopt)
{
    return {QString::fromLatin1(id),
            QString::fromLatin1(kind),
            QString::fromLatin1(name),
            std::move(receipt),
            std::nullopt,
            0,
            0};
}

// The name is always "Printer" and the port 9100, so a row varies only the role, the connection,
// the address and the host.
BuilderPrinter checkPrinter(const char *id, const char *role, const char *connection,
                            std::optional<QString> ip, std::optional<QString> host = std::nullopt)
{
    return {QString::fromLatin1(id),
            QString::fromLatin1(role),
            QStringLiteral("Printer"),
            QString::fromLatin1(connection),
            std::nullopt,
            std::move(ip),
            9100,
            80,
            std::move(host),
            0,
            0};
}

// Categories start empty; a test that routes them sets categoryIds afterwards.
BuilderSection checkSection(const char *id, const char *name, bool isDefault,
                            QList<QString> screens = {}, QList<QString> printers = {})
{
    return {QString::fromLatin1(id), QString::fromUtf8(name), isDefault, {},
            std::move(screens),      std::move(printers),     0,         0};
}

// "code@piece" per finding, a trailing "!" for blocking ones, in the order found.
QStringList findings(const BuilderPlan &plan)
{
    QStringList out;
    for (const Problem &problem : checkPlan(plan)) {
        // A blocking SectionNoName on section a becomes "sectionNoName@a!". A finding about the
        // plan as a whole has no piece and prints its bare code, as in "noPos".
        out << memberName(problem.code)
                   + (problem.piece ? QLatin1Char('@') + problem.piece->id : QString())
                   + (problem.blocking ? QStringLiteral("!") : QString());
    }
    return out;
}

// The lists are compared whole and in order, so a row fails on an extra finding or a changed order
// as well as on a missing one.
TEST(PlanChecksTest, FindingsByRule)
{
    // Ids the rows use to link pieces: p the receipt printer, k a kitchen printer, d a kitchen
    // screen.
    const QString p = QStringLiteral("p");
    const QString k = QStringLiteral("k");
    const QString d = QStringLiteral("d");
    // This till and the receipt printer below raise no findings together, so what a row reports
    // comes from the pieces it adds or replaces.
    const BuilderDevice till = checkDevice("t", "pos", "Till", p);
    const BuilderPrinter receipt
        = checkPrinter("p", "receipt", "network", QStringLiteral("10.0.0.5"));
    struct Case
    {
        const char *name;
        BuilderPlan plan;
        QStringList expected;
    };
    // A lone handset passes without "noPos", while a plan with only printers, or with a kitchen
    // screen and no till, reports it. " Grill" and "grill " count as one name and both sections
    // are reported. "noDefaultSection" stands for no default as well as for two. In the row with
    // the screen of no section, the section names a screen "x" that is not in the plan, and that
    // still counts as an output. The unused printer row lists the blocking finding ahead of the
    // two warnings.
    const Case cases[] = {
        {"the empty plan", {}, {}},
        {"one named waiter handset", {{checkDevice("w", "waiter", "Handset")}, {}, {}, false}, {}},
        {"names equal but for case and spaces",
         {{till},
          {receipt, checkPrinter("k", "kitchen", "network", QStringLiteral("10.0.0.6"))},
          {checkSection("a", " Grill", true, {}, {k}), checkSection("b", "grill ", false, {}, {k})},
          false},
         {"sectionDuplicateName@a!", "sectionDuplicateName@b!"}},
        {"two blank names are no duplicates",
         {{till},
          {receipt, checkPrinter("k", "kitchen", "network", QStringLiteral("10.0.0.6"))},
          {checkSection("a", " ", true, {}, {k}), checkSection("b", "", false, {}, {k})},
          false},
         {"sectionNoName@a!", "sectionNoName@b!"}},
        {"a section without output and without the default flag",
         {{till}, {receipt}, {checkSection("a", "Grill", false)}, false},
         {"sectionNoOutput@a!", "noDefaultSection!"}},
        {"two default sections",
         {{till, checkDevice("d", "kitchen", "KDS")},
          {receipt},
          {checkSection("a", "A", true, {d}), checkSection("b", "B", true, {d})},
          false},
         {"noDefaultSection!"}},
        {"leading zeros in an address",
         {{till},
          {checkPrinter("p", "receipt", "network", QStringLiteral("192.168.001.10"))},
          {},
          false},
         {"printerNoAddress@p!"}},
        {"a spaced address passes",
         {{till},
          {checkPrinter("p", "receipt", "network", QStringLiteral(" 10.0.0.5 "))},
          {},
          false},
         {}},
        {"an address with a port",
         {{till},
          {checkPrinter("p", "receipt", "network", QStringLiteral("10.0.0.5:9100"))},
          {},
          false},
         {"printerNoAddress@p!"}},
        {"a host name",
         {{till},
          {checkPrinter("p", "receipt", "network", QStringLiteral("printer.local"))},
          {},
          false},
         {"printerNoAddress@p!"}},
        {"no address",
         {{till}, {checkPrinter("p", "receipt", "network", std::nullopt)}, {}, false},
         {"printerNoAddress@p!"}},
        {"a bluetooth printer with no host",
         {{till}, {checkPrinter("p", "receipt", "bluetooth", std::nullopt)}, {}, false},
         {"printerNoHost@p!"}},
        // Ids are not looked up: a host that no longer exists is still a host.
        {"a bluetooth printer on a removed slot",
         {{till},
          {checkPrinter("p", "receipt", "bluetooth", std::nullopt, QStringLiteral("gone"))},
          {},
          false},
         {}},
        {"an unused kitchen printer and a till without a name or receipt printer",
         {{checkDevice("t", "pos", " ")},
          {checkPrinter("k", "kitchen", "network", QStringLiteral("10.0.0.6"))},
          {},
          false},
         {"pieceNoName@t!", "kitchenPrinterUnused@k", "posNoReceiptPrinter@t"}},
        {"a kitchen screen of no section and no till",
         {{checkDevice("d", "kitchen", "KDS")},
          {},
          {checkSection("a", "A", true, {QStringLiteral("x")})},
          false},
         {"screenNoSection@d", "noPos"}},
        {"printers but no till", {{}, {receipt}, {}, false}, {"noPos"}},
    };
    for (const Case &c : cases) {
        // Puts the row's name in the failure message; EXPECT_EQ then lets the remaining rows run.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(findings(c.plan), c.expected);
    }
}

// Slot t has an empty name, which blocks, and no receipt printer, which only warns, so the
// blocking one must win. Printer k has a valid address but no section using it, which leaves it a
// single warning.
TEST(PlanChecksTest, WorstFindingOfAPiece)
{
    BuilderPlan plan;
    plan.devices = {checkDevice("t", "pos", "")}; // blocking and a warning
    plan.printers = {checkPrinter("k", "kitchen", "network", QStringLiteral("10.0.0.6"))};
    const QList<Problem> problems = checkPlan(plan);
    EXPECT_EQ(pieceProblemOf(problems, QStringLiteral("device:t")), PieceProblem::Blocking);
    EXPECT_EQ(pieceProblemOf(problems, QStringLiteral("printer:k")), PieceProblem::Warning);
    // Same id as the printer but another kind: the whole key has to match, not the id alone.
    EXPECT_EQ(pieceProblemOf(problems, QStringLiteral("section:k")), std::nullopt);
    EXPECT_EQ(pieceProblemOf(problems, QStringLiteral("device:nope")), std::nullopt);
}

TEST(PlanChecksTest, RoutingCategoriesAndTheDefault)
{
    BuilderPlan plan;
    BuilderSection bar = checkSection("bar", "Bar", true);
    bar.categoryIds = {QStringLiteral("hot"), QStringLiteral("iced")};
    BuilderSection grill = checkSection("grill", "Grill", false);
    grill.categoryIds = {QStringLiteral("mains")};
    plan.sections = {bar, grill};
    // Every edit below starts from this one plan, so the expected lists do not build on each
    // other.
    const PlanPtr shared = sharePlan(plan);

    // Writes one text per section in plan order, such as "bar=hot,iced", so both the routing and
    // the order within a section are compared.
    const auto categoriesOf = [](const PlanPtr &p) {
        QStringList out;
        for (const BuilderSection &section : p->sections)
            out << section.id + QLatin1Char('=') + section.categoryIds.join(QLatin1Char(','));
        return out;
    };
    // Moved: out of the bar, last in the grill.
    EXPECT_EQ(categoriesOf(routeCategory(shared, QStringLiteral("hot"), QStringLiteral("grill"))),
              (QStringList{"bar=iced", "grill=mains,hot"}));
    // Routed to the section that holds it: to the end of its list.
    EXPECT_EQ(categoriesOf(routeCategory(shared, QStringLiteral("hot"), QStringLiteral("bar"))),
              (QStringList{"bar=iced,hot", "grill=mains"}));
    // To no section, or to one that does not exist: routed nowhere.
    EXPECT_EQ(categoriesOf(routeCategories(shared, {QStringLiteral("hot"), QStringLiteral("mains")},
                                           std::nullopt)),
              (QStringList{"bar=iced", "grill="}));
    // An unknown target is not ignored: "iced" still leaves the bar and ends up in no section.
    EXPECT_EQ(categoriesOf(routeCategory(shared, QStringLiteral("iced"), QStringLiteral("gone"))),
              (QStringList{"bar=hot", "grill=mains"}));
    // The calls above returned new plans; the one they were given still has its first routing.
    EXPECT_EQ(categoriesOf(shared), (QStringList{"bar=hot,iced", "grill=mains"}));

    // "hot" is routed to the bar and drops out. The others keep the order they were given in, and
    // "tea", passed twice, comes back twice.
    EXPECT_EQ(
        unroutedCategories(plan, {QStringLiteral("tea"), QStringLiteral("hot"),
                                  QStringLiteral("tea"), QStringLiteral("juice")}),
        (QList<QString>{QStringLiteral("tea"), QStringLiteral("tea"), QStringLiteral("juice")}));

    // Setting the flag on the grill also clears it on the bar, so one default remains.
    const PlanPtr moved = setDefaultSection(shared, QStringLiteral("grill"));
    EXPECT_FALSE(moved->sections[0].isDefault);
    EXPECT_TRUE(moved->sections[1].isDefault);
    // An unknown id clears the old default and sets no new one, which leaves the plan in the state
    // checkPlan reports as NoDefaultSection.
    const PlanPtr none = setDefaultSection(shared, QStringLiteral("gone"));
    EXPECT_FALSE(none->sections[0].isDefault || none->sections[1].isDefault);
}

} // namespace
} // namespace velto::state
