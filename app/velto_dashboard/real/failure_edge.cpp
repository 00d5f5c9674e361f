#include "velto_dashboard/real/failure_edge.h"

#include <QFile>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace velto::app {

namespace {

// A loop of failures stops adding to the report here; the first ones say what went wrong.
constexpr qint64 kReportCap = 64 * 1024;
constexpr qsizetype kDetailsCap = 400;

QString &reportPath()
{
    static QString path;
    return path;
}

std::function<void(const QString &)> &shown()
{
    static std::function<void(const QString &)> show;
    return show;
}

void writeReport(const QString &details)
{
    const QString &path = reportPath();
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.exists() && file.size() >= kReportCap)
        return;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    (void)file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The native report's shape, so the next core open takes it in as one.
    QByteArray text = QByteArrayLiteral("velto-core crash report\nrelease: velto-dashboard\n"
                                        "signal: exception\nbreadcrumbs:\n  ");
    text += details.left(kDetailsCap).simplified().toUtf8();
    text += '\n';
    (void)file.write(text);
}

} // namespace

void setFailureReportPath(QString path)
{
    reportPath() = std::move(path);
}

void setFailureShown(std::function<void(const QString &)> show)
{
    shown() = std::move(show);
}

void reportEscapedFailure(const QString &details)
{
    writeReport(details);
    if (!shown())
        return;
    // After the turn the failure broke off, never inside the handler that failed.
    QTimer::singleShot(0, QCoreApplication::instance(), [details] {
        if (!shown())
            return;
        // A failure of the showing itself is only written: showing it would fail again.
        try {
            shown()(details);
        } catch (const std::exception &error) {
            writeReport(QString::fromUtf8(error.what()));
        } catch (...) {
            writeReport(QStringLiteral("unknown failure"));
        }
    });
}

} // namespace velto::app
