/*
 * Guards unsaved edits when a page or tab is left, starts a page's queries early, and supplies the
 * shell with preferences, outward links and brand data. A guard widget finds its page key by
 * walking up its parents and puts a check into a shared registry; leave() awaits the checks one by
 * one until one refuses. A tab switch goes past the registry and asks the guard widgets inside the
 * region directly. Intent handlers turn a press, focus or resting pointer into a prefetch, looking
 * up the container only when the intent comes. Detached tasks deal with their own failures, since
 * nobody awaits them.
 */
#include "shell/services.h"

#include "shell/area_providers.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/data/stale_paths.h"
#include "state/format/time_zones.h"
#include "state/i18n/providers.h"
#include "state/routes/navigation.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"

#include "kit/foundation/press.h"
#include "platform/future.h"
#include "platform/router_location.h"
#include "platform/widgets/providers.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPalette>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>

namespace velto::shell {

// ---- Leave guards ----------------------------------------------------------------------------

void DashLeaveGuards::put(const QString &pageKey, std::shared_ptr<const Check> check)
{
    // Indexing creates the list at the page's first check. Checks are compared by pointer, so
    // putting the same one twice keeps a single entry and one remove() clears it.
    std::vector<std::shared_ptr<const Check>> &checks = m_checks[pageKey];
    if (std::find(checks.begin(), checks.end(), check) == checks.end())
        checks.push_back(std::move(check));
}

void DashLeaveGuards::remove(const QString &pageKey, const std::shared_ptr<const Check> &check)
{
    const auto found = m_checks.find(pageKey);
    if (found == m_checks.end())
        return;
    std::erase(found->second, check);
    // An empty list must go together with its key: has() looks at the key alone and would still
    // report a guard on the page.
    if (found->second.empty())
        m_checks.erase(found);
}

void DashLeaveGuards::putDialog(std::optional<QString> pageKey, QObject *owner,
                                std::shared_ptr<const Check> check)
{
    // Dialog checks are not taken out by a call: a destroyed owner turns its QPointer null, and
    // such entries are swept here and at the start of leave().
    std::erase_if(m_dialogs, [](const DialogCheck &entry) { return !entry.owner; });
    m_dialogs.push_back({std::move(pageKey), owner, std::move(check)});
}

QCoro::Task<bool> DashLeaveGuards::leave(QString pageKey)
{
    std::erase_if(m_dialogs, [](const DialogCheck &entry) { return !entry.owner; });
    // Copied: a question's answer may open or close dialogs, which changes the list.
    std::vector<DialogCheck> dialogs;
    // An entry without a page key matches whichever page is being left.
    for (const DialogCheck &entry : m_dialogs)
        if (!entry.pageKey || *entry.pageKey == pageKey)
            dialogs.push_back(entry);
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
        // Tested again for each entry, because an owner can be destroyed while an earlier question
        // is awaited.
        if (!it->owner)
            continue;
        const std::shared_ptr<const Check> dialogCheck = it->check;
        if (!co_await (*dialogCheck)())
            co_return false;
    }
    // Looked up after the dialogs have answered, so guards that came or went meanwhile count as
    // they stand now. With forms A and B registered in that order and one dialog open, the order
    // is dialog, B, A; if B refuses, A is not asked.
    const auto found = m_checks.find(pageKey);
    if (found == m_checks.end())
        co_return true;
    // A guard may go away while its question is open: hold the checks.
    const std::vector<std::shared_ptr<const Check>> checks = found->second;
    for (auto it = checks.rbegin(); it != checks.rend(); ++it)
        if (!co_await (**it)())
            co_return false;
    co_return true;
}

const platform::Provider<std::shared_ptr<DashLeaveGuards>> dashLeaveGuardsProvider{
    "dashLeaveGuardsProvider",
    [](const platform::Ref &) { return std::make_shared<DashLeaveGuards>(); }};

std::optional<QString> pageKeyOf(const QWidget *widget)
{
    // Starts at the widget itself, so the nearest key wins when keyed widgets are nested.
    for (const QWidget *w = widget; w != nullptr; w = w->parentWidget()) {
        const QVariant key = w->property(kPageKeyProperty);
        if (key.isValid())
            return key.toString();
    }
    return std::nullopt;
}

namespace {

// Parameters are taken by value: they live in the coroutine's frame, so the question can finish
// after the guard and the caller's copies are gone.
QCoro::Task<bool> guardAnswer(QPointer<DashLeaveGuard> guard,
                              std::function<QCoro::Task<bool>()> confirm)
{
    // A destroyed guard or one without edits lets go without a question. This is also the answer
    // of a held check whose widget has died in the meantime.
    if (!guard || !guard->dirty())
        co_return true;
    co_return co_await confirm();
}

} // namespace

DashLeaveGuard::DashLeaveGuard(QWidget *child, std::function<QCoro::Task<bool>()> confirm,
                               QWidget *parent)
    : QWidget(parent)
    , m_confirm(std::move(confirm))
{
    QPointer<DashLeaveGuard> self(this);
    auto confirmCopy = m_confirm;
    // The check captures a QPointer and a copy of confirm rather than this, because the registry
    // may hold it beyond the widget's life. It is made once and kept, since remove() finds it by
    // pointer.
    m_check = std::make_shared<const DashLeaveGuards::Check>(
        [self, confirmCopy]() { return guardAnswer(self, confirmCopy); });
    if (child != nullptr) {
        // The guard becomes the child's parent and so its owner; the layout has no margins, so
        // wrapping a page's content does not shift it.
        child->setParent(this);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(child);
    }
}

DashLeaveGuard::~DashLeaveGuard()
{
    unregister();
}

void DashLeaveGuard::unregister()
{
    // Uses the key stored at registration: after a move to another page, walking up the parents
    // would give the new page's key and leave the check behind under the old one.
    if (m_key && m_guards)
        m_guards->remove(*m_key, m_check);
    m_key.reset();
}

void DashLeaveGuard::syncRegistration()
{
    // Keeps the rule that m_key is set exactly while the check is registered under it. An
    // unchanged key returns early, so repeated show events cost just the walk up.
    const auto key = pageKeyOf(this);
    if (key == m_key)
        return;
    unregister();
    if (!key)
        return;
    try {
        m_guards = platform::widgets::containerOf(this).read(dashLeaveGuardsProvider);
    } catch (const std::logic_error &) {
        // The old registration is already gone and m_key is still empty here, so the next show or
        // move tries again.
        return; // not inside the app's widget tree
    }
    m_key = key;
    m_guards->put(*key, m_check);
}

bool DashLeaveGuard::event(QEvent *event)
{
    // Moving an ancestor sends ParentChange to that ancestor and not to this widget, so being
    // shown is taken as a second chance to notice a new page.
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange)
        syncRegistration();
    return QWidget::event(event);
}

QCoro::Task<bool> DashLeaveGuard::askToLeave()
{
    return guardAnswer(QPointer<DashLeaveGuard>(this), m_confirm);
}

namespace {

// The guards with edits to lose standing in `region`, itself included.
std::vector<QPointer<DashLeaveGuard>> dirtyGuardsIn(QWidget *region)
{
    // Weak pointers, because answering one guard's question may destroy another guard further down
    // the list.
    std::vector<QPointer<DashLeaveGuard>> out;
    if (!region)
        return out;
    // findChildren() leaves out the region itself, hence the prepend. All widgets are fetched and
    // sorted out by dynamic_cast, as the guard has no meta-object of its own to search by.
    QList<QWidget *> widgets = region->findChildren<QWidget *>();
    widgets.prepend(region);
    for (QWidget *widget : widgets)
        if (auto *guard = dynamic_cast<DashLeaveGuard *>(widget); guard && guard->dirty())
            out.emplace_back(guard);
    return out;
}

QCoro::Task<> askThenSwitch(QPointer<QWidget> region, std::vector<QPointer<DashLeaveGuard>> guards,
                            std::function<void()> go, std::function<void()> stay)
{
    // Run on the next turn: the answer comes from inside the asking dialog's press, and the
    // switch may delete what holds that dialog. The region gone (its page closed while asked),
    // nothing is left to switch.
    const auto later = [&region](std::function<void()> then) {
        // The region is the timer's context object, so if it is destroyed before the next turn the
        // callback is dropped. An empty callback is skipped.
        if (region && then)
            QTimer::singleShot(0, region.data(), std::move(then));
    };
    for (const QPointer<DashLeaveGuard> &guard : guards) {
        // Guards that have vanished are passed over, and one that has become clean since the list
        // was made answers true by itself. The first refusal ends the questions, so at most one of
        // go and stay runs.
        if (guard && !co_await guard->askToLeave()) {
            later(std::move(stay));
            co_return;
        }
    }
    later(std::move(go));
}

} // namespace

void switchAwayAsking(QWidget *region, std::function<void()> go, std::function<void()> stay)
{
    // A null region gives an empty list and counts as nothing to lose. In that case go runs inside
    // this call; otherwise the switch comes later, so a caller must not rely on it being done on
    // return.
    std::vector<QPointer<DashLeaveGuard>> guards = dirtyGuardsIn(region);
    if (guards.empty()) {
        if (go)
            go();
        return;
    }
    // Asked after this turn: the control that reported the switch may be rebuilt by either
    // answer.
    platform::runDetached(
        askThenSwitch(QPointer<QWidget>(region), std::move(guards), std::move(go), std::move(stay)),
        "ask before the tab switch");
}

// ---- Prefetch ---------------------------------------------------------------------------------

void prefetchRoute(platform::ProviderContainer &container, const QString &location)
{
    auto parsed = state::DashLocation::parse(location);
    if (auto replaced = state::resolveLegacyRedirect(parsed))
        parsed = *replaced;
    // The table is searched by the normalised path alone, after the redirect; a path without an
    // entry, or with an empty function, is passed over silently.
    const QString path = state::normalizePath(parsed.path);
    const auto table = container.read(routePrefetchesProvider);
    const auto found = table->find(path);
    if (found == table->end() || !found->second)
        return;
    state::DashPrefetcher prefetcher(container);
    try {
        found->second(prefetcher, container.read(state::currentScopeProvider));
    } catch (const std::exception &error) {
        // A prefetch is a head start and the page can do without it, so a failure to start one is
        // logged and does not reach the widget that gave the intent.
        qWarning("Cannot prefetch %s: %s", qPrintable(path), error.what());
    }
}

void prefetchOnIntent(kit::DashPressable *pressable, const QString &path)
{
    QPointer<kit::DashPressable> target(pressable);
    // The container is looked up at the moment of intent, not here, so the pressable may be set up
    // before it is placed in the app's widget tree. Outside that tree the lookup throws and the
    // intent is ignored.
    pressable->setOnIntent([target, path] {
        if (!target)
            return;
        try {
            prefetchRoute(platform::widgets::containerOf(target), path);
        } catch (const std::logic_error &) {
        }
    });
}

namespace {

// Press, focus or a resting pointer on any widget.
class IntentFilter : public QObject
{
public:
    IntentFilter(QWidget *widget, QString path)
        : QObject(widget)
        , m_widget(widget)
        , m_path(std::move(path))
    {
        // Single-shot, and start() on a running timer begins the wait anew: Enter and HoverEnter
        // arriving together lead to one prefetch. A pointer that leaves after 60 of the 90 ms
        // causes none.
        m_timer.setSingleShot(true);
        m_timer.setInterval(kit::DashPressable::kIntentDwellMs);
        connect(&m_timer, &QTimer::timeout, this, [this] { fire(); });
        widget->installEventFilter(this);
        // Without this attribute Qt sends the widget no hover events.
        widget->setAttribute(Qt::WA_Hover);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::FocusIn:
            // Stops a wait in progress, so that a press during the rest does not prefetch a second
            // time when the timer runs out.
            m_timer.stop();
            fire();
            break;
        case QEvent::Enter:
        case QEvent::HoverEnter:
            m_timer.start();
            break;
        case QEvent::Leave:
        case QEvent::HoverLeave:
            m_timer.stop();
            break;
        default:
            break;
        }
        // The filter just listens: returning false lets the widget handle the event as usual.
        return false;
    }

private:
    void fire()
    {
        if (!m_widget)
            return;
        try {
            prefetchRoute(platform::widgets::containerOf(m_widget), m_path);
        } catch (const std::logic_error &) {
        }
    }

    QPointer<QWidget> m_widget;
    QString m_path;
    QTimer m_timer;
};

} // namespace

void prefetchOnIntent(QWidget *widget, const QString &path)
{
    // A pressable reports intent itself and needs no event filter.
    if (auto *pressable = qobject_cast<kit::DashPressable *>(widget)) {
        prefetchOnIntent(pressable, path);
        return;
    }
    new IntentFilter(widget, path);
}

// ---- Preferences ------------------------------------------------------------------------------

std::optional<ThemePref> themePrefFromWire(const QString &text)
{
    if (text == QLatin1String("light"))
        return ThemePref::Light;
    if (text == QLatin1String("dark"))
        return ThemePref::Dark;
    if (text == QLatin1String("system"))
        return ThemePref::System;
    // Text that is no known name gives none, leaving the choice of a default to the caller.
    return std::nullopt;
}

QString themePrefWire(ThemePref pref)
{
    switch (pref) {
    case ThemePref::Light:
        return QStringLiteral("light");
    case ThemePref::Dark:
        return QStringLiteral("dark");
    case ThemePref::System:
        break;
    }
    return QStringLiteral("system");
}

ThemePref ThemePrefNotifier::build()
{
    // Nothing stored and an unknown stored text both end as System: "blue", for instance, parses
    // to none and value_or() fills in.
    const auto stored
        = ref().read(state::preferencesProvider)->value(QStringLiteral("velto.theme"));
    return stored ? themePrefFromWire(*stored).value_or(ThemePref::System) : ThemePref::System;
}

QCoro::Task<> ThemePrefNotifier::set(ThemePref pref)
{
    // Holds the notifier until the write is done, as it could otherwise be released while the
    // coroutine is suspended.
    auto self = strongSelf();
    // The state changes before the write is awaited, so the theme follows at once and does not
    // wait for storage.
    setState(pref);
    auto preferences = ref().read(state::preferencesProvider);
    co_await preferences->setString(QStringLiteral("velto.theme"), themePrefWire(pref));
}

bool themeIsDark(ThemePref pref)
{
    switch (pref) {
    case ThemePref::Light:
        return false;
    case ThemePref::Dark:
        return true;
    case ThemePref::System:
        break;
    }
    // Qt 6.4 has no colour-scheme hint: a dark platform window colour means a dark system.
    return QApplication::palette().color(QPalette::Window).lightness() < 128;
}

bool SidebarCollapsedNotifier::build()
{
    // Open is the default: a missing value, or any text other than "true", compares unequal and
    // gives false.
    return ref().read(state::preferencesProvider)->value(QStringLiteral("velto.sidebar.collapsed"))
           == QStringLiteral("true");
}

QCoro::Task<> SidebarCollapsedNotifier::set(bool collapsed)
{
    auto self = strongSelf();
    setState(collapsed);
    auto preferences = ref().read(state::preferencesProvider);
    // The open state is passed on as no value rather than as "false"; build() reads both the same
    // way.
    co_await preferences->setString(QStringLiteral("velto.sidebar.collapsed"),
                                    collapsed ? std::optional<QString>(QStringLiteral("true"))
                                              : std::nullopt);
}

const platform::NotifierProvider<ThemePrefNotifier> themePrefProvider{"themePrefProvider"};
const platform::NotifierProvider<SidebarCollapsedNotifier> sidebarCollapsedProvider{
    "sidebarCollapsedProvider"};

QCoro::Task<> SidebarCollapsedNotifier::toggle()
{
    co_await set(!state());
}

// ---- Links ------------------------------------------------------------------------------------

const platform::Provider<LinkOpener> linkOpenerProvider{
    "linkOpenerProvider",
    [](const platform::Ref &) { return LinkOpener([](QUrl) -> QCoro::Task<void> { co_return; }); }};

const platform::Provider<ShellLinks> shellLinksProvider{
    "shellLinksProvider", [](const platform::Ref &) { return ShellLinks{}; }};

QUrl veltoSiteHref(const ShellLinks &links, const QString &language, const QString &campaign)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(links.siteHost);
    // Matches by prefix, so "ar-EG" also leads to "/ar/"; any other language, an empty one
    // included, gets "/en/".
    url.setPath(language.startsWith(QLatin1String("ar")) ? QStringLiteral("/ar/")
                                                         : QStringLiteral("/en/"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("utm_source"), QStringLiteral("dashboard"));
    query.addQueryItem(QStringLiteral("utm_medium"), QStringLiteral("powered_by"));
    query.addQueryItem(QStringLiteral("utm_campaign"), campaign);
    url.setQuery(query);
    return url;
}

namespace {

// Takes the opener and address by value, because the caller returns while the opening may still be
// under way.
QCoro::Task<void> openDetached(LinkOpener opener, QUrl url)
{
    try {
        co_await opener(url);
    } catch (const std::exception &error) {
        qWarning("Cannot open %s: %s", qPrintable(url.toString()), error.what());
    }
}

} // namespace

void openLink(platform::ProviderContainer &container, const QUrl &url)
{
    platform::runDetached(openDetached(container.read(linkOpenerProvider), url), "open the link");
}

// ---- Brand data -------------------------------------------------------------------------------

QString copyrightYearText(state::TimePort &rules, std::chrono::system_clock::time_point now)
{
    const auto instant = std::chrono::time_point_cast<std::chrono::microseconds>(now);
    // No zone is sixteen hours from UTC: away from New Year both ends of that span fall in one
    // year, which is then Cairo's too, without the rules (the first page may build before the
    // native library that answers them is in). Around New Year the rules decide.
    const int earliest = state::civilFields(instant - std::chrono::hours(16)).year;
    // At 22:30 UTC on New Year's Eve the span runs from 06:30 that day to 14:30 the next, so the
    // two years differ and the zone rules are asked. Cairo, two hours ahead, is then at 00:30 and
    // already in the new year.
    const int latest = state::civilFields(instant + std::chrono::hours(16)).year;
    const int cairoYear
        = earliest == latest
              ? earliest
              : state::civilFields(state::inZone(rules, instant, "Africa/Cairo")).year;
    // In Latin digits in Arabic too, as every other figure on the page is shown.
    return QString::number(cairoYear);
}

const platform::Provider<QString> copyrightYearProvider{
    "copyrightYearProvider", [](const platform::Ref &ref) {
        // The clock and the zone rules are watched, so replacing either builds the text again; the
        // time itself is taken once per build.
        const auto clock = ref.watch(platform::clockProvider);
        return copyrightYearText(*ref.watch(state::timePortProvider), clock->now());
    }};

QString copyrightLine(platform::ProviderContainer &container)
{
    // Reads without watching: the line fits the language and year of this moment, and a caller has
    // to ask again after a change.
    const auto t = container.read(state::tProvider);
    state::TranslateOptions options;
    options.args["year"] = container.read(copyrightYearProvider).toStdString();
    return t(QStringLiteral("common.copyright"), options);
}

namespace {

QCoro::Task<std::optional<api::PublicBrand>> loadPublicBrand(platform::Ref ref)
{
    // Watched before the first suspension, so changing the organisation loads the brand anew.
    // Without one the result is none and no request is made.
    const auto orgId = ref.watch(state::orgIdProvider);
    if (!orgId)
        co_return std::nullopt;
    // The organisation's record holds its name, logo and colours: an edit of it, on the
    // organisations page, the brand page or the onboarding, is a new brand.
    state::readsPaths(ref, {QStringLiteral("/orgs/") + *orgId});
    auto api = ref.read(state::apiProvider);
    try {
        co_return co_await api->orgs().publicOrgBrand(*orgId);
    } catch (...) {
        // The credit simply does not show.
        co_return std::nullopt;
    }
}

} // namespace

// A failed request has already become none inside the loader, so it counts as a finished result
// and is not retried.
const platform::FutureProvider<std::optional<api::PublicBrand>> publicBrandProvider{
    "publicBrandProvider", loadPublicBrand,
    platform::kAutoDispose.withRetry(platform::neverRetry())};

QString routeTitle(const DashRoute &route, const state::Translator &t)
{
    return tx(t, route.titleKey, route.title);
}

QString tx(const state::Translator &t, const QString &key, const QString &fallback)
{
    // The English text travels as the default value, so a key without a translation still shows
    // readable words.
    state::TranslateOptions options;
    options.defaultValue = fallback;
    return t(key, options);
}

} // namespace velto::shell
