// The page at "/settings/payment-methods": the organisation's payment methods with their counts,
// searched by identifier, switched on and off, opened for editing from the address ("?edit=new"
// or a method id) and exported; and, on its second tab, where each may be used.
#pragma once

#include "settings/data/payment_methods.h"

#include "pages/address_panel.h"
#include "pages/list_page.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QStackedLayout;
class QVBoxLayout;

namespace velto::kit {
class DashOverlayRoute;
class DashTabStrip;
} // namespace velto::kit

namespace velto::pages {
class FirstFrame;
} // namespace velto::pages

namespace velto::state {
class DashRememberedState;
} // namespace velto::state

namespace velto::settings {

class PaymentAvailabilityTab;

enum class PaymentMethodsTab { Methods, Availability };

class PaymentMethodsPage : public QWidget
{
public:
    using List = pages::ListPage<api::OrgPaymentMethod, QString, QList<api::OrgPaymentMethod>>;

    PaymentMethodsPage(std::shared_ptr<platform::widgets::PageNavigator> navigator,
                       QWidget *parent = nullptr);
    ~PaymentMethodsPage() override;

    [[nodiscard]] kit::DashDataTable *table() const { return m_list ? m_list->table() : nullptr; }
    [[nodiscard]] const List *list() const { return m_list.get(); }
    [[nodiscard]] PaymentMethodsTab tab() const { return m_tab; }
    void setTab(PaymentMethodsTab tab);
    void toggle(const api::OrgPaymentMethod &method);

private:
    void update();
    void build(const state::Translator &t, const QString &orgId);
    void showTab();
    void showStats(const state::Translator &t);
    [[nodiscard]] List::Spec listSpec(const state::Translator &t, const QString &orgId);
    // The status column: the switch for who may change it, and the status.
    [[nodiscard]] pages::ListColumn<api::OrgPaymentMethod> statusColumn(const state::Translator &t);
    kit::DashOverlayRoute *openEdit(const QString &value);
    void warmTab(PaymentMethodsTab tab);

    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_outer = nullptr;
    QPointer<QWidget> m_content;
    std::optional<QString> m_built;
    std::optional<QString> m_orgId;
    std::unique_ptr<List> m_list;
    std::unique_ptr<pages::AddressPanel> m_edit;
    std::unique_ptr<PaymentMethodSwitches> m_switches;
    pages::FirstFrame *m_frame = nullptr;
    std::unique_ptr<state::DashRememberedState> m_memory;
    PaymentMethodsTab m_tab = PaymentMethodsTab::Methods;
    kit::DashTabStrip *m_tabs = nullptr;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_statRow = nullptr;
    PaymentAvailabilityTab *m_availability = nullptr;
    std::optional<QList<api::OrgPaymentMethod>> m_listed;
    // What the viewer may change: a branch manager sees the methods without adding, editing or
    // switching them (the service refuses those).
    bool m_mayCreate = false;
    bool m_mayEdit = false;
};

} // namespace velto::settings
