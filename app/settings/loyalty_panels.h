// Two parts of the loyalty programme form that ask the service on their own: the state of the
// wallet pass channels (for platform staff, asked only on a press) and the birthday greeting as
// guests would read it, asked a moment after the typing stops.
#pragma once

#include "api/client/loyalty.h"

#include "pages/form_rows.h"
#include "platform/provider_container.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace velto::kit {
class DashButton;
} // namespace velto::kit

namespace velto::settings {

// The typing pause before the greeting is asked for.
inline constexpr int kBirthdayPreviewDelayMs = 400;

class LoyaltyWalletPanel : public QWidget
{
public:
    LoyaltyWalletPanel(platform::ProviderContainer &container, std::optional<QString> branchId,
                       QWidget *parent = nullptr);

    [[nodiscard]] kit::DashButton *checkButton() const { return m_check; }
    void check();

private:
    void showResult();

    platform::ProviderContainer &m_container;
    std::optional<QString> m_branchId;
    std::optional<api::WalletStatus> m_status;
    std::optional<QString> m_error;
    bool m_busy = false;
    kit::DashButton *m_check = nullptr;
    QVBoxLayout *m_result = nullptr;
};

// On a tinted box of its own, under the messages it greets with.
class LoyaltyBirthdayPreview : public pages::FormPanel
{
public:
    explicit LoyaltyBirthdayPreview(platform::ProviderContainer &container,
                                    QWidget *parent = nullptr);

    // The programme as edited; asks again only when what the greeting reads changed.
    void schedule(const api::LoyaltySettings &settings);
    [[nodiscard]] const std::optional<api::BirthdayPreview> &preview() const { return m_preview; }

private:
    void ask();
    // Loads the fonts the preview's lines need beyond the page's own (an emoji's, found by a search
    // of the system's fonts), so laying the lines out in the turn after does not wait on it.
    void measurePreview() const;
    void showPreview();

    platform::ProviderContainer &m_container;
    std::optional<api::LoyaltySettings> m_pending;
    std::optional<QString> m_key;
    std::optional<api::BirthdayPreview> m_preview;
    QTimer m_timer;
    QTimer m_show;
};

} // namespace velto::settings
