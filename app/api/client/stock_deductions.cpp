/*
 * Turns the JSON array of a deductions snapshot into StockDeduction records and back. There are
 * two readers, one over a parsed JSON tree and one over a flat token tape, and both go through
 * keyOf, textMember and numberMember, so a key means the same in either. Neither reports an error:
 * a value of the wrong shape is turned into text, left empty or skipped. A new key needs a case in
 * keyOf, an entry in one of the two selectors and a line in write; without the last it is read but
 * lost on writing.
 */
#include "api/client/stock_deductions.h"

#include "api/codec.h"

#include <boost/json/serialize.hpp>

namespace velto::api {

namespace {

QString answerText(std::string_view utf8)
{
    if (AnswerTextPool *pool = AnswerTextPool::current())
        return pool->text(utf8);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// Text is taken without its quotes, while other values become their JSON text: 5 gives "5" and
// null gives "null". A text member therefore stays empty only when its key is absent.
QString jsonText(const JsonValue &value)
{
    if (const boost::json::string *text = value.if_string())
        return answerText(std::string_view(*text));
    return QString::fromStdString(boost::json::serialize(value));
}

std::optional<double> jsonNumber(const JsonValue &value)
{
    if (value.is_int64())
        return double(value.get_int64());
    // Boost.JSON keeps integers too large for int64 as uint64, so both kinds have to be tested.
    // Integers beyond 2^53 may be rounded by the conversion to double.
    if (value.is_uint64())
        return double(value.get_uint64());
    if (value.is_double())
        return value.get_double();
    // Numbers sent as text are not parsed: "1.5" in quotes leaves the member empty.
    return std::nullopt;
}

enum class Key { Other, IngredientName, Quantity, Unit, Source, Category, OrgIngredientId, Cost };

// By length first: one comparison for each key a snapshot sends.
Key keyOf(std::string_view key)
{
    // The case label is the key's exact byte length, so a key filed under another length can never
    // match. "unit" and "cost" share 4, "quantity" and "category" share 8.
    switch (key.size()) {
    case 4:
        return key == "unit" ? Key::Unit : key == "cost" ? Key::Cost : Key::Other;
    case 6:
        return key == "source" ? Key::Source : Key::Other;
    case 8:
        return key == "quantity" ? Key::Quantity : key == "category" ? Key::Category : Key::Other;
    case 15:
        return key == "ingredient_name" ? Key::IngredientName : Key::Other;
    case 17:
        return key == "org_ingredient_id" ? Key::OrgIngredientId : Key::Other;
    default:
        return Key::Other;
    }
}

// The member of a key, or nullptr; a later value of a repeated key replaces the earlier one.
std::optional<QString> *textMember(StockDeduction &out, Key key)
{
    switch (key) {
    case Key::IngredientName:
        return &out.ingredientName;
    case Key::Unit:
        return &out.unit;
    case Key::Source:
        return &out.source;
    case Key::Category:
        return &out.category;
    case Key::OrgIngredientId:
        return &out.orgIngredientId;
    default:
        return nullptr;
    }
}

// Covers the keys textMember answers with nullptr, apart from Other. No key has a member in both,
// so the callers may ask in either order, and Other falls through both and is ignored.
std::optional<double> *numberMember(StockDeduction &out, Key key)
{
    if (key == Key::Quantity)
        return &out.quantity;
    if (key == Key::Cost)
        return &out.cost;
    return nullptr;
}

StockDeduction treeDeduction(const boost::json::object &object)
{
    StockDeduction out;
    for (const auto &member : object) {
        const Key key = keyOf(member.key());
        if (std::optional<QString> *text = textMember(out, key))
            *text = jsonText(member.value());
        else if (std::optional<double> *number = numberMember(out, key))
            *number = jsonNumber(member.value());
    }
    return out;
}

// Accepts the same three number kinds as jsonNumber; keep the two alike or a snapshot would read
// differently by path.
std::optional<double> tapeNumber(const TapeToken &token)
{
    switch (token.kind()) {
    case TapeKind::Int64:
        return double(token.int64());
    case TapeKind::Uint64:
        return double(token.uint64());
    case TapeKind::Double:
        return token.real();
    default:
        return std::nullopt;
    }
}

// Read into the deduction where it stands in its list, not into one moved there.
void readTapeDeduction(StockDeduction &out, TapeArg at, const TapeToken *object)
{
    // Keys and values alternate after the object's token, and size() counts pairs. For
    // {"unit":"g","cost":2} the cursor goes "unit", "g", "cost", 2. Stepping with tapeNext rather
    // than + 1 matters, because a value may itself span several tokens.
    const TapeToken *key = object + 1;
    for (std::uint32_t index = 0; index < object->size(); ++index) {
        const TapeToken *const value = tapeNext(key);
        const Key which = keyOf(tapeText(*key));
        if (std::optional<QString> *text = textMember(out, which)) {
            *text = value->kind() == TapeKind::String
                        ? answerText(tapeText(*value))
                        : QString::fromStdString(boost::json::serialize(at.tape().value(value)));
        } else if (std::optional<double> *number = numberMember(out, which)) {
            *number = tapeNumber(*value);
        }
        key = tapeNext(value);
    }
}

void writeText(JsonObject &out, std::string_view key, const std::optional<QString> &text)
{
    if (text)
        out[key] = detail::jsonString(*text);
}

void writeNumber(JsonObject &out, std::string_view key, std::optional<double> number)
{
    if (number)
        out[key] = *number;
}

} // namespace

DeductionsSnapshot FieldCodec<DeductionsSnapshot>::read(JsonArg value, std::string_view)
{
    // Both a null pointer and a value that is not an array end as an empty optional. An empty
    // array instead gives a list with no elements, and write keeps the two apart as null and [].
    const boost::json::array *list = value.get() ? value.get()->if_array() : nullptr;
    if (!list)
        return {};
    QList<StockDeduction> deductions;
    deductions.reserve(qsizetype(list->size()));
    for (const JsonValue &element : *list) {
        if (const boost::json::object *object = element.if_object())
            deductions.push_back(treeDeduction(*object));
    }
    return {std::move(deductions)};
}

DeductionsSnapshot FieldCodec<DeductionsSnapshot>::readTape(TapeArg value)
{
    const TapeToken *list = value.get();
    if (!list || list->kind() != TapeKind::Array)
        return {};
    QList<StockDeduction> deductions;
    deductions.reserve(qsizetype(list->size()));
    const TapeToken *element = list + 1;
    for (std::uint32_t index = 0; index < list->size(); ++index) {
        // The reference from emplace_back is filled before the list grows again, so it stays valid
        // throughout the read. Testing the kind first keeps a skipped element from leaving a blank
        // record behind.
        if (element->kind() == TapeKind::Object)
            readTapeDeduction(deductions.emplace_back(), value, element);
        element = tapeNext(element);
    }
    return {std::move(deductions)};
}

JsonValue FieldCodec<DeductionsSnapshot>::write(const DeductionsSnapshot &value, WriteMode)
{
    if (!value.deductions)
        return nullptr;
    boost::json::array out;
    out.reserve(std::size_t(value.deductions->size()));
    for (const StockDeduction &deduction : *value.deductions) {
        // Keys go out in this fixed order whatever order they came in, and an empty member leaves
        // its key out instead of writing null. Unknown keys and elements that were not objects are
        // gone by now, so the result can be smaller than the snapshot that was read.
        JsonObject object;
        writeText(object, "ingredient_name", deduction.ingredientName);
        writeNumber(object, "quantity", deduction.quantity);
        writeText(object, "unit", deduction.unit);
        writeText(object, "source", deduction.source);
        writeText(object, "category", deduction.category);
        writeText(object, "org_ingredient_id", deduction.orgIngredientId);
        writeNumber(object, "cost", deduction.cost);
        out.push_back(std::move(object));
    }
    return out;
}

} // namespace velto::api
