/*
 * Turns a page's export description into a saved workbook or CSV file. Both exports stop early
 * when no sheet has rows, then work on a copy of the exporter, build the content, await the
 * gateways and return one ExportOutcome; what is thrown while building or saving becomes an
 * ExportFailed. A workbook goes through workbookSpec and sheetSpec into JSON, which the export
 * gateway turns into bytes, while the CSV text is made here from the first sheet alone. Both
 * formats fetch the lower-bound flags first and match them to the visited rows by position.
 */
#include "state/exports/exporter.h"

#include "state/format/menu_text.h"
#include "state/format/number_text.h"

#include "state/exports/values.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace velto::state {

namespace {

const QString kExportSubtitleSeparator = QStringLiteral(u"  ·  ");
const QString kLowerBoundSign = QStringLiteral(u"≥ ");

boost::json::value exportJsonText(const QString &text)
{
    // The bytes need a name of their own: the view below points into them until the JSON string
    // has made its copy.
    const QByteArray utf8 = text.toUtf8();
    return boost::json::string(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

// A workbook figure that is only a lower bound, as a text: money with its two decimals.
QString lowerBoundText(double number, std::optional<ExcelColumnType> type)
{
    // An untyped column counts as not money: 12.5 becomes "≥ 12.50" in a money column and "≥ 12.5"
    // in another.
    const bool money = type == ExcelColumnType::Money || type == ExcelColumnType::MoneyRaw;
    return kLowerBoundSign
           + (money ? QString::number(number, 'f', 2) : QString::number(number, 'g', 15));
}

QString exportErrorText(const std::exception_ptr &error)
{
    try {
        // The pointer must not be null, since rethrowing a null one is undefined; both exports
        // pass what they have just caught.
        std::rethrow_exception(error);
    } catch (const std::exception &exception) {
        return QString::fromUtf8(exception.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// A name typed by the user or taken from a title ("Sales / March", "12:30") is one file name on
// every system, without spaces: every run of path separators, characters Windows refuses, control
// characters and blanks becomes one "-", and dots, blanks or "-" at the ends go (a name of only
// those would hide or vanish).
QString cleanFilePrefix(const QString &prefix)
{
    static const QString kRefused = QStringLiteral("/\\:*?\"<>|");
    QString clean;
    clean.reserve(prefix.size());
    // A refused character is only remembered, and the "-" is written when a kept character
    // follows. So "Sales / March" becomes "Sales-March", and a run at either end leaves nothing.
    bool gap = false;
    for (const QChar c : prefix) {
        if (kRefused.contains(c) || c.category() == QChar::Other_Control || c.isSpace()) {
            gap = true;
            continue;
        }
        if (gap && !clean.isEmpty())
            clean += QLatin1Char('-');
        gap = false;
        clean += c;
    }
    qsizetype from = 0;
    qsizetype to = clean.size();
    // Only the ends are trimmed, so a dot inside the name stays. A "-" that was in the given
    // prefix goes from the ends too.
    const auto loose = [](QChar c) { return c == u'.' || c == u'-'; };
    while (from < to && loose(clean.at(from)))
        ++from;
    while (to > from && loose(clean.at(to - 1)))
        --to;
    clean = clean.mid(from, to - from);
    return clean.isEmpty() ? QStringLiteral("Velto-Export") : clean;
}

// The width in characters a stat's figure takes as the writer shows it (a larger bold type than the
// cells', with room at its sides): its grouped digits, the two decimals and the currency of money.
double statFigureWidth(const ExcelStat &stat, const QString &currency)
{
    qsizetype characters = 0;
    if (stat.value.is_number()) {
        const double number = stat.value.to_number<double>();
        const bool money = stat.format == QLatin1String("money");
        // Worked through for money of -1234567.5 with the currency "EGP": ten characters in
        // "1234567.50", two group separators, one sign, and a blank with three letters make 17.
        // Times 1.25 is 21.25, rounded up to 22, and the fixed 2 gives 24.
        const QString digits = QString::number(std::fabs(number), 'f', money ? 2 : 0);
        // The three characters taken off are the decimal point and the two decimals, which take no
        // group separators.
        const qsizetype whole = money ? digits.size() - 3 : digits.size();
        characters = digits.size() + (whole - 1) / 3 + (number < 0 ? 1 : 0)
                     + (money ? 1 + currency.size() : 0);
    } else if (stat.value.is_string()) {
        const boost::json::string &text = stat.value.get_string();
        // Counted after decoding, because an Arabic letter takes two bytes in UTF-8 and would
        // count double.
        characters = QString::fromUtf8(text.data(), qsizetype(text.size())).size();
    }
    return std::ceil(double(characters) * 1.25) + 2.0;
}

// A figure over columns too narrow for it shows as "###": the last of them takes what is missing.
void widenForFigure(QList<ColumnSpec> &columns, int from, int to, double width)
{
    // With more stats than columns, the later stats start past the last column, which gives a from
    // greater than to and nothing to widen.
    if (columns.isEmpty() || from > to || to >= columns.size())
        return;
    double room = 0;
    for (int index = from; index <= to; ++index)
        room += columns[index].width;
    // Two columns of 20 offer 40; a figure that needs 46 makes the second one 26. Widths never
    // shrink here.
    if (room < width)
        columns[to].width += width - room;
}

// "2026-09-09" as the app writes a date ("09 Sep 2026"); a text of another shape stays as it is.
QString coverDayText(const DashFormat &format, const QString &day)
{
    const QStringList parts = day.split(QLatin1Char('-'));
    bool year = false, month = false, date = false;
    // Without exactly three parts the flags stay false, so the text is returned unchanged below.
    // The month is also checked to be 1 to 12 before its name is asked for.
    const int y = parts.size() == 3 ? parts[0].toInt(&year) : 0;
    const int m = parts.size() == 3 ? parts[1].toInt(&month) : 0;
    const int d = parts.size() == 3 ? parts[2].toInt(&date) : 0;
    if (!year || !month || !date || m < 1 || m > 12)
        return day;
    return QStringLiteral("%1 %2 %3")
        .arg(d, 2, 10, QLatin1Char('0'))
        .arg(format.monthName(m))
        .arg(y);
}

ExportFailed exportFailure(std::exception_ptr error)
{
    // The text is read before the pointer is moved into the result.
    QString text = exportErrorText(error);
    qDebug().noquote() << QStringLiteral("Export failed: ") + text + QLatin1Char('\n');
    return ExportFailed{std::move(error), std::move(text)};
}

TranslateOptions exportDefault(const QString &text)
{
    TranslateOptions options;
    options.defaultValue = text;
    return options;
}

} // namespace

QString ExportNothing::message(const Translator &translator) const
{
    return translator(QStringLiteral("excel.nothingToExport"),
                      exportDefault(QStringLiteral("Nothing to export")));
}

QString ExportDone::message(const Translator &translator) const
{
    TranslateOptions options = exportDefault(QStringLiteral("Exported {{count}} rows"));
    options.count = double(rows);
    // The figure reads like every other count: grouped, Latin digits in both languages.
    options.args["count"] = icuDecimal(QStringLiteral("en-GB"), double(rows)).toStdString();
    return translator(QStringLiteral("excel.done"), options);
}

QString ExportFailed::message(const Translator &translator) const
{
    return translator(QStringLiteral("excel.failed"),
                      exportDefault(QStringLiteral("Export failed")));
}

QString ExportOutcome::message(const Translator &translator) const
{
    // The same call must compile for each kind of outcome, so a new kind needs its own
    // message(translator).
    return std::visit([&](const auto &outcome) { return outcome.message(translator); }, m_value);
}

DashExporter::DashExporter(std::shared_ptr<ExportGateway> exportGateway,
                           std::shared_ptr<FileGateway> fileGateway, DashFormat format,
                           Translator translator, Clock clock)
    : m_exportGateway(std::move(exportGateway))
    , m_fileGateway(std::move(fileGateway))
    , m_format(std::move(format))
    , m_translator(std::move(translator))
    , m_clock(std::move(clock))
{}

Instant DashExporter::now() const
{
    // A clock handed to the constructor decides the time for both file names and the generated
    // line; without one, the system clock is cut to whole microseconds.
    if (m_clock)
        return m_clock();
    return std::chrono::time_point_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now());
}

QString DashExporter::fileName(const ExcelConfig &config, const QString &extension) const
{
    QString stem = cleanFilePrefix(config.filePrefix);
    // The first ten characters of the ISO text are the date, as in "2026-10-08".
    const QString day = isoString(now()).left(10);
    // With a cover, datedName is not looked at: the name carries the period, or the day of the
    // export when either end of the period is absent.
    if (const std::optional<ExportCover> &cover = config.cover) {
        // A place without a letter or digit has an empty slug and is left out, so the name gets no
        // doubled "-".
        if (const QString place = exportNameSlug(cover->place); !place.isEmpty())
            stem += QLatin1Char('-') + place;
        // The prefix "Velto-Sales" with the place "Zamalek" and the days 2026-09-01 and 2026-09-30
        // gives "Velto-Sales-zamalek-2026-09-01_to_2026-09-30", before the extension.
        if (cover->firstDay && cover->lastDay)
            stem += QLatin1Char('-') + *cover->firstDay + QStringLiteral("_to_") + *cover->lastDay;
        else
            stem += QLatin1Char('-') + day;
    } else if (config.datedName) {
        stem += QLatin1Char('-') + day;
    }
    return stem + QLatin1Char('.') + extension;
}

WorkbookSpec DashExporter::workbookSpec(const ExcelConfig &config) const
{
    // Read once, so that all sheets of one workbook state the same time.
    const Instant generatedAt = now();
    WorkbookSpec spec;
    spec.logoUrl = config.logoUrl;
    spec.rtl = m_translator.textDirection() == Qt::RightToLeft;
    for (const ExcelSheet &sheet : config.sheets)
        spec.sheets.append(sheetSpec(sheet, config, generatedAt));
    return spec;
}

SheetSpec DashExporter::sheetSpec(const ExcelSheet &sheet, const ExcelConfig &config,
                                  Instant generatedAt) const
{
    SheetSpec spec;
    spec.name = cleanSheetName(sheet.name());
    spec.title = sheet.title();

    const QString generated = m_translator(QStringLiteral("excel.generated"),
                                           exportDefault(QStringLiteral("Generated")))
                              + QStringLiteral(": ") + m_format.fmtDateTimeFull(generatedAt);
    // What the file covers comes first, so that it reads before anything else.
    QStringList subtitleParts;
    if (const std::optional<ExportCover> &cover = config.cover) {
        if (!cover->placeLabel.isEmpty())
            subtitleParts.append(cover->placeLabel);
        if (cover->firstDay && cover->lastDay)
            subtitleParts.append(coverDayText(m_format, *cover->firstDay)
                                 + QStringLiteral(u" \u2192 ")
                                 + coverDayText(m_format, *cover->lastDay));
    }
    for (const std::optional<QString> &part :
         {sheet.subtitle(), config.meta, std::optional(generated)}) {
        // Absent and empty parts are skipped, since joining them would leave separators with
        // nothing between them.
        if (part && !part->isEmpty())
            subtitleParts.append(*part);
    }
    spec.subtitle = subtitleParts.join(kExportSubtitleSeparator);

    const QList<ExcelColumnInfo> &columns = sheet.columns();
    const int columnCount = int(columns.size());
    const QString currency = m_format.currencyLabel();
    // Filled before the stats are placed, because widenForFigure changes these widths in place.
    for (const ExcelColumnInfo &column : columns)
        spec.columns.append(
            {column.header, column.width.value_or(20.0), excelNumFmt(column.type, currency)});
    // A sheet of four columns gets two padding widths of 18; one of six or more gets none.
    for (int index = columnCount; index < 6; ++index)
        spec.paddingWidths.append(18.0);

    const QList<ExcelStat> &stats = sheet.stats();
    if (!stats.isEmpty()) {
        // Seven columns and three stats give a span of 2: the stats cover columns 0 to 1, 2 to 3
        // and 4 to 5, and column 6 stays free. With more stats than columns the division gives 0,
        // so the span is held at 1.
        const int span = std::max(1, columnCount / int(stats.size()));
        for (int index = 0; index < int(stats.size()); ++index) {
            const ExcelStat &stat = stats[index];
            const int from = span * index;
            const int to = std::min(span * index + span - 1, columnCount - 1);
            std::optional<QString> numFmt;
            if (stat.format == QLatin1String("money"))
                numFmt = excelNumFmt(ExcelColumnType::Money, currency);
            else if (stat.format == QLatin1String("number"))
                numFmt = QStringLiteral("#,##0");
            widenForFigure(spec.columns, from, to, statFigureWidth(stat, currency));
            spec.stats.append(
                {stat.label, stat.value, excelColumnLetters(from), excelColumnLetters(to), numFmt});
        }
    }

    const std::string &zone = m_format.timezone();
    const QList<QList<bool>> bounds = sheet.lowerBounds();
    // A column holding a lower bound has its total written as a lower bound too, from the cells.
    QList<bool> boundedColumn(columnCount, false);
    QList<double> columnTotal(columnCount, 0.0);
    spec.rows.reserve(std::size_t(sheet.rowCount()));
    qsizetype row = 0;
    sheet.visitRows([&](const ExportRow &raw) {
        boost::json::array cells;
        cells.reserve(std::size_t(raw.size()));
        for (qsizetype index = 0; index < raw.size(); ++index) {
            const auto type = index < columns.size() ? columns[index].type : std::nullopt;
            boost::json::value cell = excelCellValue(m_format.rules(), raw[index], type, zone);
            if (index < columnCount && cell.is_number()) {
                const double number = cell.to_number<double>();
                // Added while the cell is still a number; a lower bound becomes text just below
                // and could not be summed afterwards. The sum runs for all columns because a bound
                // may first turn up in the last row.
                columnTotal[index] += number;
                // The flags are an empty list when no column can hold a lower bound, so both sizes
                // are checked before indexing.
                if (row < bounds.size() && index < bounds[row].size() && bounds[row][index]) {
                    boundedColumn[index] = true;
                    cell = exportJsonText(lowerBoundText(number, type));
                }
            }
            cells.push_back(std::move(cell));
        }
        spec.rows.push_back(std::move(cells));
        ++row;
    });

    if (sheet.totals() && sheet.rowCount() > 0) {
        QList<ExcelTotalsCell> totals;
        // Both ends count, hence the minus one: if the data began at row 8, ten rows would end at
        // row 17.
        const QString lastDataRow = QString::number(sheet.rowCount() + kExcelFirstDataRow - 1);
        for (int index = 0; index < columnCount; ++index) {
            // A spreadsheet's SUM skips text cells, so a formula over this column would leave out
            // its lower bounds. The sum gathered during the visit is written instead, marked as a
            // lower bound.
            if (columns[index].sum && boundedColumn[index]) {
                totals.append(
                    exportJsonText(lowerBoundText(columnTotal[index], columns[index].type)));
            } else if (columns[index].sum) {
                // A formula rather than a figure, so the total follows when someone edits a cell
                // in the workbook.
                const QString letters = excelColumnLetters(index);
                totals.append(ExcelFormula{QStringLiteral("SUM(") + letters
                                           + QString::number(kExcelFirstDataRow) + QLatin1Char(':')
                                           + letters + lastDataRow + QLatin1Char(')')});
            } else if (index == 0) {
                // The label takes the first column only when that column is not summed; a summed
                // first column shows its total there.
                const QByteArray label = m_translator(QStringLiteral("excel.totals"),
                                                      exportDefault(QStringLiteral("TOTALS")))
                                             .toUtf8();
                totals.append(boost::json::value(boost::json::string(
                    std::string_view(label.constData(), std::size_t(label.size())))));
            } else {
                // An empty text holds the place, so the totals row keeps one cell per column and
                // the later totals stay under their own columns.
                totals.append(boost::json::value(boost::json::string()));
            }
        }
        spec.totalsRow = std::move(totals);
    }
    return spec;
}

// The configuration is taken by value and so lives in the coroutine's frame; a reference could
// dangle once the task is suspended at a gateway call.
QCoro::Task<ExportOutcome> DashExporter::exportToExcel(ExcelConfig config) const
{
    if (!exportHasRows(config))
        co_return ExportNothing{};
    // The exporter may be rebuilt while the dialog is open; the export runs on its own copy.
    const DashExporter self = *this;
    // Holds the exception past the end of the handler, so that the failure can be built after it.
    std::exception_ptr failure;
    try {
        // The cells' value getters run here, so one that throws ends the export before either
        // gateway is called.
        const boost::json::object description = self.workbookSpec(config).toJson();
        QByteArray bytes = co_await self.m_exportGateway->buildXlsx(description);
        const QString name = self.fileName(config, QStringLiteral("xlsx"));
        auto path = co_await self.m_fileGateway->saveBytes(std::move(bytes), name, kXlsxMimeType);
        qsizetype rows = 0;
        for (const ExcelSheet &sheet : config.sheets)
            rows += sheet.rowCount();
        co_return ExportDone{rows, std::move(path)};
    } catch (...) {
        failure = std::current_exception();
    }
    co_return exportFailure(failure);
}

QCoro::Task<ExportOutcome> DashExporter::exportToCsv(ExcelConfig config) const
{
    if (!exportHasRows(config))
        co_return ExportNothing{};
    const DashExporter self = *this;
    std::exception_ptr failure;
    try {
        const QString name = self.fileName(config, QStringLiteral("csv"));
        // The whole text is made before anything is saved: a failing cell saves nothing.
        QString text = self.csvText(config);
        auto path = co_await saveText(*self.m_fileGateway, std::move(text), name);
        // Counts the first sheet only, as that is the one csvText writes; the workbook export adds
        // up all its sheets.
        co_return ExportDone{config.sheets.first().rowCount(), std::move(path)};
    } catch (...) {
        failure = std::current_exception();
    }
    co_return exportFailure(failure);
}

bool exportHasRows(const ExcelConfig &config)
{
    // A configuration without sheets has no rows either, so both exports answer it with
    // ExportNothing.
    return std::any_of(config.sheets.cbegin(), config.sheets.cend(),
                       [](const ExcelSheet &sheet) { return sheet.rowCount() > 0; });
}

QString exportNameSlug(const QString &name)
{
    QString slug;
    slug.reserve(name.size());
    bool gap = false;
    for (const QChar c : name) {
        // Marks go with their letter: an Arabic name keeps its vowel signs.
        if (!c.isLetterOrNumber() && !c.isMark()) {
            gap = true;
            continue;
        }
        // The separator waits for the next kept character, so "New Cairo (5th)" becomes
        // "new-cairo-5th" with no "-" at either end. A name of punctuation alone gives an empty
        // text, which fileName leaves out.
        if (gap && !slug.isEmpty())
            slug += QLatin1Char('-');
        gap = false;
        slug += c.toLower();
    }
    return slug;
}

QString csvEscape(const QString &field)
{
    // Only a quote, a comma or a line break forces quoting; other fields are written as they are.
    if (!field.contains(QLatin1Char('"')) && !field.contains(QLatin1Char(','))
        && !field.contains(QLatin1Char('\n')) && !field.contains(QLatin1Char('\r')))
        return field;
    QString quoted = field;
    // Inner quotes are doubled before the outer ones are added, or the outer ones would be doubled
    // as well: 5" pipe becomes "5"" pipe".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

namespace {

// A text a spreadsheet would run as a formula when it opens the file. Signed numbers and
// phone numbers ("+20 100 123 4567") stay as they are; they compute nothing.
bool csvFormulaLike(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    if (first == u'=' || first == u'@' || first == u'\t' || first == u'\r')
        return true;
    if (first != u'+' && first != u'-')
        return false;
    // After a leading sign, anything beyond digits and number or phone punctuation marks a
    // formula: "-12.5" passes as a number, while "-A1" and "-1+2" do not. A sign alone also
    // passes.
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!c.isDigit() && c != u' ' && c != u'.' && c != u',' && c != u'-' && c != u'('
            && c != u')' && c != u'/')
            return true;
    }
    return false;
}

QString csvCell(const ExportValue &value, std::optional<ExcelColumnType> type)
{
    if (std::holds_alternative<std::monostate>(value))
        return {};
    // A column without a type is handled as text and so gets the apostrophe check as well.
    switch (type.value_or(ExcelColumnType::Text)) {
    case ExcelColumnType::Money:
        // Whole piastres as the plain pound figure, exact however large.
        if (const auto *integer = std::get_if<std::int64_t>(&value))
            return csvEscape(egpText(*integer));
        // A fractional amount is in piastres too, so 1250.5 is written as 12.505 pounds.
        if (const auto *real = std::get_if<double>(&value))
            return csvEscape(exportLooseText(*real / 100.0));
        return csvEscape(exportLooseText(value));
    case ExcelColumnType::Date:
    case ExcelColumnType::DateTime: {
        const auto instant = exportDateOf(value);
        // A value that gives no date leaves the cell empty. The ISO text has no comma, quote or
        // line break, so it needs no escaping.
        return instant ? isoString(*instant) : QString();
    }
    case ExcelColumnType::Text: {
        // Names and notes come from outside: a leading apostrophe keeps them text.
        const QString text = exportLooseText(value);
        // The apostrophe goes on before the escaping, so it lands inside the quotes: =A1,B1 is
        // written as "'=A1,B1".
        return csvEscape(csvFormulaLike(text) ? QLatin1Char('\'') + text : text);
    }
    default:
        return csvEscape(exportLooseText(value));
    }
}

} // namespace

QString DashExporter::csvText(const ExcelConfig &config) const
{
    if (config.sheets.isEmpty())
        return {};
    const ExcelSheet &sheet = config.sheets.first();
    const QList<ExcelColumnInfo> &columns = sheet.columns();
    QStringList lines;
    QStringList headers;
    for (const ExcelColumnInfo &column : columns)
        headers.append(csvEscape(column.header));
    lines.append(headers.join(QLatin1Char(',')));
    const QList<QList<bool>> bounds = sheet.lowerBounds();
    qsizetype row = 0;
    sheet.visitRows([&](const ExportRow &raw) {
        QStringList cells;
        for (qsizetype index = 0; index < raw.size(); ++index) {
            const auto type = index < columns.size() ? columns[index].type : std::nullopt;
            QString cell = csvCell(raw[index], type);
            // An empty cell gets no sign, as there is no figure to qualify. In a quoted cell the
            // sign goes after the opening quote, because a quote that is not the field's first
            // character no longer opens it.
            if (!cell.isEmpty() && row < bounds.size() && index < bounds[row].size()
                && bounds[row][index])
                cell.insert(cell.startsWith(QLatin1Char('"')) ? 1 : 0, kLowerBoundSign);
            cells.append(cell);
        }
        // The cells were escaped one by one, so each comma added here separates two fields.
        lines.append(cells.join(QLatin1Char(',')));
        ++row;
    });
    // The break stands between lines only; the last row ends without one.
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace velto::state
