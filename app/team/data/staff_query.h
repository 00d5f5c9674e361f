// Staff revisions: every team read watches the revision of the service path it reads, and a
// write bumps a counter for a path prefix, so every read under it runs again (kept-alive reads of
// other pages included) and the realtime bus forgets what it holds for the prefix.
#pragma once

#include "platform/async_value.h"
#include "platform/provider.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace velto::team {

struct StaffRevisions
{
    // Matched when the path starts with the key as plain text ("/staff" matches "/staff-pool").
    QMap<QString, int> prefixes;
    // Matched when the path is the key or lies below it ("/staff" never matches "/staff-pool").
    QMap<QString, int> refetches;

    [[nodiscard]] int revisionOf(const QString &path) const;
    bool operator==(const StaffRevisions &) const = default;
};

class StaffRevisionsNotifier : public platform::Notifier<StaffRevisions>
{
public:
    [[nodiscard]] StaffRevisions build() override { return {}; }

    void invalidatePrefix(const QString &prefix);
    void invalidateStaff() { invalidatePrefix(QStringLiteral("/staff")); }
    void invalidateEmployees() { invalidatePrefix(QStringLiteral("/staff/employees")); }
    void invalidateAttendance() { invalidatePrefix(QStringLiteral("/staff/attendance")); }
    void invalidateDepartments() { invalidatePrefix(QStringLiteral("/staff/departments")); }
    // What a refresh button asks: every read at or below each key runs again.
    void refetch(const QStringList &keys = {QStringLiteral("/staff")});

private:
    void bump(const QString &key, bool refetch);
};

// Lives as long as the app's provider container.
extern const platform::NotifierProvider<StaffRevisionsNotifier> staffRevisionsProvider;
// The revision of one path; changes only when a bump covers the path.
extern const platform::Family<platform::Provider<int>, QString> staffPathRevisionProvider;

// Ties the calling read to the path's revision: it runs again when (and only when) that changes.
int watchStaffPath(const platform::Ref &ref, const QString &path);
// The path is one of the keys or lies below one of them.
[[nodiscard]] bool keyUnder(const QString &path, const QStringList &keys);
// Whether a read is loading, a first load or a refresh.
template<typename... T> [[nodiscard]] bool anyFetching(const platform::AsyncValue<T> &...values)
{
    return (values.isLoading() || ...);
}
[[nodiscard]] StaffRevisionsNotifier &staffInvalidator(const platform::Ref &ref);

} // namespace velto::team
