/*
 * Rewrites a TrueType font held in memory so that its character map also covers the direction
 * marks. The font is split into its tables, a glyph with neither outline nor advance is looked
 * for, and each format 4 subtable is decoded into an ordered map, given the marks it lacks and
 * encoded again. The tables are then written out under a new directory with fresh offsets and
 * checksums. Numbers are big-endian throughout, and offsets inside the character map count from
 * that table's own start, not from the font's.
 */
#include "design/sfnt_marks.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace velto::design {

namespace {

struct Table
{
    quint32 tag = 0;
    QByteArray bytes;
};

// The array type takes exactly four letters and the closing null, so a tag of another length does
// not compile.
quint32 tagOf(const char (&name)[5])
{
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(name));
}

// The caller must have checked that two bytes lie at this offset; u32 asks the same for four.
quint16 u16(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(data.constData()) + at);
}

quint32 u32(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(data.constData()) + at);
}

void put16(QByteArray &data, quint16 value)
{
    uchar b[2];
    qToBigEndian(value, b);
    data.append(reinterpret_cast<const char *>(b), 2);
}

void put32(QByteArray &data, quint32 value)
{
    uchar b[4];
    qToBigEndian(value, b);
    data.append(reinterpret_cast<const char *>(b), 4);
}

// The largest power of two at most count, and its logarithm: the binary search fields of a
// font's table directory and of a format 4 subtable.
std::pair<quint16, quint16> searchRange(quint16 count)
{
    quint16 power = 1;
    quint16 log = 0;
    // A count of 10 gives 8 and 3, since 16 would pass it. The product is an int, so the test does
    // not wrap when power reaches 32768.
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    return {power, log};
}

std::optional<std::vector<Table>> readTables(const QByteArray &sfnt)
{
    // The header takes 12 bytes and each table's entry 16, with the offset at byte 8 of the entry
    // and the length at byte 12.
    if (sfnt.size() < 12)
        return std::nullopt;
    const quint16 count = u16(sfnt, 4);
    if (12 + qsizetype(count) * 16 > sfnt.size())
        return std::nullopt;
    std::vector<Table> tables;
    for (quint16 i = 0; i < count; ++i) {
        const qsizetype entry = 12 + qsizetype(i) * 16;
        const quint32 offset = u32(sfnt, entry + 8);
        const quint32 length = u32(sfnt, entry + 12);
        // Both values come from the file, so they are added in 64 bits: 0xFFFFFFF0 plus 0x20 in 32
        // bits would wrap to 0x10 and pass.
        if (quint64(offset) + length > quint64(sfnt.size()))
            return std::nullopt;
        tables.push_back({u32(sfnt, entry), sfnt.mid(offset, length)});
    }
    return tables;
}

// The pointer leads into the vector, so it holds only while the vector is neither resized nor
// destroyed.
const QByteArray *find(const std::vector<Table> &tables, quint32 tag)
{
    for (const Table &table : tables)
        if (table.tag == tag)
            return &table.bytes;
    return nullptr;
}

// The first glyph after .notdef with no outline and no advance.
std::optional<quint16> invisibleGlyph(const std::vector<Table> &tables)
{
    const QByteArray *maxp = find(tables, tagOf("maxp"));
    const QByteArray *hhea = find(tables, tagOf("hhea"));
    const QByteArray *hmtx = find(tables, tagOf("hmtx"));
    const QByteArray *head = find(tables, tagOf("head"));
    const QByteArray *loca = find(tables, tagOf("loca"));
    if (!maxp || !hhea || !hmtx || !head || !loca || maxp->size() < 6 || hhea->size() < 36
        || head->size() < 54)
        return std::nullopt;
    const quint16 glyphs = u16(*maxp, 4);
    const quint16 metrics = u16(*hhea, 34);
    const bool longOffsets = u16(*head, 50) == 1;
    if (metrics == 0 || hmtx->size() < qsizetype(metrics) * 4
        || loca->size() < (qsizetype(glyphs) + 1) * (longOffsets ? 4 : 2))
        return std::nullopt;
    // Short offsets are stored halved, so a stored 50 means byte 100. The table has one entry more
    // than there are glyphs; the size check above counts it in, and the look at glyph + 1 below
    // needs it.
    const auto offset = [&](quint16 glyph) {
        return longOffsets ? u32(*loca, qsizetype(glyph) * 4)
                           : 2u * u16(*loca, qsizetype(glyph) * 2);
    };
    for (quint16 glyph = 1; glyph < glyphs; ++glyph) {
        // Glyphs past the last full metric share its advance: with 3 metrics, glyph 7 reads entry
        // 2. Two equal neighbouring offsets mean that the glyph has no outline data.
        const quint16 advance = u16(*hmtx, qsizetype(std::min(glyph, quint16(metrics - 1))) * 4);
        if (advance == 0 && offset(glyph) == offset(quint16(glyph + 1)))
            return glyph;
    }
    return std::nullopt;
}

// A format 4 subtable's mappings; none when it is malformed.
std::optional<std::map<quint16, quint16>> readFormat4(const QByteArray &cmap, qsizetype at)
{
    if (at + 14 > cmap.size())
        return std::nullopt;
    const qsizetype length = u16(cmap, at + 2);
    const quint16 segments = u16(cmap, at + 6) / 2;
    const qsizetype ends = at + 14;
    // Two bytes of padding stand between the end codes and the start codes. With 3 segments and
    // the subtable at 0, the four arrays begin at 14, 22, 28 and 34.
    const qsizetype starts = ends + qsizetype(segments) * 2 + 2;
    const qsizetype deltas = starts + qsizetype(segments) * 2;
    const qsizetype ranges = deltas + qsizetype(segments) * 2;
    if (segments == 0 || at + length > cmap.size()
        || ranges + qsizetype(segments) * 2 > at + length)
        return std::nullopt;
    std::map<quint16, quint16> mapped;
    for (quint16 s = 0; s < segments; ++s) {
        const quint16 end = u16(cmap, ends + s * 2);
        const quint16 start = u16(cmap, starts + s * 2);
        const quint16 delta = u16(cmap, deltas + s * 2);
        const quint16 range = u16(cmap, ranges + s * 2);
        if (start > end)
            return std::nullopt;
        // The counter is wider than a character, so a segment ending at 0xFFFF cannot wrap it
        // round. 0xFFFF itself is left out, as the writer adds its own closing segment for it.
        for (quint32 code = start; code <= end && code != 0xFFFF; ++code) {
            quint16 glyph = 0;
            if (range == 0) {
                glyph = quint16(code + delta);
            } else {
                // The range value is a distance in bytes from its own slot in the range array, not
                // from the start of the subtable.
                const qsizetype slot = ranges + s * 2 + range + qsizetype(code - start) * 2;
                if (slot + 2 > at + length)
                    return std::nullopt;
                glyph = u16(cmap, slot);
                if (glyph != 0)
                    glyph = quint16(glyph + delta);
            }
            // Characters that lead to glyph 0 are left out, so a mark mapped to .notdef counts as
            // lacking and gets the invisible glyph.
            if (glyph != 0)
                mapped[quint16(code)] = glyph;
        }
    }
    return mapped;
}

// A format 4 subtable of the mappings: a segment per run of consecutive characters, by delta
// when the run's glyphs follow each other, through the glyph array otherwise.
std::optional<QByteArray> writeFormat4(const std::map<quint16, quint16> &mapped, quint16 language)
{
    struct Segment
    {
        quint16 start, end;
        bool byDelta;
    };
    std::vector<Segment> segments;
    for (auto it = mapped.begin(); it != mapped.end();) {
        auto last = it;
        bool byDelta = true;
        // Characters 65, 66 and 67 on glyphs 5, 6 and 9 make one segment, but not one by delta,
        // because 9 does not follow 6.
        for (auto next = std::next(it); next != mapped.end() && next->first == last->first + 1;
             ++next) {
            byDelta = byDelta && next->second == last->second + 1;
            last = next;
        }
        segments.push_back({it->first, last->first, byDelta});
        it = std::next(last);
    }
    // The format wants a last segment that ends at 0xFFFF, even when nothing is mapped there.
    segments.push_back({0xFFFF, 0xFFFF, true});
    const auto count = quint16(segments.size());
    const auto [power, log] = searchRange(count);
    QByteArray ends, starts, deltas, ranges, glyphArray;
    for (quint16 s = 0; s < count; ++s) {
        const Segment &segment = segments[s];
        put16(ends, segment.end);
        put16(starts, segment.start);
        if (segment.start == 0xFFFF) {
            put16(deltas, 1);
            put16(ranges, 0);
        } else if (segment.byDelta) {
            // The difference wraps at 16 bits and the reader's addition wraps it back: 0x200E on
            // glyph 3 gives 0xDFF5, and 0x200E + 0xDFF5 is 3 again.
            put16(deltas, quint16(mapped.at(segment.start) - segment.start));
            put16(ranges, 0);
        } else {
            // Added marks share one glyph, so a run such as 0x2066 to 0x2069 comes here. With 3
            // segments and no glyphs stored yet, the second segment's range is 4: its own slot and
            // the one after it.
            put16(deltas, 0);
            // From this segment's own slot in the range array to its first glyph.
            put16(ranges, quint16((count - s) * 2 + glyphArray.size()));
            for (quint32 code = segment.start; code <= segment.end; ++code)
                put16(glyphArray, mapped.at(quint16(code)));
        }
    }
    // That is 14 bytes of header, 2 of padding and 8 for each segment. The length field has 16
    // bits, so a longer subtable cannot be written in this format.
    const qsizetype length = 16 + qsizetype(count) * 8 + glyphArray.size();
    if (length > 0xFFFF)
        return std::nullopt;
    QByteArray out;
    put16(out, 4);
    put16(out, quint16(length));
    put16(out, language);
    put16(out, quint16(count * 2));
    put16(out, quint16(power * 2));
    put16(out, log);
    put16(out, quint16(count * 2 - power * 2));
    out += ends;
    put16(out, 0);
    out += starts + deltas + ranges + glyphArray;
    return out;
}

// The character map with the marks added to each format 4 subtable; nullopt when it is malformed,
// the same bytes when there is nothing to add.
std::optional<QByteArray> cmapWithMarks(const QByteArray &cmap, quint16 invisible)
{
    if (cmap.size() < 4)
        return std::nullopt;
    const quint16 records = u16(cmap, 2);
    if (4 + qsizetype(records) * 8 > cmap.size())
        return std::nullopt;
    // Each subtable once, however many records point at it, in its new form.
    std::map<quint32, QByteArray> rewritten;
    bool changed = false;
    for (quint16 r = 0; r < records; ++r) {
        const quint32 offset = u32(cmap, 4 + qsizetype(r) * 8 + 4);
        if (rewritten.count(offset))
            continue;
        if (qsizetype(offset) + 4 > cmap.size())
            return std::nullopt;
        const quint16 format = u16(cmap, offset);
        if (format != 4) {
            // Formats that carry their length in 16 bits (0, 2, 4, 6) or 32 (8 and up).
            const quint32 length = format < 8                             ? u16(cmap, offset + 2)
                                   : qsizetype(offset) + 8 <= cmap.size() ? u32(cmap, offset + 4)
                                                                          : 0;
            if (length == 0 || quint64(offset) + length > quint64(cmap.size()))
                return std::nullopt;
            rewritten[offset] = cmap.mid(offset, length);
            continue;
        }
        auto mapped = readFormat4(cmap, offset);
        if (!mapped)
            return std::nullopt;
        bool added = false;
        // The emplace leaves an existing mapping alone. It stands left of the ||, so it still runs
        // for the remaining marks once one has been added.
        for (const char16_t mark : kDirectionMarks)
            added = mapped->emplace(quint16(mark), invisible).second || added;
        if (!added) {
            rewritten[offset] = cmap.mid(offset, u16(cmap, offset + 2));
            continue;
        }
        auto table = writeFormat4(*mapped, u16(cmap, offset + 4));
        // When one subtable would grow too long, the whole map goes back as it came, with the
        // subtables already rewritten dropped too.
        if (!table)
            return cmap;
        rewritten[offset] = *table;
        changed = true;
    }
    if (!changed)
        return cmap;
    std::map<quint32, quint32> moved;
    QByteArray body;
    const qsizetype bodyStart = 4 + qsizetype(records) * 8;
    for (const auto &[offset, table] : rewritten) {
        // Old offsets lead to new ones, counted from the start of the character map: with 2
        // records the first subtable lands at 20. The padding keeps each start on a multiple of
        // four.
        moved[offset] = quint32(bodyStart + body.size());
        body += table;
        while (body.size() % 4 != 0)
            body.append('\0');
    }
    QByteArray out = cmap.left(4);
    for (quint16 r = 0; r < records; ++r) {
        const qsizetype record = 4 + qsizetype(r) * 8;
        // The record's first four bytes, its platform and encoding, are kept and only the offset
        // is new. Records that shared a subtable share it again.
        out += cmap.mid(record, 4);
        put32(out, moved.at(u32(cmap, record + 4)));
    }
    return out + body;
}

quint32 checksum(const QByteArray &data)
{
    // The sum runs over big-endian 32-bit words and wraps; zeros fill up the last word of a copy,
    // so the data itself keeps its length.
    quint32 sum = 0;
    QByteArray padded = data;
    while (padded.size() % 4 != 0)
        padded.append('\0');
    for (qsizetype at = 0; at < padded.size(); at += 4)
        sum += u32(padded, at);
    return sum;
}

QByteArray writeSfnt(quint32 flavor, std::vector<Table> tables)
{
    const auto count = quint16(tables.size());
    const auto [power, log] = searchRange(count);
    // The whole font's sum is made with the head table's adjustment at zero.
    for (Table &table : tables)
        if (table.tag == tagOf("head") && table.bytes.size() >= 12)
            std::memset(table.bytes.data() + 8, 0, 4);
    QByteArray out;
    put32(out, flavor);
    put16(out, count);
    put16(out, quint16(power * 16));
    put16(out, log);
    put16(out, quint16(count * 16 - power * 16));
    quint32 at = 12 + quint32(count) * 16;
    for (const Table &table : tables) {
        put32(out, table.tag);
        put32(out, checksum(table.bytes));
        put32(out, at);
        put32(out, quint32(table.bytes.size()));
        // The next table starts on a multiple of four, so 54 bytes take up 56, while the directory
        // keeps the true length. The loop that writes the tables must pad in the same way, or the
        // offsets would miss them.
        at += (quint32(table.bytes.size()) + 3) & ~3u;
    }
    qsizetype headAt = -1;
    for (const Table &table : tables) {
        if (table.tag == tagOf("head"))
            headAt = out.size();
        out += table.bytes;
        while (out.size() % 4 != 0)
            out.append('\0');
    }
    // This comes last because it covers the finished bytes. The field still holds zero, so filling
    // in the constant less the sum makes the whole font add up to 0xB1B0AFBA.
    if (headAt >= 0)
        qToBigEndian<quint32>(0xB1B0AFBAu - checksum(out),
                              reinterpret_cast<uchar *>(out.data()) + headAt + 8);
    return out;
}

} // namespace

QByteArray sfntWithDirectionMarks(const QByteArray &sfnt)
{
    auto tables = readTables(sfnt);
    if (!tables)
        return {};
    const QByteArray *cmap = find(*tables, tagOf("cmap"));
    const std::optional<quint16> invisible = invisibleGlyph(*tables);
    if (!cmap || !invisible)
        return sfnt;
    const std::optional<QByteArray> marked = cmapWithMarks(*cmap, *invisible);
    if (!marked)
        return {};
    // The pointer cmap leads into the tables, so this comparison has to come before the loop below
    // overwrites what it points to.
    if (*marked == *cmap)
        return sfnt;
    for (Table &table : *tables)
        if (table.tag == tagOf("cmap"))
            table.bytes = *marked;
    return writeSfnt(u32(sfnt, 0), std::move(*tables));
}

} // namespace velto::design
