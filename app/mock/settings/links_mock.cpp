/*
 * Builds the links-page answers of a shop from its database rows: the settings view, the public
 * page, the public brand and the QR code. Both page builders start from storedPage, which gives
 * the organisation's stored page or defaults with its items filtered and normalized. linksModules
 * then works out from branch, delivery, booking and loyalty rows which modules are available; the
 * settings view reports that list, while the public page drops the items it marks unavailable.
 * These builders only read, so each request reflects the current rows. Code after notFound,
 * conflict and badRequest relies on them not returning.
 */
#include "mock/settings/links_mock.h"

#include "mock/settings/qr_mock.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/request.h"
#include "mock/response.h"
#include "mock/seed_ids.h"
#include "mock/server.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <QRegularExpression>
#include <QUrl>

#include <array>
#include <set>

namespace velto::mock::settings {

namespace {

namespace json = boost::json;

const QString kShopDomain = QStringLiteral("velto.app");
// Shared origins for shops without a site of their own. The host does not name the shop there, so
// moduleHref puts the organisation id in the path.
const QString kLinksOrderingOrigin = QStringLiteral("https://order.velto.app");
const QString kLinksBookingOrigin = QStringLiteral("https://book.velto.app");
const QString kLoyaltyOrigin = QStringLiteral("https://rewards.velto.app");
const QString kMapsSearch = QStringLiteral("https://www.google.com/maps/search/");

// This is also the order in which normalizedLinksItems appends missing modules. A new kind needs a
// status in linksModules and a branch in modulePath and moduleHref, whose last return would
// otherwise send it to booking.
const std::array<const char *, 4> kModules = {"order", "menu", "rewards", "book"};
// The public page lists socials in this order, whatever order they are stored in. A stored key
// that is not here stays off that page, though the settings view still returns it.
const std::array<std::pair<const char *, const char *>, 8> kPlatforms = {{
    {"instagram", "Instagram"},
    {"facebook", "Facebook"},
    {"tiktok", "TikTok"},
    {"x", "X"},
    {"youtube", "YouTube"},
    {"whatsapp", "WhatsApp"},
    {"talabat", "Talabat"},
    {"website", "Website"},
}};

QString linksText(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    if (!value || !value->is_string())
        return {};
    const json::string &text = value->get_string();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Only a real JSON true counts: an absent key, null, 1 and "true" all read as false.
bool linksFlag(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    return value && value->is_bool() && value->get_bool();
}

// The text trimmed when it is a non-blank text; otherwise nothing.
std::optional<QString> cleaned(const json::value *value)
{
    if (!value || !value->is_string())
        return std::nullopt;
    const json::string &text = value->get_string();
    const QString trimmed = QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// For keys that must be present in the answer even when empty; putIfText is the counterpart that
// leaves the key out.
json::value textOrNull(const std::optional<QString> &text)
{
    return text ? json::value(jsonString(*text)) : json::value(nullptr);
}

void putIfText(json::object &into, std::string_view key, const std::optional<QString> &text)
{
    if (text)
        into[key] = jsonString(*text);
}

// Everything that lists branches goes through this query, so the settings view, the module names
// and the public page share one order, by name.
MockRows activeBranches(MockDb &db, const QString &org)
{
    MockRowQuery query;
    query.sort = QStringLiteral("name");
    query.filters = json::object{{"org_id", jsonString(org)}, {"is_active", true}};
    return db.table(QStringLiteral("branches")).query(query);
}

} // namespace

// Custom items pass through whole and in any number, while a module kind is kept once, cut down to
// kind and visible. Missing modules are added at the end as visible. For example, a hidden book, a
// custom item and a visible book give hidden book, custom, order, menu, rewards. Every element
// must already be a JSON object.
json::array normalizedLinksItems(const json::array &items)
{
    json::array out;
    std::set<QString> seen;
    for (const json::value &value : items) {
        const json::object &item = value.as_object();
        const QString kind = linksText(item, "kind");
        if (kind == QLatin1String("custom")) {
            out.push_back(item);
            continue;
        }
        // The first entry of a kind wins, both for its place and for its visibility.
        if (!seen.insert(kind).second)
            continue;
        const json::value *visible = item.if_contains("visible");
        // An absent or non-boolean visible means shown, the opposite of linksFlag's default, so
        // that helper cannot be used here.
        out.push_back(
            json::object{{"kind", jsonString(kind)},
                         {"visible", !visible || !visible->is_bool() || visible->get_bool()}});
    }
    for (const char *kind : kModules)
        if (!seen.count(QString::fromLatin1(kind)))
            out.push_back(json::object{{"kind", kind}, {"visible", true}});
    return out;
}

namespace {

json::object storedPage(MockDb &db, const QString &org)
{
    // Page rows are keyed by the organisation id. Without a row the defaults are built for this
    // answer and not inserted, so reading never creates a page.
    const MockRow row = db.table(QString::fromLatin1(kLinksPagesTable)).find(org);
    if (!row)
        return json::object{{"id", jsonString(org)},     {"items", normalizedLinksItems({})},
                            {"tagline_en", nullptr},     {"tagline_ar", nullptr},
                            {"show_cover", true},        {"show_branches", true},
                            {"branches", json::object()}};
    // A copy, so the filtering below changes this answer and not the table's row.
    json::object page = *row;
    json::array kept;
    // Custom items whose url fails brandSafeLink are dropped on every read, which lets later code
    // use the url as it is. Module items skip the test because their address is computed. If items
    // is missing or not an array, kept stays empty and the next step fills in the four modules.
    if (const json::value *items = page.if_contains("items"); items && items->is_array())
        for (const json::value &item : items->get_array())
            if (linksText(item.as_object(), "kind") != QLatin1String("custom")
                || brandSafeLink(linksText(item.as_object(), "url")))
                kept.push_back(item);
    page["items"] = normalizedLinksItems(kept);
    return page;
}

// Gives the first matching row, or null when the branch has none. The raw pointer does not keep
// the row alive, so use it before anything changes the table.
const json::object *firstWhere(MockDb &db, const char *table, const QString &branchId)
{
    for (const MockRow &row : db.table(QString::fromLatin1(table)).rows())
        if (linksText(*row, "branch_id") == branchId)
            return row.get();
    return nullptr;
}

// The organisation-wide row is the one with no branch_id key at all; the test is on presence, so a
// row with a null branch_id is passed over.
const json::object *orgLoyaltyRow(MockDb &db, const QString &org)
{
    for (const MockRow &row : db.table(QStringLiteral("loyalty_settings")).rows())
        if (linksText(*row, "org_id") == org && !row->contains("branch_id"))
            return row.get();
    return nullptr;
}

// No row, a disabled programme and a blank mode all give nothing, and the callers then leave
// loyalty_mode out of the answer.
std::optional<QString> loyaltyModeOf(MockDb &db, const QString &org)
{
    const json::object *row = orgLoyaltyRow(db, org);
    if (!row || !linksFlag(*row, "enabled"))
        return std::nullopt;
    return cleaned(row->if_contains("mode"));
}

json::array linksModules(MockDb &db, const QString &org)
{
    const MockRows active = activeBranches(db, org);
    json::array ordering;
    json::array booking;
    json::array all;
    for (const MockRow &branch : active) {
        const QString id = linksText(*branch, "id");
        const json::value name = jsonString(linksText(*branch, "name"));
        all.push_back(name);
        // One of the four channels is enough for a branch to count as ordering. A branch without a
        // settings row counts as off, for booking below as well.
        if (const json::object *delivery = firstWhere(db, "delivery_settings", id))
            if (linksFlag(*delivery, "pickup_enabled") || linksFlag(*delivery, "outside_enabled")
                || linksFlag(*delivery, "in_mall_enabled")
                || linksFlag(*delivery, "umbrella_enabled"))
                ordering.push_back(name);
        if (const json::object *bookings = firstWhere(db, "booking_settings", id))
            if (linksFlag(*bookings, "enabled"))
                booking.push_back(name);
    }
    const json::object *loyalty = orgLoyaltyRow(db, org);
    const auto status = [](const char *kind, bool available, json::array names, const char *path) {
        return json::object{{"available", available},
                            {"branch_names", std::move(names)},
                            {"kind", kind},
                            {"path", path}};
    };
    // These flags are taken before the arrays are moved. Testing ordering.empty() inside the same
    // call as std::move(ordering) would depend on the unspecified order of argument evaluation.
    const bool hasBranch = !active.empty();
    const bool ordersOn = !ordering.empty();
    const bool booksOn = !booking.empty();
    // The menu needs only an active branch, even when no branch takes orders. Rewards names no
    // branches because it is decided by the organisation-wide loyalty row. The paths must agree
    // with modulePath, which supplies them for the public page.
    return json::array{status("order", ordersOn, std::move(ordering), "/order/"),
                       status("menu", hasBranch, std::move(all), "/order/menu"),
                       status("rewards", loyalty && linksFlag(*loyalty, "enabled"), {}, "/rewards"),
                       status("book", booksOn, std::move(booking), "/book/")};
}

// Any other kind falls through to booking, so callers must pass one of the four module kinds;
// publicLinksPage makes sure of that by finding the kind's status first.
const char *modulePath(const QString &kind)
{
    if (kind == QLatin1String("order"))
        return "/order/";
    if (kind == QLatin1String("menu"))
        return "/order/menu";
    if (kind == QLatin1String("rewards"))
        return "/rewards";
    return "/book/";
}

// On the shop's own site the host already names the shop and the path is enough, such as
// /order/menu. On a shared origin the id goes in the middle: /order/, then the organisation id,
// then /menu.
QString moduleHref(const std::optional<QString> &origin, const QString &org, const QString &kind)
{
    if (origin)
        return *origin + QString::fromLatin1(modulePath(kind));
    if (kind == QLatin1String("order"))
        return kLinksOrderingOrigin + QStringLiteral("/order/") + org;
    if (kind == QLatin1String("menu"))
        return kLinksOrderingOrigin + QStringLiteral("/order/") + org + QStringLiteral("/menu");
    if (kind == QLatin1String("rewards"))
        return kLoyaltyOrigin + QLatin1Char('/') + org;
    return kLinksBookingOrigin + QLatin1Char('/') + org;
}

QString formEncoded(const QString &text)
{
    QString out;
    // Works on UTF-8 bytes, so one letter may give several escapes: "é" becomes %C3%A9. The cast
    // to unsigned char matters, as std::isalnum is undefined for negative values and such bytes
    // would not format as two hex digits.
    for (const char byte : text.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~')
            out += QLatin1Char(char(c));
        else if (c == ' ')
            out += QLatin1Char('+');
        else
            out += QStringLiteral("%%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

// Tries the branch's own maps link, then its coordinates, then its address. A link that fails
// brandSafeLink does not end the search; it only passes the choice to the next source.
std::optional<QString> directionsOf(const json::object &branch, const std::optional<QString> &maps)
{
    if (maps && brandSafeLink(*maps))
        return maps;
    const json::value *latitude = branch.if_contains("latitude");
    const json::value *longitude = branch.if_contains("longitude");
    const auto number = [](const json::value *value) {
        return value->is_double() ? QString::number(value->get_double())
                                  : QString::number(value->to_number<double>());
    };
    // Both coordinates must be present and numeric before the number lambda runs, because it
    // dereferences its argument without a test. A lone latitude falls through to the address.
    if (latitude && longitude && latitude->is_number() && longitude->is_number())
        return kMapsSearch + QStringLiteral("?api=1&query=") + number(latitude) + QLatin1Char(',')
               + number(longitude);
    if (const auto address = cleaned(branch.if_contains("address")))
        return kMapsSearch + QStringLiteral("?api=1&query=") + formEncoded(*address);
    return std::nullopt;
}

// The channels some active branch orders through, in their fixed order.
json::array orderingChannels(MockDb &db, const MockRows &active)
{
    // Limits the search to the given branches, since the delivery table also holds rows of other
    // organisations and of inactive branches.
    std::set<QString> ids;
    for (const MockRow &branch : active)
        ids.insert(linksText(*branch, "id"));
    json::array channels;
    // The list sets the order, and any_of adds a channel once however many branches offer it. One
    // branch with umbrella and pickup and another with outside give pickup, delivery, umbrella.
    for (const auto &[flag, channel] :
         {std::pair{"pickup_enabled", "pickup"}, std::pair{"outside_enabled", "delivery"},
          std::pair{"in_mall_enabled", "in_mall"}, std::pair{"umbrella_enabled", "umbrella"}}) {
        const MockRows &rows = db.table(QStringLiteral("delivery_settings")).rows();
        if (std::any_of(rows.begin(), rows.end(), [&](const MockRow &row) {
                return ids.count(linksText(*row, "branch_id")) && linksFlag(*row, flag);
            }))
            channels.push_back(json::string(channel));
    }
    return channels;
}

// Returns a copy, so the caller's row stays as it was read. A deleted organisation gets the same
// not-found answer as an unknown id.
json::object liveOrgRow(const MockRequest &request, const QString &id)
{
    const MockRow row = request.db().table(QStringLiteral("orgs")).find(id);
    if (!row || row->contains("deleted_at"))
        request.notFound(QStringLiteral("Organization not found"));
    return *row;
}

// The result refers into the page passed in, or to a static empty object when there are no branch
// settings. The page must therefore outlive it, which is why callers keep theirs in a local
// variable instead of passing a temporary.
const json::object &branchSettingsOf(const json::object &page)
{
    static const json::object none;
    const json::value *branches = page.if_contains("branches");
    return branches && branches->is_object() ? branches->get_object() : none;
}

} // namespace

json::object linksSettingsView(const MockRequest &request, const QString &org)
{
    MockDb &db = request.db();
    // Comes first, so an unknown organisation ends in not-found; storedPage alone would answer it
    // with a default page.
    const json::object row = liveOrgRow(request, org);
    const json::object page = storedPage(db, org);
    const json::object &settings = branchSettingsOf(page);
    json::array branches;
    for (const MockRow &branch : activeBranches(db, org)) {
        const QString id = linksText(*branch, "id");
        json::object out{{"id", jsonString(id)}, {"name", jsonString(linksText(*branch, "name"))}};
        // A branch with no entry of its own reads from the empty object, so it counts as visible
        // and has no maps_url.
        const json::value *own = settings.if_contains(id.toStdString());
        const json::object none;
        const json::object &mine = own && own->is_object() ? own->get_object() : none;
        putIfText(out, "address", cleaned(branch->if_contains("address")));
        putIfText(out, "phone", cleaned(branch->if_contains("phone")));
        putIfText(out, "maps_url", cleaned(mine.if_contains("maps_url")));
        // Stored as hidden but answered as visible, so that a missing flag means the branch is
        // shown.
        out["visible"] = !linksFlag(mine, "hidden");
        branches.push_back(std::move(out));
    }
    json::object view;
    view["branches"] = std::move(branches);
    putIfText(view, "card_image_url", cleaned(row.if_contains("brand_card_image")));
    view["custom_branding"] = linksFlag(row, "custom_branding");
    view["items"] = page.at("items");
    putIfText(view, "loyalty_mode", loyaltyModeOf(db, org));
    view["modules"] = linksModules(db, org);
    // Present only for a shop with its own site; the links page is the root of that site, the same
    // address linksQr encodes.
    if (const auto origin = shopSiteOf(row))
        view["public_url"] = jsonString(*origin + QLatin1Char('/'));
    view["show_branches"] = linksFlag(page, "show_branches");
    view["show_cover"] = linksFlag(page, "show_cover");
    const json::value *social = row.if_contains("social_links");
    // Unlike the optional texts, this key is always sent, as an empty object when nothing usable
    // is stored.
    view["social_links"] = social && social->is_object() ? *social : json::value(json::object());
    putIfText(view, "tagline_ar", cleaned(page.if_contains("tagline_ar")));
    putIfText(view, "tagline_en", cleaned(page.if_contains("tagline_en")));
    return view;
}

namespace {

MockResponse getLinksPage(const MockRequest &request)
{
    const QString org = request.param(QStringLiteral("id"));
    // The id comes from the request's path, so it is matched against the caller's organisation
    // before any row is read.
    request.requireSameOrg(org);
    request.requireCap("org.settings.read");
    return MockResponse::ok(linksSettingsView(request, org));
}

MockResponse linksQr(const MockRequest &request)
{
    const QString org = request.param(QStringLiteral("id"));
    request.requireSameOrg(org);
    request.requireCap("org.settings.read");
    const auto origin = shopSiteOf(liveOrgRow(request, org));
    // A shop without its own site has no address to encode, so the answer is a conflict and not a
    // code for one of the shared origins.
    if (!origin)
        request.conflict(QStringLiteral("The links page lives at the shop's own web address, "
                                        "which comes with custom branding"));
    return mockQrResponse(QStringLiteral("org_links:") + org, "org_links",
                          *origin + QLatin1Char('/'));
}

// The organisation's public brand: its colours, or the defaults where it has chosen none.
json::object publicBrandOf(const json::object &orgRow)
{
    const QString org = linksText(orgRow, "id");
    // Each colour falls back on its own, so a chosen accent can appear with the default
    // background. A value that is not a text counts as not chosen.
    json::object brand{
        {"accent_color", jsonString(linksText(orgRow, "brand_accent").isEmpty()
                                        ? QStringLiteral("#0F766E")
                                        : linksText(orgRow, "brand_accent"))},
        {"background_color", jsonString(linksText(orgRow, "brand_background").isEmpty()
                                            ? QStringLiteral("#FFFFFF")
                                            : linksText(orgRow, "brand_background"))},
        {"custom_branding", linksFlag(orgRow, "custom_branding")},
        {"foreground_color", jsonString(linksText(orgRow, "brand_foreground").isEmpty()
                                            ? QStringLiteral("#0F172A")
                                            : linksText(orgRow, "brand_foreground"))},
        {"logo_is_mark", linksFlag(orgRow, "brand_logo_is_mark")},
        {"name", jsonString(linksText(orgRow, "name"))},
        {"org_id", jsonString(org)}};
    // Image, logo and slug are left out when blank, whereas the colours, flags, name and id are
    // always sent.
    putIfText(brand, "card_image_url", cleaned(orgRow.if_contains("brand_card_image")));
    putIfText(brand, "logo_url", cleaned(orgRow.if_contains("logo_url")));
    putIfText(brand, "slug", cleaned(orgRow.if_contains("slug")));
    return brand;
}

json::object publicLinksPage(MockDb &db, const json::object &orgRow)
{
    const QString org = linksText(orgRow, "id");
    const json::object page = storedPage(db, org);
    const auto origin = shopSiteOf(orgRow);
    const json::array modules = linksModules(db, org);
    // Returns a pointer into modules, which must stay a named local for as long as the result is
    // used. A kind without a status gives null.
    const auto statusOf = [&modules](const QString &kind) -> const json::object * {
        for (const json::value &status : modules)
            if (linksText(status.as_object(), "kind") == kind)
                return &status.as_object();
        return nullptr;
    };
    const MockRows active = activeBranches(db, org);
    const json::array channels = orderingChannels(db, active);
    json::array items;
    // Remembers whether a rewards item really made it onto the page, so loyalty_mode is not sent
    // for one that is hidden or unavailable.
    bool rewards = false;
    for (const json::value &value : page.at("items").as_array()) {
        const json::object &item = value.as_object();
        if (!linksFlag(item, "visible"))
            continue;
        const QString kind = linksText(item, "kind");
        // Custom items have no availability to check. They carry empty branch_names and channels
        // so that clients can read the same keys on every item, but no path, as they lead to their
        // own url.
        if (kind == QLatin1String("custom")) {
            items.push_back(
                json::object{{"branch_names", json::array()},
                             {"channels", json::array()},
                             {"href", jsonString(linksText(item, "url"))},
                             {"kind", "custom"},
                             {"title_ar", textOrNull(cleaned(item.if_contains("title_ar")))},
                             {"title_en", jsonString(linksText(item, "title_en"))}});
            continue;
        }
        const json::object *status = statusOf(kind);
        // Visible is only the shop's wish; the module must also work. A visible order item is
        // dropped when no active branch has an ordering channel on. An unknown kind left in the
        // stored items is dropped here too.
        if (!status || !linksFlag(*status, "available"))
            continue;
        rewards = rewards || kind == QLatin1String("rewards");
        items.push_back(
            json::object{{"branch_names", status->at("branch_names")},
                         {"channels", kind == QLatin1String("order") ? channels : json::array()},
                         {"href", jsonString(moduleHref(origin, org, kind))},
                         {"kind", jsonString(kind)},
                         {"path", modulePath(kind)}});
    }
    json::object brand = publicBrandOf(orgRow);
    json::array socials;
    const json::value *stored = orgRow.if_contains("social_links");
    for (const auto &[key, label] : kPlatforms) {
        // Leaves the list empty when no social links object is stored, and guards the get_object
        // calls below.
        if (!stored || !stored->is_object())
            break;
        if (const auto url = cleaned(stored->get_object().if_contains(key)))
            socials.push_back(
                json::object{{"key", key},
                             {"label", label},
                             {"url", jsonString(linksText(stored->get_object(), key))}});
    }
    json::array branches;
    const json::object &settings = branchSettingsOf(page);
    // With the switch off, branches is still sent, as an empty array.
    if (linksFlag(page, "show_branches")) {
        for (const MockRow &branch : active) {
            const QString id = linksText(*branch, "id");
            const json::value *own = settings.if_contains(id.toStdString());
            const json::object none;
            const json::object &mine = own && own->is_object() ? own->get_object() : none;
            if (linksFlag(mine, "hidden"))
                continue;
            json::object out{{"id", jsonString(id)},
                             {"name", jsonString(linksText(*branch, "name"))}};
            putIfText(out, "address", cleaned(branch->if_contains("address")));
            // The maps link is passed on as a candidate only; directionsOf may choose the
            // coordinates or the address instead, and the key is left out when none of them is
            // usable.
            putIfText(out, "directions_url",
                      directionsOf(*branch, cleaned(mine.if_contains("maps_url"))));
            putIfText(out, "phone", cleaned(branch->if_contains("phone")));
            branches.push_back(std::move(out));
        }
    }
    json::object answer{{"branches", std::move(branches)}, {"brand", std::move(brand)}};
    // The switch governs only this key; the brand object carries the same image as card_image_url
    // either way.
    if (linksFlag(page, "show_cover"))
        putIfText(answer, "cover_image_url", cleaned(orgRow.if_contains("brand_card_image")));
    answer["items"] = std::move(items);
    if (rewards)
        putIfText(answer, "loyalty_mode", loyaltyModeOf(db, org));
    answer["socials"] = std::move(socials);
    putIfText(answer, "tagline_ar", cleaned(page.if_contains("tagline_ar")));
    putIfText(answer, "tagline_en", cleaned(page.if_contains("tagline_en")));
    return answer;
}

MockResponse publicLinks(const MockRequest &request)
{
    const std::optional<QString> orgId = request.q(QStringLiteral("org_id"));
    const std::optional<QString> slug = request.q(QStringLiteral("slug"));
    const MockRows &orgs = request.db().table(QStringLiteral("orgs")).rows();
    const auto live = [](const MockRow &row) { return linksFlag(*row, "is_active"); };
    MockRow found;
    // Two passes make the id win over the slug wherever the rows stand in the table. The slug is
    // tried only if no active organisation has the id, and the found test keeps the first match.
    for (const MockRow &row : orgs)
        if (!found && orgId && live(row) && linksText(*row, "id") == *orgId)
            found = row;
    for (const MockRow &row : orgs)
        if (!found && slug && live(row) && linksText(*row, "slug") == *slug)
            found = row;
    if (!found)
        request.notFound(QStringLiteral("No shop at that address"));
    return MockResponse::ok(publicLinksPage(request.db(), *found));
}

MockResponse publicOrgBrand(const MockRequest &request)
{
    const std::optional<QString> orgId = request.q(QStringLiteral("org_id"));
    if (!orgId)
        request.badRequest(
            QStringLiteral("Failed to deserialize query string: missing field `org_id`"));
    // The organisation is judged here by deleted_at and not by is_active, so an inactive one that
    // is not deleted still gets its brand answered.
    return MockResponse::ok(publicBrandOf(liveOrgRow(request, *orgId)));
}

std::vector<json::object> seedPages()
{
    // All four modules are listed, so normalizing adds nothing and the custom link keeps its place
    // between menu and rewards. Its url has to satisfy brandSafeLink, or storedPage would drop the
    // item.
    json::array items{
        json::object{{"kind", "order"}, {"visible", true}},
        json::object{{"kind", "menu"}, {"visible", true}},
        json::object{{"kind", "custom"},
                     {"visible", true},
                     {"id", jsonString(mockUuid(u"links:oakrun:catering"))},
                     {"title_en", "Catering and events"},
                     {"title_ar", "الضيافة والمناسبات"},
                     {"url", "https://oakrun-coffee.velto.app/catering"}},
        json::object{{"kind", "rewards"}, {"visible", true}},
        json::object{{"kind", "book"}, {"visible", true}},
    };
    json::object branches;
    // Only this branch has settings; the others rely on the defaults, visible and without a maps
    // link.
    branches[SeedIds::zamalek().toStdString()]
        = json::object{{"hidden", false}, {"maps_url", "https://maps.app.goo.gl/oakrunZamalek"}};
    // The row's id must be the organisation id, because storedPage looks the page up by it.
    return {json::object{{"id", jsonString(SeedIds::oakrunOrg())},
                         {"items", std::move(items)},
                         {"tagline_en", "Specialty coffee, roasted in Cairo every morning."},
                         {"tagline_ar", "قهوة مختصة، تُحمَّص في القاهرة كل صباح."},
                         {"show_cover", true},
                         {"show_branches", true},
                         {"branches", std::move(branches)}}};
}

} // namespace

// Requires the lower-case https prefix, at least one character after it and no whitespace. The
// prefix itself is 8 characters long, so the size test refuses it when nothing follows.
bool brandSafeLink(const QString &text)
{
    // Static, so the pattern is built once. The Unicode option makes \s match spaces beyond ASCII
    // as well, such as the no-break space.
    static const QRegularExpression space(QStringLiteral("\\s"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    return text.startsWith(QLatin1String("https://")) && text.size() > 8
           && !space.match(text).hasMatch();
}

// Needs both the custom_branding flag and a slug that is not blank; " Oakrun " becomes the host
// label "oakrun". The result has no trailing slash, so callers add one or a path that starts with
// one.
std::optional<QString> shopSiteOf(const json::object &org)
{
    const QString slug = linksText(org, "slug").trimmed().toLower();
    if (!linksFlag(org, "custom_branding") || slug.isEmpty())
        return std::nullopt;
    return QStringLiteral("https://") + slug + QLatin1Char('.') + kShopDomain;
}

void registerLinksMocks(MockServer &server, MockDb &db)
{
    db.lazyTableIfAbsent(QString::fromLatin1(kLinksPagesTable), seedPages);
    server.onOperation("get_links_page", getLinksPage);
    server.onOperation("put_links_page", linksPageSave);
    server.onOperation("org_links_qr", linksQr);
    // The handlers of the two public operations take the organisation from the query and make no
    // capability or same-organisation check, so anything added to their answers is readable by
    // every visitor.
    server.onOperation("public_org_links", publicLinks);
    server.onOperation("public_org_brand", publicOrgBrand);
}

} // namespace velto::mock::settings
