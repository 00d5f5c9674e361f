// The organisation's packaging rules ("/menu/packaging"): each adds packaging lines to the sizes
// that match an item, a category and a size label. Rules are listed with a summary line, created
// and edited in a dialog, deleted, and applied to the catalogue, which answers with counts shown
// until the page is left.
#pragma once

#include "menu/data/grid_model.h"
#include "menu/modeling.h"

#include "api/client/inventory_catalog.h"
#include "api/client/menu_bases.h"
#include "platform/provider_container.h"
#include "platform/widgets/providers.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QBoxLayout;

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
class DashSelectField;
class DashSwitchField;
class DashTextField;
} // namespace velto::kit

namespace velto::menu {

class LabelGridEditor;

class PackagingRulesPage : public QWidget
{
public:
    explicit PackagingRulesPage(platform::ProviderContainer &container, QWidget *parent = nullptr);

    [[nodiscard]] QList<ModelingRow *> rows() const;
    [[nodiscard]] kit::DashButton *newButton() const { return m_new; }
    [[nodiscard]] kit::DashButton *applyButton() const { return m_apply; }
    [[nodiscard]] ModelingAlert *alert() const { return m_alert; }
    [[nodiscard]] QString stateName() const;
    void applyRules();
    void deleteRule(const api::PackagingRuleOut &rule);

private:
    void apply();
    static QCoro::Task<> runApply(QPointer<PackagingRulesPage> self,
                                  platform::ProviderContainer *container);
    static QCoro::Task<> runDelete(QPointer<PackagingRulesPage> self,
                                   platform::ProviderContainer *container, QString id);

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    std::optional<QString> m_orgId;
    QString m_shape;
    QString m_rowsShape;
    bool m_applying = false;
    std::optional<api::ApplyPackagingRulesResult> m_lastApply;
    ModelingListFrame m_list;
    ModelingAlert *m_alert = nullptr;
    kit::DashButton *m_new = nullptr;
    kit::DashButton *m_apply = nullptr;
};

class RuleDialog : public QWidget
{
public:
    RuleDialog(platform::ProviderContainer &container, std::optional<QString> orgId,
               std::optional<api::PackagingRuleOut> rule, kit::DashOverlayRoute *route,
               QWidget *parent = nullptr);

    void setName(const QString &name);
    void setCategory(const QString &categoryId);
    void setSizeLabel(const QString &label);
    void setItem(const QString &itemId);
    [[nodiscard]] LabelGridEditor *grid() const { return m_grid; }
    [[nodiscard]] kit::DashTextField *nameField() const { return m_nameField; }
    [[nodiscard]] kit::DashSelectField *categoryField() const { return m_categoryField; }
    [[nodiscard]] kit::DashTextField *sizeField() const { return m_sizeField; }
    [[nodiscard]] kit::DashSelectField *itemField() const { return m_itemField; }
    // The criteria stand in one row when the window is at least 640 wide, else stacked.
    [[nodiscard]] bool criteriaInRow() const;
    void save();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void arrangeCriteria();
    void follow();
    void seed();
    void refresh();
    void edited();
    static QCoro::Task<> runSave(QPointer<RuleDialog> self, QPointer<kit::DashOverlayRoute> route,
                                 platform::ProviderContainer *container,
                                 std::optional<QString> ruleId,
                                 api::CreatePackagingRuleRequest request);

    platform::ProviderContainer &m_container;
    std::optional<QString> m_orgId;
    std::optional<api::PackagingRuleOut> m_rule;
    QPointer<kit::DashOverlayRoute> m_route;
    platform::widgets::ProviderWatcher m_watcher;
    QString m_name;
    QString m_category;
    QString m_sizeLabel;
    QString m_item;
    bool m_active = true;
    GridBlocks m_blocks;
    QList<api::OrgIngredient> m_ingredients;
    bool m_edited = false;
    bool m_submitted = false;
    bool m_saving = false;
    const void *m_seenList = nullptr;

    kit::DashTextField *m_nameField = nullptr;
    QBoxLayout *m_criteria = nullptr;
    QPointer<QWidget> m_watchedWindow;
    kit::DashSelectField *m_categoryField = nullptr;
    kit::DashTextField *m_sizeField = nullptr;
    kit::DashSelectField *m_itemField = nullptr;
    kit::DashSwitchField *m_activeField = nullptr;
    LabelGridEditor *m_grid = nullptr;
    kit::DashButton *m_save = nullptr;
};

kit::DashOverlayRoute *showRuleDialog(QWidget *context, platform::ProviderContainer &container,
                                      const std::optional<QString> &orgId,
                                      const std::optional<api::PackagingRuleOut> &rule);

} // namespace velto::menu
