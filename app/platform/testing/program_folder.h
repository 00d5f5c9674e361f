// Folders the build tells a test program about are relative to the program's own folder, so
// that the same program finds them in every clone.
#pragma once

#include <QString>

namespace velto::platform::testing {

// `relative` resolved against the folder of the running program.
[[nodiscard]] QString besideProgram(const QString &relative);

} // namespace velto::platform::testing
