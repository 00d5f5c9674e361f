// Which menu items use a modifier group: every item of the organisation with a tick for those
// that use it; Apply attaches the group to newly ticked items and detaches it from unticked ones,
// one item at a time, and stays open with a toast for each item that failed.
#pragma once

#include "api/client/menu_groups.h"
#include "api/client/menu_items.h"

#include "platform/provider_container.h"
#include "platform/widgets/providers.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashCheckbox;
class DashOverlayRoute;
class DashSearchInput;
} // namespace velto::kit

namespace velto::menu {

class GroupUsageDialog : public QWidget
{
    Q_OBJECT
public:
    GroupUsageDialog(platform::ProviderContainer &container, api::GroupOut group, QString orgId,
                     bool readOnly, kit::DashOverlayRoute *route, QWidget *parent = nullptr);

    [[nodiscard]] const QStringList &selected() const { return m_selected; }
    [[nodiscard]] bool changed() const;
    // The ids of the listed items, in their shown order.
    [[nodiscard]] QStringList listed() const { return m_listed; }
    [[nodiscard]] kit::DashCheckbox *checkbox(const QString &itemId) const;
    [[nodiscard]] QStringList badgesOf(const QString &itemId) const;
    [[nodiscard]] kit::DashButton *applyButton() const { return m_apply; }
    [[nodiscard]] kit::DashButton *cancelButton() const { return m_cancel; }
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] int listHeight() const;
    // The height of the window the dialog opens over; the list takes up to half of it.
    void setHostHeight(int height);

    void setQuery(const QString &query);
    void toggle(const QString &itemId);
    void applyChanges();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fitList();
    void build();

    void finishApply(int failures);

    platform::ProviderContainer &m_container;
    api::GroupOut m_group;
    QString m_orgId;
    bool m_readOnly;
    QPointer<kit::DashOverlayRoute> m_route;
    platform::widgets::ProviderWatcher m_watcher;

    const void *m_lastUsage = nullptr;
    QStringList m_attached;
    QMap<QString, bool> m_required; // the stored usage's required flag by item id
    QStringList m_selected;
    QString m_query;
    bool m_saving = false;
    QStringList m_listed;
    std::optional<QString> m_boxKey;

    kit::DashSearchInput *m_search = nullptr;
    QScrollArea *m_scroll = nullptr;
    int m_hostHeight = 0;
    QWidget *m_box = nullptr;
    QVBoxLayout *m_boxLayout = nullptr;
    QWidget *m_boxContent = nullptr;
    QMap<QString, QPointer<QWidget>> m_rows;
    kit::DashButton *m_apply = nullptr;
    kit::DashButton *m_cancel = nullptr;
};

kit::DashOverlayRoute *showGroupUsageDialog(QWidget *context,
                                            platform::ProviderContainer &container,
                                            const api::GroupOut &group, const QString &orgId,
                                            bool readOnly);

} // namespace velto::menu
