// The organisation's recipe bases ("/menu/bases"): shared recipe fragments a size can build on,
// listed with how many items and sizes use them, created and edited line by line per size label
// in a dialog, and deleted.
#pragma once

#include "menu/data/grid_model.h"
#include "menu/modeling.h"

#include "api/client/inventory_catalog.h"
#include "api/client/menu_bases.h"
#include "platform/provider_container.h"
#include "platform/widgets/providers.h"

#include "pages/form_dialog.h"
#include "state/forms/form_spec.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

namespace velto::kit {
class DashBilingualField;
class DashButton;
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::menu {

class LabelGridEditor;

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

// The base's declared form on the form host: the names, active and the lines per size label,
// edited in a grid whose refused cell says why under it. An edit saves the names, then the lines,
// each only when changed.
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
    [[nodiscard]] LabelGridEditor *grid() const { return m_grid; }
    [[nodiscard]] kit::DashBilingualField *names() const;
    [[nodiscard]] ModelingDisclosure *usage() const { return m_usage; }
    [[nodiscard]] QString description() const;

protected:
    void follow() override;
    [[nodiscard]] bool prepare() override;

private:
    BaseEditorDialog(platform::ProviderContainer &container, std::optional<QString> orgId,
                     const std::optional<api::RecipeBaseOut> &base, kit::DashOverlayRoute *route,
                     std::shared_ptr<BaseSaveState> saving, QWidget *parent);
    void showLines(const QVariant &value);
    void showRefusal(const std::optional<QString> &error);
    void showUsage(const api::RecipeBaseUsage &usage);

    std::optional<QString> m_orgId;
    std::shared_ptr<BaseSaveState> m_saving;
    QList<api::OrgIngredient> m_ingredients;
    const void *m_seenList = nullptr;
    QString m_usageShape;
    QString m_description;
    QString m_allSizes;
    bool m_tellRefusal = false; // the next refusal shown is a save's

    LabelGridEditor *m_grid = nullptr;
    QPointer<ModelingDisclosure> m_usage;
};

kit::DashOverlayRoute *showBaseEditor(QWidget *context, platform::ProviderContainer &container,
                                      const std::optional<api::RecipeBaseOut> &base,
                                      const std::optional<QString> &orgId);

} // namespace velto::menu
