/*
 * Drives the branch form the way a user would and checks what comes out: the JSON bodies to be
 * sent, the message at a field, the values a stored branch fills in, and the printer's texts. A
 * FormDraft is made from branchForm(), seeded with loadNew() or load(), edited by key, and then
 * read through branchValuesOf() or checkMessage(). Seeding has to come before the edits. The body
 * builders work on the BranchValues, not on the draft, and the printer texts need no form at all.
 */
#include "admin/data/branch_form.h"
#include "admin/data/branches_queries.h"

#include "state/forms/form_draft.h"
#include "state/i18n/strings.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <QRegularExpression>

#include <cmath>
#include <functional>
#include <limits>

using namespace velto;
using namespace velto::admin;
namespace json = boost::json;

namespace {

// The only language has an empty table, so a message comes out as its text key. That lets a test
// compare with "branches.phoneInvalid" instead of a sentence.
state::Translator branchFormTexts()
{
    return state::Translator(std::make_shared<state::Strings>(
                                 state::StringTables{{QStringLiteral("en"), state::StringTable{}}}),
                             QStringLiteral("en"));
}

// A phone rule as the till rules' one answers: "+" or "0" and nine to twelve digits.
state::PhoneRule phoneRules()
{
    // A match is handed back exactly as typed, with no rewriting, so the phone in an expected body
    // equals the phone in the draft. For example, "+20227350000" is a plus sign and eleven digits
    // and passes, while "not a phone!!" gives nullopt.
    return [](const QString &raw) -> std::optional<QString> {
        // Static, so the pattern is compiled once and not at each check.
        static const QRegularExpression number(QStringLiteral("^[+0][0-9]{9,12}$"));
        if (!number.match(raw).hasMatch())
            return std::nullopt;
        return raw;
    };
}

// Zamalek as the service holds it: a printer, a location and a tax override.
api::Branch storedBranch()
{
    // The numbers are in the service's units: rates are fractions, so 0.14 shows as 14 in the
    // form, and the float is in piastres, so 100000 is 1000 pounds. Several tests expect these
    // exact values, so changing one here changes their expected bodies.
    return api::Branch::fromJson(json::parse(R"({
        "id": "b1", "org_id": "o1", "name": "Zamalek", "kind": "branch", "is_active": true,
        "address": "26 July St", "phone": "+20227350000", "timezone": "Africa/Cairo",
        "printer_brand": "epson", "printer_ip": "192.168.1.40", "printer_port": 9100,
        "latitude": 30.06, "longitude": 31.22, "geo_radius_meters": 150,
        "old_bill_hours": 4, "standard_float": 100000,
        "tax_rate": 0.14, "tax_inclusive": true, "service_charge_rate": 0.12,
        "service_charge_taxable": false,
        "created_at": "2026-01-01T00:00:00Z", "updated_at": "2026-01-01T00:00:00Z"
    })")
                                     .as_object());
}

// One pass through the form: how it is opened, what is typed, which request is built and the JSON
// that must result. The flags editing and platform also decide which members the body carries.
struct BodyCase
{
    const char *name;
    bool editing;
    // True for the operator, whose requests may carry the four tax members.
    bool platform;
    // The kind the form is opened with. A full update also gets it as the kind to compare with, so
    // "kind" is sent only when the draft has turned to another one.
    const char *kind;
    // May be empty, in which case the seeded form is used untouched.
    std::function<void(state::FormDraft &)> edit;
    // "create", "tills" or "full"
    const char *request;
    // Members must stand in the order in which the builder writes them, since the comparison is
    // made on text.
    const char *expected;
};

json::object bodyFor(const BodyCase &row)
{
    // The Translator is a temporary made for this draft; each row gets its own draft, so nothing
    // typed in one row reaches the next.
    state::FormDraft draft(
        branchForm(row.editing, row.platform, QString::fromLatin1(row.kind), phoneRules()),
        branchFormTexts());
    // Stays empty for a new form. A full update can still follow, for a branch that was created
    // earlier in the same form, and it then has no stored values to compare with.
    std::optional<api::Branch> stored;
    if (row.editing) {
        stored = storedBranch();
        // The draft is seeded through the branch's own JSON, so the form's keys have to match the
        // service's member names.
        draft.load(stored->toJson());
    } else {
        draft.loadNew();
    }
    if (row.edit)
        row.edit(draft);
    // Values are taken after the edit; anything typed later would not reach the body.
    const BranchValues values = branchValuesOf(draft);
    const QString request = QString::fromLatin1(row.request);
    if (request == QLatin1String("create"))
        return branchCreateBody(values, QStringLiteral("o1"));
    if (request == QLatin1String("tills"))
        return branchTillsBody(values, row.platform);
    // Any request text other than "create" or "tills" ends here, so a misspelt one would build the
    // full body.
    return branchFullBody(values, stored, QString::fromLatin1(row.kind), row.platform);
}

// The result of setValue is dropped on purpose: some callers type text that must be refused, and
// judge it later by its message or by valid(). The value is read as UTF-8 because one row types
// Arabic digits, while keys are plain ASCII.
void setText(state::FormDraft &draft, const char *key, const char *value)
{
    (void)draft.setValue(QString::fromLatin1(key), QString::fromUtf8(value));
}

TEST(BranchFormBodies, EachRequestCarriesItsMembersAndItsNulls)
{
    // Types just a name, so all the other members in those rows show the form's starting values: a
    // radius of 200, 3 hours and the Cairo time zone.
    const auto named = [](state::FormDraft &draft) { setText(draft, "name", "Dokki"); };
    // A new branch takes two requests: "create" has no till or tax members, and "tills" brings
    // them afterwards. An absent member and a null one mean different things here. Absent leaves
    // the stored value alone, as for tax when the editor is not the operator, while null clears
    // it, as when the operator switches the override off.
    const BodyCase rows[] = {
        {"a new branch with only a name is created with its empties as null", false, false,
         "branch", named, "create",
         R"({"name":"Dokki","org_id":"o1","kind":"branch","timezone":"Africa/Cairo",
             "address":null,"phone":null,"printer_brand":null,"printer_ip":null,
             "printer_port":null,"latitude":null,"longitude":null,"geo_radius_meters":200})"},
        {"then updated with its till settings", false, false, "branch", named, "tills",
         R"({"old_bill_hours":3,"standard_float":null})"},
        {"a float in pounds goes out in piastres", false, false, "branch",
         [named](state::FormDraft &draft) {
             named(draft);
             // Typed in pounds and sent in piastres: 150.5 × 100 = 15050. Left empty, the float
             // goes out as null, not as 0.
             setText(draft, "standard_float", "150.5");
         },
         "tills", R"({"old_bill_hours":3,"standard_float":15050})"},
        {"an operator's override rides on the update after the creation", false, true, "branch",
         [named](state::FormDraft &draft) {
             named(draft);
             (void)draft.setValue(QStringLiteral("tax_override"), true);
             // Typed as a percentage and sent as a fraction, 14 / 100 = 0.14. The three members
             // not typed go out with their defaults, because the override sends the four together.
             setText(draft, "tax_rate", "14");
         },
         "tills",
         R"({"old_bill_hours":3,"standard_float":null,"tax_rate":0.14,"tax_inclusive":false,
             "service_charge_rate":0.0,"service_charge_taxable":true})"},
        {"without the override the operator's update has no tax", false, true, "branch", named,
         "tills", R"({"old_bill_hours":3,"standard_float":null})"},
        {"an operator switching the override off clears the four", true, true, "branch",
         [](state::FormDraft &draft) {
             (void)draft.setValue(QStringLiteral("tax_override"), false);
         },
         "full",
         R"({"name":"Zamalek","timezone":"Africa/Cairo","address":"26 July St",
             "phone":"+20227350000","printer_brand":"epson","printer_ip":"192.168.1.40",
             "printer_port":9100,"latitude":30.06,"longitude":31.22,"geo_radius_meters":150,
             "is_active":true,"old_bill_hours":4,"standard_float":100000,"tax_rate":null,
             "tax_inclusive":null,"service_charge_rate":null,"service_charge_taxable":null})"},
        {"anyone else's edit leaves the tax out, so an override set meanwhile stays", true, false,
         "branch", [](state::FormDraft &draft) { setText(draft, "name", "Zamalek 2"); }, "full",
         R"({"name":"Zamalek 2","timezone":"Africa/Cairo","address":"26 July St",
             "phone":"+20227350000","printer_brand":"epson","printer_ip":"192.168.1.40",
             "printer_port":9100,"latitude":30.06,"longitude":31.22,"geo_radius_meters":150,
             "is_active":true,"old_bill_hours":4,"standard_float":100000})"},
        {"a cleared phone goes out as empty text, a turned kind as the new kind", true, false,
         "branch",
         [](state::FormDraft &draft) {
             // The stored branch has a phone, so clearing it sends "". Where there was no phone
             // before, an empty field sends null.
             setText(draft, "phone", "");
             // Turning to a warehouse adds "kind" to the body but does not blank the printer and
             // till members, which still go out as stored.
             setText(draft, "kind", "warehouse");
         },
         "full",
         R"({"name":"Zamalek","kind":"warehouse","timezone":"Africa/Cairo",
             "address":"26 July St","phone":"","printer_brand":"epson",
             "printer_ip":"192.168.1.40","printer_port":9100,"latitude":30.06,
             "longitude":31.22,"geo_radius_meters":150,"is_active":true,"old_bill_hours":4,
             "standard_float":100000})"},
        {"no printer clears brand, address and port whatever they held", true, false, "branch",
         [](state::FormDraft &draft) { setText(draft, "printer_brand", "none"); }, "full",
         R"({"name":"Zamalek","timezone":"Africa/Cairo","address":"26 July St",
             "phone":"+20227350000","printer_brand":null,"printer_ip":null,"printer_port":null,
             "latitude":30.06,"longitude":31.22,"geo_radius_meters":150,"is_active":true,
             "old_bill_hours":4,"standard_float":100000})"},
        {"a branch created before is updated in full with its kind unchanged", false, false,
         "branch", named, "full",
         R"({"name":"Dokki","timezone":"Africa/Cairo","address":null,"phone":null,
             "printer_brand":null,"printer_ip":null,"printer_port":null,"latitude":null,
             "longitude":null,"geo_radius_meters":200,"old_bill_hours":3,"standard_float":null})"},
        {"a new warehouse is created as one", false, false, "warehouse",
         [](state::FormDraft &draft) { setText(draft, "name", "Store"); }, "create",
         R"({"name":"Store","org_id":"o1","kind":"warehouse","timezone":"Africa/Cairo",
             "address":null,"phone":null,"printer_brand":null,"printer_ip":null,
             "printer_port":null,"latitude":null,"longitude":null,"geo_radius_meters":200})"},
    };
    for (const BodyCase &row : rows) {
        SCOPED_TRACE(row.name);
        // Comparing the serialised text makes the order of members count, and also the kind of
        // number: 0.0 and 0 are written differently. Parsing the expected JSON first removes its
        // line breaks and spaces.
        EXPECT_EQ(json::serialize(bodyFor(row)), json::serialize(json::parse(row.expected)));
    }
}

TEST(BranchFormBodies, AnEmptyPhoneThatWasEmptyStaysNull)
{
    api::Branch stored = storedBranch();
    // The counterpart of the cleared phone above: nothing was stored and nothing is typed, so the
    // body must not turn null into empty text.
    stored.phone.reset();
    state::FormDraft draft(branchForm(true, false, QStringLiteral("branch"), phoneRules()),
                           branchFormTexts());
    draft.load(stored.toJson());
    const json::object body = branchFullBody(branchValuesOf(draft), stored, QString(), false);
    EXPECT_TRUE(body.at("phone").is_null());
}

TEST(BranchFormBodies, WholeNumbersOnlyFromFiniteValuesInRange)
{
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. The largest qint64 is about
    // 9.22e18, so 9.3e18 has no whole number to become. Converting such a value, a NaN or an
    // infinity to an integer is undefined in C++, so the range has to be checked before the cast.
    const struct
    {
        double value;
        std::optional<qint64> whole;
    } rows[] = {
        {2.5, 3},
        {-2.5, -3},
        {9100, 9100},
        {1e300, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {-std::numeric_limits<double>::infinity(), std::nullopt},
        {9.3e18, std::nullopt},
        {-9.3e18, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(wholeOf(row.value), row.whole);
    }
    // An empty field stays empty and does not become 0.
    EXPECT_EQ(wholeOf(std::nullopt), std::nullopt);
}

TEST(BranchFormChecks, TypedNumbersShowTheirMessageAtTheField)
{
    // The rows sit on both sides of each limit: 1 and 168 hours pass while 0 and 169 are refused,
    // and longitude -180 is still allowed. Empty is refused for the hours and the radius but
    // accepted for latitude, port, float and phone, which may be unset. Arabic digits are read as
    // numbers, so "٩١٠٠" is port 9100.
    const struct
    {
        const char *key;
        const char *typed;
        // Says only whether there is a message at the field, not which one.
        bool refused;
    } rows[] = {
        {"old_bill_hours", "0", true},
        {"old_bill_hours", "169", true},
        {"old_bill_hours", "2.5", true},
        {"old_bill_hours", "", true},
        {"old_bill_hours", "1", false},
        {"old_bill_hours", "168", false},
        {"old_bill_hours", "1e300", true},
        {"latitude", "", false},
        {"latitude", "90.5", true},
        {"longitude", "-180", false},
        {"geo_radius_meters", "", true},
        {"geo_radius_meters", "1e300", true},
        {"geo_radius_meters", "NaN", true},
        {"geo_radius_meters", "123456789012345678901234567890", true},
        {"standard_float", "", false},
        {"printer_port", "", false},
        {"printer_port", "123456789012345678901234567890", true},
        {"printer_port", "70000", true},
        {"printer_port", "٩١٠٠", false},
        {"printer_ip", "192.168.1.300", true},
        {"printer_ip", "192.168.1.30", false},
        // The phone goes through the phone rule; an empty one is no phone at all.
        {"phone", "not a phone!!", true},
        {"phone", "+20227350000", false},
        {"phone", "", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.key) + " = " + row.typed);
        // A fresh draft for each row, so that one refused value can't affect the check of the
        // next.
        state::FormDraft draft(branchForm(false, false, QStringLiteral("branch"), phoneRules()),
                               branchFormTexts());
        draft.loadNew();
        setText(draft, "name", "Dokki");
        // A brand is chosen before the row's own value, so the address and port rows are tried on
        // a branch that has a printer.
        setText(draft, "printer_brand", "epson");
        setText(draft, row.key, row.typed);
        EXPECT_EQ(draft.checkMessage(QString::fromLatin1(row.key)).has_value(), row.refused);
    }
    {
        state::FormDraft phone(branchForm(false, false, QStringLiteral("branch"), phoneRules()),
                               branchFormTexts());
        phone.loadNew();
        setText(phone, "phone", "not a phone!!");
        // The table above accepts any message; this pins the one that the phone rule's refusal
        // leads to.
        EXPECT_EQ(phone.checkMessage(QStringLiteral("phone")),
                  QStringLiteral("branches.phoneInvalid"));
    }
    // A port too long to be one is not sent as some other number.
    state::FormDraft draft(branchForm(false, false, QStringLiteral("branch"), phoneRules()),
                           branchFormTexts());
    draft.loadNew();
    setText(draft, "printer_port", "123456789012345678901234567890");
    // The thirty digits fit no port, so the value is left unset instead of being cut down or
    // wrapped to a number that looks valid.
    EXPECT_EQ(branchValuesOf(draft).printerPort, std::nullopt);
}

TEST(BranchFormChecks, AWarehouseChecksNoTillOrPrinterField)
{
    state::FormDraft draft(branchForm(false, true, QStringLiteral("warehouse"), phoneRules()),
                           branchFormTexts());
    draft.loadNew();
    setText(draft, "name", "Store");
    // Zero hours and a bad printer address are both refused on a branch, but a warehouse form has
    // to pass with them.
    setText(draft, "old_bill_hours", "0");
    setText(draft, "printer_brand", "epson");
    setText(draft, "printer_ip", "not an address");
    EXPECT_TRUE(draft.valid());
    // The entries are kept when the kind turns, so the same draft becomes invalid without any of
    // them being typed again. The checks must therefore follow the draft's current kind, not the
    // one it was opened with.
    setText(draft, "kind", "branch");
    EXPECT_FALSE(draft.valid());
}

TEST(BranchFormSeed, AStoredBranchReadsBackIntoTheForm)
{
    api::Branch stored = storedBranch();
    // A brand the form has no choice for is shown as "none".
    stored.printerBrand = api::PrinterBrand(QStringLiteral("zebra"));
    // A missing port is filled with 9100, so the field isn't empty when a printer is chosen.
    stored.printerPort.reset();
    state::FormDraft draft(branchForm(true, true, QStringLiteral("branch"), phoneRules()),
                           branchFormTexts());
    draft.load(stored.toJson());
    EXPECT_EQ(draft.text(QStringLiteral("printer_brand")), QStringLiteral("none"));
    EXPECT_EQ(draft.text(QStringLiteral("printer_port")), QStringLiteral("9100"));
    // The override switch has no member of its own in the stored JSON; it is on because the branch
    // holds tax values.
    EXPECT_TRUE(draft.flag(QStringLiteral("tax_override")));
    EXPECT_EQ(draft.text(QStringLiteral("tax_rate")), QStringLiteral("14"));
    EXPECT_EQ(draft.text(QStringLiteral("service_charge_rate")), QStringLiteral("12"));
    EXPECT_EQ(draft.piastres(QStringLiteral("standard_float")), 100000);

    // Loaded into the same draft as the first branch, so this also shows that load() replaces what
    // was there. The rate must go from 14 to 0 and the taxable flag from false to its default,
    // true; keeping the old values would show one branch's taxes on another.
    api::Branch plain = storedBranch();
    plain.taxRate.reset();
    plain.taxInclusive.reset();
    plain.serviceChargeRate.reset();
    plain.serviceChargeTaxable.reset();
    draft.load(plain.toJson());
    EXPECT_FALSE(draft.flag(QStringLiteral("tax_override")));
    EXPECT_EQ(draft.text(QStringLiteral("tax_rate")), QStringLiteral("0"));
    EXPECT_TRUE(draft.flag(QStringLiteral("service_charge_taxable")));
}

} // namespace

// The printer as the table's two lines and the workbook's one cell: a brand without an address
// still names the brand over ":", and no brand is no printer at all.
TEST(BranchPrinterTexts, TableLinesAndExportCell)
{
    const struct
    {
        // Bare members without braces or a final comma, since the text is joined into a larger
        // object.
        const char *printer; // the branch's printer members, as JSON
        const char *address;
        const char *exported;
    } rows[] = {
        {R"("printer_brand": "epson", "printer_ip": "192.168.1.40", "printer_port": 9100)",
         "192.168.1.40:9100", "epson @ 192.168.1.40:9100"},
        {R"("printer_brand": "epson")", ":", "epson @ :"},
        {R"("printer_brand": "star", "printer_port": 9100)", ":9100", "star @ :9100"},
        {R"("printer_ip": "10.0.0.9")", "10.0.0.9:", "—"},
    };
    for (const auto &row : rows) {
        // The printer text names the row, as the rows have no name of their own.
        SCOPED_TRACE(row.printer);
        const api::Branch branch = api::Branch::fromJson(
            json::parse(std::string(R"({"id": "b1", "org_id": "o1", "name": "Zamalek",
                "kind": "branch", "is_active": true, "timezone": "Africa/Cairo", "old_bill_hours": 3,
                "created_at": "2026-01-01T00:00:00Z", "updated_at": "2026-01-01T00:00:00Z", )")
                        + row.printer + "}")
                .as_object());
        EXPECT_EQ(printerAddress(branch), QString::fromUtf8(row.address));
        EXPECT_EQ(printerExportCell(branch), QString::fromUtf8(row.exported));
    }
}
