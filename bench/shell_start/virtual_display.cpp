/*
 * Brings up an Xvfb server and, if openbox is found, a window manager on it, all inside the
 * constructor, which blocks until they answer or time out. The display name is set only once the
 * server has reported its number, and running() rests on that; on failure a reason is kept
 * instead. The destructor stops both processes.
 */
#include "virtual_display.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace velto::bench {

namespace {

// Applied to each wait separately: the server's number, the manager's start and its readiness.
constexpr int kStartMs = 10000;

// Accepts null and a process that has ended. Asks first and kills only after three seconds without
// an exit.
void stop(QProcess *process)
{
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (!process->waitForFinished(3000)) {
        process->kill();
        process->waitForFinished(3000);
    }
}

} // namespace

VirtualDisplay::VirtualDisplay()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        m_failure = QStringLiteral("Xvfb is not installed");
        return;
    }
    m_server = std::make_unique<QProcess>();
    m_server->setProcessChannelMode(QProcess::SeparateChannels);
    // The server writes the number of the display it took to the descriptor it is given: its
    // standard output here.
    m_server->start(xvfb,
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                     QStringLiteral("0"), QStringLiteral("1600x1000x24"),
                     QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QByteArray out;
    const QDeadlineTimer deadline(kStartMs);
    // Reads up to the newline, since a number may arrive in pieces: "1" and then "2\n" is display
    // 12.
    while (!out.contains('\n') && !deadline.hasExpired()
           && m_server->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
        out += m_server->readAllStandardOutput();
    bool number = false;
    const int n = out.trimmed().toInt(&number);
    // Also reached when nothing was written, as empty text is no number.
    if (!number) {
        m_failure = QStringLiteral("Xvfb did not start: ")
                    + QString::fromLocal8Bit(m_server->readAllStandardError()).trimmed();
        stop(m_server.get());
        return;
    }
    m_display = QStringLiteral(":%1").arg(n);
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    // The display stays usable without a manager; windowManager() is then empty.
    if (openbox.isEmpty())
        return;
    m_manager = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    m_manager->setProcessEnvironment(environment);
    m_manager->start(openbox, {QStringLiteral("--sm-disable")});
    if (!m_manager->waitForStarted(kStartMs))
        return;
    // Ready once it names itself on the root window: a window mapped while it starts may wait
    // for an expose that never comes.
    const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
    const QDeadlineTimer ready(kStartMs);
    // Without xprop there is nothing to ask, so the wait is skipped.
    while (!xprop.isEmpty() && !ready.hasExpired()) {
        QProcess ask;
        ask.setProcessEnvironment(environment);
        ask.start(xprop, {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        if (ask.waitForFinished(2000) && ask.readAllStandardOutput().contains("window id"))
            break;
        QThread::msleep(50);
    }
    m_windowManager = QFileInfo(openbox).fileName();
}

VirtualDisplay::~VirtualDisplay()
{
    // The manager goes first because it is a client of the server.
    stop(m_manager.get());
    stop(m_server.get());
}

QProcessEnvironment VirtualDisplay::on(QProcessEnvironment environment) const
{
    // Call only when running() is true; otherwise DISPLAY would be set to an empty name.
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
}

} // namespace velto::bench
