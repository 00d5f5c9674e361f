// The till sessions report over 5,000 sessions. One step: the answer's bytes decoded through the
// client's decoder, the sessions table's 17 columns built over the rows and its first page (50
// rows) painted offscreen. Its baseline: the same bytes read by Boost.JSON's parser straight into
// plain records (no tree between, texts through the tree's text pool), and the same visible cells
// drawn one text per cell into an image of the same size. Then the variance sort: a header press on
// the built table against the same order made from the decoded records with the least work (the
// rows with an amount packed beside their row in one word and radix sorted, those without after
// them). Medians of several runs, each printed beside its baseline.

#include "common/benchmarks.h"
#include "common/widget_app.h"

#include "reports/tills_views.h"

#include "kit/table.h"
#include "state/format/dash_format.h"
#include "state/i18n/strings.h"
#include "state/testing/time_port.h"

#include "api/client/call.h"
#include "api/client/reports_staff.h"
#include "api/codec.h"

#include "design/tokens/typography.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/parse.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace velto;

namespace {

namespace json = boost::json;
using velto::bench::medianOf;

constexpr int kSessions = 5000;
constexpr int kRuns = 9;
constexpr int kPageRows = 50;
// Room for the whole first page, every column at its width: what the page paints when scrolled
// through, in one frame.
constexpr int kWidth = 2600;
constexpr int kHeight = 300 + kPageRows * kit::DashTableGrid::kRowPitch;

QByteArray sessionsBody()
{
    std::string out = "[";
    for (int i = 0; i < kSessions; ++i) {
        const bool open = i % 17 == 0;
        const std::string variance = open ? "null" : std::to_string((i * 37) % 2001 - 1000);
        out += (i ? "," : "");
        out += R"({"till_id":"till-)" + std::to_string(i) + R"(","branch_id":"b)"
               + std::to_string(i % 4) + R"(","branch_name":"Branch )" + std::to_string(i % 4)
               + R"(","branch_code":"B)" + std::to_string(i % 4) + R"(","teller_id":"u)"
               + std::to_string(i % 40) + R"(","teller_name":"Teller )" + std::to_string(i % 40)
               + R"(","business_date":"2026-05-)" + std::to_string(10 + i % 18)
               + R"(","opened_at":"2026-05-)" + std::to_string(10 + i % 18) + R"(T07:)"
               + std::to_string(10 + i % 50) + R"(:00Z","closed_at":)"
               + (open ? std::string("null")
                       : R"("2026-05-)" + std::to_string(10 + i % 18) + R"(T16:00:00Z")")
               + R"(,"status":")" + (open ? "open" : "closed")
               + R"(","opening_cash":100000,"net_cash_payment":)" + std::to_string(i * 13 % 90000)
               + R"(,"pay_ins":0,"pay_outs":500,"cash_drops":20000,"cash_adjustments":0,)"
               + R"("closing_cash_declared":)" + (open ? "null" : "120000")
               + R"(,"closing_cash_system":)" + (open ? "null" : "121000")
               + R"(,"cash_discrepancy":)" + variance + R"(,"orders_count":)"
               + std::to_string(i % 90) + R"(,"net_sales":)" + std::to_string(i * 97 % 500000)
               + "}";
    }
    out += "]";
    return QByteArray(out.data(), qsizetype(out.size()));
}

struct Bench
{
    QByteArray body = sessionsBody();
    state::testing::TzTime rules;
    state::Translator t{std::make_shared<state::Strings>(state::StringTables{}),
                        QStringLiteral("en")};
    state::DashFormat format{QStringLiteral("en"), "Africa/Cairo", rules};
};

struct Built
{
    std::unique_ptr<kit::DashDataTable> table;
    std::shared_ptr<const QList<api::TillSessionRow>> rows;
};

void paint(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    widget->render(&image);
}

// Decoded, built into the table, its first page painted.
double pageStepMs(Bench &bench, Built &built)
{
    QElapsedTimer timer;
    timer.start();
    const api::ApiResponse response{.status = 200, .headers = {}, .body = bench.body};
    built.rows = std::make_shared<const QList<api::TillSessionRow>>(
        api::AnswerDecoder<QList<api::TillSessionRow>>::decode(response, "branch_till_sessions"));
    built.table = std::make_unique<kit::DashDataTable>();
    built.table->resize(kWidth, kHeight);
    built.table->setPageSize(kPageRows);
    built.table->setColumns(reports::tillColumns(bench.t, bench.format, built.rows));
    const auto rows = built.rows;
    built.table->setRows(int(rows->size()),
                         [rows](int row) { return QVariant(rows->at(row).tillId); });
    built.table->show();
    // Laid out as a shown window is before its first frame.
    QApplication::sendPostedEvents();
    paint(built.table.get());
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (built.table->shown().size() != std::size_t(kPageRows)
        || built.table->grid()->shownColumns().size() != 17) {
        std::fprintf(stderr, "tills_report: the first page is not the table's 50 rows and 17 "
                             "columns\n");
        std::exit(1);
    }
    return ms;
}

struct PlainSession
{
    QString tillId;
    QString businessDate;
    QString branchName;
    QString branchCode;
    QString tellerName;
    QString openedAt;
    qint64 figures[8]{};
    std::optional<qint64> closing[3];
    QString closedAt;
};

// The records read straight from the parser's events, no tree between: each key names the field
// its value goes to, texts through the tree's text pool (as the client's decoder reads them: a
// branch's name or a date repeated over thousands of rows is stored once).
class SessionsHandler
{
public:
    static constexpr std::size_t max_object_size = std::size_t(-1);
    static constexpr std::size_t max_array_size = std::size_t(-1);
    static constexpr std::size_t max_key_size = std::size_t(-1);
    static constexpr std::size_t max_string_size = std::size_t(-1);

    SessionsHandler(std::vector<PlainSession> &out, api::AnswerTextPool &texts)
        : m_out(out)
        , m_texts(texts)
    {}

    bool on_document_begin(boost::system::error_code &) { return true; }
    bool on_document_end(boost::system::error_code &) { return true; }
    bool on_array_begin(boost::system::error_code &) { return true; }
    bool on_array_end(std::size_t, boost::system::error_code &) { return true; }
    bool on_object_begin(boost::system::error_code &)
    {
        m_out.emplace_back();
        return true;
    }
    bool on_object_end(std::size_t, boost::system::error_code &) { return true; }
    bool on_key_part(json::string_view part, std::size_t, boost::system::error_code &)
    {
        m_part.append(part.data(), part.size());
        return true;
    }
    bool on_key(json::string_view last, std::size_t, boost::system::error_code &)
    {
        m_field = fieldOf(joined(last));
        m_part.clear();
        return true;
    }
    bool on_string_part(json::string_view part, std::size_t, boost::system::error_code &)
    {
        m_part.append(part.data(), part.size());
        return true;
    }
    bool on_string(json::string_view last, std::size_t, boost::system::error_code &)
    {
        if (QString *text = textField())
            *text = m_texts.text(joined(last));
        m_part.clear();
        return true;
    }
    bool on_number_part(json::string_view, boost::system::error_code &) { return true; }
    bool on_int64(std::int64_t value, json::string_view, boost::system::error_code &)
    {
        PlainSession &s = m_out.back();
        if (m_field >= kFigures && m_field < kFigures + 8)
            s.figures[m_field - kFigures] = value;
        else if (m_field >= kClosing && m_field < kClosing + 3)
            s.closing[m_field - kClosing] = value;
        return true;
    }
    bool on_uint64(std::uint64_t value, json::string_view text, boost::system::error_code &ec)
    {
        return on_int64(std::int64_t(value), text, ec);
    }
    bool on_double(double, json::string_view, boost::system::error_code &) { return true; }
    bool on_bool(bool, boost::system::error_code &) { return true; }
    bool on_null(boost::system::error_code &) { return true; }
    bool on_comment_part(json::string_view, boost::system::error_code &) { return true; }
    bool on_comment(json::string_view, boost::system::error_code &) { return true; }

private:
    // Texts 0-6, then the eight figures, then the three closing amounts; -1 for any other key.
    static constexpr int kFigures = 7;
    static constexpr int kClosing = 15;

    [[nodiscard]] std::string_view joined(json::string_view last)
    {
        if (m_part.empty())
            return {last.data(), last.size()};
        m_part.append(last.data(), last.size());
        return m_part;
    }
    [[nodiscard]] static int fieldOf(std::string_view key)
    {
        static const std::string_view keys[] = {"till_id",
                                                "business_date",
                                                "branch_name",
                                                "branch_code",
                                                "teller_name",
                                                "opened_at",
                                                "closed_at",
                                                "opening_cash",
                                                "net_cash_payment",
                                                "pay_ins",
                                                "pay_outs",
                                                "cash_drops",
                                                "cash_adjustments",
                                                "orders_count",
                                                "net_sales",
                                                "closing_cash_declared",
                                                "closing_cash_system",
                                                "cash_discrepancy"};
        for (int i = 0; i < int(std::size(keys)); ++i)
            if (keys[i] == key)
                return i;
        return -1;
    }
    [[nodiscard]] QString *textField()
    {
        PlainSession &s = m_out.back();
        QString *const fields[] = {&s.tillId,     &s.businessDate, &s.branchName, &s.branchCode,
                                   &s.tellerName, &s.openedAt,     &s.closedAt};
        return m_field >= 0 && m_field < kFigures ? fields[m_field] : nullptr;
    }

    std::vector<PlainSession> &m_out;
    api::AnswerTextPool &m_texts;
    std::string m_part;
    int m_field = -1;
};

std::vector<PlainSession> bareRecords(Bench &bench)
{
    std::vector<PlainSession> out;
    out.reserve(std::size_t(kSessions));
    api::AnswerTextPool texts(std::size_t(bench.body.size()));
    json::parse_options options;
    json::basic_parser<SessionsHandler> parser(options, out, texts);
    boost::system::error_code failed;
    parser.write_some(false, bench.body.constData(), std::size_t(bench.body.size()), failed);
    if (failed || out.size() != std::size_t(kSessions)) {
        std::fprintf(stderr, "tills_report: the bare reader did not read the sessions\n");
        std::exit(1);
    }
    return out;
}

// Read bare into records, the same 50 rows × 17 cells drawn as one text each.
double plainStepMs(Bench &bench, std::vector<PlainSession> &records)
{
    QElapsedTimer timer;
    timer.start();
    records = bareRecords(bench);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(design::DashType::body().font());
    const double cell = double(kWidth) / 17.0;
    const double pitch = kit::DashTableGrid::kRowPitch;
    for (int r = 0; r < kPageRows && r < int(records.size()); ++r) {
        const PlainSession &s = records[std::size_t(r)];
        QStringList texts = {s.businessDate, s.branchName, s.branchCode, s.tellerName, s.openedAt};
        for (const qint64 figure : s.figures)
            texts << bench.format.fmtMoney(state::Piastres(figure));
        for (const auto &closing : s.closing)
            texts << (closing ? bench.format.fmtMoney(state::Piastres(*closing))
                              : QStringLiteral("—"));
        texts << s.closedAt;
        for (int c = 0; c < texts.size() && c < 17; ++c)
            painter.drawText(QRectF(c * cell, 200 + r * pitch, cell, pitch), Qt::AlignVCenter,
                             texts[c]);
    }
    painter.end();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The table's sort of the variance column: each row's key read through the column, then the
// kit's stable order of them.
double sortStepMs(Built &built)
{
    const kit::DashColumn *variance = nullptr;
    for (const kit::DashColumn *column : built.table->visibleColumns())
        if (column->key == u"variance")
            variance = column;
    if (!variance) {
        std::fprintf(stderr, "tills_report: no variance column\n");
        std::exit(1);
    }
    QElapsedTimer timer;
    timer.start();
    std::vector<kit::DashSortKey> keys;
    keys.reserve(std::size_t(kSessions));
    for (int row = 0; row < kSessions; ++row)
        keys.push_back(variance->sortKey(row));
    const std::vector<int> order = kit::dashSortedRows(keys, kit::DashSortOrder::Ascending);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (order.size() != std::size_t(kSessions)) {
        std::fprintf(stderr, "tills_report: the sort lost rows\n");
        std::exit(1);
    }
    return ms;
}

// The whole header press, for reference: the sort and the table shown again.
double pressStepMs(Built &built)
{
    built.table->setSort(std::nullopt);
    QElapsedTimer timer;
    timer.start();
    built.table->pressHeader(QStringLiteral("variance"));
    (void)built.table->processed();
    return double(timer.nsecsElapsed()) / 1e6;
}

// A stable least-significant-digit radix sort of packed (amount, row) items by the amount in
// their high half, a byte a pass; a byte every amount shares is skipped, so small amounts take two
// passes. The rows in the low half come in ascending order and stay so among equal amounts.
void radixSortByAmount(std::vector<quint64> &items)
{
    std::array<std::array<std::size_t, 256>, 4> counts{};
    for (const quint64 item : items)
        for (int b = 0; b < 4; ++b)
            ++counts[std::size_t(b)][(item >> (32 + 8 * b)) & 0xFF];
    // Written whole before it is read: no zeroing.
    auto spare = std::make_unique_for_overwrite<quint64[]>(items.size());
    quint64 *from = items.data();
    quint64 *to = spare.get();
    for (int b = 0; b < 4; ++b) {
        auto &count = counts[std::size_t(b)];
        if (std::find(count.begin(), count.end(), items.size()) != count.end())
            continue;
        std::size_t at = 0;
        for (std::size_t &c : count)
            at += std::exchange(c, at);
        const int shift = 32 + 8 * b;
        for (std::size_t i = 0; i < items.size(); ++i)
            to[count[(from[i] >> shift) & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    if (from != items.data())
        std::copy(from, from + items.size(), items.data());
}

double plainSortMs(const QList<api::TillSessionRow> &rows)
{
    QElapsedTimer timer;
    timer.start();
    // The table's order, none last and equal amounts in row order, with the least work: the rows
    // with an amount packed beside it in one word and radix sorted by it, those without after
    // them as they come. Amounts past 32 bits take a stable sort of (amount, row) pairs instead.
    const int count = int(rows.size());
    std::vector<quint64> packed;
    packed.reserve(std::size_t(count));
    std::vector<int> none;
    bool narrow = true;
    for (int row = 0; row < count; ++row) {
        if (const std::optional<qint64> amount
            = rows[row].cashDiscrepancy ? std::optional(rows[row].cashDiscrepancy->value())
                                        : std::nullopt) {
            narrow = narrow && *amount == qint64(qint32(*amount));
            // The sign bit flipped, so the unsigned order is the signed order of the amounts.
            const quint64 key = quint32(qint32(*amount)) ^ 0x80000000u;
            packed.push_back(key << 32 | quint32(row));
        } else {
            none.push_back(row);
        }
    }
    std::vector<int> order;
    order.reserve(std::size_t(count));
    if (narrow) {
        radixSortByAmount(packed);
        for (const quint64 item : packed)
            order.push_back(int(quint32(item)));
    } else {
        std::vector<std::pair<qint64, int>> amounts;
        for (const quint64 item : packed)
            amounts.emplace_back(rows[int(quint32(item))].cashDiscrepancy->value(),
                                 int(quint32(item)));
        std::stable_sort(amounts.begin(), amounts.end(),
                         [](const auto &x, const auto &y) { return x.first < y.first; });
        for (const auto &[amount, row] : amounts)
            order.push_back(row);
    }
    order.insert(order.end(), none.begin(), none.end());
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (order.size() != std::size_t(kSessions)
        || !std::is_sorted(order.begin(), order.end() - qsizetype(none.size()), [&](int x, int y) {
               return *rows[x].cashDiscrepancy < *rows[y].cashDiscrepancy;
           }))
        std::exit(1);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    velto::bench::BenchWidgetApp app(argc, argv);
    Bench bench;
    Built built;
    std::vector<PlainSession> records;
    // One of each first, untimed: fonts and caches warmed for both.
    (void)pageStepMs(bench, built);
    (void)plainStepMs(bench, records);
    std::vector<double> page, plain, sort, plainSort, press;
    for (int run = 0; run < kRuns; ++run) {
        page.push_back(pageStepMs(bench, built));
        plain.push_back(plainStepMs(bench, records));
        sort.push_back(sortStepMs(built));
        plainSort.push_back(plainSortMs(*built.rows));
        press.push_back(pressStepMs(built));
    }
    const double pageMs = medianOf(page), plainMs = medianOf(plain);
    const double sortMs = medianOf(sort), plainSortMedian = medianOf(plainSort);
    std::printf("tills_report %d sessions decoded, 17-column table built, first page painted: "
                "median %.2f ms\n",
                kSessions, pageMs);
    std::printf(
        "  bare parse straight into records, the same cells drawn (baseline): median %.2f ms"
        "; ratio %.2f (target <= 1.5)\n",
        plainMs, pageMs / plainMs);
    velto::bench::Targets targets("tills_report");
    targets.hold(pageMs / plainMs <= 1.5, "first page painted");
    std::printf("tills_report sort by variance: median %.3f ms\n", sortMs);
    std::printf("  %d optional amounts packed beside their rows, radix sorted (baseline): "
                "median %.3f ms"
                "; ratio %.2f (target <= 1.5)\n",
                kSessions, plainSortMedian, sortMs / plainSortMedian);
    targets.hold(sortMs / plainSortMedian <= 1.5, "sort by variance");
    std::printf(
        "  the whole header press on the table, sort and page shown again: median %.3f ms\n",
        medianOf(press));
    return targets.exitCode();
}
