// Decodes a list answer of 10,000 order-like records (about 2 MB) through decodeResponse and the
// readers, and parses the same bytes with Boost.JSON alone; prints both times and their ratio.
#include "dashboard_api/api_answer.h"
#include "dashboard_api/api_codec.h"

#include <benchmark/benchmark.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace {

using namespace velto::api;
namespace json = boost::json;

struct BenchOrderLine
{
    qint64 price = 0;
    QString productId;
    qint64 quantity = 0;
};

struct BenchCustomer
{
    QString id;
    QString name;
    std::optional<QString> phone;
};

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
};

// Readers as the generated client writes them: keys in alphabetical order, a path per key.
BenchOrderLine readBenchOrderLine(const json::object &o)
{
    return BenchOrderLine{decInt(o.if_contains("price"), "OrderLine.price"),
                          decString(o.if_contains("product_id"), "OrderLine.product_id"),
                          decInt(o.if_contains("quantity"), "OrderLine.quantity")};
}

BenchCustomer readBenchCustomer(const json::object &o)
{
    return BenchCustomer{decString(o.if_contains("id"), "Customer.id"),
                         decString(o.if_contains("name"), "Customer.name"),
                         decStringN(o.if_contains("phone"), "Customer.phone")};
}

BenchOrder readBenchOrder(const json::object &o)
{
    BenchOrder order;
    order.branchId = decString(o.if_contains("branch_id"), "Order.branch_id");
    order.channel = decString(o.if_contains("channel"), "Order.channel");
    order.closedBy = decStringN(o.if_contains("closed_by"), "Order.closed_by");
    order.createdAt = decDateTime(o.if_contains("created_at"), "Order.created_at");
    order.customer = decObject(o.if_contains("customer"), "Order.customer", readBenchCustomer);
    order.discount = decInt(o.if_contains("discount"), "Order.discount");
    order.id = decString(o.if_contains("id"), "Order.id");
    order.itemCount = decInt(o.if_contains("item_count"), "Order.item_count");
    order.lines = decList(o.if_contains("lines"), "Order.lines", [](JsonArg e) {
        return decObject(e, "Order.lines[]", readBenchOrderLine);
    });
    order.note = decStringN(o.if_contains("note"), "Order.note");
    order.number = decInt(o.if_contains("number"), "Order.number");
    order.status = decString(o.if_contains("status"), "Order.status");
    order.subtotal = decInt(o.if_contains("subtotal"), "Order.subtotal");
    order.tax = decInt(o.if_contains("tax"), "Order.tax");
    order.total = decInt(o.if_contains("total"), "Order.total");
    return order;
}

QList<BenchOrder> decodeBenchOrders(const ApiResponse &response)
{
    return decodeResponse(response, "list_orders", [](JsonArg value) {
        return decList(value, "list_orders",
                       [](JsonArg e) { return decObject(e, "list_orders[]", readBenchOrder); });
    });
}

std::string benchId(char prefix, int n)
{
    return prefix + std::to_string(n);
}

// About 200 bytes per record, as the service writes them (no blanks).
const QByteArray &benchAnswerBody()
{
    static const QByteArray body = [] {
        static const char *kChannels[] = {"dine_in", "takeaway", "delivery", "talabat"};
        static const char *kStatuses[] = {"closed", "open", "voided", "refunded"};
        static const char *kNames[] = {"Omar Hassan", "Mona Adel", "سارة", "Karim Nabil", "يوسف"};
        json::array orders;
        for (int i = 0; i < 10000; ++i) {
            json::array lines;
            for (int l = 0; l < 1 + i % 2; ++l) {
                lines.push_back(json::object{{"product_id", benchId('p', (i * 7 + l) % 300)},
                                             {"quantity", 1 + (i + l) % 4},
                                             {"price", 2500 + 125 * ((i * 3 + l) % 40)}});
            }
            char createdAt[40];
            std::snprintf(createdAt, sizeof createdAt, "2026-%02d-%02dT%02d:%02d:%02d.%03dZ",
                          1 + i % 12, 1 + i % 28, i % 24, i % 60, (i * 7) % 60, i % 1000);
            json::object customer{{"id", benchId('c', i % 700)}, {"name", kNames[i % 5]}};
            customer["phone"] = json::value();
            json::object order;
            order["id"] = benchId('o', 100000 + i);
            order["number"] = 1 + i % 400;
            order["branch_id"] = benchId('b', i % 6);
            order["status"] = kStatuses[i % 4];
            order["channel"] = kChannels[i % 4];
            order["created_at"] = createdAt;
            order["subtotal"] = 15000 + i % 9000;
            order["discount"] = (i % 5) * 100;
            order["tax"] = 2100 + i % 1200;
            order["total"] = 17100 + i % 9000;
            order["item_count"] = lines.size();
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

void BM_BareParse(benchmark::State &state)
{
    const QByteArray &body = benchAnswerBody();
    for (auto _ : state) {
        json::value parsed = json::parse(json::string_view(body.constData(), size_t(body.size())));
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * body.size());
}

void BM_DecodeResponse(benchmark::State &state)
{
    const ApiResponse response{.status = 200, .headers = {}, .body = benchAnswerBody()};
    for (auto _ : state) {
        QList<BenchOrder> orders = decodeBenchOrders(response);
        benchmark::DoNotOptimize(orders);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * response.body.size());
}

BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeResponse)->Unit(benchmark::kMillisecond);

// Remembers the time per iteration of each benchmark (the mean when repeated) so the ratio can
// be printed.
class BenchRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const std::string &name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "mean") {
                    m_times[name] = run.GetAdjustedRealTime();
                    m_means.insert(name);
                }
            } else if (!m_means.contains(name)) {
                m_times[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    [[nodiscard]] const std::map<std::string, double> &times() const { return m_times; }

private:
    std::map<std::string, double> m_times;
    std::set<std::string> m_means;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    std::printf("answer body: %.2f MB, %d records\n", benchAnswerBody().size() / 1e6, 10000);
    BenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto &times = reporter.times();
    const auto bare = times.find("BM_BareParse");
    const auto decode = times.find("BM_DecodeResponse");
    if (bare != times.end() && decode != times.end() && bare->second > 0) {
        std::printf("bare Boost.JSON parse: %.2f ms\ndecodeResponse into records: %.2f ms\n"
                    "ratio decode / bare parse: %.2f (target <= 2)\n",
                    bare->second, decode->second, decode->second / bare->second);
    }
    benchmark::Shutdown();
    return 0;
}
