// Desktop entry of the dashboard: runs boot, then the app; a failed boot shows the error
// window, whose Retry runs the entry again.
#include "velto_dashboard/real/real_boot.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QPointer>
#include <QVBoxLayout>

#include <QCoroTask>

#include <memory>

namespace {

using namespace velto::app;

// The booted app lives for the process.
std::unique_ptr<BootedApp> g_booted;
QPointer<QMainWindow> g_window;

bool systemIsArabic() { return QLocale::system().language() == QLocale::Arabic; }

QMainWindow *appWindow(const BootedApp &booted)
{
    auto *window = new QMainWindow();
    window->setWindowTitle(QStringLiteral("Velto"));
    auto *body = new QWidget(window);
    auto *layout = new QVBoxLayout(body);
    QString status = booted.demo
        ? QStringLiteral("Demo mode: no service is configured. Set VELTO_API_BASE_URL to the service's address "
                         "to work with live data.")
        : QStringLiteral("Connected to the service.");
    status += booted.session ? QStringLiteral("\nSigned in as %1.").arg(booted.session->user.name)
                             : QStringLiteral("\nSigned out.");
    auto *label = new QLabel(status, body);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    window->setCentralWidget(body);
    window->setLayoutDirection(booted.language == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
    window->resize(1280, 800);
    return window;
}

QCoro::Task<> runEntry()
{
    BootOptions options;
    options.baseUrl = qEnvironmentVariable("VELTO_API_BASE_URL");
    options.systemLocale = QLocale::system().name();
    QMainWindow *next = nullptr;
    try {
        BootedApp booted = co_await bootReal(options);
        g_booted = std::make_unique<BootedApp>(std::move(booted));
        next = appWindow(*g_booted);
    } catch (const std::exception &e) {
        next = new BootErrorWindow(QString::fromUtf8(e.what()), systemIsArabic(), [] { runEntry(); });
    } catch (...) {
        next = new BootErrorWindow(QStringLiteral("unknown failure"), systemIsArabic(), [] { runEntry(); });
    }
    if (g_window)
        g_window->deleteLater();
    g_window = next;
    next->setAttribute(Qt::WA_DeleteOnClose);
    next->show();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velto_dashboard"));
    QApplication::setOrganizationName(QStringLiteral("Velto"));
    runEntry();
    return app.exec();
}
