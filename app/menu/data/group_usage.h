// Attaching a modifier group to menu items and detaching it: an item's attachments rewritten with
// the group added or dropped, the changed ids of a ticked set, and the write of one item.
#pragma once

#include "api/client/menu_groups.h"
#include "api/client/menu_studio.h"

#include "state/data/stale_paths.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>

namespace velto::api {
class DashboardApi;
} // namespace velto::api

namespace velto::menu {

// One stored attachment as it is sent back at position `sort`; every option included is sent as
// null (all options).
[[nodiscard]] api::GroupAttachInput attachInput(const api::ModifierGroupOut &attachment,
                                                qint64 sort);
// The item's attachments by their sort, renumbered from 0; attaching appends the group when the
// item does not have it, detaching drops it.
[[nodiscard]] QList<api::GroupAttachInput>
rewriteAttachments(QList<api::ModifierGroupOut> attachments, const api::GroupOut &group,
                   bool attach);

struct UsageChange
{
    QStringList attach; // in the ticked order
    QStringList detach; // in the usage order
    [[nodiscard]] bool isEmpty() const { return attach.isEmpty() && detach.isEmpty(); }
    friend bool operator==(const UsageChange &, const UsageChange &) = default;
};
[[nodiscard]] UsageChange usageChange(const QStringList &attached, const QStringList &selected);

// The ticks of `attached` with the user's change of `before` made on top of them: a newer answer
// keeps what the user ticked and unticked.
[[nodiscard]] QStringList withChange(const QStringList &attached, const UsageChange &change);

// Reads the item's attachments and writes them back with the group attached or detached.
[[nodiscard]] QCoro::Task<> writeItemGroups(std::shared_ptr<api::DashboardApi> api, QString itemId,
                                            api::GroupOut group, bool attach);

namespace stale {
// What an apply changes: the catalogue, every studio and every group read.
[[nodiscard]] state::StalePaths groupUsage();
} // namespace stale

} // namespace velto::menu
