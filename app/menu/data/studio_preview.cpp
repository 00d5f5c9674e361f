/*
 * Builds the request for a priced preview from the groups offered and the user's selection, then
 * loads its answer. The toggles never modify the selection they are given; they return a changed
 * copy. toPreviewBody flattens a selection into a request, previewKeyOf serializes that into the
 * read's key, and loadPreview parses the same text back. Toggling and request building both
 * resolve picks through pickedIn, so a default shown as picked is also the one sent.
 */
#include "menu/data/studio_preview.h"

#include "state/catalog/ingredients.h"
#include "state/data/stale_paths.h"
#include "state/query/key_hash.h"
#include "state/query/service_read.h"
#include "state/session/org_selection.h"

#include "api/client/facade.h"
#include "api/client/menu.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <algorithm>

namespace velto::menu {

namespace {

QCoro::Task<api::PreviewResponse> loadPreview(platform::Ref ref, PreviewKey key)
{
    const auto api
        = state::serviceRead(ref, MenuPaths::menuItem(key.itemId) + QStringLiteral("/preview"));
    // Which lines a dine-in order skips follows the ingredient categories' packaging flag.
    if (const std::optional<QString> org = ref.watch(state::orgIdProvider))
        state::readsPaths(ref, {state::ingredientCategoriesPath(*org)});
    // The body must be the object text that previewKeyOf writes; parse throws on malformed text,
    // and there is no fallback here.
    const boost::json::value body = boost::json::parse(key.body.toStdString());
    api::PreviewRequest request = api::readModel<api::PreviewRequest>(body.as_object());
    return api->menu().previewMenuItem(std::move(request), key.itemId);
}

} // namespace

QList<PreviewGroup> toPreviewGroups(const api::StudioAggregate &studio)
{
    QList<api::ModifierGroupOut> groups = studio.modifierGroups;
    std::stable_sort(groups.begin(), groups.end(),
                     [](const auto &a, const auto &b) { return a.sort < b.sort; });
    QList<PreviewGroup> out;
    for (const api::ModifierGroupOut &group : groups) {
        PreviewGroup g;
        g.id = group.groupId;
        g.name = group.name;
        // A group with a maximum of 1 counts as single whatever its selection type, so a new pick
        // replaces the old one. Handled as multiple, a full group would ignore the new pick until
        // the old one was removed.
        g.single = group.selectionType == u"single" || group.max == 1;
        g.required = group.isRequired || group.min >= 1;
        g.max = group.max;
        for (const api::ModifierOptionOut &option : group.options) {
            if (option.included && option.isActive)
                g.options << PreviewOption{option.id, option.name, option.price};
        }
        if (!g.options.isEmpty())
            out << g;
    }
    return out;
}

QStringList pickedIn(const PreviewSelection &selection, const QString &groupId,
                     const PreviewDefaults &defaults)
{
    // The lookup tells an empty entry from a missing one; otherwise a default the user had
    // switched off would come back.
    const auto own = selection.picks.constFind(groupId);
    if (own != selection.picks.constEnd())
        return *own;
    const auto fallback = defaults.constFind(groupId);
    if (fallback != defaults.constEnd())
        return {*fallback};
    return {};
}

// Starts from the resolved picks, so a default counts as held and can be switched off. In a
// multiple group with a maximum of 2 that holds a and b, toggling c changes nothing. In a single
// group that holds a, toggling b replaces it, while toggling a again clears it only if the group
// is not required.
PreviewSelection togglePick(const PreviewSelection &selection, const PreviewGroup &group,
                            const QString &optionId, const PreviewDefaults &defaults)
{
    QStringList picked = pickedIn(selection, group.id, defaults);
    const bool holds = picked.contains(optionId);
    if (!group.single) {
        if (holds)
            picked.removeAll(optionId);
        else if (!group.max || picked.size() < *group.max)
            picked << optionId;
    } else if (!holds) {
        picked = {optionId};
    } else if (!group.required) {
        picked.clear();
    }
    PreviewSelection next = selection;
    // Stored even when empty or unchanged, so from the first toggle on the group has its own entry
    // and its default no longer applies.
    next.picks.insert(group.id, picked);
    return next;
}

PreviewSelection toggleOptional(const PreviewSelection &selection, const QString &optionId)
{
    PreviewSelection next = selection;
    if (next.optionals.contains(optionId))
        next.optionals.removeAll(optionId);
    else
        next.optionals << optionId;
    return next;
}

api::PreviewRequest toPreviewBody(const PreviewSelection &selection,
                                  const QList<PreviewGroup> &groups,
                                  const PreviewDefaults &defaults)
{
    QStringList ids;
    // Only the groups passed in contribute, so picks kept for a group that is no longer offered
    // stay out of the request.
    for (const PreviewGroup &group : groups)
        ids << pickedIn(selection, group.id, defaults);
    ids << selection.optionals;
    api::PreviewRequest request;
    request.optionIds = ids;
    // A quantity of zero or less is sent as 1.
    request.quantity = selection.quantity > 0 ? selection.quantity : 1;
    request.serviceMode = selection.service;
    request.sizeLabel = selection.size;
    return request;
}

// The total is the service's figure and is not recomputed here. If money prints plain numbers, a
// base of 50 with deltas 10 and 0, quantity 2 and total 120 reads "(50 + 10) × 2 = 120".
QString priceLine(const api::PreviewPrice &price, qint64 quantity,
                  const std::function<QString(api::Piastres)> &money)
{
    QStringList parts{money(price.base)};
    for (const api::PreviewOptionPrice &option : price.options) {
        if (!option.priceDelta.isZero())
            parts << money(option.priceDelta);
    }
    QString line = parts.join(QStringLiteral(" + "));
    if (quantity > 1)
        line = QLatin1Char('(') + line + QStringLiteral(") × ") + QString::number(quantity);
    return line + QStringLiteral(" = ") + money(price.total);
}

PreviewKey previewKeyOf(const QString &itemId, const api::PreviewRequest &request)
{
    return PreviewKey{QString::fromStdString(boost::json::serialize(api::writeModel(request))),
                      itemId};
}

const MenuQuery<api::PreviewResponse, PreviewKey> studioPreviewProvider{
    "studioPreviewProvider", loadPreview, platform::kAutoDispose};

} // namespace velto::menu

// Hashes both members that equality compares, so equal keys hash alike.
std::size_t
std::hash<velto::menu::PreviewKey>::operator()(const velto::menu::PreviewKey &key) const noexcept
{
    return velto::state::hashKey(key.body, key.itemId);
}
