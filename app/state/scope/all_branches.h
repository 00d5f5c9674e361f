// The branch id that stands for every branch of the organisation where a path needs one.
#pragma once

#include <QString>

namespace velto::state {

inline const QString kAllBranchesId = QStringLiteral("00000000-0000-0000-0000-000000000000");

} // namespace velto::state
