/*
 * Builds the legal report's Excel sheets from answers already loaded; it reads nothing itself.
 * Each sheet is a list of typed columns, whose functions turn one row into a cell, together with
 * the rows and a title. An audit trail gives a sheet by reason, one by issuer and sometimes a
 * history, and the first two share their column builder. The tax sheet takes its rows from
 * legalTaxFigures. Money cells carry piastres, but the money total among the statistics is in
 * pounds.
 */
#include "reports/data/legal_sheets.h"

namespace velto::reports {

namespace {

using state::ExcelColumnType;
using state::ExportValue;

// With named set, labels go through legalAuditLabel; without it they are written as they came, as
// the issuer sheet needs, where a label says who acted and must not be read as a reason code. The
// column functions hold their own copy of the translator because they run after this function has
// returned.
QList<state::ExcelColumn<api::AuditBreakdownEntry>>
legalAuditColumns(const state::Translator &t, LegalAmount amount, bool named)
{
    QList<state::ExcelColumn<api::AuditBreakdownEntry>> columns{
        {t(QStringLiteral("reports.legal.colLabel")),
         [t, named](const api::AuditBreakdownEntry &line) -> ExportValue {
             return named ? legalAuditLabel(t, line.label, line.code) : line.label;
         },
         ExcelColumnType::Text, 28},
        {t(QStringLiteral("reports.legal.eventCount")),
         [](const api::AuditBreakdownEntry &line) -> ExportValue {
             return std::int64_t(line.count);
         },
         ExcelColumnType::Integer, 12, true},
    };
    // A trail without amounts gets two columns instead of an empty third. Points and piastres both
    // come from amountMinor unscaled, and only the column type tells them apart, so the type must
    // follow the unit.
    if (amount != LegalAmount::None)
        columns.append(
            {t(amount == LegalAmount::Points ? QStringLiteral("reports.legal.eventPoints")
                                             : QStringLiteral("reports.legal.colAmount")),
             [](const api::AuditBreakdownEntry &line) -> ExportValue { return line.amountMinor; },
             amount == LegalAmount::Points ? ExcelColumnType::Integer : ExcelColumnType::Money, 16,
             true});
    return columns;
}

// A missing text becomes an empty string, so the cell still holds text.
ExportValue legalOptText(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

ExportValue legalOptMoney(const std::optional<state::Piastres> &amount)
{
    // A missing amount leaves the cell without a value, which keeps it apart from a real amount of
    // 0.
    if (!amount)
        return std::monostate{};
    return amount->value();
}

// Waive and override borrow the reason words that legalAuditLabel uses for "waived" and
// "overridden", so history and breakdown read alike.
QString legalHistoryActionTextImpl(const state::Translator &t, const QString &action)
{
    if (action == u"waive")
        return t(QStringLiteral("reports.legal.reason.waived"));
    if (action == u"unwaive")
        return t(QStringLiteral("reports.legal.historyUnwaived"));
    if (action == u"override")
        return t(QStringLiteral("reports.legal.reason.overridden"));
    return action;
}

} // namespace

QString legalHistoryActionText(const state::Translator &t, const QString &action)
{
    return legalHistoryActionTextImpl(t, action);
}

QString legalSheetName(const QString &name)
{
    // Counts UTF-16 units, as QString does: a name of 31 stays whole and one of 32 loses its last.
    // Sheets keep the full wording in their subtitle or title.
    return name.size() <= 31 ? name : name.left(31);
}

// The order is fixed: reasons, issuers, then the history if there is one. The first two are
// written even when their breakdowns have no rows, so the result has two or three sheets.
QList<state::ExcelSheet> legalAuditSheets(const state::Translator &t, LegalAmount amount,
                                          const QString &title, const QString &heading,
                                          const api::AuditReport &report)
{
    QList<state::ExcelSheet> sheets;
    state::ExcelSheetData<api::AuditBreakdownEntry> reasons;
    reasons.name = legalSheetName(heading);
    reasons.title = title;
    reasons.subtitle = heading;
    reasons.columns = legalAuditColumns(t, amount, true);
    reasons.rows = report.byReason;
    // The totals are the report's own and are not summed from the rows.
    reasons.stats.append({t(QStringLiteral("reports.legal.eventCount")),
                          boost::json::value(report.totalCount), QStringLiteral("number")});
    // Points are written whole, while money is divided by 100: a total of 12550 reads 120-point
    // style only for points, and as 125.5 for money. A trail without amounts keeps just the event
    // count.
    if (amount == LegalAmount::Points)
        reasons.stats.append({t(QStringLiteral("reports.legal.eventPoints")),
                              boost::json::value(report.totalAmountMinor),
                              QStringLiteral("number")});
    else if (amount == LegalAmount::Money)
        // Statistics are written as they are: pounds, not piastres.
        reasons.stats.append({t(QStringLiteral("reports.legal.eventAmount")),
                              boost::json::value(double(report.totalAmountMinor) / 100.0),
                              QStringLiteral("money")});
    sheets.append(state::ExcelSheet(std::move(reasons)));

    const QString byIssuer = t(QStringLiteral("reports.legal.byIssuer"));
    state::ExcelSheetData<api::AuditBreakdownEntry> issuers;
    issuers.name = legalSheetName(byIssuer);
    issuers.title = title;
    issuers.subtitle = byIssuer;
    // False here: these labels name who acted, so they are not translated.
    issuers.columns = legalAuditColumns(t, amount, false);
    issuers.rows = report.byIssuer;
    sheets.append(state::ExcelSheet(std::move(issuers)));

    // A history that is absent and one that is empty are treated alike, with no sheet. The first
    // test also has to pass before the list can be read.
    if (report.history && !report.history->isEmpty()) {
        using Event = api::DeductionOverrideEvent;
        // Hides the parameter of the same name: from here to the end of the block, heading is the
        // history's and not the first breakdown's.
        const QString heading = t(QStringLiteral("reports.legal.history"));
        state::ExcelSheetData<Event> history;
        history.name = legalSheetName(heading);
        history.title = title;
        history.subtitle = heading;
        // Before and after go through legalOptMoney, so a change from nothing to 5000 piastres
        // shows a blank and then the amount, not a zero.
        history.columns = {
            {t(QStringLiteral("reports.legal.historyWhen")),
             [](const Event &e) -> ExportValue { return e.at; }, ExcelColumnType::DateTime, 22},
            {t(QStringLiteral("staff.employee")),
             [](const Event &e) -> ExportValue { return legalOptText(e.employeeName); },
             ExcelColumnType::Text, 24},
            {t(QStringLiteral("reports.legal.historyAction")),
             [t](const Event &e) -> ExportValue { return legalHistoryActionText(t, e.action); },
             ExcelColumnType::Text, 16},
            {t(QStringLiteral("reports.legal.historyBy")),
             [](const Event &e) -> ExportValue { return legalOptText(e.actorName); },
             ExcelColumnType::Text, 20},
            {t(QStringLiteral("staff.reason")),
             [](const Event &e) -> ExportValue { return legalOptText(e.reason); },
             ExcelColumnType::Text, 30},
            {t(QStringLiteral("reports.legal.historyBefore")),
             [](const Event &e) -> ExportValue { return legalOptMoney(e.amountBeforePiastres); },
             ExcelColumnType::Money, 14},
            {t(QStringLiteral("reports.legal.historyAfter")),
             [](const Event &e) -> ExportValue { return legalOptMoney(e.amountAfterPiastres); },
             ExcelColumnType::Money, 14},
        };
        history.rows = *report.history;
        sheets.append(state::ExcelSheet(std::move(history)));
    }
    return sheets;
}

// The rate note is written as given, so the caller words it in the right language.
state::ExcelSheet legalTaxSheetOf(const state::Translator &t, const QString &rateNote,
                                  const api::TaxReport &report)
{
    state::ExcelSheetData<LegalTaxFigure> data;
    const QString tax = t(QStringLiteral("reports.legal.tabs.tax"));
    data.name = legalSheetName(tax);
    data.title = tax;
    data.subtitle = rateNote;
    // The label is translated when the row is written, from the key each figure carries. The
    // amount goes in as its piastre count under the Money type.
    data.columns = {
        {t(QStringLiteral("reports.legal.taxColFigure")),
         [t](const LegalTaxFigure &f) -> ExportValue { return t(f.labelKey); },
         ExcelColumnType::Text, 24},
        {t(QStringLiteral("reports.legal.colAmount")),
         [](const LegalTaxFigure &f) -> ExportValue { return f.value.value(); },
         ExcelColumnType::Money, 16},
    };
    const std::vector<LegalTaxFigure> figures = legalTaxFigures(report);
    // The figures come as a vector and the sheet holds a QList, so they are copied across in their
    // order.
    data.rows = QList<LegalTaxFigure>(figures.begin(), figures.end());
    return state::ExcelSheet(std::move(data));
}

} // namespace velto::reports
