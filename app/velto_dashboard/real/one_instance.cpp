/*
 * Keeps a support folder open in one process at a time: an flock on a file inside it decides who
 * is first, and a Unix socket lets a later start ask the first to raise its windows.
 * handOverToFirstInstance drives this: the first start carries on with a listener, while a later
 * one knocks, then quits on an answer or shows a window that explains. Only the lock decides who
 * is first, so a first start that cannot listen still runs. Both ends of a knock are non-blocking
 * descriptors watched by the event loop, so outcomes arrive by callback and need that loop
 * running.
 */
#include "velto_dashboard/real/one_instance.h"

#include "velto_dashboard/real/app_names.h"
#include "velto_dashboard/real/boot.h"

#include "design/fonts.h"
#include "design/theme.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace velto::app {

namespace {

// Both words end in a newline and are looked for in all that was heard, so one split over two
// reads is still recognised.
constexpr QByteArrayView kKnock = "raise\n";
constexpr QByteArrayView kAnswer = "ok\n";
// How long a knock waits for its answer, and an answer for its knock.
constexpr int kKnockWaitMs = 2000;
// Knocks answered at once; more wait for the next turn's accept.
constexpr int kMostKnocks = 8;

// Returns false, with the address left as it was, when the path is empty or does not fit.
bool fillSocketAddress(const QString &path, sockaddr_un &address)
{
    const QByteArray bytes = QFile::encodeName(path);
    // The >= keeps a byte for the closing zero: with Linux's 108-byte sun_path, 107 bytes fit and
    // 108 do not.
    if (bytes.isEmpty() || std::size_t(bytes.size()) >= sizeof(address.sun_path))
        return false;
    // The zeroes left after the copied bytes end the path, since the copy brings no terminator.
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, bytes.constData(), std::size_t(bytes.size()));
    return true;
}

// One end of a knock: its descriptor, closed once, and what it has read so far.
struct KnockEnd
{
    explicit KnockEnd(int descriptor)
        : fd(descriptor)
    {}
    ~KnockEnd() { ::close(fd); }
    // A copy would close the same descriptor a second time, perhaps after the number had been
    // given to something else.
    KnockEnd(const KnockEnd &) = delete;
    KnockEnd &operator=(const KnockEnd &) = delete;

    // Reads what came; false once the other end is gone or failed.
    bool readSome()
    {
        char buffer[16];
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        // Bounds what a talkative peer can make this end keep: 63 bytes held plus a full read of
        // 16 gives 79 at most. Later bytes are read and dropped.
        if (n > 0 && heard.size() < 64)
            heard.append(buffer, n);
        // Zero bytes means the other end has closed. EAGAIN and EINTR only mean that nothing came
        // this time, so the end counts as open.
        return n > 0 || (n < 0 && (errno == EAGAIN || errno == EINTR));
    }

    const int fd;
    QByteArray heard;
};

// Watches one end until `step` says it is done (or the wait runs out: `step` is then asked with
// `timedOut`); the end is closed with its notifier.
void watchKnockEnd(int fd, std::function<bool(KnockEnd &, bool timedOut)> step)
{
    // Shared because the timer and the notifier's connection each hold a copy of the closure
    // below, and both must work on the same descriptor and the same heard bytes.
    auto end = std::make_shared<KnockEnd>(fd);
    auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
    const auto run = [notifier, end, step = std::move(step)](bool timedOut) {
        // The notifier's enabled flag doubles as the "not done yet" mark, so a timeout that fires
        // after the step has finished does nothing. A step must return true when timedOut is set:
        // the timer fires once, and nothing else would end a silent wait.
        if (!notifier->isEnabled() || !step(*end, timedOut))
            return;
        // deleteLater acts only back in the event loop; disabling now keeps another activation
        // from running the step again before then.
        notifier->setEnabled(false);
        notifier->deleteLater();
    };
    QTimer::singleShot(kKnockWaitMs, notifier, [run] { run(true); });
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [run] { run(false); });
}

} // namespace

// The first start's side: each connection that knocks gets the windows raised and an answer.
class InstanceListener : public QObject
{
public:
    // Takes over fd, which must already be listening and non-blocking, and closes it on
    // destruction.
    InstanceListener(int fd, std::function<void()> raise)
        : m_fd(fd)
        , m_raise(std::move(raise))
        , m_notifier(fd, QSocketNotifier::Read)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this] { accept(); });
    }
    ~InstanceListener() override
    {
        // The notifier member outlives this body, so it is switched off before its descriptor is
        // closed. The socket file stays on disk; the next holder of the lock removes it.
        m_notifier.setEnabled(false);
        ::close(m_fd);
    }
    InstanceListener(const InstanceListener &) = delete;
    InstanceListener &operator=(const InstanceListener &) = delete;

private:
    void accept()
    {
        for (int i = 0; i < kMostKnocks; ++i) {
            // Accepted sockets do not inherit the listener's flags on Linux, so they are asked for
            // again here. A negative result, normally EAGAIN once the queue is empty, ends the
            // round.
            const int client = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (client < 0)
                return;
            // A caller that says nothing within the wait is let go.
            watchKnockEnd(client, [raise = m_raise](KnockEnd &end, bool timedOut) {
                if (timedOut)
                    return true;
                // What was heard is checked before the open state, so a knock that arrives whole
                // just before the caller hangs up still counts. With only "rai" so far, the step
                // returns false and waits for the rest.
                const bool open = end.readSome();
                if (!end.heard.contains(kKnock))
                    return !open;
                qInfo("velto_dashboard: a second start on this folder asked for this window");
                // Raised before answering, because the caller quits once it hears the answer.
                // Without a callback the knock is still answered.
                if (raise)
                    raise();
                (void)::send(end.fd, kAnswer.data(), std::size_t(kAnswer.size()), MSG_NOSIGNAL);
                return true;
            });
        }
    }

    int m_fd;
    // Copied into each accepted knock, so one still waiting does not reach back into a destroyed
    // listener.
    std::function<void()> m_raise;
    QSocketNotifier m_notifier;
};

// These members are defined below InstanceListener because unique_ptr needs the complete type to
// delete it.
InstanceClaim::InstanceClaim() = default;
InstanceClaim::InstanceClaim(bool isFirst, std::unique_ptr<InstanceListener> listening)
    : first(isFirst)
    , listener(std::move(listening))
{}
InstanceClaim::InstanceClaim(InstanceClaim &&) noexcept = default;
InstanceClaim &InstanceClaim::operator=(InstanceClaim &&) noexcept = default;
InstanceClaim::~InstanceClaim() = default;

// Closes the listening socket only; the lock stays held, so the folder remains claimed.
void InstanceClaim::stopListening()
{
    listener.reset();
}

// The path follows from the folder string alone, so nothing has to be stored or passed between
// starts. A folder too long for a socket address gets a short name in the runtime directory
// instead: "velto-", 24 hex digits and ".sock", 35 characters.
QString instanceSocketPath(const QString &supportDir)
{
    const QString beside = QDir(supportDir).filePath(QStringLiteral("velto_dashboard.sock"));
    sockaddr_un address{};
    if (fillSocketAddress(beside, address))
        return beside;
    const QByteArray digest
        = QCryptographicHash::hash(QFile::encodeName(QDir::cleanPath(supportDir)),
                                   QCryptographicHash::Sha256)
              .toHex()
              .left(24);
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
        .filePath(QStringLiteral("velto-") + QString::fromLatin1(digest) + QStringLiteral(".sock"));
}

namespace {

// Call only with the lock held, since it removes whatever socket file is at the path. Returns null
// on failure, and later starts then get no answer.
std::unique_ptr<InstanceListener> listenForKnocks(const QString &supportDir,
                                                  std::function<void()> raise)
{
    sockaddr_un address{};
    if (!fillSocketAddress(instanceSocketPath(supportDir), address))
        return nullptr;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    // The lock is this process's: a socket file there is a crashed first start's.
    ::unlink(address.sun_path);
    // bind refuses a path that already exists, hence the removal first. A knock that lands before
    // listen is refused and tried again by its sender.
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0
        || ::listen(fd, kMostKnocks) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<InstanceListener>(fd, std::move(raise));
}

} // namespace

// Has three outcomes: first is true when the lock was taken; first is false with an empty
// cannotLock when another holder has it; cannotLock carries the system's error text when neither
// could be established.
InstanceClaim claimInstance(const QString &supportDir, std::function<void()> raise)
{
    const QString folder = prepareSupportFolder(supportDir);
    const QByteArray path
        = QFile::encodeName(QDir(folder).filePath(QString::fromLatin1(kInstanceLockFileName)));
    // Taken as first when it could not be opened or locked, a second window ran on the store
    // behind the first: whatever stops the lock stops the start.
    const auto cannotLock = [](int error) {
        InstanceClaim claim{false, {}};
        claim.cannotLock = QString::fromLocal8Bit(std::strerror(error));
        return claim;
    };
    // Never through a link (ELOOP), never a folder (EISDIR).
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return cannotLock(errno);
    // LOCK_NB makes a held lock fail at once instead of stalling the start. The lock belongs to
    // this opening of the file, and O_CLOEXEC keeps programs started from here from holding it on
    // after this process ends.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, as close may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return {false, {}};
        return cannotLock(error);
    }
    // Held, never closed, for the process's life: the kernel lets it go when the process ends,
    // however it ends.
    return {true, listenForKnocks(folder, std::move(raise))};
}

namespace {

// A first start that took the lock an instant ago may not listen yet: tried again every tenth of
// a second within the wait.
constexpr int kConnectTries = kKnockWaitMs / 100;

// Calls done once, and not before this function has returned: even immediate failures go through a
// zero timer, so callers need not expect re-entry.
void knockOn(const QString &socketPath, std::function<void(bool)> done, int triesLeft)
{
    sockaddr_un address{};
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0 || !fillSocketAddress(socketPath, address)) {
        if (fd >= 0)
            ::close(fd);
        QTimer::singleShot(0, [done = std::move(done)] { done(false); });
        return;
    }
    // A Unix stream connect settles at once even when non-blocking, so the knock can be sent
    // straight after it. A short send counts as a failed try.
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0
        || ::send(fd, kKnock.data(), std::size_t(kKnock.size()), MSG_NOSIGNAL)
               != ssize_t(kKnock.size())) {
        ::close(fd);
        // Counts the try just made: starting from 2000 / 100 = 20, there are 20 tries with 19
        // pauses of 100 ms, about 1.9 s. A knock that gets through then has its own 2 s wait for
        // the answer.
        if (triesLeft <= 1) {
            QTimer::singleShot(0, [done = std::move(done)] { done(false); });
            return;
        }
        QTimer::singleShot(100, [socketPath, done = std::move(done), triesLeft]() mutable {
            knockOn(socketPath, std::move(done), triesLeft - 1);
        });
        return;
    }
    watchKnockEnd(fd, [done = std::move(done)](KnockEnd &end, bool timedOut) {
        const bool open = !timedOut && end.readSome();
        // Looked for even when the other end has just closed, since the listener closes soon after
        // answering. A hang-up or timeout without the answer reports false.
        const bool answered = end.heard.contains(kAnswer);
        if (!answered && open)
            return false;
        done(answered);
        return true;
    });
}

} // namespace

void knockOnFirstInstance(const QString &supportDir, std::function<void(bool)> done)
{
    knockOn(instanceSocketPath(supportDir), std::move(done), kConnectTries);
}

void raiseShownWindows()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // Minimised windows still count as visible in Qt, so they pass; hidden ones and those that
        // are not main windows are left alone.
        if (!window->isVisible() || !qobject_cast<QMainWindow *>(window))
            continue;
        // Raising alone does not bring a minimised window back.
        if (window->isMinimized())
            window->showNormal();
        window->raise();
        window->activateWindow();
    }
}

QString alreadyOpenText(bool arabic)
{
    if (arabic)
        return QStringLiteral("تطبيق Velto مفتوح بالفعل على هذا الجهاز، لكن نافذته لم تستجب. "
                              "انتقل إليها لتتابع، أو أغلقها ثم افتح Velto من جديد.");
    return QStringLiteral("Velto is already open on this computer, but its window did not answer. "
                          "Switch to it to go on, or close it and start Velto again.");
}

QString alreadyOpenCloseLabel(bool arabic)
{
    return arabic ? QStringLiteral("إغلاق") : QStringLiteral("Close");
}

// The cause is inserted as given, so it is not translated along with the sentence.
QString cannotLockText(const QString &cause, bool arabic)
{
    if (arabic)
        return QStringLiteral("لا يستطيع Velto التأكد من أنه لا توجد نافذة أخرى تفتح هذا المجلد، "
                              "فلم يفتحه (%1). أغلق أي نافذة أخرى لـ Velto وتأكد من أن المجلد قابل "
                              "للكتابة، ثم افتح Velto من جديد.")
            .arg(cause);
    return QStringLiteral("Velto cannot make sure no other window has this folder open, so it did "
                          "not open it (%1). Close any other Velto window and make sure the folder "
                          "can be written, then start Velto again.")
        .arg(cause);
}

AlreadyOpenWindow::AlreadyOpenWindow(bool arabic, std::function<void()> onClose, QWidget *parent)
    : AlreadyOpenWindow(alreadyOpenText(arabic), arabic, std::move(onClose), parent)
{}

AlreadyOpenWindow::AlreadyOpenWindow(const QString &text, bool arabic,
                                     std::function<void()> onClose, QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Velto"));
    setPalette(design::VeltoTheme::current().palette());
    setLocale(arabic ? QLocale(QLocale::Arabic, QLocale::Egypt)
                     : QLocale(QLocale::English, QLocale::UnitedStates));
    // Set on the window so that the children made below inherit the direction.
    setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
    auto *body = new QWidget(this);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(32, 32, 32, 32);
    column->addStretch();
    auto *message = new QLabel(text, body);
    message->setObjectName(QStringLiteral("already-open-message"));
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    column->addWidget(message);
    column->addSpacing(24);
    auto *close = new QPushButton(alreadyOpenCloseLabel(arabic), body);
    close->setObjectName(QStringLiteral("already-open-close"));
    // onClose must hold a callable: an empty std::function would throw here.
    connect(close, &QPushButton::clicked, this, [onClose = std::move(onClose)] { onClose(); });
    column->addWidget(close, 0, Qt::AlignHCenter);
    column->addStretch();
    setCentralWidget(body);
    resize(640, 360);
}

// False means this start is the first and should go on to open its windows. True means it must
// not, but its event loop still has to run, because the knock's outcome and the explaining
// window's button both work through it.
bool handOverToFirstInstance(const QString &supportDir, const QStringList &languages,
                             const std::function<void(QMainWindow *)> &show)
{
    InstanceClaim claim = claimInstance(supportDir, raiseShownWindows);
    if (!claim.cannotLock.isEmpty()) {
        std::fprintf(stderr,
                     "velto_dashboard: cannot make sure no other window has this folder open "
                     "(%s); not opened\n",
                     qPrintable(claim.cannotLock));
        const bool arabic
            = firstScreenLanguage(supportFolderPath(supportDir), languages) == QLatin1String("ar");
        // The window is made without a parent, so its lifetime is in the hands of show.
        show(new AlreadyOpenWindow(cannotLockText(claim.cannotLock, arabic), arabic,
                                   [] { QCoreApplication::exit(1); }));
        return true;
    }
    // The claim is a local, and its destructor would close the listening socket on return;
    // released and given to the application object, the listener lives on.
    if (claim.first) {
        // Listening for the process's life, as the lock is held.
        if (claim.listener)
            claim.listener.release()->setParent(QCoreApplication::instance());
        return false;
    }
    // The captures are copies because the callback runs after this function has returned.
    knockOnFirstInstance(supportDir, [supportDir, languages, show](bool answered) {
        if (answered) {
            std::fprintf(stderr, "velto_dashboard: already open on this folder; its window was "
                                 "brought forward\n");
            // The fonts register on their side thread from the program's start: the
            // application object must not go from under them.
            (void)design::ensureVeltoSansFonts();
            // Exit code 0 tells a launcher that the request was met by the other window; the
            // explaining windows' buttons exit with 1.
            QCoreApplication::exit(0);
            return;
        }
        std::fprintf(stderr, "velto_dashboard: already open on this folder, and it did not "
                             "answer\n");
        const bool arabic
            = firstScreenLanguage(supportFolderPath(supportDir), languages) == QLatin1String("ar");
        show(new AlreadyOpenWindow(arabic, [] { QCoreApplication::exit(1); }));
    });
    return true;
}

} // namespace velto::app
