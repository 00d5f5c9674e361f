// Name order of the offers pages' pickers and lists: names compare by a folded form (lower case,
// Arabic short vowels dropped, Latin accents and alef forms reduced to their base letter), then
// by the names themselves, so "Café" and "cafe" sit together in a stable order.
#pragma once

#include <QString>
#include <QStringView>

namespace velto::state {

[[nodiscard]] QString foldName(QStringView name);
// Negative, zero or positive as a sorts before, with or after b.
[[nodiscard]] int compareNames(QStringView a, QStringView b);

} // namespace velto::state
