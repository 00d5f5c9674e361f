/*
 * Keeps the dashboard's scope and derives from it the zone, period and formatter that pages use.
 * ScopeNotifier holds the chosen branch and preset, restores them from the preferences, and passes
 * organisation and branch to the session gateway. The loaded branches are filtered into the active
 * list, whose changes reach ScopeNotifier::heal, which drops or brings back a branch. Zone, then
 * range, then Scope are computed from that state, so dependencies run one way:
 * ScopeNotifier::build must not watch the zone or anything made from it.
 */
#include "state/scope/state.h"

#include "state/data/core_providers.h"
#include "state/i18n/providers.h"
#include "state/query/lifetime.h"
#include "state/query/unchanged_answer.h"
#include "state/session/org_selection.h"
#include "state/session/state.h"

#include "platform/future.h"

namespace velto::state {

const platform::NotifierProvider<ShellPathNotifier> shellPathProvider{"shellPathProvider"};
const platform::NotifierProvider<ScopeNotifier> scopeProvider{"scopeProvider"};

namespace {

const QString kBranchPreference = QStringLiteral("velto.scope.branch");
const QString kPresetPreference = QStringLiteral("velto.scope.preset");
const QString kZonePreference = QStringLiteral("velto.scope.tz");

// Anything finer than a microsecond is cut off: 1.2345678 s becomes 1.234567 s.
Instant scopeNow(const platform::Ref &ref)
{
    const auto now = ref.read(platform::clockProvider)->now();
    return std::chrono::time_point_cast<std::chrono::microseconds>(now);
}

// Both keys are written even when empty, as null. ScopeNotifier::build relies on the organisation
// being there to tell whose branch the record holds.
boost::json::object branchRecord(const std::optional<QString> &org,
                                 const std::optional<QString> &branch)
{
    boost::json::object record;
    record["org"] = org ? boost::json::value(org->toStdString()) : boost::json::value(nullptr);
    record["branch"]
        = branch ? boost::json::value(branch->toStdString()) : boost::json::value(nullptr);
    return record;
}

// The pointer leads into the list and is good only while the list is held. Null means either no
// list or no such branch, so callers that must tell these apart, such as heal, test the list
// first.
const api::Branch *findBranch(const BranchList &list, const QString &id)
{
    if (!list)
        return nullptr;
    for (const auto &branch : *list) {
        if (branch.id == id)
            return &branch;
    }
    return nullptr;
}

QCoro::Task<OrgValue> loadCurrentOrg(platform::Ref ref)
{
    webCache(ref);
    const auto orgId = ref.watch(orgIdProvider);
    if (!orgId)
        co_return OrgValue();
    // Its tax, zone and logo as the organisation's editor and the brand settings change them.
    (void)ref.watch(realtimeEpochProvider(QStringLiteral("/orgs/") + *orgId));
    // Without the permission no request is sent and the value is null. As the permission is
    // watched, gaining it later runs the load again.
    if (!ref.watch(authzProvider).can(QStringLiteral("org.settings.read")))
        co_return OrgValue();
    const auto coreApi = ref.read(coreApiProvider);
    auto org = co_await coreApi->getOrg(*orgId);
    co_return std::make_shared<const api::Org>(std::move(org));
}

QCoro::Task<OrgList> loadOrgs(platform::Ref ref)
{
    webCache(ref);
    const auto session = ref.watch(currentSessionProvider);
    // An organisation made, renamed or removed on the organisations page.
    (void)ref.watch(realtimeEpochProvider(QStringLiteral("/orgs")));
    // Users outside the platform get an empty list, not a null one, and no request is made.
    if (!session || !session->isPlatform())
        co_return std::make_shared<const QList<api::Org>>();
    const auto coreApi = ref.read(coreApiProvider);
    auto orgs = co_await coreApi->listOrgs();
    std::sort(orgs.begin(), orgs.end(), [](const api::Org &a, const api::Org &b) {
        // Sorts without regard to case and lets exact spelling decide ties, so the order does not
        // depend on the server's: "beta", "acme", "Acme" becomes "Acme", "acme", "beta".
        const int folded = a.name.toLower().compare(b.name.toLower());
        return folded != 0 ? folded < 0 : a.name < b.name;
    });
    co_return std::make_shared<const QList<api::Org>>(std::move(orgs));
}

QCoro::Task<BranchList> loadBranches(platform::Ref ref)
{
    webCache(ref);
    const auto orgId = ref.watch(orgIdProvider);
    (void)ref.watch(realtimeEpochProvider(QStringLiteral("/branches")));
    // Null here means there is no organisation to ask about, which differs from an organisation
    // with no branches. heal and the zone lookup leave a null list alone.
    if (!orgId)
        co_return BranchList();
    // Read through its own client, whose answers a refetch's can be matched with.
    const CoreApi coreApi(noteAnswers(ref, ref.read(transportProvider)));
    auto branches = co_await coreApi.listBranches(*orgId);
    co_return unchangedAnswer(ref, std::make_shared<const QList<api::Branch>>(std::move(branches)));
}

const auto kNeverRetry = platform::kAutoDispose.withRetry(platform::neverRetry());

// A branch manager or teller works in their own branch only: it is their scope, whatever was
// stored or asked for (they have no picker to choose another).
std::optional<QString> pinnedBranch(const platform::Ref &ref)
{
    const auto session = ref.read(currentSessionProvider);
    if (!session)
        return std::nullopt;
    const QString &role = session->user.role;
    // Such a user with no branch of their own yields an empty result, which callers treat as not
    // pinned.
    if (role == QLatin1String("branch_manager") || role == QLatin1String("teller"))
        return session->user.branchId;
    return std::nullopt;
}

} // namespace

// Only the preset counts: a custom period of a single day is still "daily".
QString Scope::granularity() const
{
    return preset == ScopePreset::Today || preset == ScopePreset::Yesterday
               ? QStringLiteral("hourly")
               : QStringLiteral("daily");
}

// The shifts keep equal parts from cancelling out, as an organisation and a branch with the same
// text would under a plain XOR. A missing id hashes like an empty one although the two compare
// unequal, which a hash may do.
std::size_t Scope::hash() const
{
    return qHash(orgId.value_or(QString())) ^ (qHash(branchId.value_or(QString())) << 1)
           ^ (std::size_t(preset) << 2) ^ (range.hash() << 3) ^ (qHash(timezone) << 4);
}

// Any kind other than "warehouse" counts as selling, including one not known here.
bool isSelling(const api::Branch &branch)
{
    return !(branch.kind == std::string_view("warehouse"));
}

const platform::FutureProvider<OrgValue> currentOrgProvider{"currentOrgProvider", loadCurrentOrg,
                                                            kNeverRetry};
const platform::FutureProvider<OrgList> orgsProvider{"orgsProvider", loadOrgs, kNeverRetry};
const platform::FutureProvider<BranchList> branchesProvider{"branchesProvider", loadBranches,
                                                            kNeverRetry};

const platform::Provider<bool> warehouseScopeProvider{
    "warehouseScopeProvider", [](const platform::Ref &ref) {
        const QString path = ref.watch(shellPathProvider);
        // The slash in the prefix keeps out paths that merely begin alike: "/inventory/today"
        // matches, "/inventory-old" does not.
        return path == QLatin1String("/inventory") || path.startsWith(QLatin1String("/inventory/"));
    }};

const platform::Provider<BranchList> activeBranchesProvider{
    "activeBranchesProvider", [](const platform::Ref &ref) {
        const auto value = ref.watch(branchesProvider);
        const auto *branches = value.value();
        // The outer pointer is null while there is no value, the inner one when there is no
        // organisation. Both give a null list, so that "not known" is not taken for "no active
        // branches".
        if (!branches || !*branches)
            return BranchList();
        // Watching this rebuilds the list when the user enters or leaves the inventory pages, and
        // that is what sets off the parking and return of a warehouse in heal.
        const bool warehouses = ref.watch(warehouseScopeProvider);
        QList<api::Branch> active;
        for (const auto &branch : **branches) {
            if (branch.isActive && (isSelling(branch) || warehouses))
                active.append(branch);
        }
        return std::make_shared<const QList<api::Branch>>(std::move(active));
    }};

// Runs again when the organisation changes, since that is all it watches. The active branches are
// read and listened to instead: a rebuild for each new list would throw away a custom period,
// which is not restored here.
ScopeState ScopeNotifier::build()
{
    const auto org = ref().watch(orgIdProvider);
    const auto preferences = ref().read(preferencesProvider);
    std::optional<QString> branch;
    const auto record = getJson(*preferences, kBranchPreference);
    const auto *object = record && record->is_object() ? &record->get_object() : nullptr;
    bool sameOrg = false;
    if (object) {
        const auto storedOrg = object->find("org");
        std::optional<QString> recordOrg;
        if (storedOrg != object->end() && storedOrg->value().is_string())
            recordOrg = jsonTextForm(storedOrg->value());
        // A null organisation in the record matches only when there is none now. A record for "a"
        // while "b" is current does not match, and its branch is ignored.
        sameOrg = storedOrg != object->end() && recordOrg == org;
    }
    if (sameOrg) {
        const auto stored = object->find("branch");
        if (stored != object->end() && stored->value().is_string())
            branch = jsonTextForm(stored->value());
    } else if (org) {
        // The record belongs to another organisation, or is absent, so it is replaced. With no
        // current organisation it is left as it is, and the branch can still be restored once that
        // organisation is back.
        platform::runDetached(
            setJson(*preferences, kBranchPreference, branchRecord(org, std::nullopt)), "scope");
    }
    const auto active = ref().read(activeBranchesProvider);
    // While the list is still null the stored branch is kept as it stands; heal checks it when the
    // list arrives. A branch missing from a known list is dropped, but an active warehouse is
    // remembered in memory, as it may only be hidden outside the inventory pages.
    if (branch && active && !findBranch(active, *branch)) {
        m_parkedWarehouse = activeWarehouse(*branch) ? branch : std::nullopt;
        branch.reset();
        platform::runDetached(
            setJson(*preferences, kBranchPreference, branchRecord(org, std::nullopt)), "scope");
    }
    ref().listen(activeBranchesProvider,
                 [this](const BranchList *, const BranchList &list) { heal(list); });
    // Comes after the repair above so that the user's own branch has the last word, even over a
    // missing entry in the list.
    if (const auto pinned = pinnedBranch(ref())) {
        branch = pinned;
        m_parkedWarehouse.reset();
    }
    auto preset = presetFromWire(preferences->value(kPresetPreference));
    syncHeaders(org, branch);
    // The stored preset does not include a custom period's dates, so a saved Custom cannot be
    // shown again and becomes the last 30 days.
    if (!preset || *preset == ScopePreset::Custom)
        preset = ScopePreset::Last30Days;
    return ScopeState{branch, *preset, std::nullopt};
}

void ScopeNotifier::syncHeaders(const std::optional<QString> &org, std::optional<QString> branch)
{
    // A sign-out under way has forgotten the scope: the ended session's must not come back.
    if (!ref().read(currentSessionProvider)
        || ref().container().notifier(sessionProvider).readsStopped())
        return;
    if (const auto pinned = pinnedBranch(ref()))
        branch = pinned;
    const auto gateway = ref().read(sessionGatewayProvider);
    platform::runDetached(gateway->applyScope(org, std::move(branch)), "scope headers");
}

// Every change of branch after build goes through here. The gateway is told before setState,
// because whatever watches the new state may send requests at once. The preference is written
// last, so the display does not wait for storage; self keeps the notifier alive during that wait.
QCoro::Task<> ScopeNotifier::assignBranch(std::optional<QString> branchId)
{
    auto self = strongSelf();
    const auto org = ref().read(orgIdProvider);
    if (const auto pinned = pinnedBranch(ref()))
        branchId = pinned;
    syncHeaders(org, branchId);
    auto next = state();
    next.branchId = branchId;
    setState(next);
    const auto preferences = ref().read(preferencesProvider);
    const auto record = branchRecord(org, branchId);
    co_await setJson(*preferences, kBranchPreference, record);
}

// Choosing a branch gives up the parked warehouse, while choosing all branches keeps it. heal
// calls assignBranch directly, so its own reset to all branches does not pass through this rule.
QCoro::Task<> ScopeNotifier::setBranch(std::optional<QString> branchId)
{
    if (branchId)
        m_parkedWarehouse.reset();
    return assignBranch(std::move(branchId));
}

QCoro::Task<> ScopeNotifier::setPreset(ScopePreset preset)
{
    auto self = strongSelf();
    auto next = state();
    next.preset = preset;
    next.custom.reset();
    setState(next);
    const auto preferences = ref().read(preferencesProvider);
    const QString wire = presetWire(preset);
    co_await preferences->setString(kPresetPreference, wire);
}

QCoro::Task<> ScopeNotifier::setCustomRange(QString from, QString to)
{
    auto self = strongSelf();
    auto next = state();
    // Preset and dates change in one setState, so no watcher sees Custom with the dates of an
    // earlier choice.
    next.preset = ScopePreset::Custom;
    next.custom = PeriodRange(std::move(from), std::move(to));
    setState(next);
    const auto preferences = ref().read(preferencesProvider);
    const QString wire = presetWire(ScopePreset::Custom);
    co_await preferences->setString(kPresetPreference, wire);
}

// The days become a fixed range in the zone active at this moment. A later change of zone does not
// move it, as periodRangeProvider returns a custom range unchanged.
QCoro::Task<> ScopeNotifier::setCustomDays(CalendarDay first, CalendarDay last)
{
    const QString zone = ref().read(activeTimezoneProvider);
    const auto range
        = customDaysRange(*ref().read(timePortProvider), zone.toStdString(), first, last);
    return setCustomRange(range.from(), range.to());
}

bool ScopeNotifier::activeWarehouse(const QString &id)
{
    // Looks in the full list, because the active list leaves warehouses out away from the
    // inventory pages, which is just when this is asked.
    const auto value = ref().read(branchesProvider);
    const auto *branches = value.value();
    if (!branches || !*branches)
        return false;
    const auto *branch = findBranch(*branches, id);
    return branch && branch->isActive && !isSelling(*branch);
}

// Leaving "/inventory" for "/menu" with warehouse W selected brings a list without W: the scope
// goes to all branches and W is parked. Back on an inventory page the list has W again, nothing
// else is selected, and W is restored. A branch chosen in between stays selected.
void ScopeNotifier::heal(const BranchList &list)
{
    if (!list || pinnedBranch(ref()))
        return;
    // A copy, since assignBranch below replaces the state while the old id is still needed for
    // parking.
    const auto current = state().branchId;
    if (current && !findBranch(list, *current)) {
        platform::runDetached(assignBranch(std::nullopt), "scope heal");
        m_parkedWarehouse = activeWarehouse(*current) ? current : std::nullopt;
        return;
    }
    if (current || !m_parkedWarehouse)
        return;
    if (!ref().read(warehouseScopeProvider))
        return;
    // The parking is emptied before the lookup, so a warehouse that has since gone or been
    // deactivated is forgotten and not tried at every later list.
    const auto parked = *std::exchange(m_parkedWarehouse, std::nullopt);
    if (findBranch(list, parked))
        platform::runDetached(assignBranch(parked), "scope heal");
}

QString resolveTimezone(const std::optional<QString> &branchId, const BranchList &branches,
                        const OrgValue &org, bool canReadOrg)
{
    if (branchId) {
        if (const auto *branch = findBranch(branches, *branchId);
            branch && !branch->timezone.isEmpty())
            return branch->timezone;
    }
    if (org && !org->timezone.isEmpty())
        return org->timezone;
    // Someone who may not read the organisation gets the first zone found among the branches. For
    // those who may, a missing organisation zone is not guessed this way and the fallback applies.
    if (!canReadOrg && branches) {
        for (const auto &branch : *branches) {
            if (!branch.timezone.isEmpty())
                return branch.timezone;
        }
    }
    return QString::fromLatin1(kFallbackZone);
}

const platform::Provider<QString> activeTimezoneProvider{
    "activeTimezoneProvider", [](const platform::Ref &ref) {
        const auto preferences = ref.read(preferencesProvider);
        const auto stored = preferences->value(kZonePreference);
        const auto branch = ref.watch(scopeProvider).branchId;
        const auto branchesValue = ref.watch(branchesProvider);
        const BranchList branches = branchesValue.value() ? *branchesValue.value() : BranchList();
        const bool canReadOrg = ref.watch(authzProvider).can(QStringLiteral("org.settings.read"));
        OrgValue org;
        // The organisation is watched only when its zone can matter, so a selected branch does not
        // cause it to load.
        if (!branch && canReadOrg) {
            const auto orgValue = ref.watch(currentOrgProvider);
            if (orgValue.value())
                org = *orgValue.value();
        }
        // Until branches or organisation are known, the zone saved last time is used, provided the
        // time rules recognise it, so that dates need not jump once loading ends.
        if (!branches && !org) {
            if (stored && isKnownTimezone(*ref.watch(timePortProvider), stored->toStdString()))
                return *stored;
            return QString::fromLatin1(kFallbackZone);
        }
        const QString zone = resolveTimezone(branch, branches, org, canReadOrg);
        // Also true when nothing is stored, as an empty optional differs from any text. Writing
        // only on a difference avoids a save at each recomputation.
        if (zone != stored)
            platform::runDetached(preferences->setString(kZonePreference, zone), "scope zone");
        return zone;
    }};

const platform::Provider<DashFormat> formatProvider{
    "formatProvider", [](const platform::Ref &ref) {
        const QString locale = ref.watch(localeProvider);
        const QString zone = ref.watch(activeTimezoneProvider);
        const auto clock = ref.watch(platform::clockProvider);
        return DashFormat(locale, zone.toStdString(), ref.watch(timePortProvider), [clock] {
            return std::chrono::time_point_cast<std::chrono::microseconds>(clock->now());
        });
    }};

const platform::Provider<PeriodRange> periodRangeProvider{
    "periodRangeProvider", [](const platform::Ref &ref) {
        const auto state = ref.watch(scopeProvider);
        const QString zone = ref.watch(activeTimezoneProvider);
        if (state.preset == ScopePreset::Custom && state.custom)
            return *state.custom;
        // Custom without dates falls back to the last 30 days. currentScopeProvider applies the
        // same rule to the preset it reports, and the two must change together or a Scope would
        // name one period and carry another.
        const auto preset
            = state.preset == ScopePreset::Custom ? ScopePreset::Last30Days : state.preset;
        return rangeForPreset(*ref.watch(timePortProvider), preset, zone.toStdString(),
                              scopeNow(ref));
    }};

const platform::Provider<Scope> currentScopeProvider{
    "currentScopeProvider", [](const platform::Ref &ref) {
        const auto state = ref.watch(scopeProvider);
        const auto preset = state.preset == ScopePreset::Custom && !state.custom
                                ? ScopePreset::Last30Days
                                : state.preset;
        return Scope{ref.watch(orgIdProvider), state.branchId, preset,
                     ref.watch(periodRangeProvider), ref.watch(activeTimezoneProvider)};
    }};

const platform::Provider<bool> canPickBranchProvider{
    "canPickBranchProvider", [](const platform::Ref &ref) {
        const auto authz = ref.watch(authzProvider);
        return authz.platform() || authz.owner();
    }};

} // namespace velto::state
