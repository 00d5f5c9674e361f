/*
 * Works out from the demo tables how far an organisation has got through ten set-up steps, and
 * stores its completion as one row per organisation. Reading and completing both go through
 * onboardingStatus, so the answer shown and the refusal to complete rest on the same figures. The
 * two handlers share one OrderCountsByBranch, filled when the tables load and recounted once the
 * orders table has a new revision. addonItemRows separately derives the add-on list from the
 * modifier groups, and registerEditorFallbacks puts the editors' routes over one backend.
 */
#include "mock/admin/onboarding_mock.h"

#include "mock/admin/editor_backend.h"
#include "mock/menu/register.h"
#include "mock/request.h"
#include "mock/routes.h"
#include "mock/seed.h"
#include "mock/server.h"
#include "mock/set_up_count.h"

#include <boost/json/array.hpp>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

namespace velto::mock::admin {

namespace json = boost::json;

namespace {

// The active add-on items of an organisation, as addonItemRows lists them, without making the
// rows: an item is an option of a group with a legacy add-on type.
qint64 activeAddonItems(MockDb &db, std::string_view orgKey)
{
    if (!db.hasTable(QStringLiteral("modifier_groups")))
        return 0;
    qint64 count = 0;
    for (const MockRow &group : db.table(QStringLiteral("modifier_groups")).rows()) {
        // Keep these tests in step with addonItemRows, or the count of the "addons" step drifts
        // from the list. This count also drops inactive options and other organisations' groups,
        // which addonItemRows keeps in its rows.
        if (mockUnset(*group, "legacy_addon_type") || mockTextView(*group, "org_id") != orgKey)
            continue;
        const json::value *options = group->if_contains("options");
        if (!options || !options->is_array())
            continue;
        for (const json::value &option : options->get_array())
            count += option.is_object() && setUpActive(option.get_object()) ? 1 : 0;
    }
    return count;
}

MockResponse getOnboarding(const MockRequest &request, OrderCountsByBranch &counts)
{
    request.requireCap("org.settings.read");
    const QString orgId = request.param(QStringLiteral("id"));
    request.requireSameOrg(orgId);
    return MockResponse::ok(onboardingStatus(request.db(), orgId, &counts));
}

// Completing twice is harmless: an organisation already complete gets its present status back and
// its first completed_at stays. Otherwise the steps decide, and a refusal names each required step
// still open.
MockResponse completeOnboarding(const MockRequest &request, OrderCountsByBranch &counts)
{
    request.requireCap("org.settings.edit");
    const QString orgId = request.param(QStringLiteral("id"));
    request.requireSameOrg(orgId);
    MockDb &db = request.db();
    const json::object status = onboardingStatus(db, orgId, &counts);
    if (status.at("completed").as_bool())
        return MockResponse::ok(status);
    // With no branch and no category, for example, the message ends in "(branch, categories)".
    // Optional steps such as "recipes" are left out of it, since they don't hold completion back.
    if (!status.at("can_complete").as_bool()) {
        QStringList missing;
        for (const json::value &step : status.at("steps").as_array()) {
            const json::object &entry = step.as_object();
            if (entry.at("required").as_bool() && !entry.at("done").as_bool())
                missing << mockField(entry, "key");
        }
        request.conflict(QStringLiteral("Onboarding cannot be completed: required steps missing (")
                         + missing.join(QStringLiteral(", ")) + QLatin1Char(')'));
    }
    // The row's id is the organisation's own id, which is how the completion is tied to it.
    db.table(QStringLiteral("org_onboarding"))
        .put(json::object{{"id", jsonString(orgId)}, {"completed_at", jsonString(db.nowIso())}});
    // Computed again after the write, because the status taken above still says the organisation
    // is not complete.
    return MockResponse::ok(onboardingStatus(db, orgId, &counts));
}

} // namespace

// Makes one row per option of the groups with a legacy add-on type, for all organisations and for
// inactive options too; a caller that wants fewer must filter by org_id and is_active. Without a
// modifier_groups table the list is empty.
std::vector<json::object> addonItemRows(MockDb &db)
{
    struct Entry
    {
        QString type;
        std::size_t position;
        json::object row;
    };
    std::vector<Entry> entries;
    if (db.hasTable(QStringLiteral("modifier_groups"))) {
        const json::string fallbackTime = "2026-01-10T09:00:00.000Z";
        for (const MockRow &group : db.table(QStringLiteral("modifier_groups")).rows()) {
            if (mockUnset(*group, "legacy_addon_type"))
                continue;
            const json::value *options = group->if_contains("options");
            if (!options || !options->is_array())
                continue;
            const auto &list = options->get_array();
            for (std::size_t p = 0; p < list.size(); ++p) {
                if (!list[p].is_object())
                    continue;
                const json::object &option = list[p].get_object();
                // A missing key becomes null, so each row carries the same set of keys whatever
                // the option holds.
                const auto valueOf = [](const json::object &from, std::string_view key) {
                    const json::value *value = from.if_contains(key);
                    return value ? *value : json::value(nullptr);
                };
                json::object row;
                row["id"] = valueOf(option, "id");
                row["org_id"] = valueOf(*group, "org_id");
                row["name"] = valueOf(option, "name");
                // Missing translations become an empty object rather than null, so a reader can
                // look up a language without a null test.
                const json::value *names = option.if_contains("name_translations");
                row["name_translations"] = names ? *names : json::value(json::object());
                // The group is read, never indexed: an index may grow it, moving the options.
                row["addon_type"] = valueOf(*group, "legacy_addon_type");
                row["default_price"] = valueOf(option, "price");
                row["is_active"] = valueOf(option, "is_active");
                row["created_at"] = mockUnset(*group, "created_at") ? json::value(fallbackTime)
                                                                    : valueOf(*group, "created_at");
                row["updated_at"] = mockUnset(*group, "updated_at") ? json::value(fallbackTime)
                                                                    : valueOf(*group, "updated_at");
                entries.push_back({mockField(*group, "legacy_addon_type"), p, std::move(row)});
            }
        }
    }
    // By type in character-code order, then by place in the group.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        // Options with the same type and place come from different groups, and the stable sort
        // leaves them in table order. Two "milk" groups holding A1, A2 and B1, B2 therefore come
        // out as A1, B1, A2, B2.
        if (a.type != b.type)
            return a.type < b.type;
        return a.position < b.position;
    });
    std::vector<json::object> rows;
    rows.reserve(entries.size());
    for (Entry &entry : entries)
        rows.push_back(std::move(entry.row));
    return rows;
}

// The lock is held through the count, so two requests arriving together don't both walk the
// orders. The caller gets a shared map that is not altered afterwards: a recount builds a new map
// and swaps the pointer, leaving an earlier answer's map intact.
std::shared_ptr<const OrderCountsByBranch::Counts> OrderCountsByBranch::of(MockDb &db)
{
    const std::lock_guard lock(m_mutex);
    if (!db.hasTable(QStringLiteral("orders")))
        return std::make_shared<const Counts>();
    MockTable &orders = db.table(QStringLiteral("orders"));
    // Loaded before its revision is read.
    (void)orders.length();
    // The pointer is tested as well as the revision, since before the first count m_revision is
    // just its initial 0 and proves nothing.
    if (m_counts && m_revision == orders.revision())
        return m_counts;
    auto counts = std::make_shared<Counts>();
    for (const MockHeldRow &row : orders.heldRows()) {
        // The map compares text views directly, so a string is made only for the first order of a
        // branch and not for each order.
        const std::string_view branch = row.text("branch_id");
        if (const auto found = counts->find(branch); found != counts->end())
            ++found->second;
        else
            counts->emplace(std::string(branch), 1);
    }
    m_revision = orders.revision();
    m_counts = std::move(counts);
    return m_counts;
}

json::object onboardingStatus(MockDb &db, const QString &orgId, OrderCountsByBranch *counts)
{
    const json::object &org
        = db.table(QStringLiteral("orgs")).get(orgId, QStringLiteral("Organization not found"));
    // Texts are compared as stored: the first home page asks this over every order.
    const std::string orgKey = orgId.toStdString();
    const auto ofOrg
        = [&orgKey](const json::object &row) { return mockTextView(row, "org_id") == orgKey; };
    using TextSet = std::set<std::string, std::less<>>;
    TextSet branchIds;
    for (const MockRow &row : db.table(QStringLiteral("branches")).rows()) {
        if (ofOrg(*row))
            branchIds.emplace(mockTextView(*row, "id"));
    }
    // Live means not deleted and still active. The set feeds both the "menu_items" step and the
    // lower half of recipe_coverage.
    TextSet liveItems;
    if (db.hasTable(QStringLiteral("menu_items"))) {
        for (const MockRow &row : db.table(QStringLiteral("menu_items")).rows()) {
            if (ofOrg(*row) && mockUnset(*row, "deleted_at") && setUpActive(*row))
                liveItems.emplace(mockTextView(*row, "id"));
        }
    }
    // A set, because an item has a line per ingredient: three items with five lines each count as
    // 3, not 15. Lines of items that aren't live are passed over, which keeps recipe_coverage from
    // going above 1.
    TextSet withRecipe;
    if (db.hasTable(QStringLiteral("size_recipe_lines"))) {
        for (const MockRow &row : db.table(QStringLiteral("size_recipe_lines")).rows()) {
            const std::string_view item = mockTextView(*row, "menu_item_id");
            if (liveItems.count(item))
                withRecipe.emplace(item);
        }
    }
    const qint64 addons = activeAddonItems(db, orgKey);
    qint64 firstOrders = 0;
    // Orders are matched through their branch, so one whose branch isn't the organisation's
    // doesn't count. With counts this costs one lookup per branch; without them the orders are
    // tested row by row.
    if (counts) {
        const auto byBranch = counts->of(db);
        for (const std::string &branch : branchIds)
            if (const auto found = byBranch->find(branch); found != byBranch->end())
                firstOrders += found->second;
    } else {
        firstOrders = setUpCount(db, QStringLiteral("orders"), [&](const json::object &row) {
            return branchIds.count(mockTextView(row, "branch_id")) > 0;
        });
    }

    struct Step
    {
        const char *key;
        bool required;
        qint64 count;
    };
    // The order here is the order of "steps" in the answer. A step is done once its count is above
    // 0, so the logo is turned into 0 or 1 to fit the same rule.
    const Step steps[] = {
        {"org_profile", false, mockUnset(org, "logo_url") ? 0 : 1},
        {"branch", true, qint64(branchIds.size())},
        {"payment_methods", true,
         setUpCount(db, QStringLiteral("payment_methods"),
                    [&](const json::object &row) { return ofOrg(row) && setUpActive(row); })},
        {"categories", true, setUpCount(db, QStringLiteral("categories"), ofOrg)},
        {"menu_items", true, qint64(liveItems.size())},
        {"ingredients", false, setUpCount(db, QStringLiteral("org_ingredients"), ofOrg)},
        {"recipes", false, qint64(withRecipe.size())},
        {"addons", false, addons},
        {"team", false,
         setUpCount(db, QStringLiteral("users"),
                    [&](const json::object &row) {
                        // The org_admin is left out, so the owner that provisioning creates
                        // doesn't finish the "team" step alone.
                        return ofOrg(row) && mockTextView(row, "role") != "org_admin";
                    })},
        {"first_order", false, firstOrders},
    };
    json::array list;
    bool canComplete = true;
    for (const Step &step : steps) {
        json::object entry;
        entry["key"] = step.key;
        entry["done"] = step.count > 0;
        entry["count"] = step.count;
        entry["required"] = step.required;
        list.push_back(std::move(entry));
        // Only required steps count here: one branch, one active payment method, one category and
        // one live item are enough, even with no ingredients or orders.
        canComplete = canComplete && (!step.required || step.count > 0);
    }
    const json::value completedAt = onboardingCompletedAt(db, orgId);
    json::object status;
    status["org_id"] = jsonString(orgId);
    status["completed"] = !completedAt.is_null();
    status["completed_at"] = completedAt;
    status["can_complete"] = canComplete;
    // With 4 live items of which 3 have recipe lines this gives 0.75. No live items gives 0.0
    // instead of a division by zero.
    status["recipe_coverage"]
        = liveItems.empty() ? 0.0 : double(withRecipe.size()) / double(liveItems.size());
    status["steps"] = std::move(list);
    return status;
}

void registerOnboardingMocks(MockServer &server, MockDb &db)
{
    // Shared by the load hook and both handlers, each holding its own pointer, so it lives as long
    // as any of them. The hook keeps db by reference, so db must outlive the server's use of it.
    const auto counts = std::make_shared<OrderCountsByBranch>();
    // Counted beside the demo tables, not on the first answer's thread; only these answers read
    // the counts.
    server.whenLoadedFor({"get_onboarding", "complete_onboarding"},
                         [counts, &db] { (void)counts->of(db); });
    server.onOperation("get_onboarding", [counts](const MockRequest &request) {
        return getOnboarding(request, *counts);
    });
    server.onOperation("complete_onboarding", [counts](const MockRequest &request) {
        return completeOnboarding(request, *counts);
    });
}

void registerEditorFallbacks(MockServer &server, MockDb &db,
                             std::shared_ptr<state::CatalogPort> rules)
{
    // The same rules go to this backend and to the menu's answers below, so rules is copied and
    // not moved here.
    const auto backend = std::make_shared<EditorMenuBackend>(db, rules);
    registerCatalogueFallbacks(server, backend);
    registerItemFallbacks(server, backend);
    registerRecipeFallbacks(server, backend);
    // The menu's own answer still stands in for the item editor's read of the packaging rules.
    menu::registerMenuAnswers(MockRoutes::standingIn(server, {"list_rules"}), db, rules);
    registerGroupFallbacks(server, backend);
    registerOptionRecipeFallback(server, backend);
    registerIngredientFallbacks(server, backend);
}

} // namespace velto::mock::admin
