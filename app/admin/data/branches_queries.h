// What the branches page and its editor read and write besides the branch lists: the time zones
// a branch may take, the delete, and the printer texts the table and the workbook show.
#pragma once

#include "api/client/branches.h"
#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QList>
#include <QString>

#include <QCoroTask>

namespace velto::admin {

// GET "/timezones": the zone names an editor offers.
extern const platform::FutureProvider<QList<QString>> branchTimezonesProvider;

[[nodiscard]] QCoro::Task<> deleteBranch(platform::ProviderContainer &container, QString branchId);

// The brand's wire value with its first letter upper-cased ("epson" is "Epson").
[[nodiscard]] QString printerBrandLabel(const QString &brand);
// "ip:port", an absent part empty.
[[nodiscard]] QString printerAddress(const api::Branch &branch);
// "—" without a printer, else the stored brand, " @ " and the address.
[[nodiscard]] QString printerExportCell(const api::Branch &branch);

} // namespace velto::admin
