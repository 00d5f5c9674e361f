/*
 * Answers two add-on reads: the organisation's catalogue, filtered, sorted and paged, and the
 * overrides that one branch has on one channel. Both join the add-on rows from CatalogMenuData
 * with menu_price_overrides, which this code only reads. They look at different scopes: the
 * catalogue marks an add-on by its plain branch override, while the channel read uses
 * branch_channel rows.
 */
#include "mock/menu/handlers.h"

#include "mock/menu/catalog_data.h"
#include "mock/menu/menu_rows.h"
#include "mock/persona.h"
#include "mock/response.h"
#include "mock/routes.h"
#include "mock/selling/support.h"
#include "mock/server.h"

#include <QSet>

#include <algorithm>

namespace velto::mock::menu {

namespace json = boost::json;
using namespace selling;

namespace {

// The refusal text in channelOverrides spells out the same names, so the two have to change
// together.
const QStringList kChannels{QStringLiteral("in_mall"), QStringLiteral("outside"),
                            QStringLiteral("umbrella"), QStringLiteral("pickup")};

class PricingBackend
{
public:
    PricingBackend(MockDb &db, std::shared_ptr<CatalogPort> rules)
        : m_db(db)
        , m_rules(std::move(rules))
        , m_data(db, *m_rules)
    {}

    MockTable &overrides() { return m_db.table(QStringLiteral("menu_price_overrides")); }

    // Tells whether the branch has an override of its own for the add-on; channel overrides do not
    // count. When the request names no branch, the comparison is with nullopt, so a row that names
    // a branch never matches.
    bool hasBranchRow(const std::optional<QString> &branch, const QString &id)
    {
        return static_cast<bool>(overrides().firstWhere([&](const json::object &row) {
            return textAt(row, "scope") == QLatin1String("branch")
                   && optTextAt(row, "branch_id") == branch
                   && textAt(row, "target_type") == QLatin1String("modifier_option")
                   && textAt(row, "target_id") == id;
        }));
    }

    MockResponse catalog(const MockRequest &request)
    {
        request.requireCap("menu.items.read");
        const QString org = requiredQuery(request, QStringLiteral("org_id"));
        request.requireSameOrg(org);
        const std::optional<QString> type = request.q(QStringLiteral("addon_type"));
        const QString search
            = request.q(QStringLiteral("search")).value_or(QString()).trimmed().toLower();
        const std::optional<QString> branch = request.q(QStringLiteral("branch_id"));
        const std::optional<bool> overridden = request.qBool(QStringLiteral("overridden"));
        MockRows rows;
        // Kept rows are moved out of the list, so addonItems() has to hand over a fresh list on
        // each call.
        for (json::object &row : m_data.addonItems()) {
            if (textAt(row, "org_id") != org || (type && textAt(row, "addon_type") != *type))
                continue;
            if (!search.isEmpty() && !textAt(row, "name").toLower().contains(search))
                continue;
            // True keeps add-ons that the branch overrides and false keeps the others; when the
            // parameter is absent the table is not searched at all.
            if (overridden && hasBranchRow(branch, textAt(row, "id")) != *overridden)
                continue;
            rows.push_back(std::make_shared<json::object>(std::move(row)));
        }
        // Ignores case. Names that differ only in case compare as equal and keep their earlier
        // order, because the sort is stable.
        auto byName = [](const MockRow &a, const MockRow &b) {
            return textAt(*a, "name").toLower() < textAt(*b, "name").toLower();
        };
        if (request.q(QStringLiteral("sort")) == QLatin1String("overridden")) {
            // The lookups are done once per row before sorting, since hasBranchRow searches the
            // override table and a comparator runs many times per row.
            QSet<QString> marked;
            for (const MockRow &row : rows) {
                if (hasBranchRow(branch, textAt(*row, "id")))
                    marked.insert(textAt(*row, "id"));
            }
            sortRowsStably(rows, [&](const MockRow &a, const MockRow &b) {
                const bool ma = marked.contains(textAt(*a, "id"));
                const bool mb = marked.contains(textAt(*b, "id"));
                // Overridden add-ons come first, each half ordered by name: if Oat and Soy are
                // overridden and Almond is not, the order is Oat, Soy, Almond.
                if (ma != mb)
                    return ma;
                return byName(a, b);
            });
        } else {
            // Any other sort value, or none, orders by add-on type and then by name.
            sortRowsStably(rows, [&](const MockRow &a, const MockRow &b) {
                const QString ta = textAt(*a, "addon_type"), tb = textAt(*b, "addon_type");
                if (ta != tb)
                    return ta < tb;
                return byName(a, b);
            });
        }
        return MockResponse::ok(pageOf(rows, request, 50, 500));
    }

    MockResponse channelOverrides(const MockRequest &request)
    {
        request.requireCap("menu.addons.read");
        const QString branchId = requiredQuery(request, QStringLiteral("branch_id"));
        const QString channel = requiredQuery(request, QStringLiteral("channel"));
        const MockRow branch = m_db.table(QStringLiteral("branches")).find(branchId);
        if (!branch || !isLive(*branch))
            request.notFound(QStringLiteral("Branch not found"));
        // The platform persona may read any live branch. Others must belong to the branch's
        // organisation and then also pass the check on the branch itself.
        if (request.persona() != Persona::Platform) {
            if (textAt(*branch, "org_id") != request.orgId())
                request.fail(
                    MockResponse::forbidden(QStringLiteral("Branch belongs to a different org")));
            request.requireBranch(branchId);
        }
        // Tested after access, so a caller who may not see the branch gets that refusal and not a
        // remark about the channel.
        if (!kChannels.contains(channel))
            request.badRequest(
                QStringLiteral("channel must be 'in_mall', 'outside', 'umbrella' or 'pickup'"));
        // Collects the ids the catalogue still knows, so that overrides left behind by a removed
        // add-on are dropped below.
        QSet<QString> addons;
        for (const json::object &row : m_data.addonItems())
            addons.insert(textAt(row, "id"));
        MockRows rows = overrides().where([&](const json::object &row) {
            return textAt(row, "scope") == QLatin1String("branch_channel")
                   && textAt(row, "branch_id") == branchId && textAt(row, "channel") == channel
                   && textAt(row, "target_type") == QLatin1String("modifier_option")
                   && addons.contains(textAt(row, "target_id"));
        });
        // Ordering by add-on id makes the answer independent of the order in which overrides were
        // stored.
        sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
            return textAt(*a, "target_id") < textAt(*b, "target_id");
        });
        json::array out;
        for (const MockRow &row : rows) {
            // An unset price or availability is passed on as null here, whereas
            // list_branch_addon_overrides reports an unset availability as true.
            out.push_back(json::object{{"branch_id", valueAt(*row, "branch_id")},
                                       {"addon_item_id", valueAt(*row, "target_id")},
                                       {"channel", valueAt(*row, "channel")},
                                       {"price_override", valueAt(*row, "price")},
                                       {"is_available", valueAt(*row, "is_available")}});
        }
        return MockResponse::ok(out);
    }

private:
    // The database is only referenced and must outlive the routes. m_rules has to stay ahead of
    // m_data, which is built from it.
    MockDb &m_db;
    std::shared_ptr<CatalogPort> m_rules;
    CatalogMenuData m_data;
};

} // namespace

void registerPricingMocks(const MockRoutes &server, MockDb &db, std::shared_ptr<CatalogPort> rules)
{
    // Both handlers capture this pointer by value, which keeps the backend alive for as long as
    // they are registered.
    auto backend = std::make_shared<PricingBackend>(db, std::move(rules));
    server.onOperation("list_addon_catalog",
                       [backend](const MockRequest &request) { return backend->catalog(request); });
    server.onOperation("list_channel_addon_overrides", [backend](const MockRequest &request) {
        return backend->channelOverrides(request);
    });
}

} // namespace velto::mock::menu
