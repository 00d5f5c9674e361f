// The excluded-items control of the item figures (the orders strip, the operations report): a
// trigger with a count badge opening a searchable list of the organisation's menu items, each tap
// excluding or including one item. The choice lives in the organisation's excluded-items store;
// the page hands the read of the menu items its area makes.
#pragma once

#include "api/client/menu.h"
#include "platform/provider_async.h"
#include "platform/provider_container.h"
#include "platform/widgets/providers.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashPopover;
class DashSearchInput;
} // namespace velto::kit

namespace velto::pages {

// The organisation's menu items by its id.
using MenuItemsFamily = platform::Family<platform::FutureProvider<QList<api::MenuItem>>, QString>;

// What a page sets on its control: the popover's greatest height, and the read a press of a row
// or of the clear button would make, warmed while the pointer rests on it (given the ids as they
// would stand after the press); none warms nothing.
struct ExcludeItemsSpec
{
    int maxHeight = 360;
    std::function<void(const std::vector<QString> &after)> warmAfter;
};

struct ExcludeEntry
{
    QString id;
    QString name;
};

// The entries of the menu items in the service's order, named in the language.
[[nodiscard]] std::vector<ExcludeEntry> excludeEntries(const QList<api::MenuItem> &items,
                                                       const QString &language);
// The entries whose lower-case name holds the trimmed, lower-cased query; all for an empty one.
[[nodiscard]] std::vector<ExcludeEntry> visibleEntries(const std::vector<ExcludeEntry> &entries,
                                                       const QString &query);

// The popover's content; its search starts empty at every opening.
class ExcludeItemsList : public QWidget
{
public:
    ExcludeItemsList(platform::ProviderContainer &container, std::optional<QString> orgId,
                     const MenuItemsFamily &menuItems, ExcludeItemsSpec spec = {},
                     QWidget *parent = nullptr);
    [[nodiscard]] kit::DashSearchInput *search() const { return m_search; }
    void setQuery(const QString &text);

private:
    void apply();

    platform::ProviderContainer &m_container;
    std::optional<QString> m_orgId;
    const MenuItemsFamily &m_menuItems;
    ExcludeItemsSpec m_spec;
    platform::widgets::ProviderWatcher m_watcher;
    QString m_query;
    kit::DashSearchInput *m_search = nullptr;
    QVBoxLayout *m_rowsHost = nullptr;
    QWidget *m_rows = nullptr;
    QWidget *m_footer = nullptr;
};

class ExcludeItemsControl : public QWidget
{
public:
    ExcludeItemsControl(platform::ProviderContainer &container, std::optional<QString> orgId,
                        const MenuItemsFamily &menuItems, ExcludeItemsSpec spec = {},
                        QWidget *parent = nullptr);
    [[nodiscard]] kit::DashButton *trigger() const { return m_trigger; }
    [[nodiscard]] kit::DashPopover *popover() const { return m_popover; }
    [[nodiscard]] QLabel *badge() const { return m_badge; }

private:
    void apply();

    platform::ProviderContainer &m_container;
    std::optional<QString> m_orgId;
    const MenuItemsFamily &m_menuItems;
    ExcludeItemsSpec m_spec;
    platform::widgets::ProviderWatcher m_watcher;
    kit::DashButton *m_trigger = nullptr;
    QLabel *m_badge = nullptr;
    kit::DashPopover *m_popover = nullptr;
};

} // namespace velto::pages
