// The receive dialog, on the form host with its lines: a delivery against one purchase order, each
// line's quantity arriving now (starting from what remains) and its invoice total, or the order's
// share of the line's cost when left empty; and the order's earlier deliveries. A field that does
// not read says why under it as it is typed and blocks Receive. A retry of the same figures goes
// under the same key (the host's), other figures are another delivery under their own, and an
// answer that never came refetches the order, so the quantities shown are what truly remains.
#pragma once

#include "inventory/data/purchasing_data.h"

#include "pages/form_dialog.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
class DashSegmentedControl;
class DashTextField;
class DashTextInput;
} // namespace velto::kit

namespace velto::pages {
class FormLines;
} // namespace velto::pages

class QVBoxLayout;

namespace velto::inventory {

class ReceiveDialog : public pages::FormDialog
{
public:
    ReceiveDialog(platform::ProviderContainer &container, QString orderId,
                  kit::DashOverlayRoute *route, QWidget *parent = nullptr);
    ~ReceiveDialog() override;

    [[nodiscard]] kit::DashButton *receiveButton() const { return saveButton(); }
    [[nodiscard]] pages::FormLines *lines() const { return m_lines; }
    // The order line's fields, their reasons under them; null for a line the order lacks.
    [[nodiscard]] kit::DashTextField *quantityField(const QString &lineId) const;
    [[nodiscard]] kit::DashTextField *totalField(const QString &lineId) const;
    [[nodiscard]] kit::DashTextInput *quantityInput(const QString &lineId) const;
    [[nodiscard]] kit::DashTextInput *totalInput(const QString &lineId) const;
    [[nodiscard]] kit::DashSegmentedControl *tabs() const { return m_tabs; }
    void submit();
    void openHistory(bool open);

protected:
    void follow() override { apply(); }
    [[nodiscard]] bool prepare() override;
    void stateChanged() override;

private:
    using Order = std::shared_ptr<std::optional<api::PurchaseOrderFull>>;

    ReceiveDialog(platform::ProviderContainer &container, QString orderId, Order order,
                  kit::DashOverlayRoute *route, QWidget *parent);

    void apply();
    void fill(const api::PurchaseOrderFull &order);
    void buildHistory();
    // The order's line a delivered line was received against; null when the order has none.
    [[nodiscard]] const api::PurchaseOrderLine *
    orderedLineOf(const api::GoodsReceiptLine &line) const;
    void refresh();
    [[nodiscard]] bool pastReceiving() const;
    [[nodiscard]] int indexOf(const QString &lineId) const;

    QString m_orderId;
    QString m_fingerprint;
    // Shared with the lines' hooks, which show each line's order figures.
    Order m_order;
    bool m_historyOpen = false;
    // An intent towards the history fetched it afresh; the press that follows does not again.
    bool m_historyWarmed = false;
    pages::FormLines *m_lines = nullptr;
    kit::DashSegmentedControl *m_tabs = nullptr;
    QWidget *m_state = nullptr;
    QWidget *m_historyTab = nullptr;
    QVBoxLayout *m_historyColumn = nullptr;
};

// Opens the dialog 768 wide; its route finishes with true after a delivery, false after Cancel.
kit::DashOverlayRoute *showReceiveDialog(QWidget *context, platform::ProviderContainer &container,
                                         QString orderId);

} // namespace velto::inventory
