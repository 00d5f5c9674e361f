// The till report side panel: one till's info, sales, payments and cash cards, its
// reconciliation table, spot views, stock used and cash movements. The page holds the shown
// till in a pages::PanelSelection; the panel follows it, switches tills in place and closes itself
// when it becomes empty.
#pragma once

#include "tills/data/tills_queries.h"

#include "pages/panel_selection.h"

#include "platform/provider_container.h"
#include "platform/widgets/providers.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace velto::kit {
class DashOverlayRoute;
}

namespace velto::tills {

// The per-item sum of a till's stock deductions.
struct DeductionTotal
{
    QString name;
    QString unit;
    double quantity = 0;
    double returned = 0;
    bool operator==(const DeductionTotal &) const = default;
};

// Grouped by item and unit, largest quantity first, then by name ignoring case.
[[nodiscard]] std::vector<DeductionTotal>
summarizeDeductions(const QList<api::DeductionLogRow> &rows);
// A quantity rounded to three decimals (halves away from zero), its unit's words after a space.
[[nodiscard]] QString deductionQuantityText(const state::DashFormat &format,
                                            const state::Translator &t, double quantity,
                                            const QString &unit);
// "T1-120 – T1-180", or "120 – 180" without a device code; none without a first number.
[[nodiscard]] std::optional<QString> orderRangeText(const api::OrderNumberRange &range);
// The range, and how many of the till's orders stand outside it (the staff pool's drinks carry
// numbers of their own): the range alone read as if it held them all.
[[nodiscard]] std::optional<QString> orderRangeLine(const state::Translator &t,
                                                    const api::OrderNumberRange &range,
                                                    std::optional<qint64> ordersHeld);
// The held-orders line's value: none when absent or 0.
[[nodiscard]] std::optional<QString> heldOrdersText(const state::DashFormat &format,
                                                    std::optional<qint64> count,
                                                    std::optional<state::Piastres> total);
// The edited opening cash's difference: "+" before a rise, as formatted otherwise.
[[nodiscard]] QString openingDifferenceText(const state::DashFormat &format,
                                            state::Piastres opening, state::Piastres original);
[[nodiscard]] QString reconciliationStatusLabel(const state::Translator &t, const QString &status);

// The till shown in the report panel; the page's "report" value.
// The reconciliation lines as a table from 400 wide, as one block per line below.
class ReconciliationTable : public QWidget
{
public:
    ReconciliationTable(platform::ProviderContainer &container,
                        QList<api::TillReconciliationLine> lines, QWidget *parent = nullptr);
    [[nodiscard]] bool wide() const { return m_wide.value_or(false); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild(bool wide);

    platform::ProviderContainer &m_container;
    QList<api::TillReconciliationLine> m_lines; // the first of the answer's lines
    qsizetype m_more = 0;                       // the lines past them, told in one line
    std::optional<bool> m_wide;
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
};

// One till's report, keyed by its id.
class TillReportView : public QWidget
{
public:
    TillReportView(platform::ProviderContainer &container, QString tillId,
                   std::function<void(const QString &)> openTill, kit::DashOverlayRoute *route,
                   QWidget *parent = nullptr);
    [[nodiscard]] const QString &tillId() const { return m_tillId; }

private:
    void apply();
    QWidget *buildBody(const api::TillReportResponse &report,
                       const std::optional<api::ShiftSummary> &summary);

    platform::ProviderContainer &m_container;
    QString m_tillId;
    std::function<void(const QString &)> m_openTill;
    QPointer<kit::DashOverlayRoute> m_route;
    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_layout;
    QWidget *m_surface = nullptr;
};

// The panel: shows the selection's till, follows it, closes when it becomes empty.
class TillReportPanel : public QWidget
{
public:
    TillReportPanel(platform::ProviderContainer &container, pages::PanelSelection *selection,
                    std::function<void(const QString &)> openTill, kit::DashOverlayRoute *route,
                    QWidget *parent = nullptr);
    [[nodiscard]] TillReportView *view() const { return m_view; }

private:
    void follow();

    platform::ProviderContainer &m_container;
    QPointer<pages::PanelSelection> m_selection;
    std::function<void(const QString &)> m_openTill;
    QPointer<kit::DashOverlayRoute> m_route;
    QVBoxLayout *m_layout;
    TillReportView *m_view = nullptr;
};

kit::DashOverlayRoute *showTillReport(QWidget *context, platform::ProviderContainer &container,
                                      std::function<void(const QString &)> openTill,
                                      pages::PanelSelection *selection);

} // namespace velto::tills
