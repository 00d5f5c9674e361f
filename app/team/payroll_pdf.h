// One payslip as a one-page PDF: A4, 18 mm margins, the IBM Plex Sans Arabic faces with figures
// in IBM Plex Mono, right to left in Arabic; amounts keep their left-to-right figures and their
// right alignment; a period still an estimate is marked so under the title.
#pragma once

#include "team/data/payroll_exports.h"

#include <QByteArray>

namespace velto::team {

[[nodiscard]] QByteArray payslipPdf(const PayslipDoc &doc);

} // namespace velto::team
