// Answers are decoded from the parser's tokens first and from a parsed tree only when that read
// misses: both must give the same records, and every failure must be the tree's failure.
#include "test_support.h"

#include "api/client/orders.h"
#include "api/client/users.h"

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

#include <atomic>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace velto::api {
namespace {

using testing::jsonString;

struct TapeLine
{
    QString id;
    qint64 quantity = 0;
    std::optional<ApiDateTime> at;
    VELTO_API_MODEL(TapeLine)
};

struct TapeOrder
{
    JsonObject names;
    std::optional<QString> note;
    QList<TapeLine> lines;
    std::optional<TapeLine> first;
    JsonValue snapshot;
    ApiMap<qint64> costs;
    std::optional<bool> flag;
    double rate = 0;
    UserRole role;
    std::optional<QList<QString>> tags;
    QString id;
    // Members made with a value: a record that lacks their key must still read none and empty.
    std::optional<qint64> priority = 3;
    QList<QString> labels{QStringLiteral("made")};
    VELTO_API_MODEL(TapeOrder)
};

VELTO_API_FIELDS(TapeLine, field<&M::at>("at"), field<&M::id>("id"),
                 field<&M::quantity>("quantity"))

VELTO_API_FIELDS(TapeOrder, field<&M::costs>("costs"), field<&M::first>("first"),
                 field<&M::flag>("flag"), field<&M::id>("id"), field<&M::labels>("labels"),
                 field<&M::lines>("lines", kPresent), field<&M::names>("names"),
                 field<&M::note>("note"), field<&M::priority>("priority"), field<&M::rate>("rate"),
                 field<&M::role>("role"), field<&M::snapshot>("snapshot"), field<&M::tags>("tags"))

struct TapeOwned
{
    QString id;
    std::optional<QString> ref;
    QString name;
    VELTO_API_MODEL(TapeOwned)
};

VELTO_API_FIELDS(TapeOwned, field<&M::id>("id", kOwnText), field<&M::name>("name"),
                 field<&M::ref>("ref", kOwnText))

ApiResponse tapeAnswer(std::string_view body)
{
    return ApiResponse{200, {}, QByteArray(body.data(), qsizetype(body.size()))};
}

// The decode from the tree alone, as every answer was read before the token reader.
template<class T> T treeDecode(const ApiResponse &response)
{
    return decodeResponse(response, "get_order",
                          [](JsonArg value) { return FieldCodec<T>::read(value, "get_order"); });
}

// The decode from the tokens alone: none when it misses.
template<class T> std::optional<T> tokenDecode(const ApiResponse &response)
{
    return decodeTape(response, [](TapeArg value) { return readFromTape<T>(value, "get_order"); });
}

// The message and details of the decode's failure, or "" when it reads.
template<class T> std::string failureText(const std::function<T()> &decode)
{
    try {
        (void)decode();
    } catch (const ApiException &failure) {
        return failure.message().toStdString() + " " + jsonString(*failure.details());
    }
    return {};
}

constexpr std::string_view kFullOrder
    = R"({"id":"o1","lines":[{"id":"l1","quantity":2,"at":"2026-03-01T09:30:00.5+02:00"},)"
      R"({"quantity":1.0,"id":"l2","at":null}],"first":{"id":"l1","quantity":2},)"
      R"("names":{"ar":"لاتيه","en":"Latte","en":"Latte 2"},"note":"a \"quoted\" note\n\u0628",)"
      R"("snapshot":[{"q":200.5,"big":18446744073709551615},null,true,"x"],)"
      R"("costs":{"i1":100,"i2":2.0},"flag":false,"rate":14,"role":"teller",)"
      R"("tags":["a","a","\u00e9"],"unknown":{"deep":[[[1]]]}})";

TEST(TapeDecode, ReadsWhatTheTreeReads)
{
    // Each body reads the same from the tokens and from the tree, and from the tokens without
    // falling back to the tree.
    const std::vector<std::string> bodies = {
        std::string(kFullOrder),
        R"({"id":"o2","lines":[],"names":{},"rate":0,"role":"owner"})",
        // Absent and null members of every kind.
        R"({"id":"o3","lines":[],"names":{},"note":null,"first":null,"snapshot":null,)"
        R"("costs":null,"flag":null,"tags":null,"rate":0,"role":"owner"})",
        // Keys in another order than the table's; unknown keys of every shape skipped.
        R"({"x":[{"id":1}],"role":"owner","lines":[{"id":"l","quantity":-3}],"y":{},"id":"o4",)"
        R"("rate":0,"names":{"x":{"y":[]}}})",
        // Numbers: an integral double and a large integer as integers, integers as a real.
        R"({"id":"o5","lines":[{"id":"l","quantity":9007199254740993}],"rate":1e2,)"
        R"("names":{},"role":"owner"})",
        R"({"id":"o6","lines":[{"id":"l","quantity":-2.0E3}],"rate":-0.5,"names":{},)"
        R"("role":"owner"})",
        // A text longer than the parser's buffer, with escapes throughout.
        R"({"id":")" + std::string(9000, 'a') + R"(\"\\\/\b\f\n\r\t\u0041\ud83d\ude00)"
            + std::string(5000, 'b') + R"(","lines":[],"names":{},"rate":0,"role":"owner"})",
        // Escapes in keys: "\u0069d" is "id".
        R"({"\u0069d":"o7","lines":[],"names":{},"rate":0,"role":"own\u0065r"})",
    };
    for (const std::string &body : bodies) {
        SCOPED_TRACE(body.substr(0, 120));
        const ApiResponse response = tapeAnswer(body);
        const std::optional<TapeOrder> tokens = tokenDecode<TapeOrder>(response);
        ASSERT_TRUE(tokens.has_value());
        const TapeOrder tree = treeDecode<TapeOrder>(response);
        EXPECT_EQ(tokens->toJson(), tree.toJson());
        EXPECT_EQ(AnswerDecoder<TapeOrder>::decode(response, "get_order").toJson(), tree.toJson());
        EXPECT_FALSE(tokens->priority.has_value());
        EXPECT_TRUE(tokens->labels.isEmpty());
    }
}

TEST(TapeDecode, FailuresAreTheTreeReadersFailures)
{
    // Each body misses on the tokens; the decoder then fails exactly as the tree's readers do
    // (same message, path and value), whichever key fails first in table order.
    // The members every body has but the one that fails.
    const std::string ok = R"("names":{},"rate":0,"role":"owner")";
    const std::vector<std::string> bodies = {
        R"({"lines":[],)" + ok + "}",                                   // a text absent
        R"({"id":"o",)" + ok + "}",                                     // a list that must come
        R"({"id":"o","lines":null,)" + ok + "}",                        // ... came null
        R"({"id":"o","lines":{},)" + ok + "}",                          // a list as an object
        R"({"id":7,"lines":[],)" + ok + "}",                            // a text as a number
        R"({"id":"o","lines":[{"id":"l","quantity":1.5}],)" + ok + "}", // an integer's fraction
        R"({"id":"o","lines":[{"id":"l","quantity":"1"}],)" + ok + "}", // an integer as a text
        R"({"id":"o","lines":[{"id":"l","quantity":9223372036854775808}],)" + ok + "}",
        R"({"id":"o","lines":[{"id":"l","quantity":1,"at":"2026-02-30"}],)" + ok + "}",
        R"({"id":"o","lines":[],"names":[],"rate":0,"role":"owner"})",    // an object as a list
        R"({"id":"o","lines":[],"rate":0,"role":"owner"})",               // an object absent
        R"({"id":"o","lines":[],"costs":{"a":"x"},)" + ok + "}",          // a map's value
        R"({"id":"o","lines":[],"rate":"14","names":{},"role":"owner"})", // a real as a text
        R"({"id":"o","lines":[],"flag":1,)" + ok + "}",                   // true or false as 1
        R"({"id":"o","lines":[],"first":[],)" + ok + "}",                 // a model as a list
        R"({"id":"o","lines":[],"tags":["a",null],)" + ok + "}",          // null among texts
        R"({"id":"o","lines":[],"names":{},"rate":0,"role":5})",          // an enumeration
        R"({"rate":"x","id":3,"lines":7,"role":[]})", // several: the first in table order
        "[]",                                         // the answer not an object
        "null",
        R"({"id":"o","lines":[]} x)", // not JSON
        R"({"id":"o","lines":[)",
        "{\"id\":\"\xff\",\"lines\":[]}",              // not UTF-8
        std::string(600, '[') + std::string(600, ']'), // deeper than the limit
        "",                                            // no body
    };
    for (const std::string &body : bodies) {
        SCOPED_TRACE(body.substr(0, 120));
        const ApiResponse response = tapeAnswer(body);
        EXPECT_FALSE(tokenDecode<TapeOrder>(response).has_value());
        const std::string tree = failureText<TapeOrder>([&] {
            return decodeResponse(response, "get_order", [](JsonArg value) {
                return FieldCodec<TapeOrder>::read(value, "get_order");
            });
        });
        ASSERT_FALSE(tree.empty());
        EXPECT_EQ(failureText<TapeOrder>(
                      [&] { return AnswerDecoder<TapeOrder>::decode(response, "get_order"); }),
                  tree);
    }
}

TEST(TapeDecode, ARepeatedKeyTakesItsLastValueAsTheTreeDoes)
{
    // The tree keeps the last of a repeated key, so the tokens, which would see the first, miss.
    for (const std::string_view body : {
             R"({"id":"first","lines":[],"id":"last","names":{},"rate":0,"role":"owner"})",
             R"({"id":"o","lines":[{"id":"l","quantity":1,"quantity":5}],"names":{},"rate":0,)"
             R"("role":"owner"})",
             R"({"id":"o","lines":[],"rate":"bad","rate":2,"names":{},"role":"owner"})",
         }) {
        SCOPED_TRACE(body);
        const ApiResponse response = tapeAnswer(body);
        EXPECT_FALSE(tokenDecode<TapeOrder>(response).has_value());
        EXPECT_EQ(AnswerDecoder<TapeOrder>::decode(response, "get_order").toJson(),
                  treeDecode<TapeOrder>(response).toJson());
    }
    const TapeOrder order = AnswerDecoder<TapeOrder>::decode(
        tapeAnswer(R"({"id":"first","lines":[],"id":"last","names":{},"rate":0,"role":"owner"})"),
        "get_order");
    EXPECT_EQ(order.id, QStringLiteral("last"));
}

TEST(TapeDecode, ListAnswersAndEmptyBodies)
{
    const ApiResponse list = tapeAnswer(R"([{"id":"a","quantity":1},{"id":"b","quantity":2}])");
    ASSERT_TRUE(tokenDecode<QList<TapeLine>>(list).has_value());
    const QList<TapeLine> lines = AnswerDecoder<QList<TapeLine>>::decode(list, "list_lines");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1].id, QStringLiteral("b"));
    // No body and null read as an empty list, as from the tree.
    EXPECT_TRUE(AnswerDecoder<QList<TapeLine>>::decode(tapeAnswer(""), "list_lines").isEmpty());
    EXPECT_TRUE(AnswerDecoder<QList<TapeLine>>::decode(tapeAnswer("null"), "list_lines").isEmpty());
    EXPECT_EQ(AnswerDecoder<QList<QString>>::decode(tapeAnswer(R"(["x","y"])"), "list_names"),
              (QList<QString>{"x", "y"}));
}

TEST(TapeDecode, KeptJsonOutlivesItsAnswerWhateverItHolds)
{
    // JSON a record keeps lives in memory of its own, whether it needs memory (a text, a list)
    // or not (a number, an empty object): after the answer and the next one that reuses its
    // memory, each reads as it came and takes a change.
    const std::string longText = "a text long enough to need memory of its own";
    const std::vector<std::string> snapshots = {
        "5",
        "null",
        "[]",
        "{}",
        R"(")" + longText + R"(")",
        R"({"k":[1,")" + longText + R"("],"e":{}})",
    };
    for (const std::string &snapshot : snapshots) {
        SCOPED_TRACE(snapshot);
        std::optional<TapeOrder> order;
        {
            const ApiResponse response = tapeAnswer(R"({"id":"o","lines":[],"names":{},"snapshot":)"
                                                    + snapshot + R"(,"rate":0,"role":"owner"})");
            order = AnswerDecoder<TapeOrder>::decode(response, "get_order");
        }
        const ApiResponse next = tapeAnswer(R"({"id":"p","lines":[],"names":{"x":")"
                                            + std::string(200, 'z') + R"("},"snapshot":[)"
                                            + std::string(200, '7') + R"(],"rate":0,"role":"x"})");
        const TapeOrder other = AnswerDecoder<TapeOrder>::decode(next, "get_order");
        EXPECT_EQ(jsonString(order->snapshot), jsonString(boost::json::parse(snapshot)));
        order->names["added"] = longText;
        EXPECT_EQ(jsonString(order->names), R"({"added":")" + longText + R"("})");
        order->snapshot = boost::json::array{longText};
        EXPECT_EQ(jsonString(order->snapshot), R"([")" + longText + R"("])");
        EXPECT_EQ(other.names.at("x").as_string().size(), 200u);
    }
}

// One exported order: a line with a recipe snapshot, an add-on and an option, and a line with no
// snapshot and none of either.
boost::json::object exportOrderJson(const std::string &id)
{
    const std::string line = id + "-l0";
    boost::json::array snapshot{boost::json::object{{"ingredient_name", "Milk"},
                                                    {"quantity", 200.5},
                                                    {"unit", "ml"},
                                                    {"org_ingredient_id", "i9"}}};
    boost::json::object first{
        {"cost_missing", false},
        {"deductions_snapshot", std::move(snapshot)},
        {"id", line},
        {"item_name", "Latte"},
        {"line_total", 9000},
        {"name_translations", {{"ar", "لاتيه"}, {"en", "Latte"}}},
        {"order_id", id},
        {"quantity", 2},
        {"unit_price", 4500},
        {"addons", boost::json::array{boost::json::object{
                       {"addon_item_id", "a1"},
                       {"addon_name", "Oat milk"},
                       {"id", line + "-a"},
                       {"line_total", 1500},
                       {"name_translations", {{"ar", "حليب شوفان بارد جدا"}}},
                       {"order_item_id", line},
                       {"quantity", 1},
                       {"unit_price", 1500}}}},
        {"optionals", boost::json::array{boost::json::object{{"field_name", "Sugar"},
                                                             {"id", line + "-o"},
                                                             {"name_translations", {{"ar", "سكر"}}},
                                                             {"order_item_id", line},
                                                             {"price", 0}}}}};
    boost::json::object second{{"cost_missing", true}, {"deductions_snapshot", nullptr},
                               {"id", id + "-l1"},     {"item_name", "Croissant"},
                               {"line_total", 3000},   {"name_translations", boost::json::object()},
                               {"order_id", id},       {"quantity", 1},
                               {"unit_price", 3000}};
    return {{"branch_id", "b1"},
            {"created_at", "2026-03-01T09:30:00.000Z"},
            {"delivery_fee", 0},
            {"discount_amount", 0},
            {"discount_value", 0},
            {"id", id},
            {"order_number", 7},
            {"order_type", "dine_in"},
            {"payment_method", "cash"},
            {"shift_id", "s1"},
            {"status", "completed"},
            {"subtotal", 12000},
            {"tax_amount", 1474},
            {"teller_id", "u1"},
            {"teller_name", "Ali Hassan"},
            {"till_id", "t1"},
            {"total_amount", 12000},
            {"items", boost::json::array{std::move(first), std::move(second)}},
            {"payments", boost::json::array{boost::json::object{{"amount", 12000},
                                                                {"id", id + "-p0"},
                                                                {"method", "cash"},
                                                                {"order_id", id},
                                                                {"reference", nullptr}}}}};
}

std::string translationsText(const NameTranslations &translations)
{
    return jsonString(FieldCodec<NameTranslations>::write(translations, WriteMode::Json));
}

void expectExportOrder(const OrderExport &order, const QString &id)
{
    SCOPED_TRACE(id.toStdString());
    EXPECT_EQ(order.id, id);
    ASSERT_EQ(order.items.size(), 2);
    const OrderItemFull &first = order.items[0];
    EXPECT_EQ(translationsText(first.nameTranslations), R"({"ar":"لاتيه","en":"Latte"})");
    EXPECT_EQ(
        jsonString(
            FieldCodec<DeductionsSnapshot>::write(first.deductionsSnapshot, WriteMode::Json)),
        R"([{"ingredient_name":"Milk","quantity":2.005E2,"unit":"ml","org_ingredient_id":"i9"}])");
    ASSERT_EQ(first.addons.size(), 1);
    EXPECT_EQ(translationsText(first.addons[0].nameTranslations),
              R"({"ar":"حليب شوفان بارد جدا"})");
    EXPECT_EQ(first.addons[0].orderItemId, id + QStringLiteral("-l0"));
    ASSERT_EQ(first.optionals.size(), 1);
    EXPECT_EQ(translationsText(first.optionals[0].nameTranslations), R"({"ar":"سكر"})");
    const OrderItemFull &second = order.items[1];
    EXPECT_FALSE(second.deductionsSnapshot.deductions.has_value());
    EXPECT_TRUE(second.nameTranslations.isEmpty());
    EXPECT_TRUE(second.addons.isEmpty());
    EXPECT_TRUE(second.optionals.isEmpty());
    ASSERT_EQ(order.payments.size(), 1);
    EXPECT_EQ(order.payments[0].orderId, id);
}

// An add-on answer around the given name_translations member.
std::string addonWithTranslations(std::string_view translations)
{
    return R"({"addon_item_id":"a","addon_name":"Oat milk","id":"ad","line_total":1,)"
           R"("name_translations":)"
           + std::string(translations) + R"(,"order_item_id":"l","quantity":1,"unit_price":1})";
}

TEST(TapeDecode, LineTranslationsReadAsTextsByLanguageFromTokensAndTree)
{
    struct Case
    {
        const char *translations;
        const char *arabic; // nullptr: no Arabic text
        const char *english;
        const char *written;
    };
    const Case cases[] = {
        {R"({"ar":"حليب شوفان","en":"Oat milk"})", "حليب شوفان", "Oat milk",
         R"({"ar":"حليب شوفان","en":"Oat milk"})"},
        {R"({"en":"Oat milk","ar":""})", "", "Oat milk", R"({"en":"Oat milk","ar":""})"},
        {"{}", nullptr, nullptr, "{}"},
        // Values that are not text are no translation; what else came still reads.
        {R"({"ar":5,"en":"Oat milk"})", nullptr, "Oat milk", R"({"en":"Oat milk"})"},
        {R"({"ar":null,"en":{"x":["y"]},"fr":"Lait"})", nullptr, nullptr, R"({"fr":"Lait"})"},
        {R"({"ar":["حليب"],"en":true})", nullptr, nullptr, "{}"},
        // A repeated language keeps its last value, where it first stood.
        {R"({"ar":"أ","en":"Oat","ar":"ب"})", "ب", "Oat", R"({"ar":"ب","en":"Oat"})"},
        {R"({"ar":"أ","en":"Oat","ar":1})", nullptr, "Oat", R"({"en":"Oat"})"},
        {R"({"\u0061r":"\u062d"})", "ح", nullptr, R"({"ar":"ح"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.translations);
        const ApiResponse response = tapeAnswer(addonWithTranslations(c.translations));
        const std::optional<OrderItemAddon> tokens = tokenDecode<OrderItemAddon>(response);
        ASSERT_TRUE(tokens.has_value());
        const OrderItemAddon tree = treeDecode<OrderItemAddon>(response);
        for (const NameTranslations *read : {&tokens->nameTranslations, &tree.nameTranslations}) {
            const QString *arabic = read->text(u"ar");
            const QString *english = read->text(u"en");
            ASSERT_EQ(arabic != nullptr, c.arabic != nullptr);
            if (arabic) {
                EXPECT_EQ(*arabic, QString::fromUtf8(c.arabic));
            }
            ASSERT_EQ(english != nullptr, c.english != nullptr);
            if (english) {
                EXPECT_EQ(*english, QString::fromUtf8(c.english));
            }
            EXPECT_EQ(translationsText(*read), c.written);
        }
    }
}

TEST(TapeDecode, LineTranslationsThatAreNotAnObjectAreRefusedAsBefore)
{
    // The tree's failure names the key, from the tokens as from the tree.
    for (const char *translations : {R"("Oat milk")", "[]", "null", "7", R"([{"ar":"x"}])"}) {
        SCOPED_TRACE(translations);
        const ApiResponse response = tapeAnswer(addonWithTranslations(translations));
        EXPECT_FALSE(tokenDecode<OrderItemAddon>(response).has_value());
        const std::string failure = failureText<OrderItemAddon>(
            [&] { return AnswerDecoder<OrderItemAddon>::decode(response, "get_order"); });
        EXPECT_NE(failure.find("OrderItemAddon.name_translations"), std::string::npos) << failure;
    }
    // A combo slot's translations may be null or absent, but not another kind of value.
    const std::string line = R"({"cost_missing":false,"id":"l","item_name":"L","line_total":1,)"
                             R"("name_translations":{},"order_id":"o","quantity":1,"unit_price":1)";
    for (const char *slot : {"", R"(,"combo_slot_name_translations":null)"}) {
        const OrderItemFull read
            = AnswerDecoder<OrderItemFull>::decode(tapeAnswer(line + slot + "}"), "get_order");
        EXPECT_FALSE(read.comboSlotNameTranslations.has_value());
    }
    const OrderItemFull named = AnswerDecoder<OrderItemFull>::decode(
        tapeAnswer(line + R"(,"combo_slot_name_translations":{"ar":"مشروب"}})"), "get_order");
    ASSERT_TRUE(named.comboSlotNameTranslations.has_value());
    ASSERT_NE(named.comboSlotNameTranslations->text(u"ar"), nullptr);
    EXPECT_EQ(*named.comboSlotNameTranslations->text(u"ar"), QStringLiteral("مشروب"));
    const std::string refused = failureText<OrderItemFull>([&] {
        return AnswerDecoder<OrderItemFull>::decode(
            tapeAnswer(line + R"(,"combo_slot_name_translations":"مشروب"})"), "get_order");
    });
    EXPECT_NE(refused.find("OrderItemFull.combo_slot_name_translations"), std::string::npos)
        << refused;
}

TEST(TapeDecode, HostileTranslationsAreRefused)
{
    // Nesting past the one depth limit and bytes that are not UTF-8, inside a translations object.
    for (const std::string &translations : {
             R"({"ar":)" + std::string(600, '[') + std::string(600, ']') + "}",
             std::string("{\"ar\":\"\xff\xfe\"}"),
             std::string("{\"\xc3\":\"x\"}"),
         }) {
        SCOPED_TRACE(translations.substr(0, 40));
        const ApiResponse response = tapeAnswer(addonWithTranslations(translations));
        EXPECT_FALSE(tokenDecode<OrderItemAddon>(response).has_value());
        EXPECT_FALSE(failureText<OrderItemAddon>([&] {
                         return AnswerDecoder<OrderItemAddon>::decode(response, "get_order");
                     }).empty());
    }
}

TEST(TapeDecode, ExportedOrdersReadFromTheirTokensAsFromTheirTree)
{
    // Money at the edges of what a token holds in itself and of the type, texts and keys with
    // escapes followed by more members, at every level of an order, and keys left out or null.
    const std::vector<std::int64_t> amounts = {
        0,
        -1,
        (std::int64_t(1) << 58) - 1,
        std::int64_t(1) << 58,
        -(std::int64_t(1) << 58),
        -(std::int64_t(1) << 58) - 1,
        std::numeric_limits<std::int64_t>::max(),
        std::numeric_limits<std::int64_t>::min(),
    };
    for (const std::int64_t amount : amounts) {
        SCOPED_TRACE(amount);
        boost::json::object order = exportOrderJson("o1");
        order["subtotal"] = amount;
        order["tip_amount"] = nullptr;
        order["tax_rate_applied"] = 0.14;
        order["notes"] = "\"رجاء\" بدون\nبصل";
        boost::json::object &line = order["items"].as_array()[0].as_object();
        line["line_total"] = amount;
        line["deductions_snapshot"].as_array().push_back(boost::json::object{
            {"ingredient_name", "Oat\tmilk"}, {"quantity", -0.0}, {"cost", amount}});
        line["addons"].as_array()[0].as_object()["unit_price"] = amount;
        order["payments"].as_array()[0].as_object()["reference"]
            = boost::json::string_view("AUTH\0-1", 7);
        std::string body = boost::json::serialize(boost::json::object{
            {"data", boost::json::array{order, exportOrderJson("o2")}},
            {"generated_at", "2026-03-31T22:00:00.000Z"},
            {"ingredient_costs", {{"i9", amount}}},
            {"summary",
             {{"completed", 2}, {"discounts", 0}, {"revenue", amount}, {"tips", 0}, {"voided", 0}}},
            {"total", 2}});
        // Keys the parser puts together: one of the order's, one of a line's, one of a snapshot's.
        for (const std::string_view key : {"\"branch_id\"", "\"item_name\"", "\"unit\""}) {
            const std::size_t at = body.find(key);
            ASSERT_NE(at, std::string::npos);
            body.replace(at + 1, 1,
                         "\\u00" + std::to_string(int(key[1]) / 16)
                             + "0123456789abcdef"[int(key[1]) % 16]);
        }
        const ApiResponse response = tapeAnswer(body);
        const std::optional<ExportResponse> tokens = tokenDecode<ExportResponse>(response);
        ASSERT_TRUE(tokens.has_value());
        const ExportResponse tree = treeDecode<ExportResponse>(response);
        EXPECT_EQ(tokens->toJson(), tree.toJson());
        ASSERT_EQ(tokens->data.size(), 2);
        const OrderExport &read = tokens->data[0];
        EXPECT_EQ(read.subtotal.value(), amount);
        EXPECT_EQ(read.branchId, QStringLiteral("b1"));
        EXPECT_EQ(read.notes, QStringLiteral("\"رجاء\" بدون\nبصل"));
        EXPECT_FALSE(read.tipAmount.has_value());
        EXPECT_FALSE(read.voidedAt.has_value());
        EXPECT_EQ(read.taxRateApplied, 0.14);
        EXPECT_EQ(read.items[0].lineTotal.value(), amount);
        EXPECT_EQ(read.items[0].itemName, QStringLiteral("Latte"));
        EXPECT_EQ(read.items[0].addons[0].unitPrice.value(), amount);
        const QList<StockDeduction> &deductions = *read.items[0].deductionsSnapshot.deductions;
        ASSERT_EQ(deductions.size(), 2);
        EXPECT_EQ(deductions[0].unit, QStringLiteral("ml"));
        EXPECT_EQ(deductions[1].ingredientName, QStringLiteral("Oat\tmilk"));
        EXPECT_EQ(deductions[1].cost, double(amount));
        EXPECT_EQ(read.payments[0].reference, QString::fromUtf8("AUTH\0-1", 7));
        EXPECT_EQ(tokens->ingredientCosts.value(u"i9").value(), amount);
        expectExportOrder(tokens->data[1], QStringLiteral("o2"));
    }
}

TEST(TapeDecode, SnapshotKeysEachReadIntoTheirOwnMember)
{
    struct Case
    {
        const char *snapshot;
        const char *written; // the deductions read, written back in their members' order
    };
    const Case cases[] = {
        {R"([{"cost":3,"category":"dairy","org_ingredient_id":"i9","source":"recipe","unit":"ml",)"
         R"("quantity":2.5,"ingredient_name":"Milk"}])",
         R"([{"ingredient_name":"Milk","quantity":2.5E0,"unit":"ml","source":"recipe",)"
         R"("category":"dairy","org_ingredient_id":"i9","cost":3E0}])"},
        // Keys as long as known ones, but not them, are left out.
        {R"([{"unix":"ml","cast":1,"sourcE":"x","quantitx":1,"categorx":"x",)"
         R"("ingredient_namE":"x","org_ingredient_iD":"x","":"x"}])",
         "[{}]"},
        // A repeated key keeps its last value; a number key's text is no number, a text key's
        // number is its JSON text.
        {R"([{"unit":"g","unit":"kg","quantity":"2","cost":null,"source":5,"category":[1]}])",
         R"([{"unit":"kg","source":"5","category":"[1]"}])"},
        // Elements that are not objects are left out; an empty object is a deduction.
        {R"([null,{},"x",{"ingredient_name":"\u0633\u0643\u0631"}])",
         R"([{},{"ingredient_name":"سكر"}])"},
        {"[]", "[]"},
        {R"({"unit":"g"})", "null"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.snapshot);
        const ApiResponse response = tapeAnswer(c.snapshot);
        const std::optional<DeductionsSnapshot> tokens = tokenDecode<DeductionsSnapshot>(response);
        ASSERT_TRUE(tokens.has_value());
        const DeductionsSnapshot tree = treeDecode<DeductionsSnapshot>(response);
        for (const DeductionsSnapshot *read : {&*tokens, &tree}) {
            EXPECT_EQ(jsonString(FieldCodec<DeductionsSnapshot>::write(*read, WriteMode::Json)),
                      c.written);
        }
    }
}

TEST(TapeDecode, ExportedOrdersKeepTheirLinesThroughCopiesMovesAndTheirAnswersEnd)
{
    // An order's copy, move and destruction are its own: each copy and each moved-to order must
    // still read its lines' kept JSON, add-ons and options once the answer and the others are gone.
    std::optional<OrderExport> copied;
    OrderExport moved;
    OrderExport assigned;
    {
        const boost::json::object answer{
            {"data", boost::json::array{exportOrderJson("o1"), exportOrderJson("o2")}},
            {"generated_at", "2026-03-31T22:00:00.000Z"},
            {"ingredient_costs", {{"i9", 310}}},
            {"summary",
             {{"completed", 2}, {"discounts", 0}, {"revenue", 24000}, {"tips", 0}, {"voided", 0}}},
            {"total", 2}};
        const ApiResponse response = tapeAnswer(boost::json::serialize(answer));
        // Read from the tokens, as every export is.
        ASSERT_TRUE(tokenDecode<ExportResponse>(response));
        const ExportResponse decoded
            = AnswerDecoder<ExportResponse>::decode(response, "export_orders");
        ASSERT_EQ(decoded.data.size(), 2);
        expectExportOrder(decoded.data[0], QStringLiteral("o1"));
        copied = decoded.data[0];
        OrderExport second = decoded.data[1];
        moved = std::move(second);
        assigned = moved;
        assigned = decoded.data[0];
    }
    expectExportOrder(*copied, QStringLiteral("o1"));
    expectExportOrder(moved, QStringLiteral("o2"));
    expectExportOrder(assigned, QStringLiteral("o1"));
    copied.reset();
    expectExportOrder(assigned, QStringLiteral("o1"));
}

TEST(TapeDecode, KeptJsonIsChangedAndDroppedOnManyThreadsAtOnce)
{
    // The records of one answer keep their JSON in memory they share, which grows in blocks as
    // they are read and is given back when the last value kept there goes. Copies of the records
    // changed and dropped on several threads at once, while the originals go first, must each read
    // their own JSON: memory taken after the answer is read is taken under a lock, and none is
    // given back while a copy still reads it. A lost lock hands two threads the same memory; an
    // early give-back lets the next allocations write over the copies.
    constexpr int kOrders = 300;
    const auto text
        = [](int order, char fill) { return std::to_string(order) + std::string(90, fill); };
    std::string body = "[";
    for (int i = 0; i < kOrders; ++i) {
        body += (i == 0 ? "" : ",");
        body += R"({"id":"o)" + std::to_string(i) + R"(","lines":[],"names":{"ar":")" + text(i, 'a')
                + R"(","en":")" + text(i, 'e') + R"("},"snapshot":[{"k":")" + text(i, 'k')
                + R"("}],"rate":0,"role":"owner"})";
    }
    // One text larger than any block the memory takes.
    body += R"(,{"id":"big","lines":[],"names":{},"snapshot":[")" + std::string(3 << 20, 'b')
            + R"("],"rate":0,"role":"owner"}])";
    QList<TapeOrder> orders
        = AnswerDecoder<QList<TapeOrder>>::decode(tapeAnswer(body), "list_orders");
    ASSERT_EQ(orders.size(), kOrders + 1);

    constexpr int kThreads = 4;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([mine = orders, t, &text, &wrong]() mutable {
            const std::string added = text(t, char('0' + t));
            // Detached here: each record, and its JSON, is copied into the shared memory.
            for (TapeOrder &order : mine) {
                order.names["t"] = added;
                order.snapshot.as_array().emplace_back(added);
            }
            for (int i = 0; i < kOrders; ++i) {
                const TapeOrder &order = mine[i];
                if (order.names.at("ar").as_string() != text(i, 'a')
                    || order.names.at("en").as_string() != text(i, 'e')
                    || order.names.at("t").as_string() != added
                    || order.snapshot.at(0).at("k").as_string() != text(i, 'k')
                    || order.snapshot.at(1).as_string() != added)
                    ++wrong;
            }
            if (mine.back().snapshot.at(0).as_string().size() != std::size_t(3 << 20))
                ++wrong;
            mine.clear();
        });
    }
    orders.clear();
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(TapeDecode, EqualTextsShareTheirStorage)
{
    // As from the tree: a text repeated across records is one allocation.
    const QList<TapeLine> lines = AnswerDecoder<QList<TapeLine>>::decode(
        tapeAnswer(R"([{"id":"same","quantity":1},{"id":"same","quantity":2}])"), "list_lines");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].id.constData(), lines[1].id.constData());
}

TEST(TapeDecode, TextsOfTheirOwnReadAsEveryOtherText)
{
    // Texts read without a lookup among the answer's texts: the same values and failures as
    // the tree gives, whatever the text, and alive after their answer.
    const std::string longText(300, 'x');
    const std::vector<std::pair<std::string, TapeOwned>> reads = {
        {R"({"id":"a1","name":"n","ref":"R-1"})", {"a1", "R-1", "n"}},
        {R"({"id":"سارة-1","name":"x","ref":null})",
         {QString::fromUtf8("سارة-1"), std::nullopt, "x"}},
        {R"({"id":"\u0041b\n","name":"y"})", {"Ab\n", std::nullopt, "y"}},
        {R"({"id":"","name":"","ref":""})", {"", QString(), ""}},
        {R"({"id":")" + longText + R"(","name":"z","ref":"\ud83d\ude00"})",
         {QString::fromStdString(longText), QString::fromUtf8("😀"), "z"}},
    };
    for (const auto &[body, expected] : reads) {
        SCOPED_TRACE(body);
        const ApiResponse response = tapeAnswer(body);
        const std::optional<TapeOwned> tokens = tokenDecode<TapeOwned>(response);
        ASSERT_TRUE(tokens.has_value());
        EXPECT_EQ(tokens->id, expected.id);
        EXPECT_EQ(tokens->ref, expected.ref);
        EXPECT_EQ(tokens->name, expected.name);
        EXPECT_EQ(tokens->toJson(), treeDecode<TapeOwned>(response).toJson());
    }
    for (const std::string_view body :
         {R"({"id":5,"name":"n"})", R"({"name":"n"})", R"({"id":"a","name":"n","ref":["R"]})"}) {
        SCOPED_TRACE(body);
        const ApiResponse response = tapeAnswer(body);
        EXPECT_FALSE(tokenDecode<TapeOwned>(response).has_value());
        const std::string tree
            = failureText<TapeOwned>([&] { return treeDecode<TapeOwned>(response); });
        ASSERT_FALSE(tree.empty());
        EXPECT_EQ(failureText<TapeOwned>(
                      [&] { return AnswerDecoder<TapeOwned>::decode(response, "get_order"); }),
                  tree);
    }
    // Many texts over several of the answer's text blocks, kept past the answer and its pool.
    std::string list = "[";
    for (int n = 0; n < 200; ++n) {
        list += n ? "," : "";
        list += R"({"id":"own-)" + std::to_string(n) + R"(","name":"n","ref":"r"})";
    }
    list += "]";
    QList<TapeOwned> owned = AnswerDecoder<QList<TapeOwned>>::decode(tapeAnswer(list), "list");
    ASSERT_EQ(owned.size(), 200);
    const QString first = owned.front().id;
    owned.front().id += QStringLiteral("-changed");
    owned.removeLast();
    for (qsizetype n = 1; n < owned.size(); ++n)
        EXPECT_EQ(owned[n].id, QStringLiteral("own-") + QString::number(n));
    EXPECT_EQ(first, QStringLiteral("own-0"));
    EXPECT_EQ(owned.front().id, QStringLiteral("own-0-changed"));
}

// The decode from the tokens with a plan learned from an earlier answer: none when it misses.
template<class T> std::optional<T> plannedDecode(const ApiResponse &response, TapeListPlan &plan)
{
    return decodeTape(response, &plan,
                      [](TapeArg value) { return readFromTape<T>(value, "get_order"); });
}

TEST(TapeDecode, ListsReadWhileParsedReadAsTheTreeReads)
{
    // Once an answer has shown its list of records, the next answers read that list element by
    // element as the parser finishes each; the records, and every failure, stay the tree's.
    TapeListPlan plan;
    ASSERT_TRUE(plannedDecode<TapeOrder>(tapeAnswer(kFullOrder), plan));
    ASSERT_NE(plan.list(), nullptr);
    EXPECT_EQ(plan.list()->key, "lines");
    // Learned by the decoder as well, for the failures below.
    (void)AnswerDecoder<TapeOrder>::decode(tapeAnswer(kFullOrder), "get_order");

    const std::string ok = R"("names":{},"rate":0,"role":"owner")";
    std::string many = R"({"id":"o",)" + ok + R"(,"lines":[)";
    for (int n = 0; n < 300; ++n)
        many += std::string(n ? "," : "") + R"({"id":"l)" + std::to_string(n) + R"(","quantity":)"
                + std::to_string(n) + "}";
    many += "]}";
    struct Case
    {
        std::string body;
        bool readWhileParsed; // else the tokens miss and the tree reads it
    };
    const std::vector<Case> cases = {
        {std::string(kFullOrder), true},
        {many, true},
        // The list first, last, empty; null and absent members inside its records.
        {R"({"lines":[{"id":"a","quantity":1,"at":null},{"quantity":2,"id":"b"}],"id":"o",)" + ok
             + "}",
         true},
        {R"({"id":"o","lines":[],)" + ok + "}", true},
        {R"({"id":"o",)" + ok + R"(,"lines":[ { "id" : "a" , "quantity" : 1 } ] })", true},
        // Texts and keys the parser puts together, one longer than its buffer, and the list's
        // own key written with an escape.
        {R"({"id":"o",)" + ok + R"(,"\u006cines":[{"\u0069d":")" + std::string(9000, 'x')
             + R"(\n\u00e9","quantity":1},{"id":"\"q\"","quantity":2}]})",
         true},
        // The same key deeper down is another list: read from the tape as before.
        {R"({"id":"o",)" + ok
             + R"(,"first":{"id":"f","quantity":1},"snapshot":{"lines":[1]},)"
               R"("lines":[{"id":"a","quantity":1}]})",
         true},
        // A repeated list: the tree keeps the last.
        {R"({"id":"o",)" + ok + R"(,"lines":[{"id":"a","quantity":1}],"lines":[]})", false},
        {R"({"id":"o",)" + ok + R"(,"lines":[],"lines":[{"id":"b","quantity":2}]})", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.substr(0, 120));
        const ApiResponse response = tapeAnswer(c.body);
        const std::optional<TapeOrder> planned = plannedDecode<TapeOrder>(response, plan);
        const std::string tree = jsonString(treeDecode<TapeOrder>(response).toJson());
        ASSERT_EQ(planned.has_value(), c.readWhileParsed);
        if (planned) {
            EXPECT_EQ(jsonString(planned->toJson()), tree);
        }
        EXPECT_EQ(jsonString(AnswerDecoder<TapeOrder>::decode(response, "get_order").toJson()),
                  tree);
    }

    const std::vector<std::string> failures = {
        R"({"id":"o",)" + ok + R"(,"lines":[1]})", // elements that are not records
        R"({"id":"o",)" + ok + R"(,"lines":[{"id":"a","quantity":1},2]})",
        R"({"id":"o",)" + ok + R"(,"lines":[2,{"id":"a","quantity":1}]})",
        R"({"id":"o",)" + ok + R"(,"lines":[[],{"id":"a","quantity":1}]})",
        R"({"id":"o",)" + ok + R"(,"lines":[{"id":"a","quantity":1},null]})",
        R"({"id":"o",)" + ok + R"(,"lines":[{"id":"a","quantity":1.5}]})", // a record that fails
        R"({"id":"o",)" + ok + R"(,"lines":[{"id":"a"},{"id":"b","quantity":1}]})",
        R"({"id":"o",)" + ok + R"(,"lines":null})",
        R"({"id":"o",)" + ok + R"(,"lines":{}})",
        R"({"id":"o",)" + ok + R"(,"lines":"x"})",
        R"({"lines":[{"id":"a","quantity":1}],"id":5,)" + ok + "}", // fails after the list
        // Cut inside the list, not UTF-8 in a record, deeper than the limit in a record.
        R"({"id":"o",)" + ok + R"(,"lines":[{"id":"a","quantity":1},{"id":)",
        R"({"id":"o",)" + ok + R"(,"lines":[{"id":"a","quantity":1})",
        "{\"id\":\"o\"," + ok + ",\"lines\":[{\"id\":\"\xff\",\"quantity\":1}]}",
        R"({"id":"o",)" + ok + R"(,"lines":[{"id":"a","quantity":1,"x":)" + std::string(600, '[')
            + std::string(600, ']') + "}]}",
    };
    for (const std::string &body : failures) {
        SCOPED_TRACE(body.substr(0, 120));
        const ApiResponse response = tapeAnswer(body);
        EXPECT_FALSE(plannedDecode<TapeOrder>(response, plan).has_value());
        const std::string tree
            = failureText<TapeOrder>([&] { return treeDecode<TapeOrder>(response); });
        ASSERT_FALSE(tree.empty());
        EXPECT_EQ(failureText<TapeOrder>(
                      [&] { return AnswerDecoder<TapeOrder>::decode(response, "get_order"); }),
                  tree);
    }
}

TEST(TapeDecode, ExportedOrdersReadWhileParsedAsFromTheirTree)
{
    // The export's orders, read one by one as the parser finishes each, after other keys and
    // before them, with an order that has a key the parser puts together.
    TapeListPlan plan;
    boost::json::object odd = exportOrderJson("o3");
    odd["notes"] = "\"رجاء\"\n";
    const boost::json::object rest{
        {"generated_at", "2026-03-31T22:00:00.000Z"},
        {"ingredient_costs", {{"i9", 310}}},
        {"summary",
         {{"completed", 3}, {"discounts", 0}, {"revenue", 36000}, {"tips", 0}, {"voided", 0}}},
        {"total", 3}};
    boost::json::object first = rest;
    first["data"] = boost::json::array{exportOrderJson("o1"), exportOrderJson("o2"), odd};
    boost::json::object last = rest;
    last.erase("total");
    last["data"] = boost::json::array{odd, exportOrderJson("o4")};
    last["total"] = 2;
    std::string escaped = boost::json::serialize(first);
    const std::size_t at = escaped.find("\"branch_id\"");
    ASSERT_NE(at, std::string::npos);
    escaped.replace(at + 1, 1, "\\u0062");
    const std::vector<std::string> bodies
        = {boost::json::serialize(first), boost::json::serialize(last), escaped};
    for (int round = 0; round < 2; ++round) {
        for (const std::string &body : bodies) {
            SCOPED_TRACE(body.substr(0, 80));
            const ApiResponse response = tapeAnswer(body);
            const std::optional<ExportResponse> planned
                = plannedDecode<ExportResponse>(response, plan);
            ASSERT_TRUE(planned.has_value());
            EXPECT_EQ(planned->toJson(), treeDecode<ExportResponse>(response).toJson());
        }
        ASSERT_NE(plan.list(), nullptr);
        EXPECT_EQ(plan.list()->key, "data");
    }
}

} // namespace
} // namespace velto::api
