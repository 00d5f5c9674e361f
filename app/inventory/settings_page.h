// The inventory settings page at "/inventory/settings": the organisation's stock-count variance
// threshold on one declared form with its save bar, and its ingredient categories (the default
// one marked) with a way to add one, rename one in its row and delete one.
#pragma once

#include "api/client/inventory_catalog.h"
#include "state/forms/form_draft.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QWidget>

#include <memory>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashSaveBar;
class DashTextInput;
} // namespace velto::kit

namespace velto::pages {
class FormView;
} // namespace velto::pages

namespace velto::inventory {

class InventorySettingsPage : public QWidget
{
public:
    InventorySettingsPage(platform::ProviderContainer &container,
                          std::shared_ptr<platform::widgets::PageNavigator> navigator,
                          QWidget *parent = nullptr);
    ~InventorySettingsPage() override;

    [[nodiscard]] pages::FormView *form() const { return m_form; }
    [[nodiscard]] kit::DashSaveBar *saveBar() const { return m_bar; }
    [[nodiscard]] state::FormDraft &draft() { return m_draft; }
    [[nodiscard]] kit::DashTextInput *newCategoryName() const { return m_newName; }
    void saveThreshold();
    void addCategory();
    // A category's row in rename mode with its name as typed; none leaves it.
    void editCategory(const std::optional<QString> &categoryId);
    void setEditedName(const QString &name);
    void renameCategory();
    void deleteCategory(const QString &categoryId);

private:
    void apply();
    void refreshBar();
    void showCategories();
    void addRenameRow(QHBoxLayout *line, QWidget *row, const state::Translator &t);
    void addPackagingSwitch(QHBoxLayout *line, QWidget *row,
                            const api::IngredientCategory &category, bool canAdjust,
                            const state::Translator &t);
    void setPackaging(const QString &categoryId, bool packaging);

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    state::FormDraft m_draft;
    std::optional<QString> m_orgId;
    QString m_categoriesShown;
    QList<api::IngredientCategory> m_listed;
    std::optional<std::pair<QString, QString>> m_inlineEdit;
    bool m_adding = false;
    bool m_renaming = false;
    pages::FormView *m_form = nullptr;
    kit::DashSaveBar *m_bar = nullptr;
    kit::DashTextInput *m_newName = nullptr;
    kit::DashButton *m_add = nullptr;
    QVBoxLayout *m_categories = nullptr;
    QWidget *m_scaffold = nullptr;
    QWidget *m_noOrg = nullptr;
};

} // namespace velto::inventory
