// The organisation's recipe bases ("/menu/bases"): shared recipe fragments a size can build on,
// listed with how many items and sizes use them, created and edited line by line per size label
// in a dialog, and deleted.
#pragma once

#include "menu/modeling.h"

#include "api/client/inventory_catalog.h"
#include "api/client/menu_bases.h"
#include "platform/provider_container.h"
#include "platform/widgets/providers.h"

#include "pages/form_dialog.h"
#include "state/format/menu_text.h"
#include "state/forms/form_spec.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace velto::pages {
class FormLines;
} // namespace velto::pages

namespace velto::kit {
class DashBilingualField;
class DashButton;
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::menu {

class RecipeBasesPage : public QWidget
{
public:
    explicit RecipeBasesPage(platform::ProviderContainer &container, QWidget *parent = nullptr);

    [[nodiscard]] QList<ModelingRow *> rows() const;
    [[nodiscard]] kit::DashButton *newButton() const { return m_new; }
    [[nodiscard]] QString stateName() const;
    void deleteBase(const api::RecipeBaseOut &base);

private:
    void apply();
    static QCoro::Task<> runDelete(QPointer<RecipeBasesPage> self,
                                   platform::ProviderContainer *container, QString id);

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    std::optional<QString> m_orgId;
    QString m_shape;
    const void *m_shown = nullptr;
    ModelingListFrame m_list;
    kit::DashButton *m_new = nullptr;
};

// The base's declared form on the form host: the names, active and the lines, each for every size
// or for one size label, a refused line saying why under its field. An edit saves the names, then
// the lines, each only when changed.
[[nodiscard]] state::FormSpec baseForm(const state::ScaleQty &scale);

struct BaseSaveState;

class BaseEditorDialog : public pages::FormDialog
{
public:
    BaseEditorDialog(platform::ProviderContainer &container, std::optional<QString> orgId,
                     std::optional<api::RecipeBaseOut> base, kit::DashOverlayRoute *route,
                     QWidget *parent = nullptr);
    ~BaseEditorDialog() override;

    void setName(const QString &name);
    void setNameAr(const QString &nameAr);
    void setActive(bool active);
    [[nodiscard]] pages::FormLines *lines() const { return m_lines; }
    [[nodiscard]] kit::DashBilingualField *names() const;
    [[nodiscard]] ModelingDisclosure *usage() const { return m_usage; }
    [[nodiscard]] QString description() const;

protected:
    void follow() override;

private:
    BaseEditorDialog(platform::ProviderContainer &container, std::optional<QString> orgId,
                     const std::optional<api::RecipeBaseOut> &base, kit::DashOverlayRoute *route,
                     std::shared_ptr<BaseSaveState> saving, QWidget *parent);
    void showUsage(const api::RecipeBaseUsage &usage);

    std::optional<QString> m_orgId;
    std::shared_ptr<BaseSaveState> m_saving;
    std::shared_ptr<QList<api::OrgIngredient>> m_ingredients
        = std::make_shared<QList<api::OrgIngredient>>();
    const void *m_seenList = nullptr;
    const void *m_seenCatalog = nullptr;
    QString m_usageShape;
    QString m_description;

    pages::FormLines *m_lines = nullptr;
    QPointer<ModelingDisclosure> m_usage;
};

kit::DashOverlayRoute *showBaseEditor(QWidget *context, platform::ProviderContainer &container,
                                      const std::optional<api::RecipeBaseOut> &base,
                                      const std::optional<QString> &orgId);

} // namespace velto::menu
