// The demo service's QR images: the module grid of a text from libqrencode (level L, the
// smallest version that holds it) written as a 1-bit greyscale PNG whose pixels sit in stored
// deflate blocks, 8 pixels a module with a 4-module light quiet zone.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace velto::mock::settings {

// The dark modules of the text's symbol, row by row; empty when the text does not fit a symbol.
// Throws std::runtime_error when the encoder library cannot be loaded.
[[nodiscard]] std::vector<std::vector<bool>> qrModules(const QString &text);
// The PNG file of the text's QR code.
[[nodiscard]] QByteArray qrPng(const QString &text);
// "data:image/png;base64," and the padded Base64 of qrPng(text).
[[nodiscard]] QString qrPngDataUrl(const QString &text);
// A zlib stream of stored blocks of at most 65,535 bytes, with its Adler-32.
[[nodiscard]] QByteArray zlibStored(const QByteArray &bytes);

} // namespace velto::mock::settings
