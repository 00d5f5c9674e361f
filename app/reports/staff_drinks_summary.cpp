/*
 * Turns a period's staff drinks totals into labelled figures and lays them out as a wrapping row
 * between two hairlines. staffSummaryFigures does the translating and formatting of the figures;
 * the block runs it once in its constructor, keeps the result and builds one small widget per
 * figure from it. The figure ids tie the two together: each becomes part of an object name, by
 * which a shown figure is found again. Nothing updates afterwards, so new totals need a new block.
 */
#include "reports/staff_drinks_summary.h"

#include "kit/foundation/l10n.h"
#include "kit/foundation/wrap_layout.h"

#include "design/clipped_text.h"
#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QVBoxLayout>

namespace velto::reports {

namespace {

// Builds the full translation key from a short one: sum("sumComp") gives
// "reports.staffPool.sumComp".
QString sum(const char *key)
{
    return QStringLiteral("reports.staffPool.") + QLatin1String(key);
}

// A figure: its label, small and muted, above its value in strong figures at the title's size.
QWidget *figureWidget(const StaffSummaryFigure &figure, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("staff-summary-") + figure.id);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    const design::VeltoColors &c = design::VeltoColors::of(parent);
    auto *label = new design::VeltoClippedText(figure.label, box);
    label->setObjectName(QStringLiteral("staff-summary-label"));
    label->setTextStyle(design::DashType::small());
    label->setColor(c.textMuted);
    column->addWidget(label);
    auto *value = new design::VeltoClippedText(kit::dashFigure(figure.value), box);
    value->setObjectName(QStringLiteral("staff-summary-value"));
    value->setTextStyle(
        design::DashType::monoStrong().withSize(design::VeltoType::title().size).withWeight(600));
    if (figure.tone)
        value->setColor(design::DashToneColors::foreground(*figure.tone, c));
    column->addWidget(value);
    // The name joins label and value with a colon and takes figure.value itself, not the text that
    // dashFigure prepared for display.
    box->setAccessibleName(figure.label + QStringLiteral(": ") + figure.value);
    return box;
}

} // namespace

std::vector<StaffSummaryFigure> staffSummaryFigures(const state::Translator &t,
                                                    const state::DashFormat &format,
                                                    const api::StaffDrinksSummary &s)
{
    const auto number = [&format](qint64 value) { return format.fmtNumber(double(value)); };
    std::vector<StaffSummaryFigure> figures{
        {QStringLiteral("drinks"), t(sum("sumDrinks")), number(s.quantity), std::nullopt},
        {QStringLiteral("comp"), t(sum("sumComp")), format.fmtMoney(s.compMinor), std::nullopt},
        {QStringLiteral("extras"), t(sum("sumExtras")), format.fmtMoney(s.extrasMinor),
         std::nullopt},
        {QStringLiteral("cost"), t(sum("sumCost")), format.fmtMoney(s.costMinor), std::nullopt},
        {QStringLiteral("over"), t(sum("sumOver")), number(s.overspent),
         s.overspent >= 1 ? std::optional(design::DashTone::Danger) : std::nullopt},
    };
    // Pushed last and only above zero, so the list holds five figures or six: with compMismatches
    // at 0 there is no such entry, and figure("mismatches") then returns null.
    if (s.compMismatches > 0)
        figures.push_back({QStringLiteral("mismatches"), t(sum("sumMismatches")),
                           number(s.compMismatches), design::DashTone::Warning});
    return figures;
}

StaffDrinksSummaryBlock::StaffDrinksSummaryBlock(const state::Translator &t,
                                                 const state::DashFormat &format,
                                                 const api::StaffDrinksSummary &summary,
                                                 QWidget *parent)
    : QWidget(parent)
    , m_figures(staffSummaryFigures(t, format, summary))
{
    setObjectName(QStringLiteral("staff-summary"));
    setAccessibleName(t(sum("summaryLabel")));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(design::VeltoSpace::lg);
    // A factory, not one shared line: a widget can sit in just one place in the layout, so the top
    // and bottom rules each need their own.
    const auto rule = [this] {
        auto *line = new design::VeltoHairline(true, this);
        line->setObjectName(QStringLiteral("staff-summary-rule"));
        return line;
    };
    column->addWidget(rule());
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("staff-summary-figures"));
    auto *wrap = new kit::DashWrapLayout(row, design::VeltoSpace::xxxl, design::VeltoSpace::lg);
    wrap->setContentsMargins(0, 0, 0, 0);
    for (const StaffSummaryFigure &figure : m_figures)
        wrap->addWidget(figureWidget(figure, row));
    column->addWidget(row);
    column->addWidget(rule());
}

QWidget *StaffDrinksSummaryBlock::figure(const QString &id) const
{
    // findChild searches the whole tree below the block, so figure("cost") finds
    // "staff-summary-cost". Figure ids must stay clear of the other names built on this prefix,
    // such as "staff-summary-rule", or the lookup could return the wrong widget.
    return findChild<QWidget *>(QStringLiteral("staff-summary-") + id);
}

} // namespace velto::reports
