// The one moment a new or rotated credential's password is in the app: the partner's archive is
// built under a passphrase drawn before the credential was asked for, offered through the save
// dialog at once and again on demand, and the passphrase is shown to pass on by another channel.
// Leaving before the archive was saved asks first; leaving clears the passphrase from the
// clipboard when it is still there. On the form host: each save of the archive is its save that
// stays, Done its way out.
#pragma once

#include "settings/handoff/handoff_texts.h"

#include "pages/form_dialog.h"

#include "api/client/integrations.h"
#include "platform/provider_container.h"

#include <QPointer>

#include <QTimer>
#include <QWidget>
#include <memory>

class QLabel;

namespace velto::kit {
class DashButton;
class DashIconButton;
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::settings {

enum class HandoffStatus { Building, Ready, Failed };

// What the archive is made of, and the archive once built (its bytes and file name).
struct HandoffArchive
{
    api::CredentialWithSecret credential;
    handoff::HandoffMode mode;
    QString passphrase;
    QByteArray bytes;
    QString name;
    bool offered = false; // the save dialog was shown for it (saved or cancelled)

    // Throws InsecureRandomError without a passphrase or a secure source, or when a step fails.
    void build(platform::ProviderContainer &container);
};

class HandoffDialog : public pages::FormDialog
{
    Q_OBJECT
public:
    HandoffDialog(platform::ProviderContainer &container, api::CredentialWithSecret credential,
                  handoff::HandoffMode mode, QString passphrase, kit::DashOverlayRoute *route,
                  QWidget *parent = nullptr);
    ~HandoffDialog() override;

    [[nodiscard]] HandoffStatus status() const { return m_status; }
    [[nodiscard]] handoff::HandoffMode mode() const { return m_archive->mode; }
    [[nodiscard]] int saves() const { return *m_saves; }
    [[nodiscard]] const QByteArray &archive() const { return m_archive->bytes; }
    [[nodiscard]] const QString &fileName() const { return m_archive->name; }
    [[nodiscard]] bool copied() const { return m_copied; }
    void build();
    void downloadAgain();
    void copy();
    void requestClose();

protected:
    // The passphrase is shown here only: leaving before a file was saved loses it.
    [[nodiscard]] bool editsToLose() const override { return *m_saves == 0; }
    [[nodiscard]] std::optional<pages::FormSave> saving() override;
    void stateChanged() override;
    void failureTold(const QString &text) override;

private:
    HandoffDialog(platform::ProviderContainer &container, api::CredentialWithSecret credential,
                  handoff::HandoffMode mode, QString passphrase, kit::DashOverlayRoute *route,
                  std::shared_ptr<int> saves, QWidget *parent);
    void refresh();
    void clearClipboard();

    std::shared_ptr<HandoffArchive> m_archive; // held by the save too, which may outlive it
    QPointer<kit::DashOverlayRoute> m_route;
    HandoffStatus m_status = HandoffStatus::Building;
    QString m_failure;
    std::shared_ptr<int> m_saves; // files written, counted by the saves themselves
    bool m_copied = false;
    bool m_clipboardHolds = false;
    QTimer m_copiedTimer;
    QWidget *m_ready = nullptr;
    QWidget *m_failed = nullptr;
    QLabel *m_phrase = nullptr;
    QLabel *m_failureText = nullptr;
    kit::DashIconButton *m_copy = nullptr;
};

// Opens the hand-off dialog; the route finishes when it has closed.
kit::DashOverlayRoute *showHandoffDialog(QWidget *context, platform::ProviderContainer &container,
                                         api::CredentialWithSecret credential,
                                         handoff::HandoffMode mode, QString passphrase);

} // namespace velto::settings
