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

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace velto::kit {
class DashBilingualField;
class DashButton;
class DashOverlayRoute;
class DashSwitchField;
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

class BaseEditorDialog : public QWidget
{
public:
    BaseEditorDialog(platform::ProviderContainer &container, std::optional<QString> orgId,
                     std::optional<api::RecipeBaseOut> base, kit::DashOverlayRoute *route,
                     QWidget *parent = nullptr);

    void setName(const QString &name);
    void setNameAr(const QString &nameAr);
    void setActive(bool active);
    [[nodiscard]] LabelGridEditor *grid() const { return m_grid; }
    [[nodiscard]] kit::DashBilingualField *names() const { return m_names; }
    [[nodiscard]] ModelingDisclosure *usage() const { return m_usage; }
    [[nodiscard]] QString description() const;
    void save();

private:
    void follow();
    void seed();
    void refresh();
    void edited();
    static QCoro::Task<> runSave(QPointer<BaseEditorDialog> self,
                                 QPointer<kit::DashOverlayRoute> route,
                                 platform::ProviderContainer *container,
                                 std::optional<api::RecipeBaseOut> base, QString name,
                                 QString nameAr, bool active, QList<api::RecipeBaseLineInput> lines,
                                 QString pristine);

    platform::ProviderContainer &m_container;
    std::optional<QString> m_orgId;
    std::optional<api::RecipeBaseOut> m_base;
    QPointer<kit::DashOverlayRoute> m_route;
    platform::widgets::ProviderWatcher m_watcher;
    QString m_name;
    QString m_nameAr;
    bool m_active = true;
    GridBlocks m_blocks;
    QList<api::OrgIngredient> m_ingredients;
    QString m_pristine;
    qint64 m_sizesSaved = 0; // by a step of a save whose later step failed
    bool m_edited = false;
    bool m_submitted = false;
    bool m_saving = false;
    const void *m_seenList = nullptr;
    QString m_usageShape;
    QString m_description;

    QLabel *m_descriptionLabel = nullptr;
    kit::DashBilingualField *m_names = nullptr;
    kit::DashSwitchField *m_activeField = nullptr;
    LabelGridEditor *m_grid = nullptr;
    QVBoxLayout *m_column = nullptr;
    ModelingDisclosure *m_usage = nullptr;
    kit::DashButton *m_save = nullptr;
    QWidget *m_surface = nullptr;
};

kit::DashOverlayRoute *showBaseEditor(QWidget *context, platform::ProviderContainer &container,
                                      const std::optional<api::RecipeBaseOut> &base,
                                      const std::optional<QString> &orgId);

} // namespace velto::menu
