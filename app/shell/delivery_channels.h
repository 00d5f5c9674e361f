// The widget side of the delivery channels block: the kit's ledger strip of headline figures, one
// card per channel with its share bar, and the placeholders while the report loads.
#pragma once

#include "state/blocks/delivery_channels.h"

#include <QWidget>

namespace velto::kit {
class DashLedgerStrip;
} // namespace velto::kit

namespace velto::shell {

class DashDeliveryChannels : public QWidget
{
public:
    DashDeliveryChannels(const state::DeliveryChannelsView &view, const state::DashFormat &format,
                         QWidget *parent = nullptr);
    // A new report for the same block: the strip's figures show their new values at once.
    void setView(const state::DeliveryChannelsView &view);
    [[nodiscard]] kit::DashLedgerStrip *strip() const { return m_strip; }
    [[nodiscard]] int cardsPerRow() const { return m_perRow; }
    [[nodiscard]] const std::vector<QWidget *> &cards() const { return m_cards; }
    // The line telling the channels not shown, or none.
    [[nodiscard]] QWidget *moreRow() const { return m_more; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeCards();
    kit::DashLedgerStrip *m_strip;
    QWidget *m_cardsBox;
    std::vector<QWidget *> m_cards;
    QWidget *m_more = nullptr;
    int m_perRow = 0;
};

} // namespace velto::shell
