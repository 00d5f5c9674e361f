// The studio's modifier groups beyond their drafts: a group attached afresh with its own rules as
// the item's starting overrides, an option ticked in or out of an attachment, and the groups the
// attach picker offers.
#pragma once

#include "api/client/menu_groups.h"

#include "menu/data/studio_drafts.h"

#include <QList>
#include <QString>

namespace velto::menu {

// Every option offered; the options carry no recipe or cost until the studio answer brings them.
[[nodiscard]] AttachDraft attachFromGroup(const api::GroupOut &group);
// The option switched in or out of the offered ones: out keeps the others' order, in goes last;
// a list that names every option again becomes none (every option).
[[nodiscard]] AttachDraft toggleAttachOption(const AttachDraft &draft, const QString &optionId);
// Active groups that are not an item's own options and not attached yet, in list order.
[[nodiscard]] QList<api::GroupOut> attachCandidates(const QList<api::GroupOut> &groups,
                                                    const QList<AttachDraft> &attachments);
// What a count field's digits set: none when empty, 0 when beyond an integer.
[[nodiscard]] std::optional<qint64> countOf(const QString &digits);

} // namespace velto::menu
