/*
 * Keeps one main window in step with the container's providers. The constructor attaches the
 * container, takes the router and puts its view inside the session gate, then calls apply(). The
 * watcher calls apply() again when a watched value changes, which brings the theme, the title, the
 * kit's language and Qt's own translator up to date together. The first-paint hook stands apart:
 * an application-wide event filter that removes itself once it has fired.
 */
#include "shell/app.h"

#include "shell/router.h"
#include "shell/services.h"

#include "shell/kit_localization.h"
#include "shell/session_gate.h"
#include "shell/translator_scope.h"
#include "state/authz/gates.h"
#include "state/i18n/providers.h"

#include "design/theme.h"
#include "kit/foundation/l10n.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

namespace velto::shell {

DashApp::DashApp(platform::ProviderContainer &container, QWidget *parent)
    : QMainWindow(parent)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("DashApp"));
    platform::widgets::setProviderContainer(this, &container);
    // The window keeps a share of the router because the view is given a bare pointer.
    m_router = container.read(dashRouterProvider);
    m_view = new platform::widgets::RouterView(m_router.get(), nullptr);
    setCentralWidget(new SessionGate(container, m_view, this));
    resize(1280, 800);
    apply();
}

DashApp::~DashApp()
{
    if (m_qtTexts)
        QCoreApplication::removeTranslator(m_qtTexts.get());
}

void DashApp::apply()
{
    auto &container = m_watcher.container();
    const auto t = m_watcher.watch(state::tProvider);
    const ThemePref pref = m_watcher.watch(themePrefProvider);
    const auto strings = m_watcher.watch(dashKitStringsProvider);
    const state::DashFormat format = m_watcher.watch(dashKitFormatProvider);
    const auto rules = m_watcher.watch(dashKitRulesProvider);
    const bool dark = themeIsDark(pref);
    // An application palette reaches widgets everywhere, so it is set only on a real flip between
    // light and dark.
    if (design::VeltoTheme::current().isDark() != dark) {
        design::VeltoTheme::setCurrent(dark);
        QApplication::setPalette(design::VeltoTheme::current().palette());
    }
    setPalette(design::VeltoTheme::current().palette());
    setWindowTitle(tx(t, QStringLiteral("app.documentTitle"), QStringLiteral("Velto POS")));
    installAppLanguage(this, t, *strings, format, rules);
    applyQtTexts(t.language());
    (void)container;
    update();
}

void DashApp::applyQtTexts(const QString &language)
{
    if (language == m_qtTextsLanguage)
        return;
    // Noted before the file is tried, so a language whose file is missing is warned about once and
    // not on each apply().
    m_qtTextsLanguage = language;
    if (m_qtTexts) {
        QCoreApplication::removeTranslator(m_qtTexts.get());
        m_qtTexts.reset();
    }
    // Qt's texts are English already; another language's file may be missing, and then Qt's
    // windows stay English.
    if (language == QLatin1String("en"))
        return;
    // Qt would turn the application right to left with an Arabic translator installed; the kit
    // mirrors its own painting by each widget's direction, and a right-to-left painter on top of
    // that mirrors it back.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    auto texts = std::make_unique<QTranslator>();
    if (!texts->load(QStringLiteral("qtbase_") + language,
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qWarning("Qt's own texts in \"%s\" are not installed; its dialogs stay in English",
                 qPrintable(language));
        return;
    }
    // installTranslator() takes no ownership: m_qtTexts keeps the translator alive until another
    // language or the destructor removes it.
    QCoreApplication::installTranslator(texts.get());
    m_qtTexts = std::move(texts);
}

void DashApp::onFirstPaint(std::function<void()> callback)
{
    m_firstPaint = std::move(callback);
    QCoreApplication::instance()->installEventFilter(this);
}

bool DashApp::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the events of the whole application; the test narrows them to paints of
    // widgets whose window() is this one. A popup is a window of its own and does not count.
    if (event->type() == QEvent::Paint && m_firstPaint && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this) {
        QCoreApplication::instance()->removeEventFilter(this);
        // After the frame: the callback runs once the paint in progress has ended.
        QTimer::singleShot(0, this, [callback = std::move(m_firstPaint)] { callback(); });
        // A moved-from std::function has no promised state, so it is emptied by hand for the test
        // above.
        m_firstPaint = nullptr;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace velto::shell
