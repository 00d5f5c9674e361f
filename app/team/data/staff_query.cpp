#include "team/data/staff_query.h"

#include "state/data/core_providers.h"
#include "state/data/realtime_bus.h"

namespace velto::team {

int StaffRevisions::revisionOf(const QString &path) const
{
    int revision = 0;
    for (auto it = prefixes.cbegin(); it != prefixes.cend(); ++it) {
        if (path.startsWith(it.key()))
            revision += it.value();
    }
    for (auto it = refetches.cbegin(); it != refetches.cend(); ++it) {
        if (keyUnder(path, {it.key()}))
            revision += it.value();
    }
    return revision;
}

void StaffRevisionsNotifier::invalidatePrefix(const QString &prefix)
{
    bump(prefix, false);
}

void StaffRevisionsNotifier::refetch(const QStringList &keys)
{
    for (const QString &key : keys)
        bump(key, true);
}

void StaffRevisionsNotifier::bump(const QString &key, bool refetch)
{
    StaffRevisions next = state();
    QMap<QString, int> &counts = refetch ? next.refetches : next.prefixes;
    counts[key] = counts.value(key) + 1;
    setState(std::move(next));
    ref().read(state::realtimeBusProvider)->invalidate({key});
}

const platform::NotifierProvider<StaffRevisionsNotifier> staffRevisionsProvider{
    "staffRevisionsProvider"};

const platform::Family<platform::Provider<int>, QString> staffPathRevisionProvider{
    "staffPathRevisionProvider", [](const platform::Ref &ref, const QString &path) {
        return ref.watch(staffRevisionsProvider).revisionOf(path);
    }};

int watchStaffPath(const platform::Ref &ref, const QString &path)
{
    return ref.watch(staffPathRevisionProvider(path));
}

bool keyUnder(const QString &path, const QStringList &keys)
{
    for (const QString &key : keys) {
        if (path == key || path.startsWith(key + QLatin1Char('/')))
            return true;
    }
    return false;
}

StaffRevisionsNotifier &staffInvalidator(const platform::Ref &ref)
{
    return ref.notifier(staffRevisionsProvider);
}

} // namespace velto::team
