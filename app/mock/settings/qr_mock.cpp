/*
 * Answers the demo service's QR requests by turning stored rows into a public address, a short
 * link and an image. Each QR handler checks the capability first, then resolves the organisation,
 * branch or table along with the right to it, and then hands a seed and a long address to
 * mockQrResponse. That function derives the short code from the seed and draws the short link. The
 * handlers write to no table, so asking for a code leaves the demo's data as it was. A refusal
 * ends the handler inside the request's helper, and the lines after it count on that.
 */
#include "mock/settings/qr_mock.h"

#include "mock/settings/links_mock.h"
#include "mock/settings/qr_png.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/request.h"
#include "mock/response.h"
#include "mock/server.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <QUrl>

#include <algorithm>

namespace velto::mock::settings {

namespace {

namespace json = boost::json;

// The demo's public endpoints.
const QString kOrderingOrigin = QStringLiteral("https://order.velto.app");
const QString kBookingOrigin = QStringLiteral("https://book.velto.app");
const QString kShortOrigin = QStringLiteral("https://vel.to");
const QString kJoinOrigin = QStringLiteral("https://rewards.velto.app");

// The branch of the path: 404 when unknown, 403 when another organisation's.
MockRow pathBranch(const MockRequest &request)
{
    const MockRow branch
        = request.db().table(QStringLiteral("branches")).find(request.param(QStringLiteral("id")));
    if (!branch)
        request.fail(MockResponse::error(404, QStringLiteral("Branch not found")));
    // An unknown id has already been answered with 404, so only a branch that exists can be
    // refused for its organisation. The dereference relies on fail not returning.
    request.requireSameOrg(mockField(*branch, "org_id"));
    return branch;
}

// The first settings row of the branch decides. A branch without a row, or whose "enabled" is
// missing or not a boolean, counts as not taking bookings.
bool bookingsOn(MockDb &db, const QString &branchId)
{
    for (const MockRow &row : db.table(QStringLiteral("booking_settings")).rows()) {
        if (mockField(*row, "branch_id") == branchId) {
            const json::value *enabled = row->if_contains("enabled");
            return enabled && enabled->is_bool() && enabled->get_bool();
        }
    }
    return false;
}

// Escapes a value for use inside a query string, so that its own characters cannot start another
// parameter: "Mall A&B" becomes "Mall%20A%26B". The listed marks stay as they are, beside the
// letters, digits and "-._~" that Qt leaves alone.
QString component(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!~*'()"));
}

MockResponse orgQr(const MockRequest &request)
{
    request.requireCap("branches.read");
    const QString org = request.param(QStringLiteral("id"));
    request.requireSameOrg(org);
    // The seed's prefix differs for each kind of code, so one organisation's ordering, loyalty and
    // booking links are made from different seeds although they share its id.
    return mockQrResponse(QStringLiteral("org_order:") + org, "org_order",
                          kOrderingOrigin + QStringLiteral("/order/") + org);
}

// The programme that applies: the branch's own row, else the organisation's; off without one.
bool loyaltyOn(MockDb &db, const QString &org, const std::optional<QString> &branch)
{
    const json::object *orgRow = nullptr;
    for (const MockRow &row : db.table(QStringLiteral("loyalty_settings")).rows()) {
        if (mockField(*row, "org_id") != org)
            continue;
        const QString rowBranch = mockField(*row, "branch_id");
        // The branch's own row ends the search wherever it stands, even after an organisation row
        // was found. A branch row with "enabled" false therefore switches the programme off
        // although the organisation's row has it on.
        if (branch && rowBranch == *branch) {
            orgRow = row.get();
            break;
        }
        // A row without a branch is the organisation's. The first one is kept as the fallback
        // while the loop goes on looking for the branch's row.
        if (rowBranch.isEmpty() && !orgRow)
            orgRow = row.get();
    }
    if (!orgRow)
        return false;
    const json::value *enabled = orgRow->if_contains("enabled");
    return enabled && enabled->is_bool() && enabled->get_bool();
}

MockResponse orgLoyaltyQr(const MockRequest &request)
{
    request.requireCap("loyalty.read");
    const QString org = request.param(QStringLiteral("id"));
    request.requireSameOrg(org);
    if (!loyaltyOn(request.db(), org, std::nullopt))
        request.conflict(
            QStringLiteral("The loyalty program is switched off for this organisation"));
    // The shop's own site has its rewards page; otherwise the programme's site joins by id.
    const MockRow orgRow = request.db().table(QStringLiteral("orgs")).find(org);
    const std::optional<QString> site = orgRow ? shopSiteOf(*orgRow) : std::nullopt;
    // The two sites use different paths: "/rewards" on the shop's own site, where the address
    // already tells the organisation, and "/join/org/" with the id on the shared one.
    return mockQrResponse(QStringLiteral("org_loyalty:") + org, "org_loyalty",
                          site ? *site + QStringLiteral("/rewards")
                               : kJoinOrigin + QStringLiteral("/join/org/") + org);
}

MockResponse branchLoyaltyQr(const MockRequest &request)
{
    request.requireCap("loyalty.read");
    // The loyalty code is the branch's own: the persona must be assigned to it.
    const MockRow branch
        = request.db().table(QStringLiteral("branches")).find(request.param(QStringLiteral("id")));
    if (!branch)
        request.fail(MockResponse::error(404, QStringLiteral("Branch not found")));
    // From here on the stored id is used for the access check, the seed and the address, so all of
    // them speak of the row that was found.
    const QString id = mockField(*branch, "id");
    request.requireBranch(id);
    const QString org = mockField(*branch, "org_id");
    if (!loyaltyOn(request.db(), org, id))
        request.conflict(QStringLiteral("The loyalty program is switched off for this branch"));
    const MockRow orgRow = request.db().table(QStringLiteral("orgs")).find(org);
    const std::optional<QString> site = orgRow ? shopSiteOf(*orgRow) : std::nullopt;
    // Unlike the organisation's code, the path is "/join/" and the branch id on either site; only
    // the origin changes.
    return mockQrResponse(QStringLiteral("branch_loyalty:") + id, "branch_loyalty",
                          site.value_or(kJoinOrigin) + QStringLiteral("/join/") + id);
}

MockResponse orgBookingQr(const MockRequest &request)
{
    request.requireCap("bookings.read");
    const QString org = request.param(QStringLiteral("id"));
    request.requireSameOrg(org);
    MockDb &db = request.db();
    const MockRows &branches = db.table(QStringLiteral("branches")).rows();
    // One branch with bookings on is enough for the organisation's code. An organisation without
    // branches also gets the 409, since none_of is true for an empty range.
    if (std::none_of(branches.begin(), branches.end(), [&](const MockRow &row) {
            return mockField(*row, "org_id") == org && bookingsOn(db, mockField(*row, "id"));
        }))
        request.fail(MockResponse::error(
            409, QStringLiteral("No branch in this organisation takes bookings yet")));
    return mockQrResponse(QStringLiteral("org_booking:") + org, "org_booking",
                          kBookingOrigin + QLatin1Char('/') + org);
}

// Answers the plain ordering code, or the in-mall one when the place, floor and unit are all
// given. Both share the base address, so the in-mall link still names the branch.
MockResponse branchQr(const MockRequest &request)
{
    request.requireCap("branches.read");
    const MockRow branch = pathBranch(request);
    const QString id = mockField(*branch, "id");
    const QString org = mockField(*branch, "org_id");
    const QString place = request.q(QStringLiteral("place_name")).value_or(QString());
    const QString floor = request.q(QStringLiteral("floor")).value_or(QString());
    const QString unit = request.q(QStringLiteral("unit_number")).value_or(QString());
    const QString base
        = kOrderingOrigin + QStringLiteral("/order/") + org + QStringLiteral("?branch=") + id;
    // One missing or empty part is enough to fall back to the plain code; the parts that did
    // arrive are then ignored and no error is given.
    if (place.isEmpty() || floor.isEmpty() || unit.isEmpty())
        return mockQrResponse(QStringLiteral("branch_order:") + id, "branch_order", base);
    // The seed holds the raw texts, which gives a unit its own short link, while the address holds
    // the escaped ones. The four values go into a single arg call because chained calls would
    // replace a "%2" that came with a place name. Floor "2" and unit "14" end the address with
    // "&floor=2&unit_number=14".
    return mockQrResponse(QStringLiteral("in_mall:%1:%2:%3:%4").arg(id, place, floor, unit),
                          "branch_order_in_mall",
                          base + QStringLiteral("&channel=in_mall&place_name=") + component(place)
                              + QStringLiteral("&floor=") + component(floor)
                              + QStringLiteral("&unit_number=") + component(unit));
}

MockResponse branchBookingQr(const MockRequest &request)
{
    request.requireCap("bookings.read");
    const MockRow branch = pathBranch(request);
    const QString id = mockField(*branch, "id");
    if (!bookingsOn(request.db(), id))
        request.fail(
            MockResponse::error(409, QStringLiteral("Bookings are switched off for this branch")));
    return mockQrResponse(QStringLiteral("branch_booking:") + id, "branch_booking",
                          kBookingOrigin + QLatin1Char('/') + mockField(*branch, "org_id")
                              + QLatin1Char('/') + id);
}

MockResponse tableQr(const MockRequest &request)
{
    request.requireCap("branches.read");
    const MockRow branch = pathBranch(request);
    const QString tableId = request.param(QStringLiteral("tid"));
    const MockRow table = request.db().table(QStringLiteral("floor_tables")).find(tableId);
    // Access was checked for the path's branch alone, so a table of another branch must not be
    // answered. It gets the same 404 as a table that does not exist.
    if (!table || mockField(*table, "branch_id") != mockField(*branch, "id"))
        request.fail(MockResponse::error(404, QStringLiteral("Table not found")));
    return mockQrResponse(QStringLiteral("table_order:") + tableId, "table_order",
                          kOrderingOrigin + QStringLiteral("/order/") + mockField(*branch, "org_id")
                              + QStringLiteral("?table=") + tableId);
}

MockResponse listTables(const MockRequest &request)
{
    request.requireCap("branches.read");
    const QString branchId = mockField(*pathBranch(request), "id");
    // The matching rows are gathered in a list of their own, so sorting them leaves the table's
    // order untouched.
    MockRows rows;
    for (const MockRow &row : request.db().table(QStringLiteral("floor_tables")).rows()) {
        if (mockField(*row, "branch_id") == branchId)
            rows.push_back(row);
    }
    // Plain code-unit order: "Bar 1" before "T1", "T10" before "T2".
    std::stable_sort(rows.begin(), rows.end(), [](const MockRow &a, const MockRow &b) {
        return mockField(*a, "label") < mockField(*b, "label");
    });
    json::array out;
    for (const MockRow &row : rows) {
        json::object table;
        // Only these keys go out, and one that the row lacks is sent as null, so each table in the
        // answer has the same members.
        for (const char *key :
             {"id", "org_id", "branch_id", "label", "is_active", "created_at", "updated_at"})
            table[key] = row->contains(key) ? row->at(key) : json::value(nullptr);
        out.push_back(std::move(table));
    }
    return MockResponse::ok(out);
}

} // namespace

MockResponse mockQrResponse(const QString &seed, const char *kind, const QString &longUrl)
{
    const QString code = mockShortCode(seed);
    const QString shortUrl = kShortOrigin + QLatin1Char('/') + code;
    return MockResponse::ok(json::object{{"kind", kind},
                                         {"long_url", jsonString(longUrl)},
                                         {"qr_data_url", jsonString(qrPngDataUrl(shortUrl))},
                                         {"short_code", jsonString(code)},
                                         {"short_url", jsonString(shortUrl)}});
}

// Six groups of four hex digits from the seed's id each pick one character, using 24 of its 32
// digits.
QString mockShortCode(const QString &seed)
{
    // The modulus below must equal this string's length, 56: a larger one would index past the end
    // and a smaller one would leave characters unused.
    static const QString alphabet
        = QStringLiteral("abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    const QString digits
        = QString(mockUuid(QStringLiteral("short-code:") + seed)).remove(QLatin1Char('-'));
    QString code;
    // Each group is a number from 0 to 65535. For example "0038" is 56, whose remainder 0 gives
    // "a", and "ffff" is 65535, whose remainder 15 gives "r".
    for (int i = 0; i < 6; ++i)
        code.append(alphabet[int(digits.mid(4 * i, 4).toUInt(nullptr, 16) % 56)]);
    return code;
}

// Binds the handlers to their operations and declares no table; the rows they read come from
// tables declared elsewhere.
void registerQrMocks(MockServer &server, MockDb &)
{
    server.onOperation("org_qr", orgQr);
    server.onOperation("org_booking_qr", orgBookingQr);
    server.onOperation("branch_qr", branchQr);
    server.onOperation("branch_booking_qr", branchBookingQr);
    server.onOperation("org_loyalty_qr", orgLoyaltyQr);
    server.onOperation("branch_loyalty_qr", branchLoyaltyQr);
    server.onOperation("table_qr", tableQr);
    server.onOperation("list_tables", listTables);
}

} // namespace velto::mock::settings
