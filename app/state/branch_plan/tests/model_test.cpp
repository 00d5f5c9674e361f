/*
 * Checks the plan model: reading and writing it as JSON, looking pieces up, copying with changes,
 * and the small value types for piece references and links. The JSON tests run text or values
 * through the reader and compare single fields or the text written back, so a field lost on the
 * way shows up. Bad input must raise PlanFormatError for the whole plan rather than yield part of
 * one. Several tests share one full sample plan and rely on the positions of its pieces.
 */
#include "state/branch_plan/model.h"
#include "state/branch_plan/wire.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <QSet>

#include <cmath>

namespace velto::state {
namespace {

namespace json = boost::json;

// Malformed text throws from json::parse itself, before the plan reader runs, so the refusal tests
// need text that is valid JSON.
json::object objectOf(std::string_view text)
{
    return json::parse(text).as_object();
}

// One of each piece with every optional field used, names with spaces, whole-number positions.
BuilderPlan fullPlan()
{
    BuilderPlan plan;
    // The pieces refer to each other by id: d1 prints receipts on p1 and hosts p2, while s1 uses
    // d2 as its screen and p2 as its printer. Among the devices, and among the printers, each
    // optional field is set on one piece and empty on the other, so both states go through the
    // tests.
    plan.devices = {
        {QStringLiteral("d1"), QStringLiteral("pos"), QStringLiteral(" Till 1 "),
         QStringLiteral("p1"), QStringLiteral("reg-1"), 0, 120},
        {QStringLiteral("d2"), QStringLiteral("kitchen"), QStringLiteral("Screen"), std::nullopt,
         std::nullopt, 680.5, 0},
    };
    plan.printers = {
        {QStringLiteral("p1"), QStringLiteral("receipt"), QStringLiteral("Receipt printer"),
         QStringLiteral("network"), QStringLiteral("epson"), QStringLiteral(" 10.0.0.5 "), 9100, 80,
         std::nullopt, 0, 180},
        {QStringLiteral("p2"), QStringLiteral("kitchen"), QStringLiteral("Grill"),
         QStringLiteral("usb"), std::nullopt, std::nullopt, std::nullopt, 58, QStringLiteral("d1"),
         680, 120},
    };
    plan.sections = {{QStringLiteral("s1"),
                      QStringLiteral("Bar "),
                      true,
                      {QStringLiteral("c1"), QStringLiteral("c2")},
                      {QStringLiteral("d2")},
                      {QStringLiteral("p2")},
                      340,
                      0}};
    plan.tillPrintsKitchen = true;
    return plan;
}

TEST(BuilderPlanTest, JsonRoundTripKeepsEveryFieldAndWritesKeysInOrder)
{
    const BuilderPlan plan = fullPlan();
    const json::object written = plan.toJson();

    // Absent optional fields are written as null and positions as reals, in the fixed key order.
    EXPECT_EQ(json::serialize(written.at("printers").as_array()[1]),
              R"({"id":"p2","role":"kitchen","name":"Grill","connection":"usb","brand":null,)"
              R"("ip":null,"port":null,"paper_mm":58,"host_device_id":"d1","x":6.8E2,"y":1.2E2})");
    // Positions are written as doubles, and Boost.JSON prints a double in exponent form: 680.5 is
    // 6.805E2 and 0 is 0E0. A position written as an integer would print without the exponent and
    // fail here.
    EXPECT_EQ(json::serialize(written.at("devices").as_array()[1]),
              R"({"id":"d2","kind":"kitchen","name":"Screen","receipt_printer_id":null,)"
              R"("device_id":null,"x":6.805E2,"y":0E0})");
    EXPECT_EQ(json::serialize(written.at("sections").as_array()[0]),
              R"({"id":"s1","name":"Bar ","is_default":true,"category_ids":["c1","c2"],)"
              R"("screen_ids":["d2"],"printer_ids":["p2"],"x":3.4E2,"y":0E0})");
    // A Boost.JSON object keeps its keys in the order they were inserted, so walking it shows the
    // order in which toJson writes them.
    std::vector<std::string> keys;
    for (const auto &entry : written)
        keys.emplace_back(entry.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"devices", "printers", "sections", "till_prints_kitchen"}));

    // Read back: the same text again, so every field survived, absent ones included.
    const BuilderPlan read
        = BuilderPlan::fromJson(json::parse(json::serialize(written)).as_object());
    EXPECT_EQ(json::serialize(read.toJson()), json::serialize(written));
    EXPECT_EQ(read.devices[0].name, QStringLiteral(" Till 1 "));
    EXPECT_FALSE(read.devices[1].receiptPrinterId.has_value());
    EXPECT_FALSE(read.printers[1].port.has_value());
    // Reading keeps the spaces around the address. Whether the text is a usable address is a
    // separate question, which isIpv4Address answers with no for a leading space.
    EXPECT_EQ(read.printers[0].ip, QStringLiteral(" 10.0.0.5 "));
}

TEST(BuilderPlanTest, LenientReadsOfOptionalKeysAndNumbers)
{
    const BuilderPlan empty = BuilderPlan::fromJson(objectOf("{}"));
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.tillPrintsKitchen);

    // One text holds several lenient cases: a null list counts as empty, an unknown key is
    // skipped, an unknown role is kept as text, and a port written as 9100.0 reads as 9100.
    const BuilderPlan plan = BuilderPlan::fromJson(objectOf(
        R"({"devices":null,"till_prints_kitchen":true,
            "printers":[{"id":"p","role":"odd","name":"n","connection":"network","port":9100.0,
                         "paper_mm":80.9,"x":1,"y":2,"extra":"ignored"}],
            "sections":[{"id":"s","name":"S","is_default":false,"x":0,"y":0}]})"));
    EXPECT_TRUE(plan.devices.isEmpty());
    EXPECT_TRUE(plan.tillPrintsKitchen);
    ASSERT_EQ(plan.printers.size(), 1);
    EXPECT_EQ(plan.printers[0].port, 9100);
    EXPECT_EQ(plan.printers[0].paperMm, 80); // truncated
    EXPECT_EQ(plan.printers[0].role, QStringLiteral("odd"));
    EXPECT_TRUE(plan.sections[0].categoryIds.isEmpty());
    EXPECT_TRUE(plan.sections[0].screenIds.isEmpty());

    BuilderPlan tillOnly;
    tillOnly.tillPrintsKitchen = true;
    // isEmpty looks at the pieces; the switch alone does not make a plan count as filled.
    EXPECT_TRUE(tillOnly.isEmpty());
}

TEST(BuilderPlanTest, MalformedPlansAreRefusedWhole)
{
    // These three samples are complete, as the last check of this test shows. A case built from
    // one of them spoils a single key, so its refusal can be put down to that key.
    const char *device = R"({"id":"d","kind":"pos","name":"T","x":0,"y":0})";
    const char *printer
        = R"({"id":"p","role":"receipt","name":"R","connection":"usb","paper_mm":80,"x":0,"y":0})";
    const char *section = R"({"id":"s","name":"S","is_default":true,"x":0,"y":0})";
    struct Case
    {
        const char *name;
        std::string text;
    };
    const auto without = [](const char *piece, const char *key) {
        json::object object = objectOf(piece);
        object.erase(key);
        return json::serialize(object);
    };
    // value is JSON text, not a plain string: null becomes a JSON null, and a string needs its own
    // quotes inside, as the position "0" has below.
    const auto with = [](const char *piece, const char *key, const char *value) {
        json::object object = objectOf(piece);
        object[key] = json::parse(value);
        return json::serialize(object);
    };
    // A required key is refused when missing, null or of the wrong type; an optional one such as
    // port may be absent but not of the wrong type. 1e300 is a valid JSON number, yet no integer
    // type here can hold it.
    const Case cases[] = {
        {"device without id", R"({"devices":[)" + without(device, "id") + "]}"},
        {"device with null kind", R"({"devices":[)" + with(device, "kind", "null") + "]}"},
        {"device without y", R"({"devices":[)" + without(device, "y") + "]}"},
        {"device position as text", R"({"devices":[)" + with(device, "x", "\"0\"") + "]}"},
        {"device id as number", R"({"devices":[)" + with(device, "id", "7") + "]}"},
        {"printer without paper", R"({"printers":[)" + without(printer, "paper_mm") + "]}"},
        {"printer without connection", R"({"printers":[)" + without(printer, "connection") + "]}"},
        {"printer port as text", R"({"printers":[)" + with(printer, "port", "\"9100\"") + "]}"},
        {"printer port beyond any integer",
         R"({"printers":[)" + with(printer, "port", "1e300") + "]}"},
        {"section without is_default", R"({"sections":[)" + without(section, "is_default") + "]}"},
        {"section id list with a number",
         R"({"sections":[)" + with(section, "category_ids", "[\"c\",3]") + "]}"},
        {"section list not an array",
         R"({"sections":[)" + with(section, "screen_ids", "\"d\"") + "]}"},
        {"piece not an object", R"({"devices":["d"]})"},
        {"list not an array", R"({"printers":{}})"},
        {"switch not a boolean", R"({"till_prints_kitchen":"yes"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW((void)BuilderPlan::fromJson(objectOf(c.text)), PlanFormatError);
    }
    // The pieces themselves pass.
    EXPECT_NO_THROW((void)BuilderPlan::fromJson(objectOf(std::string(R"({"devices":[)") + device
                                                         + R"(],"printers":[)" + printer
                                                         + R"(],"sections":[)" + section + "]}")));
}

TEST(BuilderPlanTest, LookupsFindTheFirstPieceWithTheId)
{
    BuilderPlan plan = fullPlan();
    // Two printers now share the id p1. The copy gets another name, so the name tells which of
    // them the lookup returned: the first.
    plan.printers.append(plan.printers[0]);
    plan.printers.last().name = QStringLiteral("second");
    ASSERT_NE(plan.printer(QStringLiteral("p1")), nullptr);
    EXPECT_EQ(plan.printer(QStringLiteral("p1"))->name, QStringLiteral("Receipt printer"));
    EXPECT_EQ(plan.device(QStringLiteral("d2"))->kind, QStringLiteral("kitchen"));
    EXPECT_EQ(plan.section(QStringLiteral("s1"))->name, QStringLiteral("Bar "));
    // Ids are looked up within one kind: d1 exists, but as a device.
    EXPECT_EQ(plan.printer(QStringLiteral("d1")), nullptr);
    EXPECT_EQ(plan.device(QStringLiteral("nope")), nullptr);
}

TEST(BuilderPlanTest, AddressRule)
{
    // Valid means four parts from 0 to 255 with no leading zeros and nothing around them, so 010
    // is refused although it could be read as 10, or as octal 8. The trailing newline has its own
    // row because a pattern ended with $ also matches just before a final newline and would let it
    // through.
    const std::pair<const char *, bool> cases[] = {
        {"10.0.0.5", true},       {"0.0.0.0", true},     {"255.255.255.255", true},
        {"192.168.1.60", true},   {"010.0.0.5", false},  {"192.168.001.10", false},
        {"256.1.1.1", false},     {"10.0.0", false},     {"10.0.0.5.1", false},
        {" 10.0.0.5", false},     {"10.0.0.5\n", false}, {"10.0.0.5:9100", false},
        {"printer.local", false}, {"", false},
    };
    for (const auto &[text, valid] : cases)
        EXPECT_EQ(isIpv4Address(QString::fromLatin1(text)), valid) << text;
}

TEST(BuilderPlanTest, RoutingModeFollowsSectionsScreensAndTheTillSwitch)
{
    BuilderSection printerOnly{
        QStringLiteral("s1"), QStringLiteral("S"), true, {}, {}, {QStringLiteral("p")}, 0, 0};
    // Has both a printer and a screen, so it can show that the screen decides the mode and the
    // printer does not.
    BuilderSection withScreen = printerOnly;
    withScreen.screenIds = {QStringLiteral("d")};
    struct Case
    {
        QList<BuilderSection> sections;
        bool till;
        const char *mode;
    };
    // Without sections the switch alone decides between till and off. One section with a screen is
    // enough for kds, or for both when the switch is on. Sections without a screen give till
    // whatever the switch says, so the last two rows agree.
    const Case cases[] = {
        {{}, true, "till"},
        {{}, false, "off"},
        {{printerOnly, withScreen}, true, "both"},
        {{withScreen}, false, "kds"},
        {{printerOnly}, true, "till"},
        {{printerOnly}, false, "till"},
    };
    for (const Case &c : cases) {
        BuilderPlan plan;
        plan.sections = c.sections;
        plan.tillPrintsKitchen = c.till;
        EXPECT_EQ(routingModeFor(plan), QString::fromLatin1(c.mode))
            << c.sections.size() << " sections, till " << c.till;
    }
}

TEST(BuilderPlanTest, FromWireReadsTheRestModel)
{
    // The text takes two steps here: the REST type reads it, and fromWire turns that into the plan
    // type. What the text leaves out must come through both as empty: no devices, no port, no
    // categories, and the switch off.
    const api::BranchPlan wire = api::BranchPlan::fromJson(objectOf(
        R"({"printers":[{"id":"p","role":"kitchen","name":"K","connection":"network",
            "brand":"star","ip":"10.0.0.9","paper_mm":80,"x":680,"y":0}],
            "sections":[{"id":"s","name":"S","is_default":true,"printer_ids":["p"],"x":340,"y":0}]})"));
    const BuilderPlan plan = fromWire(wire);
    EXPECT_TRUE(plan.devices.isEmpty());
    EXPECT_FALSE(plan.tillPrintsKitchen);
    ASSERT_EQ(plan.printers.size(), 1);
    EXPECT_EQ(plan.printers[0].brand, QStringLiteral("star"));
    EXPECT_FALSE(plan.printers[0].port.has_value());
    EXPECT_EQ(plan.sections[0].printerIds, QList<QString>{QStringLiteral("p")});
    EXPECT_TRUE(plan.sections[0].categoryIds.isEmpty());
}

// Truncating a number no integer can hold is undefined behaviour: reading a port or a paper width
// of NaN, infinity or beyond the integer range must refuse the plan instead; so must a position
// that is not finite, which no canvas can place nor JSON write back.
TEST(BuilderPlanTest, NumbersOutsideTheirRangeAreFormatErrors)
{
    struct Case
    {
        const char *name;
        const char *key;
        // A ready value and not text, since JSON has no way to write NaN or infinity.
        json::value value;
    };
    // The numbers reach the reader in different forms. 2^63 is one more than a signed 64-bit
    // integer holds, so Boost.JSON parses it as unsigned; 30 digits fit neither integer form and
    // become a double. The range check has to cover each form.
    const Case cases[] = {
        {"port 1e300", "port", json::value(1e300)},
        {"port NaN", "port", json::value(std::nan(""))},
        {"port -infinity", "port", json::value(-HUGE_VAL)},
        {"port of 30 digits", "port", json::parse("123456789012345678901234567890")},
        {"port 2^63", "port", json::parse("9223372036854775808")},
        {"paper 1e300", "paper_mm", json::value(1e300)},
        {"paper NaN", "paper_mm", json::value(std::nan(""))},
        {"paper of 30 digits", "paper_mm", json::parse("-123456789012345678901234567890")},
        {"a position beyond any double", "x", json::parse("1e400")},
        {"a position of NaN", "y", json::value(std::nan(""))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        json::object printer = objectOf(
            R"({"id":"p","role":"kitchen","name":"K","connection":"network","port":9100,
                "paper_mm":80,"x":0,"y":0})");
        printer[c.key] = c.value;
        EXPECT_THROW((void)BuilderPrinter::fromJson(printer), PlanFormatError);
        EXPECT_THROW((void)BuilderPlan::fromJson(json::object{{"printers", json::array{printer}}}),
                     PlanFormatError);
    }
    // Large but whole numbers an integer holds still read.
    json::object printer = objectOf(R"({"id":"p","role":"kitchen","name":"K","connection":"usb",
                                        "port":-5.9,"paper_mm":4294967296,"x":0,"y":0})");
    const BuilderPrinter read = BuilderPrinter::fromJson(printer);
    // Truncation goes toward zero, so -5.9 gives -5 and not -6. Reading does not ask whether the
    // port makes sense.
    EXPECT_EQ(read.port, -5);
    // 4294967296 is 2^32, which an unsigned 32-bit field would turn into 0.
    EXPECT_EQ(read.paperMm, 4294967296);
}

TEST(BuilderPlanTest, CopyWithKeepsSetsOrClearsEachOptionalField)
{
    const BuilderPlan plan = fullPlan();
    // An optional field in a change set has three states: left out keeps the old value, a value
    // replaces it, and an empty optional clears it. For a field that cannot be empty, such as the
    // name, just the first two exist.
    const BuilderDevice &till = plan.devices[0];  // receipt printer p1, device reg-1
    const BuilderPrinter &usb = plan.printers[1]; // no brand, ip or port; host d1

    // Kept when left out.
    const BuilderDevice kept = till.copyWith({.name = QStringLiteral("Till 2")});
    EXPECT_EQ(kept.name, QStringLiteral("Till 2"));
    EXPECT_EQ(kept.receiptPrinterId, QStringLiteral("p1"));
    EXPECT_EQ(kept.deviceId, QStringLiteral("reg-1"));
    // Set, replacing the old value.
    const BuilderDevice set = till.copyWith({.receiptPrinterId = QStringLiteral("p9")});
    EXPECT_EQ(set.receiptPrinterId, QStringLiteral("p9"));
    EXPECT_EQ(set.name, till.name);
    // Cleared: the link is cut, the slot released.
    const BuilderDevice cleared
        = till.copyWith({.receiptPrinterId = std::nullopt, .deviceId = std::optional<QString>()});
    // Both spellings clear: neither the plain nullopt nor the empty optional<QString> may be taken
    // for a field left out.
    EXPECT_FALSE(cleared.receiptPrinterId.has_value());
    EXPECT_FALSE(cleared.deviceId.has_value());

    const BuilderPrinter printer = usb.copyWith(
        {.brand = QStringLiteral("star"), .port = 515, .hostDeviceId = std::nullopt});
    EXPECT_EQ(printer.brand, QStringLiteral("star"));
    EXPECT_EQ(printer.port, 515);
    EXPECT_FALSE(printer.hostDeviceId.has_value());
    EXPECT_FALSE(printer.ip.has_value());
    EXPECT_EQ(printer.id, usb.id);
    EXPECT_EQ(printer.role, usb.role);
    EXPECT_FALSE(usb.copyWith({.port = std::nullopt}).port.has_value());

    // No change at all gives an equal value, in every type.
    EXPECT_EQ(json::serialize(till.copyWith({}).toJson()), json::serialize(till.toJson()));
    EXPECT_EQ(json::serialize(usb.copyWith({}).toJson()), json::serialize(usb.toJson()));
    EXPECT_EQ(json::serialize(plan.sections[0].copyWith({}).toJson()),
              json::serialize(plan.sections[0].toJson()));
    EXPECT_EQ(json::serialize(plan.copyWith({}).toJson()), json::serialize(plan.toJson()));

    // false is a change like any other; were it read as nothing given, the section would stay the
    // default. y and the categories are left out and must keep their values.
    const BuilderSection moved = plan.sections[0].copyWith({.isDefault = false, .x = 1.5});
    EXPECT_FALSE(moved.isDefault);
    EXPECT_EQ(moved.x, 1.5);
    EXPECT_EQ(moved.y, plan.sections[0].y);
    EXPECT_EQ(moved.categoryIds, plan.sections[0].categoryIds);

    const BuilderPlan switched = plan.copyWith({.tillPrintsKitchen = false});
    EXPECT_FALSE(switched.tillPrintsKitchen);
    EXPECT_EQ(switched.devices.size(), 2);
}

TEST(BuilderPlanTest, MapsReplaceOneKindAndKeepTheRest)
{
    const BuilderPlan plan = fullPlan();
    // The function gets each printer, and its result takes that printer's place with the order
    // kept. Devices and the switch pass through unchanged.
    const BuilderPlan renamed = plan.mapPrinters([](const BuilderPrinter &printer) {
        return printer.copyWith({.name = printer.name + QStringLiteral("!")});
    });
    EXPECT_EQ(renamed.printers[0].name, QStringLiteral("Receipt printer!"));
    EXPECT_EQ(renamed.printers[1].name, QStringLiteral("Grill!"));
    EXPECT_EQ(json::serialize(json::value(renamed.toJson().at("devices"))),
              json::serialize(json::value(plan.toJson().at("devices"))));
    EXPECT_TRUE(renamed.tillPrintsKitchen);
    const BuilderPlan cleared = plan.mapDevices(
        [](const BuilderDevice &device) { return device.copyWith({.deviceId = std::nullopt}); });
    EXPECT_FALSE(cleared.devices[0].deviceId.has_value());
    EXPECT_EQ(cleared.devices[0].receiptPrinterId, QStringLiteral("p1"));
    EXPECT_TRUE(emptyPlan()->isEmpty());
    // Compares pointers: both calls must hand out one shared empty plan.
    EXPECT_EQ(emptyPlan(), emptyPlan());
}

TEST(PieceRefTest, ParseSplitsAtTheFirstColonAndKnowsOnlyPieceKinds)
{
    struct Case
    {
        const char *text;
        std::optional<PieceRef> ref;
    };
    // The first colon alone splits, so an id may hold colons itself. An empty id after the colon
    // is accepted, an empty kind before it is not.
    const Case cases[] = {
        {"device:d1", PieceRef{PieceKind::Device, QStringLiteral("d1")}},
        {"printer:p:with:colons", PieceRef{PieceKind::Printer, QStringLiteral("p:with:colons")}},
        {"section:", PieceRef{PieceKind::Section, QString()}},
        {"section", std::nullopt},   // no colon
        {"table:t1", std::nullopt},  // not a piece kind
        {"Device:d1", std::nullopt}, // names are case-sensitive
        {":d1", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = PieceRef::parse(QString::fromLatin1(c.text));
        EXPECT_EQ(parsed, c.ref);
        if (parsed) {
            // Parsing loses nothing: the key built from the reference is the text it came from.
            EXPECT_EQ(parsed->key(), QString::fromLatin1(c.text));
        }
    }
    EXPECT_EQ(pieceKey(PieceKind::Section, QStringLiteral("s1")), QStringLiteral("section:s1"));
    EXPECT_EQ(toString(PieceKind::Device), QStringLiteral("PieceKind.device"));
    EXPECT_EQ(toString(Setup::TillPrinter), QStringLiteral("Setup.tillPrinter"));
    EXPECT_EQ(toString(ProblemCode::KitchenPrinterUnused),
              QStringLiteral("ProblemCode.kitchenPrinterUnused"));
    // memberName gives the member alone, where toString puts the type in front.
    EXPECT_EQ(memberName(ProblemCode::NoPos), QStringLiteral("noPos"));
    EXPECT_EQ(toString(PresenceTone::Unclaimed), QStringLiteral("PresenceTone.unclaimed"));
    EXPECT_EQ(toString(CardRing::Strong), QStringLiteral("CardRing.strong"));
    EXPECT_EQ(toString(PieceProblem::Warning), QStringLiteral("PieceProblem.warning"));
}

TEST(PlanLinkTest, EqualByKindAndEndIds)
{
    const PlanLink prints{LinkKind::Prints,
                          {PieceKind::Section, QStringLiteral("s")},
                          {PieceKind::Printer, QStringLiteral("p")}};
    const PlanLink printsAgain{LinkKind::Prints,
                               {PieceKind::Section, QStringLiteral("s")},
                               {PieceKind::Printer, QStringLiteral("p")}};
    // This copy and the next two differ from prints in one part each, so each comparison below
    // tests that part alone.
    PlanLink shows = prints;
    shows.kind = LinkKind::Shows;
    PlanLink otherEnd = prints;
    otherEnd.to.id = QStringLiteral("q");
    // The ends' piece kinds follow from the link's kind and are not compared.
    PlanLink kindsDiffer = prints;
    kindsDiffer.to.kind = PieceKind::Device;
    EXPECT_EQ(prints, printsAgain);
    // Equal links must have equal hashes, or a QSet could hold the same link twice.
    EXPECT_EQ(qHash(prints), qHash(printsAgain));
    EXPECT_NE(prints, shows);
    EXPECT_NE(prints, otherEnd);
    EXPECT_EQ(prints, kindsDiffer);
    // Equality ignores the ends' piece kinds, so the hash has to ignore them too.
    EXPECT_EQ(qHash(prints), qHash(kindsDiffer));
    const QSet<PlanLink> set{prints, printsAgain, shows};
    EXPECT_EQ(set.size(), 2);
}

} // namespace
} // namespace velto::state
