// Whether uploaded bytes open as a picture of a kind the service stores (PNG, JPEG, GIF, WebP),
// read from their header as the service's decoder starts: a file named ".png" that holds text is
// refused however it is named or typed.
#pragma once

#include <QByteArray>
#include <QString>

namespace velto::mock {

[[nodiscard]] bool mockIsPicture(const QByteArray &bytes);

// The refusal of an upload whose bytes are no picture.
[[nodiscard]] QString mockNotAPictureMessage();

} // namespace velto::mock
