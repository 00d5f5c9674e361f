#include "design/fonts.h"
#include "design/sfnt_marks.h"
#include "design/tokens/typography.h"

#include "font_matches.h"

#include <QFile>
#include <QFontMetricsF>
#include <QRawFont>
#include <QtEndian>

#include <gtest/gtest.h>

#include <map>
#include <optional>

using namespace velto::design;

namespace {

void put16(QByteArray &out, quint16 value)
{
    uchar b[2];
    qToBigEndian(value, b);
    out.append(reinterpret_cast<const char *>(b), 2);
}

void put32(QByteArray &out, quint32 value)
{
    uchar b[4];
    qToBigEndian(value, b);
    out.append(reinterpret_cast<const char *>(b), 4);
}

quint16 at16(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(data.constData()) + at);
}

quint32 at32(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(data.constData()) + at);
}

// A format 4 subtable of delta segments, one per run of characters given as first character,
// last character and first glyph.
QByteArray format4(const std::vector<std::array<quint16, 3>> &runs)
{
    std::vector<std::array<quint16, 3>> all = runs;
    all.push_back({0xFFFF, 0xFFFF, 0});
    const auto count = quint16(all.size());
    QByteArray out;
    put16(out, 4);
    put16(out, quint16(16 + count * 8));
    put16(out, 0);
    put16(out, quint16(count * 2));
    put16(out, 2);
    put16(out, 0);
    put16(out, 0);
    for (const auto &run : all)
        put16(out, run[1]);
    put16(out, 0);
    for (const auto &run : all)
        put16(out, run[0]);
    for (const auto &run : all)
        put16(out, run[0] == 0xFFFF ? 1 : quint16(run[2] - run[0]));
    for (std::size_t i = 0; i < all.size(); ++i)
        put16(out, 0);
    return out;
}

// A font of the tables the mapping reads: four glyphs (.notdef, one of the given advance and no
// outline, two drawn ones), the character map's format 4 subtable behind two records.
QByteArray fontWith(const QByteArray &subtable, quint16 secondAdvance)
{
    QByteArray head(54, '\0');
    QByteArray maxp;
    put32(maxp, 0x00005000);
    put16(maxp, 4);
    QByteArray hhea(36, '\0');
    qToBigEndian<quint16>(4, reinterpret_cast<uchar *>(hhea.data()) + 34);
    QByteArray hmtx;
    for (const quint16 advance : {quint16(500), secondAdvance, quint16(600), quint16(600)}) {
        put16(hmtx, advance);
        put16(hmtx, 0);
    }
    QByteArray loca;
    for (const quint16 half : {0, 10, 10, 30, 50}) // glyph 1 holds no outline
        put16(loca, quint16(half));
    QByteArray cmap;
    put16(cmap, 0);
    put16(cmap, 2);
    for (const quint16 platform : {0, 3}) {
        put16(cmap, platform);
        put16(cmap, platform == 0 ? 3 : 1);
        put32(cmap, 20);
    }
    cmap += subtable;
    const std::vector<std::pair<const char *, QByteArray>> tables
        = {{"cmap", cmap}, {"head", head}, {"hhea", hhea},
           {"hmtx", hmtx}, {"loca", loca}, {"maxp", maxp}};
    QByteArray font;
    put32(font, 0x00010000);
    put16(font, quint16(tables.size()));
    put16(font, 64);
    put16(font, 2);
    put16(font, 32);
    quint32 offset = 12 + quint32(tables.size()) * 16;
    QByteArray body;
    for (const auto &[tag, bytes] : tables) {
        font.append(tag, 4);
        put32(font, 0);
        put32(font, offset + quint32(body.size()));
        put32(font, quint32(bytes.size()));
        body += bytes;
        while (body.size() % 4 != 0)
            body.append('\0');
    }
    return font + body;
}

// The glyph a font's first format 4 subtable maps the character to, read the way a font
// reader does.
std::optional<quint16> glyphOf(const QByteArray &font, quint16 code)
{
    const quint16 tables = at16(font, 4);
    for (quint16 t = 0; t < tables; ++t) {
        const qsizetype entry = 12 + qsizetype(t) * 16;
        if (font.mid(entry, 4) != "cmap")
            continue;
        const QByteArray cmap = font.mid(at32(font, entry + 8), at32(font, entry + 12));
        const qsizetype sub = at32(cmap, 8);
        const quint16 segments = at16(cmap, sub + 6) / 2;
        const qsizetype ends = sub + 14, starts = ends + segments * 2 + 2,
                        deltas = starts + segments * 2, ranges = deltas + segments * 2;
        for (quint16 s = 0; s < segments; ++s) {
            if (code > at16(cmap, ends + s * 2))
                continue;
            const quint16 start = at16(cmap, starts + s * 2);
            if (code < start)
                return 0;
            const quint16 range = at16(cmap, ranges + s * 2);
            const quint16 delta = at16(cmap, deltas + s * 2);
            if (range == 0)
                return quint16(code + delta);
            const quint16 glyph = at16(cmap, ranges + s * 2 + range + (code - start) * 2);
            return glyph == 0 ? 0 : quint16(glyph + delta);
        }
        return 0;
    }
    return std::nullopt;
}

} // namespace

TEST(DirectionMarks, MapsTheMarksAFontLacksToItsInvisibleGlyphAndKeepsTheRest)
{
    // 'A' and 'B' to glyphs 2 and 3; ALM already mapped (to glyph 3) in the second font.
    const QByteArray plain = fontWith(format4({{0x41, 0x42, 2}}), 0);
    const QByteArray withAlm = fontWith(format4({{0x41, 0x42, 2}, {0x061C, 0x061C, 3}}), 0);
    const QByteArray marked = sfntWithDirectionMarks(plain);
    ASSERT_FALSE(marked.isEmpty());
    for (const char16_t mark : kDirectionMarks)
        EXPECT_EQ(glyphOf(marked, quint16(mark)), 1) << std::hex << int(mark);
    EXPECT_EQ(glyphOf(marked, 0x41), 2);
    EXPECT_EQ(glyphOf(marked, 0x42), 3);
    EXPECT_EQ(glyphOf(marked, 0x43), 0);
    // A mark the font maps keeps its glyph; the others are added.
    const QByteArray almKept = sfntWithDirectionMarks(withAlm);
    EXPECT_EQ(glyphOf(almKept, 0x061C), 3);
    EXPECT_EQ(glyphOf(almKept, 0x2066), 1);
    // Marking a marked font changes nothing.
    EXPECT_EQ(sfntWithDirectionMarks(marked), marked);
}

TEST(DirectionMarks, LeavesAFontWithNoInvisibleGlyphAsItIsAndRefusesMalformedOnes)
{
    // Glyph 1 has an advance: no glyph can stand for the marks.
    const QByteArray noInvisible = fontWith(format4({{0x41, 0x42, 2}}), 300);
    EXPECT_EQ(sfntWithDirectionMarks(noInvisible), noInvisible);
    const QByteArray plain = fontWith(format4({{0x41, 0x42, 2}}), 0);
    QByteArray cmapPastEnd = plain;
    // The character map's length, in its directory entry, past the file's end.
    qToBigEndian<quint32>(0x10000, reinterpret_cast<uchar *>(cmapPastEnd.data()) + 12 + 12);
    EXPECT_TRUE(sfntWithDirectionMarks(cmapPastEnd).isEmpty());
    EXPECT_TRUE(sfntWithDirectionMarks(plain.left(8)).isEmpty());
    EXPECT_TRUE(sfntWithDirectionMarks(QByteArray()).isEmpty());
}

TEST(DirectionMarks, TheBundledFacesDrawTheMarksInvisiblyAndAskTheSystemForNoOtherFace)
{
    ASSERT_TRUE(ensureVeltoFonts());
    for (const char *face : {"IBMPlexSansArabic-Regular.ttf", "IBMPlexMono-Bold.ttf"}) {
        QFile file(QStringLiteral(":/velto/fonts/") + QLatin1String(face));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << face;
        const QRawFont raw(file.readAll(), 16);
        ASSERT_TRUE(raw.isValid()) << face;
        for (const char16_t mark : kDirectionMarks) {
            const QList<quint32> glyphs = raw.glyphIndexesForString(QString(QChar(mark)));
            ASSERT_EQ(glyphs.size(), 1);
            EXPECT_NE(glyphs.first(), 0u) << face << " " << std::hex << int(mark);
            EXPECT_EQ(raw.advancesForGlyphIndexes(glyphs).first().x(), 0) << face;
        }
        EXPECT_FALSE(raw.glyphIndexesForString(QStringLiteral("A")).contains(0u)) << face;
    }
    // Figures and names in isolates and marks, in the sans and the mono faces: once the faces'
    // own engines are loaded (by the same text without the marks), the marks need no other face.
    const QString arabic = QString::fromUtf8("\u0627\u0644\u0645\u062E\u0632\u0648\u0646");
    for (const VeltoTextStyle *style :
         {&DashType::body(), &DashType::mono(), &VeltoType::numXl()}) {
        const QFontMetricsF metrics(style->font());
        (void)metrics.horizontalAdvance(arabic + QStringLiteral(" EGP 12 kg"));
        font_test::resetFontMatches();
        const QString marked = QString::fromUtf8("\u200F") + arabic
                               + QString::fromUtf8(" \u2066EGP 12\u2069 \u2067") + arabic
                               + QString::fromUtf8("\u2069 \u2068kg\u2069\u200E\u061C");
        EXPECT_GT(metrics.horizontalAdvance(marked), 0);
        EXPECT_EQ(font_test::fontMatches(), 0) << style->family.toStdString() << " " << style->size;
    }
}
