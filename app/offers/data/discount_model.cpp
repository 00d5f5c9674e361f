/*
 * Converts a discount's value between the service's scale (a fraction or piastres) and the one
 * people type and read (percent or pounds). discountRate is the base that the label, the form text
 * and the export build on, while discountWireValue goes the opposite way, from typed text.
 * discountForm ties these to the dialog: it fills the value from discountValueText, checks it with
 * validateDiscount and adds the converted number when the body is finished.
 */
#include "offers/data/discount_model.h"

#include "api/client/model.h"
#include "offers/data/offers_format.h"
#include "state/format/amount_text.h"
#include "state/format/dash_format.h"
#include "state/format/menu_text.h"
#include "state/format/number_kinds.h"
#include "state/i18n/strings.h"

#include <algorithm>
#include <cmath>

namespace velto::offers {

namespace {

// One set of rules for the form field, validateDiscount and the percentage branch of
// discountWireValue, so a typed percentage is read alike in all three.
state::NumberRules discountValueRules()
{
    // The sign is kept while typed so its reason shows under the field.
    state::NumberRules rules = state::signedRules();
    rules.limit = 1e9;
    return rules;
}

} // namespace

namespace {

bool isPercentage(const QString &dtype)
{
    return dtype == QLatin1String("percentage");
}

bool isFixed(const QString &dtype)
{
    return dtype == QLatin1String("fixed");
}

} // namespace

// A finite rate is taken as it stands; a missing, NaN or infinite one falls back to value. There a
// percentage of 15 becomes 0.15, while a fixed 1250 stays 1250 piastres.
double discountRate(const api::Discount &discount)
{
    if (discount.valueRate && std::isfinite(*discount.valueRate))
        return *discount.valueRate;
    const double value = static_cast<double>(discount.value);
    return isPercentage(discount.dtype) ? value / 100 : value;
}

QString discountValueLabel(const api::Discount &discount, const state::DashFormat &format)
{
    if (isPercentage(discount.dtype)) {
        const QString label = state::formatRate(discountRate(discount));
        return format.locale().startsWith(QLatin1String("ar")) ? state::ltr(label) : label;
    }
    return format.fmtMoney(state::Piastres::nearest(discountRate(discount)));
}

QString discountValueText(const std::optional<api::Discount> &discount)
{
    if (!discount)
        return QStringLiteral("0");
    // The rate is scaled back to what is typed: a fixed 1250 piastres gives "12.5" pounds, and a
    // percentage rate of 0.125 gives "12.5" percent.
    if (isFixed(discount->dtype))
        return state::jsNumberString(discountRate(*discount) / 100);
    return state::jsNumberString(state::fractionToPercent(discountRate(*discount)));
}

// Gives a plain number without sign or currency: a rate of 0.15 exports as 15, a fixed 1250
// piastres as 12.5.
double discountExportValue(const api::Discount &discount)
{
    if (isPercentage(discount.dtype))
        return state::fractionToPercent(discountRate(discount));
    return state::piastresToEgp(discountRate(discount));
}

// The inverse of discountValueText: "12.5" gives 1250 for a fixed discount and 0.125 for a
// percentage. Text that does not read gives 0, so the result alone cannot tell a bad value from a
// real zero.
double discountWireValue(const QString &dtype, const QString &typed)
{
    const QString latin = state::latinDigits(typed);
    if (isFixed(dtype)) {
        const state::TypedAmount amount = state::readAmount(latin);
        return amount.ok() ? double(*amount.piastres) : 0;
    }
    const state::TypedValue<double> read = state::readNumber(latin, discountValueRules());
    return read.ok() ? state::percentToFraction(*read.value) : 0;
}

// The two halves are worked out independently, which lets each form field call this and keep only
// its own half. A half that passes is nullopt.
std::pair<std::optional<QString>, std::optional<QString>>
validateDiscount(const QString &dtype, const QString &name, const QString &value)
{
    std::optional<QString> nameError;
    if (name.isEmpty())
        nameError = QStringLiteral("common.requiredField");
    std::optional<QString> valueError;
    // Blank reads as nothing off; anything else by the one grammar of typed numbers.
    const state::TypedValue<double> read
        = value.trimmed().isEmpty() ? state::TypedValue<double>{0.0, state::NumberRefusal::None}
                                    : state::readNumber(value, discountValueRules());
    // The order matters: a comma refusal is tested first to get its own message, and *read.value
    // is used only once ok() holds. For a percentage, 150 is out of range, 12.5 passes because
    // 12.5 * 2 = 25 is whole, and 12.25 fails because 24.5 is not; a fixed 150 passes.
    if (read.refusal == state::NumberRefusal::CommaDecimal)
        valueError = QString::fromLatin1(
            state::numberRefusalKey(state::NumberKind::Percent, read.refusal));
    else if (!read.ok() || *read.value < 0)
        valueError = QStringLiteral("discounts.valueNegative");
    else if (isPercentage(dtype) && *read.value > 100)
        valueError = QStringLiteral("discounts.percentRange");
    else if (!isWhole(*read.value * 2))
        valueError = QStringLiteral("discounts.valueStep");
    return {nameError, valueError};
}

bool discountMatches(const api::Discount &discount, const QString &query)
{
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty())
        return true;
    // The search runs over the stored data, not the shown label: the name, the kind's service word
    // and the raw value. A fixed 1250 is found by "125" but not by "12.5".
    return discount.name.toLower().contains(needle) || discount.dtype.toLower().contains(needle)
           || QString::number(discount.value).contains(needle);
}

state::FormSpec discountForm(bool editing)
{
    using Record = boost::json::object;
    // A dtype that is absent, not a string or unknown counts as a percentage, so the select gets
    // one of its two options.
    const auto kindOf = [](const Record &record) {
        const auto *dtype = record.if_contains("dtype");
        return dtype && dtype->is_string()
                       && isFixed(QString::fromUtf8(dtype->get_string().c_str()))
                   ? QStringLiteral("fixed")
                   : QStringLiteral("percentage");
    };
    state::FormSpec spec;
    spec.fields = {
        // A name of spaces is a name: only an empty one is refused.
        state::textField(discountKeys::name, QStringLiteral("discounts.discountName"))
            .untrimmed()
            .leftToRight()
            .emptyAs(state::EmptyAs::Value)
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                // Only the name half is kept; "0" is there as a value that passes.
                return validateDiscount({}, value.toString(), QStringLiteral("0")).first;
            }),
        state::textField(QStringLiteral("name-ar"), QStringLiteral("discounts.discountName"))
            .wireName(QStringLiteral("name_translations"))
            .rightToLeft()
            .readWith([](const Record &record) -> QVariant {
                return arabicOf(record.if_contains("name_translations")).value_or(QString());
            })
            .writeWith([editing](Record &body, const QVariant &value) {
                // Text is sent under "ar". Without text, an edit sends an empty object to clear
                // the stored name, and a creation leaves the key out.
                const QString arabic = value.toString();
                if (!arabic.isEmpty())
                    body["name_translations"]
                        = boost::json::object{{"ar", boost::json::string(arabic.toStdString())}};
                else if (editing)
                    body["name_translations"] = boost::json::object();
            }),
        state::selectField(
            discountKeys::kind, QStringLiteral("discounts.dtype"),
            {state::fieldOption(QStringLiteral("percentage"),
                                QStringLiteral("discounts.percentage")),
             state::fieldOption(QStringLiteral("fixed"), QStringLiteral("discounts.fixed"))})
            .wireName(QStringLiteral("dtype"))
            .startingAt(QStringLiteral("percentage"))
            .readWith([kindOf](const Record &record) -> QVariant { return kindOf(record); }),
        // Percent or pounds by the kind: sent as the service takes it once the kind is known.
        state::textField(discountKeys::value, QStringLiteral("discounts.percentageValue"))
            .notSent()
            .startingAt(QStringLiteral("0"))
            .leftToRight()
            .labelFollows([](const state::FormDraft &draft) {
                return isFixed(draft.value(discountKeys::kind))
                           ? QStringLiteral("discounts.amountValue")
                           : QStringLiteral("discounts.percentageValue");
            })
            .hintFollows([](const state::FormDraft &draft) {
                return isFixed(draft.value(discountKeys::kind))
                           ? QStringLiteral("discounts.fixedHint")
                           : QStringLiteral("discounts.percentHint");
            })
            .readsAs(state::NumberKind::Percent, discountValueRules())
            .readWith([](const Record &record) -> QVariant {
                return discountValueText(api::Discount::fromJson(record));
            })
            .check([](const QVariant &value, const state::FormDraft &draft) {
                // Here "x" is a name that passes. The kind comes from the draft because the limit
                // of 100 holds for percentages only.
                return validateDiscount(draft.value(discountKeys::kind), QStringLiteral("x"),
                                        value.toString())
                    .second;
            }),
        state::switchField(discountKeys::active, QStringLiteral("common.active"))
            .wireName(QStringLiteral("is_active"))
            .startingAt(true)
            .hint(QStringLiteral("discounts.activeHint")),
    };
    spec.sideBySide = {{{QStringLiteral("name"), QStringLiteral("name-ar")}, 420},
                       {{QStringLiteral("kind"), QStringLiteral("value")}, 0}};
    // The value field is marked notSent, so this is where the body gets its "value". It needs both
    // draft fields: "20" is sent as 2000 for fixed and as 0.2 for a percentage.
    spec.finishBody = [](boost::json::object &body, const state::FormDraft &draft) {
        body["value"]
            = discountWireValue(draft.value(discountKeys::kind), draft.value(discountKeys::value));
    };
    return spec;
}

} // namespace velto::offers
