// The menu snapshot the combo and deal editors pick from, for 2,000 items of 4 sizes each: the
// list answer decoded and folded (names in the user's language, active sizes cheapest first,
// items in name order). The baseline does the same work by hand: the same JSON parsed into the same
// answer arena, the same fields read into plain records, each name folded once, and one sort on
// those keys.
// Target: at most 1.5× the baseline.

#include "common/benchmarks.h"

#include "offers/data/deal_queries.h"
#include "offers/data/menu_options.h"

#include "state/format/names.h"

#include "api/answer.h"
#include "api/client/menu_items_full.h"
#include "api/request.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <boost/json/parse.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace velto;

namespace {

// Times two ways of turning one generated menu answer into a sorted list of items. Each benchmark
// builds its answer body before its loop, so only the decoding and sorting are timed, with a
// QElapsedTimer whose readings in milliseconds are reduced to a median. The bare version leaves
// its median in g_baseline and BM_MenuOptions divides by it, so the bare one has to be registered,
// and so run, first. The ratio goes to g_targets, from which main takes the exit code when the
// benchmark run itself returns 0.
constexpr int kItems = 2000;
constexpr int kSizes = 4;

using velto::bench::medianOf;

const char *const kWords[] = {"Latte", "Mocha",  "Croissant", "Café", "Tea",   "Juice",
                              "Bagel", "Cookie", "Toast",     "Wrap", "Salad", "Soup"};

// Builds the JSON as plain text, so both benchmarks start from bytes and have to parse. The output
// depends on the two constants alone, which gives both the same input.
QByteArray answerBody()
{
    std::string out = "[";
    for (int i = 0; i < kItems; ++i) {
        if (i)
            out += ',';
        const std::string id = "item-" + std::to_string(i);
        // 7919 shares no factor with 2000, so the numbers run through 0 to 1999 without a repeat
        // and out of order: item 1 becomes "Cookie 1919".
        const std::string name
            = std::string(kWords[(i * 7) % 12]) + " " + std::to_string(i * 7919 % 2000);
        out += R"({"id":")" + id + R"(","org_id":"o1","name":")" + name
               + R"(","name_translations":{"ar":"صنف )" + std::to_string(i)
               + R"("},"description":null,"description_translations":{},"base_price":4000,
"is_active":true,"category_id":"c)"
               + std::to_string(i % 12)
               + R"(","kind":"item","image_url":null,"addon_slots":[],"allowed_addon_ids":[],
"optional_fields":[],"recipes":[],"created_at":"2026-01-01T10:00:00Z",
"updated_at":"2026-01-01T10:00:00Z","sizes":[)";
        for (int s = 0; s < kSizes; ++s) {
            if (s)
                out += ',';
            // Prices fall as the size index rises, so the price sort has to reverse the sizes.
            // Item 100 gets 5003, 4303, 3603 and 2903.
            out += R"({"id":")" + id + "-s" + std::to_string(s) + R"(","is_active":true,"label":"S)"
                   + std::to_string(s) + R"(","menu_item_id":")" + id + R"(","price_override":)"
                   + std::to_string(5000 - s * 700 + i % 97) + "}";
        }
        out += "]}";
    }
    out += "]";
    return QByteArray::fromStdString(out);
}

struct PlainSize
{
    QString label;
    qint64 price;
};

struct PlainItem
{
    QString key; // folded name
    QString id;
    QString name;
    QString categoryId;
    bool isActive;
    std::vector<PlainSize> sizes;
};

// Copies the text into a QString by its stated length, so the record does not point into the
// parsed JSON. as_string throws if the value is not a string.
QString textOf(const boost::json::value &value)
{
    const boost::json::string &text = value.as_string();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Median of the bare run in milliseconds. It stays 0 until that benchmark has finished, and
// BM_MenuOptions reads 0 as having no baseline.
double g_baseline = 0;
// The fold against its baseline; a miss fails the program.
velto::bench::Targets g_targets("offers_menu_options");

void BM_BareDecodeAndSort(benchmark::State &state)
{
    api::ApiResponse response;
    response.status = 200;
    response.body = answerBody();
    const QByteArray &body = response.body;
    std::vector<double> runs;
    std::size_t count = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Parsed into one block dropped whole, as the app parses every answer.
        api::AnswerArena arena(response);
        // Declared after the arena, so it is destroyed before the storage it lives in. Malformed
        // text would throw here.
        const boost::json::value json = boost::json::parse(
            std::string_view(body.constData(), std::size_t(body.size())), arena.storage());
        std::vector<PlainItem> items;
        items.reserve(json.as_array().size());
        for (const boost::json::value &entry : json.as_array()) {
            const boost::json::object &object = entry.as_object();
            PlainItem item;
            item.id = textOf(object.at("id"));
            // if_contains gives null for a missing key, and the plain name then stands in. The
            // generated items all carry "ar", so the Arabic name is the one sorted on here.
            const boost::json::value *arabic
                = object.at("name_translations").as_object().if_contains("ar");
            item.name = arabic ? textOf(*arabic) : textOf(object.at("name"));
            item.categoryId = textOf(object.at("category_id"));
            item.isActive = object.at("is_active").as_bool();
            for (const boost::json::value &size : object.at("sizes").as_array()) {
                const boost::json::object &s = size.as_object();
                // Inactive sizes are left out, while an inactive item would stay in the list with
                // its flag.
                if (s.at("is_active").as_bool())
                    item.sizes.push_back(
                        {textOf(s.at("label")), s.at("price_override").to_number<qint64>()});
            }
            // Equal prices keep the answer's order. For item 0 the labels S0 to S3 come out as S3,
            // S2, S1, S0, at 2900 to 5000.
            std::stable_sort(
                item.sizes.begin(), item.sizes.end(),
                [](const PlainSize &a, const PlainSize &b) { return a.price < b.price; });
            // Kept in the record because the sort below compares an item many times and would
            // otherwise fold its name at each comparison.
            item.key = state::foldName(item.name);
            items.push_back(std::move(item));
        }
        std::stable_sort(items.begin(), items.end(), [](const PlainItem &a, const PlainItem &b) {
            const int folded = QString::compare(a.key, b.key, Qt::CaseSensitive);
            // Names that fold to the same key are ordered by their unfolded text, and fully equal
            // names keep the answer's order.
            return folded != 0 ? folded < 0 : QString::compare(a.name, b.name) < 0;
        });
        count = items.size();
        // Read while the records, the JSON and the arena are still alive, so freeing them is not
        // part of the recorded time.
        runs.push_back(double(timer.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(items.data());
    }
    g_baseline = medianOf(runs);
    std::printf("offers_menu_options %zu items x %d sizes, bare decode and sort on folded keys "
                "(baseline): median %.2f ms\n",
                count, kSizes, g_baseline);
}
BENCHMARK(BM_BareDecodeAndSort)->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_MenuOptions(benchmark::State &state)
{
    api::ApiResponse response;
    response.status = 200;
    response.body = answerBody();
    std::vector<double> runs;
    std::size_t count = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The decoding belongs to the measured time, as the parsing does in the baseline.
        const QList<api::MenuOptionItem> items = api::menuOptionItemsOfAnswer(response);
        const offers::MenuOptions options
            = offers::MenuOptions::fold(items, {}, {}, QStringLiteral("ar"));
        // Fold is asked for "ar", the same language the baseline reads its names in.
        count = options.items().size();
        runs.push_back(double(timer.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(options.items().constData());
    }
    const double median = medianOf(runs);
    std::printf("offers_menu_options %zu items x %d sizes, answer decoded and folded: median "
                "%.2f ms (baseline %.2f, %.2fx; target <= 1.5x)\n",
                count, kSizes, median, g_baseline, g_baseline > 0 ? median / g_baseline : 0.0);
    // Without a baseline, for instance when a filter leaves the bare benchmark out, no target is
    // checked. A ratio of exactly 1.5, such as 6 ms over 4 ms, still passes.
    if (g_baseline > 0)
        g_targets.hold(median / g_baseline <= 1.5, "answer decoded and folded");
}
BENCHMARK(BM_MenuOptions)->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int checks = velto::bench::runBenchmarks(argc, argv);
    // A non-zero result of the benchmark run comes first; otherwise the exit code tells whether
    // the targets were met.
    return checks != 0 ? checks : g_targets.exitCode();
}
