// The lines of a deal's pool and reward pool: each an item or a category, optionally narrowed to
// one of its sizes, on the host's lines.
#pragma once

#include "offers/data/deal_draft.h"
#include "offers/data/menu_options.h"

#include "pages/form_lines.h"
#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include <memory>

namespace velto::offers {

// The sizes a pool entry may be narrowed to: the category's labels, or the item's.
[[nodiscard]] QStringList poolEntrySizes(const PoolEntryDraft &entry, const MenuOptions &options);

// `options` is read as each line shows: the dialog refreshes the lines when it changes.
[[nodiscard]] pages::FormLinesSpec dealPoolLines(const state::Translator &t,
                                                 std::shared_ptr<const MenuOptions> options);

// What the lines show of the menu's options: a change asks the lines to show again.
[[nodiscard]] QString poolOptionsSignature(const MenuOptions &options);

// The items (their price and category beside) and categories the lines pick from.
void setPoolOptions(pages::FormLines &lines, const MenuOptions &options,
                    const state::DashFormat &format);

} // namespace velto::offers
