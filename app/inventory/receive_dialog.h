// The receive dialog, on the form host: a delivery against one purchase order, each line's
// quantity arriving now (starting from what remains) and its invoice total, or the order's share
// of the line's cost when left empty; and the order's earlier deliveries. A field that does not
// read is marked and blocks Receive. Every try of one opening goes under one idempotency key
// (the opening's, not the host's per-body key: a retry after a lost answer with other figures is
// still the same delivery), and an answer that never came refetches the order, so the
// quantities shown are what truly remains.
#pragma once

#include "inventory/data/purchasing_data.h"

#include "pages/form_dialog.h"

#include <QPointer>
#include <QWidget>

#include <vector>

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
class DashSegmentedControl;
class DashTextInput;
} // namespace velto::kit

namespace velto::inventory {
class PoNumberField;
} // namespace velto::inventory

class QGridLayout;
class QVBoxLayout;

namespace velto::inventory {

class ReceiveDialog : public pages::FormDialog
{
public:
    ReceiveDialog(platform::ProviderContainer &container, QString orderId,
                  kit::DashOverlayRoute *route, QWidget *parent = nullptr);
    ~ReceiveDialog() override;

    [[nodiscard]] kit::DashButton *receiveButton() const { return saveButton(); }
    [[nodiscard]] kit::DashTextInput *quantityInput(const QString &lineId) const;
    [[nodiscard]] kit::DashTextInput *totalInput(const QString &lineId) const;
    // The line's field, its reason under the input.
    [[nodiscard]] PoNumberField *quantityField(const QString &lineId) const;
    [[nodiscard]] kit::DashSegmentedControl *tabs() const { return m_tabs; }
    // The key every receive of this opening goes under.
    [[nodiscard]] const QString &openingKey() const { return m_key; }
    void submit();
    void openHistory(bool open);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void follow() override { apply(); }
    [[nodiscard]] bool prepare() override;
    void stateChanged() override;

private:
    ReceiveDialog(platform::ProviderContainer &container, QString orderId, QString key,
                  kit::DashOverlayRoute *route, QWidget *parent);

    struct Line
    {
        QString id;
        PoNumberField *quantity = nullptr;
        PoNumberField *total = nullptr;
        api::PurchaseOrderLine order;
    };

    void apply();
    void fill(const api::PurchaseOrderFull &order);
    // The lines as a table, or as cards on a phone; `carry` keeps what was typed.
    void buildLines(const QHash<QString, ReceiveLineText> &carry);
    [[nodiscard]] QWidget *wideLines(const api::PurchaseOrderFull &order,
                                     const QHash<QString, ReceiveLineText> &carry);
    [[nodiscard]] QWidget *phoneLines(const api::PurchaseOrderFull &order,
                                      const QHash<QString, ReceiveLineText> &carry);
    [[nodiscard]] Line lineEntry(const api::PurchaseOrderLine &line, QWidget *parent,
                                 const QHash<QString, ReceiveLineText> &carry);
    void buildHistory();
    // The stock unit a delivery's quantity is counted in: its order line's.
    // The order's line a delivered line was received against; null when the order has none.
    [[nodiscard]] const api::PurchaseOrderLine *
    orderedLineOf(const api::GoodsReceiptLine &line) const;
    void refresh();
    [[nodiscard]] QList<ReceiveLineText> typed() const;
    [[nodiscard]] bool pastReceiving() const;
    // The typed lines into the form, as the user's edit.
    void keepLines();

    QString m_orderId;
    QString m_key;
    QString m_fingerprint;
    std::optional<api::PurchaseOrderFull> m_order;
    std::vector<Line> m_lines;
    bool m_historyOpen = false;
    bool m_phone = false;
    bool m_building = false;
    kit::DashSegmentedControl *m_tabs = nullptr;
    QWidget *m_receiveTab = nullptr;
    QWidget *m_table = nullptr;
    QWidget *m_state = nullptr;
    QWidget *m_historyTab = nullptr;
    QVBoxLayout *m_historyColumn = nullptr;
};

// Opens the dialog 768 wide; its route finishes with true after a delivery, false after Cancel.
kit::DashOverlayRoute *showReceiveDialog(QWidget *context, platform::ProviderContainer &container,
                                         QString orderId);

} // namespace velto::inventory
