// Decodes a list answer of 10,000 order-like records (about 2 MB) through the client's answer
// decoder and field tables, and the orders export of 1,000, 4,000 and 16,000 full orders (lines
// with add-ons and options, payment legs and payments) through the generated client's decoder;
// parses the same bytes with Boost.JSON alone for each, into a reused pooled block (the decoders
// read the parser's tokens and build records from them); prints the times and their ratios, and the
// median ratio of rounds that run one of each back to back.
#include "api/answer.h"
#include "api/client/call.h"
#include "api/client/model.h"
#include "api/client/orders.h"
#include "api/codec.h"
#include "common/benchmarks.h"

#include <benchmark/benchmark.h>

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace velto::api;
namespace json = boost::json;

// Decoding into records against the bare parse of the same body, at every size.
constexpr double kTargetRatio = 1.5;

// The body writes a line's keys as product_id, quantity, price, while the field table lists price
// first, so decoding has to match keys that arrive out of the table's order.
struct BenchOrderLine
{
    qint64 price = 0;
    QString productId;
    qint64 quantity = 0;
    VELTO_API_MODEL(BenchOrderLine)
};

// Only phone is optional: the body writes it as null for every customer, whereas id and name hold
// text in every record.
struct BenchCustomer
{
    QString id;
    QString name;
    std::optional<QString> phone;
    VELTO_API_MODEL(BenchCustomer)
};

// closedBy and note are optional because the body writes null for them in part of the records:
// closed_by has a value when the index is even, note when it divides by three. The nested customer
// and the list of lines make one record exercise nested objects and arrays too.
struct BenchOrder
{
    QString branchId;
    QString channel;
    std::optional<QString> closedBy;
    ApiDateTime createdAt;
    BenchCustomer customer;
    qint64 discount = 0;
    QString id;
    qint64 itemCount = 0;
    QList<BenchOrderLine> lines;
    std::optional<QString> note;
    qint64 number = 0;
    QString status;
    qint64 subtotal = 0;
    qint64 tax = 0;
    qint64 total = 0;
    VELTO_API_MODEL(BenchOrder)
};

// Field tables as the generated client writes them: keys in alphabetical order.
VELTO_API_FIELDS(BenchOrderLine, field<&M::price>("price"), field<&M::productId>("product_id"),
                 field<&M::quantity>("quantity"))

VELTO_API_FIELDS(BenchCustomer, field<&M::id>("id"), field<&M::name>("name"),
                 field<&M::phone>("phone"))

VELTO_API_FIELDS(BenchOrder, field<&M::branchId>("branch_id"), field<&M::channel>("channel"),
                 field<&M::closedBy>("closed_by"), field<&M::createdAt>("created_at"),
                 field<&M::customer>("customer"), field<&M::discount>("discount"),
                 field<&M::id>("id"), field<&M::itemCount>("item_count"), field<&M::lines>("lines"),
                 field<&M::note>("note"), field<&M::number>("number"), field<&M::status>("status"),
                 field<&M::subtotal>("subtotal"), field<&M::tax>("tax"), field<&M::total>("total"))

// The path of a list operation of the client once the answer has come.
QList<BenchOrder> decodeBenchOrders(const ApiResponse &response)
{
    // Both the plain and the paired list benchmark decode through this call, so their figures
    // describe the same work.
    return AnswerDecoder<QList<BenchOrder>>::decode(response, "list_orders");
}

std::string benchId(char prefix, int n)
{
    // std::to_string turns the number into text first, so the plus joins text and is not
    // arithmetic on a char: 'p' and 7 give "p7".
    return prefix + std::to_string(n);
}

// About 200 bytes per record, as the service writes them (no blanks).
const QByteArray &benchAnswerBody()
{
    // Built on the first call and kept until the program ends, so references to it stay valid, and
    // a QByteArray copied into a response shares these bytes instead of duplicating them.
    static const QByteArray body = [] {
        static const char *kChannels[] = {"dine_in", "takeaway", "delivery", "talabat"};
        static const char *kStatuses[] = {"closed", "open", "voided", "refunded"};
        // The Arabic names put multi-byte UTF-8 text in the body, so string handling is not
        // measured on plain ASCII alone.
        static const char *kNames[] = {"Omar Hassan", "Mona Adel", "سارة", "Karim Nabil", "يوسف"};
        json::array orders;
        for (int i = 0; i < 10000; ++i) {
            json::array lines;
            // Even indexes get one line and odd ones two, which makes 15,000 lines over the 10,000
            // orders.
            for (int l = 0; l < 1 + i % 2; ++l) {
                // Every value follows from the two indexes, so each run times identical bytes. For
                // i = 1 and l = 1 the line is product p8, quantity 3, price 2500 + 125 * 4 = 3000.
                lines.push_back(json::object{{"product_id", benchId('p', (i * 7 + l) % 300)},
                                             {"quantity", 1 + (i + l) % 4},
                                             {"price", 2500 + 125 * ((i * 3 + l) % 40)}});
            }
            char createdAt[40];
            // Days stop at 28 so that every month yields a real date. Index 35 gives
            // 2026-12-08T11:35:05.035Z, 24 characters, well inside the buffer.
            std::snprintf(createdAt, sizeof createdAt, "2026-%02d-%02dT%02d:%02d:%02d.%03dZ",
                          1 + i % 12, 1 + i % 28, i % 24, i % 60, (i * 7) % 60, i % 1000);
            json::object customer{{"id", benchId('c', i % 700)}, {"name", kNames[i % 5]}};
            // A default json::value is null, so the key is present with a null rather than left
            // out.
            customer["phone"] = json::value();
            json::object order;
            // Starting at 100000 keeps every id at six digits, so the size of a record does not
            // drift as the index grows.
            order["id"] = benchId('o', 100000 + i);
            order["number"] = 1 + i % 400;
            order["branch_id"] = benchId('b', i % 6);
            order["status"] = kStatuses[i % 4];
            order["channel"] = kChannels[i % 4];
            order["created_at"] = createdAt;
            // The amounts come from the index, not from the lines; the benchmark only needs
            // numbers of a steady width to decode.
            order["subtotal"] = 15000 + i % 9000;
            order["discount"] = (i % 5) * 100;
            order["tax"] = 2100 + i % 1200;
            order["total"] = 17100 + i % 9000;
            // Must be read before the lines are moved into the order below: a moved-from array is
            // empty and the count would be written as 0.
            order["item_count"] = lines.size();
            // Both branches are wrapped in json::value because a conditional needs one common type
            // for the text and the null.
            order["note"] = i % 3 == 0 ? json::value("بدون بصل") : json::value();
            order["closed_by"] = i % 2 == 0 ? json::value(benchId('u', i % 40)) : json::value();
            order["customer"] = std::move(customer);
            order["lines"] = std::move(lines);
            orders.push_back(std::move(order));
        }
        const std::string text = json::serialize(orders);
        return QByteArray(text.data(), qsizetype(text.size()));
    }();
    return body;
}

// `count` orders of a period as the export answers them: two or three lines each with an add-on
// and an option, one or two payment legs and payments, every key of the order written. Made once
// for each count.
const QByteArray &exportAnswerBody(int count)
{
    // A std::map never moves its entries when others are added, so a reference returned for 1,000
    // orders stays valid after the bodies for 4,000 and 16,000 are made.
    static std::map<int, QByteArray> made;
    if (const auto found = made.find(count); found != made.end())
        return found->second;
    const QByteArray body = [count] {
        static const char *kMethods[] = {"cash", "card", "digital_wallet", "talabat_online"};
        static const char *kItems[] = {"Latte", "Flat white", "Croissant", "كنافة", "Iced mocha"};
        json::array orders;
        for (int i = 0; i < count; ++i) {
            char createdAt[40];
            std::snprintf(createdAt, sizeof createdAt, "2026-03-%02dT%02d:%02d:%02d.%03dZ",
                          1 + i % 28, i % 24, i % 60, (i * 7) % 60, i % 1000);
            const std::string id = benchId('o', 100000 + i);
            json::array lines;
            std::int64_t subtotal = 0;
            // Even orders get two lines, odd ones three.
            for (int l = 0; l < 2 + i % 2; ++l) {
                // Line ids extend the order's id, as in o100000-l0, and the add-on and the option
                // extend the line's in turn, so ids stay unique throughout the answer.
                const std::string lineId = id + "-l" + std::to_string(l);
                const std::int64_t unit = 4500 + 250 * ((i + l) % 12);
                const std::int64_t quantity = 1 + (i + l) % 3;
                // The 1500 is the line's one add-on, which line_total below leaves out. Order 0
                // has 4500 * 1 + 1500 = 6000 and 4750 * 2 + 1500 = 11000, a subtotal of 17000.
                subtotal += unit * quantity + 1500;
                json::array addons;
                addons.push_back(json::object{
                    {"addon_item_id", benchId('a', (i + l) % 40)},
                    {"addon_name", "Oat milk"},
                    {"id", lineId + "-a"},
                    {"line_total", 1500},
                    {"name_translations", json::object{{"ar", "حليب شوفان"}, {"en", "Oat milk"}}},
                    {"order_item_id", lineId},
                    {"quantity", 1},
                    {"unit_price", 1500}});
                json::array optionals;
                // Besides plain text and integers this record holds an empty object for its
                // translations and a fractional quantity, so the decoder meets both of those cases
                // on every line.
                optionals.push_back(json::object{{"cost", 120},
                                                 {"field_name", "Sugar"},
                                                 {"id", lineId + "-o"},
                                                 {"ingredient_name", "Sugar"},
                                                 {"ingredient_unit", "g"},
                                                 {"name_translations", json::object{}},
                                                 {"optional_field_id", benchId('f', l)},
                                                 {"order_item_id", lineId},
                                                 {"org_ingredient_id", benchId('i', l)},
                                                 {"price", 0},
                                                 {"quantity_deducted", 5.5}});
                json::array snapshot;
                snapshot.push_back(json::object{{"ingredient_name", "Milk"},
                                                {"quantity", 200.0},
                                                {"unit", "ml"},
                                                {"source", "recipe"},
                                                {"category", "dairy"},
                                                {"org_ingredient_id", benchId('i', 9)},
                                                {"cost", 310}});
                // The nested arrays addons and optionals are written after unit_price, out of
                // alphabetical order, so a line's keys do not simply follow a sorted field table.
                lines.push_back(
                    json::object{{"cost_missing", false},
                                 {"deductions_snapshot", std::move(snapshot)},
                                 {"id", lineId},
                                 {"item_name", kItems[(i + l) % 5]},
                                 {"line_cost", 1900},
                                 {"line_total", unit * quantity},
                                 {"menu_item_id", benchId('m', (i * 3 + l) % 120)},
                                 {"name_translations",
                                  json::object{{"ar", "لاتيه"}, {"en", kItems[(i + l) % 5]}}},
                                 {"order_id", id},
                                 {"quantity", quantity},
                                 {"size_label", "Large"},
                                 {"unit_cost", 950},
                                 {"unit_price", unit},
                                 {"addons", std::move(addons)},
                                 {"optionals", std::move(optionals)}});
            }
            // The tax is taken out of an amount that already contains it, in line with
            // tax_inclusive and with a total equal to the subtotal. Multiplying first keeps the
            // precision of the integer division: 17000 * 14 / 114 is 2087, while dividing first
            // would give 149 * 14 = 2086.
            const std::int64_t tax = subtotal * 14 / 114;
            // Every third order is paid in two parts: the order's own method then reads "mixed",
            // while its legs and payments name cash and card.
            const bool split = i % 3 == 0;
            const char *method = split ? "mixed" : kMethods[i % 4];
            json::array legs;
            json::array payments;
            // The second part is later found by subtraction, not by halving again, so the two
            // always add up to the subtotal even if halving were to round. Order 0 splits 17000
            // into 8500 and 8500.
            const std::int64_t first = split ? subtotal / 2 : subtotal;
            legs.push_back(json::object{
                {"amount", first}, {"is_cash", true}, {"method", split ? "cash" : method}});
            payments.push_back(json::object{{"amount", first},
                                            {"id", id + "-p0"},
                                            {"method", split ? "cash" : method},
                                            {"order_id", id},
                                            {"reference", json::value()}});
            if (split) {
                legs.push_back(json::object{
                    {"amount", subtotal - first}, {"is_cash", false}, {"method", "card"}});
                payments.push_back(json::object{{"amount", subtotal - first},
                                                {"id", id + "-p1"},
                                                {"method", "card"},
                                                {"order_id", id},
                                                {"reference", "AUTH-" + std::to_string(i)}});
            }
            json::object order;
            // Tendered exceeds the total by exactly the change given below: 17500 for a total of
            // 17000.
            order["amount_tendered"] = subtotal + 500;
            order["branch_id"] = benchId('b', i % 6);
            order["change_given"] = 500;
            order["created_at"] = createdAt;
            // Three orders in four carry null for the customer's id and name, so the answer mixes
            // present and null values under the same keys.
            order["customer_id"] = i % 4 == 0 ? json::value(benchId('c', i % 700)) : json::value();
            order["customer_name"] = i % 4 == 0 ? json::value("Mona Adel") : json::value();
            order["delivery_fee"] = 0;
            order["device_code"] = "T" + std::to_string(1 + i % 3);
            order["device_id"] = benchId('d', i % 3);
            order["discount_amount"] = 0;
            order["discount_value"] = 0;
            order["display_number"] = "T1-" + std::to_string(i % 400);
            order["id"] = id;
            order["order_number"] = 1 + i % 400;
            order["order_ref"] = "ZM-0301-T1-" + std::to_string(1000 + i);
            order["order_type"] = i % 5 == 0 ? "delivery" : "dine_in";
            order["payment_legs"] = std::move(legs);
            order["payment_method"] = method;
            order["service_charge_amount"] = 0;
            order["shift_id"] = benchId('t', i % 20);
            order["status"] = i % 17 == 0 ? "voided" : "completed";
            order["subtotal"] = subtotal;
            order["tax_amount"] = tax;
            order["tax_inclusive"] = true;
            order["tax_rate_applied"] = 0.14;
            order["teller_id"] = benchId('u', i % 12);
            order["teller_name"] = "Ali Hassan";
            order["till_id"] = benchId('t', i % 20);
            order["timezone"] = "Africa/Cairo";
            order["tip_amount"] = (i % 7) * 100;
            order["total_amount"] = subtotal;
            order["verification"] = "server";
            order["items"] = std::move(lines);
            order["payments"] = std::move(payments);
            orders.push_back(std::move(order));
        }
        // Here the keys are data, the ids i0 to i39, not the names of fixed fields, so this part
        // of the answer is decoded as a map of varying keys.
        json::object costs;
        for (int n = 0; n < 40; ++n)
            costs[benchId('i', n)] = 100 + n;
        // The summary's figures are constants, the same for every count; only data and total
        // follow the number of orders asked for.
        json::object answer{{"data", std::move(orders)},
                            {"generated_at", "2026-03-31T22:00:00.000Z"},
                            {"ingredient_costs", std::move(costs)},
                            {"summary", json::object{{"completed", 941},
                                                     {"discounts", 0},
                                                     {"revenue", 12345600},
                                                     {"tips", 300000},
                                                     {"voided", 59}}},
                            {"total", count}};
        const std::string text = json::serialize(answer);
        return QByteArray(text.data(), qsizetype(text.size()));
    }();
    return made.emplace(count, body).first->second;
}

// The fastest honest parse of the same body: into one block reused from answer to answer and
// given back whole, with the decoder's depth limit.
std::vector<unsigned char> bareBlock(const QByteArray &body)
{
    // A vector fills its bytes with zeros, so the block's memory is already written to before any
    // timing starts. A 1,000-byte body gets the 4,096 minimum, a 2 MB one gets 4 MB; should a
    // parse need more, the resource falls back to the heap.
    return std::vector<unsigned char>(std::max<std::size_t>(4096, 2 * std::size_t(body.size())));
}

// Every call starts a new resource at the beginning of the same block, overwriting the previous
// parse. Only the block outlives the call, so callers must not share one block between parses that
// overlap.
void bareParseInto(std::vector<unsigned char> &block, const QByteArray &body)
{
    json::parse_options options;
    // Boost.JSON's default limit is 32 levels.
    options.max_depth = 512;
    // Must be declared before the value: the storage_ptr only refers to the pool without owning
    // it, and locals are destroyed in reverse order, so the value goes first.
    json::monotonic_resource pool(block.data(), block.size());
    // This overload throws on malformed input, so a broken body stops the run instead of being
    // timed as a quick parse.
    json::value parsed = json::parse(json::string_view(body.constData(), size_t(body.size())),
                                     json::storage_ptr(&pool), options);
    // Marks the value as used, without which the optimizer could drop work whose result nobody
    // reads.
    benchmark::DoNotOptimize(parsed);
}

void bareParse(benchmark::State &state, const QByteArray &body)
{
    // Allocated outside the loop, so the timed work holds the parse but not the making of the
    // block.
    std::vector<unsigned char> block = bareBlock(body);
    for (auto _ : state)
        bareParseInto(block, body);
    // Widened before multiplying: 1,100 iterations over 2 MB already pass what 32 bits can hold.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * body.size());
}

void BM_BareParse(benchmark::State &state)
{
    bareParse(state, benchAnswerBody());
}

void BM_DecodeResponse(benchmark::State &state)
{
    // Built once before the loop, so the iterations time the decoding and not the making of the
    // response.
    const ApiResponse response{.status = 200, .headers = {}, .body = benchAnswerBody()};
    for (auto _ : state) {
        // Declared inside the loop, so freeing the records belongs to the measured time, as the
        // bare parse's clean-up does.
        QList<BenchOrder> orders = decodeBenchOrders(response);
        benchmark::DoNotOptimize(orders);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * response.body.size());
}

void BM_BareParseExport(benchmark::State &state)
{
    // The body is an argument, hence made before the timed loop begins, even the first time a
    // count is used.
    bareParse(state, exportAnswerBody(int(state.range(0))));
}

// The path of OrdersApi::exportOrders once the answer has come.
void BM_DecodeExport(benchmark::State &state)
{
    const ApiResponse response{
        .status = 200, .headers = {}, .body = exportAnswerBody(int(state.range(0)))};
    for (auto _ : state) {
        ExportResponse answer = AnswerDecoder<ExportResponse>::decode(response, "export_orders");
        benchmark::DoNotOptimize(answer);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * response.body.size());
}

// One bare parse and one decode of the same body back to back, per round, the one that goes first
// taking turns: each round's ratio is read at one speed of the machine, which on a shared machine
// changes from second to second and moves the separate medians apart.
template<class Decode>
void pairedRounds(benchmark::State &state, const QByteArray &body, Decode decode)
{
    using Clock = std::chrono::steady_clock;
    std::vector<unsigned char> block = bareBlock(body);
    const ApiResponse response{.status = 200, .headers = {}, .body = body};
    const auto bare = [&] {
        const Clock::time_point start = Clock::now();
        bareParseInto(block, body);
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    const auto decoded = [&] {
        // The inner scope destroys the records before the clock is read again, so their release is
        // counted, matching the bare side, where value and pool are gone when the call returns.
        const Clock::time_point start = Clock::now();
        {
            auto answer = decode(response);
            benchmark::DoNotOptimize(answer);
        }
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    std::vector<double> bareMs;
    std::vector<double> decodeMs;
    std::vector<double> ratios;
    // Over 101 rounds the bare parse goes first 51 times and the decoder 50, so neither side
    // steadily benefits from caches the other has warmed.
    bool bareFirst = true;
    for (auto _ : state) {
        double bareTime = 0;
        double decodeTime = 0;
        if (bareFirst) {
            bareTime = bare();
            decodeTime = decoded();
        } else {
            decodeTime = decoded();
            bareTime = bare();
        }
        bareFirst = !bareFirst;
        bareMs.push_back(bareTime);
        decodeMs.push_back(decodeTime);
        // Dividing within the round cancels the machine's speed: 4 and 5 ms give 1.25, and so do 8
        // and 10 ms in a slow round, whereas a fast bare time against a slow decode would read
        // 2.5.
        ratios.push_back(decodeTime / bareTime);
    }
    // These three names are what Paired::add looks up, so a rename has to be made in both places.
    state.counters["bare_ms"] = velto::bench::medianOf(bareMs);
    state.counters["decode_ms"] = velto::bench::medianOf(decodeMs);
    state.counters["ratio"] = velto::bench::medianOf(ratios);
}

// Each repetition's median ratio and times: the list's, and the export's by its count of orders.
struct Paired
{
    std::vector<double> ratio, bareMs, decodeMs;
    // Call it only after pairedRounds has set the counters, since at() throws on a missing name.
    // One value goes to each vector, so the three keep equal lengths and the size of any of them
    // is the number of repetitions.
    void add(const benchmark::State &state)
    {
        ratio.push_back(state.counters.at("ratio"));
        bareMs.push_back(state.counters.at("bare_ms"));
        decodeMs.push_back(state.counters.at("decode_ms"));
    }
};
// Filled while the benchmarks run and read by main afterwards; it stays empty when a filter leaves
// the benchmark out, which is how main knows to skip its row.
Paired g_pairedList;
// Ordered by count, so main prints the sizes in ascending order, and a count that did not run has
// no entry.
std::map<int, Paired> g_pairedExport;

void BM_PairedList(benchmark::State &state)
{
    pairedRounds(state, benchAnswerBody(), decodeBenchOrders);
    g_pairedList.add(state);
}

void BM_PairedExport(benchmark::State &state)
{
    const int count = int(state.range(0));
    pairedRounds(state, exportAnswerBody(count), [](const ApiResponse &response) {
        return AnswerDecoder<ExportResponse>::decode(response, "export_orders");
    });
    // Indexing creates the entry at the first repetition; later repetitions add to it.
    g_pairedExport[count].add(state);
}

// main finds this row and the next by their registered names. Giving either an argument would
// append it to the name, as in BM_BareParse/1000, and the lookup would no longer match.
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeResponse)->Unit(benchmark::kMillisecond);
// The export at a period's size, four times it and sixteen times (the last well out of cache).
BENCHMARK(BM_BareParseExport)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
// These rows show each side's time and throughput; main holds the export to its target by the
// paired rounds alone.
BENCHMARK(BM_DecodeExport)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
// A fixed, odd number of rounds makes the median one actual middle round. The texts main prints
// name 101 too, so change them together.
BENCHMARK(BM_PairedList)->Unit(benchmark::kMillisecond)->Iterations(101);
BENCHMARK(BM_PairedExport)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(101);

} // namespace

int main(int argc, char **argv)
{
    // Takes the library's own flags, such as the filter and the repetitions, out of the arguments,
    // so it has to come before the run.
    benchmark::Initialize(&argc, argv);
    // Asking for the size also builds the list body here, before any benchmark starts.
    std::printf("answer body: %.2f MB, %d records\n", benchAnswerBody().size() / 1e6, 10000);
    velto::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Every printed ratio is held to its target; a row a filter left out prints nothing.
    velto::bench::Targets targets("api_decode");
    const double bare = reporter.median("BM_BareParse");
    const double decode = reporter.median("BM_DecodeResponse");
    // Both medians must be positive, which skips the row when either benchmark was filtered out
    // and keeps the division below from a zero.
    if (bare > 0 && decode > 0) {
        std::printf("bare pooled Boost.JSON parse: %.2f ms\nlist decoded into records: %.2f ms\n"
                    "ratio decode / bare parse: %.2f (target <= %.1f)\n",
                    bare, decode, decode / bare, kTargetRatio);
        targets.hold(decode / bare <= kTargetRatio, "list decode, separate medians");
    }
    using velto::bench::medianOf;
    if (!g_pairedList.ratio.empty()) {
        std::printf("list, median of 101 paired rounds (median of %zu repetitions): bare parse "
                    "%.2f ms, decoded %.2f ms, ratio %.2f (target <= %.1f)\n",
                    g_pairedList.ratio.size(), medianOf(g_pairedList.bareMs),
                    medianOf(g_pairedList.decodeMs), medianOf(g_pairedList.ratio), kTargetRatio);
        // Judged on the median of the repetitions' own medians, so one disturbed repetition among
        // several does not decide the result.
        targets.hold(medianOf(g_pairedList.ratio) <= kTargetRatio, "list, paired rounds");
    }
    for (const auto &[count, paired] : g_pairedExport) {
        std::printf(
            "export of %d full orders (%.2f MB), median of 101 paired rounds (median of %zu "
            "repetitions): bare pooled parse %.2f ms, decoded into orders %.2f ms, ratio "
            "%.2f (target <= %.1f)\n",
            count, exportAnswerBody(count).size() / 1e6, paired.ratio.size(),
            medianOf(paired.bareMs), medianOf(paired.decodeMs), medianOf(paired.ratio),
            kTargetRatio);
        // Every size is held separately, so a ratio that worsens only at 16,000 orders still
        // misses its target.
        targets.hold(medianOf(paired.ratio) <= kTargetRatio,
                     "export of " + std::to_string(count) + " full orders, paired rounds");
    }
    benchmark::Shutdown();
    if (reporter.failed())
        std::fprintf(stderr,
                     "api_decode: a benchmark's check failed: its figures measure nothing\n");
    // A failed check outranks the targets: the exit code is 1 even if every ratio held.
    return reporter.failed() ? 1 : targets.exitCode();
}
