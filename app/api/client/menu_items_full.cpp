/*
 * Fetches the full menu list in a reduced form: it builds the request, parses the answer and
 * decodes each entry into a small item instead of a MenuItemFull. The parsed tree lives in an
 * arena that lasts only as long as readFullMenuItems runs, so entries are handed to a callback one
 * by one and everything kept must be copied out during that call. menuOptionItemsOfAnswer is such
 * a callback user and collects the entries in a list.
 */
#include "api/client/menu_items_full.h"

#include "api/answer.h"
#include "api/exception.h"
#include "api/parse_options.h"

#include <boost/json/parse.hpp>

namespace velto::api {

// A translations object read in place for its Arabic entry alone, instead of copied whole.
template<> struct FieldCodec<ArabicEntry>
{
    static ArabicEntry read(JsonArg value, std::string_view path)
    {
        // if_contains returns a null pointer for a missing key. A missing "ar" and one that is not
        // a string, such as null, both end in an empty entry and not an error.
        const boost::json::value *ar = decObjectRef(value, path).if_contains("ar");
        if (!ar || !ar->is_string())
            return {};
        const boost::json::string &text = ar->get_string();
        // The text is copied into a QString, so it stays valid after the JSON tree is gone. An
        // empty string still counts as present, unlike a missing one.
        return {QString::fromUtf8(text.data(), qsizetype(text.size()))};
    }
    // Gives {"ar": text}, or an object with no keys when there is no text. The write mode is
    // ignored, and other languages do not come back, since read keeps only this one.
    static JsonValue write(const ArabicEntry &value, WriteMode)
    {
        JsonObject out;
        if (value.text)
            out["ar"] = detail::jsonString(*value.text);
        return out;
    }
};

// Both tables name a subset of the keys of ItemSize and MenuItemFull, so size ids, recipes and
// combos have no member to land in. They stand after the ArabicEntry codec because C++ requires a
// specialisation to be declared before code that would instantiate it.
VELTO_API_FIELDS(MenuOptionSize, field<&M::isActive>("is_active"), field<&M::label>("label"),
                 field<&M::priceOverride>("price_override"))

VELTO_API_FIELDS(MenuOptionItem, field<&M::allSizes>("all_sizes"),
                 field<&M::basePrice>("base_price"), field<&M::categoryId>("category_id"),
                 field<&M::deletedAt>("deleted_at"), field<&M::id>("id"),
                 field<&M::isActive>("is_active"), field<&M::kind>("kind"), field<&M::name>("name"),
                 field<&M::nameTranslations>("name_translations"), field<&M::sizes>("sizes"))

ApiRequest fullMenuItemsRequest(const QString &orgId)
{
    // Only describes the call; sending it is up to the caller, who then passes the response to one
    // of the readers below.
    ApiRequest request;
    request.method = QStringLiteral("GET");
    request.path = QStringLiteral("/menu-items");
    // Each query entry is a name with a list of values, here one value each. For the organisation
    // "42" that gives org_id=42 and full=true.
    request.query
        = {{QStringLiteral("org_id"), {orgId}}, {QStringLiteral("full"), {QStringLiteral("true")}}};
    return request;
}

// Calls read synchronously, in array order, before returning. The object reference is valid only
// during that call, and an exception from read ends the loop and reaches the caller.
void readFullMenuItems(const ApiResponse &response,
                       const std::function<void(const boost::json::object &)> &read)
{
    // An empty body counts as no items. Without this test the parser would report incomplete input
    // and the exception below would be thrown.
    if (response.body.isEmpty())
        return;
    // As every answer of the client: the tree in one block dropped whole.
    AnswerArena arena(response);
    // With an error code passed in, malformed JSON is reported here instead of by a parser
    // exception, so it can be turned into the client's own exception type.
    boost::system::error_code error;
    // Made in the arena in place: assigned to a value of other storage it would be copied out.
    const boost::json::value json = boost::json::parse(
        std::string_view(response.body.constData(), std::size_t(response.body.size())), error,
        arena.storage(), answerParseOptions());
    // Valid JSON of the wrong shape is treated like broken JSON: an answer of {} fails just as a
    // cut-off array does. The exception keeps the response's status, which may itself be a success
    // code.
    if (error || !json.is_array())
        throw ApiException(response.status, QStringLiteral("decode"),
                           QStringLiteral("Unexpected server data for list_menu_items."));
    for (const boost::json::value &entry : json.get_array()) {
        // get_object does not check the kind itself, so this test must come first. Other elements
        // are skipped silently: in [{...}, null, 5] only the first reaches read.
        if (entry.is_object())
            read(entry.get_object());
    }
}

QList<MenuOptionItem> menuOptionItemsOfAnswer(const ApiResponse &response)
{
    QList<MenuOptionItem> items;
    // Capturing items by reference is sound because read is never called after readFullMenuItems
    // returns. If decoding one entry throws, the exception passes through and the caller gets no
    // partial list.
    readFullMenuItems(response, [&items](const boost::json::object &entry) {
        items.push_back(readModel<MenuOptionItem>(entry));
    });
    return items;
}

} // namespace velto::api
