/*
 * Converts between JSON and the client's C++ values, and writes values as text for queries and
 * paths. Readers come in two families with matching rules: the dec functions take a JsonArg and
 * throw an ApiException naming the path, the tape functions take a TapeArg and throw a bare
 * TapeMiss. Both may take their strings from the AnswerTextPool that is current on the thread. The
 * pool packs short texts into shared blocks and settles the reference counts when it is destroyed,
 * so decoded strings can outlive it. Date-times are held as microseconds since 1970 in UTC.
 */
#include "api/codec.h"

#include <QDate>
#include <QDateTime>
#include <QStringDecoder>
#include <QTime>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace velto::api {

namespace {

constexpr qsizetype kCodecGotTextLimit = 60;

QString codecPathText(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
constexpr std::int64_t codecDaysFromCivil(std::int64_t year, unsigned month, unsigned day)
{
    // Counts years from March, so that the leap day comes last in its year and does not shift the
    // months after it.
    year -= month <= 2;
    // Integer division rounds toward zero; taking off 399 first makes negative years round down,
    // so yearOfEra stays within 0 to 399. Year -1 gives era -1 and yearOfEra 399.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 400 years have 146097 days. For 1970-01-01 the shifted year is 1969, so era 4, yearOfEra
    // 369, dayOfYear 306 and dayOfEra 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + std::int64_t(dayOfEra) - 719468;
}

struct CodecCivilDate
{
    std::int64_t year;
    unsigned month;
    unsigned day;
};

// Inverse of codecDaysFromCivil, with the same years from March. Day 0 gives era 4, yearOfEra 369,
// dayOfYear 306, shiftedMonth 10, and so 1 January 1970.
constexpr CodecCivilDate codecCivilFromDays(std::int64_t days)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra
        = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    // January and February were counted in the year before, so they get one year back.
    return {std::int64_t(yearOfEra) + era * 400 + (month <= 2), month, day};
}

// month must be within 1 to 12, since it indexes the table directly. February has 28 days in 1900
// and 29 in 2000.
constexpr unsigned codecDaysInMonth(std::int64_t year, unsigned month)
{
    constexpr std::array<unsigned, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Reads exactly count digits at position; false when they are not all digits.
bool codecDigits(std::string_view text, size_t &position, size_t count, unsigned &out)
{
    if (position + count > text.size())
        return false;
    unsigned value = 0;
    for (size_t i = 0; i < count; ++i) {
        const char c = text[position + i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + unsigned(c - '0');
    }
    // position and out change only on success.
    position += count;
    out = value;
    return true;
}

// Past the end counts as no match, so the parser can test the next character without checking the
// length first.
bool codecAt(std::string_view text, size_t position, char c)
{
    return position < text.size() && text[position] == c;
}

// Converts only when nothing is lost: 3.0 gives 3, while 3.5, NaN, infinity and 2^63 set ok to
// false and give 0. The test comes before the cast, because casting a double that is out of range
// is undefined behaviour.
std::int64_t codecCheckedDouble(double number, bool &ok)
{
    // 2^63 itself does not fit; every double below it that is integral does.
    constexpr double kLimit = 9223372036854775808.0;
    ok = std::isfinite(number) && std::trunc(number) == number && number >= -kLimit
         && number < kLimit;
    return ok ? static_cast<std::int64_t>(number) : 0;
}

// The "N" form of a reader: none for an absent value or JSON null.
template<auto Read>
auto codecNullable(JsonArg value, std::string_view path)
    -> std::optional<decltype(Read(value, path))>
{
    if (value.isNull())
        return std::nullopt;
    // A value of the wrong type still throws from Read and does not turn into an empty optional.
    return Read(value, path);
}

} // namespace

// Names the kind of a value for error messages. Only strings show their content, quoted and cut
// after 60 UTF-16 units; an absent value reads the same as JSON null.
QString describeJsonValue(JsonArg value)
{
    const boost::json::value *json = value.get();
    if (!json)
        return QStringLiteral("Null");
    switch (json->kind()) {
    case boost::json::kind::null:
        return QStringLiteral("Null");
    case boost::json::kind::bool_:
        return QStringLiteral("bool");
    case boost::json::kind::int64:
    case boost::json::kind::uint64:
        return QStringLiteral("int");
    case boost::json::kind::double_:
        return QStringLiteral("double");
    case boost::json::kind::array:
        return QStringLiteral("List");
    case boost::json::kind::object:
        return QStringLiteral("Map");
    case boost::json::kind::string: {
        const boost::json::string &string = json->get_string();
        QString text = QString::fromUtf8(string.data(), qsizetype(string.size()));
        if (text.size() > kCodecGotTextLimit)
            text = text.left(kCodecGotTextLimit) + QChar(0x2026);
        return QLatin1Char('"') + text + QLatin1Char('"');
    }
    }
    return QStringLiteral("Null");
}

// Builds the exception and leaves the throwing to the caller. A number at path "name" where text
// is wanted reads: Unexpected server data at name: expected a string, got int.
ApiException decodeError(std::string_view path, std::string_view expected, JsonArg value)
{
    const QString message = QStringLiteral("Unexpected server data at ") + codecPathText(path)
                            + QStringLiteral(": expected ") + codecPathText(expected)
                            + QStringLiteral(", got ") + describeJsonValue(value)
                            + QLatin1Char('.');
    // details holds copies of both texts and of the whole value, so the exception can outlive the
    // document it reports on.
    boost::json::object details;
    details.emplace("path", boost::json::string_view(path.data(), path.size()));
    details.emplace("expected", boost::json::string_view(expected.data(), expected.size()));
    details.emplace("value", value.get() ? *value.get() : boost::json::value());
    return ApiException(0, QString::fromLatin1(kApiCodeDecode), message, std::move(details));
}

// The number's stored kind does not decide: a uint64 that fits and a double without a fraction are
// taken too, so 7 and 7.0 both give 7. Each break leads to the one throw at the end.
qint64 decInt(JsonArg value, std::string_view path)
{
    if (const boost::json::value *json = value.get()) {
        switch (json->kind()) {
        case boost::json::kind::int64:
            return json->get_int64();
        case boost::json::kind::uint64:
            if (json->get_uint64() <= std::uint64_t(std::numeric_limits<qint64>::max()))
                return qint64(json->get_uint64());
            break;
        case boost::json::kind::double_: {
            bool ok = false;
            const std::int64_t number = codecCheckedDouble(json->get_double(), ok);
            if (ok)
                return number;
            break;
        }
        default:
            break;
        }
    }
    throw decodeError(path, "an integer", value);
}

std::optional<qint64> decIntN(JsonArg value, std::string_view path)
{
    return codecNullable<decInt>(value, path);
}

// Accepts whole numbers, since JSON may write 2.0 as 2. Integers larger than 2^53 may be rounded
// to a nearby double.
double decDouble(JsonArg value, std::string_view path)
{
    if (const boost::json::value *json = value.get()) {
        switch (json->kind()) {
        case boost::json::kind::double_:
            return json->get_double();
        case boost::json::kind::int64:
            return double(json->get_int64());
        case boost::json::kind::uint64:
            return double(json->get_uint64());
        default:
            break;
        }
    }
    throw decodeError(path, "a number", value);
}

std::optional<double> decDoubleN(JsonArg value, std::string_view path)
{
    return codecNullable<decDouble>(value, path);
}

bool decBool(JsonArg value, std::string_view path)
{
    if (const boost::json::value *json = value.get(); json && json->is_bool())
        return json->get_bool();
    throw decodeError(path, "true or false", value);
}

std::optional<bool> decBoolN(JsonArg value, std::string_view path)
{
    return codecNullable<decBool>(value, path);
}

namespace {

// The pool in use on this thread, or null. Its constructor and destructor move this pointer, so
// the string readers find the pool without being handed it.
thread_local AnswerTextPool *t_answerTextPool = nullptr;

// A block takes about 500 bytes. Small, because Qt grows a copy of a shared text (a + b makes
// one) keeping the room before it in its block, and because one text kept keeps its block.
constexpr qsizetype kTextBlockChars = 240;
// The references a block holds while its pool lives, in place of those of the texts the pool
// hands out: a text dropped meanwhile takes its reference from these, so the block cannot be
// freed under the others, and the texts handed out are added once, when the pool goes.
constexpr int kTextBlockHeldRefs = 1 << 30;
// Copies made of a text while its pool lives count above the held references: an answer large
// enough to repeat a text 2^30 times reads its texts one allocation each.
constexpr std::size_t kPooledBodyMax = std::size_t(1) << 28;

// Longer texts (notes, addresses) rarely repeat.
constexpr std::size_t kPooledTextMax = 48;

// A text's first bytes as whole words, zero-padded, and its length: the text itself for one of up
// to kSlotBytes bytes.
template<std::size_t Words> struct PooledTextHead
{
    std::uint64_t words[Words] = {};
};

// Goes through memcpy because data may have any alignment. Eight bytes must be readable there.
std::uint64_t pooledTextWord(const char *data)
{
    std::uint64_t word = 0;
    std::memcpy(&word, data, 8);
    return word;
}

std::uint64_t pooledTextHalf(const char *data)
{
    std::uint32_t half = 0;
    std::memcpy(&half, data, 4);
    return half;
}

// Read in whole-word loads, never through a copy of the bytes into the head: the words read
// back right after such a copy would wait for its narrower stores.
template<std::size_t Words> PooledTextHead<Words> pooledTextHead(std::string_view text)
{
    // Starts as zeros, and bytes past the end of the text stay zero, so equal texts have heads
    // that memcmp finds equal.
    PooledTextHead<Words> head;
    const char *const data = text.data();
    const std::size_t size = text.size();
    if constexpr (std::endian::native != std::endian::little) {
        std::memcpy(head.words, data, std::min(size, sizeof head.words));
    } else if (size >= 8) {
        const std::size_t bytes = std::min(size, sizeof head.words);
        std::size_t at = 0;
        for (; at + 8 <= bytes; at += 8)
            head.words[at / 8] = pooledTextWord(data + at);
        // The last part word from the eight bytes that end the head, its earlier bytes shifted out.
        if (at < bytes)
            head.words[at / 8] = pooledTextWord(data + bytes - 8) >> (8 * (8 - (bytes - at)));
    } else if (size >= 4) {
        // Two loads that overlap on equal bytes.
        head.words[0] = pooledTextHalf(data) | pooledTextHalf(data + size - 4) << (8 * (size - 4));
    } else {
        // Places up to three bytes as a little-endian load would. Without the unsigned char cast,
        // a byte from 0x80 up could spread its sign over the higher bytes.
        for (std::size_t at = 0; at < size; ++at)
            head.words[0] |= std::uint64_t(static_cast<unsigned char>(data[at])) << (8 * at);
    }
    return head;
}

// The words of the head that hold the text, and the last eight bytes of a longer text: the texts
// are ids, codes and names of a few words.
template<std::size_t Words>
std::uint64_t pooledTextHash(const PooledTextHead<Words> &head, std::string_view text)
{
    constexpr std::uint64_t kMultiplier = 0xff51afd7ed558ccdull;
    // The length enters the start value, since zero padding alone would give a text and the same
    // text plus a zero byte equal words.
    std::uint64_t hash = 0x9e3779b97f4a7c15ull ^ text.size();
    const auto mix = [&hash](std::uint64_t word) {
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 32;
    };
    const std::size_t words = std::min<std::size_t>(Words, (text.size() + 7) / 8);
    for (std::size_t at = 0; at < words; ++at)
        mix(head.words[at]);
    // Bytes between the head and the last eight do not enter the hash, so long texts can collide;
    // text() compares those bytes itself.
    if (text.size() > sizeof head.words)
        mix(pooledTextWord(text.data() + text.size() - 8));
    return hash ^ (hash >> 29);
}

// Writes the UTF-16 of utf8 at out (room for utf8.size() units) as QString::fromUtf8 reads it.
char16_t *writeUtf16(std::string_view utf8, char16_t *out)
{
    const auto *in = reinterpret_cast<const unsigned char *>(utf8.data());
    const std::size_t size = utf8.size();
    std::size_t at = 0;
    // ASCII maps byte to unit, so plain texts never reach the decoder. At the first byte from 0x80
    // up, the decoder below starts again from the beginning and overwrites what was written here.
    while (at < size && in[at] < 0x80) {
        out[at] = in[at];
        ++at;
    }
    if (at == size)
        return out + at;
    // The whole text as Qt decodes it: the decoder drops a byte order mark where the text opens,
    // as fromUtf8 does, and only there.
    thread_local QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    return reinterpret_cast<char16_t *>(decoder.appendToBuffer(
        reinterpret_cast<QChar *>(out), QByteArrayView(in, qsizetype(size))));
}

} // namespace

// Becomes the thread's current pool and remembers the one before it, so pools can nest. They must
// go in reverse order, on the thread that made them, because the destructor puts the remembered
// one back.
AnswerTextPool::AnswerTextPool(std::size_t bodySize)
    : m_pooled(bodySize <= kPooledBodyMax)
    , m_outer(t_answerTextPool)
{
    // About one slot per 64 bytes of answer, between 8 and 4096 (256 KB): a small answer, read
    // at every reload of a page, zeroed 4 KB of slots it had no texts for.
    std::size_t count = 8;
    // Doubling keeps count a power of two, which the mask relies on. A 10000-byte answer ends at
    // 256 slots, as 128 * 64 = 8192 is still too few.
    while (count < 4096 && count * 64 < bodySize)
        count *= 2;
    m_slots = std::make_unique<Slot[]>(count);
    m_mask = count - 1;
    t_answerTextPool = this;
}

// Swaps the held references for the real number. With three texts handed out and one dropped, the
// count stands at 2^30 - 1; adding 3 - 2^30 leaves 2, and the last of those strings frees the
// block later. A sum of zero means no string is left, so the block is freed here.
AnswerTextPool::~AnswerTextPool()
{
    for (const Block &block : m_blocks) {
        const int change = block.texts - kTextBlockHeldRefs;
        // fetchAndAddOrdered returns the value before the addition, hence the second + change. The
        // step is atomic because other threads may be dropping strings of this block.
        if (block.data->ref_.fetchAndAddOrdered(change) + change == 0)
            QTypedArrayData<char16_t>::deallocate(block.data);
    }
    t_answerTextPool = m_outer;
}

AnswerTextPool *AnswerTextPool::current() noexcept
{
    return t_answerTextPool;
}

// Looks for an equal earlier text in a pair of slots and reuses its characters, or writes new
// ones. Empty texts, long texts and all texts of an oversized answer go through QString::fromUtf8
// instead. A slot keeps a pointer to the bytes of utf8, so these must stay in place while the pool
// is in use.
QString AnswerTextPool::text(std::string_view utf8)
{
    if (utf8.empty() || utf8.size() > kPooledTextMax || !m_pooled)
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    static_assert(kPooledTextMax <= 255, "a slot keeps a text's length in a byte");
    constexpr std::size_t kWords = kSlotBytes / 8;
    const PooledTextHead<kWords> head = pooledTextHead<kWords>(utf8);
    const std::uint64_t hash = pooledTextHash(head, utf8);
    // Clearing the lowest bit gives an even index, so the second slot of the pair is in range too.
    // With 16 slots, a hash whose low bits are 13 leads to slots 12 and 13.
    Slot *const pair = &m_slots[std::size_t(hash) & m_mask & ~std::size_t(1)];
    for (Slot *slot = pair; slot != pair + 2; ++slot) {
        // The first slot of a pair is filled before the second and none is emptied again, so a
        // free one ends the search.
        if (!slot->text)
            break;
        if (slot->size != utf8.size()
            || std::memcmp(slot->head, head.words, sizeof head.words) != 0)
            continue;
        // The head covers only the first kSlotBytes bytes; the rest is compared with the earlier
        // text's bytes in the answer.
        if (utf8.size() > kSlotBytes
            && std::memcmp(slot->data + kSlotBytes, utf8.data() + kSlotBytes,
                           utf8.size() - kSlotBytes)
                   != 0)
            continue;
        slot->met = true;
        return handOut(slot->block, slot->text, slot->textSize);
    }
    const Written written = blockText(utf8);
    // A free slot first, else one whose text came once.
    Slot *const free = !pair[0].text || (pair[1].text && !pair[0].met) ? &pair[0] : &pair[1];
    // Once both texts of the pair have been met again, neither gives way: the new text is handed
    // out, but no slot remembers it. A text that is replaced stays in its block, so strings made
    // from it remain valid.
    if (!free->text || !free->met) {
        std::memcpy(free->head, head.words, sizeof head.words);
        free->data = utf8.data();
        free->text = written.text;
        free->block = written.block;
        free->size = std::uint8_t(utf8.size());
        free->textSize = std::uint8_t(written.textSize);
        free->met = false;
    }
    return handOut(written.block, written.text, written.textSize);
}

// Writes the text afresh even if it came before and records it in no slot, so no other handed-out
// text starts out on the same characters. It still shares its block, and with it the reference
// count.
QString AnswerTextPool::ownText(std::string_view utf8)
{
    if (utf8.empty() || utf8.size() > kPooledTextMax || !m_pooled)
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    const Written written = blockText(utf8);
    return handOut(written.block, written.text, written.textSize);
}

// Appends the text to the current block, or starts a new block and leaves the rest of the old one
// unused. Callers pass at most 48 bytes, so 49 units are enough and a fresh block of 240 has room.
AnswerTextPool::Written AnswerTextPool::blockText(std::string_view utf8)
{
    // UTF-16 never takes more units than UTF-8 takes bytes; one more for the terminating zero Qt
    // expects after a string's own data.
    const auto room = qsizetype(utf8.size()) + 1;
    if (m_blockEnd - m_blockNext < room) {
        // Room first, so that a block is never left unrecorded.
        if (m_blocks.size() == m_blocks.capacity())
            m_blocks.reserve(std::max<std::size_t>(16, 2 * m_blocks.size()));
        auto [data, begin] = QTypedArrayData<char16_t>::allocate(kTextBlockChars);
        if (!data)
            throw std::bad_alloc();
        data->ref_.storeRelaxed(kTextBlockHeldRefs);
        m_blocks.push_back(Block{data, 0});
        m_blockNext = begin;
        m_blockEnd = begin + kTextBlockChars;
    }
    char16_t *const begin = m_blockNext;
    char16_t *const end = writeUtf16(utf8, begin);
    *end = u'\0';
    m_blockNext = end + 1;
    // The block is given by index, since growing m_blocks moves its entries.
    return {begin, std::uint32_t(end - begin), std::uint32_t(m_blocks.size() - 1)};
}

// Builds a string over the characters without touching the atomic count. The DataPointer
// constructor takes over a reference and adds none, so one of the held references stands for this
// string until the destructor settles the sum from texts.
QString AnswerTextPool::handOut(std::uint32_t block, char16_t *text, std::uint32_t textSize)
{
    Block &owner = m_blocks[block];
    ++owner.texts;
    return QString(QString::DataPointer(owner.data, text, textSize));
}

namespace {

QString codecText(std::string_view utf8)
{
    if (AnswerTextPool *pool = t_answerTextPool)
        return pool->text(utf8);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

} // namespace

QString decString(JsonArg value, std::string_view path)
{
    if (const boost::json::value *json = value.get(); json && json->is_string()) {
        const boost::json::string &string = json->get_string();
        return codecText(std::string_view(string.data(), string.size()));
    }
    throw decodeError(path, "a string", value);
}

std::optional<QString> decStringN(JsonArg value, std::string_view path)
{
    return codecNullable<decString>(value, path);
}

// Reads a date, alone or with a time and an optional zone, and gives nullopt when the text does
// not fit. Seconds and fraction may be left out, and a date alone means local midnight. at is the
// next unread character, and a failed step returns at once.
std::optional<ApiDateTime> parseApiDateTime(std::string_view text)
{
    size_t at = 0;
    unsigned part = 0;
    std::int64_t year = 0;
    if (codecAt(text, 0, '+') || codecAt(text, 0, '-')) {
        // Expanded years ("+012345", "-000001"), as written for years outside 0000-9999.
        const bool negative = text[0] == '-';
        at = 1;
        if (!codecDigits(text, at, 6, part))
            return std::nullopt;
        year = negative ? -std::int64_t(part) : std::int64_t(part);
    } else {
        if (!codecDigits(text, at, 4, part))
            return std::nullopt;
        year = part;
    }
    unsigned month = 0;
    unsigned day = 0;
    if (!codecAt(text, at++, '-') || !codecDigits(text, at, 2, month) || !codecAt(text, at++, '-')
        || !codecDigits(text, at, 2, day))
        return std::nullopt;
    // The month is tested before codecDaysInMonth uses it as an index. 2023-02-29 fails here.
    if (month < 1 || month > 12 || day < 1 || day > codecDaysInMonth(year, month))
        return std::nullopt;

    unsigned hour = 0;
    unsigned minute = 0;
    unsigned second = 0;
    std::int64_t micros = 0;
    std::optional<std::int64_t> offsetSeconds;
    if (at < text.size()) {
        const char separator = text[at++];
        if (separator != 'T' && separator != 't' && separator != ' ')
            return std::nullopt;
        if (!codecDigits(text, at, 2, hour) || !codecAt(text, at++, ':')
            || !codecDigits(text, at, 2, minute))
            return std::nullopt;
        if (codecAt(text, at, ':')) {
            ++at;
            if (!codecDigits(text, at, 2, second))
                return std::nullopt;
            if (codecAt(text, at, '.') || codecAt(text, at, ',')) {
                ++at;
                // Up to six digits count; further digits are below a microsecond.
                size_t digits = 0;
                while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
                    if (digits < 6)
                        micros = micros * 10 + (text[at] - '0');
                    ++digits;
                    ++at;
                }
                if (digits == 0)
                    return std::nullopt;
                // Brings a short fraction to microseconds: .5 was read as 5 and becomes 500000.
                // For .1234567 the seventh digit was skipped, and 123456 stays.
                for (size_t i = digits; i < 6; ++i)
                    micros *= 10;
            }
        }
        if (hour > 23 || minute > 59 || second > 59)
            return std::nullopt;
        if (codecAt(text, at, 'Z') || codecAt(text, at, 'z')) {
            ++at;
            offsetSeconds = 0;
        } else if (codecAt(text, at, '+') || codecAt(text, at, '-')) {
            const bool negative = text[at++] == '-';
            unsigned offsetHours = 0;
            unsigned offsetMinutes = 0;
            if (!codecDigits(text, at, 2, offsetHours))
                return std::nullopt;
            // "+02", "+0200" and "+02:00"; a colon needs the minutes after it.
            const bool colon = codecAt(text, at, ':');
            if (colon)
                ++at;
            // After a colon the minutes are required, so "+02:" fails, while "+02" at the end of
            // the text keeps zero minutes.
            if ((colon || at < text.size()) && !codecDigits(text, at, 2, offsetMinutes))
                return std::nullopt;
            if (offsetHours > 23 || offsetMinutes > 59)
                return std::nullopt;
            const std::int64_t seconds = offsetHours * 3600 + offsetMinutes * 60;
            offsetSeconds = negative ? -seconds : seconds;
        }
        if (at != text.size())
            return std::nullopt;
    }

    std::int64_t secondsSinceEpoch = 0;
    if (offsetSeconds) {
        // The offset says how far the written time is ahead of UTC, so it is subtracted:
        // 10:00+02:00 is 08:00 UTC.
        secondsSinceEpoch = codecDaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60
                            + second - *offsetSeconds;
    } else {
        // No zone given: local time of this machine.
        if (year < std::numeric_limits<int>::min() || year > std::numeric_limits<int>::max())
            return std::nullopt;
        const QDate date{int(year), int(month), int(day)};
        const QTime time{int(hour), int(minute), int(second)};
        const QDateTime local(date, time, Qt::LocalTime);
        if (local.isValid()) {
            secondsSinceEpoch = local.toSecsSinceEpoch();
        } else {
            // A wall time skipped when the clocks went forward: read it with the offset in force
            // a day earlier (before the change), as the service's own clients do.
            const qint64 wallAsUtc = QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
            // If the offset before the change was +01:00, a skipped 02:30 becomes 01:30 UTC, which
            // the clock shows as 03:30 after moving one hour forward.
            const QDateTime before
                = QDateTime::fromSecsSinceEpoch(wallAsUtc - 86400, Qt::LocalTime);
            if (!before.isValid())
                return std::nullopt;
            secondsSinceEpoch = wallAsUtc - before.offsetFromUtc();
        }
    }
    // The fraction counts forward before 1970 too: 1969-12-31T23:59:59.5Z is -1 second plus
    // 500000, so -500000 microseconds.
    return ApiDateTime(std::chrono::microseconds(secondsSinceEpoch * 1'000'000 + micros));
}

ApiDateTime decDateTime(JsonArg value, std::string_view path)
{
    if (const boost::json::value *json = value.get(); json && json->is_string()) {
        const boost::json::string &string = json->get_string();
        if (std::optional<ApiDateTime> parsed
            = parseApiDateTime(std::string_view(string.data(), string.size())))
            return *parsed;
    }
    throw decodeError(path, "a date-time", value);
}

std::optional<ApiDateTime> decDateTimeN(JsonArg value, std::string_view path)
{
    return codecNullable<decDateTime>(value, path);
}

// Follows decInt case for case on a tape token, but the exception is given neither path nor value.
qint64 tapeInt(TapeArg value)
{
    if (const TapeToken *token = value.get()) {
        switch (token->kind()) {
        case TapeKind::Int64:
            return token->int64();
        case TapeKind::Uint64:
            if (token->uint64() <= std::uint64_t(std::numeric_limits<qint64>::max()))
                return qint64(token->uint64());
            break;
        case TapeKind::Double: {
            bool ok = false;
            const std::int64_t number = codecCheckedDouble(token->real(), ok);
            if (ok)
                return number;
            break;
        }
        default:
            break;
        }
    }
    throw TapeMiss();
}

double tapeDouble(TapeArg value)
{
    if (const TapeToken *token = value.get()) {
        switch (token->kind()) {
        case TapeKind::Double:
            return token->real();
        case TapeKind::Int64:
            return double(token->int64());
        case TapeKind::Uint64:
            return double(token->uint64());
        default:
            break;
        }
    }
    throw TapeMiss();
}

bool tapeBool(TapeArg value)
{
    // A tape bool is read through the token's integer, where any value but zero means true.
    if (const TapeToken *token = value.get(); token && token->kind() == TapeKind::Bool)
        return token->int64() != 0;
    throw TapeMiss();
}

QString tapeString(TapeArg value)
{
    if (const TapeToken *token = value.get(); token && token->kind() == TapeKind::String)
        return codecText(tapeText(*token));
    throw TapeMiss();
}

// Uses ownText, so an equal earlier text does not lend its characters. With no pool on the thread,
// fromUtf8 makes a new string.
QString tapeOwnString(TapeArg value)
{
    if (const TapeToken *token = value.get(); token && token->kind() == TapeKind::String) {
        const std::string_view utf8 = tapeText(*token);
        if (AnswerTextPool *pool = t_answerTextPool)
            return pool->ownText(utf8);
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    }
    throw TapeMiss();
}

ApiDateTime tapeDateTime(TapeArg value)
{
    if (const TapeToken *token = value.get(); token && token->kind() == TapeKind::String) {
        if (std::optional<ApiDateTime> parsed = parseApiDateTime(tapeText(*token)))
            return *parsed;
    }
    throw TapeMiss();
}

// The reference points into the parsed document, which must stay alive while it is used;
// decJsonMap returns a copy instead.
const boost::json::object &decObjectRef(JsonArg value, std::string_view path)
{
    if (const boost::json::value *json = value.get(); json && json->is_object())
        return json->get_object();
    throw decodeError(path, "an object", value);
}

boost::json::object decJsonMap(JsonArg value, std::string_view path)
{
    // Naming the default storage keeps the copy off the source document's memory resource, so it
    // does not depend on that resource's lifetime.
    return boost::json::object(decObjectRef(value, path), boost::json::storage_ptr());
}

std::optional<boost::json::object> decJsonMapN(JsonArg value, std::string_view path)
{
    return codecNullable<decJsonMap>(value, path);
}

QString encDateTime(ApiDateTime value)
{
    const std::int64_t micros = value.time_since_epoch().count();
    const std::int64_t microsPerDay = std::int64_t(86400) * 1'000'000;
    std::int64_t days = micros / microsPerDay;
    std::int64_t inDay = micros % microsPerDay;
    // Division rounds toward zero, so times before 1970 leave a negative rest. -1 microsecond
    // becomes day -1 with 86399999999 in the day, written as 1969-12-31T23:59:59.999999Z.
    if (inDay < 0) {
        inDay += microsPerDay;
        --days;
    }
    const CodecCivilDate date = codecCivilFromDays(days);
    const std::int64_t seconds = inDay / 1'000'000;
    const std::int64_t fraction = inDay % 1'000'000;

    // The longest result, with a signed six-digit year and six fraction digits, takes 30
    // characters. Microseconds in 64 bits reach no year of more than six digits.
    char buffer[48];
    char *out = buffer;
    // Fills from the right and pads with zeros: 7 at width 2 gives 07. number must not be
    // negative, so the year's sign is written on its own.
    auto putDigits = [&out](std::int64_t number, int width) {
        for (int i = width - 1; i >= 0; --i) {
            out[i] = char('0' + number % 10);
            number /= 10;
        }
        out += width;
    };
    if (date.year >= 0 && date.year <= 9999) {
        putDigits(date.year, 4);
    } else {
        *out++ = date.year < 0 ? '-' : '+';
        putDigits(date.year < 0 ? -date.year : date.year, 6);
    }
    *out++ = '-';
    putDigits(date.month, 2);
    *out++ = '-';
    putDigits(date.day, 2);
    *out++ = 'T';
    putDigits(seconds / 3600, 2);
    *out++ = ':';
    putDigits(seconds / 60 % 60, 2);
    *out++ = ':';
    putDigits(seconds % 60, 2);
    *out++ = '.';
    // Whole milliseconds take three digits, anything finer takes six: 500000 gives .500 and 123456
    // gives .123456.
    if (fraction % 1000 == 0)
        putDigits(fraction / 1000, 3);
    else
        putDigits(fraction, 6);
    *out++ = 'Z';
    return QString::fromLatin1(buffer, qsizetype(out - buffer));
}

std::optional<QString> encDateTimeN(const std::optional<ApiDateTime> &value)
{
    if (!value)
        return std::nullopt;
    return encDateTime(*value);
}

// to_chars gives the shortest text that reads back as the same double. 2.0 comes out as 2 and gets
// its ".0" back, while 0.5, 1e+30, inf and nan stay as they are.
QString queryValue(double value)
{
    char buffer[32];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    QString text = QString::fromLatin1(buffer, qsizetype(result.ptr - buffer));
    // A real keeps its ".0" so the service sees the same text as the number's ordinary form.
    if (std::isfinite(value) && !text.contains(QLatin1Char('.'))
        && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

// Works on UTF-8 bytes and escapes those outside the kept set, so a slash in an id does not split
// the path: a/b becomes a%2Fb. A character of several bytes gets one escape per byte, so é becomes
// %C3%A9.
QString encodePathSegment(const QString &text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QString result;
    result.reserve(utf8.size());
    for (const char byte : utf8) {
        // char may be signed; without the cast, a byte from 0x80 up could give a negative index
        // into kHex.
        const auto c = static_cast<unsigned char>(byte);
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                          || c == '-' || c == '_' || c == '.' || c == '!' || c == '~' || c == '*'
                          || c == '\'' || c == '(' || c == ')';
        if (kept) {
            result += QLatin1Char(char(c));
        } else {
            result += QLatin1Char('%');
            result += QLatin1Char(kHex[c >> 4]);
            result += QLatin1Char(kHex[c & 0xF]);
        }
    }
    return result;
}

// Works on its own copy of the part and changes nothing but the field name, so a part made under
// another name can be sent under the one wanted.
ApiFilePart filePartAs(ApiFilePart part, const QString &field)
{
    if (part.field != field)
        part.field = field;
    return part;
}

} // namespace velto::api
