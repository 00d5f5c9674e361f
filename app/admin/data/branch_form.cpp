/*
 * Describes the branch editor's fields and turns what was typed into the JSON bodies of its
 * requests. Data runs one way: branchForm gives the spec, a draft over that spec holds the typed
 * values, branchValuesOf reads the draft into a plain BranchValues, and the three body functions
 * write from that alone. Which fields the spec has depends on editing and on the platform
 * operator, so branchValuesOf asks the spec before it reads a field that may not be there. Hours,
 * radius and port pass through readers that give none instead of a bad integer, and each body
 * decides whether none becomes null or leaves the member out.
 */
#include "admin/data/branch_form.h"

#include "state/format/dash_format.h"
#include "state/format/menu_text.h"
#include "state/format/number_kinds.h"
#include "state/format/typed_number.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"

#include <QRegularExpression>

#include <cmath>

namespace velto::admin {

namespace json = boost::json;

namespace stale {
state::StalePaths branches()
{
    return {QStringLiteral("/branches")};
}
} // namespace stale

namespace {

using state::jsonText;

std::string keyOf(const char *key)
{
    return std::string(key);
}

template<typename T>
void putOptional(json::object &body, const char *key, const std::optional<T> &value)
{
    // The member is written in both cases; a caller that wants it left out has to skip the call,
    // as the bodies do for old_bill_hours.
    if (value)
        body[keyOf(key)] = *value;
    else
        body[keyOf(key)] = nullptr;
}

void putOptionalText(json::object &body, const char *key, const std::optional<QString> &text)
{
    // Text has its own version because a QString has to pass through jsonText before it can stand
    // in the body.
    if (text)
        body[keyOf(key)] = jsonText(*text);
    else
        body[keyOf(key)] = nullptr;
}

bool isWarehouse(const state::FormDraft &draft)
{
    return draft.value(branchKeys::kind) == QLatin1String("warehouse");
}

bool hasPrinter(const state::FormDraft &draft)
{
    // The kind is tested first, so a brand still chosen from before a switch to warehouse does not
    // bring the address and port back into play.
    return !isWarehouse(draft) && draft.value(branchKeys::printer_brand) != QLatin1String("none");
}

bool taxOverridden(const state::FormDraft &draft)
{
    return !isWarehouse(draft) && draft.value(branchKeys::tax_override);
}

QString numberText(const json::value *value)
{
    // A member that is absent, null or not a number reads as an empty text, so a null pointer is a
    // valid argument.
    return value && value->is_number() ? state::numberFieldText(value->to_number<double>())
                                       : QString();
}

// A printer's address: four dotted numbers of 0 to 255, or an IPv6 form.
bool looksLikeIp(const QString &text)
{
    static const QRegularExpression v4(
        QStringLiteral("^((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])\\.){3}"
                       "(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])$"));
    static const QRegularExpression v6(QStringLiteral("^[0-9A-Fa-f:.]+$"));
    return text.contains(QLatin1Char(':')) ? v6.match(text).hasMatch() : v4.match(text).hasMatch();
}

std::optional<qint64> portOf(const QString &text)
{
    // Digits are made Latin before reading, so a port typed in Arabic-Indic digits gives the same
    // number. The range is not looked at here: the port field's own check keeps it within 1 to
    // 65535.
    const state::TypedValue<std::int64_t> port = state::readWhole(state::latinDigits(text));
    return port.value ? std::optional<qint64>(*port.value) : std::nullopt;
}

// A stored value when it is there, the previous one cleared as "", none when it was empty.
std::optional<QString> clearedOrKept(const QString &text, const std::optional<api::Branch> &stored,
                                     const std::optional<QString> &previous)
{
    if (!text.isEmpty())
        return text;
    // An empty text is sent only where there is something to erase. With a stored phone and an
    // emptied field the result is ""; with no stored branch, or one that had no phone, it is none,
    // which putOptionalText writes as null.
    if (stored && previous && !previous->isEmpty())
        return QString();
    return std::nullopt;
}

std::optional<QString> unlessEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

void putPrinterAndPlace(json::object &body, const BranchValues &values)
{
    // Both "none" and an empty text mean no printer. The brand, address and port then all go out
    // as null, so an address or port left over from an earlier choice is not sent with no brand
    // beside it.
    const bool printer = values.printer != QLatin1String("none") && !values.printer.isEmpty();
    putOptionalText(body, "printer_brand",
                    printer ? std::optional<QString>(values.printer) : std::nullopt);
    putOptionalText(body, "printer_ip",
                    printer ? unlessEmpty(values.printerIp) : std::optional<QString>());
    putOptional(body, "printer_port", printer ? values.printerPort : std::nullopt);
    putOptional(body, "latitude", values.latitude);
    putOptional(body, "longitude", values.longitude);
    // The radius is typed as a real number but sent whole: 200.5 goes out as 201, and an empty
    // radius as null.
    putOptional(body, "geo_radius_meters", wholeOf(values.radius));
}

void putTaxOverride(json::object &body, const BranchValues &values)
{
    // The form holds percents and the body takes fractions. An empty rate counts as 0 here, not as
    // null, since null is how branchFullBody clears the override.
    body["tax_rate"] = state::percentToFraction(values.taxRate.value_or(0));
    body["tax_inclusive"] = values.taxInclusive;
    body["service_charge_rate"] = state::percentToFraction(values.serviceCharge.value_or(0));
    body["service_charge_taxable"] = values.serviceChargeTaxable;
}

std::vector<state::FormField> taxFields()
{
    // The override switch has no member of its own in the record: it is worked out from the four
    // tax members on reading and is not sent. The bodies express it by the presence of those
    // members instead.
    const auto anyTax = [](const json::object &record) {
        for (const char *key :
             {"tax_rate", "tax_inclusive", "service_charge_rate", "service_charge_taxable"}) {
            const json::value *value = record.if_contains(key);
            // Being there is what counts, not the value: a stored rate of 0 or an inclusive flag
            // of false still turns the switch on. It stays off only when all four are null or
            // absent.
            if (value && !value->is_null())
                return QVariant(true);
        }
        return QVariant(false);
    };
    const auto percentOf = [](const char *key) {
        // The key is captured by value because the returned reader outlives this call; the pointer
        // stays good since the callers pass string literals.
        return [key](const json::object &record) {
            const json::value *value = record.if_contains(key);
            // A rate that is absent or null is shown as 0 percent, not as an empty field.
            return QVariant(state::numberFieldText(state::fractionToPercent(
                value && value->is_number() ? value->to_number<double>() : 0.0)));
        };
    };
    return {
        state::switchField(branchKeys::tax_override, QStringLiteral("branches.taxOverride"))
            .hint(QStringLiteral("branches.taxOverrideHint"))
            .readWith(anyTax)
            .notSent()
            .countingWhile([](const state::FormDraft &draft) { return !isWarehouse(draft); })
            .onPanel(),
        state::percentField(branchKeys::tax_rate, QStringLiteral("orgs.taxRate"))
            .readWith(percentOf("tax_rate"))
            .countingWhile(taxOverridden),
        state::percentField(branchKeys::service_charge_rate, QStringLiteral("orgs.serviceCharge"))
            .readWith(percentOf("service_charge_rate"))
            .countingWhile(taxOverridden),
        state::switchField(branchKeys::tax_inclusive, QStringLiteral("orgs.taxInclusive"))
            .countingWhile(taxOverridden),
        state::switchField(branchKeys::service_charge_taxable,
                           QStringLiteral("orgs.serviceChargeTaxable"))
            .startingAt(true)
            .readWith([](const json::object &record) {
                // A null flag has to read as true, the same start a new form and BranchValues
                // have; otherwise turning the override on for a branch without one would begin
                // with the flag off.
                const json::value *value = record.if_contains("service_charge_taxable");
                return QVariant(value && value->is_bool() ? value->get_bool() : true);
            })
            .countingWhile(taxOverridden),
    };
}

} // namespace

std::optional<qint64> wholeOf(std::optional<double> value)
{
    // 2^63: the first value a 64-bit integer no longer holds.
    constexpr double kBeyond = 9223372036854775808.0;
    // These tests come before the cast because converting a double outside the integer's range is
    // undefined in C++. NaN and infinity fail the finite test. The bound is on the magnitude, so
    // -2^63 is refused too, although a qint64 could hold it.
    if (!value || !std::isfinite(*value) || std::fabs(*value) >= kBeyond)
        return std::nullopt;
    // Halves move away from zero: 2.5 gives 3 and -2.5 gives -3.
    const double rounded = std::round(*value);
    if (std::fabs(rounded) >= kBeyond)
        return std::nullopt;
    return static_cast<qint64>(rounded);
}

// The common fields come first, then the tax fields for a platform operator, then the active
// switch for an edit. A starting kind other than "warehouse" is taken as "branch". The conditions
// passed to countingWhile look at the draft each time, so changing the kind, brand or override
// while editing changes which fields count.
state::FormSpec branchForm(bool editing, bool platform, const QString &kind,
                           const state::PhoneRule &phones)
{
    const auto branchOnly = [](const state::FormDraft &draft) { return !isWarehouse(draft); };
    state::FormSpec spec;
    spec.fields = {
        state::selectField(
            branchKeys::kind, QStringLiteral("branches.kind"),
            {state::fieldOption(QStringLiteral("branch"), QStringLiteral("branches.kindBranch")),
             state::fieldOption(QStringLiteral("warehouse"),
                                QStringLiteral("branches.kindWarehouse"))})
            .segmented()
            .startingAt(kind == QLatin1String("warehouse") ? kind : QStringLiteral("branch")),
        state::textField(branchKeys::name, QStringLiteral("branches.branchName"))
            .required()
            .untrimmed()
            .labelFollows([](const state::FormDraft &draft) {
                return isWarehouse(draft) ? QStringLiteral("branches.warehouseName")
                                          : QStringLiteral("branches.branchName");
            }),
        state::textField(branchKeys::phone, QStringLiteral("branches.phone"))
            .untrimmed()
            .leftToRight()
            .check([phones](const QVariant &value,
                            const state::FormDraft &) -> std::optional<QString> {
                // An empty phone passes, as the field is not required. Blanks around the number
                // are dropped for this check alone. The rule is captured by copy because the check
                // lives on in the returned spec after the caller's reference may be gone.
                const QString phone = value.toString().trimmed();
                if (!phone.isEmpty() && !state::canonicalPhone(phones, phone))
                    return QStringLiteral("branches.phoneInvalid");
                return std::nullopt;
            }),
        state::providerSelectField(branchKeys::timezone, QStringLiteral("branches.timezone"))
            .startingAt(QStringLiteral("Africa/Cairo")),
        state::numberField(branchKeys::old_bill_hours, QStringLiteral("branches.oldBillHours"))
            .required()
            .range(1, 168)
            .startingAt(QStringLiteral("3"))
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                // Only a fraction is refused here, 3.5 for instance. Text that does not read as a
                // number gives none and passes this check, and the limits are set by the range
                // above.
                const auto hours = state::readNumber(value.toString()).value;
                if (hours && *hours != std::round(*hours))
                    return QStringLiteral("common.forms.between");
                return std::nullopt;
            })
            .countingWhile(branchOnly),
        state::moneyField(branchKeys::standard_float, QStringLiteral("branches.standardFloat"))
            .emptyAs(state::EmptyAs::Null)
            .countingWhile(branchOnly),
        state::textField(branchKeys::address, QStringLiteral("branches.address")).untrimmed(),
        state::selectField(
            branchKeys::printer_brand, QStringLiteral("branches.printerBrand"),
            {state::fieldOption(QStringLiteral("none"), QStringLiteral("branches.brands.none")),
             state::fieldOption(QStringLiteral("star"), QStringLiteral("branches.brands.star")),
             state::fieldOption(QStringLiteral("epson"), QStringLiteral("branches.brands.epson"))})
            .startingAt(QStringLiteral("none"))
            .readWith([](const json::object &record) {
                // A brand that is absent, null or unknown reads as "none", so the value is always
                // one of the three options the select offers.
                const json::value *brand = record.if_contains("printer_brand");
                const QString text = brand && brand->is_string()
                                         ? QString::fromUtf8(brand->get_string().c_str())
                                         : QString();
                return QVariant(text == QLatin1String("star") || text == QLatin1String("epson")
                                    ? text
                                    : QStringLiteral("none"));
            })
            .countingWhile(branchOnly),
        state::textField(branchKeys::printer_ip, QStringLiteral("branches.printerIp"))
            .leftToRight()
            .mono()
            .placeholderAsIs(QStringLiteral("192.168.1.100"))
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                // Trimmed the same way as in branchValuesOf, so the address checked is the address
                // sent. An empty one passes and goes out as null.
                const QString ip = value.toString().trimmed();
                if (!ip.isEmpty() && !looksLikeIp(ip))
                    return QStringLiteral("branches.invalidIp");
                return std::nullopt;
            })
            .countingWhile(hasPrinter),
        state::textField(branchKeys::printer_port, QStringLiteral("branches.printerPort"))
            .leftToRight()
            .mono()
            .range(1, 65535)
            .startingAt(QStringLiteral("9100"))
            .readWith([](const json::object &record) {
                // A record without a port opens with the same 9100 a new branch starts with.
                const json::value *port = record.if_contains("printer_port");
                return QVariant(port && port->is_number() ? numberText(port)
                                                          : QStringLiteral("9100"));
            })
            // An Arabic keyboard types Arabic-Indic digits: they are the port's digits too.
            .typingAs([](const QString &typed) -> std::optional<QString> {
                const QString digits = state::latinDigits(typed);
                // A single character that is not a digit, a sign or a point included, turns the
                // whole typed text down. Empty text passes the loop, so the field can be cleared.
                for (const QChar c : digits) {
                    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                        return std::nullopt;
                }
                return digits;
            })
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                // The port may be left empty; it then goes out as null.
                if (value.toString().isEmpty())
                    return std::nullopt;
                const std::optional<qint64> port = portOf(value.toString());
                // Text that portOf cannot read gets the same message as a number out of range: 0
                // and 65536 are refused, 1 and 65535 pass.
                if (!port || *port < 1 || *port > 65535)
                    return QStringLiteral("common.forms.between");
                return std::nullopt;
            })
            .countingWhile(hasPrinter),
        state::numberField(branchKeys::latitude, QStringLiteral("branches.latitude"))
            .range(-90, 90)
            .emptyAs(state::EmptyAs::Null),
        state::numberField(branchKeys::longitude, QStringLiteral("branches.longitude"))
            .range(-180, 180)
            .emptyAs(state::EmptyAs::Null),
        state::numberField(branchKeys::geo_radius_meters, QStringLiteral("branches.geoRadius"))
            .required()
            .range(0, 1e9)
            .startingAt(QStringLiteral("200")),
    };
    // Without these fields the spec has no tax_override, which is what branchValuesOf looks for
    // before it reads the tax values.
    if (platform) {
        for (state::FormField &field : taxFields())
            spec.fields.push_back(std::move(field));
    }
    // A new branch has no active switch; branchValuesOf then takes it as active.
    if (editing)
        spec.fields.push_back(
            state::switchField(branchKeys::is_active, QStringLiteral("common.active"))
                .startingAt(true)
                .hint(QStringLiteral("branches.activeHint"))
                .onPanel());
    // The refusals and the rows below name fields by plain text. The names must match those in
    // branchKeys, and the compiler does not check it, so a renamed key has to be changed here too.
    spec.refusals = {
        {QStringLiteral("BRANCH_NAME_TAKEN"), QStringLiteral("name"),
         QStringLiteral("branches.nameTaken")},
        {QStringLiteral("INVALID_PRINTER_IP"), QStringLiteral("printer_ip"),
         QStringLiteral("branches.invalidIp")},
    };
    // The tax pair is listed whatever the user's rights, so it may name fields this spec does not
    // have.
    spec.sideBySide = {
        {{QStringLiteral("phone"), QStringLiteral("timezone")}, 640, true},
        {{QStringLiteral("old_bill_hours"), QStringLiteral("standard_float")}, 640, true},
        {{QStringLiteral("printer_ip"), QStringLiteral("printer_port")}, 640, true},
        {{QStringLiteral("latitude"), QStringLiteral("longitude"),
          QStringLiteral("geo_radius_meters")},
         640,
         true},
        {{QStringLiteral("tax_rate"), QStringLiteral("service_charge_rate")}, 640, true},
    };
    return spec;
}

BranchValues branchValuesOf(const state::FormDraft &draft)
{
    // Asks the spec, not the draft's values: a field that is in the form but empty still counts as
    // there.
    const auto has = [&draft](const char *key) {
        return draft.spec().field(QString::fromLatin1(key)) != nullptr;
    };
    BranchValues values;
    values.kind = draft.value(branchKeys::kind);
    values.name = draft.value(branchKeys::name);
    values.phone = draft.value(branchKeys::phone);
    values.address = draft.value(branchKeys::address);
    values.timezone = draft.value(branchKeys::timezone);
    // The test for the field comes first, so the draft is not asked for a switch its form lacks.
    values.active = !has("is_active") || draft.value(branchKeys::is_active);
    values.printer = draft.value(branchKeys::printer_brand);
    values.printerIp = draft.value(branchKeys::printer_ip).trimmed();
    values.printerPort = portOf(draft.value(branchKeys::printer_port));
    values.latitude = draft.number(branchKeys::latitude);
    values.longitude = draft.number(branchKeys::longitude);
    values.radius = draft.number(branchKeys::geo_radius_meters);
    values.oldBillHours = draft.number(branchKeys::old_bill_hours);
    values.standardFloat = draft.piastres(branchKeys::standard_float);
    // Without the tax fields the defaults of BranchValues stay, with the override off.
    if (has("tax_override")) {
        values.taxOverride = draft.value(branchKeys::tax_override);
        values.taxRate = draft.number(branchKeys::tax_rate);
        values.taxInclusive = draft.value(branchKeys::tax_inclusive);
        values.serviceCharge = draft.number(branchKeys::service_charge_rate);
        values.serviceChargeTaxable = draft.value(branchKeys::service_charge_taxable);
    }
    return values;
}

json::object branchCreateBody(const BranchValues &values, const QString &orgId)
{
    json::object body;
    body["name"] = jsonText(values.name);
    body["org_id"] = jsonText(orgId);
    body["kind"] = jsonText(values.kind);
    body["timezone"] = jsonText(values.timezone);
    // Nothing is stored yet that could be cleared, so an empty text becomes null here, never the
    // "" that clearedOrKept can give.
    putOptionalText(body, "address", unlessEmpty(values.address));
    putOptionalText(body, "phone", unlessEmpty(values.phone));
    putPrinterAndPlace(body, values);
    return body;
}

json::object branchTillsBody(const BranchValues &values, bool platform)
{
    json::object body;
    // Hours that are empty or beyond a 64-bit integer are left out of the body, unlike the float
    // below, which is sent as null when empty.
    if (const auto hours = wholeOf(values.oldBillHours))
        body["old_bill_hours"] = *hours;
    putOptional(body, "standard_float", values.standardFloat);
    // With the override off no tax member is sent: the creation sent none, so there is nothing to
    // clear. On an edit, branchFullBody has to send nulls instead.
    if (platform && values.taxOverride)
        putTaxOverride(body, values);
    return body;
}

json::object branchFullBody(const BranchValues &values, const std::optional<api::Branch> &stored,
                            const QString &createdKind, bool platform)
{
    json::object body;
    body["name"] = jsonText(values.name);
    // The kind is sent only when it changed: a stored "branch" edited as "branch" leaves it out,
    // while a switch to "warehouse" sends it. For a branch created earlier in the same dialog,
    // createdKind stands in for the stored one.
    const QString storedKind = stored ? stored->kind.value() : createdKind;
    if (values.kind != storedKind)
        body["kind"] = jsonText(values.kind);
    body["timezone"] = jsonText(values.timezone);
    // Without a stored branch there is no previous text, so an emptied address or phone goes out
    // as null.
    putOptionalText(body, "address",
                    clearedOrKept(values.address, stored, stored ? stored->address : std::nullopt));
    putOptionalText(body, "phone",
                    clearedOrKept(values.phone, stored, stored ? stored->phone : std::nullopt));
    putPrinterAndPlace(body, values);
    // Only an edit's form has the active switch, so a branch this dialog has just created keeps
    // its state untouched.
    if (stored)
        body["is_active"] = values.active;
    if (const auto hours = wholeOf(values.oldBillHours))
        body["old_bill_hours"] = *hours;
    putOptional(body, "standard_float", values.standardFloat);
    if (platform) {
        if (values.taxOverride) {
            putTaxOverride(body, values);
        } else {
            // Switching the override off has to name all four members as null. One left with a
            // value would make the switch read as on when the branch is next opened.
            for (const char *key :
                 {"tax_rate", "tax_inclusive", "service_charge_rate", "service_charge_taxable"})
                body[keyOf(key)] = nullptr;
        }
    }
    return body;
}

} // namespace velto::admin
