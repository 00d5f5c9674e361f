// One app per support folder. The first start holds an exclusive lock (flock) on
// "velto_dashboard.lock" in the folder for the life of its process and answers on a local socket
// beside it; a second start finds the lock held, asks the first over that socket to bring its
// window forward and quits or, when nothing answers, says so and quits: before it opens the store
// either way. Two windows on one folder each kept the key of the store they read at open, so what
// one sealed the other's key file no longer opened. A start that cannot take the lock at all (no
// permission, a link or a folder in the lock file's place, a full disk) cannot make sure it is
// the only one: it says so and quits, the store unopened.
#pragma once

#include <QMainWindow>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace velto::app {

class InstanceListener;

// The start's place on its folder.
struct InstanceClaim
{
    InstanceClaim();
    InstanceClaim(bool isFirst, std::unique_ptr<InstanceListener> listening);
    InstanceClaim(InstanceClaim &&) noexcept;
    InstanceClaim &operator=(InstanceClaim &&) noexcept;
    ~InstanceClaim();
    // Stops answering knocks; the lock stays held.
    void stopListening();

    // False when another process holds the folder's lock, or when the lock could not be taken.
    bool first = true;
    // Why the lock could not be taken (the system's word: "Permission denied"); empty when it
    // was taken or another process holds it.
    QString cannotLock;
    // The first start's answer to a second one's knock, while it lives; none when it could not
    // listen.
    std::unique_ptr<InstanceListener> listener;
};

// Takes the lock of the support folder (made, owner-only) for the process's life. The first
// start listens from here on, calling `raise` at each knock.
[[nodiscard]] InstanceClaim claimInstance(const QString &supportDir, std::function<void()> raise);

// Where the first start of the folder answers: a socket in the folder, or one named after it in
// the user's runtime folder when the folder's path is too long for a socket's.
[[nodiscard]] QString instanceSocketPath(const QString &supportDir);

// Asks the first start to bring its window forward; `done` is told, on this thread, whether it
// answered: within two seconds of reaching it, which is tried for two seconds.
void knockOnFirstInstance(const QString &supportDir, std::function<void(bool answered)> done);

// Brings the application's shown main windows forward (restored when minimised).
void raiseShownWindows();

// What a second start says when the first does not answer.
[[nodiscard]] QString alreadyOpenText(bool arabic);
[[nodiscard]] QString alreadyOpenCloseLabel(bool arabic);
// What a start says when it cannot take the folder's lock, with the system's word for why.
[[nodiscard]] QString cannotLockText(const QString &cause, bool arabic);

// The window that says it (or `message`), with a button that quits.
class AlreadyOpenWindow : public QMainWindow
{
public:
    AlreadyOpenWindow(bool arabic, std::function<void()> onClose, QWidget *parent = nullptr);
    AlreadyOpenWindow(const QString &message, bool arabic, std::function<void()> onClose,
                      QWidget *parent = nullptr);
};

// The start-up's step before any window or the store: false for the first start of the folder
// (which goes on to boot); true for a second, which knocks on the first and quits once it
// answers, else hands `show` the window that says so; true too for a start that cannot take the
// lock, which hands `show` the window that says that. Runs within the event loop from here on.
[[nodiscard]] bool handOverToFirstInstance(const QString &supportDir, const QStringList &languages,
                                           const std::function<void(QMainWindow *)> &show);

} // namespace velto::app
