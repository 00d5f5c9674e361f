// The waste log's export of 50,000 movements: 100 pages of 500, recorded once from the demo
// service holding that many waste movements at one branch, then replayed by a transport. Ours:
// the whole log gathered page by page through the client's decoding, the rows made into the
// waste workbook, described by the exporter and written by the bridge's writer. The baseline:
// the same 100 answer bodies parsed with Boost.JSON into plain rows and written with bare
// libxlsxwriter in constant-memory mode, the same cells (the same serial dates in the branch's
// zone, the same words, each row's cost and their total) with the same formats, each look made
// once as the app's writer makes it, widths and title rows, and the reasons' sheet beside it.
// Medians of several runs.

#include "common/bare_xlsx.h"
#include "common/benchmarks.h"

#include "inventory/data/ingredients_data.h"
#include "inventory/data/stock_labels.h"
#include "inventory/data/waste_log.h"

#include "bridge/sheets/workbook_writer.h"

#include "mock/admin/register.h"
#include "mock/inventory/register.h"
#include "mock/menu/register.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "pages/testing/area_fixture.h"
#include "platform/testing/run_task.h"
#include "state/exports/exporter.h"
#include "state/format/dash_format.h"
#include "state/testing/catalog_port.h"
#include "state/testing/fake_transport.h"
#include "state/testing/time_port.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <xlsxwriter.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace velto;
namespace json = boost::json;

namespace {

// Counts the whole log, the seed's own waste included; recordedPages only adds the rows still
// lacking.
constexpr int kMovements = 50'000;
// Both the limit of each recorded request and the divisor that maps a replayed offset back to its
// page, so the two must stay the same number.
constexpr int kPage = 500;
constexpr int kRuns = 5;
// Used by the exporter's format and by the baseline's serial(), so both sides turn the same
// instants into the same local dates.
const char *const kZone = "Africa/Cairo";

using velto::bench::bareFormat;
using velto::bench::medianOf;

// ---- The recording -----------------------------------------------------------------------

constexpr qint64 kSeptember = 1'788'220'800'000; // 2026-09-01T00:00:00Z

// Qt::UTC makes the text end in Z and ISODateWithMs keeps three decimals, as in
// "2026-09-01T00:00:50.000Z". isoMillis reads these fixed positions back.
std::string isoText(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
}

// The demo service with that many waste movements at Zamalek, each page of the log as it
// answers it.
std::vector<std::string> recordedPages()
{
    auto server = std::make_shared<mock::MockServer>(std::make_shared<mock::MockContext>(),
                                                     mock::Persona::Owner);
    const auto rules = std::make_shared<state::testing::LocalCatalogPort>();
    mock::registerMockAreas(*server,
                            {mock::admin::adminDemo(), mock::inventory::inventoryDemo(rules),
                             mock::menu::menuDemo(rules)});
    mock::MockDb &db = server->context().db();
    mock::MockTable &movements = db.table(QStringLiteral("stock_movements"));
    const std::string branch = mock::SeedIds::zamalek().toStdString();
    const char *const ingredients[][2]
        = {{"Oat milk", "ml"},      {"Espresso beans", "g"}, {"Croissant", "pcs"},
           {"Vanilla syrup", "ml"}, {"Matcha powder", "g"},  {"12oz paper cup", "pcs"}};
    const char *const reasons[] = {"expired", "spoiled", "dropped", "overproduction", "other"};
    const char *const sources[][2]
        = {{"waste", "dashboard"}, {"waste", "pos"}, {"order", "order"}, {"refund", "refund"}};
    // The seed's own waste at the branch counts towards the log's length.
    mock::MockRowQuery seeded;
    // Both keys are checked for presence and type before they are compared, so a row with a
    // missing or null field is simply not counted.
    seeded.where = [&branch](const json::object &row) {
        const json::value *type = row.if_contains("movement_type");
        const json::value *at = row.if_contains("branch_id");
        return type && type->is_string() && type->as_string() == "waste" && at && at->is_string()
               && at->as_string() == branch;
    };
    const int already = int(movements.query(seeded).size());
    // Stops short by what the seed already holds, which brings the branch to kMovements rows. At
    // 50 seconds apart even n = 49,999 falls on 29 September, so the added rows stay within the
    // month.
    for (int n = 0; n < kMovements - already; ++n) {
        // One every 50 seconds through September; every seventh came in two hours late from a
        // till that was offline.
        const qint64 ms = kSeptember + qint64(n) * 50'000;
        const std::string at = isoText(ms);
        // Two hours is 7,200,000 ms, far beyond the 300,000 ms that bareRow allows, so these rows
        // fill the received column. The others carry equal times and leave it blank.
        const std::string received = n % 7 == 0 ? isoText(ms + 2 * 3'600'000) : at;
        const auto &ingredient = ingredients[n % 6];
        const auto &source = sources[n % 4];
        json::object row;
        row["id"] = "wm-" + std::to_string(n);
        row["branch_id"] = branch;
        row["branch_name"] = "Zamalek";
        row["org_ingredient_id"] = "ing-" + std::to_string(n % 6);
        row["ingredient_name"] = ingredient[0];
        row["unit"] = ingredient[1];
        row["movement_type"] = "waste";
        // Waste leaves the stock, so the quantity is negative, from -1.0 to -10.75 in steps of a
        // quarter. bareRow takes the sign off again.
        row["quantity"] = -(1.0 + (n % 40) * 0.25);
        row["balance_after"] = 100.0;
        row["below_zero"] = false;
        row["unit_cost"] = 12;
        row["unit_cost_exact"] = 12.5;
        row["reason"] = reasons[n % 5];
        row["note"] = nullptr;
        row["source_type"] = source[0];
        row["source_id"] = nullptr;
        row["created_at"] = received;
        row["created_by"] = "u-karim";
        row["created_by_name"] = n % 3 ? "Karim Adel" : "Nada Samir";
        row["approved_by_name"] = n % 11 == 0 ? json::value("Layla Hassan") : json::value(nullptr);
        row["waste_source"] = source[1];
        row["occurred_at"] = at;
        row["received_at"] = received;
        // The remainders of 4 follow the sources table: 1 is the till's waste, which alone gets a
        // device, while 2 and 3 are orders and refunds, which alone get an order number.
        row["device_name"] = n % 4 == 1 ? json::value("Counter 1") : json::value(nullptr);
        row["order_display_number"]
            = n % 4 >= 2 ? json::value("#" + std::to_string(1000 + n % 900)) : json::value(nullptr);
        row["waste_subject_kind"] = n % 5 == 0 ? "menu_item" : "ingredient";
        row["waste_subject_name"] = n % 5 == 0 ? json::value("Flat white") : json::value(nullptr);
        row["waste_size_label"] = n % 5 == 0 ? json::value("Medium") : json::value(nullptr);
        // The quantity times 12.5 in hundredths, rounded half up. For n = 1 that is 1.25 * 1250 =
        // 1562.5, stored as 1563.
        row["waste_value_minor"] = std::int64_t(std::floor((1.0 + (n % 40) * 0.25) * 1250 + 0.5));
        movements.insert(std::move(row), false);
    }
    std::vector<std::string> pages;
    // The bound is inclusive, so 101 answers are recorded: offsets 0 to 49,500 hold the movements
    // and offset 50,000 starts past the last of them. main takes that one off when it prints the
    // page count.
    for (int offset = 0; offset <= kMovements; offset += kPage) {
        api::ApiRequest request;
        request.method = QStringLiteral("GET");
        request.path = QStringLiteral("/inventory/branches/%1/waste").arg(mock::SeedIds::zamalek());
        request.query.add(QStringLiteral("limit"), QString::number(kPage));
        request.query.add(QStringLiteral("offset"), QString::number(offset));
        const mock::MockResponse answer
            = platform::testing::runTask(server->respond(std::move(request)));
        // A failed page ends the program, since a recording with a gap would make both sides time
        // a shorter log.
        if (answer.status != 200) {
            std::fprintf(stderr, "inventory_waste_export: the demo answered %d: %s\n",
                         answer.status, answer.body.constData());
            std::exit(1);
        }
        pages.push_back(answer.body.toStdString());
    }
    return pages;
}

// ---- Ours --------------------------------------------------------------------------------

std::size_t oursBytes(const std::vector<std::string> &pages, const state::DashExporter &exporter,
                      const state::Translator &t)
{
    // A fresh transport for each call, so no run finds anything left from the one before. Its
    // handler only borrows the pages, which must outlive the fetch.
    auto transport = std::make_shared<state::testing::FakeTransport>();
    transport->handler = [&pages](const api::ApiRequest &request) {
        const int offset = pages::testing::queryValue(request, QStringLiteral("offset")).toInt();
        // Offset 1000 answers pages[2]. This holds only while the client asks in steps of kPage:
        // with steps of 250, offset 250 would give page 0 again and rows would repeat.
        const auto at = std::size_t(offset / kPage);
        // Past the recording the answer is an empty list, so a client that asks on until it finds
        // no more rows still comes to an end.
        return state::testing::jsonAnswer(at < pages.size() ? pages[at] : std::string("[]"));
    };
    QList<api::StockMovement> rows = platform::testing::runTask(
        inventory::fetchWholeWasteLog(transport, mock::SeedIds::zamalek()));
    // The workbook's description is turned into JSON text for the writer, so making that text is
    // part of the time measured for our side.
    const std::string description = json::serialize(
        exporter.workbookSpec(inventory::wasteWorkbook(t, std::move(rows), {})).toJson());
    auto file = bridge::write_workbook(description, std::nullopt);
    if (!file) {
        std::fprintf(stderr, "inventory_waste_export: export failed: %s\n",
                     file.error().text().c_str());
        std::exit(1);
    }
    // The size is only printed beside the timing; nothing compares it with the baseline's.
    return file->size();
}

// ---- The baseline ------------------------------------------------------------------------

// One movement as the baseline writes it: its texts viewed in the parsed page.
struct BareRow
{
    std::int64_t when = 0;                // ms since the epoch
    // Unset when the two times lie within five minutes of each other; the cell is then written
    // blank.
    std::optional<std::int64_t> received; // when it came in late
    // The views from here on point into the parsed page's memory, so a BareRow must be written out
    // before its page is dropped. The exception is a source that fell back to a literal.
    std::string_view ingredient;
    double quantity = 0;
    std::string_view unit;
    // Unset when the row carries no numeric value; the cell is then blank and the total is left as
    // it was.
    std::optional<double> cost; // pounds
    std::string_view size;
    std::string_view reason;
    std::string_view by;
    std::string_view approvedBy;
    std::string_view item;
    std::string_view source;
    std::string_view device;
    std::string_view order;
};

// What the bare writer is handed, made before it is timed: the sheet's words and its columns'
// widths and number formats, read from the exporter's description of the same sheet.
struct BareSheet
{
    std::string title;
    std::string subtitle;
    std::string totals;
    // The reasons' sheet: its tab name, subtitle and headers.
    std::string reasonsName;
    std::string reasonsSubtitle;
    std::vector<std::string> reasonsHeaders;
    std::vector<double> reasonsWidths;
    std::vector<std::string> headers;
    // One entry per header, in the same order as headers and numFmts, because bareBytes indexes
    // all three by column number.
    std::vector<double> widths;
    std::vector<std::optional<std::string>> numFmts;
    // std::less<> lets these maps be searched with a string_view directly, so a lookup builds no
    // std::string for each row.
    std::map<std::string, std::string, std::less<>> units;
    std::map<std::string, std::string, std::less<>> reasons;
    std::map<std::string, std::string, std::less<>> sources;
    std::string missing;
};

BareSheet bareSheet(const state::DashExporter &exporter, const state::Translator &t)
{
    // A single made-up movement is enough here, because only the titles, headers, widths, formats
    // and the totals label are read from the description, never the row's cells.
    api::StockMovement one;
    one.quantity = -1;
    QList<api::StockMovement> rows{one};
    const state::WorkbookSpec spec = exporter.workbookSpec(inventory::wasteWorkbook(t, rows, {}));
    const json::value described = spec.toJson();
    const json::object &sheet = described.at("sheets").at(0).as_object();
    BareSheet out;
    out.title = std::string(sheet.at("title").as_string());
    out.subtitle = std::string(sheet.at("subtitle").as_string());
    out.totals = std::string(sheet.at("totals_row").at(0).as_string());
    // The description's sheets are taken by position: the log first, the reasons second. A change
    // of their order in the workbook would swap the words without any error here.
    const json::object &reasons = described.at("sheets").at(1).as_object();
    out.reasonsName = std::string(reasons.at("name").as_string());
    out.reasonsSubtitle = std::string(reasons.at("subtitle").as_string());
    for (const json::value &column : reasons.at("columns").as_array()) {
        out.reasonsHeaders.push_back(std::string(column.at("header").as_string()));
        out.reasonsWidths.push_back(column.at("width").to_number<double>());
    }
    for (const json::value &column : sheet.at("columns").as_array()) {
        out.headers.push_back(std::string(column.at("header").as_string()));
        const json::value *width = column.as_object().if_contains("width");
        // A log column may come without a width and then gets 8.43, Excel's usual default. The
        // reasons' columns above must have one, since at() throws when the key is missing.
        out.widths.push_back(width && width->is_number() ? width->to_number<double>() : 8.43);
        const json::value *fmt = column.as_object().if_contains("num_fmt");
        out.numFmts.push_back(fmt && fmt->is_string()
                                  ? std::optional<std::string>(std::string(fmt->as_string()))
                                  : std::nullopt);
    }
    // These lists cover the keys that recordedPages writes. A key found in none of them is written
    // as it stands by bareWord.
    for (const char *unit : {"ml", "g", "pcs"})
        out.units[unit] = inventory::unitLabel(t, QString::fromLatin1(unit)).toStdString();
    for (const char *reason : {"expired", "spoiled", "dropped", "overproduction", "other"})
        out.reasons[reason]
            = inventory::wasteReasonLabel(t, QString::fromLatin1(reason)).toStdString();
    for (const char *source : {"dashboard", "pos", "order", "refund"})
        out.sources[source]
            = inventory::wasteSourceLabel(t, QString::fromLatin1(source)).toStdString();
    out.missing = state::kMissingText.toStdString();
    return out;
}

std::string_view textOf(const json::object &row, std::string_view key)
{
    // A missing key, a null and a value of another type all come back as an empty view, which is
    // why the callers test only for empty.
    const json::value *value = row.if_contains(key);
    return value && value->is_string() ? std::string_view(value->as_string()) : std::string_view();
}

// "YYYY-MM-DDTHH:MM:SS(.mmm)Z" to ms since the epoch.
std::int64_t isoMillis(std::string_view text)
{
    using namespace std::chrono;
    // Reads plain decimal digits at fixed positions and does not check them, so the text must
    // already have the layout given above. It stops at the end of the text.
    const auto number = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length && i < text.size(); ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    const year_month_day day{year(number(0, 4)), month(unsigned(number(5, 2))),
                             std::chrono::day(unsigned(number(8, 2)))};
    // With whole seconds the character at index 19 is Z, not a point, and the milliseconds are 0.
    const int millis = text.size() > 20 && text[19] == '.' ? number(20, 3) : 0;
    // For "2026-09-01T02:00:50.000Z" the day gives 1,788,220,800,000 and the time of day (120 * 60
    // + 50) * 1000 = 7,250,000, together 1,788,228,050,000.
    return duration_cast<milliseconds>(sys_days(day).time_since_epoch()).count()
           + ((number(11, 2) * 60 + number(14, 2)) * 60 + number(17, 2)) * 1000LL + millis;
}

std::string_view bareSource(std::string_view sourceType, std::string_view wasteSource)
{
    // A known waste_source wins. Only without one does the source type decide, and then only for
    // refunds and orders: type "waste" with no waste_source becomes "dashboard".
    if (wasteSource == "pos" || wasteSource == "order" || wasteSource == "refund"
        || wasteSource == "dashboard")
        return wasteSource;
    if (sourceType == "refund" || sourceType == "order")
        return sourceType;
    return "dashboard";
}

BareRow bareRow(const json::object &row)
{
    BareRow r;
    const std::int64_t created = isoMillis(textOf(row, "created_at"));
    const std::string_view occurredText = textOf(row, "occurred_at");
    const std::string_view receivedText = textOf(row, "received_at");
    // A row without its own time of occurrence is dated by its creation, and then never counts as
    // late, since there is nothing to compare.
    r.when = occurredText.empty() ? created : isoMillis(occurredText);
    if (!occurredText.empty()) {
        const std::int64_t received = receivedText.empty() ? created : isoMillis(receivedText);
        // The gap counts in either direction and must be more than five minutes: exactly 300,000
        // ms still leaves the received time unset.
        if (std::llabs(received - r.when) > 300'000)
            r.received = received;
    }
    r.ingredient = textOf(row, "ingredient_name");
    r.quantity = std::fabs(row.at("quantity").to_number<double>()) + 0.0;
    r.unit = textOf(row, "unit");
    // The value is in hundredths, so 1563 becomes 15.63. A null or missing value leaves the cost
    // unset, not zero.
    if (const json::value *cost = row.if_contains("waste_value_minor"); cost && cost->is_number())
        r.cost = cost->to_number<double>() / 100.0;
    r.reason = textOf(row, "reason");
    r.by = textOf(row, "created_by_name");
    r.approvedBy = textOf(row, "approved_by_name");
    // Only a menu item has an item and a size in the sheet. For an ingredient both stay empty,
    // even if the row names a subject.
    if (textOf(row, "waste_subject_kind") == "menu_item") {
        r.item = textOf(row, "waste_subject_name");
        r.size = textOf(row, "waste_size_label");
    }
    r.source = bareSource(textOf(row, "source_type"), textOf(row, "waste_source"));
    r.device = textOf(row, "device_name");
    r.order = textOf(row, "order_display_number");
    return r;
}

// The sheet's word for a key, else the key itself; written as a C string.
const char *bareWord(const std::map<std::string, std::string, std::less<>> &words,
                     std::string_view key, std::string &scratch)
{
    // The result points either into the map or into scratch, so it holds only until the same
    // scratch string is used again.
    const auto found = words.find(key);
    if (found != words.end())
        return found->second.c_str();
    scratch.assign(key);
    return scratch.c_str();
}

// A viewed text as the C string the writer takes.
const char *bareText(std::string_view text, std::string &scratch)
{
    // A view into the parsed page need not end in a zero byte, which the C writer needs, so the
    // text is copied. Reusing the string saves an allocation once it has grown.
    scratch.assign(text);
    return scratch.c_str();
}

std::size_t bareBytes(const std::vector<std::string> &pages, const BareSheet &sheet,
                      state::TimePort &rules)
{
    bench::BareWorkbook file("bench-waste");
    lxw_workbook *wb = file.book();
    lxw_worksheet *ws = workbook_add_worksheet(wb, sheet.title.c_str());
    constexpr lxw_color_t kBrand = 0x0D6273, kWhite = 0xFFFFFF, kZebra = 0xF4F7F8, kText = 0x1F2933,
                          kMuted = 0x6B7780;
    const auto columns = lxw_col_t(sheet.headers.size());
    lxw_format *title = bareFormat(wb, 16, true, kBrand, std::nullopt, LXW_ALIGN_RIGHT, nullptr);
    format_set_indent(title, 2);
    lxw_format *subtitle
        = bareFormat(wb, 9, false, kMuted, std::nullopt, LXW_ALIGN_CENTER, nullptr);
    lxw_format *header = bareFormat(wb, 10, true, kWhite, kBrand, LXW_ALIGN_CENTER, nullptr);
    bench::BareFormats looks(wb);
    // One format per column in each list, alike but for the fill, so a row picks its list once and
    // then indexes it by column.
    std::vector<lxw_format *> even, odd;
    for (const auto &fmt : sheet.numFmts) {
        even.push_back(
            looks.get(10, false, kText, kZebra, LXW_ALIGN_CENTER, fmt ? fmt->c_str() : nullptr));
        odd.push_back(
            looks.get(10, false, kText, kWhite, LXW_ALIGN_CENTER, fmt ? fmt->c_str() : nullptr));
    }
    worksheet_set_landscape(ws);
    // One page wide and, with 0, as many pages tall as the rows need.
    worksheet_fit_to_pages(ws, 1, 0);
    // Freezes rows 0 to 6, the titles and the header, so the data must start at row 7.
    worksheet_freeze_panes(ws, 7, 0);
    for (lxw_col_t c = 0; c < columns; ++c)
        worksheet_set_column(ws, c, c, sheet.widths[c], nullptr);
    // Constant-memory mode keeps only the current row and writes it out when a later one starts.
    // The rows must therefore be written from top to bottom: titles, header, data, totals.
    worksheet_set_row(ws, 0, 80 * 0.75, nullptr);
    worksheet_merge_range(ws, 0, 0, 0, columns - 1, sheet.title.c_str(), title);
    worksheet_merge_range(ws, 1, 0, 1, columns - 1, sheet.subtitle.c_str(), subtitle);
    worksheet_set_row(ws, 2, 8 * 0.75, nullptr);
    worksheet_set_row(ws, 5, 8 * 0.75, nullptr);
    worksheet_set_row(ws, 6, 35 * 0.75, nullptr);
    for (lxw_col_t c = 0; c < columns; ++c)
        worksheet_write_string(ws, 6, c, sheet.headers[c].c_str(), header);
    // Called for each written date, so the conversion to the branch's local time is part of the
    // baseline's cost too.
    const auto serial = [&](std::int64_t ms) {
        return state::toExcelDateSerial(rules, state::Instant(std::chrono::milliseconds(ms)),
                                        kZone);
    };
    // Each page parsed into one block reused from page to page and its rows written from the
    // parsed values at once, as they come.
    std::vector<unsigned char> block;
    json::parse_options options;
    options.max_depth = 512;
    // One scratch string for each text cell of a row, kept outside the loops so their memory
    // serves all rows.
    std::string a, b, c, d, e, g, h, k, m;
    // Counts rows across all pages, not within one: it sets the sheet row and the banding, and
    // finally the place of the totals row.
    std::size_t i = 0;
    double costs = 0;
    for (const std::string &page : pages) {
        // Must come before the pool is made, because growing the vector can move the memory the
        // pool points at. It never shrinks: a page of 100,000 bytes asks for 204,096, and a
        // smaller one after it keeps that block.
        block.resize(std::max(block.size(), 2 * page.size() + 4096));
        json::monotonic_resource pool(block.data(), block.size());
        // Declared after the pool, so it is destroyed before it. The next page can then overwrite
        // the block with nothing still pointing into it.
        const json::value parsed = json::parse(page, json::storage_ptr(&pool), options);
        for (const json::value &item : parsed.as_array()) {
            const BareRow r = bareRow(item.as_object());
            const auto row = lxw_row_t(7 + i);
            worksheet_set_row(ws, row, 27 * 0.75, nullptr);
            // Chosen before the counter moves on, so the first data row, at index 0, gets the
            // shaded formats.
            const auto &f = i % 2 == 0 ? even : odd;
            ++i;
            worksheet_write_number(ws, row, 0, serial(r.when), f[0]);
            // A blank cell written with a format keeps its fill; leaving the cell out would break
            // the row's band of colour.
            if (r.received)
                worksheet_write_number(ws, row, 1, serial(*r.received), f[1]);
            else
                worksheet_write_blank(ws, row, 1, f[1]);
            worksheet_write_string(ws, row, 2, bareText(r.ingredient, a), f[2]);
            worksheet_write_number(ws, row, 3, r.quantity, f[3]);
            worksheet_write_string(ws, row, 4, bareWord(sheet.units, r.unit, b), f[4]);
            if (r.cost) {
                worksheet_write_number(ws, row, 5, *r.cost, f[5]);
                // Added up here because the writer does not calculate formulas; the sum becomes
                // the stored result of the totals formula.
                costs += *r.cost;
            } else {
                worksheet_write_blank(ws, row, 5, f[5]);
            }
            // A missing reason or name shows the missing-value text, while an empty approver,
            // item, device or order number below leaves its cell empty.
            worksheet_write_string(ws, row, 6,
                                   r.reason.empty() ? sheet.missing.c_str()
                                                    : bareWord(sheet.reasons, r.reason, c),
                                   f[6]);
            worksheet_write_string(ws, row, 7,
                                   r.by.empty() ? sheet.missing.c_str() : bareText(r.by, d), f[7]);
            worksheet_write_string(ws, row, 8, bareText(r.approvedBy, e), f[8]);
            if (r.size.empty()) {
                worksheet_write_string(ws, row, 9, bareText(r.item, g), f[9]);
            } else {
                // Puts the size after the item, as in "Flat white (Medium)".
                g.assign(r.item).append(" (").append(r.size).append(")");
                worksheet_write_string(ws, row, 9, g.c_str(), f[9]);
            }
            worksheet_write_string(ws, row, 10, bareWord(sheet.sources, r.source, h), f[10]);
            worksheet_write_string(ws, row, 11, bareText(r.device, k), f[11]);
            worksheet_write_string(ws, row, 12, bareText(r.order, m), f[12]);
        }
    }
    // The totals row: the label, and the costs' sum with its figure.
    const auto last = lxw_row_t(7 + i);
    lxw_format *totals = looks.get(10, true, kWhite, kBrand, LXW_ALIGN_CENTER, nullptr);
    // Column 5 holds the costs, so the total takes that column's number format. main has checked
    // for 13 columns, so the index exists.
    lxw_format *money = looks.get(10, true, kWhite, kBrand, LXW_ALIGN_CENTER,
                                  sheet.numFmts[5] ? sheet.numFmts[5]->c_str() : nullptr);
    worksheet_set_row(ws, last, 32 * 0.75, nullptr);
    for (lxw_col_t col = 0; col < columns; ++col) {
        if (col == 5) {
            // The row index counts from 0 and the formula's rows from 1, so the index of the
            // totals row is also the number of the last data row. With 50,000 movements it is
            // 50,007, giving SUM(F8:F50007).
            const std::string formula = "SUM(F8:F" + std::to_string(last) + ")";
            // Stores the sum beside the formula, so a reader that does not recalculate still shows
            // the total.
            worksheet_write_formula_num(ws, last, col, formula.c_str(), money, costs);
        } else {
            // The other columns get an empty text with the totals format, so the coloured band
            // runs across the whole sheet.
            worksheet_write_string(ws, last, col, col == 0 ? sheet.totals.c_str() : "", totals);
        }
    }
    // The reasons' sheet, headed as the first.
    lxw_worksheet *reasons = workbook_add_worksheet(wb, sheet.reasonsName.c_str());
    // The titles are merged over six columns however many the description lists; a column beyond
    // its widths gets 18.
    const auto reasonColumns = lxw_col_t(6);
    for (lxw_col_t col = 0; col < reasonColumns; ++col)
        worksheet_set_column(reasons, col, col,
                             col < sheet.reasonsWidths.size() ? sheet.reasonsWidths[col] : 18.0,
                             nullptr);
    worksheet_merge_range(reasons, 0, 0, 0, reasonColumns - 1, sheet.title.c_str(), title);
    worksheet_merge_range(reasons, 1, 0, 1, reasonColumns - 1, sheet.reasonsSubtitle.c_str(),
                          subtitle);
    for (lxw_col_t col = 0; col < lxw_col_t(sheet.reasonsHeaders.size()); ++col)
        worksheet_write_string(reasons, 6, col, sheet.reasonsHeaders[col].c_str(), header);
    return file.finish();
}

// Times one whole call, so anything that should stay out of the figure must be done before it, as
// the recording and the sheet's words are.
template<typename F> double wasteMs(F &&run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Recorded once, before any timing, so the demo service's own work is in neither figure.
    const std::vector<std::string> pages = recordedPages();
    state::testing::TzTime rules;
    const state::DashFormat format{"en", kZone, rules};
    const state::Translator t(pages::testing::areaStrings(QStringLiteral("inventory")),
                              QStringLiteral("en"));
    // Both null arguments are passed because only the workbook's description is asked of this
    // exporter here.
    const state::DashExporter exporter(nullptr, nullptr, format, t);
    const BareSheet sheet = bareSheet(exporter, t);
    // bareBytes writes columns 0 to 12 by fixed number and indexes the formats the same way. With
    // fewer columns it would read past the end of those lists, so a changed sheet stops here.
    if (sheet.headers.size() != 13) {
        std::fprintf(stderr, "inventory_waste_export: the sheet has %zu columns, not 13\n",
                     sheet.headers.size());
        return 1;
    }
    std::vector<double> ours, bare;
    for (int run = 0; run < kRuns; ++run) {
        std::size_t oursSize = 0;
        std::size_t bareSize = 0;
        // Each goes first in turn, so a change in the machine's load falls on both alike.
        const auto timeOurs
            = [&] { ours.push_back(wasteMs([&] { oursSize = oursBytes(pages, exporter, t); })); };
        const auto timeBare
            = [&] { bare.push_back(wasteMs([&] { bareSize = bareBytes(pages, sheet, rules); })); };
        // Ours goes first in runs 0, 2 and 4, the baseline in 1 and 3.
        if (run % 2 == 0) {
            timeOurs();
            timeBare();
        } else {
            timeBare();
            timeOurs();
        }
        std::printf("run %d: export %.1f / %.1f ms (%zu / %zu bytes)\n", run + 1, ours.back(),
                    bare.back(), oursSize, bareSize);
    }
    // Each side's median is taken on its own, so the two figures compared below may come from
    // different runs.
    const double o = medianOf(ours), b = medianOf(bare);
    std::printf("inventory_waste_export: %d movements in %zu pages of %d, medians of %d runs\n",
                kMovements, pages.size() - 1, kPage, kRuns);
    std::printf("inventory_waste_export whole export: ours %.1f ms, baseline %.1f ms, ratio %.2f "
                "(target <= 1.5)\n",
                o, b, b > 0 ? o / b : 0.0);
    velto::bench::Targets targets("inventory_waste_export");
    // A baseline of zero counts as a miss, and the test on b also keeps the division from being
    // made.
    targets.hold(b > 0 && o / b <= 1.5, "whole export");
    return targets.exitCode();
}
