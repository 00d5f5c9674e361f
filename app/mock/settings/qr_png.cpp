/*
 * Draws a text as a QR symbol and writes the PNG by hand, with no image or compression library.
 * qrModules gets the grid of modules from the encoder, qrPng turns it into scanlines, zlibStored
 * wraps those uncompressed, and chunk frames each part with its length and checksum. qrPngDataUrl
 * makes the result fit for a JSON answer. The encoder's functions and the CRC table are made once
 * and shared by later calls.
 */
#include "mock/settings/qr_png.h"

#include "platform/opened_library.h"

#include <qrencode.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>

namespace velto::mock::settings {

namespace {

// A multiple of 8 keeps the image's width a whole number of bytes, which qrPng needs when it
// divides the side by 8 without rounding up.
constexpr int kModulePixels = 8;
constexpr int kQuietModules = 4;
constexpr int kStoredMax = 65535;

const std::array<quint32, 256> &crcTable()
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> made{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            made[n] = c;
        }
        return made;
    }();
    return table;
}

// The CRC-32 that PNG asks for, one table step a byte, with the register inverted before and
// after.
quint32 crc32Of(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = crcTable()[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void putBig32(QByteArray &out, quint32 value)
{
    out.append(char(value >> 24));
    out.append(char((value >> 16) & 0xFF));
    out.append(char((value >> 8) & 0xFF));
    out.append(char(value & 0xFF));
}

// The length counts the data alone, while the checksum covers the four type letters as well. Empty
// data is valid and gives the 12-byte frame that IEND needs.
QByteArray chunk(const char *type, const QByteArray &data)
{
    QByteArray typed(type, 4);
    typed.append(data);
    QByteArray out;
    putBig32(out, quint32(data.size()));
    out.append(typed);
    putBig32(out, crc32Of(typed));
    return out;
}

// The encoder's two functions, from the library opened on first use: the demo service draws codes
// only when the QR page asks, and loading it with the program held up every start.
struct QrEncodeApi
{
    // decltype takes the types from the encoder's header without calling for its symbols at link
    // time.
    decltype(&QRcode_encodeData) encodeData = nullptr;
    decltype(&QRcode_free) free = nullptr;
    std::string error;
};

const QrEncodeApi &qrEncodeApi()
{
    static const QrEncodeApi api = [] {
        QrEncodeApi loaded;
        platform::OpenedLibrary library(VELTO_QRENCODE_SONAME);
        library.find(loaded.encodeData, "QRcode_encodeData");
        library.find(loaded.free, "QRcode_free");
        loaded.error = library.error(QStringLiteral("The QR encoder")).toStdString();
        return loaded;
    }();
    // The lookup runs once and its outcome is kept, so after a failed load later calls throw the
    // same message instead of trying again.
    if (!api.encodeData || !api.free)
        throw std::runtime_error(api.error);
    return api;
}

} // namespace

std::vector<std::vector<bool>> qrModules(const QString &text)
{
    const QrEncodeApi &encoder = qrEncodeApi();
    const QByteArray utf8 = text.toUtf8();
    // The symbol is the encoder's own allocation, so the encoder's free function releases it.
    // Version 0 lets the encoder pick the size.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        encoder.encodeData(int(utf8.size()),
                           reinterpret_cast<const unsigned char *>(utf8.constData()), 0,
                           QR_ECLEVEL_L),
        encoder.free);
    if (!code)
        return {};
    const int n = code->width;
    std::vector<std::vector<bool>> grid(std::size_t(n), std::vector<bool>(std::size_t(n), false));
    for (int row = 0; row < n; ++row) {
        // The encoder stores one byte a module, row after row; the lowest bit tells dark from
        // light and the others carry other facts about the module.
        for (int column = 0; column < n; ++column)
            grid[std::size_t(row)][std::size_t(column)] = (code->data[row * n + column] & 1) != 0;
    }
    return grid;
}

QByteArray zlibStored(const QByteArray &bytes)
{
    QByteArray out("\x78\x01", 2);
    const qsizetype length = bytes.size();
    qsizetype offset = 0;
    while (true) {
        // For 70,000 bytes the first block takes 65,535 and the second the remaining 4,465, marked
        // as last. That count is 0x1171, written low byte first as 71 11 and then inverted as 8E
        // EE. Empty input still writes one last block, of length 0.
        const int count = int(std::min<qsizetype>(length - offset, kStoredMax));
        const bool last = offset + count >= length;
        out.append(char(last ? 1 : 0));
        out.append(char(count & 0xFF));
        out.append(char(count >> 8));
        out.append(char(~count & 0xFF));
        out.append(char(((count >> 8) & 0xFF) ^ 0xFF));
        out.append(bytes.mid(offset, count));
        if (last)
            break;
        offset += count;
    }
    quint32 a = 1;
    quint32 b = 0;
    for (const char byte : bytes) {
        a = (a + quint8(byte)) % 65521;
        b = (b + a) % 65521;
    }
    putBig32(out, (b << 16) | a);
    return out;
}

QByteArray qrPng(const QString &text)
{
    const auto grid = qrModules(text);
    if (grid.empty())
        throw std::invalid_argument("the text does not fit a QR symbol");
    const int n = int(grid.size());
    // A 25-module symbol gives (25 + 8) * 8 = 264 pixels a side, or 33 bytes a row.
    const int side = (n + 2 * kQuietModules) * kModulePixels;
    const int rowBytes = side / 8;
    QByteArray raw;
    raw.reserve(qsizetype(side) * (rowBytes + 1));
    for (int y = 0; y < side; ++y) {
        // Each scanline starts with its filter type; 0 means the bytes stand unfiltered.
        raw.append(char(0));
        QByteArray row(rowBytes, char(0xFF));
        const int r = y / kModulePixels - kQuietModules;
        // Rows start all light and dark modules clear their bits, highest bit first. In the quiet
        // rows r is outside the grid and the loop does not run. The first module begins at pixel
        // 32, as 32 / 8 - 4 is 0.
        for (int x = 0; x < side && r >= 0 && r < n; ++x) {
            const int c = x / kModulePixels - kQuietModules;
            if (c >= 0 && c < n && grid[std::size_t(r)][std::size_t(c)])
                row[x / 8] = char(quint8(row[x / 8]) & ~(0x80 >> (x % 8)));
        }
        raw.append(row);
    }
    QByteArray header;
    putBig32(header, quint32(side));
    putBig32(header, quint32(side));
    header.append(char(1)); // bit depth
    header.append(char(0)); // greyscale
    // These three are the compression method, the filter method and no interlacing.
    header.append(char(0));
    header.append(char(0));
    header.append(char(0));
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png.append(chunk("IHDR", header));
    png.append(chunk("IDAT", zlibStored(raw)));
    png.append(chunk("IEND", {}));
    return png;
}

QString qrPngDataUrl(const QString &text)
{
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(qrPng(text).toBase64());
}

} // namespace velto::mock::settings
