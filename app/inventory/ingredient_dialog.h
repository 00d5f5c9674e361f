// The ingredient dialog: adds an ingredient to the organisation's catalogue or edits one (name,
// category or a new one, unit within its measure, standard cost in pounds, supplier and the
// optional details), and for a new one sets each branch's pars once it exists. A save that fails
// part-way keeps what it made, so pressing Save again updates rather than making a second.
#pragma once

#include "inventory/data/ingredient_writes.h"

#include "api/client/branches.h"
#include "api/client/inventory_catalog.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QWidget>

#include <exception>
#include <memory>
#include <optional>

namespace velto::state {
class FormDraft;
} // namespace velto::state

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
class DashTextField;
} // namespace velto::kit

namespace velto::pages {
class FormView;
} // namespace velto::pages

class QLabel;

namespace velto::inventory {

class IngredientDialog : public QWidget
{
public:
    IngredientDialog(platform::ProviderContainer &container, QString orgId,
                     QList<api::Branch> branches, std::optional<api::OrgIngredient> ingredient,
                     kit::DashOverlayRoute *route, QWidget *parent = nullptr);
    ~IngredientDialog() override;

    [[nodiscard]] pages::FormView *form() const { return m_form; }
    [[nodiscard]] state::FormDraft &draft() const { return *m_draft; }
    [[nodiscard]] kit::DashButton *saveButton() const { return m_submit; }
    [[nodiscard]] QWidget *unitNotice() const;
    [[nodiscard]] QWidget *advanced() const { return m_advanced; }
    [[nodiscard]] QWidget *branchPars() const { return m_pars; }
    void setAdvancedOpen(bool open);
    void submit();
    // The save's end, told by its request.
    void finish(std::exception_ptr failure);

private:
    void apply();
    void changed(const QString &key);
    void buildAdvanced(QWidget *toggle);
    void buildPars();
    [[nodiscard]] IngredientSave saveOf() const;

    platform::ProviderContainer &m_container;
    QString m_orgId;
    QList<api::Branch> m_branches;
    std::optional<api::OrgIngredient> m_item;
    QPointer<kit::DashOverlayRoute> m_route;
    std::unique_ptr<state::FormDraft> m_draft;
    std::shared_ptr<IngredientSaveMemory> m_memory = std::make_shared<IngredientSaveMemory>();
    pages::FormView *m_form = nullptr;
    kit::DashButton *m_submit = nullptr;
    QLabel *m_notice = nullptr;
    kit::DashButton *m_toggle = nullptr;
    QWidget *m_advanced = nullptr;
    QWidget *m_pars = nullptr;
    bool m_advancedOpen = false;
    platform::widgets::ProviderWatcher m_watcher;
};

// Opens the dialog 512 wide; its route finishes with true after a save, false after Cancel.
kit::DashOverlayRoute *showIngredientDialog(QWidget *context,
                                            platform::ProviderContainer &container, QString orgId,
                                            QList<api::Branch> branches,
                                            std::optional<api::OrgIngredient> ingredient);
// Warms what the dialog lists: the categories and the suppliers.
void warmIngredientDialog(platform::ProviderContainer &container, const QString &orgId);

} // namespace velto::inventory
