// The waste page at "/inventory/waste": the branch's (or, without one, every branch's) recent
// waste with when, what, how much, why, who and from where; beside it the scope's period by
// reason with its total; the whole log to a workbook, read page by page with a way to stop; and,
// for a branch and a user who may, recording a waste.
#pragma once

#include "api/client/inventory_stock.h"
#include "inventory/data/waste_log.h"
#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include "pages/shown_values.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class QBoxLayout;
class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashDataTable;
class DashExportButton;
} // namespace velto::kit

namespace velto::pages {
class ListExport;
template<typename Row, typename Key, typename Answer> class ListPage;
} // namespace velto::pages

namespace velto::inventory {

class WastePage : public QWidget
{
public:
    WastePage(platform::ProviderContainer &container,
              std::shared_ptr<platform::widgets::PageNavigator> navigator,
              QWidget *parent = nullptr);
    ~WastePage() override;

    [[nodiscard]] kit::DashDataTable *table() const;
    [[nodiscard]] kit::DashButton *recordButton() const { return m_record; }
    [[nodiscard]] kit::DashExportButton *exportButton() const;
    [[nodiscard]] pages::ListExport *exporter() const { return m_export; }
    [[nodiscard]] QWidget *byReason() const { return m_reasons; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The export's run: the branch's whole waste log, read a page at a time.
    [[nodiscard]] QCoro::Task<> exportWholeLog();
    using List = pages::ListPage<api::StockMovement, QString, QList<api::StockMovement>>;

    // What the rows or the reasons were last made from: an answer for one leaves the other as
    // it is (the reasons landing made every row again).
    struct ShownRows
    {
        state::Translator t;
        state::DashFormat format;
        std::optional<QString> branchId;
        bool canRecord = false;
        pages::ShownAnswer<QList<api::StockMovement>> answer;
        bool operator==(const ShownRows &) const = default;
    };
    struct ShownReasons
    {
        state::Translator t;
        state::DashFormat format;
        WasteRangeKey key;
        pages::ShownAnswer<QList<api::WasteReportRow>> report;
        bool operator==(const ShownReasons &) const = default;
    };

    void apply();
    void showReasons();
    void record();

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    std::unique_ptr<List> m_list;
    std::optional<QString> m_branchId;
    QBoxLayout *m_split = nullptr;
    QWidget *m_reasons = nullptr;
    QVBoxLayout *m_reasonsBody = nullptr;
    kit::DashButton *m_record = nullptr;
    pages::ListExport *m_export = nullptr;
    bool m_hasRows = false;
    std::optional<ShownRows> m_shownRows;
    std::optional<ShownReasons> m_shownReasons;
    // A filter, search or page change of the list's own: its rows are shown again.
    bool m_listDue = true;
};

} // namespace velto::inventory
