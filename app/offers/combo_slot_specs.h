// How the combo's slots stand on its form: a box per slot (its title, its range note, its fields,
// its choices and its default pick), inside it a line per choice (the item-or-category switch,
// what it names, the surcharge, the included size) and inside that a fixed line per other size
// of what it names, for the extra that size costs.
#pragma once

#include "offers/data/menu_options.h"

#include "pages/form_lines.h"
#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include <memory>

namespace velto::offers {

// The menu the lines read (sizes, default candidates) is the one `menu` holds when they ask.
[[nodiscard]] pages::FormLinesSpec comboSlotLines(const state::Translator &t,
                                                  std::shared_ptr<const MenuOptions> menu,
                                                  state::DashFormat format);

// The item and category choices every choice line offers.
void setComboSlotOptions(pages::FormLines &lines, const MenuOptions &menu,
                         const state::DashFormat &format);

} // namespace velto::offers
