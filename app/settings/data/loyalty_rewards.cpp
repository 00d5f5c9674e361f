/*
 * Turns reward and earning lists between three shapes: the service's items, editable rows, and the
 * bodies that are saved. The plain functions convert, compare and check rows, and rewardCostOf is
 * the one rule for a cost, shared by the row check, the form field and the wire conversion.
 * rewardsTabForm joins them into a form: its readers turn a record into row values, its writers
 * turn rows into wire lists, and finishBody then keeps what is to be sent. No state is held
 * between calls apart from the scope that the form's closures share.
 */
#include "settings/data/loyalty_rewards.h"

#include "state/format/number_kinds.h"
#include "state/forms/form_draft.h"

#include <QHash>
#include <QSet>

#include <cmath>

namespace velto::settings {

namespace {

// Reads the text as a finite number without applying the cost rules, so rewardsChanged can compare
// a typed "0" as a number while rewardCostOf refuses it.
std::optional<double> rewardNumber(const QString &text)
{
    const state::TypedValue<double> value = state::readNumber(text.trimmed(), state::signedRules());
    if (!value.ok() || !std::isfinite(*value.value))
        return std::nullopt;
    return *value.value;
}

} // namespace

std::optional<qint64> rewardCostOf(const QString &text)
{
    // Each test refuses one kind of number: "25.5" floors to 25 and differs, "0" is under 1,
    // "1000001" is over the limit. What is left is whole and small enough that the cast to qint64
    // loses nothing.
    const std::optional<double> number = rewardNumber(text);
    if (!number || std::floor(*number) != *number || *number < 1
        || *number > double(kRewardCostLimit))
        return std::nullopt;
    return qint64(*number);
}

QList<std::optional<RewardProblem>>
rewardProblems(const QList<RewardRow> &rows, const std::optional<QList<api::MenuOptionItem>> &menu)
{
    // Holds pointers into the caller's menu, used only within this call. With no menu it stays
    // empty and the menu branch below is skipped.
    QHash<QString, const api::MenuOptionItem *> byId;
    if (menu)
        for (const api::MenuOptionItem &item : *menu)
            byId.insert(item.id, &item);
    QSet<QString> seen;
    QList<std::optional<RewardProblem>> problems;
    problems.reserve(rows.size());
    for (const RewardRow &row : rows) {
        // A row with a bad cost still makes the later rows of its item duplicates.
        const bool repeated = seen.contains(row.menuItemId);
        seen.insert(row.menuItemId);
        std::optional<RewardProblem> problem;
        // The first match wins: cost, then duplicate, then the menu's state. With rows A "0", A
        // "5", B "5" and B absent from a loaded menu, the result is Cost, Duplicate, Unavailable.
        if (!rewardCostOf(row.cost)) {
            problem = RewardProblem::Cost;
        } else if (repeated) {
            problem = RewardProblem::Duplicate;
        } else if (menu) {
            // value() gives a null pointer for an id that is not on the menu, so a missing item
            // and a deleted one end the same way. Deletion is tested before inactivity because an
            // item that is both must block the save, not just warn.
            const api::MenuOptionItem *item = byId.value(row.menuItemId);
            if (!item || item->deletedAt)
                problem = RewardProblem::Unavailable;
            else if (!item->isActive)
                problem = RewardProblem::Inactive;
        }
        // Pushed for a row without a problem too, so that problems[i] belongs to rows[i].
        problems.push_back(problem);
    }
    return problems;
}

bool rewardBlocking(const std::optional<RewardProblem> &problem)
{
    return problem && *problem != RewardProblem::Inactive;
}

bool rewardsChanged(const QList<RewardRow> &rows, const QList<api::RewardItem> &items)
{
    if (rows.size() != items.size())
        return true;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].menuItemId != items[i].menuItemId)
            return true;
        // A cost that does not read as a number counts as a change, since a stored cost is a
        // number. Only the item and the cost are compared; a different name alone is no change.
        const std::optional<double> cost = rewardNumber(rows[i].cost);
        if (!cost || *cost != double(items[i].costAmount))
            return true;
    }
    return false;
}

QList<RewardRow> rewardRowsFrom(const QList<api::RewardItem> &items)
{
    QList<RewardRow> rows;
    rows.reserve(items.size());
    for (const api::RewardItem &item : items)
        rows.push_back(RewardRow{QString::number(item.costAmount), item.menuItemId, item.name});
    return rows;
}

api::PutRewardItems rewardsToWire(const std::optional<QString> &branchId,
                                  const QList<RewardRow> &rows, const QString &mode)
{
    api::PutRewardItems body;
    body.branchId = branchId;
    for (const RewardRow &row : rows) {
        api::RewardItemInput input;
        // No row is filtered here: a repeated item is sent twice, and a refused cost leaves the
        // amount empty. rewardProblems with rewardBlocking is what tells a caller about such rows
        // beforehand.
        input.costAmount = rewardCostOf(row.cost);
        // Any mode other than "visits" is sent as points.
        input.costCurrency
            = mode == QLatin1String("visits") ? QStringLiteral("visits") : QStringLiteral("points");
        input.menuItemId = row.menuItemId;
        body.items.push_back(std::move(input));
    }
    return body;
}

bool earningChanged(const QList<EarningRow> &rows, const QList<api::EarningItem> &items)
{
    QSet<QString> typed;
    for (const EarningRow &row : rows)
        typed.insert(row.menuItemId);
    QSet<QString> stored;
    for (const api::EarningItem &item : items)
        stored.insert(item.menuItemId);
    // Comparing sets drops order and repeats: rows A, B, A against stored B, A come out equal.
    return typed != stored;
}

QList<EarningRow> earningRowsFrom(const QList<api::EarningItem> &items)
{
    QList<EarningRow> rows;
    rows.reserve(items.size());
    for (const api::EarningItem &item : items)
        rows.push_back(EarningRow{item.menuItemId, item.name});
    return rows;
}

api::PutEarningItems earningToWire(const std::optional<QString> &branchId,
                                   const QList<EarningRow> &rows)
{
    api::PutEarningItems body;
    body.branchId = branchId;
    QSet<QString> seen;
    for (const EarningRow &row : rows) {
        // The first row of an item wins and the order is kept, so A, B, A is sent as A, B. This
        // agrees with earningChanged, which sees no change in a repeated row.
        if (seen.contains(row.menuItemId))
            continue;
        seen.insert(row.menuItemId);
        body.menuItemIds.push_back(row.menuItemId);
    }
    return body;
}

} // namespace velto::settings

namespace velto::settings {

namespace {

namespace json = boost::json;

// The same keys name the fields in rewardEntry and the map entries that the row converters write
// and read, so the form and the rows agree on one spelling.
const QString kRewardItem = rewardLineKeys::item.name();
const QString kRewardName = rewardLineKeys::name.name();
const QString kRewardCost = rewardLineKeys::cost.name();

QString rewardText(const json::object &object, const char *key)
{
    // A missing member and one of another type both read as an empty string, so an odd record
    // gives blank text and no exception.
    const json::value *value = object.if_contains(key);
    if (!value || !value->is_string())
        return {};
    return QString::fromUtf8(value->get_string().data(), qsizetype(value->get_string().size()));
}

// A line's item is picked, never typed; its name travels with it unseen.
std::shared_ptr<const state::FormSpec> rewardEntry(bool withCost)
{
    state::FormSpec entry;
    entry.fields = {state::providerSelectField(rewardLineKeys::item,
                                               QStringLiteral("settings.loyalty.rewards.item")),
                    state::textField(rewardLineKeys::name, QString())};
    if (withCost)
        entry.fields.push_back(
            state::numberField(rewardLineKeys::cost,
                               QStringLiteral("settings.loyalty.rewards.cost"))
                .untrimmed()
                .check(
                    [](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                        // rewardCostOf trims for itself, so " 25 " passes here while the field
                        // keeps the spaces as typed.
                        if (rewardCostOf(value.toString()))
                            return std::nullopt;
                        return QStringLiteral("settings.loyalty.rewards.errors.cost");
                    }));
    return std::make_shared<const state::FormSpec>(std::move(entry));
}

json::value rewardBranch(const std::shared_ptr<const RewardFormScope> &scope)
{
    // Without a branch the id goes out as an explicit null; the member is not left out.
    if (scope->branchId)
        return json::value(scope->branchId->toStdString());
    return json::value(nullptr);
}

} // namespace

// Undoes rewardRowsValue. A value that is not a list gives no rows, and a key missing from a map
// gives an empty string, so a half-filled line still becomes a row.
QList<RewardRow> rewardRowsOf(const QVariant &value)
{
    QList<RewardRow> rows;
    for (const QVariant &entry : value.toList()) {
        const QVariantMap map = entry.toMap();
        rows.push_back(RewardRow{map.value(kRewardCost).toString(),
                                 map.value(kRewardItem).toString(),
                                 map.value(kRewardName).toString()});
    }
    return rows;
}

QVariant rewardRowsValue(const QList<RewardRow> &rows)
{
    QVariantList list;
    for (const RewardRow &row : rows)
        list.push_back(QVariantMap{
            {kRewardCost, row.cost}, {kRewardItem, row.menuItemId}, {kRewardName, row.name}});
    return list;
}

QList<EarningRow> earningRowsOf(const QVariant &value)
{
    QList<EarningRow> rows;
    for (const QVariant &entry : value.toList()) {
        const QVariantMap map = entry.toMap();
        rows.push_back(
            EarningRow{map.value(kRewardItem).toString(), map.value(kRewardName).toString()});
    }
    return rows;
}

// Writes no cost key, matching the lines that rewardEntry(false) declares.
QVariant earningRowsValue(const QList<EarningRow> &rows)
{
    QVariantList list;
    for (const EarningRow &row : rows)
        list.push_back(QVariantMap{{kRewardItem, row.menuItemId}, {kRewardName, row.name}});
    return list;
}

namespace {

// The rows of a list in a record: objects, each with its item and name (and a reward's cost).
json::array recordList(const json::object &record, const char *key)
{
    // The array is returned by value, so the callers' range loops walk a copy that lives as long
    // as the loop. A missing or non-array member gives an empty one.
    const json::value *items = record.if_contains(key);
    return items && items->is_array() ? items->get_array() : json::array();
}

} // namespace

state::FormSpec rewardsTabForm(std::shared_ptr<const RewardFormScope> scope)
{
    // The closures below share the scope pointer and read it when a body is built, so a flag set
    // on that object after the form was made still counts.
    state::FormSpec spec;
    spec.fields.push_back(
        state::subFormsField(rewardKeys::items, QStringLiteral("settings.loyalty.rewards.title"),
                             rewardEntry(true))
            .readWith([](const json::object &record) -> QVariant {
                QList<RewardRow> rows;
                for (const json::value &item : recordList(record, "items"))
                    if (item.is_object()) {
                        const json::object &object = item.get_object();
                        // Only an integer is taken as the amount. Anything else leaves the cost
                        // text empty, which the cost check then refuses. The record says
                        // "cost_amount" where the row's key is "cost".
                        const json::value *cost = object.if_contains("cost_amount");
                        rows.push_back(RewardRow{
                            cost && cost->is_int64() ? QString::number(cost->get_int64())
                                                     : QString(),
                            rewardText(object, "menu_item_id"), rewardText(object, "name")});
                    }
                return rewardRowsValue(rows);
            })
            .writeWith([scope](json::object &body, const QVariant &value) {
                // The whole wire body is built to reuse its conversion, but only its list is
                // copied; finishBody sets the branch id.
                const api::PutRewardItems wire
                    = rewardsToWire(scope->branchId, rewardRowsOf(value), scope->mode);
                body["items"] = wire.toJson().at("items");
            }));
    spec.fields.push_back(
        state::subFormsField(rewardKeys::earning,
                             QStringLiteral("settings.loyalty.rewards.earningTitle"),
                             rewardEntry(false))
            .readWith([](const json::object &record) -> QVariant {
                QList<EarningRow> rows;
                for (const json::value &item : recordList(record, "earning_items"))
                    if (item.is_object())
                        rows.push_back(EarningRow{rewardText(item.get_object(), "menu_item_id"),
                                                  rewardText(item.get_object(), "name")});
                return earningRowsValue(rows);
            })
            .writeWith([scope](json::object &body, const QVariant &value) {
                const api::PutEarningItems wire
                    = earningToWire(scope->branchId, earningRowsOf(value));
                // The field is read from "earning_items" but written as "menu_item_ids", so
                // finishBody asks the draft about the field's key and the body about this one.
                body["menu_item_ids"] = wire.toJson().at("menu_item_ids");
            }));
    // A list goes when it changed or is saved as the branch's own: each is a write of its own.
    spec.finishBody = [scope](json::object &body, const state::FormDraft &draft) {
        // A new body is built from the parts to send. With only the rewards edited and both own
        // flags off it holds branch_id and items; with nothing edited it holds branch_id alone.
        json::object ordered;
        ordered["branch_id"] = rewardBranch(scope);
        if ((draft.dirty(rewardKeys::items) || scope->ownRewards) && body.contains("items"))
            ordered["items"] = body.at("items");
        if ((draft.dirty(rewardKeys::earning) || scope->ownEarning)
            && body.contains("menu_item_ids"))
            ordered["menu_item_ids"] = body.at("menu_item_ids");
        // Replacing the whole object is what drops an unchanged list that a writer has put there.
        body = std::move(ordered);
    };
    return spec;
}

QList<api::MenuOptionItem> pickableItems(const QList<api::MenuOptionItem> &menu,
                                         const QStringList &excluded)
{
    QList<api::MenuOptionItem> out;
    for (const api::MenuOptionItem &item : menu)
        if (item.isActive && !item.deletedAt && !excluded.contains(item.id))
            out.push_back(item);
    return out;
}

std::optional<api::MenuOptionItem> addableItem(const QList<api::MenuOptionItem> &menu,
                                               const QStringList &taken, const QString &itemId)
{
    if (taken.contains(itemId))
        return std::nullopt;
    // The first menu item with this id settles the answer, whether it can be added or not; the
    // search does not go on to a later one.
    for (const api::MenuOptionItem &item : menu)
        if (item.id == itemId)
            return item.isActive && !item.deletedAt ? std::optional(item) : std::nullopt;
    return std::nullopt;
}

} // namespace velto::settings
