// The programme's own answers beside the member ones: storing and removing the settings, the
// reward and earning lists, the member list, the birthday preview and the figures. Every body
// value of the wrong JSON type is refused before anything is read from it.
#include "mock/selling/customers_backend.h"

#include "mock/clock.h"
#include "mock/selling/support.h"
#include "state/i18n/strings.h"

#include <boost/json/array.hpp>
#include <boost/json/serialize.hpp>

#include <algorithm>
#include <map>
#include <set>

namespace velto::mock::selling {

namespace json = boost::json;

namespace {

// Decides both which JSON type a settings member must have and how putSettings stores it when it
// is missing.
enum class Kind { Flag, Number, Text };

// The settings body's members and the JSON type each takes (null always passes).
const std::vector<std::pair<const char *, Kind>> &settingsMembers()
{
    // One list drives both the type check and the copy in putSettings. A member added here is
    // checked and stored, while a body key that is not listed is ignored without an error.
    static const std::vector<std::pair<const char *, Kind>> members{
        {"org_id", Kind::Text},
        {"branch_id", Kind::Text},
        {"enabled", Kind::Flag},
        {"program_name", Kind::Text},
        {"program_name_ar", Kind::Text},
        {"mode", Kind::Text},
        {"earn_piastres_per_point", Kind::Number},
        {"earn_on_discounted", Kind::Flag},
        {"earn_include_tax", Kind::Flag},
        {"default_reward_cost", Kind::Number},
        {"require_otp", Kind::Flag},
        {"birthday_enabled", Kind::Flag},
        {"birthday_reward_amount", Kind::Number},
        {"birthday_message", Kind::Text},
        {"birthday_message_ar", Kind::Text},
        {"winback_enabled", Kind::Flag},
        {"winback_message", Kind::Text},
        {"winback_reward_amount", Kind::Number},
        {"reward_any_item", Kind::Flag},
        {"stamp_per_line_item", Kind::Flag},
        {"balance_cap_enabled", Kind::Flag},
        {"balance_cap", Kind::Number},
        {"max_rewards_per_order", Kind::Number},
        {"allow_negative_balance", Kind::Flag},
        {"terms", Kind::Text},
        {"terms_ar", Kind::Text},
    };
    return members;
}

// A missing key passes as well as a null, so this never proves that a member is there. Callers
// that need a value test for it afterwards.
void requireType(const MockRequest &request, const json::object &body, const char *key, Kind kind)
{
    const json::value *value = body.if_contains(key);
    if (!value || value->is_null())
        return;
    // is_number accepts integers and floating-point values alike, so a fraction such as 1.5 passes
    // as a Number.
    const bool fits = kind == Kind::Flag     ? value->is_bool()
                      : kind == Kind::Number ? value->is_number()
                                             : value->is_string();
    if (fits)
        return;
    const char *what = kind == Kind::Flag     ? "true or false"
                       : kind == Kind::Number ? "a number"
                                              : "a text";
    request.badRequest(QString::fromLatin1(key) + QStringLiteral(" must be ")
                       + QString::fromLatin1(what));
}

// "points" or "visits" when present, the refusal otherwise.
void requireCurrency(const MockRequest &request, const json::object &item)
{
    if (!has(item, "cost_currency"))
        return;
    const QString currency = textAt(item, "cost_currency");
    if (currency != QLatin1String("points") && currency != QLatin1String("visits"))
        request.badRequest(QStringLiteral("cost_currency must be 'points' or 'visits'"));
}

// Folds a missing key and a JSON null into one nullptr. The pointer aims into the body, so it must
// not outlive that object.
const json::value *nullable(const json::object &body, const char *key)
{
    const json::value *value = body.if_contains(key);
    return value && !value->is_null() ? value : nullptr;
}

} // namespace

// Finds the organisation a request works on. With a branch, the branch's own row decides and the
// organisation of the request is not consulted; without one, the request must name it. Access to
// the branch is not tested here, so callers follow up with requireBranch.
QString CustomersBackend::scopeOrg(const MockRequest &request,
                                   const std::optional<QString> &branch) const
{
    if (!branch) {
        const QString orgId = request.orgId();
        if (orgId.isEmpty())
            request.badRequest(QStringLiteral("Pick an organisation first"));
        return orgId;
    }
    // The dereference below relies on fail leaving the function, as other code here does with
    // badRequest.
    const MockRow row = m_db->table(QStringLiteral("branches")).find(*branch);
    if (!row)
        request.fail(MockResponse::error(404, QStringLiteral("Branch not found")));
    return textAt(*row, "org_id");
}

// Stores the settings of one scope, which is an organisation alone or one of its branches. Every
// check runs before the first write, so a refused body leaves the tables as they were. This is a
// full replacement rather than a patch: members left out are reset, with stamp_per_line_item as
// the exception.
MockResponse CustomersBackend::putSettings(const MockRequest &request) const
{
    const json::object body = request.json();
    // Must come first, because get_bool further down does not check the type itself.
    for (const auto &[key, kind] : settingsMembers())
        requireType(request, body, key, kind);
    const std::optional<QString> branch = optTextAt(body, "branch_id");
    const QString orgId = scopeOrg(request, branch);
    request.requireCap("loyalty.use");
    if (branch) {
        request.requireBranch(*branch);
        // The organisation was derived from the branch, so an org_id in the body can only confirm
        // it. A differing one is refused rather than silently overridden.
        if (has(body, "org_id") && textAt(body, "org_id") != orgId)
            request.fail(
                MockResponse::forbidden(QStringLiteral("Branch belongs to a different org")));
    }
    // For amounts that may be left out: the bound applies just when the body gives one.
    const auto positiveOrNull = [&](const char *key, const QString &message) {
        if (has(body, key) && intAt(body, key) < 1)
            request.badRequest(message);
    };
    // Unlike the optional amounts below, this and the default reward cost are checked whether or
    // not the body has them.
    if (intAt(body, "earn_piastres_per_point") < 1)
        request.badRequest(QStringLiteral("earn_piastres_per_point must be greater than zero"));
    if (intAt(body, "default_reward_cost") < 1)
        request.badRequest(QStringLiteral("default_reward_cost must be greater than zero"));
    const QString mode = textAt(body, "mode");
    if (mode != QLatin1String("points") && mode != QLatin1String("visits"))
        request.badRequest(QStringLiteral("mode must be 'points' or 'visits'"));
    if (textAt(body, "program_name").trimmed().isEmpty())
        request.badRequest(QStringLiteral("program_name is required"));
    positiveOrNull("balance_cap", QStringLiteral("A balance cap must be greater than zero — leave "
                                                 "it empty for no cap"));
    positiveOrNull("max_rewards_per_order", QStringLiteral("Rewards per order must be at least 1 "
                                                           "— leave it empty for no limit"));
    positiveOrNull("winback_reward_amount",
                   QStringLiteral("a win-back reward must be worth more than nothing"));
    positiveOrNull("birthday_reward_amount",
                   QStringLiteral("a birthday reward must be worth more than nothing"));

    MockTable &table = m_db->table(QStringLiteral("loyalty_settings"));
    // The branch is compared as an optional, so the organisation-wide row matches only when no
    // branch was asked for. A branch override never stands in for it.
    const auto sameScope = [&](const json::object &row) {
        return textAt(row, "org_id") == orgId && optTextAt(row, "branch_id") == branch;
    };
    const MockRow stored = table.firstWhere(sameScope);
    json::object values;
    // Both scope keys are written from the resolved values before the loop, which skips keys that
    // are already set. The body's own org_id is therefore never stored.
    values["org_id"] = jsonString(orgId);
    values["branch_id"] = branch ? json::value(jsonString(*branch)) : json::value(nullptr);
    // Fills in a value for every listed member: a missing flag becomes false, a missing number or
    // text becomes null. A body without balance_cap thus clears a cap stored earlier.
    for (const auto &[key, kind] : settingsMembers()) {
        if (values.contains(key))
            continue;
        const json::value *value = nullable(body, key);
        if (kind == Kind::Flag)
            values[key] = value && value->get_bool();
        else if (kind == Kind::Number)
            values[key] = value ? json::value(intAt(body, key)) : json::value(nullptr);
        else
            values[key] = value ? *value : json::value(nullptr);
    }
    // Replaces the raw text copied by the loop, so the stored name matches the trimmed one that
    // passed the check above.
    values["program_name"] = jsonString(textAt(body, "program_name").trimmed());
    // The loop has just written false for a missing flag, so this has to come after it. Left out,
    // the flag keeps its stored value, or starts as true when there is none.
    if (!nullable(body, "stamp_per_line_item"))
        values["stamp_per_line_item"] = stored && has(*stored, "stamp_per_line_item")
                                            ? boolAt(*stored, "stamp_per_line_item")
                                            : true;
    // The stored row is edited key by key, so fields outside the list survive, among them the
    // derived ones that refreshFacts writes. An edit through the row pointer needs changed() to
    // announce it.
    if (stored) {
        for (const auto &[key, value] : values)
            (*stored)[key] = value;
        table.changed();
    } else {
        table.insert(values, false);
    }
    // Rewards stored for exactly this scope follow the new mode. Only the unit changes: a reward
    // costing 50 points costs 50 visits after the switch.
    for (const MockRow &item : m_db->table(QStringLiteral("loyalty_reward_items")).rows()) {
        if (textAt(*item, "org_id") == orgId && optTextAt(*item, "branch_id") == branch)
            (*item)["cost_currency"] = jsonString(mode);
    }
    m_db->table(QStringLiteral("loyalty_reward_items")).changed();
    // Runs after the settings and the rewards are written, since the effective cap is worked out
    // from both. The reply is read after that, so it is not built from the old facts.
    refreshFacts(orgId);
    return MockResponse::ok(settingsRow(orgId, branch));
}

// The cap that applies in practice, or null when capping is off. An explicit cap wins. Without one
// the dearest reward sets it, so a member can always save up for every reward on the list: costs
// of 50, 120 and 80 give 120.
json::value CustomersBackend::effectiveCap(const json::object &settings, const json::array &items)
{
    if (!boolAt(settings, "balance_cap_enabled"))
        return nullptr;
    if (has(settings, "balance_cap"))
        return std::max<qint64>(1, intAt(settings, "balance_cap"));
    qint64 dearest = 0;
    for (const json::value &item : items)
        dearest = std::max(dearest, intAt(item.as_object(), "cost_amount"));
    // With no reward costing at least 1, the default reward cost steps in, raised to 1 if it is
    // lower, so an enabled cap is never zero.
    return dearest >= 1 ? dearest : std::max<qint64>(1, intAt(settings, "default_reward_cost"));
}

// Recomputes the derived fields on all settings rows of the organisation, not just the one that
// was edited. A branch without rewards of its own uses the organisation's list, so a change there
// can move the branch's cap too.
void CustomersBackend::refreshFacts(const QString &orgId) const
{
    MockTable &table = m_db->table(QStringLiteral("loyalty_settings"));
    // Depends on the organisation alone, so it is worked out once for all its rows.
    const qint64 geofenced = expectedLocations(orgId);
    for (const MockRow &row : table.rows()) {
        if (textAt(*row, "org_id") != orgId)
            continue;
        (*row)["geofenced_branches"] = geofenced;
        (*row)["effective_balance_cap"]
            = effectiveCap(*row, effectiveRewards(orgId, optTextAt(*row, "branch_id")).first);
    }
    table.changed();
}

// Removes a branch override. A branch that has none gets the same empty answer, since the number
// of removed rows is not looked at.
MockResponse CustomersBackend::deleteSettings(const MockRequest &request) const
{
    const std::optional<QString> branch = request.q(QStringLiteral("branch_id"));
    const QString orgId = scopeOrg(request, branch);
    request.requireCap("loyalty.use");
    // Without this stop, the filter below would match the organisation-wide row, because a missing
    // branch equals a missing branch_id.
    if (!branch)
        request.badRequest(
            QStringLiteral("branch_id is required: only a branch override may be removed"));
    request.requireBranch(*branch);
    m_db->table(QStringLiteral("loyalty_settings")).removeWhere([&](const json::object &row) {
        return textAt(row, "org_id") == orgId && optTextAt(row, "branch_id") == branch;
    });
    return MockResponse::empty();
}

// Lists the rewards stored for exactly this scope; a nullopt branch means the organisation-wide
// rows, not all rows. A given mode replaces the unit stored on each row, and nullopt shows the
// stored one.
json::array CustomersBackend::rewardRows(const QString &orgId, const std::optional<QString> &branch,
                                         const std::optional<QString> &mode) const
{
    MockRows rows
        = m_db->table(QStringLiteral("loyalty_reward_items")).where([&](const json::object &row) {
              return textAt(row, "org_id") == orgId && optTextAt(row, "branch_id") == branch;
          });
    // Equal positions are ordered by cost, cheapest first, and the stable sort leaves full ties in
    // table order.
    std::stable_sort(rows.begin(), rows.end(), [](const MockRow &a, const MockRow &b) {
        if (intAt(*a, "sort_order") != intAt(*b, "sort_order"))
            return intAt(*a, "sort_order") < intAt(*b, "sort_order");
        return intAt(*a, "cost_amount") < intAt(*b, "cost_amount");
    });
    json::array out;
    for (const MockRow &row : rows) {
        // Name, price and image are taken from the menu item at each read, so menu edits show at
        // once. A reward whose item is gone or deleted is skipped here, but its row stays in the
        // table.
        const MockRow item
            = m_db->table(QStringLiteral("menu_items")).find(textAt(*row, "menu_item_id"));
        if (!item || has(*item, "deleted_at"))
            continue;
        json::object reward;
        reward["base_price"] = intAt(*item, "base_price");
        reward["cost_amount"] = intAt(*row, "cost_amount");
        reward["cost_currency"] = jsonString(mode.value_or(textAt(*row, "cost_currency")));
        if (has(*item, "image_url"))
            reward["image_url"] = item->at("image_url");
        reward["menu_item_id"] = item->at("id");
        reward["name"] = jsonString(textAt(*item, "name"));
        reward["sort_order"] = intAt(*row, "sort_order");
        out.push_back(std::move(reward));
    }
    return out;
}

// The rewards a scope really offers, and whether they were inherited. A branch with nothing to
// show takes the organisation's list, and that includes a branch whose own rewards all point at
// deleted items.
std::pair<json::array, bool>
CustomersBackend::effectiveRewards(const QString &orgId, const std::optional<QString> &branch) const
{
    // Any mode other than "visits" counts as points. It is read for the scope that was asked for,
    // so inherited rewards are shown in the branch's unit.
    const QString mode = textAt(settingsRow(orgId, branch), "mode") == QLatin1String("visits")
                             ? QStringLiteral("visits")
                             : QStringLiteral("points");
    if (branch) {
        json::array own = rewardRows(orgId, branch, mode);
        if (!own.empty())
            return {std::move(own), false};
        return {rewardRows(orgId, std::nullopt, mode), true};
    }
    return {rewardRows(orgId, std::nullopt, mode), false};
}

// True when every id is an active, undeleted menu item of the organisation. An empty list passes,
// which is what lets the put handlers clear a catalogue.
bool CustomersBackend::allOffered(const QString &orgId, const QStringList &ids) const
{
    MockTable &items = m_db->table(QStringLiteral("menu_items"));
    return std::all_of(ids.begin(), ids.end(), [&](const QString &id) {
        const MockRow item = items.find(id);
        return item && textAt(*item, "org_id") == orgId && !has(*item, "deleted_at")
               && boolAt(*item, "is_active");
    });
}

namespace {

// The reply shared by the reward and earning lists. For the organisation-wide scope branch_id is
// left out rather than sent as null.
json::object catalogueOf(const QString &orgId, const std::optional<QString> &branch, bool inherited,
                         json::array items)
{
    json::object out;
    if (branch)
        out["branch_id"] = jsonString(*branch);
    out["inherited"] = inherited;
    out["items"] = std::move(items);
    out["org_id"] = jsonString(orgId);
    return out;
}

} // namespace

MockResponse CustomersBackend::rewardItems(const MockRequest &request) const
{
    const std::optional<QString> branch = request.q(QStringLiteral("branch_id"));
    const QString orgId = scopeOrg(request, branch);
    request.requireCap("loyalty.read");
    if (branch)
        request.requireBranch(*branch);
    // inherited tells the caller that the list belongs to the organisation and not to the branch
    // it asked about.
    auto [items, inherited] = effectiveRewards(orgId, branch);
    return MockResponse::ok(catalogueOf(orgId, branch, inherited, std::move(items)));
}

// The dearest reward the service keeps, in the programme's unit.
constexpr qint64 kDearestReward = 1000000;

// Replaces the whole reward list of one scope. All entries are checked before the old rows are
// removed, so a refused request keeps the old list.
MockResponse CustomersBackend::putRewardItems(const MockRequest &request) const
{
    const json::object body = request.json();
    requireType(request, body, "branch_id", Kind::Text);
    const std::optional<QString> branch = optTextAt(body, "branch_id");
    const QString orgId = scopeOrg(request, branch);
    request.requireCap("loyalty.use");
    if (branch)
        request.requireBranch(*branch);
    // A missing or null list counts as an empty one and clears the scope. A branch cleared this
    // way goes back to the organisation's rewards.
    const json::value *list = nullable(body, "items");
    if (list && !list->is_array())
        request.badRequest(QStringLiteral("items must be a list"));
    QStringList ids;
    std::vector<json::object> items;
    if (list) {
        for (const json::value &entry : list->get_array()) {
            // The order of the tests matters: get_object needs an object, and at() needs the key
            // to exist.
            if (!entry.is_object() || !entry.get_object().if_contains("menu_item_id")
                || !entry.get_object().at("menu_item_id").is_string())
                request.badRequest(QStringLiteral("each reward item needs a menu_item_id"));
            requireType(request, entry.get_object(), "cost_currency", Kind::Text);
            requireType(request, entry.get_object(), "cost_amount", Kind::Number);
            items.push_back(entry.get_object());
            ids << textAt(entry.get_object(), "menu_item_id");
        }
    }
    if (!allOffered(orgId, ids))
        request.badRequest(QStringLiteral("reward items must be active menu items of this org"));
    // Costs from 1 to 1000000 are accepted, both ends included. An entry without a cost passes and
    // takes the default below.
    for (const json::object &item : items) {
        requireCurrency(request, item);
        if (has(item, "cost_amount") && intAt(item, "cost_amount") < 1)
            request.badRequest(QStringLiteral("a reward must cost more than nothing"));
        if (has(item, "cost_amount") && intAt(item, "cost_amount") > kDearestReward)
            request.badRequest(QStringLiteral("a reward costs at most 1000000"));
    }
    // Supplies the unit and the cost for entries that name none. The row must hold a mode, because
    // at() throws when the key is missing.
    const json::object settings = settingsRow(orgId, branch);
    MockTable &table = m_db->table(QStringLiteral("loyalty_reward_items"));
    table.removeWhere([&](const json::object &row) {
        return textAt(row, "org_id") == orgId && optTextAt(row, "branch_id") == branch;
    });
    std::set<QString> inserted;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const QString id = textAt(items[i], "menu_item_id");
        // The first entry for a menu item wins and later ones are dropped. Positions come from the
        // list as sent, so A, A, B is stored as A at 0 and B at 2; the gap does not affect the
        // order.
        if (!inserted.insert(id).second)
            continue;
        json::object row;
        row["id"] = jsonString(m_db->newId(QStringLiteral("loyalty_reward_items")));
        row["org_id"] = jsonString(orgId);
        row["branch_id"] = branch ? json::value(jsonString(*branch)) : json::value(nullptr);
        row["menu_item_id"] = jsonString(id);
        row["cost_currency"]
            = has(items[i], "cost_currency") ? items[i].at("cost_currency") : settings.at("mode");
        row["cost_amount"] = has(items[i], "cost_amount") ? intAt(items[i], "cost_amount")
                                                          : intAt(settings, "default_reward_cost");
        row["sort_order"] = qint64(i);
        table.insert(row, false);
    }
    // New costs can change the dearest reward, and with it the cap of each scope that uses this
    // list.
    refreshFacts(orgId);
    // Shows the scope's own rows in their stored unit. After a branch is cleared this reply is an
    // empty list that is not marked as inherited, while the next read returns the organisation's
    // list.
    return MockResponse::ok(
        catalogueOf(orgId, branch, false, rewardRows(orgId, branch, std::nullopt)));
}

// Works like rewardRows for the items that earn, without cost or unit: exact scope, live menu
// data, deleted items skipped.
json::array CustomersBackend::earningRows(const QString &orgId,
                                          const std::optional<QString> &branch) const
{
    MockRows rows
        = m_db->table(QStringLiteral("loyalty_earning_items")).where([&](const json::object &row) {
              return textAt(row, "org_id") == orgId && optTextAt(row, "branch_id") == branch;
          });
    std::stable_sort(rows.begin(), rows.end(), [](const MockRow &a, const MockRow &b) {
        return intAt(*a, "sort_order") < intAt(*b, "sort_order");
    });
    json::array out;
    for (const MockRow &row : rows) {
        const MockRow item
            = m_db->table(QStringLiteral("menu_items")).find(textAt(*row, "menu_item_id"));
        // The row stays stored, so the item is listed again if its deletion mark is ever removed.
        if (!item || has(*item, "deleted_at"))
            continue;
        json::object earning;
        earning["base_price"] = intAt(*item, "base_price");
        if (has(*item, "image_url"))
            earning["image_url"] = item->at("image_url");
        earning["menu_item_id"] = item->at("id");
        earning["name"] = jsonString(textAt(*item, "name"));
        earning["sort_order"] = intAt(*row, "sort_order");
        out.push_back(std::move(earning));
    }
    return out;
}

MockResponse CustomersBackend::earningItems(const MockRequest &request) const
{
    const std::optional<QString> branch = request.q(QStringLiteral("branch_id"));
    const QString orgId = scopeOrg(request, branch);
    request.requireCap("loyalty.read");
    if (branch)
        request.requireBranch(*branch);
    json::array items = earningRows(orgId, branch);
    // Only a branch can inherit; an empty organisation-wide list is simply empty.
    const bool inherited = branch && items.empty();
    if (inherited)
        items = earningRows(orgId, std::nullopt);
    return MockResponse::ok(catalogueOf(orgId, branch, inherited, std::move(items)));
}

// Replaces the earning list of one scope, with the checks done before the old rows are removed. A
// missing or null menu_item_ids clears it.
MockResponse CustomersBackend::putEarningItems(const MockRequest &request) const
{
    const json::object body = request.json();
    requireType(request, body, "branch_id", Kind::Text);
    const std::optional<QString> branch = optTextAt(body, "branch_id");
    const QString orgId = scopeOrg(request, branch);
    request.requireCap("loyalty.use");
    if (branch)
        request.requireBranch(*branch);
    const json::value *list = nullable(body, "menu_item_ids");
    if (list && !list->is_array())
        request.badRequest(QStringLiteral("menu_item_ids must be a list"));
    QStringList ids;
    if (list) {
        for (const json::value &entry : list->get_array()) {
            // Any other value is read as its text, which names no menu item.
            const QString id = entry.is_string() ? QString::fromUtf8(
                                   entry.get_string().data(), qsizetype(entry.get_string().size()))
                                                 : QString::fromStdString(json::serialize(entry));
            // Repeats are dropped before positions are given, so A, A, B is stored as A at 0 and B
            // at 1, without the gap the reward list would have.
            if (!ids.contains(id))
                ids << id;
        }
    }
    // This is also where entries that were not strings end up refused, as their text matches no
    // item.
    if (!allOffered(orgId, ids))
        request.badRequest(QStringLiteral("earning items must be active menu items of this org"));
    MockTable &table = m_db->table(QStringLiteral("loyalty_earning_items"));
    table.removeWhere([&](const json::object &row) {
        return textAt(row, "org_id") == orgId && optTextAt(row, "branch_id") == branch;
    });
    for (qsizetype i = 0; i < ids.size(); ++i) {
        json::object row;
        row["id"] = jsonString(m_db->newId(QStringLiteral("loyalty_earning_items")));
        row["org_id"] = jsonString(orgId);
        row["branch_id"] = branch ? json::value(jsonString(*branch)) : json::value(nullptr);
        row["menu_item_id"] = jsonString(ids[i]);
        row["sort_order"] = qint64(i);
        table.insert(row, false);
    }
    refreshFacts(orgId);
    return MockResponse::ok(catalogueOf(orgId, branch, false, earningRows(orgId, branch)));
}

// One page of members, newest enrolment first. Both capabilities are required: reading the
// programme does not by itself allow listing its members.
MockResponse CustomersBackend::listMembers(const MockRequest &request) const
{
    const std::optional<QString> branch = request.q(QStringLiteral("branch_id"));
    const QString orgId = scopeOrg(request, branch);
    request.requireCap("loyalty.read");
    request.requireCap("loyalty.members.list");
    if (branch)
        request.requireBranch(*branch);
    // A missing limit gives 50, while 0 becomes 1 and 500 becomes 200. A negative offset counts as
    // 0, so out-of-range paging is corrected rather than refused.
    const qint64 limit
        = std::clamp<qint64>(request.qInt(QStringLiteral("limit")).value_or(50), 1, 200);
    const qint64 offset = std::max<qint64>(request.qInt(QStringLiteral("offset")).value_or(0), 0);
    const QString q = request.q(QStringLiteral("q")).value_or(QString()).trimmed().toLower();
    // An empty search keeps every member. Otherwise the text may occur anywhere in the name or
    // phone, ignoring case.
    MockRows members = customers().where([&](const json::object &row) {
        return boolAt(row, "is_member")
               && (q.isEmpty() || textAt(row, "name").toLower().contains(q)
                   || textAt(row, "phone").toLower().contains(q));
    });
    MockTable &enrolments = m_db->table(QStringLiteral("loyalty_members"));
    // Falls back to the customer's creation time when there is no enrolment row or it has no date.
    // The values are compared as text, which follows time only while they share one format and
    // offset.
    const auto enrolled = [&](const json::object &row) {
        const MockRow member = enrolments.find(textAt(row, "id"));
        const std::optional<QString> at = member ? optTextAt(*member, "enrolled_at") : std::nullopt;
        return at.value_or(textAt(row, "created_at"));
    };
    std::stable_sort(members.begin(), members.end(), [&](const MockRow &a, const MockRow &b) {
        return enrolled(*a) > enrolled(*b);
    });
    json::array page;
    // With 120 matches, offset 100 and limit 50 give the last 20. An offset past the end gives an
    // empty page, while total still counts every match.
    for (qint64 i = offset; i < qint64(members.size()) && i < offset + limit; ++i)
        page.push_back(view(*members[std::size_t(i)], orgId, branch));
    return MockResponse::ok(
        json::object{{"members", std::move(page)}, {"total", qint64(members.size())}});
}

namespace {

// The gift's unit in the Arabic greeting, in the form the count's plural category takes.
QString arabicGiftUnit(bool visits, const QString &form)
{
    if (form == QLatin1String("one"))
        return visits ? QStringLiteral("ختم") : QStringLiteral("نقطة");
    if (form == QLatin1String("two"))
        return visits ? QStringLiteral("ختمان") : QStringLiteral("نقطتان");
    if (form == QLatin1String("few"))
        return visits ? QStringLiteral("أختام") : QStringLiteral("نقاط");
    // Arabic puts the counted noun back in the singular for 11 to 99, so "many" lands here
    // together with "zero" and "other".
    return visits ? QStringLiteral("ختم") : QStringLiteral("نقطة");
}

} // namespace

// Builds both greetings from the unsaved form values in the body; nothing is read from the stored
// settings and nothing is written.
MockResponse CustomersBackend::birthdayPreview(const MockRequest &request) const
{
    request.requireCap("loyalty.use");
    const json::object body = request.json();
    for (const char *key : {"birthday_message", "birthday_message_ar", "program_name", "mode"})
        requireType(request, body, key, Kind::Text);
    requireType(request, body, "birthday_reward_amount", Kind::Number);
    const QString name = QStringLiteral("Nour");
    const QString programme = textAt(body, "program_name");
    const std::optional<qint64> amount = optIntAt(body, "birthday_reward_amount");
    const bool visits = textAt(body, "mode") == QLatin1String("visits");
    // A text from the body wins over the built-in greeting. The Arabic preview uses
    // birthday_message when it has no text of its own, and a text of blanks counts as none.
    const auto message = [&](bool arabic) {
        const std::optional<QString> own = arabic && has(body, "birthday_message_ar")
                                               ? optTextAt(body, "birthday_message_ar")
                                               : optTextAt(body, "birthday_message");
        if (own && !own->trimmed().isEmpty())
            return own->trimmed().replace(QStringLiteral("{name}"), name);
        // Differs from the service's one unit per language ("stamps", "points"; "أختام",
        // "نقطة"): the unit agrees with the count, so one gift is never "1 stamps".
        const QString count = amount ? QString::number(*amount) : QString();
        // A missing amount is treated as 0 just to get a category; the greetings without a gift
        // never use the unit.
        const QString form = state::pluralCategory(
            arabic ? QStringLiteral("ar") : QStringLiteral("en"), double(amount.value_or(0)));
        if (arabic) {
            const QString unit = arabicGiftUnit(visits, form);
            // One arg call with several strings fills all places in a single pass, so a programme
            // name that contains "%1" is not filled in again.
            return amount
                       ? QStringLiteral("كل سنة وأنت طيب يا %1! 🎉 أضفنا %2 %3 إلى بطاقتك في %4 — "
                                        "تعال واستمتع بشيء على حسابنا.")
                             .arg(name, count, unit, programme)
                       : QStringLiteral("كل سنة وأنت طيب يا %1! 🎉 نتمنى لك يوماً سعيداً من %2.")
                             .arg(name, programme);
        }
        // An amount of 1 reads "1 stamp", and 5 reads "5 stamps".
        const bool one = form == QLatin1String("one");
        const QString unit = visits ? (one ? QStringLiteral("stamp") : QStringLiteral("stamps"))
                                    : (one ? QStringLiteral("point") : QStringLiteral("points"));
        return amount ? QStringLiteral("Happy birthday, %1! 🎉 We've put %2 %3 on your %4 card — "
                                       "come and enjoy something on us.")
                            .arg(name, count, unit, programme)
                      : QStringLiteral("Happy birthday, %1! 🎉 Everyone at %2 is thinking of you "
                                       "today.")
                            .arg(name, programme);
    };
    return MockResponse::ok(
        json::object{{"ar", jsonString(message(true))}, {"en", jsonString(message(false))}});
}

// Gathers the programme's figures in separate walks: the ledger for points and rewards, the orders
// for refused redemptions, and the customers for open balances. The period and the branch narrow
// the first two, but the balances and the worth of a unit are taken over everything.
MockResponse CustomersBackend::analytics(const MockRequest &request) const
{
    const std::optional<QString> branch = request.q(QStringLiteral("branch_id"));
    const QString orgId = scopeOrg(request, branch);
    request.requireCap("loyalty.read");
    request.requireCap("loyalty.members.list");
    if (branch)
        request.requireBranch(*branch);
    const qint64 to
        = request.qDateTime(QStringLiteral("to")).value_or(request.now()).toMSecsSinceEpoch();
    // The default start is 2592000000 milliseconds, or 30 days, before the end. It is counted from
    // `to` rather than from now, so giving an older `to` alone still yields a full period.
    const qint64 from = request.qDateTime(QStringLiteral("from"))
                            .value_or(QDateTime::fromMSecsSinceEpoch(to - 2592000000LL))
                            .toMSecsSinceEpoch();
    if (from >= to)
        request.badRequest(QStringLiteral("`from` must be before `to`"));
    // The start is included and the end is not, so two adjoining periods never count a row twice.
    // A row without a readable created_at falls outside every period.
    const auto inRange = [&](const json::object &row) {
        const std::optional<qint64> at = instantAt(row, "created_at");
        return at && *at >= from && *at < to && (!branch || textAt(row, "branch_id") == *branch);
    };
    // Ledger entries whose customer_id is not in the customers table are left out of all the sums
    // below.
    std::set<QString> known;
    for (const MockRow &customer : customers().rows())
        known.insert(textAt(*customer, "id"));
    const QString mode = textAt(settingsRow(orgId, branch), "mode") == QLatin1String("visits")
                             ? QStringLiteral("visits")
                             : QStringLiteral("points");
    // Running totals for one reward within the period, with points held as a positive number.
    struct Tally
    {
        qint64 count = 0;
        QString name;
        qint64 points = 0;
        qint64 value = 0;
    };
    std::map<QString, Tally> tallies;
    qint64 earned = 0, redeemed = 0, redemptions = 0, redeemedValue = 0;
    qint64 valueUnits = 0, valueSum = 0;
    // The ledger stays packed: each entry is read for the walk alone.
    for (const MockHeldRow &held : m_db->table(QStringLiteral("loyalty_ledger")).heldRows()) {
        held.readInPassing([&](const json::object &row) {
            // A return inside this callback skips one entry; the walk itself goes on.
            if (!known.count(textAt(row, "customer_id")))
                return;
            const QString kind = textAt(row, "kind");
            const qint64 points = intAt(row, "points");
            const qint64 value = intAt(row, "reward_value_minor");
            // Placed before the period check on purpose of scope: the worth of a unit is averaged
            // over all dates and branches. A redemption carries negative points, so one of -100
            // worth 4500 adds 100 units and 4500 in value.
            if (kind == QLatin1String("redeem") && textAt(row, "currency") == mode && value > 0) {
                valueUnits -= points;
                valueSum += value;
            }
            if (!inRange(row))
                return;
            if (kind == QLatin1String("earn") || kind == QLatin1String("reverse_earn"))
                earned += points;
            // Reversals go through the same subtraction, so a reverse_redeem of +100 cancels a
            // redeem of -100 and the total is net.
            if (kind == QLatin1String("redeem") || kind == QLatin1String("reverse_redeem"))
                redeemed -= points;
            // From here on only real redemptions count. The number of redemptions, their value and
            // the ranking are therefore not reduced by reversals, unlike redeemed_points.
            if (kind != QLatin1String("redeem"))
                return;
            const QString name = textAt(row, "reward_name");
            // A reward without a menu item gets an id made from its name, so its redemptions are
            // grouped under that name.
            const QString key = has(row, "reward_menu_item_id")
                                    ? textAt(row, "reward_menu_item_id")
                                    : mockUuid(QStringLiteral("reward:") + name);
            Tally &tally = tallies[key];
            tally.count += 1;
            // If a reward was renamed, the name on the last entry walked is the one shown.
            tally.name = name;
            tally.points -= points;
            tally.value += value;
            redeemedValue += value;
            ++redemptions;
        });
    }
    qint64 refused = 0;
    for (const MockHeldRow &held : m_db->table(QStringLiteral("orders")).heldRows())
        held.readInPassing([&](const json::object &order) {
            if (has(order, "loyalty_redemption_refused") && inRange(order))
                ++refused;
        });
    // Balances are as they stand now, so neither the period nor the branch applies to them.
    qint64 visits = 0, points = 0, withBalance = 0;
    for (const MockRow &customer : customers().rows()) {
        if (!boolAt(*customer, "is_member"))
            continue;
        // A negative balance counts as zero, so one member's debt does not hide what is owed to
        // the others.
        visits += std::max<qint64>(intAt(*customer, "visits_balance"), 0);
        points += std::max<qint64>(intAt(*customer, "points_balance"), 0);
        // Both units are summed, but a member counts as having a balance only in the unit of the
        // current mode.
        if (intAt(*customer, mode == QLatin1String("visits") ? "visits_balance" : "points_balance")
            > 0)
            ++withBalance;
    }
    json::object liability{{"currency", jsonString(mode)},
                           {"members_with_balance", withBalance},
                           {"outstanding_points", points},
                           {"outstanding_visits", visits}};
    // Guards the division. Without a valued redemption both figures are left out instead of being
    // sent as zero. With 4500 over 100 units, a unit is worth 45, and 2000 open points are valued
    // at 90000.
    if (valueUnits >= 1) {
        const double perUnit = double(valueSum) / double(valueUnits);
        liability["value_per_unit_minor"] = perUnit;
        liability["valued_minor"]
            = roundHalfAway(perUnit * double(mode == QLatin1String("visits") ? visits : points));
    }
    std::vector<std::pair<QString, Tally>> ranked(tallies.begin(), tallies.end());
    // Most redeemed first, then by name. The map hands over its entries sorted by key, and the
    // stable sort keeps that order for full ties, so equal data gives the same ranking.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) {
        if (a.second.count != b.second.count)
            return a.second.count > b.second.count;
        return a.second.name < b.second.name;
    });
    json::array top;
    // Ten rewards at most; the totals in the reply still cover all of them.
    for (std::size_t i = 0; i < ranked.size() && i < 10; ++i) {
        const auto &[key, tally] = ranked[i];
        top.push_back(json::object{{"menu_item_id", jsonString(key)},
                                   {"name", jsonString(tally.name)},
                                   {"points", tally.points},
                                   {"redemptions", tally.count},
                                   {"units", tally.count},
                                   {"value_minor", tally.value}});
    }
    // The period is sent back as it was applied, so a caller who gave no dates sees the defaults.
    return MockResponse::ok(json::object{{"from", iso(from)},
                                         {"to", iso(to)},
                                         {"earned_points", earned},
                                         {"redeemed_points", redeemed},
                                         {"redemptions", redemptions},
                                         {"redeemed_units", redemptions},
                                         {"redeemed_value_minor", redeemedValue},
                                         {"refused_redemptions", refused},
                                         {"top_rewards", std::move(top)},
                                         {"liability", std::move(liability)}});
}

} // namespace velto::mock::selling
