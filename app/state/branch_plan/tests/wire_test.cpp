/*
 * Checks the conversion between the editable plan and the one sent over the wire, the equality
 * test between plans, and the renaming of printers that carry default names. Outgoing conversion
 * trims names and drops printer fields that don't fit the connection, while the plan itself keeps
 * what was typed. A plan that goes out and comes back can therefore differ from the one it started
 * as, which samePlan is used to show. The last test relies on shared pointers: an unchanged plan
 * comes back as the same object.
 */
#include "state/branch_plan/wire.h"

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

namespace velto::state {
namespace {

namespace json = boost::json;

// Makes a receipt printer whose name has a space on each side, so that each test using it can see
// whether the name was trimmed. The caller picks only the fields that depend on the connection.
BuilderPrinter wirePrinter(const char *connection, std::optional<QString> ip,
                           std::optional<qint64> port, std::optional<QString> host)
{
    return BuilderPrinter{QStringLiteral("p"),
                          QStringLiteral("receipt"),
                          QStringLiteral(" Front "),
                          QString::fromLatin1(connection),
                          QStringLiteral("epson"),
                          std::move(ip),
                          port,
                          80,
                          std::move(host),
                          0,
                          180};
}

TEST(PlanWireTest, PrintersGoOutNormalisedByConnection)
{
    struct Case
    {
        const char *name;
        BuilderPrinter printer;
        std::optional<QString> ip;
        std::optional<qint64> port;
        std::optional<QString> host;
    };
    const QString host = QStringLiteral("d1");
    const Case cases[] = {
        {"network, spaced address, no port",
         wirePrinter("network", QStringLiteral(" 192.168.1.50 "), std::nullopt, std::nullopt),
         QStringLiteral("192.168.1.50"), 9100, std::nullopt},
        {"network, blank address", wirePrinter("network", QStringLiteral("   "), 515, std::nullopt),
         std::nullopt, 515, std::nullopt},
        {"network keeping a leftover host",
         wirePrinter("network", QStringLiteral("10.0.0.5"), 9100, host), QStringLiteral("10.0.0.5"),
         9100, std::nullopt},
        {"usb keeping an old address and port",
         wirePrinter("usb", QStringLiteral("10.0.0.5"), 9100, host), std::nullopt, std::nullopt,
         host},
        {"bluetooth without host", wirePrinter("bluetooth", std::nullopt, 9100, std::nullopt),
         std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BuilderPlan plan;
        plan.printers = {c.printer};
        const api::BranchPlan wire = toWire(plan);
        // Stops the test here if the list is absent or has the wrong size, because the next line
        // dereferences it and takes its first element.
        ASSERT_TRUE(wire.printers && wire.printers->size() == 1);
        const api::PlanPrinter &sent = wire.printers->first();
        EXPECT_EQ(sent.ip, c.ip);
        EXPECT_EQ(sent.port, c.port);
        EXPECT_EQ(sent.hostDeviceId, c.host);
        EXPECT_EQ(sent.name, QStringLiteral("Front"));
        EXPECT_EQ(sent.connection, c.printer.connection);
        EXPECT_EQ(sent.paperMm, 80);
        ASSERT_TRUE(sent.brand.has_value());
        // The plan keeps what was typed.
        EXPECT_EQ(plan.printers[0].name, QStringLiteral(" Front "));
        // Address clean-up happens on the outgoing copy, so the spaces around the typed address
        // must still be in the plan.
        EXPECT_EQ(plan.printers[0].ip, c.printer.ip);
    }
}

TEST(PlanWireTest, NamesAreTrimmedAndEverythingElsePassesThrough)
{
    BuilderPlan plan;
    // The name is only spaces, and x is 1.5 to show that positions aren't rounded.
    plan.devices = {{QStringLiteral("d"), QStringLiteral("waiter"), QStringLiteral("  "),
                     QStringLiteral("p"), QStringLiteral("reg"), 1.5, 2}};
    // The categories are listed as c2, c1 so that any sorting on the way out would show.
    plan.sections = {{QStringLiteral("s"),
                      QStringLiteral(" Grill "),
                      true,
                      {QStringLiteral("c2"), QStringLiteral("c1")},
                      {QStringLiteral("d")},
                      {},
                      340,
                      0}};
    plan.tillPrintsKitchen = true;
    const api::BranchPlan wire = toWire(plan);
    // QString compares a null string equal to an empty one, so this accepts either.
    EXPECT_EQ(wire.devices->first().name, QString());
    EXPECT_EQ(wire.devices->first().receiptPrinterId, QStringLiteral("p"));
    EXPECT_EQ(wire.devices->first().deviceId, QStringLiteral("reg"));
    EXPECT_EQ(wire.devices->first().x, 1.5);
    EXPECT_EQ(wire.sections->first().name, QStringLiteral("Grill"));
    EXPECT_EQ(wire.sections->first().categoryIds,
              (QList<QString>{QStringLiteral("c2"), QStringLiteral("c1")}));
    EXPECT_EQ(wire.tillPrintsKitchen, true);
    EXPECT_EQ(plan.sections[0].name, QStringLiteral(" Grill "));

    // Back from the wire: the normalised plan, so not always the same plan as before.
    const BuilderPlan back = fromWire(wire);
    EXPECT_EQ(back.sections[0].name, QStringLiteral("Grill"));
    // The two plans differ just in the names that were trimmed. Making the same two changes to the
    // original by hand, as the next lines do, makes them equal, which shows that no other field
    // was lost on the round trip.
    EXPECT_FALSE(samePlan(back, plan));
    plan.devices[0].name.clear();
    plan.sections[0].name = QStringLiteral("Grill");
    EXPECT_TRUE(samePlan(back, plan));
}

TEST(PlanWireTest, SamePlanComparesEveryFieldInOrder)
{
    BuilderPlan base;
    base.devices = {{QStringLiteral("d1"), QStringLiteral("pos"), QStringLiteral("Till"),
                     std::nullopt, std::nullopt, 0, 0},
                    {QStringLiteral("d2"), QStringLiteral("kitchen"), QStringLiteral("KDS"),
                     std::nullopt, std::nullopt, 680, 0}};
    // The printer has no port but does have a host, so the cases can set the one and clear the
    // other.
    base.printers = {wirePrinter("usb", std::nullopt, std::nullopt, QStringLiteral("d1"))};
    base.sections = {{QStringLiteral("s"),
                      QStringLiteral("Bar"),
                      true,
                      {QStringLiteral("a"), QStringLiteral("b")},
                      {},
                      {},
                      0,
                      0}};
    struct Case
    {
        const char *name;
        std::function<void(BuilderPlan &)> edit;
        bool same;
    };
    // Each edit changes one thing. Order counts both for pieces and for the ids inside a section,
    // and names are compared untrimmed. Minus zero is equal to zero because coordinates are
    // compared as numbers, not by their bits.
    const Case cases[] = {
        {"built separately with equal fields", [](BuilderPlan &) {}, true},
        {"one piece moved", [](BuilderPlan &p) { p.devices[1].x += 10; }, false},
        {"pieces reordered", [](BuilderPlan &p) { std::swap(p.devices[0], p.devices[1]); }, false},
        {"category ids reordered",
         [](BuilderPlan &p) {
             std::swap(p.sections[0].categoryIds[0], p.sections[0].categoryIds[1]);
         },
         false},
        {"a name with a trailing space",
         [](BuilderPlan &p) { p.sections[0].name += QLatin1Char(' '); }, false},
        {"a port set", [](BuilderPlan &p) { p.printers[0].port = 9100; }, false},
        {"the till switch", [](BuilderPlan &p) { p.tillPrintsKitchen = true; }, false},
        {"a host cleared", [](BuilderPlan &p) { p.printers[0].hostDeviceId.reset(); }, false},
        {"zero written as minus zero", [](BuilderPlan &p) { p.sections[0].x = -0.0; }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so edits don't build up in base.
        BuilderPlan other = base;
        c.edit(other);
        // Compared both ways round, since equality must not depend on which plan comes first.
        EXPECT_EQ(samePlan(base, other), c.same);
        EXPECT_EQ(samePlan(other, base), c.same);
    }
    // One object is itself, whatever it holds: even a NaN position.
    BuilderPlan odd = base;
    // NaN is not equal to itself, so comparing field by field would call this plan different from
    // itself. The same object must still compare as the same, while a copy of it must not.
    odd.devices[0].x = std::nan("");
    EXPECT_TRUE(samePlan(odd, odd));
    EXPECT_FALSE(samePlan(odd, BuilderPlan(odd)));
}

TEST(PlanWireTest, ServerPrinterNamesTakeTheUsersLanguage)
{
    BuilderPlan plan;
    // Four identical printers; the lines below give each its own id and name, and make the last
    // two kitchen printers.
    plan.printers = {
        wirePrinter("network", std::nullopt, 9100, std::nullopt),
        wirePrinter("network", std::nullopt, 9100, std::nullopt),
        wirePrinter("network", std::nullopt, 9100, std::nullopt),
        wirePrinter("network", std::nullopt, 9100, std::nullopt),
    };
    plan.printers[0].id = QStringLiteral("r1");
    plan.printers[0].name = QStringLiteral("Receipt printer");
    plan.printers[1].id = QStringLiteral("r2");
    plan.printers[1].name = QStringLiteral("receipt printer"); // the comparison is exact
    plan.printers[2].id = QStringLiteral("k1");
    plan.printers[2].role = QStringLiteral("kitchen");
    // This is the name of the section that uses the printer followed by " printer", which is the
    // pattern that gets replaced.
    plan.printers[2].name = QStringLiteral("Grill printer");
    plan.printers[3].id = QStringLiteral("k2");
    plan.printers[3].role = QStringLiteral("kitchen");
    plan.printers[3].name = QStringLiteral("Bar printer");
    BuilderSection grill{QStringLiteral("s1"), QStringLiteral("Grill"), true, {}, {}, {}, 0, 0};
    grill.printerIds = {QStringLiteral("k1"), QStringLiteral("k2")};
    BuilderSection bar{QStringLiteral("s2"), QStringLiteral("Bar"), false, {}, {}, {}, 0, 0};
    // Both sections list both kitchen printers, in opposite order. The section that comes first in
    // the plan decides, not the printer's place in a section's list, so both k1 and k2 are matched
    // against Grill.
    bar.printerIds = {QStringLiteral("k2"), QStringLiteral("k1")};
    plan.sections = {grill, bar};
    const PlanPtr shared = sharePlan(plan);
    // Records each section name the callback is given, to show that it runs only for a printer
    // that is really renamed.
    QStringList asked;
    const PlanPtr named = localizeServerNames(shared, QStringLiteral("طابعة الإيصالات"),
                                              [&](const QString &section) {
                                                  asked << section;
                                                  return QStringLiteral("طابعة ") + section;
                                              });
    // PlanPtr compares by identity, so this says that a new plan was made. The check on shared
    // further down shows that the old one kept its names.
    ASSERT_NE(named, shared);
    EXPECT_EQ(named->printers[0].name, QStringLiteral("طابعة الإيصالات"));
    EXPECT_EQ(named->printers[1].name, QStringLiteral("receipt printer"));
    EXPECT_EQ(named->printers[2].name, QStringLiteral("طابعة Grill"));
    // k2 is Grill's first: "Bar printer" is not Grill's name followed by " printer".
    EXPECT_EQ(named->printers[3].name, QStringLiteral("Bar printer"));
    // One call for k1 and none for k2, whose name doesn't match.
    EXPECT_EQ(asked, QStringList{QStringLiteral("Grill")});
    EXPECT_EQ(shared->printers[0].name, QStringLiteral("Receipt printer"));

    // Nothing to rename: the very same plan, so a caller tells by identity.
    const PlanPtr again = localizeServerNames(named, QStringLiteral("x"),
                                              [](const QString &) { return QStringLiteral("y"); });
    // The names replaced in the first pass no longer match the defaults, so a second pass finds
    // nothing to do, even with other texts.
    EXPECT_EQ(again, named);
    // Here the names do match, but the new texts are identical to the old ones, for example
    // "Grill" becomes "Grill printer" again. That counts as no change, so the same plan has to
    // come back.
    const PlanPtr same = localizeServerNames(
        shared, QStringLiteral("Receipt printer"),
        [](const QString &section) { return section + QStringLiteral(" printer"); });
    EXPECT_EQ(same, shared);
}

} // namespace
} // namespace velto::state
