// The organisations page at "/orgs", for platform operators: the organisations on the service
// counted (total, active, inactive, average tax) and listed with search, ten a page, each with
// its currency, tax, branding and status; an organisation can be deleted and the list exported.
#pragma once

#include "api/client/orgs.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace velto::kit {
class DashButton;
class DashDataTable;
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::pages {
class ListExport;
class AddressPanel;
template<typename Row, typename Key, typename Answer> class ListPage;
} // namespace velto::pages

namespace velto::admin {

class OrgsPage : public QWidget
{
public:
    OrgsPage(platform::ProviderContainer &container,
             std::shared_ptr<platform::widgets::PageNavigator> navigator,
             QWidget *parent = nullptr);
    ~OrgsPage() override;

    [[nodiscard]] kit::DashDataTable *table() const;
    [[nodiscard]] int shownRows() const;
    [[nodiscard]] QWidget *statGrid() const { return m_stats; }
    [[nodiscard]] kit::DashButton *newButton() const { return m_new; }
    // The editor or wizard the address's "edit" names; null while none is open.
    [[nodiscard]] kit::DashOverlayRoute *editor() const;
    // Names the dialog in the address ("new" or an organisation id; none closes it).
    void openEditor(const std::optional<QString> &value);
    void remove(const api::Org &org);
    [[nodiscard]] pages::ListExport *exporter() const;

private:
    using List = pages::ListPage<api::Org, QString, QList<api::Org>>;

    void apply();
    void applyStats();
    [[nodiscard]] std::optional<api::Org> listed(const QString &id) const;
    void warm(bool wizard);

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    std::unique_ptr<List> m_list;
    std::unique_ptr<pages::AddressPanel> m_edit;
    std::optional<QList<api::Org>> m_orgs;
    QString m_statsShown;
    QWidget *m_stats = nullptr;
    kit::DashButton *m_new = nullptr;
};

} // namespace velto::admin
