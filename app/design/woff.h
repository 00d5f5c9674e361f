#pragma once
// WOFF 1.0 unpacking, which the build runs on the bundled font files (Qt Core only).

#include <QByteArray>

namespace velto::design {

// The plain font (sfnt) a WOFF 1.0 file packs; empty when the file is malformed.
[[nodiscard]] QByteArray sfntFromWoff(const QByteArray &woff);

} // namespace velto::design
