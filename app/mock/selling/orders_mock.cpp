/*
 * Answers the demo service's order and delivery operations with JSON built from the MockDb tables.
 * Each handler checks a capability, then settles which rows the caller may reach, and only after
 * that builds or changes anything; the code behind a refusal such as notFound or badRequest relies
 * on that call not returning. The list and the export share filtered() for their rows, and both
 * write a summary, which comes from daily rollup sums when only the scope and the window narrow
 * the list and from a walk over the rows otherwise. One OrdersHandlers object serves the
 * registered callbacks, so its kept lines and rollup sums last across requests. The seed is loaded
 * before the first route is registered.
 */
#include "mock/selling/orders_mock.h"

#include "api/client/orders.h"
#include "mock/recipe_seed.h"
#include "mock/request.h"
#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/seed_tables.h"
#include "mock/selling/deductions.h"
#include "mock/selling/orders_seed.h"
#include "mock/selling/orders_summary.h"
#include "mock/selling/support.h"

#include <QHash>
#include <QSet>

#include <boost/json/monotonic_resource.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <memory>
#include <vector>

namespace velto::mock::selling {

namespace json = boost::json;

namespace {

// Exactly 50000 matching orders still export; 50001 are refused. The count is checked before a
// single row is unpacked, so a refused export costs only the filter walk.
constexpr int kExportLimit = 50000;

// Gives milliseconds since the epoch, the unit that instantAt's results are compared in. Callers
// read nullopt as an open end of the window, not as time zero.
std::optional<qint64> queryInstant(const MockRequest &request, const QString &key)
{
    const std::optional<QDateTime> value = request.qDateTime(key);
    if (!value)
        return std::nullopt;
    return value->toMSecsSinceEpoch();
}

// Holds a reference to the database, so the database has to outlive the callbacks that share this
// object.
class OrdersHandlers
{
public:
    explicit OrdersHandlers(MockDb &db)
        : m_db(db)
    {}

    // Builds an order's lines through orderLinesJson the first time they are asked for and keeps
    // them. std::map leaves its elements in place on later inserts, so a caller may hold the
    // returned reference while lines of further orders are added. A kept entry is not rebuilt, so
    // an order's lines must not change once they have been read here.
    const json::array &linesOf(const QString &orderId)
    {
        if (const auto it = m_lines.find(orderId); it != m_lines.end())
            return it->second;
        json::array lines = orderLinesJson(m_db, orderId);
        return m_lines.emplace(orderId, std::move(lines)).first->second;
    }

    // What the items-sold count reads of linesOf's lines, from the same source, without building
    // them: a seed order's lines come straight from the seed's drawn lines. Without `cached` the
    // lines kept for answers are not read, being equal to their source: the first summaries are
    // added up off the UI thread while its answers keep lines.
    std::vector<CountedLine> countedLines(const QString &orderId, bool cached = true)
    {
        std::vector<CountedLine> out;
        const json::array *lines = nullptr;
        // A std::map may not be read while another thread inserts into it, so the uncached path
        // has to stay clear of m_lines altogether, the find included.
        if (cached) {
            if (const auto it = m_lines.find(orderId); it != m_lines.end())
                lines = &it->second;
        }
        // An order's own lines, copied: reading them leaves the order as the table holds it.
        std::optional<json::value> orderItems;
        // Without kept lines the sources are asked in a fixed order: the order_details row, the
        // order's own "items", then the seed's drawn lines. An "items" value in order_details
        // hides the order's own even when it is no array; in that case the drawn lines are the
        // next to be asked.
        if (!lines) {
            const json::value *items = nullptr;
            if (MockRow details = m_db.table(QStringLiteral("order_details")).find(orderId))
                items = details->if_contains("items");
            if (!items) {
                orderItems = m_db.table(QStringLiteral("orders")).valueOf(orderId, "items");
                items = orderItems ? &*orderItems : nullptr;
            }
            if (items && items->is_array())
                lines = &items->get_array();
        }
        // A list that is present but empty also ends the search here: such an order counts no
        // lines and does not fall back to the seed.
        if (lines) {
            for (const json::value &line : *lines) {
                if (!line.is_object())
                    continue;
                const json::object &l = line.get_object();
                // The combo header is left out and its parts count as lines of their own, so a box
                // of latte and croissant adds two lines, not three. Ids are lower-cased because
                // list lower-cases the exclude_items ids as well, and the two sets meet as text.
                if (textAt(l, "line_kind") != QLatin1String("combo"))
                    out.emplace_back(textAt(l, "menu_item_id").toLower(), intAt(l, "quantity"));
            }
            return out;
        }
        if (const auto *drawn = m_db.seed().orderLines(orderId)) {
            // A menu item's id is a digest of its key: made once per item, not once per line.
            static const std::vector<QString> itemIds = [] {
                // The position in seed::items() becomes the index that a drawn line's item number
                // looks up below, so the order must be kept. A function-local static is
                // initialised once even if the warm-up and an answer reach it at the same time.
                std::vector<QString> ids;
                for (const seed::SeedItem &item : seed::items())
                    ids.push_back(MockSeed::menuItemId(seedText(item.key)).toLower());
                return ids;
            }();
            for (const MockSeed::Line &line : *drawn)
                out.emplace_back(itemIds[static_cast<std::size_t>(line.item)], line.quantity);
        }
        // An order that none of the sources knows comes out empty, so the summary gains no items
        // from it.
        return out;
    }

    // Adds up the list summary's daily sums ahead of the first list.
    void warmSummaries()
    {
        (void)m_summaries.of(
            m_db, [this](const QString &orderId) { return countedLines(orderId, false); });
    }

    // Lets filtered() decide, through branches, how the summary is made: a filled value means the
    // rollup can answer, an empty one that the rows must be walked. The summary covers the whole
    // match either way, while pageOf gets the rows to cut the page from.
    MockResponse list(const MockRequest &request)
    {
        request.requireCap("orders.read");
        std::optional<std::vector<QString>> branches;
        const std::vector<MockHeldRow> rows = filtered(request, true, &branches);
        QSet<QString> exclude;
        if (const std::optional<QString> value = request.q(QStringLiteral("exclude_items"))) {
            // Blank pieces are passed over, so "a,,b" names two items, but a single malformed id
            // refuses the whole request instead of being ignored.
            for (const QString &piece : value->split(QLatin1Char(','))) {
                const QString trimmed = piece.trimmed();
                if (trimmed.isEmpty())
                    continue;
                if (!isUuid(trimmed))
                    request.badRequest(QStringLiteral("Invalid uuid in exclude_items: ") + trimmed);
                exclude.insert(trimmed.toLower());
            }
        }
        // Presence alone decides here, because scope() has by now refused a till that is malformed
        // or unknown.
        const bool tillScoped
            = request.q(QStringLiteral("till_id")) || request.q(QStringLiteral("shift_id"));
        // exclude_items does not rule the rollup out: on both paths the exclusion is applied when
        // the sums are written, not while they are added up.
        if (branches) {
            // Scoped by branch and window alone: whole days of the rollup.
            const OrderSummarySums sums
                = m_summaries.of(m_db, countedLinesOf())
                      ->sumsIn(*branches, queryInstant(request, QStringLiteral("from")),
                               queryInstant(request, QStringLiteral("to")));
            return MockResponse::ok(pageOf(rows, request, tillScoped ? 1000 : 100, 1000,
                                           json::object{{"summary", sums.json(exclude)}}));
        }
        return MockResponse::ok(pageOf(rows, request, tillScoped ? 1000 : 100, 1000,
                                       json::object{{"summary", walkedSummary(rows, exclude)}}));
    }

    // Unlike the list, the export is not paged: it holds every match, or is refused as a whole.
    // Line arrays come from linesOf, so an order opened earlier is not built again.
    MockResponse exportOrders(const MockRequest &request)
    {
        request.requireCap("orders.read");
        throttleExport(request);
        const std::vector<MockHeldRow> rows = filtered(request, false);
        if (rows.size() > kExportLimit) {
            request.badRequest(
                QStringLiteral(
                    "Export too large: %1 orders match. Narrow the date range or add filters "
                    "(limit: %2).")
                    .arg(rows.size())
                    .arg(kExportLimit));
        }
        json::array data;
        json::object costs;
        for (const MockHeldRow &held : rows) {
            // One order unpacked at a time.
            const MockRow row = held.shared();
            const QString id = textAt(*row, "id");
            // A copy, because "items" and "payments" are added to it and must not end up in the
            // table's row.
            json::object out = *row;
            const json::array &lines = linesOf(id);
            out["items"] = lines;
            json::array payments;
            if (const json::value *legs = row->if_contains("payment_legs");
                legs && legs->is_array()) {
                // The payment's id is made from the order id and this position alone, which keeps
                // it the same from one export to the next. The position therefore has to advance
                // for each leg, malformed ones included; the two legs of a split sale end in ":0"
                // and ":1".
                int position = 0;
                for (const json::value &leg : legs->get_array()) {
                    // A leg that is no object still yields a payment, with a null method. Both
                    // arms of the conditional are const objects, so l binds by reference and
                    // copies nothing.
                    const json::object empty;
                    const json::object &l = leg.is_object() ? leg.get_object() : empty;
                    json::object payment;
                    payment["id"]
                        = jsonString(mockUuid(QStringLiteral("order-payment:") + id
                                              + QLatin1Char(':') + QString::number(position)));
                    payment["order_id"] = jsonString(id);
                    payment["method"]
                        = l.contains("method") ? l.at("method") : json::value(nullptr);
                    payment["amount"] = intAt(l, "amount");
                    // The reference is cut from the order id, so an id starting with 3fa85f gives
                    // "RRN 3FA85F", and two card legs of one order would carry the same one.
                    if (textAt(l, "method") == QLatin1String("card"))
                        payment["reference"]
                            = jsonString(QStringLiteral("RRN ") + id.left(6).toUpper());
                    payments.push_back(std::move(payment));
                    ++position;
                }
            }
            out["payments"] = std::move(payments);
            // Collects the cost of each ingredient that the exported lines used into one object
            // for the whole export. An ingredient met again only overwrites its entry with the
            // same value, and one without a seed cost gets no entry.
            for (const json::value &line : lines) {
                const json::value *deductions
                    = line.is_object() ? line.get_object().if_contains("deductions_snapshot")
                                       : nullptr;
                if (!deductions || !deductions->is_array())
                    continue;
                for (const json::value &d : deductions->get_array()) {
                    if (!d.is_object())
                        continue;
                    const std::optional<QString> ingredientId
                        = optTextAt(d.get_object(), "org_ingredient_id");
                    if (!ingredientId)
                        continue;
                    for (const seed::RecipeIngredient &ingredient : seed::ingredients()) {
                        if (ingredient.cost
                            && MenuSeedIds::ingredient(seedText(ingredient.key)) == *ingredientId) {
                            // std::round takes halves away from zero, so a cost of 12.5 is written
                            // as 13.
                            costs[ingredientId->toStdString()]
                                = static_cast<std::int64_t>(std::round(*ingredient.cost));
                        }
                    }
                }
            }
            data.push_back(std::move(out));
        }
        json::object answer;
        // The size has to be read before the move on the next line, which leaves data empty.
        answer["total"] = data.size();
        answer["data"] = std::move(data);
        // The empty set excludes nothing: exclude_items is not read for an export.
        answer["summary"] = walkedSummary(rows, {});
        answer["generated_at"] = jsonString(m_db.nowIso());
        answer["ingredient_costs"] = std::move(costs);
        // "data" first, as the service writes it.
        json::object ordered;
        // Boost.JSON writes an object's keys in the order they were inserted, so this list of
        // names fixes the order of the answer. A key added to answer appears only if it is named
        // here too.
        for (const char *key : {"data", "total", "summary", "generated_at", "ingredient_costs"})
            ordered[key] = answer.at(key);
        return MockResponse::ok(ordered);
    }

    // The order_details row is optional. Without it, or without the key in it, "delivery" and
    // "loyalty_redemption_refused" go out as null and "deals" as an empty array, so a client finds
    // these keys on every order. The additions are made on a copy of the order.
    MockResponse get(const MockRequest &request)
    {
        request.requireCap("orders.read");
        const MockRow row = order(request);
        const QString id = textAt(*row, "id");
        const MockRow details = m_db.table(QStringLiteral("order_details")).find(id);
        json::object full = *row;
        full["items"] = linesOf(id);
        full["warnings"] = json::array{};
        full["delivery"] = details && details->contains("delivery") ? details->at("delivery")
                                                                    : json::value(nullptr);
        full["deals"] = details && details->contains("deals") ? details->at("deals")
                                                              : json::value(json::array{});
        full["loyalty_redemption_refused"]
            = details && details->contains("loyalty_redemption_refused")
                  ? details->at("loyalty_redemption_refused")
                  : json::value(nullptr);
        return MockResponse::ok(full);
    }

    // The order is written only after every check has passed, so a refused void leaves it as it
    // was. The checks depend on their sequence: the row gives the branch to check, and the answer
    // for an order already voided comes before the till, reason and refund checks.
    MockResponse voidOrder(const MockRequest &request)
    {
        request.requireCap("orders.void");
        const MockRow row = order(request);
        const api::VoidOrderRequest body = request.bodyAs(
            [](const json::object &o) { return api::VoidOrderRequest::fromJson(o); });
        const Persona persona = request.persona();
        const QString userId = personaUserId(persona);
        const std::vector<QString> kinds = personaRoleKinds(persona);
        const bool teller
            = std::find(kinds.begin(), kinds.end(), QStringLiteral("teller")) != kinds.end();
        // The teller role's own grant reaches only the teller's fresh orders; one granted beyond
        // the role has no such limit.
        if (teller && !personaGrantedBeyondRole(persona, "orders.void")) {
            // The limit is inclusive: an order made at 09:00:00.000 can still be voided at
            // 09:10:00.000, and is denied one millisecond later. An order without a readable
            // created_at counts as too old.
            const std::optional<qint64> created = instantAt(*row, "created_at");
            if (textAt(*row, "teller_id") != userId || !created
                || request.nowMs() - *created > 10 * kMillisPerMinute)
                request.fail(MockResponse::denied(QStringLiteral("orders.void")));
        }
        // Repeating a void succeeds and changes nothing, so the first reason, note and time
        // survive. A teller without the wider grant has still had to pass the ten-minute test
        // above to get here.
        if (textAt(*row, "status") == QLatin1String("voided"))
            return MockResponse::ok(*row);
        // This holds for any teller, also one granted beyond the role, whom the time limit above
        // lets through. A till that cannot be found counts as closed.
        if (teller) {
            const MockRow till = m_db.table(QStringLiteral("tills")).find(textAt(*row, "till_id"));
            if (!till || textAt(*till, "status") != QLatin1String("open"))
                request.fail(MockResponse::forbidden(
                    QStringLiteral("This order's shift is closed — ask a manager to void it.")));
        }
        static const QStringList kReasons{QStringLiteral("customer_request"),
                                          QStringLiteral("wrong_order"),
                                          QStringLiteral("quality_issue"), QStringLiteral("other")};
        // An unlisted reason is stored as "other" and its text is kept as the note: "spilled"
        // without a note becomes "other" with the note "spilled". A note that was sent wins over
        // it, and then the unlisted reason is not stored.
        const bool known = kReasons.contains(body.reason);
        const QString reason = known ? body.reason : QStringLiteral("other");
        std::optional<QString> note;
        if (body.note && !body.note->trimmed().isEmpty())
            note = body.note->trimmed();
        else if (!known)
            note = body.reason;
        if (reason == QLatin1String("other") && !note)
            request.badRequest(QStringLiteral("A note is required when void reason is 'other'"));
        // Any positive refund blocks the void, however small a part of the sale it covers.
        const qint64 refunded = refundedOn(m_db, textAt(*row, "id"));
        if (refunded > 0) {
            request.conflict(
                QString::number(refunded)
                + QStringLiteral(
                    " has already been refunded against this sale, so it cannot be voided — "
                    "refund the remainder instead."));
        }
        // The row is changed through the pointer the table handed out, with no put or update call,
        // so the changed() call below is what tells the table about it.
        json::object &stored = *row;
        stored["status"] = "voided";
        stored["void_reason"] = jsonString(reason);
        stored["void_note"] = note ? json::value(jsonString(*note)) : json::value(nullptr);
        stored["voided_at"] = jsonString(m_db.nowIso());
        stored["voided_by"] = jsonString(userId);
        stored["updated_at"] = jsonString(m_db.nowIso());
        m_db.table(QStringLiteral("orders")).changed();
        return MockResponse::ok(stored);
    }

    MockResponse deliveryOrder(const MockRequest &request)
    {
        request.requireCap("delivery.orders.read");
        const QString id = request.param(QStringLiteral("id"));
        // A malformed id gets the same "not found" as an unknown one. The branch is known only
        // from the row, so requireBranch has to come after the null check.
        const MockRow row
            = isUuid(id) ? m_db.table(QStringLiteral("delivery_orders")).find(id) : nullptr;
        if (!row)
            request.notFound(QStringLiteral("Delivery order not found"));
        request.requireBranch(textAt(*row, "branch_id"));
        return MockResponse::ok(*row);
    }

    MockResponse deliverySales(const MockRequest &request)
    {
        request.requireCap("orders.read");
        const QString org = orgOf(request);
        const QString branch = request.param(QStringLiteral("branch_id"));
        std::vector<QString> branches;
        // The nil UUID in the path asks for the whole organisation. orgBranches picks only
        // branches of the caller's organisation, so the per-branch check is made for a single
        // named branch alone.
        if (branch == nilUuid()) {
            branches = orgBranches(org);
        } else {
            request.requireBranch(branch);
            branches = {branch};
        }
        const std::optional<qint64> from = queryInstant(request, QStringLiteral("from"));
        const std::optional<qint64> to = queryInstant(request, QStringLiteral("to"));
        // Both ends of the window are inclusive. A row without a readable created_at is left out
        // even when no window is given, whereas filtered() drops such a row only once from or to
        // is set.
        const MockRows rows
            = m_db.table(QStringLiteral("delivery_orders")).where([&](const json::object &row) {
                  if (std::find(branches.begin(), branches.end(), textAt(row, "branch_id"))
                      == branches.end())
                      return false;
                  const std::optional<qint64> at = instantAt(row, "created_at");
                  return at && (!from || *at >= *from) && (!to || *at <= *to);
              });
        return MockResponse::ok(deliverySalesOf(rows, from, to));
    }

    MockResponse menuItems(const MockRequest &request)
    {
        request.requireCap("menu.items.read");
        const std::optional<QString> org = request.q(QStringLiteral("org_id"));
        if (!org)
            request.badRequest(QStringLiteral("Query deserialize error: missing field `org_id`"));
        // org_id has to be sent and has to be the caller's own; it is then also the only filter on
        // the table.
        request.requireSameOrg(*org);
        MockRowQuery query;
        query.filters["org_id"] = jsonString(*org);
        query.sort = QStringLiteral("name");
        return MockResponse::ok(jsonArrayOf(m_db.table(QStringLiteral("menu_items")).query(query)));
    }

private:
    // Callers use the result as a real organisation id, so an empty one ends the request here
    // instead of matching rows with no organisation.
    static QString orgOf(const MockRequest &request)
    {
        const QString org = request.orgId();
        if (org.isEmpty())
            request.fail(MockResponse::forbidden(QStringLiteral("No org in token")));
        return org;
    }

    // Branches with a deleted_at are left out, so their orders drop out of organisation-wide lists
    // and delivery reports.
    std::vector<QString> orgBranches(const QString &org)
    {
        std::vector<QString> ids;
        for (const MockRow &row : m_db.table(QStringLiteral("branches")).rows()) {
            if (textAt(*row, "org_id") == org && !has(*row, "deleted_at"))
                ids.push_back(textAt(*row, "id"));
        }
        return ids;
    }

    // The row returned is not null and its branch has been checked, so get and voidOrder use it
    // without testing again. A malformed id is answered like an unknown one.
    MockRow order(const MockRequest &request)
    {
        const QString id = request.param(QStringLiteral("order_id"));
        const MockRow row = isUuid(id) ? m_db.table(QStringLiteral("orders")).find(id) : nullptr;
        if (!row)
            request.notFound(QStringLiteral("Order not found"));
        request.requireBranch(textAt(*row, "branch_id"));
        return row;
    }

    // Tells an absent parameter, which gives nullopt, from a malformed one, which refuses the
    // request. The lower-casing matters because the result is compared with row texts by plain
    // equality.
    static std::optional<QString> uuidParam(const MockRequest &request, const QString &key)
    {
        const std::optional<QString> value = request.q(key);
        if (!value)
            return std::nullopt;
        if (!isUuid(*value))
            request.badRequest(QStringLiteral("Query deserialize error: UUID parsing failed"));
        return value->toLower();
    }

    // The rows of the request's till, branch or organisation; branches, when given, gets the
    // branches of a branch or organisation scope.
    MockRowTest scope(const MockRequest &request, const QString &org,
                      std::optional<std::vector<QString>> *branches = nullptr)
    {
        // till_id wins: shift_id is read only without it, and branch_id is not looked at once
        // either is given. A shift is a till here, so both are matched against the orders'
        // till_id.
        std::optional<QString> till = uuidParam(request, QStringLiteral("till_id"));
        if (!till)
            till = uuidParam(request, QStringLiteral("shift_id"));
        if (till) {
            const MockRow row = m_db.table(QStringLiteral("tills")).find(*till);
            if (!row)
                request.notFound(QStringLiteral("Shift not found"));
            request.requireBranch(textAt(*row, "branch_id"));
            // The returned test runs after this call has ended, so it has to own its id; a
            // captured reference would dangle.
            return [id = *till](const json::object &o) { return textAt(o, "till_id") == id; };
        }
        const std::optional<QString> branch = uuidParam(request, QStringLiteral("branch_id"));
        // No branch and the nil UUID both fall through to the organisation's branches.
        if (branch && *branch != nilUuid()) {
            request.requireBranch(*branch);
            if (branches)
                *branches = std::vector<QString>{*branch};
            return [id = *branch](const json::object &o) { return textAt(o, "branch_id") == id; };
        }
        const std::vector<QString> ids = orgBranches(org);
        if (branches)
            *branches = ids;
        return [ids](const json::object &o) {
            return std::find(ids.begin(), ids.end(), textAt(o, "branch_id")) != ids.end();
        };
    }

    // Gives nullopt for "no filter", which also covers a value made only of commas and blanks. The
    // names must equal active methods of the organisation exactly, case included, and one unknown
    // name refuses the request.
    std::optional<QSet<QString>> methods(const MockRequest &request, const QString &org)
    {
        const std::optional<QString> value = request.q(QStringLiteral("payment_method"));
        if (!value)
            return std::nullopt;
        QSet<QString> names;
        for (const QString &piece : value->split(QLatin1Char(','))) {
            const QString name = piece.trimmed();
            if (name.isEmpty())
                continue;
            const MockRow known = m_db.table(QStringLiteral("payment_methods"))
                                      .firstWhere([&](const json::object &row) {
                                          // Only a boolean true counts as active; a missing or
                                          // differently typed is_active makes the method invalid.
                                          const json::value *active = row.if_contains("is_active");
                                          return textAt(row, "org_id") == org
                                                 && textAt(row, "name") == name && active
                                                 && active->is_bool() && active->get_bool();
                                      });
            if (!known)
                request.badRequest(QStringLiteral("Invalid or inactive payment_method: ") + name);
            names.insert(name);
        }
        if (names.isEmpty())
            return std::nullopt;
        return names;
    }

    // The order's own method or any single leg is enough. A split sale whose payment_method reads
    // "mixed" is therefore found under "cash" and under "card".
    static bool paidBy(const json::object &row, const QSet<QString> &methods)
    {
        if (methods.contains(textAt(row, "payment_method")))
            return true;
        const json::value *legs = row.if_contains("payment_legs");
        if (!legs || !legs->is_array())
            return false;
        return std::any_of(
            legs->get_array().begin(), legs->get_array().end(), [&](const json::value &leg) {
                return leg.is_object() && methods.contains(textAt(leg.get_object(), "method"));
            });
    }

    // A case-blind "contains" test. Without a needle each row passes; with one, even an empty one,
    // a row lacking the value fails.
    static bool ilike(const json::object &row, std::string_view key,
                      const std::optional<QString> &needle)
    {
        if (!needle)
            return true;
        const std::optional<QString> value = optTextAt(row, key);
        return value && value->toLower().contains(needle->toLower());
    }

    // The matching rows, newest first. scopeOnly, when given, gets the scope's branches when
    // nothing but the scope and the window narrows the rows.
    std::vector<MockHeldRow> filtered(const MockRequest &request, bool forList,
                                      std::optional<std::vector<QString>> *scopeOnly = nullptr)
    {
        // Everything that can refuse the request, from the organisation to the till, branch and
        // payment methods, is settled before the table is walked.
        const QString org = orgOf(request);
        std::optional<std::vector<QString>> branches;
        const MockRowTest inScope = scope(request, org, &branches);
        const std::optional<QSet<QString>> paid = methods(request, org);
        const std::optional<QString> teller = request.q(QStringLiteral("teller_name"));
        const std::optional<QString> waiter = request.q(QStringLiteral("waiter_name"));
        const std::optional<QString> status = request.q(QStringLiteral("status"));
        const std::optional<qint64> from = queryInstant(request, QStringLiteral("from"));
        const std::optional<qint64> to = queryInstant(request, QStringLiteral("to"));
        std::optional<qint64> updatedAfter;
        std::optional<QString> orderType;
        std::optional<QString> channel;
        // The export leaves these three unset, so updated_after, order_type and channel have no
        // effect on it.
        if (forList) {
            updatedAfter = queryInstant(request, QStringLiteral("updated_after"));
            orderType = request.q(QStringLiteral("order_type"));
            channel = request.q(QStringLiteral("channel"));
        }
        // A field read in here must also stand in kTested below. Packed rows are unpacked on those
        // keys alone, so one left out would look absent on packed rows but present on live ones.
        const auto passes = [&](const json::object &row) {
            if (!inScope(row) || !ilike(row, "teller_name", teller)
                || (waiter && !ilike(row, "waiter_name", waiter)))
                return false;
            if (paid && !paidBy(row, *paid))
                return false;
            if (status && textAt(row, "status") != *status)
                return false;
            if (from || to) {
                const std::optional<qint64> at = instantAt(row, "created_at");
                if (!at || (from && *at < *from) || (to && *at > *to))
                    return false;
            }
            // Strictly later: a client that sends the last instant it saw does not get that same
            // row again. A row without updated_at is judged by its created_at.
            if (updatedAfter) {
                std::optional<qint64> at = instantAt(row, "updated_at");
                if (!at)
                    at = instantAt(row, "created_at");
                if (!at || *at <= *updatedAfter)
                    return false;
            }
            if (orderType && textAt(row, "order_type") != *orderType)
                return false;
            if (channel && textAt(row, "delivery_channel") != *channel)
                return false;
            return true;
        };
        // Each row's text read once, not once per comparison; the rows stay as the table holds
        // them.
        // A packed row is tested on the keys the tests above read (and the sort's), no more.
        static constexpr std::string_view kTested[]
            = {"till_id",        "branch_id",    "teller_name",     "waiter_name",
               "payment_method", "payment_legs", "status",          "created_at",
               "updated_at",     "order_type",   "delivery_channel"};
        std::vector<std::pair<QString, MockHeldRow>> keyed;
        // What a tested row takes is given back whole after its test: nothing of it is kept.
        alignas(std::max_align_t) unsigned char scratch[4096];
        for (const MockHeldRow &held : m_db.table(QStringLiteral("orders")).heldRows()) {
            // Started afresh for each row, so each one gets the whole buffer again; a row that
            // needs more than 4096 bytes takes the rest from the heap. It must be declared before
            // tested, whose memory it owns, so that it is destroyed after it.
            json::monotonic_resource memory(scratch, sizeof scratch);
            const json::object tested
                = held.live ? json::object() : held.packed->unpackOnly(kTested, &memory);
            const json::object &row = held.live ? *held.live : tested;
            if (passes(row))
                keyed.emplace_back(textAt(row, "created_at"), held);
        }
        // from and to are not tested here, since the rollup takes the window itself. After a till
        // scope branches was not filled, so the caller's value stays empty and the summary is
        // walked.
        if (scopeOnly && !paid && !teller && !waiter && !status && !updatedAfter && !orderType
            && !channel)
            *scopeOnly = std::move(branches);
        // The stamps are compared as text, which gives time order as long as they share one ISO
        // form. Orders with equal stamps keep the table's order, so pages do not shuffle between
        // requests.
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto &x, const auto &y) { return x.first > y.first; });
        std::vector<MockHeldRow> rows;
        rows.reserve(keyed.size());
        for (auto &[at, row] : keyed)
            rows.push_back(std::move(row));
        return rows;
    }

    // The function returned holds this object's pointer and reads the kept lines, so it must be
    // used while the handlers live and not from the warm-up, which passes its own uncached reader.
    CountedLinesOf countedLinesOf()
    {
        return [this](const QString &orderId) { return countedLines(orderId); };
    }

    // Adds up each matching order, whichever page was asked for, so the cost grows with the match
    // and not with the page.
    json::object walkedSummary(const std::vector<MockHeldRow> &rows, const QSet<QString> &exclude)
    {
        OrderSummarySums sums;
        const CountedLinesOf lines = countedLinesOf();
        for (const MockHeldRow &row : rows)
            row.readInPassing([&](const json::object &order) { sums.add(order, lines); });
        return sums.json(exclude);
    }

    MockDb &m_db;
    // Keyed by order id and filled only by linesOf.
    std::map<QString, json::array> m_lines;
    OrderSummaryRollupCache m_summaries;
};

} // namespace

// Takes rows that are already narrowed: fromMs and toMs filter nothing here. Only "delivered" rows
// bring revenue and "cancelled" ones are just counted; an order still under way adds to neither.
// Both channels are listed even with no orders, and a row of another channel stays out of the
// totals too.
json::object deliverySalesOf(const MockRows &rows, std::optional<qint64> fromMs,
                             std::optional<qint64> toMs)
{
    json::array channels;
    qint64 orders = 0, revenue = 0, fees = 0, cancelled = 0;
    for (const char *channel : {"in_mall", "outside"}) {
        qint64 n = 0, sum = 0, feeSum = 0, dropped = 0;
        for (const MockRow &row : rows) {
            if (textAt(*row, "channel") != QLatin1String(channel))
                continue;
            const QString status = textAt(*row, "status");
            if (status == QLatin1String("delivered")) {
                ++n;
                sum += intAt(*row, "total");
                feeSum += intAt(*row, "delivery_fee");
            } else if (status == QLatin1String("cancelled")) {
                ++dropped;
            }
        }
        json::object c;
        c["channel"] = channel;
        c["orders"] = n;
        c["revenue"] = sum;
        c["delivery_fees"] = feeSum;
        // A row's total includes its delivery fee, so an order of 14500 with a fee of 2500 brings
        // 12000 in goods.
        c["goods_revenue"] = sum - feeSum;
        // Integer division drops the fraction: two orders worth 20501 average 10250. The test for
        // n keeps an empty channel from dividing by zero.
        c["avg_order_value"] = n > 0 ? sum / n : 0;
        c["cancelled_orders"] = dropped;
        channels.push_back(std::move(c));
        orders += n;
        revenue += sum;
        fees += feeSum;
        cancelled += dropped;
    }
    json::object report;
    report["channels"] = std::move(channels);
    report["total_orders"] = orders;
    report["total_revenue"] = revenue;
    report["total_delivery_fees"] = fees;
    report["total_goods_revenue"] = revenue - fees;
    // Taken from the overall sums, not from the two channel averages: one order of 10000 and three
    // worth 60000 give 17500, where the mean of the averages would be 15000.
    report["avg_order_value"] = orders > 0 ? revenue / orders : 0;
    report["cancelled_orders"] = cancelled;
    if (fromMs)
        report["from"] = iso(*fromMs);
    if (toMs)
        report["to"] = iso(*toMs);
    return report;
}

// Adds up both refund tables, and gives 0 for an order with no refunds. hasTable is asked first so
// that a table nobody has loaded is passed over.
qint64 refundedOn(MockDb &db, const QString &orderId)
{
    qint64 sum = 0;
    for (const char *name : {"order_refunds", "legal_refunds"}) {
        const QString table = QString::fromLatin1(name);
        if (!db.hasTable(table))
            continue;
        for (const MockRow &row : db.table(table).rows()) {
            if (textAt(*row, "order_id") == orderId)
                sum += intAt(*row, "amount");
        }
    }
    return sum;
}

void registerOrdersMocks(MockServer &server, MockDb &db, const SellingRules &rules)
{
    loadOrdersSeed(db, rules);
    // Each registered callback keeps its own shared pointer, so the object lives on after this
    // function returns and goes with the last of them.
    auto handlers = std::make_shared<OrdersHandlers>(db);
    // The list's summary adds up daily sums; the first ones are made once the first screen's
    // answers are out. Only the list reads them: the home page's first answers do not wait for
    // them, nor share the processors with them.
    server.whenLoadedLater({"list_orders"}, [handlers] { handlers->warmSummaries(); });
    // This helper captures by reference and is used only inside this function; the callback it
    // registers is kept by the server and so captures the pointer and the handler by value.
    const auto answer = [&](std::string_view operation,
                            MockResponse (OrdersHandlers::*handler)(const MockRequest &),
                            MockRole role = MockRole::Owner) {
        server.onOperation(
            operation,
            [handlers, handler](const MockRequest &request) {
                return ((*handlers).*handler)(request);
            },
            role);
    };
    answer("list_orders", &OrdersHandlers::list);
    answer("export_orders", &OrdersHandlers::exportOrders);
    answer("get_order", &OrdersHandlers::get);
    answer("void_order", &OrdersHandlers::voidOrder);
    // The overview area's report answers it when it is registered.
    answer("branch_delivery_sales", &OrdersHandlers::deliverySales, MockRole::Fallback);
    answer("get_delivery_order", &OrdersHandlers::deliveryOrder);
    // The ingredient catalogue is the inventory's own answer: the orders keep no fallback list of
    // it. The menu area owns the menu items; the orders page's filters need an answer meanwhile.
    answer("list_menu_items", &OrdersHandlers::menuItems, MockRole::Fallback);
}

} // namespace velto::mock::selling
