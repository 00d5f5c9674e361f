// The inventory day view at "/inventory/today": for the chosen branch, or the whole organisation,
// the stock value, what runs low (each row a prefilled order), the orders due by today and
// receiving them, and today's waste with its recording; a branch that never finished a count is
// pointed to a first one. Each part fails on its own: a stock value that did not load shows "—"
// with a retry, never 0.
#pragma once

#include "inventory/data/today_data.h"

#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include "pages/shown_values.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QWidget>

#include <memory>
#include <optional>

class QBoxLayout;
class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashDataTable;
class DashLedgerStrip;
class DashSectionHeader;
} // namespace velto::kit

namespace velto::pages {
class FirstFrame;
class ReadMarkLine;
template<typename Row, typename Key, typename Answer> class ListPage;
} // namespace velto::pages

namespace velto::inventory {

class TodayPage : public QWidget
{
public:
    TodayPage(platform::ProviderContainer &container,
              std::shared_ptr<platform::widgets::PageNavigator> navigator,
              QWidget *parent = nullptr);
    ~TodayPage() override;

    [[nodiscard]] kit::DashLedgerStrip *figures() const { return m_figures; }
    [[nodiscard]] kit::DashDataTable *lowStockTable() const;
    [[nodiscard]] QWidget *firstRunCard() const { return m_firstRun; }
    [[nodiscard]] QWidget *arriving() const { return m_arriving; }
    [[nodiscard]] QWidget *waste() const { return m_waste; }
    [[nodiscard]] pages::ReadMarkLine *readMark() const { return m_readMark; }
    [[nodiscard]] kit::DashButton *logWasteButton() const { return m_logWaste; }
    void openReorder(const api::LowStockRow &row);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    using List = pages::ListPage<api::LowStockRow, TodayScopeKey, QList<api::LowStockRow>>;

    // What the low-stock rows were last made from: another of the page's answers landing
    // leaves them as they are (each made every row again).
    struct ShownRows
    {
        state::Translator t;
        state::DashFormat format;
        TodayScopeKey key;
        pages::ShownAnswer<QList<api::LowStockRow>> answer;
        bool operator==(const ShownRows &) const = default;
    };

    void apply();
    void fillFigures();
    void fillArriving();
    void fillWaste();

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    std::unique_ptr<List> m_list;
    std::optional<QString> m_orgId;
    std::optional<QString> m_branchId;
    TodayBounds m_bounds;
    QWidget *m_scaffold = nullptr;
    QWidget *m_noOrg = nullptr;
    QWidget *m_firstRun = nullptr;
    pages::ReadMarkLine *m_readMark = nullptr;
    kit::DashLedgerStrip *m_figures = nullptr;
    kit::DashSectionHeader *m_lowHeader = nullptr;
    QBoxLayout *m_sides = nullptr;
    QWidget *m_arriving = nullptr;
    QVBoxLayout *m_arrivingBody = nullptr;
    QWidget *m_waste = nullptr;
    QVBoxLayout *m_wasteBody = nullptr;
    kit::DashButton *m_logWaste = nullptr;
    std::optional<ShownRows> m_shownRows;
    // A filter, search or page change of the list's own: its rows are shown again.
    bool m_listDue = true;
    pages::FirstFrame *m_frame = nullptr;
    QString m_arrivingShown;
    QString m_wasteShown;
    // The low-stock table's empty text as shown: the first run's until a count is finalised.
    QString m_lowEmptyShown;
};

} // namespace velto::inventory
