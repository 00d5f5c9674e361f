/*
 * Hosts the app's main window and keeps its look in step with the providers. apply() reads the
 * language, theme and kit values through the watcher, whose callback is apply() itself, so new
 * settings reach the open window without rebuilding it. The central widget is a session gate
 * around the router's view.
 */
#include "dashboard_shell/shell_app.h"

#include "dashboard_shell/shell_router.h"
#include "dashboard_shell/shell_services.h"

#include "dashboard_core/authz/authz_gates.h"
#include "dashboard_core/i18n/i18n_providers.h"
#include "dashboard_core/i18n/i18n_widget_scope.h"
#include "dashboard_core/kit/kit_localization.h"
#include "dashboard_core/kit/kit_session_gate.h"

#include "dashboard_kit/foundation/l10n.h"
#include "design_system/theme.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace velto::shell {

DashApp::DashApp(platform::ProviderContainer &container, QWidget *parent)
    : QMainWindow(parent), m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("DashApp"));
    // Route builders look up the container from their parent widget, so it is attached before the
    // view is created.
    platform::setProviderContainer(this, &container);
    m_router = container.read(dashRouterProvider);
    m_view = new platform::RouterView(m_router.get(), nullptr);
    setCentralWidget(new core::SessionGate(container, m_view, this));
    resize(1280, 800);
    apply();
}

void DashApp::apply()
{
    auto &container = m_watcher.container();
    const auto t = m_watcher.watch(core::tProvider);
    const ThemePref pref = m_watcher.watch(themePrefProvider);
    const auto strings = m_watcher.watch(core::dashKitStringsProvider);
    const auto formats = m_watcher.watch(core::dashKitFormatsProvider);
    const bool dark = themeIsDark(pref);
    // The theme is global, so it and the application palette change only when darkness really
    // flips; the window's own palette is set on each pass.
    if (design::VeltoTheme::current().isDark() != dark) {
        design::VeltoTheme::setCurrent(dark);
        QApplication::setPalette(design::VeltoTheme::current().palette());
    }
    setPalette(design::VeltoTheme::current().palette());
    setWindowTitle(tx(t, QStringLiteral("app.documentTitle"), QStringLiteral("Velto POS")));
    setLayoutDirection(t.textDirection());
    core::DashI18n::install(this, t);
    kit::DashKitLocalizations::install(
        this, kit::DashKitLocalizations(*strings, formats, [t](std::exception_ptr error) -> std::optional<QString> {
            return core::errorMessage(error, t);
        }));
    (void) container;
    update();
}

bool DashApp::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    // Runs once, after the base class has handled the paint event. The member is emptied before
    // the call, so a paint triggered from inside the callback cannot start it again.
    if (event->type() == QEvent::Paint && m_firstPaint) {
        auto callback = std::move(m_firstPaint);
        m_firstPaint = nullptr;
        callback();
    }
    return handled;
}

} // namespace velto::shell
