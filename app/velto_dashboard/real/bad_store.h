// A store file that cannot be used at all stops boot with its own failure, and the window that
// explains it in the user's language, names the file, says what happens to the commands still
// queued in it, and on the user's word moves it aside (kept, never deleted) and boots afresh.
#pragma once

#include "bridge_client/bridge_api.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QLabel;
class QPushButton;

namespace velto::app {

// Boot's failure when the core's store file cannot be opened and the file itself is at fault.
class UnusableStoreError : public std::runtime_error
{
public:
    UnusableStoreError(bridge_client::UnusableStore store, bool arabic);
    const bridge_client::UnusableStore &store() const noexcept { return m_store; }
    // The user's language when boot stopped.
    bool arabic() const noexcept { return m_arabic; }

private:
    bridge_client::UnusableStore m_store;
    bool m_arabic;
};

// Boot's failure when the support folder cannot be written (a full disk, a read-only home, a file
// in the folder's place): no store file can be made there, so moving one aside would not help.
// what() is the sentence the error window shows, in the user's language.
class UnwritableFolderError : public std::runtime_error
{
public:
    UnwritableFolderError(QString folder, QString cause, bool arabic);
    const QString &folder() const noexcept { return m_folder; }
    // The system's word for why ("No space left on device").
    const QString &cause() const noexcept { return m_cause; }

private:
    QString m_folder;
    QString m_cause;
};

// Boot's failure when the core refused the service address it was given (a setting, never the
// data file): what() is the core's reason in the user's words, naming the address.
class ServiceAddressError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The words of the core's refusal of its service address (a validation of "base_url"), or none
// for any other failure of the open.
[[nodiscard]] std::optional<QString> serviceAddressFault(const bridge_client::VeltoError &error,
                                                         const QString &address, bool arabic);

// Why nothing can be written in the folder (made if missing): none when a small file can be
// written there and removed again.
[[nodiscard]] std::optional<QString> folderWriteFailure(const QString &folder);

// Opens the core; when the core refuses its service address, throws ServiceAddressError; when
// the open fails because its folder cannot be written, UnwritableFolderError; when the store
// file is diagnosed unusable, UnusableStoreError instead of the open's own error. Any other
// failure is rethrown as is.
QCoro::Task<std::shared_ptr<bridge_client::VeltoBridge>>
openCoreOrDiagnose(std::shared_ptr<bridge_client::DashboardBridge> bridge,
                   bridge_client::VeltoConfig config, bool arabic);

// The texts of the window, in Arabic or English.
struct BadStoreTexts
{
    QString title;
    QString message; // what happened, the file's path and the queued commands
    QString moveAside;
    QString retry;
    static BadStoreTexts of(const bridge_client::UnusableStore &store, bool arabic);
    static QString moveFailed(const QString &detail, bool arabic);
};

// Offers to move the file aside and start fresh, or to retry as it is. `onRetry` runs boot
// again: after a successful move, or at once for Retry. Nothing is moved without the click.
class BadStoreWindow : public QMainWindow
{
public:
    BadStoreWindow(std::shared_ptr<bridge_client::DashboardBridge> bridge,
                   const bridge_client::UnusableStore &store, bool arabic,
                   std::function<void()> onRetry, QWidget *parent = nullptr);

private:
    static QCoro::Task<> moveAside(QPointer<BadStoreWindow> self);

    std::shared_ptr<bridge_client::DashboardBridge> m_bridge;
    bridge_client::UnusableStore m_store;
    bool m_arabic;
    std::function<void()> m_onRetry;
    QLabel *m_status = nullptr;
    QPushButton *m_moveButton = nullptr;
    QPushButton *m_retryButton = nullptr;
};

} // namespace velto::app
