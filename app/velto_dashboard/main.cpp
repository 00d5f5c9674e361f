// Desktop entry of the dashboard: runs boot, then the app; a failed boot shows the error
// window, whose Retry runs the entry again.
#include "platform/future.h"
#include "velto_dashboard/areas/areas.h"
#include "velto_dashboard/page_tour.h"
#include "velto_dashboard/real/bad_store.h"
#include "velto_dashboard/real/boot.h"
#include "velto_dashboard/real/boot_marks.h"
#include "velto_dashboard/real/failure_edge.h"
#include "velto_dashboard/real/one_instance.h"
#include "velto_dashboard/real/process_figures.h"
#include "velto_dashboard/real/start_heap.h"

#include "bridge_client/bridge_ports.h"
#include "design/fonts.h"
#include "design/tokens/typography.h"
#include "kit/foundation/press.h"
#include "kit/table.h"
#include "mock/areas/demo_answers.h"
#include "mock/demo.h"
#include "mock/server.h"
#include "platform/widgets/turn_clock.h"
#include "shell/app.h"
#include "shell/area.h"
#include "shell/frame_paced_animations.h"
#include "shell/page_fade.h"
#include "shell/route_host.h"
#include "shell/router.h"
#include "shell/strings.h"
#include "state/i18n/providers.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>

#include <clocale>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

using namespace velto::app;

// The bridge to the native library and the booted app live for the process; a retried boot
// initialises the same bridge.
std::shared_ptr<velto::bridge_client::DashboardBridge> g_bridge;
std::unique_ptr<BootedApp> g_booted;
QPointer<QMainWindow> g_window;
// The feature areas, and their strings, which build beside the application object's start; a
// retried boot takes the same ones.
std::shared_ptr<const std::vector<velto::shell::DashArea>> g_areas;
std::unique_ptr<velto::shell::DashStringsPreload> g_strings;

// About what the UI thread allocates up to the first frame.
constexpr std::size_t kFirstFrameHeap = 8 << 20;

bool systemIsArabic()
{
    return QLocale::system().language() == QLocale::Arabic;
}

bool withinNamed(QObject *object, QLatin1String name)
{
    for (QObject *at = object; at; at = at->parent())
        if (at->objectName() == name)
            return true;
    return false;
}

// Runs an action a turn after the first frame that holds what the first screen shows: the sign-in
// form (a frame wholly under its veil would hold none of it), else the window's first frame.
class FirstScreenWatch : public QObject
{
public:
    FirstScreenWatch(QWidget *window, std::function<void()> action)
        : QObject(window)
        , m_window(window)
        , m_action(std::move(action))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !m_action || !watched->isWidgetType()
            || static_cast<QWidget *>(watched)->window() != m_window)
            return false;
        if (!m_page)
            m_page = m_window->findChild<QWidget *>(QStringLiteral("DashSignInPage"));
        if (m_page && !withinNamed(watched, QLatin1String("signin-email")))
            return false;
        QCoreApplication::instance()->removeEventFilter(this);
        QTimer::singleShot(0, this, std::exchange(m_action, nullptr));
        return false;
    }

private:
    QWidget *m_window;
    QPointer<QWidget> m_page;
    std::function<void()> m_action;
};

QMainWindow *appWindow(const BootedApp &booted)
{
    // The router draws no text: made while the fonts register, the window takes it ready.
    (void)booted.container->read(velto::shell::dashRouterProvider);
    // The first screen's text waits for the fonts, which register on their side thread once the
    // system's font configuration is in. Meanwhile this thread has the kernel clear the heap the
    // first frame fills (the window's image, the fonts' tables), which it would otherwise do on
    // this thread's first writes to each page.
    (void)clearHeapAhead(kFirstFrameHeap,
                         [] { return !velto::design::veltoSansFontsRegistered(); });
    // Qt lays out a new text field's empty text in the application's font before the kit's
    // font is set on it: in the kit's own body font that loads nothing the screen does not use.
    QApplication::setFont(velto::design::DashType::body().font());
    // The shell shows the sign-in page, or with a restored session the page the user was on.
    auto *window = new velto::shell::DashApp(*booted.container);
    // The fonts the first screen does not draw register once it has painted, and the other
    // language's texts are made.
    auto pending
        = std::make_shared<std::function<void()>>([afterFirstPaint = booted.afterFirstPaint] {
              velto::design::loadRemainingVeltoFontsInBackground();
              g_strings->makeRest();
              if (afterFirstPaint)
                  afterFirstPaint();
          });
    const auto runOnce = [pending] {
        if (auto action = std::exchange(*pending, nullptr))
            action();
    };
    // Once the first screen is whole (the sign-in form's first frame): the threads and the
    // library load it starts would take the form's processor time.
    new FirstScreenWatch(window, runOnce);
    // A window that never paints (hidden, minimised) still gets it, a little later.
    QTimer::singleShot(1000, window, runOnce);
    return window;
}

// The service to run on: --api-base-url=URL (or --api-base-url URL), else VELTO_API_BASE_URL;
// none means the built-in demo service.
QString serviceBaseUrl()
{
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i].startsWith(QLatin1String("--api-base-url=")))
            return arguments[i].section(QLatin1Char('='), 1);
        if (arguments[i] == QLatin1String("--api-base-url") && i + 1 < arguments.size())
            return arguments[i + 1];
    }
    return qEnvironmentVariable("VELTO_API_BASE_URL");
}

QCoro::Task<> runEntry();

// Set for a run that waits for a page (a picture, a benchmark): such a run cannot go on past a
// failed boot, so it says the failure and ends instead of waiting for a page that never comes.
bool g_endOnFailedBoot = false;

QString failureText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

// The window boot's failure shows: the bad store's, which offers to move the file aside, or the
// error and a retry.
QMainWindow *failedBootWindow(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const UnusableStoreError &e) {
        return new BadStoreWindow(g_bridge, e.store(), e.arabic(), [] {
            velto::platform::runDetached(runEntry(), "open the dashboard");
        });
    } catch (const std::exception &e) {
        return new BootErrorWindow(QString::fromUtf8(e.what()), systemIsArabic(), [] {
            velto::platform::runDetached(runEntry(), "open the dashboard");
        });
    } catch (...) {
        return new BootErrorWindow(QStringLiteral("unknown failure"), systemIsArabic(), [] {
            velto::platform::runDetached(runEntry(), "open the dashboard");
        });
    }
}

void showInstead(QMainWindow *next)
{
    if (g_window)
        g_window->deleteLater();
    g_window = next;
    next->setAttribute(Qt::WA_DeleteOnClose);
    next->show();
}

// A window in place of the app's that the start cannot go on past; a run that waits for a page
// pictures it instead and ends.
void showEnding(QMainWindow *window)
{
    showInstead(window);
    if (!g_endOnFailedBoot)
        return;
    QTimer::singleShot(500, [] {
        const QString shot = qEnvironmentVariable("VELTO_SHOT");
        if (!shot.isEmpty() && g_window && g_window->grab().save(shot))
            std::fprintf(stderr, "saved %s\n", qPrintable(shot));
        QCoreApplication::exit(1);
    });
}

void showFailure(std::exception_ptr failure)
{
    if (g_endOnFailedBoot)
        std::fprintf(stderr, "boot failed: %s\n", qPrintable(failureText(failure)));
    showEnding(failedBootWindow(failure));
}

QCoro::Task<> runEntry()
{
    BootOptions options;
    options.bridge = g_bridge;
    options.baseUrl = serviceBaseUrl();
    options.systemLanguages = QLocale::system().uiLanguages();
    options.areas = g_areas;
    // Their rules wait for the library on the demo service's threads, which set up beside its load.
    const velto::bridge_client::BridgeArrival rulesArrival = velto::app::demoRulesArrival();
    options.demoAnswers = velto::mock::areaDemoAnswers(
        velto::bridge_client::bridgeTillPort(g_bridge, rulesArrival),
        velto::bridge_client::bridgeCatalogPort(g_bridge, rulesArrival),
        velto::bridge_client::bridgeTimePort(g_bridge, rulesArrival),
        velto::bridge_client::bridgeSulvanePort(g_bridge, rulesArrival));
    options.demoRulesWaitForLibrary = true;
    options.loadStrings = [] { return g_strings->take(); };
    // The window is built while the core opens behind it; its ports over the core hold their
    // calls until then. A failed open replaces it with boot's error window.
    QMainWindow *next = nullptr;
    std::shared_ptr<CoreOpening> opening;
    try {
        BootedApp booted = co_await startBoot(options);
        g_booted = std::make_unique<BootedApp>(std::move(booted));
        opening = g_booted->opening;
        next = appWindow(*g_booted);
        bootMark("window built");
    } catch (...) {
        showFailure(std::current_exception());
        co_return;
    }
    showInstead(next);
    bootMark("window shown");
    if (!opening)
        co_return;
    try {
        co_await opening->ready();
    } catch (...) {
        showFailure(std::current_exception());
    }
}

// The tour's way to a page, as the sidebar goes; false without an app to go in.
bool goForTour(const QString &path)
{
    if (!g_booted || !g_booted->container)
        return false;
    g_booted->container->read(velto::shell::dashRouterProvider)->go(path);
    return true;
}

// The tour's end, naming the language the pages spoke.
void sayTourPainted()
{
    const QString language = g_booted && g_booted->container
                                 ? g_booted->container->read(velto::state::localeProvider)
                                 : QString();
    std::printf("painted %s\n", qPrintable(language));
    std::fflush(stdout);
}

// For the start-up benchmarks: says "painted" once the sign-in page has drawn its first frame;
// with VELTO_BENCH_FIRST_PAINT=form once a frame holds its whole form (heading, both fields and the
// button), then "entered" once a frame shows it past its entrance's fading veil;
// with VELTO_BENCH_FIRST_PAINT=home it then signs in as the demo owner the way a user does and says
// "signing in" as it submits and "painted" once the home page's revenue trend has drawn its first
// frame; with VELTO_BENCH_SIGN_IN=ready it signs in once the demo service has seeded. With
// VELTO_SHOT=<path> it signs in the same way at 1280×800 and, once the home page has settled (and
// the page VELTO_SHOT_ROUTE names has opened and the controls VELTO_SHOT_PRESS names were pressed),
// saves a picture of the window to path and quits.
class FirstPaintProbe : public QObject
{
public:
    explicit FirstPaintProbe(bool home, QString shot = {}, bool form = false, bool tour = false)
        : m_home(home || tour)
        , m_form(form)
        , m_tour(tour)
        , m_shot(std::move(shot))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        const QString name = watched->objectName();
        // The page's own area may be covered by its opaque parts, which then paint alone.
        QWidget *signIn = m_signingIn ? nullptr : enclosingSignInPage(watched);
        if (signIn) {
            if (!m_home) {
                if (!m_form) {
                    done();
                } else if (m_saidPainted) {
                    // The frame after the veil went: the form as it stays.
                    if (!m_entered
                        && !velto::shell::PageFade::of(
                            signIn->findChild<QWidget *>(QStringLiteral("signin-column")))) {
                        m_entered = true;
                        QCoreApplication::instance()->removeEventFilter(this);
                        QCoreApplication::postEvent(this, new QEvent(kSayEntered),
                                                    Qt::HighEventPriority);
                    }
                } else if (const QString part = formPart(watched); !part.isEmpty()) {
                    m_formPainted.insert(part);
                    // Every part in the frames so far: this frame completes the form.
                    if (m_formPainted.size() == kFormParts.size()) {
                        m_saidPainted = true;
                        m_column = signIn->findChild<QWidget *>(QStringLiteral("signin-column"));
                        QCoreApplication::postEvent(this, new QEvent(kSayPainted),
                                                    Qt::HighEventPriority);
                    }
                } else if (!std::exchange(m_pagePainted, true)) {
                    bootMark("page painting");
                }
                return false;
            }
            m_signingIn = true;
            QPointer<QWidget> page = signIn;
            // VELTO_SHOT_WIDTH=<n> takes the picture at another window width (700, say).
            if (page && !m_shot.isEmpty())
                page->window()->resize(qEnvironmentVariableIntValue("VELTO_SHOT_WIDTH") > 0
                                           ? qEnvironmentVariableIntValue("VELTO_SHOT_WIDTH")
                                           : 1280,
                                       800);
            if (m_tour)
                sayMemory("signin");
            if (m_tour || qEnvironmentVariable("VELTO_BENCH_SIGN_IN") == QLatin1String("ready"))
                signInWhenServiceReady(page, m_tour);
            else
                QTimer::singleShot(0, [page] { signInAsOwner(page); });
        } else if (!m_shot.isEmpty() && m_signingIn && signedInElsewhere()) {
            // A picture waits for the first page painted after the sign-in, home or not (the
            // platform user opens on another page).
            done();
        } else if (m_home
                   && (name == QLatin1String("home-trend-chart")
                       || (watched->parent()
                           && watched->parent()->objectName()
                                  == QLatin1String("home-trend-chart")))) {
            done();
        }
        return false;
    }

private:
    static bool signedInElsewhere()
    {
        if (!g_window)
            return false;
        const auto *signIn = g_window->findChild<QWidget *>(QStringLiteral("DashSignInPage"));
        return !signIn || !signIn->isVisible();
    }
    // The form's part a painting widget belongs to, or nothing.
    static QString formPart(QObject *object)
    {
        for (QObject *at = object; at; at = at->parent())
            if (kFormParts.contains(at->objectName()))
                return at->objectName();
        return {};
    }
    static QWidget *enclosingSignInPage(QObject *object)
    {
        for (QObject *at = object; at; at = at->parent())
            if (at->objectName() == QLatin1String("DashSignInPage"))
                return qobject_cast<QWidget *>(at);
        return nullptr;
    }
    // As a user who takes longer to type than the demo service takes to seed.
    static void signInWhenServiceReady(QPointer<QWidget> page, bool tour)
    {
        const velto::mock::MockServer *server = g_booted ? g_booted->demoServer.get() : nullptr;
        if (!g_booted || (server && !server->isSetUp())) {
            QTimer::singleShot(5, [page, tour] { signInWhenServiceReady(page, tour); });
            return;
        }
        if (tour) {
            sayMemory("seeded");
            // Home's busy runs are timed from the sign-in; the window works as the user's does,
            // the active one with the input focus.
            sayBusy("signin");
            activateForTour(page ? page->window() : nullptr);
        }
        signInAsOwner(page);
    }
    static void signInAsOwner(QPointer<QWidget> page)
    {
        if (!page)
            return;
        // A page without its form yet (a form made later) is asked again on the next turn.
        if (!page->findChild<QWidget *>(QStringLiteral("signin-email"))) {
            QTimer::singleShot(0, [page] { signInAsOwner(page); });
            return;
        }
        // VELTO_SHOT_LOGIN signs in as another of the demo's people (a branch manager, say).
        const QString chosen = qEnvironmentVariable("VELTO_SHOT_LOGIN");
        const QString login = chosen.isEmpty()
                                  ? velto::mock::demoPersonaEntry(velto::mock::Persona::Owner).login
                                  : chosen;
        for (const auto &[field, text] : {std::pair{"signin-email", login},
                                          std::pair{"signin-password", QStringLiteral("demo")}}) {
            QWidget *input = page->findChild<QWidget *>(QString::fromLatin1(field));
            auto *edit = input ? input->findChild<QLineEdit *>() : nullptr;
            if (!edit)
                continue;
            edit->setFocus();
            edit->insert(text);
        }
        if (auto *submit
            = page->findChild<velto::kit::DashPressable *>(QStringLiteral("signin-submit"))) {
            // The benchmark times the home page from here as well as from the process's start.
            bootMark("signing in");
            std::puts("signing in");
            std::fflush(stdout);
            submit->activate();
        }
    }
    // A shown control by its object name, else by how its accessible name starts (a tab, a label).
    // "label:<text>" names a shown control by its accessible name, "<prefix>*" the first whose
    // object name starts so (a row's); any other name is an object name, else the start of an
    // accessible name.
    static bool namedAs(const QWidget *widget, const QString &name, bool byObject)
    {
        if (name.startsWith(QLatin1String("label:")))
            return widget->accessibleName() == name.mid(6);
        if (name.endsWith(QLatin1Char('*')))
            return widget->objectName().startsWith(name.chopped(1));
        return byObject ? widget->objectName() == name : widget->accessibleName().startsWith(name);
    }

    static void pressNamed(const QString &name)
    {
        // "row:<table>" opens the first row of that table.
        if (name.startsWith(QLatin1String("row:"))) {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *table = top->findChild<velto::kit::DashDataTable *>(name.mid(4));
                    table && table->isVisible() && table->grid()->accessibleRowCount() > 0) {
                    std::fprintf(stderr, "pressed %s\n", qPrintable(name));
                    table->grid()->activateRow(0);
                    return;
                }
            std::fprintf(stderr, "nothing to press named %s\n", qPrintable(name));
            return;
        }
        for (QWidget *top : QApplication::topLevelWidgets()) {
            const QList<QWidget *> all = top->findChildren<QWidget *>();
            for (const bool byObject : {true, false}) {
                for (QWidget *widget : all) {
                    if (!widget->isVisible() || !namedAs(widget, name, byObject))
                        continue;
                    std::fprintf(stderr, "pressed %s\n", qPrintable(name));
                    if (auto *pressable = qobject_cast<velto::kit::DashPressable *>(widget)) {
                        pressable->activate();
                        return;
                    }
                    // As a click would: to the innermost control under the centre.
                    QWidget *target = widget->childAt(widget->rect().center());
                    if (!target)
                        target = widget;
                    const QPointF at = QRectF(target->rect()).center();
                    for (const QEvent::Type type :
                         {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                        QMouseEvent click(type, at, target->mapToGlobal(at), Qt::LeftButton,
                                          type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                           : Qt::NoButton,
                                          Qt::NoModifier);
                        QCoreApplication::sendEvent(target, &click);
                    }
                    return;
                }
            }
        }
        std::fprintf(stderr, "nothing to press named %s\n", qPrintable(name));
    }
    void done()
    {
        QCoreApplication::instance()->removeEventFilter(this);
        if (!m_shot.isEmpty()) {
            // The cards' entrance and their answers are over well within the wait.
            // VELTO_SHOT_ROUTE=<path> opens that page first, as the sidebar would.
            // The sign-in page's brand panel holds the window at its width until it lays out
            // for a narrower one, so a narrow picture asks for its width again once signed in.
            if (const int width = qEnvironmentVariableIntValue("VELTO_SHOT_WIDTH");
                width > 0 && g_window)
                g_window->resize(width, g_window->height());
            // After the paint this runs in: a page outside the frame replaces the frame being
            // painted.
            if (const QString route = qEnvironmentVariable("VELTO_SHOT_ROUTE");
                !route.isEmpty() && g_booted && g_booted->container)
                QTimer::singleShot(0, [route] {
                    if (g_booted && g_booted->container)
                        g_booted->container->read(velto::shell::dashRouterProvider)->go(route);
                });
            // VELTO_SHOT_PRESS=<name>[,<name>...] then presses those controls in turn, to picture
            // a dialog they open (see pressNamed for the names).
            const QStringList presses = qEnvironmentVariable("VELTO_SHOT_PRESS")
                                            .split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (qsizetype i = 0; i < presses.size(); ++i)
                QTimer::singleShot(3000 + int(i) * 1500, [name = presses[i]] { pressNamed(name); });
            QTimer::singleShot(3000 + int(presses.size()) * 1500, [shot = m_shot] {
                const bool saved = g_window && g_window->grab().save(shot);
                std::fprintf(stderr, "%s %s\n", saved ? "saved" : "could not save",
                             qPrintable(shot));
                QCoreApplication::exit(saved ? 0 : 1);
            });
            return;
        }
        if (m_tour) {
            QTimer::singleShot(kTourSettleMs, [] {
                sayBusy("home");
                sayMemory("home");
                sayFocus(g_window);
                sayIdle("home", [] { tourPages(tourRoutes(), goForTour, sayTourPainted); });
            });
            return;
        }
        // Said once the frame is out, ahead of the work the frame queued (the orbit's chips,
        // what waits for the first screen): a zero timer would time that work too.
        QCoreApplication::postEvent(this, new QEvent(kSayPainted), Qt::HighEventPriority);
    }

protected:
    void customEvent(QEvent *event) override
    {
        if (event->type() == kSayEntered) {
            bootMark("entered");
            std::puts("entered");
            std::fflush(stdout);
            return;
        }
        if (event->type() != kSayPainted)
            return;
        bootMark("painted");
        // The language the screen speaks, so a run can tell it started as it was asked to.
        const QString language = g_booted && g_booted->container
                                     ? g_booted->container->read(velto::state::localeProvider)
                                     : QString();
        std::printf("painted %s\n", qPrintable(language));
        std::fflush(stdout);
        // A form with no entrance to play (reduced motion) is entered as it first shows.
        if (m_form && m_saidPainted && !m_entered && !velto::shell::PageFade::of(m_column)) {
            m_entered = true;
            QCoreApplication::instance()->removeEventFilter(this);
            QCoreApplication::postEvent(this, new QEvent(kSayEntered), Qt::HighEventPriority);
        }
    }

private:
    static constexpr auto kSayPainted = QEvent::Type(QEvent::User + 1);
    static constexpr auto kSayEntered = QEvent::Type(QEvent::User + 2);
    static inline const QSet<QString> kFormParts{
        QStringLiteral("signin-heading"), QStringLiteral("signin-email"),
        QStringLiteral("signin-password"), QStringLiteral("signin-submit")};

    bool m_home;
    bool m_form;
    bool m_tour;
    bool m_pagePainted = false;
    bool m_saidPainted = false;
    bool m_entered = false;
    QSet<QString> m_formPainted;
    QPointer<QWidget> m_column;
    QString m_shot;
    bool m_signingIn = false;
};

// The first screen's text waits for the system's font configuration, which loads on a side
// thread: started before the program's static objects are made (some 0.7 ms of them) rather than
// in main. Qt takes the first thread that asks for its thread data as the main one: this one asks
// before that thread starts; and the heaps are sized before any thread makes one.
[[gnu::constructor(101)]] void startFontConfigurationEarly()
{
    (void)sizeHeapsForStartUp();
    (void)QThread::currentThread();
    velto::design::startPreparingVeltoFonts();
}

} // namespace

int main(int argc, char **argv)
{
    bootMark("main");
    // Nothing here needs the application object: the font configuration loads and the strings
    // parse beside its start. The application object sets the locale from the environment; set
    // here, before the strings thread starts, the locale's files map before its stack and heap.
    std::setlocale(LC_ALL, "");
    g_bridge = std::make_shared<velto::bridge_client::DashboardBridge>();
    g_areas = std::make_shared<const std::vector<velto::shell::DashArea>>(dashAreas());
    // Named before the application object, so the support folder's path is known: the strings
    // thread makes the language the user last chose (else the system's) before the window.
    QApplication::setApplicationName(QString::fromLatin1(kApplicationName));
    QApplication::setOrganizationName(QString::fromLatin1(kOrganizationName));
    g_strings = std::make_unique<velto::shell::DashStringsPreload>(
        g_areas, velto::shell::readBundledAsset,
        [support = supportFolderPath({}), system = QLocale::system().uiLanguages()] {
            return firstScreenLanguage(support, system);
        });
    DashApplication app(argc, argv);
    // A failure that escapes a handler is written beside the database, where the native crash
    // report lies and the next open takes it in, and shown in place of the page it broke off.
    setFailureReportPath(
        QDir(supportFolderPath({})).filePath(QString::fromLatin1(kDatabaseFileName))
        + QStringLiteral(".crash-report"));
    setFailureShown([](const QString &details) {
        if (!g_window)
            return;
        // Found by name: the host has no meta-object of its own to look it up by.
        for (QWidget *found : g_window->findChildren<QWidget *>(QStringLiteral("DashRouteHost")))
            if (auto *host = dynamic_cast<velto::shell::DashRouteHost *>(found);
                host && host->isVisible())
                host->showFailure(details);
    });
    // Answers that come in a turn that has already painted a frame update their pages in the next.
    velto::platform::widgets::TurnClock::start();
    // Animation frames keep a frame's time from the window's last frame.
    (new velto::shell::FramePacedAnimationDriver(&app))->install();
    // The fonts register beside boot; the first screen's first text waits for them.
    velto::design::loadVeltoFontsInBackground();
    g_endOnFailedBoot = qEnvironmentVariableIsSet("VELTO_SHOT")
                        || qEnvironmentVariableIsSet("VELTO_BENCH_FIRST_PAINT");
    if (const QString shot = qEnvironmentVariable("VELTO_SHOT"); !shot.isEmpty())
        app.installEventFilter(new FirstPaintProbe(true, shot));
    else if (const QString probe = qEnvironmentVariable("VELTO_BENCH_FIRST_PAINT");
             qEnvironmentVariableIsSet("VELTO_BENCH_FIRST_PAINT"))
        app.installEventFilter(new FirstPaintProbe(probe == QLatin1String("home"), {},
                                                   probe == QLatin1String("form"),
                                                   probe == QLatin1String("pages")));
    // A second start on the folder hands over to the first, before any window or the store.
    if (!handOverToFirstInstance(supportFolderPath({}), QLocale::system().uiLanguages(),
                                 showEnding))
        velto::platform::runDetached(runEntry(), "open the dashboard");
    const int code = app.exec();
    // Quit while the demo service still seeds (within its first seconds): its threads read the
    // program's tables, which go with the program.
    if (g_booted && g_booted->demoServer)
        g_booted->demoServer->finishBackgroundWork();
    return code;
}
