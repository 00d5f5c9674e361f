// The devices page at "/devices": the scope branch's devices and, for those who may edit
// branches, its enrolment codes; a second tab lists the client versions the service has seen.
// The tab, the clients window and the legacy filter live in the address ("view", "days", "all").
#pragma once

#include "api/client/devices.h"

#include "admin/data/devices_queries.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"
#include "state/i18n/strings.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace velto::kit {
class DashDataTable;
class DashSegmentedControl;
} // namespace velto::kit

namespace velto::pages {
template<typename Row, typename Key, typename Answer> class ListPage;
} // namespace velto::pages

namespace velto::admin {

class DevicesPage : public QWidget
{
public:
    DevicesPage(platform::ProviderContainer &container,
                std::shared_ptr<platform::widgets::PageNavigator> navigator,
                QWidget *parent = nullptr);
    ~DevicesPage() override;

    [[nodiscard]] kit::DashDataTable *devicesTable() const;
    [[nodiscard]] kit::DashDataTable *codesTable() const;
    [[nodiscard]] kit::DashDataTable *clientsTable() const;
    [[nodiscard]] QWidget *codesSection() const { return m_codes; }
    [[nodiscard]] QWidget *pickBranch() const { return m_pickBranch; }
    [[nodiscard]] QWidget *clientsKpis() const { return m_kpis; }
    [[nodiscard]] QWidget *tabs() const { return m_tabsRow; }
    [[nodiscard]] DevicesSearch search() const;

    void chooseTab(bool clients);
    void chooseDays(int days);
    void chooseLegacyOnly(bool legacyOnly);
    void issueCode();
    void revoke(const api::ActivationCode &code);

private:
    using DeviceList = pages::ListPage<api::Device, QString, QList<api::Device>>;
    using CodeList = pages::ListPage<api::ActivationCode, QString, QList<api::ActivationCode>>;
    using ClientList = pages::ListPage<api::ClientSeen, ClientVersionsKey, QList<api::ClientSeen>>;

    void buildDevices();
    void buildCodes();
    void offerDeviceEdits(bool offered);
    void buildClients();
    [[nodiscard]] QWidget *buildClientsToolbar();
    void apply();
    void applyClientsEmpty(const state::Translator &t, const DevicesSearch &current);
    void applyKpis();
    // The clients tab is shown: the address names it and the user may read it.
    [[nodiscard]] bool showsClients() const;
    void setQuery(const QString &key, const std::optional<QString> &value);

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    std::unique_ptr<DeviceList> m_devices;
    std::unique_ptr<CodeList> m_codeList;
    std::unique_ptr<ClientList> m_clients;
    std::optional<QString> m_branchId;
    bool m_canEditBranches = false;
    std::optional<bool> m_editsOffered;
    QString m_kpisShown;
    QString m_emptyShown;
    kit::DashSegmentedControl *m_tabs = nullptr;
    QWidget *m_tabsRow = nullptr; // the tabs under the header, hidden with the clients tab
    QWidget *m_devicesView = nullptr;
    QWidget *m_pickBranch = nullptr;
    QWidget *m_codes = nullptr;
    QWidget *m_clientsView = nullptr;
    QWidget *m_kpis = nullptr;
    QWidget *m_window = nullptr; // the clients window select
    QWidget *m_legacy = nullptr; // the legacy-only toggle
};

} // namespace velto::admin
