// The margin ledger's columns and its two pieces of chart: the table's cells (item with size,
// class and off-menu marks, sold with its change, money figures coloured against the target,
// signal chips opening their card) and the popularity/margin quadrant card.
#pragma once

#include "api/client/insights.h"
#include "kit/chart_scatter.h"
#include "kit/table.h"
#include "reports/data/financial.h"
#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace velto::kit {
class DashPopover;
} // namespace velto::kit

namespace velto::reports {

struct LedgerActions
{
    // Whether decisions are being sent: the cards' buttons wait.
    std::function<bool()> busy;
    std::function<void(const api::MarginLedgerRow &, const api::Signal &)> fix;
    std::function<void(const api::MarginLedgerRow &, const api::Signal &, const QString &action,
                       std::function<void()> done)>
        decide;
    std::function<void(const api::MarginLedgerRow &, const api::Signal &)> intent;
};

// The kit's tone of a signal's tone.
[[nodiscard]] design::DashTone finDashTone(FinTone tone);

[[nodiscard]] std::vector<kit::DashColumn>
ledgerColumns(const state::Translator &t, const state::DashFormat &format,
              std::shared_ptr<const QList<api::MarginLedgerRow>> rows, double targetPct,
              LedgerActions actions);

// A signal's chip; pressed, a card with its reason, the fix and two decisions.
class FinFlagChip : public QWidget
{
public:
    FinFlagChip(const state::Translator &t, const state::DashFormat &format,
                api::MarginLedgerRow row, api::Signal signal, LedgerActions actions,
                QWidget *parent = nullptr);

    void toggle();
    [[nodiscard]] QWidget *card() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QWidget *buildCard();

    state::Translator m_t;
    state::DashFormat m_format;
    api::MarginLedgerRow m_row;
    api::Signal m_signal;
    LedgerActions m_actions;
    kit::DashPopover *m_popover = nullptr;
    QPointer<QWidget> m_card;
};

// A quadrant point's tooltip: the item's name and size, its class, then its unit margin and
// popularity (strong), units sold, revenue and margin.
[[nodiscard]] kit::DashScatterTip finQuadrantTip(const state::Translator &t,
                                                 const state::DashFormat &format,
                                                 const api::MarginLedgerRow &row,
                                                 const FinQuadrantPoint &point);

// The quadrant card over every row of the report.
[[nodiscard]] QWidget *finQuadrantCard(const state::Translator &t, const state::DashFormat &format,
                                       const QList<api::MarginLedgerRow> &rows, QWidget *context);

} // namespace velto::reports
