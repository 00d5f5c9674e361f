// The event loop's edge: a failure that escapes a slot, an event handler or a coroutine's
// continuation ends at the application's notify, which writes it to the crash report and shows it
// as the page's error. The app goes on; nothing there terminates it.
#pragma once

#include <QApplication>
#include <QString>

#include <functional>

namespace velto::app {

// Where a caught failure is written (the crash report beside the database, which the next core
// open takes in), and what shows it. Either may be empty. UI thread.
void setFailureReportPath(QString path);
void setFailureShown(std::function<void(const QString &details)> show);

// Writes one caught failure to the report (owner-only, appended up to a cap) and shows it after
// the current turn.
void reportEscapedFailure(const QString &details);

// Runs a delivery; a failure escaping it is reported and the delivery answers false.
template<class Deliver> bool deliverAtEdge(Deliver &&deliver)
{
    try {
        return deliver();
    } catch (const std::exception &error) {
        reportEscapedFailure(QString::fromUtf8(error.what()));
    } catch (...) {
        reportEscapedFailure(QStringLiteral("unknown failure"));
    }
    return false;
}

class DashApplication : public QApplication
{
public:
    DashApplication(int &argc, char **argv)
        : QApplication(argc, argv)
    {}
    bool notify(QObject *receiver, QEvent *event) override
    {
        return deliverAtEdge([&] { return QApplication::notify(receiver, event); });
    }
};

} // namespace velto::app
