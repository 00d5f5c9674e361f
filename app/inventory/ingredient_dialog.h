// The ingredient dialog: adds an ingredient to the organisation's catalogue or edits one (name,
// category or a new one, unit within its measure, standard cost in pounds, supplier and the
// optional details), and for a new one sets each branch's pars once it exists. A save that fails
// part-way keeps what it made, so pressing Save again updates rather than making a second.
#pragma once

#include "inventory/data/ingredient_writes.h"

#include "pages/form_dialog.h"

#include "api/client/branches.h"
#include "api/client/inventory_catalog.h"

#include <memory>
#include <optional>

namespace velto::kit {
class DashDisclosureLine;
class DashOverlayRoute;
} // namespace velto::kit

class QLabel;

namespace velto::inventory {

class IngredientDialog : public pages::FormDialog
{
public:
    // `opener` tells the success when the dialog has gone before the answer.
    IngredientDialog(platform::ProviderContainer &container, QString orgId,
                     QList<api::Branch> branches, std::optional<api::OrgIngredient> ingredient,
                     kit::DashOverlayRoute *route, QWidget *opener = nullptr);
    ~IngredientDialog() override;

    [[nodiscard]] QWidget *unitNotice() const;
    [[nodiscard]] QWidget *advanced() const { return m_advanced; }
    [[nodiscard]] QWidget *branchPars() const { return m_pars; }
    void setAdvancedOpen(bool open);
    void submit() { save(); }

private:
    void follow() override;
    void changed(const QString &key) override;
    [[nodiscard]] std::optional<pages::FormSave> saving() override;
    void buildAdvanced();
    void buildPars();
    void showParReasons();
    [[nodiscard]] IngredientSave saveOf() const;

    QString m_orgId;
    QList<api::Branch> m_branches;
    std::optional<api::OrgIngredient> m_item;
    std::shared_ptr<IngredientSaveMemory> m_memory = std::make_shared<IngredientSaveMemory>();
    QLabel *m_notice = nullptr;
    kit::DashDisclosureLine *m_toggle = nullptr;
    QWidget *m_advanced = nullptr;
    QWidget *m_pars = nullptr;
    bool m_advancedOpen = false;
};

// Opens the dialog 512 wide; its route finishes with true after a save, false after Cancel.
kit::DashOverlayRoute *showIngredientDialog(QWidget *context,
                                            platform::ProviderContainer &container, QString orgId,
                                            QList<api::Branch> branches,
                                            std::optional<api::OrgIngredient> ingredient);
// Warms what the dialog lists: the categories and the suppliers.
void warmIngredientDialog(platform::ProviderContainer &container, const QString &orgId);

} // namespace velto::inventory
