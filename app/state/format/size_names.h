// A menu size's label as every area shows it: the reserved one-size label and the common size
// names in the interface language, any other label as it was typed. The words are the core
// file's `sizes.*`.
#pragma once

#include "state/i18n/strings.h"

#include <QString>

namespace velto::state {

// "one_size" as the one size's word; Small, Regular, Medium and Large (case and outer spaces
// aside) in the language; anything else as it is.
[[nodiscard]] QString sizeName(const Translator &t, const QString &label);

} // namespace velto::state
