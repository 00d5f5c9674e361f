// The page at "/settings/whatsapp": the platform operator links the service's messaging gateway to
// its WhatsApp account by a pairing code, pauses the link or logs it out; the status is read again
// every few seconds while the page is open. Anyone else sees a refusal and sends nothing.
#pragma once

#include "settings/data/whatsapp.h"

#include "platform/clock.h"
#include "platform/widgets/providers.h"
#include "state/i18n/strings.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace velto::settings {

class WhatsappPage : public QWidget
{
public:
    explicit WhatsappPage(QWidget *parent = nullptr);

    // One poll as the timer runs it: skipped while a read runs or the app is in the background.
    void poll();
    void act(WhatsappAction action);
    // The app hidden or shown again: shown after 30 s or more away, the status is read again.
    void appStateChanged(Qt::ApplicationState state);

protected:
    // The unlink button spans the card on a narrow window: crossing 640 makes the card again.
    void resizeEvent(QResizeEvent *event) override;

private:
    void update();
    void build(const state::Translator &t);
    void showStatus(const state::Translator &t,
                    const platform::AsyncValue<api::WhatsappStatus> &read);
    [[nodiscard]] QWidget *connectionBody(const state::Translator &t,
                                          const platform::AsyncValue<api::WhatsappStatus> &read);

    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_outer;
    QPointer<QWidget> m_content;
    QVBoxLayout *m_cards = nullptr;
    std::optional<QString> m_built;
    bool m_platform = false;
    bool m_busy[4] = {false, false, false, false};
    QTimer m_poll;
    std::optional<platform::Clock::TimePoint> m_hiddenAt;
};

} // namespace velto::settings
