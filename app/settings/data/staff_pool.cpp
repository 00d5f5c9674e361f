/*
 * Reads the staff pool settings, declares the form that edits them and builds the write request
 * from the form's body. A stored record enters the form through each field's reader, is checked
 * while it is text, leaves through the field's writer as JSON, and staffPoolWrite turns that JSON
 * into the typed request. Readers and staffPoolWrite alike replace a missing or wrongly typed
 * switch or allowance with off or zero, so neither fails on an incomplete record. The remaining
 * functions are plain helpers for the list of drinks.
 */
#include "settings/data/staff_pool.h"

#include "state/format/number_kinds.h"
#include "state/forms/form_draft.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"

#include <QSet>

namespace velto::settings {

namespace {

namespace json = boost::json;

constexpr double kMostDrinks = 1000;

// One set of rules serves both allowanceOk and the form's writer, so the limit cannot differ
// between the check and the value written.
state::NumberRules allowanceRules()
{
    state::NumberRules rules = state::wholeRules();
    rules.limit = kMostDrinks;
    return rules;
}

QCoro::Task<api::StaffPoolSettings> loadStaffPoolSettings(platform::Ref ref, QString branchId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/staff-pool/settings"));
    // The family is keyed by a plain text, so an empty id stands for "no branch" and becomes an
    // absent one here.
    return api->staffPool().getStaffPoolSettings(branchId.isEmpty() ? std::nullopt
                                                                    : std::optional(branchId));
}

} // namespace

const platform::Family<platform::FutureProvider<api::StaffPoolSettings>, QString>
    staffPoolSettingsProvider{"staffPoolSettingsProvider", loadStaffPoolSettings,
                              platform::kAutoDispose};

// Has to name the path loadStaffPoolSettings reads under. That path holds no branch id, so the
// settings of every branch go stale together.
state::StalePaths stale::staffPool()
{
    return {QStringLiteral("/staff-pool/settings")};
}

// " 12 " passes because it is trimmed first; "+5" and "5.0" are turned away by the digit loop. An
// empty text gets through the loop, which leaves the verdict to readWhole.
bool allowanceOk(const QString &typed)
{
    const QString trimmed = typed.trimmed();
    // Digits alone: no sign, point or grouping, which the number grammar would otherwise read.
    for (const QChar c : trimmed)
        if (!c.isDigit())
            return false;
    return state::readWhole(trimmed, allowanceRules()).ok();
}

bool poolIsOff(bool enabled, const QStringList &itemIds)
{
    // The allowance plays no part: an enabled pool with items chosen and an allowance of 0 is not
    // off.
    return !enabled || itemIds.isEmpty();
}

state::FormSpec staffPoolForm()
{
    state::FormSpec spec;
    spec.fields.push_back(
        state::switchField(staffPoolKeys::enabled, QStringLiteral("staffPool.enabled"))
            .hint(QStringLiteral("staffPool.enabledHint"))
            .readWith([](const json::object &record) {
                const json::value *value = record.if_contains("enabled");
                return QVariant(value && value->is_bool() && value->as_bool());
            }));
    spec.fields.push_back(
        state::numberField(staffPoolKeys::daily_allowance, QStringLiteral("staffPool.allowance"))
            .hint(QStringLiteral("staffPool.allowanceHint"))
            .mono()
            .leftToRight()
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                if (allowanceOk(value.toString()))
                    return std::nullopt;
                return QStringLiteral("staffPool.errors.allowance");
            })
            .readWith([](const json::object &record) {
                const json::value *value = record.if_contains("daily_allowance");
                // The field holds text, so a stored 3 becomes "3". A missing, null or fractional
                // value, such as 2.5, shows as "0".
                return QVariant(value && value->is_int64() ? QString::number(value->as_int64())
                                                           : QStringLiteral("0"));
            })
            .writeWith([](json::object &body, const QVariant &value) {
                // Trimmed as in allowanceOk, so the text read here is the one that was checked. A
                // text that gives no number writes 0.
                const auto whole = state::readWhole(value.toString().trimmed(), allowanceRules());
                body["daily_allowance"] = whole.value.value_or(0);
            }));
    spec.fields.push_back(state::textListField(staffPoolKeys::eligible_item_ids,
                                               QStringLiteral("staffPool.items"),
                                               QStringLiteral("eligible_item_ids"))
                              .writeWith([](json::object &body, const QVariant &value) {
                                  // Each item once, where it was first chosen.
                                  json::array ids;
                                  // The set only tells whether an id was met; the array keeps the
                                  // order, so b, a, b is written as b, a.
                                  QSet<QString> seen;
                                  for (const QString &id : state::textsOf(value))
                                      if (!seen.contains(id)) {
                                          seen.insert(id);
                                          ids.emplace_back(id.toStdString());
                                      }
                                  body["eligible_item_ids"] = std::move(ids);
                              }));
    // The switch, the allowance and the drinks stand together in one card, 20 apart.
    state::FieldCard card;
    card.name = QStringLiteral("spl-card");
    card.keys = {staffPoolKeys::enabled.name(), staffPoolKeys::daily_allowance.name(),
                 staffPoolKeys::eligible_item_ids.name()};
    card.spacing = 20;
    spec.cards = {std::move(card)};
    return spec;
}

// The branch and the organisation come from the caller and never from the body.
api::StaffPoolSettings staffPoolWrite(const json::object &body,
                                      const std::optional<QString> &branchId, const QString &orgId)
{
    api::StaffPoolSettings write;
    write.branchId = branchId;
    // An absent branch is also listed by name, which marks it as a deliberate null and not a
    // member left unset.
    if (!branchId)
        write.explicitNulls.append(QStringLiteral("branch_id"));
    write.orgId = orgId;
    const json::value *enabled = body.if_contains("enabled");
    write.enabled = enabled && enabled->is_bool() && enabled->as_bool();
    const json::value *allowance = body.if_contains("daily_allowance");
    // Only a JSON integer counts: a 3.0 held as a double would give 0.
    write.dailyAllowance = allowance && allowance->is_int64() ? allowance->as_int64() : 0;
    QList<QString> ids;
    // Entries that are not texts are skipped: "a", 5, "b" gives a, b. Duplicates stay, as dropping
    // them is the work of the form's writer.
    if (const json::value *list = body.if_contains("eligible_item_ids"); list && list->is_array())
        for (const json::value &id : list->as_array())
            if (id.is_string())
                ids << QString::fromUtf8(id.as_string().data(), qsizetype(id.as_string().size()));
    write.eligibleItemIds = ids;
    return write;
}

std::vector<StaffPoolItem> staffPoolItems(const QList<api::MenuOptionItem> &items,
                                          const QString &language)
{
    std::vector<StaffPoolItem> out;
    out.reserve(std::size_t(items.size()));
    // A prefix test, so regional forms such as "ar-EG" count as Arabic too. An item without an
    // Arabic text keeps its plain name.
    const bool arabic = language.startsWith(QLatin1String("ar"));
    for (const api::MenuOptionItem &item : items)
        out.push_back({item.id, arabic && item.nameTranslations.text ? *item.nameTranslations.text
                                                                     : item.name});
    return out;
}

QString staffPoolItemName(const std::vector<StaffPoolItem> &items, const QString &id)
{
    for (const StaffPoolItem &item : items)
        if (item.id == id)
            return item.name;
    // An id the list does not hold is shown as itself, so a chosen item never appears blank for
    // lack of a match.
    return id;
}

QStringList toggledItem(const QStringList &ids, const QString &id)
{
    QStringList next = ids;
    if (next.contains(id))
        next.removeAll(id);
    else
        next << id;
    return next;
}

} // namespace velto::settings
