// The scope: which organisation, branch (or all), period and zone the dashboard looks at. The
// branch and preset are remembered in the preferences, repaired when the branch list changes,
// and pushed to the session gateway so that requests carry them.
#pragma once

#include "state/scope/all_branches.h"

#include "state/authz/state.h"
#include "state/format/dash_format.h"
#include "state/format/period_range.h"

#include "api/client/branches.h"
#include "api/client/orgs.h"
#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QCoroTask>

namespace velto::state {

// Lists are shared and compared by identity, so an unchanged answer repaints nothing.
using BranchList = std::shared_ptr<const QList<api::Branch>>;
using OrgList = std::shared_ptr<const QList<api::Org>>;
using OrgValue = std::shared_ptr<const api::Org>;

struct ScopeState
{
    std::optional<QString> branchId;
    ScopePreset preset = ScopePreset::Last30Days;
    std::optional<PeriodRange> custom;
    bool operator==(const ScopeState &) const = default;
};

struct Scope
{
    std::optional<QString> orgId;
    std::optional<QString> branchId;
    ScopePreset preset = ScopePreset::Last30Days;
    PeriodRange range{QString(), QString()};
    QString timezone;

    // "hourly" for today and yesterday, else "daily".
    [[nodiscard]] QString granularity() const;
    [[nodiscard]] std::size_t hash() const;
    bool operator==(const Scope &) const = default;
};

[[nodiscard]] bool isSelling(const api::Branch &branch);

extern const platform::FutureProvider<OrgValue> currentOrgProvider;
extern const platform::FutureProvider<OrgList> orgsProvider;
// Nothing without an organisation.
extern const platform::FutureProvider<BranchList> branchesProvider;

class ShellPathNotifier : public platform::Notifier<QString>
{
public:
    [[nodiscard]] QString build() override { return QStringLiteral("/"); }
    void set(QString path) { setState(std::move(path)); }
};
extern const platform::NotifierProvider<ShellPathNotifier> shellPathProvider;

extern const platform::Provider<bool> warehouseScopeProvider;
extern const platform::Provider<BranchList> activeBranchesProvider;

class ScopeNotifier : public platform::Notifier<ScopeState>
{
public:
    [[nodiscard]] ScopeState build() override;
    [[nodiscard]] QCoro::Task<> setBranch(std::optional<QString> branchId);
    [[nodiscard]] QCoro::Task<> setPreset(ScopePreset preset);
    [[nodiscard]] QCoro::Task<> setCustomRange(QString from, QString to);
    [[nodiscard]] QCoro::Task<> setCustomDays(CalendarDay first, CalendarDay last);
    [[nodiscard]] const std::optional<QString> &parkedWarehouse() const
    {
        return m_parkedWarehouse;
    }

private:
    [[nodiscard]] QCoro::Task<> assignBranch(std::optional<QString> branchId);
    void syncHeaders(const std::optional<QString> &org, std::optional<QString> branch);
    void heal(const BranchList &list);
    [[nodiscard]] bool activeWarehouse(const QString &id);

    std::optional<QString> m_parkedWarehouse;
};

extern const platform::NotifierProvider<ScopeNotifier> scopeProvider;

extern const platform::Provider<QString> activeTimezoneProvider;
extern const platform::Provider<DashFormat> formatProvider;
extern const platform::Provider<PeriodRange> periodRangeProvider;
extern const platform::Provider<Scope> currentScopeProvider;
extern const platform::Provider<bool> canPickBranchProvider;

// The zone of the scope when all input is known.
[[nodiscard]] QString resolveTimezone(const std::optional<QString> &branchId,
                                      const BranchList &branches, const OrgValue &org,
                                      bool canReadOrg);

} // namespace velto::state
