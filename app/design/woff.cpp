#include "design/woff.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace velto::design {

QByteArray sfntFromWoff(const QByteArray &woff)
{
    // WOFF 1.0: a 44-byte header, 20-byte table entries, each table zlib-compressed unless its
    // compressed length equals its original length.
    constexpr qsizetype kHeader = 44;
    constexpr qsizetype kEntry = 20;
    constexpr quint32 kMaxFont = 32u << 20;
    const auto *bytes = reinterpret_cast<const uchar *>(woff.constData());
    if (woff.size() < kHeader || qFromBigEndian<quint32>(bytes) != 0x774F4646u)
        return {};
    const quint32 flavor = qFromBigEndian<quint32>(bytes + 4);
    const quint16 tables = qFromBigEndian<quint16>(bytes + 12);
    if (tables == 0 || kHeader + qsizetype(tables) * kEntry > woff.size())
        return {};
    quint16 power = 1;
    quint16 log = 0;
    while (power * 2 <= tables) {
        power *= 2;
        ++log;
    }
    QByteArray out(12 + 16 * qsizetype(tables), '\0');
    // Room for every table at once (bounded like the loop's own check), not a copy per table.
    quint64 unpackedSize = quint64(out.size());
    for (quint16 i = 0; i < tables; ++i)
        unpackedSize
            += (quint64(qFromBigEndian<quint32>(bytes + kHeader + qsizetype(i) * kEntry + 12)) + 3)
               & ~quint64(3);
    out.reserve(qsizetype(std::min<quint64>(unpackedSize, kMaxFont)));
    auto *head = reinterpret_cast<uchar *>(out.data());
    qToBigEndian<quint32>(flavor, head);
    qToBigEndian<quint16>(tables, head + 4);
    qToBigEndian<quint16>(quint16(power * 16), head + 6);
    qToBigEndian<quint16>(log, head + 8);
    qToBigEndian<quint16>(quint16(tables * 16 - power * 16), head + 10);
    for (quint16 i = 0; i < tables; ++i) {
        const uchar *entry = bytes + kHeader + qsizetype(i) * kEntry;
        const quint32 offset = qFromBigEndian<quint32>(entry + 4);
        const quint32 compressed = qFromBigEndian<quint32>(entry + 8);
        const quint32 original = qFromBigEndian<quint32>(entry + 12);
        if (quint64(offset) + compressed > quint64(woff.size()) || compressed > original
            || original > kMaxFont || quint64(out.size()) + original > kMaxFont)
            return {};
        QByteArray table;
        if (compressed == original) {
            table = woff.mid(offset, compressed);
        } else {
            // qUncompress wants the original length as a 4-byte big-endian prefix.
            QByteArray packed(4, '\0');
            qToBigEndian<quint32>(original, packed.data());
            packed.append(woff.constData() + offset, compressed);
            table = qUncompress(packed);
            if (table.size() != qsizetype(original))
                return {};
        }
        const quint32 at = quint32(out.size());
        // out may have grown: write the directory entry through a fresh pointer.
        auto *dir = reinterpret_cast<uchar *>(out.data()) + 12 + qsizetype(i) * 16;
        std::memcpy(dir, entry, 4);
        qToBigEndian<quint32>(qFromBigEndian<quint32>(entry + 16), dir + 4);
        qToBigEndian<quint32>(at, dir + 8);
        qToBigEndian<quint32>(original, dir + 12);
        out.append(table);
        while (out.size() % 4 != 0)
            out.append('\0');
    }
    return out;
}

} // namespace velto::design
