// The page at "/settings/kitchen-stations": the picked branch's stations with their printers,
// each deleted after a confirmation, and the branch's routing mode above them.
#pragma once

#include "settings/data/kitchen.h"

#include "pages/address_panel.h"
#include "pages/list_page.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace velto::kit {
class DashOverlayRoute;
class DashSelect;
class DashStatusPill;
} // namespace velto::kit

namespace velto::settings {

class KitchenStationsPage : public QWidget
{
public:
    using List = pages::ListPage<api::KitchenStation, QString, QList<api::KitchenStation>>;

    KitchenStationsPage(std::shared_ptr<platform::widgets::PageNavigator> navigator,
                        QWidget *parent = nullptr);
    ~KitchenStationsPage() override;

    [[nodiscard]] const List *list() const { return m_list.get(); }
    // The mode bar's choice, as the user makes it.
    void chooseMode(const QString &mode);
    // The default station is not offered for deletion while another station stands.
    [[nodiscard]] bool keptAsDefault(const api::KitchenStation &station) const;
    void remove(const api::KitchenStation &station);
    // Opens the station dialog through the address ("new" or a station id).
    void edit(const QString &value);

private:
    void update();
    void build(const state::Translator &t, const QString &branchId);
    void showMode(const state::Translator &t);
    kit::DashOverlayRoute *openEdit(const QString &value);
    [[nodiscard]] List::Spec listSpec(const state::Translator &t, const QString &branchId);

    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_outer = nullptr;
    QPointer<QWidget> m_content;
    std::optional<QString> m_built;
    std::optional<QString> m_branchId;
    std::unique_ptr<List> m_list;
    std::unique_ptr<pages::AddressPanel> m_edit;
    std::optional<QList<api::KitchenStation>> m_listed;
    kit::DashSelect *m_mode = nullptr;
    QWidget *m_effective = nullptr;
    QWidget *m_modeRow = nullptr;
};

} // namespace velto::settings
