/*
 * Checks the plan edits as functions that take a shared plan and return one, leaving the input as
 * it was. movePieces returns the same pointer when nothing moves, addLink when it refuses the
 * line. The link, removal and move tests start from one sample plan and reach its pieces by list
 * position. A link is followed from the rule that allows it, through the field that stores it, to
 * the list read back and the cut. The last test covers the drawing of new ids.
 */
#include "state/branch_plan/edits.h"

#include "state/branch_plan/checks.h"

#include <gtest/gtest.h>

namespace velto::state {
namespace {

// A till, a waiter handset and a kitchen screen; a network receipt printer, a usb receipt
// printer, a network and a usb kitchen printer; the grill (default) and the bar.
BuilderPlan editsPlan()
{
    BuilderPlan plan;
    const auto device = [](const char *id, const char *kind) {
        return BuilderDevice{QString::fromLatin1(id),
                             QString::fromLatin1(kind),
                             QString::fromLatin1(id),
                             std::nullopt,
                             std::nullopt,
                             0,
                             0};
    };
    // Usb printers get the address and port too, so the connection text is what sets them apart
    // from network ones in the link rules. The host starts empty.
    const auto printer = [](const char *id, const char *role, const char *connection) {
        return BuilderPrinter{QString::fromLatin1(id),
                              QString::fromLatin1(role),
                              QString::fromLatin1(id),
                              QString::fromLatin1(connection),
                              std::nullopt,
                              QStringLiteral("10.0.0.5"),
                              9100,
                              80,
                              std::nullopt,
                              0,
                              0};
    };
    // The order is relied on, as tests read these lists by index: device 2 is the kds, printer 1
    // usbReceipt, printer 3 usbKitchen, section 0 the grill. A new piece belongs at the end of its
    // list.
    plan.devices = {device("till", "pos"), device("handset", "waiter"), device("kds", "kitchen")};
    plan.printers
        = {printer("netReceipt", "receipt", "network"), printer("usbReceipt", "receipt", "usb"),
           printer("netKitchen", "kitchen", "network"), printer("usbKitchen", "kitchen", "usb")};
    plan.sections = {{QStringLiteral("grill"), QStringLiteral("Grill"), true, {}, {}, {}, 0, 0},
                     {QStringLiteral("bar"), QStringLiteral("Bar"), false, {}, {}, {}, 0, 0}};
    return plan;
}

PieceRef dev(const char *id)
{
    return {PieceKind::Device, QString::fromLatin1(id)};
}
PieceRef prn(const char *id)
{
    return {PieceKind::Printer, QString::fromLatin1(id)};
}
PieceRef sec(const char *id)
{
    return {PieceKind::Section, QString::fromLatin1(id)};
}

TEST(PlanEditsTest, WhichLinesLinkWhat)
{
    struct Case
    {
        const char *name;
        PieceRef from;
        PieceRef to;
        std::optional<LinkKind> kind;
    };
    // Mostly the two ends may come in either order. A usb receipt printer is the exception, since
    // two links are possible between it and a till: from the till it means Receipt, from the
    // printer it means Host. A network receipt printer takes no host, so netReceipt to the handset
    // is still Receipt.
    const Case cases[] = {
        {"section to kitchen screen", sec("grill"), dev("kds"), LinkKind::Shows},
        {"kitchen screen to section", dev("kds"), sec("grill"), LinkKind::Shows},
        {"section to kitchen printer", sec("grill"), prn("netKitchen"), LinkKind::Prints},
        {"kitchen printer to section", prn("netKitchen"), sec("grill"), LinkKind::Prints},
        {"till to receipt printer", dev("till"), prn("usbReceipt"), LinkKind::Receipt},
        {"network receipt printer to handset", prn("netReceipt"), dev("handset"),
         LinkKind::Receipt},
        {"usb receipt printer to till", prn("usbReceipt"), dev("till"), LinkKind::Host},
        {"usb kitchen printer to kitchen screen", prn("usbKitchen"), dev("kds"), LinkKind::Host},
        {"network receipt printer to kitchen screen", prn("netReceipt"), dev("kds"), std::nullopt},
        {"section to till", sec("grill"), dev("till"), std::nullopt},
        {"till to section", dev("till"), sec("grill"), std::nullopt},
        {"till to kitchen printer", dev("till"), prn("netKitchen"), std::nullopt},
        {"printer to printer", prn("usbReceipt"), prn("netKitchen"), std::nullopt},
        {"section to section", sec("grill"), sec("bar"), std::nullopt},
        {"a piece to itself", dev("till"), dev("till"), std::nullopt},
        {"section to receipt printer", sec("grill"), prn("netReceipt"), std::nullopt},
        {"a printer not in the plan", prn("gone"), dev("till"), std::nullopt},
        {"a slot not in the plan", dev("gone"), prn("netReceipt"), std::nullopt},
    };
    const PlanPtr plan = sharePlan(editsPlan());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(linkKindFor(*plan, c.from, c.to), c.kind);
        const PlanPtr linked = addLink(plan, c.from, c.to);
        // A refused line hands back the very plan: the caller tells by identity.
        EXPECT_EQ(linked == plan, !c.kind.has_value());
    }
}

TEST(PlanEditsTest, LinksWriteAndCutTheirFields)
{
    const PlanPtr plan = sharePlan(editsPlan());
    // From either end, once.
    PlanPtr linked = addLink(plan, prn("netKitchen"), sec("grill"));
    // The same link drawn from the other end: the list must stay at one id, not hold netKitchen
    // twice.
    linked = addLink(linked, sec("grill"), prn("netKitchen"));
    EXPECT_EQ(linked->sections[0].printerIds, QList<QString>{QStringLiteral("netKitchen")});
    linked = addLink(linked, dev("kds"), sec("bar"));
    EXPECT_EQ(linked->sections[1].screenIds, QList<QString>{QStringLiteral("kds")});
    linked = addLink(linked, dev("till"), prn("usbReceipt"));
    linked = addLink(linked, dev("till"), prn("netReceipt")); // replaces the earlier one
    EXPECT_EQ(linked->devices[0].receiptPrinterId, QStringLiteral("netReceipt"));
    linked = addLink(linked, prn("usbReceipt"), dev("handset"));
    EXPECT_EQ(linked->printers[1].hostDeviceId, QStringLiteral("handset"));
    EXPECT_TRUE(editsPlan().sections[0].printerIds.isEmpty()); // the input is untouched
    EXPECT_TRUE(plan->sections[0].printerIds.isEmpty());

    // The links the plan holds, in their fixed order.
    const QList<PlanLink> links = linksOf(*linked);
    // Six calls leave four links: one repeated an existing link and one replaced the till's
    // earlier receipt printer, 6 - 1 - 1 = 4.
    ASSERT_EQ(links.size(), 4);
    // Links stored on devices come first, then those on printers, then those on sections. Each
    // runs from the piece whose field holds the id to the piece it names, whichever end the line
    // was drawn from: kds to bar comes back as bar to kds.
    EXPECT_EQ(links[0], (PlanLink{LinkKind::Receipt, dev("till"), prn("netReceipt")}));
    EXPECT_EQ(links[1], (PlanLink{LinkKind::Host, prn("usbReceipt"), dev("handset")}));
    EXPECT_EQ(links[2], (PlanLink{LinkKind::Prints, sec("grill"), prn("netKitchen")}));
    EXPECT_EQ(links[3], (PlanLink{LinkKind::Shows, sec("bar"), dev("kds")}));

    for (const PlanLink &link : links) {
        SCOPED_TRACE(toString(link.kind).toStdString());
        const PlanPtr cut = removeLink(linked, link);
        EXPECT_FALSE(linksOf(*cut).contains(link));
        EXPECT_EQ(linksOf(*cut).size(), 3);
    }
}

TEST(PlanEditsTest, LinksOfReadsFieldsWithoutLookingUp)
{
    BuilderPlan plan = editsPlan();
    // An id that no printer has, entered twice: both entries are reported, since the list is read
    // as it stands.
    plan.sections[0].printerIds = {QStringLiteral("gone"), QStringLiteral("gone")};
    plan.printers[0].hostDeviceId = QStringLiteral("till"); // a network printer's leftover host
    const QList<PlanLink> links = linksOf(plan);
    // Two, not three: a host left on a network printer does not count as a link.
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0], links[1]);
    EXPECT_EQ(links[0].to.id, QStringLiteral("gone"));
    // Cutting it removes every occurrence.
    EXPECT_TRUE(removeLink(sharePlan(plan), links[0])->sections[0].printerIds.isEmpty());
}

TEST(PlanEditsTest, RemovingPiecesRepairsWhatPointedAtThem)
{
    BuilderPlan base = editsPlan();
    // Two slots share usbReceipt, and kds is both a printer's host and the screen of two sections,
    // so one removal has several fields to repair.
    base.devices[0].receiptPrinterId = QStringLiteral("usbReceipt");
    base.devices[1].receiptPrinterId = QStringLiteral("usbReceipt");
    base.printers[1].hostDeviceId = QStringLiteral("till");
    base.printers[3].hostDeviceId = QStringLiteral("kds");
    base.sections[0].screenIds = {QStringLiteral("kds")};
    base.sections[0].printerIds = {QStringLiteral("netKitchen")};
    base.sections[0].categoryIds = {QStringLiteral("hot")};
    base.sections[1].screenIds = {QStringLiteral("kds")};
    base.tillPrintsKitchen = true;
    const PlanPtr plan = sharePlan(base);

    {
        SCOPED_TRACE("a receipt printer used by two slots");
        const PlanPtr out = removePieces(plan, {QStringLiteral("printer:usbReceipt")});
        EXPECT_EQ(out->printers.size(), 3);
        EXPECT_FALSE(out->devices[0].receiptPrinterId.has_value());
        EXPECT_FALSE(out->devices[1].receiptPrinterId.has_value());
    }
    {
        SCOPED_TRACE("a slot: its printers lose their host, its sections their screen");
        const PlanPtr out = removePieces(plan, {QStringLiteral("device:kds")});
        EXPECT_EQ(out->devices.size(), 2);
        EXPECT_FALSE(out->printers[3].hostDeviceId.has_value());
        EXPECT_EQ(out->printers[1].hostDeviceId, QStringLiteral("till"));
        EXPECT_TRUE(out->sections[0].screenIds.isEmpty());
        EXPECT_TRUE(out->sections[1].screenIds.isEmpty());
        EXPECT_EQ(out->sections[0].printerIds, QList<QString>{QStringLiteral("netKitchen")});
    }
    {
        SCOPED_TRACE("the default section: the first one left takes over, its categories unrouted");
        const PlanPtr out = removePieces(plan, {QStringLiteral("section:grill")});
        ASSERT_EQ(out->sections.size(), 1);
        EXPECT_TRUE(out->sections[0].isDefault);
        // The category hot was listed by the grill alone. Bar takes over as default but does not
        // inherit the grill's categories, so hot now counts as unrouted.
        EXPECT_TRUE(unroutedCategories(*out, {QStringLiteral("hot")}).size() == 1);
        EXPECT_TRUE(out->tillPrintsKitchen);
    }
    {
        SCOPED_TRACE("every section: no default and no finding about it");
        const PlanPtr out
            = removePieces(plan, {QStringLiteral("section:grill"), QStringLiteral("section:bar")});
        EXPECT_TRUE(out->sections.isEmpty());
        // With no sections left there is nothing that could be the default, so the check must stay
        // silent about it. Other findings are allowed here.
        for (const Problem &problem : checkPlan(*out))
            EXPECT_NE(problem.code, ProblemCode::NoDefaultSection);
    }
    {
        SCOPED_TRACE("a key of the wrong kind removes nothing");
        // kds is a device id, so under the section kind it matches nothing, and the screen lists
        // that name it must not be touched either.
        const PlanPtr out = removePieces(plan, {QStringLiteral("section:kds")});
        EXPECT_EQ(out->devices.size(), 3);
        EXPECT_EQ(out->sections[0].screenIds, QList<QString>{QStringLiteral("kds")});
    }
}

TEST(PlanEditsTest, MovingPlacesOnlyTheNamedPieces)
{
    const PlanPtr plan = sharePlan(editsPlan());
    const PlanPtr moved = movePieces(plan, {{QStringLiteral("device:kds"), QPointF(680, 20)},
                                            {QStringLiteral("section:bar"), QPointF(-5.5, 3)}});
    ASSERT_NE(moved, plan);
    EXPECT_EQ(moved->devices[2].x, 680);
    EXPECT_EQ(moved->devices[2].y, 20);
    EXPECT_EQ(moved->sections[1].x, -5.5);
    EXPECT_EQ(moved->devices[0].x, 0);
    EXPECT_EQ(plan->devices[2].x, 0);
    // A list with no moved piece is still the one the old plan holds.
    EXPECT_EQ(moved->printers.constData(), plan->printers.constData());
    // QList shares its storage between copies until one is written to. Equal data pointers show
    // that the printers were never written; the device list had to detach to move the kds, so its
    // pointer differs.
    EXPECT_NE(moved->devices.constData(), plan->devices.constData());
    // Moving nothing, or to where a piece already stands, changes nothing.
    EXPECT_EQ(movePieces(plan, {}), plan);
    // Plans compare by pointer here, so a move without effect must return the very plan passed in.
    // The till already stands at 0, 0.
    EXPECT_EQ(movePieces(plan, {{QStringLiteral("device:till"), QPointF(0, 0)}}), plan);
    EXPECT_EQ(movePieces(plan, {{QStringLiteral("device:gone"), QPointF(1, 1)}}), plan);
}

TEST(PlanEditsTest, NewIdsAreVersionFourUuidsUnlessATestDrawsThem)
{
    const QString id = newPieceId();
    ASSERT_EQ(id.size(), 36);
    for (const int dash : {8, 13, 18, 23})
        EXPECT_EQ(id[dash], QLatin1Char('-'));
    EXPECT_EQ(id[14], QLatin1Char('4'));
    // The first digit of the fourth group carries the variant, whose two top bits are 1 and 0:
    // binary 1000 to 1011, so 8, 9, a or b.
    EXPECT_TRUE(QStringLiteral("89ab").contains(id[19])) << id.toStdString();
    EXPECT_EQ(id, id.toLower());
    EXPECT_NE(newPieceId(), id);
    {
        int n = 0;
        // The override holds while ids lives. Its function refers to n, so n is declared first and
        // outlives it.
        const PieceIdOverride ids([&n] { return QStringLiteral("id-%1").arg(++n); });
        EXPECT_EQ(newPieceId(), QStringLiteral("id-1"));
        EXPECT_EQ(newPieceId(), QStringLiteral("id-2"));
    }
    // The block has ended, so a real id is drawn again; the override would have given id-3, four
    // characters long.
    EXPECT_EQ(newPieceId().size(), 36);
}

} // namespace
} // namespace velto::state
