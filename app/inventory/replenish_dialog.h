// The replenish dialog: a warehouse picks one of the organisation's branches, sees the service's
// suggestions for it and ticks what to send. It creates nothing: its answer (a QVariant of
// ReplenishChoice) is the branch and the lines the new-transfer dialog then opens with, so one
// replenishment makes at most one transfer.
#pragma once

#include "inventory/data/transfer_save.h"

#include "platform/async_value.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
class DashSelect;
} // namespace velto::kit

namespace velto::inventory {

struct ReplenishLocation
{
    QString id;
    QString name;
};

struct ReplenishChoice
{
    QString destination;
    QList<api::TransferLineInput> lines;
};

class ReplenishDialog : public QWidget
{
    Q_OBJECT
public:
    ReplenishDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                    ReplenishLocation warehouse, std::vector<ReplenishLocation> branches,
                    QWidget *parent = nullptr);
    ~ReplenishDialog() override;

    [[nodiscard]] QString branchId() const { return m_branchId; }
    [[nodiscard]] const ReplenishForm &form() const { return m_form; }
    [[nodiscard]] ReplenishLines lines() const;
    [[nodiscard]] kit::DashButton *reviewButton() const { return m_review; }

    void chooseBranch(const QString &id);
    void setTicked(const QString &ingredientId, bool ticked);
    void setQuantity(const QString &ingredientId, const QString &typed);
    void review();

private:
    void apply();
    void rebuild();
    [[nodiscard]] QWidget *buildTable(const QList<api::ReplenishmentRow> &rows);
    void shape();

    platform::ProviderContainer &m_container;
    QPointer<kit::DashOverlayRoute> m_route;
    ReplenishLocation m_warehouse;
    std::vector<ReplenishLocation> m_branches;
    QString m_branchId;
    ReplenishForm m_form;
    QString m_seededBranch;
    // Held, so the seeded list's identity cannot pass to a later one.
    platform::AsyncValue<QList<api::ReplenishmentRow>> m_seeded;
    bool m_touched = false;
    QVBoxLayout *m_area = nullptr;
    QPointer<QWidget> m_content;
    kit::DashSelect *m_select = nullptr;
    kit::DashButton *m_review = nullptr;
    QHash<QString, QWidget *> m_unreadMarks;
    platform::widgets::ProviderWatcher m_watcher;
};

kit::DashOverlayRoute *showReplenishDialog(QWidget *context, platform::ProviderContainer &container,
                                           ReplenishLocation warehouse,
                                           std::vector<ReplenishLocation> branches);

} // namespace velto::inventory

Q_DECLARE_METATYPE(velto::inventory::ReplenishChoice)
