// The sale windows of a combo or a deal on the host's lines: a line a window (its days, its hours,
// its dates and its branch), each refusal under its own field; with none the offer is always on
// sale.
#pragma once

#include "pages/form_lines.h"
#include "state/i18n/strings.h"

#include <QList>
#include <QString>

#include <utility>

namespace velto::offers {

[[nodiscard]] pages::FormLinesSpec saleWindowLines(const state::Translator &t);

// The branches a window may name, after every branch.
void setWindowBranches(pages::FormLines &lines, const QList<std::pair<QString, QString>> &branches,
                       const state::Translator &t);

} // namespace velto::offers
