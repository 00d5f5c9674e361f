/*
 * Runs the live price check with the request itself as cache key. comboEconomicsKey serialises the
 * body and branch into text; comboEconomicsProvider hands that text to loadEconomics, which parses
 * it back, strips the nulls and asks the service. comboWarningText then words the warnings in the
 * answer, with names found through the caller's lookups.
 */
#include "offers/data/combo_economics.h"

#include "offers/data/combo_queries.h"
#include "offers/data/offers_format.h"

#include "state/format/dash_format.h"
#include "state/i18n/strings.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "api/client/menu.h"
#include "api/client/model.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace velto::offers {

namespace json = boost::json;

namespace {

// Null entries are left out of the request, in slots and choices too.
void dropNulls(json::value &value, int depth = 0)
{
    // Bounds the recursion. The body is depth 0, its slots array 1, a slot 2, its choices 3 and a
    // choice 4, so the request stays well within the limit.
    if (depth > 8)
        return;
    if (json::object *object = value.if_object()) {
        for (auto it = object->begin(); it != object->end();) {
            if (it->value().is_null()) {
                // erase returns the entry to look at next, so the iterator is advanced only in the
                // other branch. end() is read again on each pass because erasing invalidates it.
                it = object->erase(it);
            } else {
                dropNulls(it->value(), depth + 1);
                ++it;
            }
        }
    } else if (json::array *array = value.if_array()) {
        // Null elements of an array stay where they are; only members of objects are removed.
        for (json::value &entry : *array)
            dropNulls(entry, depth + 1);
    }
}

// Takes its arguments by value because the coroutine still needs them after it suspends. A key
// that does not parse as a JSON object throws, and the read fails with that error.
QCoro::Task<api::ComboEconomics> loadEconomics(platform::Ref ref, QString key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/combos/economics"));
    readsComboItems(ref);
    json::value body = json::parse(key.toStdString());
    if (!body.is_object())
        throw std::invalid_argument("price check key is not an object");
    dropNulls(body);
    co_return co_await api->menu().comboEconomics(
        api::ComboEconomicsRequest::fromJson(body.as_object()));
}

// An id variable counts only as a non-empty text that the lookup names.
std::optional<QString> namedBy(const json::object &vars, const char *key,
                               const ComboNameLookup &lookup)
{
    const json::value *value = vars.if_contains(key);
    // A lookup that holds no function is caught here, since calling an empty std::function throws.
    // Each failure gives nullopt, so the caller can put a general word in place of the name.
    if (!value || !value->is_string() || value->as_string().empty() || !lookup)
        return std::nullopt;
    const std::optional<QString> name = lookup(
        QString::fromUtf8(value->as_string().data(), qsizetype(value->as_string().size())));
    if (!name || name->isEmpty())
        return std::nullopt;
    return name;
}

} // namespace

// The branch member is written in both cases, so "no branch" has a key of its own; the null is
// dropped before sending. Member order is part of the text, so equal bodies share a key only when
// built in the same order.
QString comboEconomicsKey(const json::object &body, const std::optional<QString> &branchId)
{
    json::object copy = body;
    if (branchId)
        copy["branch_id"] = json::string(branchId->toStdString());
    else
        copy["branch_id"] = nullptr;
    return QString::fromStdString(json::serialize(copy));
}

const platform::Family<platform::FutureProvider<api::ComboEconomics>, QString>
    comboEconomicsProvider{"comboEconomicsProvider", loadEconomics, platform::kAutoDispose};

QString comboWarningText(const state::Translator &t, const state::DashFormat &format,
                         const api::ComboWarning &warning, const ComboNameLookup &itemName,
                         const ComboNameLookup &slotName)
{
    // Without variables an empty object stands in, so the name lookups below find nothing and use
    // their fallback words.
    const json::object vars = warning.vars.value_or(json::object());
    state::TranslateOptions options;
    const QString &code = warning.code;
    if (code == QLatin1String("MARGIN_BELOW_MIN")) {
        options.args["margin"] = fmtRate(format, rateOf(vars.if_contains("margin"))).toStdString();
        options.args["min"] = fmtRate(format, rateOf(vars.if_contains("min"))).toStdString();
        return t(QStringLiteral("combos.warnings.MARGIN_BELOW_MIN"), options);
    }
    if (code == QLatin1String("NO_SAVING"))
        return t(QStringLiteral("combos.warnings.NO_SAVING"));
    // Both codes carry the item in the same variable, and the code itself completes the text key.
    if (code == QLatin1String("COST_UNKNOWN") || code == QLatin1String("CHOICE_INACTIVE")) {
        options.args["item"] = namedBy(vars, "menu_item_id", itemName)
                                   .value_or(t(QStringLiteral("combos.warnings.anItem")))
                                   .toStdString();
        return t(QStringLiteral("combos.warnings.") + code, options);
    }
    if (code == QLatin1String("SLOT_EMPTY_NOW")) {
        options.args["slot"] = namedBy(vars, "slot_id", slotName)
                                   .value_or(t(QStringLiteral("combos.warnings.aSlot")))
                                   .toStdString();
        return t(QStringLiteral("combos.warnings.SLOT_EMPTY_NOW"), options);
    }
    // A code not handled above still gives a visible warning, with the code in its text.
    options.args["code"] = code.toStdString();
    return t(QStringLiteral("combos.warnings.unknown"), options);
}

} // namespace velto::offers
