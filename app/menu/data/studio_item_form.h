// The studio's basics as one declared form: the names and descriptions in both languages, the
// category and whether the item is active. The page holds the form's draft; the section shows it;
// a save sends `itemPayload` of the item the form and the stored Arabic description make.
#pragma once

#include "menu/data/studio_drafts.h"

#include "state/forms/form_draft.h"
#include "state/forms/form_spec.h"

#include <QVariantMap>

#include <boost/json/object.hpp>

namespace velto::menu {

[[nodiscard]] state::FormSpec studioItemForm();
// The record the form reads: the item's own fields as the studio answer (and the item's stored
// Arabic description) gave them.
[[nodiscard]] boost::json::object studioItemRecord(const ItemDraft &item);
// The item's own fields as the form holds them.
[[nodiscard]] QVariantMap studioItemValues(const ItemDraft &item);
// The item with the form's values; it keeps its stored Arabic description.
[[nodiscard]] ItemDraft studioItemOf(const state::FormDraft &form, ItemDraft item);

} // namespace velto::menu
