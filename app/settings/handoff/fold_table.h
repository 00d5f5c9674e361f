// The packed fold table credentialSlug reads (fold_table.cpp says how it was made).
#pragma once

namespace velto::settings::handoff {

// UTF-8 text of blank-separated entries, ending with a blank.
[[nodiscard]] const char *foldTablePacked();

} // namespace velto::settings::handoff
