/*
 * Turns the body of a links page save into one stored row, refusing the request at the first part
 * that fails. The small readers at the top settle what a missing, null or wrongly typed member
 * means, and the builders for items, taglines, branches and social links are made from them. A
 * refusal has to leave the function at once, because the code after it reads the value unchecked.
 * Both table writes come after the last check, so a refused body changes neither the page nor the
 * organisation's social links.
 */
#include "mock/settings/links_mock.h"

#include "mock/db.h"
#include "mock/request.h"
#include "mock/response.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <set>

namespace velto::mock::settings {

namespace {

namespace json = boost::json;

// The refusal messages spell these three limits out as digits, so a changed limit needs its
// message changed too.
constexpr int kMaxCustomLinks = 20;
constexpr qsizetype kMaxTitle = 60;
constexpr qsizetype kMaxTagline = 160;

const QString kWrongType = QStringLiteral("Json deserialize error: invalid type");

// The value must already be known to hold a string: get_string does not check the type.
QString textOf(const json::value &value)
{
    const json::string &text = value.get_string();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Folds absent, non-string and blank into one "nothing": "  Menu " gives "Menu", while "   " gives
// no value. Callers that must refuse a wrong type go through textMember first, since here it would
// pass for missing.
std::optional<QString> cleanedText(const json::value *value)
{
    if (!value || !value->is_string())
        return std::nullopt;
    const QString trimmed = textOf(*value).trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// Counts characters outside the basic plane once, where QString::size() counts two units: 60 such
// emoji have a size of 120 but still fit a 60 character title.
qsizetype codePoints(const QString &text)
{
    return qsizetype(text.toUcs4().size());
}

// A flag the body may leave out (`absent`); anything but a boolean or null is refused.
bool flagOf(const MockRequest &request, const json::object &from, std::string_view key, bool absent)
{
    const json::value *value = from.if_contains(key);
    if (!value || value->is_null())
        return absent;
    // get_bool below does not check the type, so this refusal must not return.
    if (!value->is_bool())
        request.badRequest(kWrongType);
    return value->get_bool();
}

// A text member: absent or null reads as nothing; any other type is refused.
const json::value *textMember(const MockRequest &request, const json::object &from,
                              std::string_view key)
{
    const json::value *value = from.if_contains(key);
    if (value && !value->is_null() && !value->is_string())
        request.badRequest(kWrongType);
    // The pointer leads into `from` and is good only while that object lives unchanged. An empty
    // string still comes back as a member; cleanedText is what turns it into nothing.
    return value && value->is_string() ? value : nullptr;
}

// Builds the stored link afresh from the members it knows, so anything else in the body's item is
// dropped. `ids` is shared by all the links of one save and grows with each call.
json::object customLink(const MockRequest &request, const json::object &item, bool visible,
                        std::set<QString> &ids)
{
    const auto english = cleanedText(textMember(request, item, "title_en"));
    // The title is settled before the address because the address refusal quotes it.
    if (!english)
        request.badRequest(QStringLiteral("Every link needs a title"));
    const auto arabic = cleanedText(textMember(request, item, "title_ar"));
    if (codePoints(*english) > kMaxTitle || (arabic && codePoints(*arabic) > kMaxTitle))
        request.badRequest(QStringLiteral("A link title can be at most 60 characters"));
    // A missing or blank address becomes an empty string, which is too short for brandSafeLink and
    // so gets the same refusal as a malformed one.
    const QString url = cleanedText(textMember(request, item, "url")).value_or(QString());
    if (!brandSafeLink(url))
        request.badRequest(QLatin1Char('"') + *english
                           + QStringLiteral("\" has to link to a full https:// address"));
    const json::value *given = textMember(request, item, "id");
    // A link sent with its id keeps it, so an edited link stays the same link across saves; only
    // one without an id gets a new one.
    const QString id = given ? textOf(*given) : request.db().newId(QStringLiteral("links_items"));
    // insert reports false when the id is already there, which also catches a new id that equals
    // one given earlier in the list.
    if (!ids.insert(id).second)
        request.badRequest(QStringLiteral("Two links share one id"));
    return json::object{{"kind", "custom"},
                        {"visible", visible},
                        {"id", jsonString(id)},
                        {"title_en", jsonString(*english)},
                        {"title_ar", arabic ? json::value(jsonString(*arabic)) : nullptr},
                        {"url", jsonString(url)}};
}

// Checks the list in the order sent and stops at the first bad entry. Modules are reduced to kind
// and visibility, and the final normalising step adds those the body left out.
json::array validItems(const MockRequest &request, const json::value *value)
{
    if (!value || !value->is_array())
        request.badRequest(QStringLiteral("Json deserialize error: missing field `items`"));
    json::array kept;
    std::set<QString> modules;
    std::set<QString> ids;
    int custom = 0;
    for (const json::value &entry : value->get_array()) {
        if (!entry.is_object())
            request.badRequest(kWrongType);
        const json::object &item = entry.get_object();
        const json::value *kind = item.if_contains("kind");
        // Gives the refusal something to quote when the kind is missing or no string: the message
        // then ends in `null`.
        const QString kindText = kind && kind->is_string() ? textOf(*kind) : QStringLiteral("null");
        static const std::set<QString> kinds
            = {QStringLiteral("order"), QStringLiteral("menu"), QStringLiteral("rewards"),
               QStringLiteral("book"), QStringLiteral("custom")};
        if (!kind || !kind->is_string() || !kinds.count(kindText))
            request.badRequest(QStringLiteral("Json deserialize error: unknown variant `")
                               + kindText + QLatin1Char('`'));
        const bool visible = flagOf(request, item, "visible", true);
        if (kindText != QLatin1String("custom")) {
            // A repeated module is refused here, before normalizedLinksItems could quietly keep
            // the first one.
            if (!modules.insert(kindText).second)
                request.badRequest(QLatin1Char('"') + kindText
                                   + QStringLiteral("\" is in the list twice"));
            kept.push_back(json::object{{"kind", jsonString(kindText)}, {"visible", visible}});
            continue;
        }
        // Counts before comparing: the 20th link makes 20 > 20, which is false, and the 21st is
        // refused. Modules have left the loop body by now and do not count.
        if (++custom > kMaxCustomLinks)
            request.badRequest(
                QStringLiteral("A links page can hold at most 20 of your own links"));
        kept.push_back(customLink(request, item, visible, ids));
    }
    return normalizedLinksItems(kept);
}

// A blank or missing tagline is stored as null, so leaving it out of a save clears the earlier
// one.
json::value tagline(const MockRequest &request, const json::object &body, std::string_view key)
{
    const auto text = cleanedText(textMember(request, body, key));
    if (!text)
        return nullptr;
    if (codePoints(*text) > kMaxTagline)
        request.badRequest(QStringLiteral("A tagline can be at most 160 characters"));
    return jsonString(*text);
}

// Gives an object keyed by branch id, holding just the branches that differ from the default of
// visible without a Maps link.
json::object branchSettings(const MockRequest &request, const QString &org,
                            const json::value *value)
{
    json::object settings;
    if (!value || value->is_null())
        return settings;
    if (!value->is_array())
        request.badRequest(kWrongType);
    // The ids of this organisation's branches are gathered once, so that each entry of the body
    // needs only a set lookup.
    std::set<QString> own;
    for (const MockRow &branch : request.db().table(QStringLiteral("branches")).rows()) {
        const json::value *owner = branch->if_contains("org_id");
        const json::value *id = branch->if_contains("id");
        if (owner && owner->is_string() && textOf(*owner) == org && id && id->is_string())
            own.insert(textOf(*id));
    }
    for (const json::value &entry : value->get_array()) {
        if (!entry.is_object())
            request.badRequest(kWrongType);
        const json::object &branch = entry.get_object();
        const json::value *id = textMember(request, branch, "branch_id");
        if (!id || !own.count(textOf(*id)))
            request.badRequest(QStringLiteral("That branch is not one of this shop's"));
        const auto maps = cleanedText(textMember(request, branch, "maps_url"));
        if (maps && !brandSafeLink(*maps))
            request.badRequest(QStringLiteral("A Maps link has to be a full https:// address"));
        const bool visible = flagOf(request, branch, "visible", true);
        // The default needs no entry. A hidden branch without a link is kept as hidden true and
        // maps_url null; a visible one with a link as hidden false and the address.
        if (visible && !maps)
            continue;
        settings[textOf(*id).toStdString()] = json::object{
            {"hidden", !visible}, {"maps_url", maps ? json::value(jsonString(*maps)) : nullptr}};
    }
    return settings;
}

} // namespace

json::object validSocialLinks(const MockRequest &request, const json::value &value)
{
    // Keys are compared exactly, so "Instagram" with a capital is refused even when its address is
    // blank.
    static const std::set<std::string_view> platforms
        = {"instagram", "facebook", "tiktok", "x", "youtube", "whatsapp", "talabat", "website"};
    if (!value.is_object())
        request.badRequest(QStringLiteral("Social links should be a set of named links"));
    json::object links;
    for (const auto &entry : value.get_object()) {
        const QString key = QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size()));
        if (!platforms.count(std::string_view(entry.key())))
            request.badRequest(QLatin1Char('"') + key
                               + QStringLiteral("\" is not somewhere we can link to"));
        // A null value becomes an empty address here and is left out like a blank one, instead of
        // reaching brandSafeLink.
        const QString address
            = entry.value().is_string() ? textOf(entry.value()).trimmed() : QString();
        if (address.isEmpty())
            continue;
        if (!brandSafeLink(address))
            request.badRequest(QStringLiteral("The ") + key
                               + QStringLiteral(" link has to be a full https:// address"));
        links[entry.key()] = jsonString(address);
    }
    return links;
}

MockResponse linksPageSave(const MockRequest &request)
{
    const QString org = request.param(QStringLiteral("id"));
    // Both checks on the caller come before the lookup, so a refused caller does not learn whether
    // the organisation exists.
    request.requireSameOrg(org);
    request.requireCap("org.settings.edit");
    MockTable &orgs = request.db().table(QStringLiteral("orgs"));
    const MockRow row = orgs.find(org);
    if (!row || row->contains("deleted_at"))
        request.notFound(QStringLiteral("Organization not found"));
    const json::object &body = request.json();
    json::array items = validItems(request, body.if_contains("items"));
    json::value english = tagline(request, body, "tagline_en");
    json::value arabic = tagline(request, body, "tagline_ar");
    const bool showCover = flagOf(request, body, "show_cover", true);
    const bool showBranches = flagOf(request, body, "show_branches", true);
    json::object branches = branchSettings(request, org, body.if_contains("branches"));
    // Keeps "not sent" apart from "sent empty": an absent or null member leaves the organisation's
    // links alone, while {} replaces them with an empty set.
    std::optional<json::object> socials;
    if (const json::value *given = body.if_contains("social_links"); given && !given->is_null())
        socials = validSocialLinks(request, *given);
    // The organisation's id doubles as the row's id, which is what ties a page to its shop. Social
    // links are not part of this row; they go to the organisation's own.
    request.db()
        .table(QString::fromLatin1(kLinksPagesTable))
        .put(json::object{{"id", jsonString(org)},
                          {"items", std::move(items)},
                          {"tagline_en", std::move(english)},
                          {"tagline_ar", std::move(arabic)},
                          {"show_cover", showCover},
                          {"show_branches", showBranches},
                          {"branches", std::move(branches)}});
    if (socials)
        orgs.update(org, json::object{{"social_links", std::move(*socials)}});
    // Built after both writes so that the answer shows the new settings.
    return MockResponse::ok(linksSettingsView(request, org));
}

} // namespace velto::mock::settings
