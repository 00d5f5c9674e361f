/*
 * Checks the JSON codec by feeding it parsed or hand-built values and comparing the decoded
 * result, the failure text or the encoded output. Most tests are tables of rows run in a loop,
 * with codecFailureOf turning a thrown ApiException into text that a row can state. The text pool
 * tests build a pool on the stack and then call decString, which is not handed the pool, so the
 * pool has to be alive before the first read. Two helpers return the texts after their pool is
 * gone, and the tests then compare storage pointers, change the texts or drop them on other
 * threads. The zone tests change TZ for the whole process and rely on a scoped object to put it
 * back.
 */
#include "api/codec.h"

#include <QDateTime>
#include <QHash>
#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <ctime>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace velto::api {
namespace {

using namespace std::chrono_literals;
namespace json = boost::json;

// The message of the ApiException that reading throws, or "" when it reads.
QString codecFailureOf(const std::function<void()> &read)
{
    // An empty result means that nothing was thrown, so callers may test it with isEmpty().
    // Exceptions of other types are not caught here and end the test as a failure.
    try {
        read();
    } catch (const ApiException &failure) {
        // EXPECT is used because ASSERT returns without a value and so does not compile in a
        // function that returns a QString. The message is still returned after a mismatch here, so
        // the caller's own comparison runs too.
        EXPECT_EQ(failure.status(), 0);
        EXPECT_EQ(failure.code(), QString("decode"));
        return failure.message();
    }
    return {};
}

// Builds an expected instant straight from calendar fields in UTC, without any parser or machine
// zone. The parts are simply added to the day and not range checked. Instants before 1970 come out
// negative: 1969-12-31 is day -1, and adding 23:59:59 and 999000 microseconds gives one
// millisecond before the epoch.
ApiDateTime codecUtc(std::int64_t year, unsigned month, unsigned day, int hour = 0, int minute = 0,
                     int second = 0, std::int64_t micros = 0)
{
    const std::chrono::sys_days days
        = std::chrono::year(int(year)) / std::chrono::month(month) / std::chrono::day(day);
    return ApiDateTime(days) + std::chrono::hours(hour) + std::chrono::minutes(minute)
           + std::chrono::seconds(second) + std::chrono::microseconds(micros);
}

TEST(ApiCodecTest, DecIntAcceptsIntegralNumbersOnly)
{
    struct Row
    {
        const char *name;
        const char *json;
        std::optional<qint64> expected; // nullopt: fails
    };
    // The rows sit on both sides of the int64 limits. 9223372036854775807 is the largest value and
    // passes, while 9223372036854775808.0 is exactly 2 to the 63 and fails. A check of the form
    // "real <= double(max)" would let that one through, because max itself rounds up to 2 to the
    // 63 as a double.
    const Row rows[] = {
        {"integer", "42", 42},
        {"negative", "-7", -7},
        {"integral real", "3.0", 3},
        {"negative zero", "-0.0", 0},
        {"exponent form", "1e3", 1000},
        {"largest int64", "9223372036854775807", std::numeric_limits<qint64>::max()},
        {"smallest int64", "-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"fraction", "3.5", std::nullopt},
        // Beyond int64 as unsigned, and as a real that would not convert.
        {"too large unsigned", "18446744073709551615", std::nullopt},
        {"too large real", "1e300", std::nullopt},
        {"two to the 63", "9223372036854775808.0", std::nullopt},
        {"text", "\"3\"", std::nullopt},
        {"boolean", "true", std::nullopt},
        {"null", "null", std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const json::value value = json::parse(row.json);
        if (row.expected) {
            EXPECT_EQ(decInt(value, "M.n"), *row.expected);
        } else {
            // Only the start of the message is compared, because its end depends on what came: the
            // failing rows hold reals, a large unsigned number, text, a boolean and null.
            EXPECT_TRUE(codecFailureOf([&] {
                            (void)decInt(value, "M.n");
                        }).startsWith("Unexpected server data at M.n: expected an integer, got "));
        }
    }
}

TEST(ApiCodecTest, DecIntRejectsNonFiniteReals)
{
    for (double number :
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()}) {
        // JSON has no standard spelling for infinity or NaN, so the value is made from the double
        // directly instead of being parsed. NaN compares false with every bound, so a range check
        // written only as "too small or too large" would not stop it.
        const json::value value(number);
        EXPECT_EQ(codecFailureOf([&] { (void)decInt(value, "x"); }),
                  "Unexpected server data at x: expected an integer, got double.");
    }
}

TEST(ApiCodecTest, FailureMessagesNameThePathTheExpectationAndWhatCame)
{
    const QString sixty(60, QChar('a'));
    struct Row
    {
        const char *name;
        // The reader takes a pointer because that is what object::if_contains returns: nullptr for
        // a missing key, otherwise the address of the value. The generic lambdas in the rows are
        // instantiated with this pointer type.
        std::function<void(const json::value *)> read;
        const char *json; // nullptr: the key was absent
        QString expected;
    };
    const Row rows[] = {
        {"absent", [](auto v) { (void)decString(v, "Org.name"); }, nullptr,
         "Unexpected server data at Org.name: expected a string, got Null."},
        {"null", [](auto v) { (void)decString(v, "Org.name"); }, "null",
         "Unexpected server data at Org.name: expected a string, got Null."},
        {"number is not text", [](auto v) { (void)decString(v, "Org.name"); }, "3",
         "Unexpected server data at Org.name: expected a string, got int."},
        {"text is not a number", [](auto v) { (void)decDouble(v, "Org.rate"); }, "\"3\"",
         "Unexpected server data at Org.rate: expected a number, got \"3\"."},
        {"text is not a boolean", [](auto v) { (void)decBool(v, "Org.on"); }, "\"true\"",
         "Unexpected server data at Org.on: expected true or false, got \"true\"."},
        {"number is not a boolean", [](auto v) { (void)decBool(v, "Org.on"); }, "1",
         "Unexpected server data at Org.on: expected true or false, got int."},
        {"list is not an object", [](auto v) { (void)decJsonMap(v, "me"); }, "[]",
         "Unexpected server data at me: expected an object, got List."},
        {"object is not a list",
         [](auto v) { (void)decList(v, "list_users", [](JsonArg e) { return decInt(e, "x"); }); },
         "{}", "Unexpected server data at list_users: expected a list, got Map."},
        {"real is not a date-time", [](auto v) { (void)decDateTime(v, "Order.at"); }, "1.5",
         "Unexpected server data at Order.at: expected a date-time, got double."},
        {"bad date-time text", [](auto v) { (void)decDateTime(v, "Order.at"); }, "\"yesterday\"",
         "Unexpected server data at Order.at: expected a date-time, got \"yesterday\"."},
        {"exactly 60 characters shown whole", [](auto v) { (void)decInt(v, "p"); },
         "\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\"",
         "Unexpected server data at p: expected an integer, got \"" + sixty + "\"."},
        {"61 characters cut to 60 and an ellipsis", [](auto v) { (void)decInt(v, "p"); },
         "\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab\"",
         "Unexpected server data at p: expected an integer, got \"" + sixty
             + QString::fromUtf8("…\".")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Holds the parsed value so that the pointer given to the reader stays valid during the
        // call. It stays empty only for a row without JSON text; the row with the text "null"
        // yields a real value of kind null, and both must give the same "got Null" message.
        std::optional<json::value> value;
        if (row.json)
            value = json::parse(row.json);
        EXPECT_EQ(codecFailureOf([&] { row.read(value ? &*value : nullptr); }), row.expected);
    }

    // 61 Arabic letters are 122 UTF-8 bytes: the cut counts UTF-16 units, not bytes.
    const QString arabic(61, QChar(0x0645));
    // Each of these letters takes two UTF-8 bytes, so a cut at 60 bytes would leave 30 letters
    // where the expected text has 60.
    const json::value value(arabic.toStdString());
    EXPECT_EQ(codecFailureOf([&] { (void)decInt(value, "p"); }),
              "Unexpected server data at p: expected an integer, got \"" + arabic.left(60)
                  + QString::fromUtf8("…\"."));
}

TEST(ApiCodecTest, DecodeErrorDetailsCarryPathExpectationAndValue)
{
    const json::value value = json::parse(R"({"a": [1, 2]})");
    // decodeError returns the exception rather than throwing it, so its details can be looked at
    // without a try block.
    const ApiException failure = decodeError("Org.tags", "a list", value);
    ASSERT_TRUE(failure.details());
    EXPECT_EQ(*failure.details(),
              json::parse(R"({"path": "Org.tags", "expected": "a list", "value": {"a": [1, 2]}})"));
    // A missing value is recorded as JSON null under "value". The key itself must be there, since
    // at() throws when it is not.
    EXPECT_EQ(decodeError("p", "a string", nullptr).details()->at("value"), json::value());
}

TEST(ApiCodecTest, NullableFormsGiveNoneForAbsentAndNull)
{
    const json::value null;
    // The cast gives both list entries one type; a bare nullptr next to &null would leave the
    // loop's initializer list without a deducible element type.
    for (const json::value *value : {static_cast<const json::value *>(nullptr), &null}) {
        // These checks ask whether the optional holds a value, not what the value is. A reader
        // that answered null with 0, false or an empty text would return a filled optional and
        // fail here.
        EXPECT_FALSE(decIntN(value, "p"));
        EXPECT_FALSE(decDoubleN(value, "p"));
        EXPECT_FALSE(decBoolN(value, "p"));
        EXPECT_FALSE(decStringN(value, "p"));
        EXPECT_FALSE(decDateTimeN(value, "p"));
        EXPECT_FALSE(decJsonMapN(value, "p"));
        EXPECT_FALSE(decObjectN(value, "p", [](const json::object &) { return 1; }));
        EXPECT_FALSE(decEnumN(value, "p", [](const QString &text) { return text; }));
        EXPECT_FALSE(decListN(value, "p", [](JsonArg e) { return decInt(e, "p[]"); }));
        EXPECT_FALSE(decMapN(value, "p", [](JsonArg e) { return decInt(e, "p{}"); }));
        // The plain list and map readers give empty collections instead.
        EXPECT_TRUE(decList(value, "p", [](JsonArg e) { return decInt(e, "p[]"); }).isEmpty());
        EXPECT_TRUE(decMap(value, "p", [](JsonArg e) { return decInt(e, "p{}"); }).isEmpty());
    }
    // Present values still have to match.
    const json::value text("x");
    EXPECT_FALSE(codecFailureOf([&] { (void)decIntN(text, "p"); }).isEmpty());
    EXPECT_EQ(decIntN(json::value(5), "p"), 5);
}

TEST(ApiCodecTest, DecDoubleReadsIntegersAsReals)
{
    EXPECT_EQ(decDouble(json::value(3), "p"), 3.0);
    // This number is 2 to the 64 minus 1, which no double holds exactly, so both sides round to 2
    // to the 64. decInt refuses the same text, while decDouble accepts the loss of precision.
    EXPECT_EQ(decDouble(json::parse("18446744073709551615"), "p"), 18446744073709551615.0);
    EXPECT_EQ(decDouble(json::value(0.25), "p"), 0.25);
}

TEST(ApiCodecTest, ListsAndMapsKeepOrderAndNameTheInnermostFailure)
{
    const json::value list = json::parse(R"([3, 1.0, 2])");
    EXPECT_EQ(decList(list, "op", [](JsonArg e) { return decInt(e, "op[]"); }),
              (QList<qint64>{3, 1, 2}));

    const json::value map = json::parse(R"({"z": 1, "a": 2, "m": 3})");
    const ApiMap<qint64> read
        = decMap(map, "M.limits", [](JsonArg e) { return decInt(e, "M.limits{}"); });
    // The keys come back in the order of the document. A sorted map would give a, m, z instead.
    EXPECT_EQ(read.keys(), (QList<QString>{"z", "a", "m"}));
    EXPECT_EQ(read.value(u"a"), 2);
    EXPECT_FALSE(read.contains(u"b"));

    const json::value badItem = json::parse(R"([1, "two"])");
    // The path in the message is the one given to the element reader, "list_users[]", not the
    // "list_users" given to decList. The caller writes the [] or {} suffix itself; the message
    // carries no index or key of the failing element.
    EXPECT_EQ(codecFailureOf([&] {
                  (void)decList(badItem, "list_users",
                                [](JsonArg e) { return decInt(e, "list_users[]"); });
              }),
              "Unexpected server data at list_users[]: expected an integer, got \"two\".");
    const json::value badValue = json::parse(R"({"a": true})");
    EXPECT_EQ(codecFailureOf([&] {
                  (void)decMap(badValue, "M.limits",
                               [](JsonArg e) { return decInt(e, "M.limits{}"); });
              }),
              "Unexpected server data at M.limits{}: expected an integer, got bool.");
}

TEST(ApiCodecTest, ObjectsAndEnumsGoThroughTheirReaders)
{
    const json::value object = json::parse(R"({"name": "Cairo"})");
    EXPECT_EQ(decObject(object, "Org",
                        [](const json::object &o) {
                            return decString(o.if_contains("name"), "Org.name");
                        }),
              "Cairo");
    // if_contains returns nullptr for the missing "id", and the inner reader reports that as Null
    // under its own path. The failure passes through decObject without "Org" replacing the more
    // exact "Org.id".
    EXPECT_EQ(codecFailureOf([&] {
                  (void)decObject(object, "Org", [](const json::object &o) {
                      return decString(o.if_contains("id"), "Org.id");
                  });
              }),
              "Unexpected server data at Org.id: expected a string, got Null.");
    EXPECT_EQ(decEnum(json::value("teller"), "User.role",
                      [](const QString &text) { return text.toUpper(); }),
              "TELLER");
    EXPECT_EQ(codecFailureOf([&] {
                  (void)decEnum(json::value(1), "User.role",
                                [](const QString &text) { return text; });
              }),
              "Unexpected server data at User.role: expected a string, got int.");
}

TEST(ApiCodecTest, DecJsonMapCopiesIntoItsOwnMemory)
{
    // A copy that shared the answer's memory resource would keep the whole answer alive.
    auto resource = json::make_shared_resource<json::monotonic_resource>();
    // The parsed tree lives in the monotonic resource and holds a counted reference to it. Such a
    // resource gives its memory back only when it is destroyed, so a small object that kept the
    // reference would hold on to all of it.
    const json::value parsed = json::parse(R"({"a": {"b": 1}})", resource);
    const json::object copy = decJsonMap(parsed, "M.extra");
    EXPECT_EQ(copy, parsed.as_object());
    // Equal content does not tell where the copy lives, so the two memory resources are compared
    // by address.
    EXPECT_NE(copy.storage().get(), parsed.storage().get());
}

// The texts read through one pool, in the order given.
QList<QString> readThroughPool(const json::array &values)
{
    QList<QString> read;
    // The pool works by being alive while decString runs. It is destroyed when this function
    // returns, so callers receive texts that have outlived it.
    AnswerTextPool pool(100);
    for (const json::value &value : values)
        read.append(decString(value, "t"));
    return read;
}

// Compares content only; whether two texts share storage is left to the caller. The ASSERT macros
// leave this helper but not the test that called it, so the checks after the call still run. Every
// value must be a string, since as_string throws on any other kind.
void expectOwnTexts(const json::array &values, const QList<QString> &read)
{
    ASSERT_EQ(read.size(), qsizetype(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const json::string &text = values[i].as_string();
        ASSERT_EQ(read[qsizetype(i)], QString::fromUtf8(text.data(), qsizetype(text.size())))
            << "read " << i;
    }
}

TEST(ApiCodecTest, TextPoolSharesRepeatedTextsAndKeepsDistinctOnesApart)
{
    // A text met again keeps its place in the table however many texts that come once follow
    // (ids each record has once), and its later reads share the first one's storage.
    const std::string branch = "branch-" + std::string(36, 'b'); // longer than a slot keeps
    json::array once;
    once.emplace_back("completed");
    once.emplace_back("completed");
    once.emplace_back(branch);
    once.emplace_back(branch);
    // Adds 400 texts that each occur once: a run of 1 to 30 equal letters followed by the number
    // i, so i = 0 gives "a0" and i = 30 gives "e30". The number keeps them distinct. They take the
    // places 4 to 403, which puts the final "completed" at 404 and the final branch at 405.
    for (int i = 0; i < 400; ++i)
        once.emplace_back(std::string(1 + i % 30, char('a' + i % 26)) + std::to_string(i));
    once.emplace_back("completed");
    once.emplace_back(branch);
    const QList<QString> onceRead = readThroughPool(once);
    expectOwnTexts(once, onceRead);
    // constData() gives the address of the characters, so equal addresses mean shared storage and
    // not merely equal text. The list keeps all the texts alive, so an address cannot have been
    // freed and used again between two reads.
    EXPECT_EQ(onceRead[0].constData(), onceRead[1].constData());
    EXPECT_EQ(onceRead[0].constData(), onceRead[404].constData());
    EXPECT_EQ(onceRead[2].constData(), onceRead[3].constData());
    EXPECT_EQ(onceRead[2].constData(), onceRead[405].constData());
    EXPECT_NE(onceRead[4].constData(), onceRead[5].constData());

    // Texts longer than a slot keeps of their bytes, alike up to their last bytes and of one
    // length, many more than the smallest table has places: they meet in their places and must
    // still be told apart by the rest of their bytes.
    json::array alike;
    // Gives 100 distinct texts, each twice: i = 5 and i = 105 both end in 1005. All are 44 bytes
    // long and agree in their first 42, since the numbers run from 1000 to 1099. A lookup that
    // compared only the length and the first bytes would return the wrong text, which
    // expectOwnTexts would catch.
    for (int i = 0; i < 200; ++i) {
        const std::string text = std::string(40, 'x') + std::to_string(1000 + i % 100);
        alike.emplace_back(text);
    }
    alike.emplace_back(std::string(60, 'y')); // longer than the pool takes
    alike.emplace_back(std::string(60, 'y'));
    alike.emplace_back("");
    alike.emplace_back("");
    const QList<QString> alikeRead = readThroughPool(alike);
    expectOwnTexts(alike, alikeRead);
    // Places 200 and 201 hold the two equal texts of 60 bytes. They are over the pool's limit, so
    // each read makes its own storage although the content is the same.
    EXPECT_NE(alikeRead[200].constData(), alikeRead[201].constData());
    // Outside any pool nothing is shared.
    EXPECT_NE(decString(once[0], "t").constData(), decString(once[1], "t").constData());
    // The pools of both helper calls are destroyed by now, and with no pool alive there must be no
    // current one. A pointer left behind would make later reads use a dead pool.
    EXPECT_EQ(AnswerTextPool::current(), nullptr);
}

// Texts of an answer read through a pool, ten to a block and more, in the order given.
QList<QString> pooledTexts(const std::vector<std::string> &texts)
{
    json::array values;
    for (const std::string &text : texts)
        values.emplace_back(text);
    QList<QString> read;
    // Declared after the JSON values and before the first read. Once the function has returned,
    // the returned list holds the only references to the texts, so a caller that drops entries
    // decides when a block loses its last holder.
    AnswerTextPool pool(100);
    for (const json::value &value : values)
        read.append(decString(value, "t"));
    return read;
}

std::vector<std::string> pooledSample()
{
    std::vector<std::string> texts;
    // The texts are all different, so no two entries are the same pooled string; what they share
    // is the block. "text-5" and "text-6" are read one after the other, which the neighbour check
    // in the next test but one relies on.
    for (int i = 0; i < 60; ++i)
        texts.push_back("text-" + std::to_string(i));
    return texts;
}

TEST(ApiCodecTest, PooledTextsReadAsFromUtf8)
{
    // Texts are written into the pool's blocks by the pool's own conversion: each must read as
    // QString::fromUtf8 reads the same bytes.
    const std::vector<std::string> texts = {
        "plain ascii",
        "سارة",                              // Arabic
        "Latte لاتيه",                       // ASCII, then Arabic
        "\xF0\x9F\x98\x80 smile",            // a character outside the BMP
        std::string("\xEF\xBB\xBF") + "bom", // a leading byte order mark, dropped as fromUtf8 does
        std::string("a\xEF\xBB\xBF") + "b",  // one after the first character, kept
        std::string(48, 'x'),                // the longest text the pool takes
        std::string("nul\0inside", 10),      // a NUL from an escape
    };
    const QList<QString> read = pooledTexts(texts);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        // The byte count is passed explicitly because one sample holds a NUL: its 10 bytes must
        // give 10 characters and not stop after "nul". The character outside the BMP goes from
        // four bytes to two UTF-16 units, so that sample has a size of 8.
        const QString expected = QString::fromUtf8(texts[i].data(), qsizetype(texts[i].size()));
        EXPECT_EQ(read[qsizetype(i)], expected);
        EXPECT_EQ(read[qsizetype(i)].size(), expected.size());
    }
}

TEST(ApiCodecTest, PooledTextsBehaveAsTheirOwnStrings)
{
    // Each text shares a block with others. Whatever a caller does to one text (as a copy or as
    // the last holder of the block), the others keep their value and the text reads as a
    // string of its own would. A write into the shared block would change a neighbour.
    struct Row
    {
        const char *name;
        // Takes the text by value, so the call site decides what is tested. Passing texts[5] adds
        // a second holder, and the change has to move to new storage; passing std::move(texts[5])
        // hands over the existing holder without adding one.
        std::function<QString(QString)> change;
        QString expected;
    };
    const std::vector<Row> rows = {
        {"append", [](QString text) { return text.append(QStringLiteral("+x")); }, "text-5+x"},
        {"concatenate", [](QString text) { return text + QStringLiteral("!"); }, "text-5!"},
        {"prepend", [](QString text) { return text.prepend(QLatin1Char('>')); }, ">text-5"},
        {"replace", [](QString text) { return text.replace(QStringLiteral("text"), "T"); }, "T-5"},
        {"insert", [](QString text) { return text.insert(1, QStringLiteral("__")); }, "t__ext-5"},
        {"remove front", [](QString text) { return text.remove(0, 2); }, "xt-5"},
        {"clear",
         [](QString text) {
             text.clear();
             return text;
         },
         ""},
        {"grow",
         [](QString text) {
             text.resize(10, QLatin1Char('#'));
             return text;
         },
         "text-5####"},
        {"shrink",
         [](QString text) {
             text.truncate(3);
             return text;
         },
         "tex"},
        {"squeeze",
         [](QString text) {
             // The capacity itself is not compared. The append afterwards shows that the text can
             // still grow correctly after its storage was trimmed.
             text.squeeze();
             return text.append(QLatin1Char('s'));
         },
         "text-5s"},
        {"reserve",
         [](QString text) {
             text.reserve(100);
             return text.append(QLatin1Char('r'));
         },
         "text-5r"},
        {"fill", [](QString text) { return text.fill(QLatin1Char('z')); }, "zzzzzz"},
        {"write a character",
         [](QString text) {
             // A non-const operator[] first detaches a shared string and then writes in place. A
             // text that wrongly took itself for unshared would change the characters that other
             // holders read.
             text[0] = QLatin1Char('T');
             return text;
         },
         "Text-5"},
        {"upper case", [](QString text) { return std::move(text).toUpper(); }, "TEXT-5"},
        {"to Latin-1 and back",
         [](QString text) { return QString::fromLatin1(std::move(text).toLatin1()); }, "text-5"},
        {"arg", [](QString text) { return QStringLiteral("%1/%2").arg(text, text); },
         "text-5/text-5"},
    };
    const std::vector<std::string> sample = pooledSample();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Shared: the other texts of the block are still held.
        QList<QString> texts = pooledTexts(sample);
        EXPECT_EQ(row.change(texts[5]), row.expected);
        EXPECT_EQ(texts[5], QStringLiteral("text-5"));
        EXPECT_EQ(row.change(std::move(texts[5])), row.expected);
        // Entry 5 was moved from in the line above, so its value is no longer defined by the test
        // and is skipped. All the others must be untouched, wherever they lie in the block.
        for (qsizetype i = 0; i < texts.size(); ++i) {
            if (i != 5) {
                ASSERT_EQ(texts[i], QString::fromStdString(sample[std::size_t(i)]));
            }
        }
        // Alone: the text is the last holder of its block and may write into it.
        QString alone = pooledTexts(sample)[5];
        // The temporary list was destroyed at the end of the previous statement, and its pool
        // before that, so no other text refers to the block during this change.
        EXPECT_EQ(row.change(std::move(alone)), row.expected);
        // The last text of a block but one, changed, leaves the other as it was.
        QList<QString> two = pooledTexts(sample);
        // Both copies are taken before the list is cleared. After the clear only these two hold
        // their texts, and moving the second into the change makes it the sole holder of its own
        // text while the neighbour still needs the block.
        const QString neighbour = two[6];
        QString last = two[5];
        two.clear();
        EXPECT_EQ(row.change(std::move(last)), row.expected);
        EXPECT_EQ(neighbour, QStringLiteral("text-6"));
    }
}

TEST(ApiCodecTest, PooledTextsAreTerminatedComparedAndHashedAsTheirText)
{
    const std::vector<std::string> sample = pooledSample();
    const QList<QString> texts = pooledTexts(sample);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString own = QString::fromStdString(sample[std::size_t(i)]);
        SCOPED_TRACE(own.toStdString());
        // utf16() of a string of Qt's own memory is read up to its terminating zero.
        EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t *>(texts[i].utf16())), own);
        // The zero has to stand directly behind each text even though further texts follow in the
        // same block; without it, code that reads up to the terminator would run on into the next
        // text.
        EXPECT_EQ(texts[i].utf16()[texts[i].size()], u'\0');
        // Equal strings must hash alike wherever their storage comes from. Otherwise an entry
        // stored under a pooled key could not be found with an ordinary string, as the lookup of
        // "text-7" below does.
        EXPECT_EQ(qHash(texts[i]), qHash(own));
        EXPECT_EQ(texts[i].compare(own), 0);
        EXPECT_LT(texts[i], own + QLatin1Char('~'));
        EXPECT_FALSE(texts[i].isNull());
    }
    // Texts moved into containers keep their value as keys and as values.
    QHash<QString, QString> byText;
    QList<QString> moved;
    for (const QString &text : texts) {
        byText.insert(text, text);
        moved.append(QString(text));
    }
    EXPECT_EQ(byText.value(QStringLiteral("text-7")), QStringLiteral("text-7"));
    EXPECT_EQ(moved, texts);
}

TEST(ApiCodecTest, APooledTextOutlivesItsPoolAndTheOtherTextsOfItsBlock)
{
    // Texts dropped while the pool still lives, and the pool itself, must not free a block that
    // a kept text still reads.
    QString kept;
    QString keptAfter;
    {
        json::array values;
        for (int i = 0; i < 400; ++i)
            values.emplace_back("entry-" + std::to_string(i % 50));
        AnswerTextPool pool(1000);
        // The 400 reads cover 50 different texts, eight times each. The local text is dropped at
        // the end of every round, so apart from the one kept at i = 3 the loop leaves no holder of
        // its own behind.
        for (int i = 0; i < 400; ++i) {
            const QString text = decString(values[std::size_t(i)], "t");
            if (i == 3)
                kept = text;
        }
        // Read while the pool is still alive, after all earlier holders of "entry-10" in this test
        // have gone. If dropping them had freed the characters, the pool would hand out dead
        // storage here.
        keptAfter = decString(values[10], "t");
    }
    // Other allocations take whatever was freed.
    std::vector<QString> churn;
    // If a block had been freed too early, these strings would probably take its place and fill it
    // with z, so the comparisons below would fail instead of passing on stale memory.
    for (int i = 0; i < 2000; ++i)
        churn.push_back(QString(64, QLatin1Char('z')));
    EXPECT_EQ(kept, QStringLiteral("entry-3"));
    EXPECT_EQ(keptAfter, QStringLiteral("entry-10"));
    EXPECT_EQ(kept.utf16()[kept.size()], u'\0');
}

TEST(ApiCodecTest, PooledTextsMayBeDroppedAndChangedOnOtherThreads)
{
    // Once the pool is gone, texts of one block held on several threads count their block's
    // references as any shared string does: none frees the block under another, and none writes
    // where another reads.
    const std::vector<std::string> sample = pooledSample();
    for (int round = 0; round < 20; ++round) {
        QList<QString> texts = pooledTexts(sample);
        std::vector<std::thread> threads;
        std::atomic<int> wrong{0};
        for (int t = 0; t < 4; ++t) {
            // Each thread captures its own copy of the list, and mutable lets it move texts out of
            // that copy. The sample and the counter are captured by reference and must outlive the
            // threads, which the joins below ensure. Thread 2 turns "text-5" into "text-52"; any
            // other result is counted as wrong.
            threads.emplace_back([texts, &sample, &wrong, t]() mutable {
                for (qsizetype i = 0; i < texts.size(); ++i) {
                    QString text = std::move(texts[i]);
                    text.append(QString::number(t));
                    if (text != QString::fromStdString(sample[std::size_t(i)]) + QString::number(t))
                        ++wrong;
                }
            });
        }
        // Drops this thread's references while the workers may still be running, so the last
        // reference to a block can be released on any of the threads.
        texts.clear();
        for (std::thread &thread : threads)
            thread.join();
        EXPECT_EQ(wrong.load(), 0);
    }
}

TEST(ApiCodecTest, TextPoolsNestAndTheOuterOneComesBack)
{
    const json::value status("completed");
    AnswerTextPool outer(0);
    const QString first = decString(status, "t");
    {
        // The inner pool starts without knowledge of the outer one's texts, so the same value gets
        // new storage. The braces end the inner pool first: pools have to go in the reverse order
        // of their creation for the outer one to become current again.
        AnswerTextPool inner(0);
        EXPECT_EQ(AnswerTextPool::current(), &inner);
        EXPECT_FALSE(decString(status, "t").isSharedWith(first));
    }
    EXPECT_EQ(AnswerTextPool::current(), &outer);
    EXPECT_TRUE(decString(status, "t").isSharedWith(first));
}

TEST(ApiCodecTest, DateTimesAreReadAsUtc)
{
    struct Row
    {
        const char *name;
        const char *text;
        ApiDateTime expected;
    };
    // An offset tells how far the written time is ahead of UTC, so it is subtracted. 11:30 at
    // +02:00 becomes 09:30, and 23:30 at -05:00 becomes 28:30, that is 04:30 on the next day.
    const Row rows[] = {
        {"Z with milliseconds", "2026-03-01T09:30:00.123Z", codecUtc(2026, 3, 1, 9, 30, 0, 123000)},
        {"plus two hours", "2026-03-01T11:30:00+02:00", codecUtc(2026, 3, 1, 9, 30)},
        {"minus offset crossing midnight", "2026-03-01T23:30:00-05:00",
         codecUtc(2026, 3, 2, 4, 30)},
        {"offset without colon", "2026-03-01T11:30:00+0200", codecUtc(2026, 3, 1, 9, 30)},
        {"offset hours only", "2026-03-01T11:30:00+02", codecUtc(2026, 3, 1, 9, 30)},
        {"no seconds", "2026-03-01T09:30Z", codecUtc(2026, 3, 1, 9, 30)},
        {"microseconds", "2026-03-01T09:30:00.123456Z", codecUtc(2026, 3, 1, 9, 30, 0, 123456)},
        // Digits below a microsecond are dropped, not rounded.
        {"nanoseconds", "2026-03-01T09:30:00.1234569Z", codecUtc(2026, 3, 1, 9, 30, 0, 123456)},
        {"one fraction digit", "2026-03-01T09:30:00.5Z", codecUtc(2026, 3, 1, 9, 30, 0, 500000)},
        {"blank separator and lower z", "2026-03-01 09:30:00z", codecUtc(2026, 3, 1, 9, 30)},
        {"leap day", "2024-02-29T00:00:00Z", codecUtc(2024, 2, 29)},
        {"before 1970", "1969-12-31T23:59:59.999Z", codecUtc(1969, 12, 31, 23, 59, 59, 999000)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(decDateTime(json::value(row.text), "p"), row.expected);
    }
}

TEST(ApiCodecTest, MalformedDateTimesFail)
{
    // Many rows are one step away from a form that is accepted. 2026-02-29 fails because 2026 is
    // no leap year, while 2024-02-29 reads; "+02" is a full offset, but "+02:" and "+2" are not; a
    // date alone is allowed, so "2026-04-31" fails only because April has 30 days.
    const char *rows[] = {
        "",
        "2026",
        "2026-3-1",
        "2026-13-01T00:00:00Z",
        "2026-02-29T00:00:00Z",
        "2026-04-31",
        "2026-03-01T24:00:00Z",
        "2026-03-01T09:60Z",
        "2026-03-01T09:30:00.Z",
        "2026-03-01T09:30:00+02:",
        "2026-03-01T09:30:00+2",
        "2026-03-01T09:30:00Zjunk",
        "2026-03-01X09:30",
        "yesterday",
    };
    for (const char *text : rows) {
        SCOPED_TRACE(text);
        // The two entry points report failure differently: parseApiDateTime returns an empty
        // optional, and decDateTime throws.
        EXPECT_FALSE(parseApiDateTime(text));
        EXPECT_FALSE(codecFailureOf([&] { (void)decDateTime(json::value(text), "p"); }).isEmpty());
    }
}

TEST(ApiCodecTest, DateTimeWithoutZoneIsLocalTimeOfTheMachine)
{
    // The expected instant is worked out by Qt in whatever zone the machine uses, so the test
    // holds anywhere. On a machine set to UTC it could not tell local time from UTC; the test with
    // a fixed zone further down does that.
    const QDateTime local(QDate(2026, 7, 15), QTime(10, 20, 30), Qt::LocalTime);
    const ApiDateTime expected(std::chrono::seconds(local.toSecsSinceEpoch()));
    EXPECT_EQ(decDateTime(json::value("2026-07-15T10:20:30"), "p"), expected);
    EXPECT_EQ(decDateTime(json::value("2026-07-15T10:20:30.250"), "p"), expected + 250ms);
    const QDateTime midnight(QDate(2026, 7, 15), QTime(0, 0), Qt::LocalTime);
    EXPECT_EQ(decDateTime(json::value("2026-07-15"), "p"),
              ApiDateTime(std::chrono::seconds(midnight.toSecsSinceEpoch())));
}

// Sets the machine's zone for one test and restores it afterwards.
class CodecMachineZone
{
public:
    // The members are initialised before the body overwrites TZ, so they hold the earlier state.
    // Use a named object, because a temporary would restore the zone at the end of its own
    // statement. The change affects the whole process, so no other thread should read the
    // environment or local time meanwhile.
    explicit CodecMachineZone(const char *zone)
        : m_previous(qgetenv("TZ"))
        , m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        // Makes the C library read TZ again; changing the variable alone need not affect a zone it
        // has already loaded.
        tzset();
    }
    ~CodecMachineZone()
    {
        // qgetenv returns an empty array both for an unset variable and for one set to nothing, so
        // the flag is needed to restore the right one of the two.
        if (m_had)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_previous;
    bool m_had;
};

TEST(ApiCodecTest, DateTimeWithoutZoneFollowsTheMachineZoneNotUtc)
{
    const CodecMachineZone cairo("Africa/Cairo");
    // Cairo is two hours ahead of UTC in January.
    EXPECT_EQ(decDateTime(json::value("2026-01-15T10:20:30"), "p"),
              codecUtc(2026, 1, 15, 8, 20, 30));
    EXPECT_EQ(decDateTime(json::value("2026-01-15T10:20:30Z"), "p"),
              codecUtc(2026, 1, 15, 10, 20, 30));
}

TEST(ApiCodecTest, LocalTimeInTheSpringForwardGapStillReads)
{
    // Berlin skips 02:00-03:00 on 29 March 2026; a wall time in the gap is read with the offset
    // in force before it (+1 h) rather than failing the whole answer.
    const CodecMachineZone berlin("Europe/Berlin");
    // 02:30 minus one hour is 01:30 UTC, which a Berlin clock shows as 03:30. From 03:00 on the
    // offset is two hours, so 03:00 gives 01:00 UTC. A time in the gap can therefore read as a
    // later instant than a wall time written after it.
    EXPECT_EQ(decDateTime(json::value("2026-03-29T02:30:00"), "p"), codecUtc(2026, 3, 29, 1, 30));
    EXPECT_EQ(decDateTime(json::value("2026-03-29T01:59:00"), "p"), codecUtc(2026, 3, 29, 0, 59));
    EXPECT_EQ(decDateTime(json::value("2026-03-29T03:00:00"), "p"), codecUtc(2026, 3, 29, 1, 0));
}

TEST(ApiCodecTest, EncDateTimeWritesUtcWithThreeOrSixFractionDigits)
{
    struct Row
    {
        const char *name;
        ApiDateTime value;
        const char *expected;
    };
    // Six digits are written only when something remains below the millisecond: 120000
    // microseconds give .120 and 120001 give .120001. Before 1970 the count is negative, so the
    // split into day and time has to round down; one millisecond before the epoch is .999 of the
    // last second of 1969, not a negative fraction.
    const Row rows[] = {
        {"whole seconds", codecUtc(2026, 3, 1, 9, 5, 7), "2026-03-01T09:05:07.000Z"},
        {"milliseconds", codecUtc(2026, 3, 1, 9, 5, 7, 120000), "2026-03-01T09:05:07.120Z"},
        {"microseconds", codecUtc(2026, 3, 1, 9, 5, 7, 120001), "2026-03-01T09:05:07.120001Z"},
        {"last millisecond of a day", codecUtc(2026, 3, 1, 23, 59, 59, 999000),
         "2026-03-01T23:59:59.999Z"},
        {"epoch", codecUtc(1970, 1, 1), "1970-01-01T00:00:00.000Z"},
        {"before epoch", codecUtc(1969, 12, 31, 23, 59, 59, 999000), "1969-12-31T23:59:59.999Z"},
        {"small year padded", codecUtc(33, 1, 2), "0033-01-02T00:00:00.000Z"},
        {"leap day", codecUtc(2000, 2, 29, 12), "2000-02-29T12:00:00.000Z"},
        // Outside 0000-9999 the year takes the expanded six-digit form with a sign.
        {"year 10000", codecUtc(10000, 1, 1), "+010000-01-01T00:00:00.000Z"},
        {"year before 0", codecUtc(-1, 12, 31), "-000001-12-31T00:00:00.000Z"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(encDateTime(row.value), QString(row.expected));
        // What is written reads back as the same instant.
        EXPECT_EQ(parseApiDateTime(row.expected), row.value);
    }
    EXPECT_EQ(encDateTimeN(std::nullopt), std::nullopt);
    EXPECT_EQ(encDateTimeN(codecUtc(2026, 1, 1)), QString("2026-01-01T00:00:00.000Z"));
}

TEST(ApiCodecTest, QueryValuesAndPathSegments)
{
    EXPECT_EQ(queryValue(true), "true");
    EXPECT_EQ(queryValue(false), "false");
    EXPECT_EQ(queryValue(42), "42");
    // This is -(2 to the 53 plus 1), which a double cannot hold. A conversion through a real would
    // print a number ending in 992, so the test shows that integers keep their own path.
    EXPECT_EQ(queryValue(qint64(-9007199254740993)), "-9007199254740993");
    EXPECT_EQ(queryValue(0.1), "0.1");
    // A whole real keeps its fraction, as the number's ordinary text does.
    EXPECT_EQ(queryValue(2.0), "2.0");
    // queryValue gives plain text: the blank stays, and so do the colons of the date-time below.
    // pathSegment, in contrast, percent-encodes both.
    EXPECT_EQ(queryValue(QString("a b")), "a b");
    EXPECT_EQ(queryValue(codecUtc(2026, 3, 1, 21, 59, 59, 999000)), "2026-03-01T21:59:59.999Z");

    struct Row
    {
        const char *name;
        QString input;
        const char *expected;
    };
    // Encoding works on UTF-8 bytes, so the three Arabic letters of two bytes each become six
    // escapes. The percent sign is escaped as well, which means that text already encoded would be
    // encoded a second time.
    const Row rows[] = {
        {"slash stays one segment", "a/b", "a%2Fb"},
        {"blank", "a b", "a%20b"},
        {"kept marks", "A-z_0.9!~*'()", "A-z_0.9!~*'()"},
        {"reserved characters", "?#&=+:@,;$%", "%3F%23%26%3D%2B%3A%40%2C%3B%24%25"},
        {"UTF-8 bytes", QString::fromUtf8("فرع"), "%D9%81%D8%B1%D8%B9"},
        {"empty", "", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(pathSegment(row.input), QString(row.expected));
    }
    EXPECT_EQ(pathSegment(7), "7");
    EXPECT_EQ(pathSegment(codecUtc(2026, 3, 1)), "2026-03-01T00%3A00%3A00.000Z");
}

TEST(ApiCodecTest, FilePartAsRenamesOnlyTheField)
{
    // The length is given because the bytes are binary data and not text; the count of 4 covers
    // the leading 0x89 and the three letters.
    const ApiFilePart part{"file", "logo.png", QByteArray("\x89PNG", 4), "image/png"};
    // Asking for the name the part already has must give an equal part, compared over the whole
    // struct. The checks after the rename go field by field, because there exactly one field may
    // differ.
    EXPECT_EQ(filePartAs(part, "file"), part);
    const ApiFilePart renamed = filePartAs(part, "logo");
    EXPECT_EQ(renamed.field, "logo");
    EXPECT_EQ(renamed.filename, part.filename);
    EXPECT_EQ(renamed.bytes, part.bytes);
    EXPECT_EQ(renamed.contentType, part.contentType);
    EXPECT_EQ(part.field, "file"); // the original is unchanged
}

} // namespace
} // namespace velto::api
