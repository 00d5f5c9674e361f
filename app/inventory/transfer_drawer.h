// The transfer drawer: one transfer's route, its lines with what was asked or sent and, once
// received, what arrived and the difference, the value gained or lost in transit, the note and
// who did what when; its footer offers the steps the viewer may take from where it acts. It
// follows the list it came from, so a reload of that list shows the transfer as it now stands.
#pragma once

#include "inventory/data/transfer_save.h"
#include "inventory/data/transfers_data.h"

#include "platform/widgets/providers.h"
#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
class DashSurface;
} // namespace velto::kit

namespace velto::inventory {

// A transfer's way, wrapping: a warehouse's mark before a side that is one, the source's name,
// the forward arrow, the destination's; each name in its own script's direction.
class TransferRoute : public QWidget
{
public:
    TransferRoute(const QString &source, bool sourceWarehouse, const QString &destination,
                  bool destinationWarehouse, QWidget *parent = nullptr);
};

class TransferDrawer : public QWidget
{
public:
    TransferDrawer(platform::ProviderContainer &container, TransfersKey listKey,
                   api::StockTransfer transfer, kit::DashOverlayRoute *route,
                   QWidget *parent = nullptr);
    ~TransferDrawer() override;

    [[nodiscard]] const api::StockTransfer &transfer() const { return m_transfer; }
    [[nodiscard]] bool busy() const { return m_busy; }
    // Sends the transfer once the user confirms.
    void dispatch();
    // The send's end, told by its request.
    void dispatched(std::optional<api::StockTransfer> sent, std::exception_ptr failure);

private:
    void apply();
    void show(const api::StockTransfer &transfer);
    void rebuild();
    void addStatusAndRoute(const state::Translator &t);
    void addLines(const state::Translator &t, const state::DashFormat &format);
    void addTransitAndNote(const state::Translator &t, const state::DashFormat &format);
    void addHistory(const state::Translator &t, const state::DashFormat &format);
    void rebuildFooter(const state::Translator &t);
    // Edit and Accept: the transfer dialog on this transfer.
    kit::DashOverlayRoute *reopen(TransferDialogMode mode);

    platform::ProviderContainer &m_container;
    TransfersKey m_listKey;
    api::StockTransfer m_transfer;
    QPointer<kit::DashOverlayRoute> m_route;
    kit::DashSurface *m_surface = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_footer = nullptr;
    bool m_busy = false;
    platform::widgets::ProviderWatcher m_watcher;
};

// Opens the drawer 480 wide at the end edge.
kit::DashOverlayRoute *showTransferDrawer(QWidget *context, platform::ProviderContainer &container,
                                          TransfersKey listKey, api::StockTransfer transfer);
// What the drawer reads first: the viewer's rights at both ends.
void warmTransferDrawer(platform::ProviderContainer &container, const api::StockTransfer &transfer);

} // namespace velto::inventory
