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

#include "pages/form_dialog.h"
#include "state/forms/form_spec.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

class QBoxLayout;

namespace velto::pages {
class FormLines;
} // namespace velto::pages

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
class DashSelectField;
class DashSwitchField;
class DashTextField;
} // namespace velto::kit

namespace velto::menu {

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

// The rule's declared form on the form host: name, the three criteria, active and the lines,
// each refused line saying why under its field.
[[nodiscard]] state::FormSpec ruleForm();

class RuleDialog : public pages::FormDialog
{
public:
    RuleDialog(platform::ProviderContainer &container, std::optional<QString> orgId,
               std::optional<api::PackagingRuleOut> rule, kit::DashOverlayRoute *route,
               QWidget *parent = nullptr);

    void setName(const QString &name);
    void setCategory(const QString &categoryId);
    void setSizeLabel(const QString &label);
    void setItem(const QString &itemId);
    [[nodiscard]] pages::FormLines *lines() const { return m_lines; }
    [[nodiscard]] kit::DashTextField *nameField() const;
    [[nodiscard]] kit::DashSelectField *categoryField() const;
    [[nodiscard]] kit::DashTextField *sizeField() const;
    [[nodiscard]] kit::DashSelectField *itemField() const;
    // The criteria stand in one row when the window is at least 640 wide, else stacked.
    [[nodiscard]] bool criteriaInRow() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void follow() override;

private:
    void arrangeCriteria();

    std::optional<QString> m_orgId;
    std::optional<api::PackagingRuleOut> m_rule;
    std::shared_ptr<QList<api::OrgIngredient>> m_ingredients
        = std::make_shared<QList<api::OrgIngredient>>();
    const void *m_seenList = nullptr;
    const void *m_seenCatalog = nullptr;

    QBoxLayout *m_criteria = nullptr;
    QPointer<QWidget> m_watchedWindow;
    pages::FormLines *m_lines = nullptr;
};

kit::DashOverlayRoute *showRuleDialog(QWidget *context, platform::ProviderContainer &container,
                                      const std::optional<QString> &orgId,
                                      const std::optional<api::PackagingRuleOut> &rule);

} // namespace velto::menu
