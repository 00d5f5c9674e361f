// The workbook of a branch's closed counts: when each started and by whom, what it covered, how
// it ended and when, and its note.
#pragma once

#include "api/client/stocktakes.h"
#include "state/exports/excel.h"
#include "state/i18n/strings.h"

#include <QList>

namespace velto::inventory {

[[nodiscard]] state::ExcelConfig countsWorkbook(const state::Translator &t,
                                                const QList<api::Stocktake> &closed);

} // namespace velto::inventory
