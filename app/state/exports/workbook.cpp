/*
 * Builds the JSON description of a workbook, and turns export values into the cells and number
 * formats that go in it. A value becomes a cell through excelCellValue, cells are gathered into a
 * sheet's rows, and the workbook's toJson asks each sheet for its object, which in turn asks its
 * columns, stats and totals. Sheets and workbooks have a copying and a moving toJson; both end in
 * the same builder, so the keys and their order cannot differ between them.
 */
#include "state/exports/workbook.h"

#include "state/exports/values.h"
#include "state/format/dash_format.h"

#include <boost/json/array.hpp>
#include <boost/json/string.hpp>

#include <cmath>

namespace velto::state {

// Forbidden characters are dropped, not replaced: "Q1/Q2: Sales" gives "Q1Q2 Sales". The cut to 31
// comes after, so dropped characters do not use up the length. The result can be empty, or equal
// to the name of another tab.
QString cleanSheetName(const QString &name)
{
    QString cleaned;
    cleaned.reserve(name.size());
    for (const QChar character : name) {
        switch (character.unicode()) {
        case u':':
        case u'\\':
        case u'/':
        case u'?':
        case u'*':
        case u'[':
        case u']':
            continue;
        default:
            cleaned.append(character);
        }
    }
    // The writer refuses tab names longer than 31 UTF-16 units.
    if (cleaned.size() > 31)
        cleaned.truncate(31);
    return cleaned;
}

// There is no digit for zero in this numbering, so the quotient is lowered by one before each
// further letter. For 27, 27 % 26 gives "B", then 27 / 26 - 1 is 0 and gives "A": "AB". The index
// must not be negative.
QString excelColumnLetters(int index)
{
    QString letters;
    int n = index;
    while (true) {
        letters.prepend(QChar(u'A' + n % 26));
        if (n / 26 < 1)
            break;
        n = n / 26 - 1;
    }
    return letters;
}

} // namespace velto::state

namespace velto::state {

namespace {

// A short ASCII text, as most cells are, goes straight into the description's string (held in
// the string itself when it is short) rather than through a byte array of its own.
boost::json::value workbookText(const QString &text)
{
    constexpr qsizetype kShort = 64;
    if (const qsizetype size = text.size(); size <= kShort) {
        char ascii[kShort];
        const QChar *from = text.constData();
        qsizetype at = 0;
        for (; at < size && from[at].unicode() < 0x80; ++at)
            ascii[at] = char(from[at].unicode());
        // The loop stops at the first unit outside ASCII, which leaves `at` below `size` and sends
        // the whole text through UTF-8 below. An empty text passes here with both at 0.
        if (at == size)
            return boost::json::string(std::string_view(ascii, std::size_t(size)));
    }
    const QByteArray utf8 = text.toUtf8();
    return boost::json::string(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

boost::json::value workbookOptionalText(const std::optional<QString> &text)
{
    // A missing text is written as null, so its key is present either way.
    return text ? workbookText(*text) : boost::json::value(nullptr);
}

// "YYYY-MM-DD" and nothing more.
bool isDayText(const QString &text)
{
    // The length is tested first, which keeps the fixed positions below within the text. Only the
    // shape is checked: "2024-99-99" passes, so excelCellValue asks this after the text has read
    // as a date.
    if (text.size() != 10 || text.at(4) != u'-' || text.at(7) != u'-')
        return false;
    for (const int index : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text.at(index) < u'0' || text.at(index) > u'9')
            return false;
    }
    return true;
}

} // namespace

boost::json::object ExcelFormula::toJson() const
{
    boost::json::object object;
    object["formula"] = workbookText(formula);
    return object;
}

boost::json::object ColumnSpec::toJson() const
{
    boost::json::object object;
    object["header"] = workbookText(header);
    object["width"] = width;
    object["num_fmt"] = workbookOptionalText(numFmt);
    return object;
}

boost::json::object StatSpec::toJson() const
{
    boost::json::object object;
    object["label"] = workbookText(label);
    object["value"] = value;
    object["from_col"] = workbookText(fromCol);
    object["to_col"] = workbookText(toCol);
    object["num_fmt"] = workbookOptionalText(numFmt);
    return object;
}

namespace {

// The rows come as their own argument so that the moving toJson can hand them over while the rest
// of the sheet is read by reference. Do not read sheet.rows in here: it may already have been
// moved from.
boost::json::object sheetJson(const SheetSpec &sheet, boost::json::array rows)
{
    boost::json::object object;
    object["name"] = workbookText(sheet.name);
    object["title"] = workbookText(sheet.title);
    object["subtitle"] = workbookText(sheet.subtitle);
    boost::json::array columnList;
    for (const ColumnSpec &column : sheet.columns)
        columnList.push_back(column.toJson());
    object["columns"] = std::move(columnList);
    boost::json::array padding;
    for (const double width : sheet.paddingWidths)
        padding.push_back(width);
    object["padding_widths"] = std::move(padding);
    boost::json::array statList;
    for (const StatSpec &stat : sheet.stats)
        statList.push_back(stat.toJson());
    object["stats"] = std::move(statList);
    object["rows"] = std::move(rows);
    // No totals row gives null, while an empty one gives an empty array. A formula cell becomes an
    // object with a "formula" key, which tells it apart from a plain value.
    if (sheet.totalsRow) {
        boost::json::array cells;
        for (const ExcelTotalsCell &cell : *sheet.totalsRow) {
            if (const auto *formula = std::get_if<ExcelFormula>(&cell))
                cells.push_back(formula->toJson());
            else
                cells.push_back(std::get<boost::json::value>(cell));
        }
        object["totals_row"] = std::move(cells);
    } else {
        object["totals_row"] = nullptr;
    }
    object["header_row"] = kExcelHeaderRow;
    object["first_data_row"] = kExcelFirstDataRow;
    return object;
}

// Takes the finished sheets separately and reads only the logo and the direction from the spec,
// whose sheets may have lost their rows by now.
boost::json::object workbookJson(const WorkbookSpec &spec, boost::json::array sheets)
{
    boost::json::object object;
    object["creator"] = "Velto";
    object["logo_url"] = workbookOptionalText(spec.logoUrl);
    boost::json::object palette;
    palette["brand"] = "FF0D6273";
    palette["accent"] = "FF2E94A6";
    palette["white"] = "FFFFFFFF";
    palette["zebra"] = "FFEDF2F3";
    palette["border"] = "FFD7E0E1";
    palette["text"] = "FF14181E";
    palette["muted"] = "FF76828B";
    object["palette"] = std::move(palette);
    object["sheets"] = std::move(sheets);
    // The key is left out for a left-to-right workbook, unlike a missing logo, which is written as
    // null.
    if (spec.rtl)
        object["rtl"] = true;
    return object;
}

} // namespace

boost::json::object SheetSpec::toJson() const &
{
    return sheetJson(*this, rows);
}

boost::json::object SheetSpec::toJson() &&
{
    return sheetJson(*this, std::move(rows));
}

boost::json::object WorkbookSpec::toJson() const &
{
    boost::json::array sheetList;
    for (const SheetSpec &sheet : sheets)
        sheetList.push_back(sheet.toJson());
    return workbookJson(*this, std::move(sheetList));
}

boost::json::object WorkbookSpec::toJson() &&
{
    boost::json::array sheetList;
    // The std::move picks the && overload; `sheet` alone is an lvalue and would copy its rows.
    // Afterwards the workbook's sheets no longer hold their rows, so it should not be written
    // again.
    for (SheetSpec &sheet : sheets)
        sheetList.push_back(std::move(sheet).toJson());
    return workbookJson(*this, std::move(sheetList));
}

std::optional<QString> excelNumFmt(std::optional<ExcelColumnType> type, const QString &currency)
{
    if (!type)
        return std::nullopt;
    switch (*type) {
    case ExcelColumnType::Money:
    case ExcelColumnType::MoneyRaw:
        // The quotes make the label literal text in the format: EGP gives #,##0.00 "EGP".
        return QStringLiteral("#,##0.00 \"") + currency + QLatin1Char('"');
    case ExcelColumnType::Number:
        return QStringLiteral("#,##0.00");
    case ExcelColumnType::Integer:
        return QStringLiteral("#,##0");
    case ExcelColumnType::Percent:
        // A percent format multiplies by 100 when shown, so the cell holds the fraction: 0.125
        // appears as 12.5%.
        return QStringLiteral("0.0%");
    case ExcelColumnType::Date:
        return QStringLiteral("dd mmm yyyy");
    case ExcelColumnType::DateTime:
        return QStringLiteral("dd mmm yyyy hh:mm AM/PM");
    case ExcelColumnType::Bool:
    case ExcelColumnType::Text:
        return std::nullopt;
    }
    return std::nullopt;
}

boost::json::value excelCellValue(TimePort &rules, const ExportValue &value,
                                  std::optional<ExcelColumnType> type, const std::string &zone)
{
    // Tested before the type, so a missing value is a blank cell in every column and not 0, a dash
    // or an empty text.
    if (std::holds_alternative<std::monostate>(value))
        return nullptr;
    switch (type.value_or(ExcelColumnType::Text)) {
    // Money arrives in piastres and is written in pounds: 12550 gives 125.5. Only the two numeric
    // types count; a text or a boolean gives 0. MoneyRaw is not divided.
    case ExcelColumnType::Money:
        if (const auto *integer = std::get_if<std::int64_t>(&value))
            return double(*integer) / 100.0;
        if (const auto *real = std::get_if<double>(&value))
            return std::isnan(*real) ? boost::json::value(std::int64_t(0))
                                     : boost::json::value(*real / 100.0);
        return std::int64_t(0);
    case ExcelColumnType::MoneyRaw:
    case ExcelColumnType::Number:
    case ExcelColumnType::Integer:
    case ExcelColumnType::Percent:
        return exportLooseNumber(value);
    case ExcelColumnType::Date: {
        const auto instant = exportDateOf(value);
        if (!instant)
            return nullptr;
        // A day's text reads as its midnight in UTC: its serial there is the day itself.
        const auto *text = std::get_if<QString>(&value);
        // Taking that midnight through a zone west of UTC would land on the day before.
        // "1970-01-02" is 86,400,000 ms, one day, so its serial is 1 + 25569 = 25570.
        if (text && isDayText(text->trimmed()))
            return std::int64_t(std::floor(double(floorMillis(*instant)) / 86'400'000.0)) + 25569;
        // The fraction of a serial is the time of day; the floor drops it and leaves the whole day
        // in `zone`.
        return std::int64_t(std::floor(toExcelDateSerial(rules, *instant, zone)));
    }
    case ExcelColumnType::DateTime: {
        const auto instant = exportDateOf(value);
        if (!instant)
            return nullptr;
        return toExcelDateSerial(rules, *instant, zone);
    }
    case ExcelColumnType::Bool:
        return workbookText(exportTruthy(value) ? QStringLiteral(u"✓") : QStringLiteral(u"—"));
    case ExcelColumnType::Text:
        return workbookText(exportLooseText(value));
    }
    return nullptr;
}

} // namespace velto::state
