/*
 * Reads the time zones through an auto-disposed provider, deletes a branch and then marks the
 * branch paths stale, and builds the printer texts, the export cell reusing the address.
 */
#include "admin/data/branches_queries.h"

#include "admin/data/branch_form.h"

#include "state/data/core_providers.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "platform/provider_container.h"

namespace velto::admin {

namespace {

QCoro::Task<QList<QString>> loadTimezones(platform::Ref ref)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/timezones"));
    return api->branches().listTimezones();
}

} // namespace

const platform::FutureProvider<QList<QString>> branchTimezonesProvider{
    "branchTimezonesProvider", loadTimezones, platform::kAutoDispose};

QCoro::Task<> deleteBranch(platform::ProviderContainer &container, QString branchId)
{
    const state::StaleMarker branchesStale(container, stale::branches());
    const auto api = container.read(state::apiProvider);
    co_await api->branches().deleteBranch(branchId);
    // Called after the awaited delete has returned; an exception from it leaves the coroutine
    // before this line.
    branchesStale();
}

QString printerBrandLabel(const QString &brand)
{
    if (brand.isEmpty())
        return brand;
    return brand.left(1).toUpper() + brand.mid(1);
}

QString printerAddress(const api::Branch &branch)
{
    // The colon is written in every case: port 9100 without an IP gives ":9100", and neither part
    // gives ":".
    return branch.printerIp.value_or(QString()) + QLatin1Char(':')
           + (branch.printerPort ? QString::number(*branch.printerPort) : QString());
}

QString printerExportCell(const api::Branch &branch)
{
    // The brand decides: a branch with an address but no brand still shows the dash.
    if (!branch.printerBrand || branch.printerBrand->value().isEmpty())
        return QStringLiteral("—");
    return branch.printerBrand->value() + QStringLiteral(" @ ") + printerAddress(branch);
}

} // namespace velto::admin
