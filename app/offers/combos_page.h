// The combos page: the organisation's combos 25 a page from the service, with a search, a
// category and a status filter, row edits and deletes for editors, and the way to the combo
// editor and the channel settings. Only users who may read the menu see the list.
#pragma once

#include "api/client/menu_combos.h"
#include "offers/data/combo_queries.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QHash>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace velto::kit {
class DashButton;
class DashDataTable;
} // namespace velto::kit

namespace velto::pages {
struct ListField;
class ListFilterBar;
template<typename Row, typename Key, typename Answer> class ListPage;
} // namespace velto::pages

namespace velto::offers {

class CombosList : public QWidget
{
public:
    CombosList(platform::ProviderContainer &container,
               std::shared_ptr<platform::widgets::PageNavigator> navigator,
               QWidget *parent = nullptr);
    ~CombosList() override;

    // "/menu/combos/<id>" ("new" for a new combo), remembering where it was opened from.
    void open(const QString &id);
    void remove(const api::ComboSummary &combo);
    void setSearch(const QString &text);
    void setCategory(const std::optional<QString> &id);
    void setActive(std::optional<bool> active);
    void setPage(int page);

    [[nodiscard]] kit::DashDataTable *table() const;
    [[nodiscard]] pages::ListFilterBar *filters() const;
    [[nodiscard]] kit::DashButton *createButton() const { return m_create; }
    [[nodiscard]] kit::DashButton *channelsButton() const { return m_channels; }
    [[nodiscard]] int page() const;
    [[nodiscard]] std::optional<CombosListKey> key() const;
    [[nodiscard]] int shownRows() const;
    [[nodiscard]] bool canEdit() const { return m_canEdit; }
    // The query answered with a page past the last one and the page is being moved back.
    [[nodiscard]] bool correcting() const { return m_correcting; }

private:
    using List = pages::ListPage<api::ComboSummary, CombosListKey, api::PaginatedCombos>;

    void apply();
    [[nodiscard]] std::vector<pages::ListField> filterFields();
    [[nodiscard]] QString categoryName(const std::optional<QString> &id) const;

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    std::unique_ptr<List> m_list;
    std::optional<QString> m_orgId;
    bool m_canEdit = false;
    bool m_canChannels = false;
    bool m_correcting = false;
    // Category id → the name in the user's language.
    QHash<QString, QString> m_categories;
    kit::DashButton *m_create = nullptr;
    kit::DashButton *m_channels = nullptr;
};

// The route's page: the list for users who may read the menu, a placeholder list while the
// rights load, the no-access panel or the rights' load error otherwise.
class CombosPage : public QWidget
{
public:
    CombosPage(platform::ProviderContainer &container,
               std::shared_ptr<platform::widgets::PageNavigator> navigator,
               QWidget *parent = nullptr);

    // The list once the user may see it, else null.
    [[nodiscard]] CombosList *list() const { return m_list; }
    // The panel shown instead of the list ("combos-loading", "combos-restricted",
    // "combos-access-error"), or null.
    [[nodiscard]] QWidget *panel() const { return m_panel; }

private:
    void apply();

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    CombosList *m_list = nullptr;
    QWidget *m_panel = nullptr;
    QString m_panelSignature;
};

} // namespace velto::offers
