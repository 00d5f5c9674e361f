/*
 * Turns modifier groups into an item's attachments and edits which of their options are offered.
 * An unset includedOptionIds means every option, and toggleAttachOption both expands that form and
 * restores it.
 */
#include "menu/data/studio_modifiers.h"

namespace velto::menu {

AttachDraft attachFromGroup(const api::GroupOut &group)
{
    AttachDraft draft;
    draft.groupId = group.id;
    draft.groupName = group.name;
    draft.legacyAddonType = group.legacyAddonType;
    draft.selectionType = group.selectionType;
    draft.min = group.minSelections;
    draft.max = group.maxSelections;
    draft.isRequired = group.isRequired;
    for (const api::GroupOptionOut &option : group.options) {
        AttachOption attached;
        attached.optionId = option.id;
        attached.optionName = option.name;
        attached.optionPrice = option.price;
        draft.groupOptions << attached;
    }
    return draft;
}

AttachDraft toggleAttachOption(const AttachDraft &draft, const QString &optionId)
{
    QStringList ids;
    // An unset list is spelled out first, so there is something to remove from. With options a, b
    // and c and no list, toggling b gives a, c; toggling b again gives a, c, b, which is three of
    // three and becomes unset again.
    if (draft.includedOptionIds) {
        ids = *draft.includedOptionIds;
    } else {
        for (const AttachOption &option : draft.groupOptions)
            ids << option.optionId;
    }
    if (ids.contains(optionId))
        ids.removeAll(optionId);
    else
        ids << optionId;
    AttachDraft next = draft;
    // Only the counts are compared, which relies on the ids being distinct and belonging to this
    // group.
    next.includedOptionIds
        = ids.size() == draft.groupOptions.size() ? std::nullopt : std::optional<QStringList>(ids);
    return next;
}

QList<api::GroupOut> attachCandidates(const QList<api::GroupOut> &groups,
                                      const QList<AttachDraft> &attachments)
{
    QList<api::GroupOut> out;
    for (const api::GroupOut &group : groups) {
        if (!group.isActive || group.isItemOptions.value_or(false))
            continue;
        const bool attached
            = std::any_of(attachments.begin(), attachments.end(),
                          [&](const AttachDraft &draft) { return draft.groupId == group.id; });
        if (!attached)
            out << group;
    }
    return out;
}

std::optional<qint64> countOf(const QString &digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    // Text that toLongLong rejects becomes 0, which keeps none reserved for an empty field.
    return ok ? std::optional<qint64>(value) : std::optional<qint64>(0);
}

} // namespace velto::menu
