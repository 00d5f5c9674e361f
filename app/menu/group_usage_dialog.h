// Which menu items use a modifier group, on the form host: every item of the organisation with a
// tick for those that use it; Apply attaches the group to newly ticked items and detaches it from
// unticked ones, one item at a time and on past one that failed, and stays open naming each
// item that failed and why, once. Leaving with ticks not applied asks first.
#pragma once

#include "api/client/menu_groups.h"
#include "api/client/menu_items.h"
#include "menu/data/group_usage.h"

#include "pages/form_dialog.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <utility>

class QScrollArea;
class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashCheckbox;
class DashOverlayRoute;
class DashSearchInput;
} // namespace velto::kit

namespace velto::menu {

class GroupUsageDialog : public pages::FormDialog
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
    [[nodiscard]] kit::DashButton *applyButton() const { return saveButton(); }
    [[nodiscard]] int listHeight() const;
    // The height of the window the dialog opens over; the list takes up to half of it.
    void setHostHeight(int height);

    void setQuery(const QString &query);
    void toggle(const QString &itemId);
    void applyChanges();

protected:
    void showEvent(QShowEvent *event) override;
    void follow() override { build(); }
    [[nodiscard]] bool prepare() override;
    [[nodiscard]] std::optional<pages::FormSave> saving() override;
    [[nodiscard]] bool editsToLose() const override;
    void stateChanged() override;

private:
    void fitList();
    void build();
    // The user's ticks made on top of the service's newest answer.
    void rebase();

    api::GroupOut m_group;
    QString m_orgId;
    bool m_readOnly;

    const void *m_lastUsage = nullptr;
    QStringList m_stored;   // what the service's newest answer attaches
    QStringList m_attached; // what the ticks are compared with
    // The writes of the change last pressed, kept for its retry.
    std::optional<std::pair<UsageChange, pages::FormSave>> m_apply;
    QMap<QString, bool> m_required; // the stored usage's required flag by item id
    QStringList m_selected;
    QString m_query;
    QStringList m_listed;
    std::optional<QString> m_boxKey;

    kit::DashSearchInput *m_search = nullptr;
    QScrollArea *m_scroll = nullptr;
    int m_hostHeight = 0;
    QWidget *m_box = nullptr;
    QVBoxLayout *m_boxLayout = nullptr;
    QWidget *m_boxContent = nullptr;
    QMap<QString, QPointer<QWidget>> m_rows;
    // The shown names of the items listed, naming one that failed.
    QMap<QString, QString> m_names;
};

kit::DashOverlayRoute *showGroupUsageDialog(QWidget *context,
                                            platform::ProviderContainer &container,
                                            const api::GroupOut &group, const QString &orgId,
                                            bool readOnly);

} // namespace velto::menu
