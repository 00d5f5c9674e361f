/*
 * Attaches a modifier group to a menu item or detaches it, and works out which items a selection
 * changes. writeItemGroups reads the item's current attachments and sends the whole list back, so
 * rewriteAttachments has to carry the other groups over with their own settings. usageChange and
 * withChange work on plain id lists: one finds the difference, the other applies it.
 */
#include "menu/data/group_usage.h"

#include "menu/data/menu_queries.h"

#include "api/client/facade.h"

#include <algorithm>

namespace velto::menu {

api::GroupAttachInput attachInput(const api::ModifierGroupOut &attachment, qint64 sort)
{
    api::GroupAttachInput input;
    input.groupId = attachment.groupId;
    const bool all
        = std::all_of(attachment.options.begin(), attachment.options.end(),
                      [](const api::ModifierOptionOut &option) { return option.included; });
    // all_of is true for an empty list, so an attachment without options counts as fully included.
    // A partial choice sends the included ids, and that list is empty when none is included.
    if (all) {
        input.explicitNulls.append(QStringLiteral("included_option_ids"));
    } else {
        QList<QString> ids;
        for (const api::ModifierOptionOut &option : attachment.options) {
            if (option.included)
                ids << option.id;
        }
        input.includedOptionIds = ids;
    }
    input.isRequiredOverride = attachment.isRequired;
    if (attachment.max)
        input.maxOverride = *attachment.max;
    else
        input.explicitNulls.append(QStringLiteral("max_override"));
    input.minOverride = attachment.min;
    input.sort = sort;
    return input;
}

QList<api::GroupAttachInput> rewriteAttachments(QList<api::ModifierGroupOut> attachments,
                                                const api::GroupOut &group, bool attach)
{
    std::stable_sort(attachments.begin(), attachments.end(),
                     [](const api::ModifierGroupOut &a, const api::ModifierGroupOut &b) {
                         return a.sort < b.sort;
                     });
    bool present = false;
    QList<api::GroupAttachInput> out;
    for (const api::ModifierGroupOut &attachment : attachments) {
        if (attachment.groupId == group.id) {
            present = true;
            if (!attach)
                continue;
        }
        // The size before the append is the new sort, so places are renumbered from 0 without
        // gaps: sorts 0, 3, 7 with the middle one detached become 0, 1.
        out << attachInput(attachment, out.size());
    }
    // A group already attached keeps its entry and settings; a new one goes last, with the group's
    // own limits.
    if (attach && !present) {
        api::GroupAttachInput added;
        added.groupId = group.id;
        added.explicitNulls.append(QStringLiteral("included_option_ids"));
        added.isRequiredOverride = group.isRequired;
        if (group.maxSelections)
            added.maxOverride = *group.maxSelections;
        else
            added.explicitNulls.append(QStringLiteral("max_override"));
        added.minOverride = group.minSelections;
        added.sort = out.size();
        out << added;
    }
    return out;
}

UsageChange usageChange(const QStringList &attached, const QStringList &selected)
{
    UsageChange change;
    for (const QString &id : selected) {
        if (!attached.contains(id))
            change.attach << id;
    }
    for (const QString &id : attached) {
        if (!selected.contains(id))
            change.detach << id;
    }
    return change;
}

QStringList withChange(const QStringList &attached, const UsageChange &change)
{
    // With a, b attached and b, c selected, the change is attach c and detach a, and this gives b,
    // c. Ids already in the result are not added again.
    QStringList out;
    for (const QString &id : attached)
        if (!change.detach.contains(id))
            out << id;
    for (const QString &id : change.attach)
        if (!out.contains(id))
            out << id;
    return out;
}

QCoro::Task<> writeItemGroups(std::shared_ptr<api::DashboardApi> api, QString itemId,
                              api::GroupOut group, bool attach)
{
    const api::StudioAggregate studio = co_await api->menu().getStudio(itemId);
    api::PutModifierGroupsRequest request;
    request.groups = rewriteAttachments(studio.modifierGroups, group, attach);
    (void)co_await api->menu().putModifierGroups(request, itemId);
}

state::StalePaths stale::groupUsage()
{
    state::StalePaths paths = catalog();
    paths.push_back(QString::fromLatin1(MenuPaths::kAnyStudio));
    return paths;
}

} // namespace velto::menu
