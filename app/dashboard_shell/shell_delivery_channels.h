// The widget side of the delivery channels block: the ledger strip of headline figures, one card
// per channel with its share bar, and the placeholders while the report loads. The strip and the
// bar stand in for the kit's own until it has them.
#pragma once

#include "dashboard_core/blocks/blocks_delivery_channels.h"

#include <QWidget>

namespace velto::shell {

// Columns of the ledger strip for the window width and the number of items.
[[nodiscard]] int ledgerColumns(double windowWidth, int items);

struct LedgerItem
{
    QString key;
    QString label;
    QString value;
    QString glyph;
    bool loading = false;
};

class DashLedgerStrip : public QWidget
{
public:
    explicit DashLedgerStrip(std::vector<LedgerItem> items, QWidget *parent = nullptr);
    [[nodiscard]] int columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void relayout();
    std::vector<QWidget *> m_cards;
    int m_columns = 0;
    bool m_entered = false;
};

// A bar of value against max in the accent tone; a label for assistive technology.
class DashProgressBar : public QWidget
{
public:
    DashProgressBar(double value, double max, const QString &label, QWidget *parent = nullptr);
    [[nodiscard]] double fraction() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_value;
    double m_max;
};

class DashDeliveryChannels : public QWidget
{
public:
    DashDeliveryChannels(const core::DeliveryChannelsView &view, const core::DashFormat &format,
                         QWidget *parent = nullptr);
    [[nodiscard]] DashLedgerStrip *strip() const { return m_strip; }
    [[nodiscard]] int cardsPerRow() const { return m_perRow; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeCards();
    DashLedgerStrip *m_strip;
    QWidget *m_cardsBox;
    std::vector<QWidget *> m_cards;
    int m_perRow = 0;
};

} // namespace velto::shell
