#include "design/fonts.h"
#include "design/tokens/typography.h"
#include "design/woff.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

using namespace velto::design;

namespace {

// A one-table WOFF with the table's bytes stored as given and the lengths as given.
QByteArray woffWith(const QByteArray &stored, quint32 compressedLength, quint32 originalLength)
{
    QByteArray woff(44 + 20, '\0');
    auto *b = reinterpret_cast<uchar *>(woff.data());
    qToBigEndian<quint32>(0x774F4646u, b);
    qToBigEndian<quint32>(0x00010000u, b + 4);
    qToBigEndian<quint16>(1, b + 12);
    std::memcpy(b + 44, "name", 4);
    qToBigEndian<quint32>(64, b + 48);
    qToBigEndian<quint32>(compressedLength, b + 52);
    qToBigEndian<quint32>(originalLength, b + 56);
    qToBigEndian<quint32>(0x12345678u, b + 60);
    return woff + stored;
}

QByteArray zlibOf(const QByteArray &data)
{
    // qCompress puts a 4-byte length before the zlib stream.
    return qCompress(data).mid(4);
}

} // namespace

TEST(SfntFromWoff, UnpacksTablesAndRefusesMalformedFiles)
{
    // Long enough for zlib to pack it smaller; 204 bytes, so no padding follows it.
    const QByteArray table = QByteArray(200, 'a') + QByteArray("tail");
    const QByteArray packed = zlibOf(table);
    struct Row
    {
        const char *name;
        QByteArray woff;
        bool ok;
    };
    const Row rows[] = {
        {"stored table", woffWith(table, quint32(table.size()), quint32(table.size())), true},
        {"compressed table", woffWith(packed, quint32(packed.size()), quint32(table.size())), true},
        {"not a woff signature", QByteArray("OTTO") + QByteArray(60, '\0'), false},
        {"header cut short", woffWith(table, 10, 10).left(40), false},
        // The table claims more bytes than the file holds.
        {"table past the end", woffWith(table, 400, 400), false},
        {"compressed longer than original", woffWith(table, quint32(table.size()), 4), false},
        // Inflating gives fewer bytes than the entry promises.
        {"wrong original length",
         woffWith(packed, quint32(packed.size()), quint32(table.size()) + 5), false},
        {"corrupt zlib stream", woffWith(QByteArray(8, 'x'), 8, 204), false},
        // A file that would make us allocate far more than any font.
        {"huge original length", woffWith(packed, quint32(packed.size()), 0x7FFFFFFFu), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray sfnt = sfntFromWoff(row.woff);
        if (!row.ok) {
            EXPECT_TRUE(sfnt.isEmpty());
            continue;
        }
        ASSERT_EQ(sfnt.size(), 12 + 16 + table.size()); // header, one entry, the table
        const auto *b = reinterpret_cast<const uchar *>(sfnt.constData());
        EXPECT_EQ(qFromBigEndian<quint32>(b), 0x00010000u);
        EXPECT_EQ(qFromBigEndian<quint16>(b + 4), 1);
        EXPECT_EQ(sfnt.mid(12, 4), QByteArray("name"));
        EXPECT_EQ(qFromBigEndian<quint32>(b + 16), 0x12345678u);
        EXPECT_EQ(qFromBigEndian<quint32>(b + 20), 28u);
        EXPECT_EQ(qFromBigEndian<quint32>(b + 24), quint32(table.size()));
        EXPECT_EQ(sfnt.mid(28, table.size()), table);
    }
}

// The first screen registers only the sans faces and the icon font; a figure's mono style asked
// before the rest arrive still draws in the mono face, not in a fallback.
TEST(VeltoFonts, SansFirstAndTheMonoFacesWhenAFigureAsks)
{
    ASSERT_TRUE(ensureVeltoSansFonts());
    const QStringList families = QFontDatabase::families();
    EXPECT_TRUE(families.contains(QString::fromLatin1(kSansFamily)));
    EXPECT_TRUE(families.contains(lucideFamily()));
    EXPECT_EQ(QFontInfo(DashType::mono().font()).family(), QString::fromLatin1(kMonoFamily));
    EXPECT_EQ(QFontInfo(DashType::body().font()).family(), QString::fromLatin1(kSansFamily));
    EXPECT_TRUE(ensureVeltoFonts());
}
