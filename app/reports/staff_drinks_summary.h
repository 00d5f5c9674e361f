// The staff drinks' totals over the period, as one block between two hairlines: each figure its
// label above its value, the figures wrapping onto further lines where the room runs out, so a
// label or an amount is never cut to fit a row.
#pragma once

#include "api/client/staff_pool.h"
#include "design/tokens/colors.h"
#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace velto::reports {

struct StaffSummaryFigure
{
    QString id;
    QString label;
    QString value;
    // None: the normal text colour.
    std::optional<design::DashTone> tone;

    friend bool operator==(const StaffSummaryFigure &, const StaffSummaryFigure &) = default;
};

// The figures of a summary, in their order: the drinks (the summed quantity, not the records),
// the comp, extras and cost, the overspent drinks, and the till's differing figures when any.
[[nodiscard]] std::vector<StaffSummaryFigure>
staffSummaryFigures(const state::Translator &t, const state::DashFormat &format,
                    const api::StaffDrinksSummary &summary);

class StaffDrinksSummaryBlock : public QWidget
{
public:
    StaffDrinksSummaryBlock(const state::Translator &t, const state::DashFormat &format,
                            const api::StaffDrinksSummary &summary, QWidget *parent = nullptr);
    [[nodiscard]] const std::vector<StaffSummaryFigure> &figures() const { return m_figures; }
    // The figure shown for an id ("staff-summary-" + id), null when it is not shown.
    [[nodiscard]] QWidget *figure(const QString &id) const;

private:
    std::vector<StaffSummaryFigure> m_figures;
};

} // namespace velto::reports
