// The operations report's tabs over the sales report and the staff and branch figures: the
// overview (six figures with the excluded items, the payment mix, the categories and the best
// sellers), the items and add-ons sold, the tellers, the waiters and the branches side by side.
#pragma once

#include "platform/provider_container.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace velto::kit {
class DashDataTable;
class DashLedgerStrip;
} // namespace velto::kit

namespace velto::reports {

struct OpsSalesKey;

class OpsOverviewView : public QWidget
{
public:
    explicit OpsOverviewView(platform::ProviderContainer &container, QWidget *parent = nullptr);
    ~OpsOverviewView() override;
    [[nodiscard]] kit::DashLedgerStrip *strip() const { return m_strip; }
    [[nodiscard]] QWidget *cards() const { return m_cards; }

private:
    void apply();

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    // The last key that had an answer: shown while only the exclusion changed.
    std::unique_ptr<OpsSalesKey> m_lastKey;
    kit::DashLedgerStrip *m_strip = nullptr;
    // Moves from card to card as the strip is made again; made anew if a card took it along.
    QPointer<QWidget> m_exclude;
    QVBoxLayout *m_cardsBox = nullptr;
    QWidget *m_cards = nullptr;
    QString m_signature;
};

// One view of tables (and charts) over one or two reads; `kind` is the tab.
// The list tabs of the report, each its own view: the page's declaration of a tab names which.
enum class OpsListKind { Items, Tellers, Waiters, Branches };

class OpsListView : public QWidget
{
public:
    OpsListView(platform::ProviderContainer &container, OpsListKind kind,
                QWidget *parent = nullptr);
    [[nodiscard]] kit::DashDataTable *table(int index = 0) const;
    [[nodiscard]] QWidget *chart() const { return m_chart; }

private:
    void apply();
    void applyItems();
    void applyTellers();
    void applyWaiters();
    void applyBranches();
    void setChart(QWidget *chart);

    platform::ProviderContainer &m_container;
    OpsListKind m_kind;
    platform::widgets::ProviderWatcher m_watcher;
    std::vector<kit::DashDataTable *> m_tables;
    QVBoxLayout *m_chartBox = nullptr;
    QWidget *m_chart = nullptr;
    QWidget *m_note = nullptr;
    QString m_chartSignature;
};

} // namespace velto::reports
