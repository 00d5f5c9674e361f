/*
 * Supplies the items that use a modifier group and, derived from them, the size labels those items
 * carry. sizeLabels watches the usage list first and then the record of each item in it, since the
 * labels are held by the items.
 */
#include "menu/data/group_queries.h"

#include "menu/data/studio_queries.h"

#include "state/query/service_read.h"

namespace velto::menu {

namespace {

QCoro::Task<QList<api::GroupUsageItem>> loadUsage(platform::Ref ref, QString groupId)
{
    const auto api = state::serviceRead(ref, MenuPaths::groupUsage(groupId));
    return api->menu().getGroupUsage(groupId);
}

QStringList sizeLabels(const platform::Ref &ref, const QString &groupId)
{
    QStringList labels;
    const auto usage = ref.watch(groupUsageProvider(groupId));
    if (!usage.value())
        return labels;
    for (const api::GroupUsageItem &entry : *usage.value()) {
        const auto item = ref.watch(state::menuItemProvider(entry.itemId));
        // A record without a value is skipped rather than holding up the rest, so the list can
        // start short and grow.
        if (!item.value())
            continue;
        for (const api::ItemSize &size : item.value()->sizes) {
            if (!size.label.isEmpty() && !labels.contains(size.label))
                labels << size.label;
        }
    }
    return labels;
}

} // namespace

const MenuQuery<QList<api::GroupUsageItem>, QString> groupUsageProvider{
    "groupUsageProvider", loadUsage, platform::kAutoDispose};
const platform::Family<platform::Provider<QStringList>, QString> groupSizeLabelsProvider{
    "groupSizeLabelsProvider", sizeLabels, platform::kAutoDispose};

} // namespace velto::menu
