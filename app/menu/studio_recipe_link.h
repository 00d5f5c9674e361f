// The top row of the studio's sizes section. The recipe link bar tells whose recipe the item
// follows (with a way to cut the link) or which items follow it, each a link to that item's
// studio. The base picker puts one recipe base on every saved size at once, or takes it off,
// straight on the service, after which the studio is read again.
#pragma once

#include "menu/data/studio_links.h"

#include "api/client/menu_bases.h"
#include "platform/provider_container.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

class QLabel;

namespace velto::kit {
class DashButton;
class DashSelect;
} // namespace velto::kit

namespace velto::menu {

class StudioRecipeLinkBar : public QWidget
{
public:
    StudioRecipeLinkBar(platform::ProviderContainer &container,
                        std::shared_ptr<platform::widgets::PageNavigator> navigator,
                        QWidget *parent = nullptr);

    // linkInfo: the item's recipe link once read; none while unknown or not asked.
    void setInputs(const QString &itemId, const std::optional<QString> &recipeSourceItemId,
                   const QStringList &linkedCopyIds,
                   const std::optional<api::RecipeLinkInfo> &linkInfo);

    // The texts of the links shown, in order.
    [[nodiscard]] QStringList linkTexts() const;
    [[nodiscard]] QWidget *outOfSyncBadge() const { return m_outOfSync; }
    [[nodiscard]] kit::DashButton *unlinkButton() const { return m_unlink; }
    void unlink();

private:
    static QCoro::Task<> runUnlink(QPointer<StudioRecipeLinkBar> self,
                                   platform::ProviderContainer *container, QString itemId);
    void rebuild();
    void clear();
    kit::DashButton *itemLink(const QString &label, const QString &targetId);

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    QString m_itemId;
    std::optional<QString> m_sourceId;
    QStringList m_copyIds;
    std::optional<api::RecipeLinkInfo> m_linkInfo;
    QString m_shape;
    QString m_shownName;
    QList<kit::DashButton *> m_links;
    QWidget *m_outOfSync = nullptr;
    kit::DashButton *m_unlink = nullptr;
};

class StudioBasePicker : public QWidget
{
public:
    StudioBasePicker(platform::ProviderContainer &container,
                     std::shared_ptr<platform::widgets::PageNavigator> navigator,
                     QWidget *parent = nullptr);

    void setInputs(const QList<SavedSizeBase> &sizes, const QList<api::RecipeBaseOut> &bases,
                   bool sizesDirty, bool canEdit);
    // Puts the chosen base ("__none" for none) on every saved size.
    void choose(const QString &value);

    [[nodiscard]] kit::DashSelect *select() const { return m_select; }
    [[nodiscard]] QWidget *saveFirstHint() const { return m_saveFirst; }
    [[nodiscard]] bool busy() const { return m_busy; }

private:
    static QCoro::Task<> runApply(QPointer<StudioBasePicker> self,
                                  platform::ProviderContainer *container, QStringList sizeIds,
                                  std::optional<QString> baseId);
    void refresh();

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    QList<SavedSizeBase> m_sizes;
    QList<api::RecipeBaseOut> m_bases;
    bool m_sizesDirty = false;
    bool m_canEdit = false;
    bool m_busy = false;
    QString m_optionsShape;
    kit::DashSelect *m_select;
    QWidget *m_saveFirst;
};

} // namespace velto::menu
