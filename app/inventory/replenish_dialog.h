// The replenish dialog: a warehouse picks one of the organisation's branches, sees the service's
// suggestions for it and ticks what to send. It creates nothing: its answer (a QVariant of
// ReplenishChoice) is the branch and the lines the new-transfer dialog then opens with, so one
// replenishment makes at most one transfer.
#pragma once

#include "inventory/data/transfer_save.h"

#include "pages/form_dialog.h"

#include "platform/async_value.h"

#include <QPointer>

#include <memory>
#include <vector>

class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
class DashSelect;
} // namespace velto::kit

namespace velto::pages {
class FormLines;
} // namespace velto::pages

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

class ReplenishDialog : public pages::FormDialog
{
    Q_OBJECT
public:
    ReplenishDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                    ReplenishLocation warehouse, std::vector<ReplenishLocation> branches,
                    QWidget *parent = nullptr);
    ~ReplenishDialog() override;

    [[nodiscard]] QString branchId() const { return m_branchId; }
    // The ticks and quantities as the lines hold them.
    [[nodiscard]] ReplenishForm choices() const;
    [[nodiscard]] pages::FormLines *lineEditor() const { return m_lines; }
    [[nodiscard]] ReplenishLines lines() const;
    [[nodiscard]] kit::DashButton *reviewButton() const { return saveButton(); }

    void chooseBranch(const QString &id);
    void setTicked(const QString &ingredientId, bool ticked);
    void setQuantity(const QString &ingredientId, const QString &typed);
    void review();

protected:
    void follow() override { apply(); }
    [[nodiscard]] bool prepare() override;
    [[nodiscard]] std::optional<pages::FormSave> saving() override;
    void stateChanged() override;

private:
    void apply();
    void rebuild();
    void shape();
    // Sets one line's value as the user's edit.
    void editLine(const QString &ingredientId, const QString &key, const QVariant &value);

    ReplenishLocation m_warehouse;
    std::vector<ReplenishLocation> m_branches;
    QString m_branchId;
    QString m_seededBranch;
    // Held, so the seeded list's identity cannot pass to a later one.
    platform::AsyncValue<QList<api::ReplenishmentRow>> m_seeded;
    // The seeded rows the lines' figures read.
    std::shared_ptr<QList<api::ReplenishmentRow>> m_rows;
    QVBoxLayout *m_area = nullptr;
    QPointer<QWidget> m_content;
    kit::DashSelect *m_select = nullptr;
    pages::FormLines *m_lines = nullptr;
};

kit::DashOverlayRoute *showReplenishDialog(QWidget *context, platform::ProviderContainer &container,
                                           ReplenishLocation warehouse,
                                           std::vector<ReplenishLocation> branches);

} // namespace velto::inventory

Q_DECLARE_METATYPE(velto::inventory::ReplenishChoice)
