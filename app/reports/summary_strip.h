// A report's summary figures laid out as the kit's ledger strip lays them, but never more cards a
// row than the strip's own width holds whole. The ledger strip counts its columns from the
// window's width alone, so inside a card or beside the sidebar it cut labels ("Over the allowa…")
// and shortened figures it could have shown on a row of fewer.
#pragma once

#include "kit/stats.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace velto::reports {

// Cards a row: the ledger strip's count for the window, or the first of its fewer steps (rows of
// half the cards, of two, of one) whose cards are each at least as wide as `naturalWidths` asks.
[[nodiscard]] int summaryColumns(int windowWidth, int room, int gap,
                                 const std::vector<int> &naturalWidths);

class SummaryStrip : public QWidget
{
public:
    explicit SummaryStrip(std::vector<kit::DashLedgerItem> items,
                          std::optional<bool> compact = std::nullopt, QWidget *parent = nullptr);

    [[nodiscard]] const std::vector<kit::DashStatCard *> &cards() const { return m_cards; }
    [[nodiscard]] int currentColumns() const { return m_columns; }
    // New items: the same cards in the same places take them in place, others are made anew.
    void setItems(std::vector<kit::DashLedgerItem> items);
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    [[nodiscard]] bool compact() const;
    [[nodiscard]] int gap() const;
    [[nodiscard]] int columnsFor(int width) const;
    [[nodiscard]] kit::DashStatCardSpec specFor(std::size_t index, int columns) const;
    void place();

    std::vector<kit::DashLedgerItem> m_items;
    std::optional<bool> m_compact;
    std::vector<kit::DashStatCard *> m_cards;
    int m_columns = 0;
    bool m_entered = false;
};

} // namespace velto::reports
