#include "mock/picture.h"

#include <QtEndian>

namespace velto::mock {

namespace {

quint32 bigEndian32(const QByteArray &bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

// The signature, then the header chunk first with a width and a height.
bool isPng(const QByteArray &bytes)
{
    return bytes.size() >= 24 && bytes.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n"))
           && bytes.mid(12, 4) == "IHDR" && bigEndian32(bytes, 16) > 0
           && bigEndian32(bytes, 20) > 0;
}

// The start of image, then a marker.
bool isJpeg(const QByteArray &bytes)
{
    return bytes.size() >= 4 && quint8(bytes[0]) == 0xFF && quint8(bytes[1]) == 0xD8
           && quint8(bytes[2]) == 0xFF;
}

// The signature and the screen's width and height.
bool isGif(const QByteArray &bytes)
{
    return bytes.size() >= 13 && (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
           && (quint8(bytes[6]) | quint8(bytes[7])) != 0
           && (quint8(bytes[8]) | quint8(bytes[9])) != 0;
}

// The container, then its first chunk of a WebP picture.
bool isWebp(const QByteArray &bytes)
{
    if (bytes.size() < 20 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WEBP")
        return false;
    const QByteArray chunk = bytes.mid(12, 4);
    return chunk == "VP8 " || chunk == "VP8L" || chunk == "VP8X";
}

} // namespace

bool mockIsPicture(const QByteArray &bytes)
{
    return isPng(bytes) || isJpeg(bytes) || isGif(bytes) || isWebp(bytes);
}

QString mockNotAPictureMessage()
{
    return QStringLiteral("The file is not a picture that can be read (PNG, JPEG, GIF or WebP)");
}

} // namespace velto::mock
