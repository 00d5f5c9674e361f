// The page at "/settings/integrations": the organisation's partner credentials with their branch,
// last use and status. The platform operator issues ("?edit=new"), rotates and revokes them; a
// new or rotated password leaves the app only in the hand-off archive.
#pragma once

#include "settings/data/integrations.h"
#include "settings/handoff/handoff_texts.h"

#include "kit/table.h"
#include "pages/address_panel.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"
#include "state/i18n/strings.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace velto::kit {
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::settings {

class IntegrationsPage : public QWidget
{
public:
    IntegrationsPage(std::shared_ptr<platform::widgets::PageNavigator> navigator,
                     QWidget *parent = nullptr);
    ~IntegrationsPage() override;

    [[nodiscard]] kit::DashDataTable *table() const { return m_table; }
    [[nodiscard]] const std::vector<api::CredentialSummary> &rows() const { return m_rows; }
    void rotate(const api::CredentialSummary &credential);
    void revoke(const api::CredentialSummary &credential);
    void handOff(api::CredentialWithSecret credential, handoff::HandoffMode mode,
                 QString passphrase);

private:
    void update();
    void build(const state::Translator &t, bool manage);
    void showRows(const state::Translator &t);
    void showStats(const state::Translator &t, const std::array<int, 3> &totals, bool loading);
    // While loading, each of three cards would be too narrow for a stat card's loading look.
    [[nodiscard]] bool statsNarrow() const;
    kit::DashOverlayRoute *openIssue();

    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    QVBoxLayout *m_outer = nullptr;
    QPointer<QWidget> m_content;
    QPointer<kit::DashDataTable> m_table;
    // The rows the table's columns read: one list for the table's life, so that columns made
    // again read the rows the table counts until the next rows replace both.
    std::optional<kit::DashDataTableOf<api::CredentialSummary>> m_tableRows;
    QWidget *m_statRow = nullptr;
    std::array<int, 3> m_statTotals{};
    bool m_statsLoading = false;
    std::optional<bool> m_statsNarrow;
    std::vector<api::CredentialSummary> m_rows;
    std::optional<QList<api::CredentialSummary>> m_listed;
    std::optional<QString> m_built;
    bool m_manage = false;
    std::unique_ptr<pages::AddressPanel> m_edit;
    platform::widgets::ProviderWatcher m_watcher;
};

} // namespace velto::settings
