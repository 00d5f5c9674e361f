/*
 * Turns call arguments into a flat byte buffer and reads result payloads back out of one.
 * Variable-length values carry a 32-bit byte count in front, and optional ones a presence mark.
 * Every read advances one cursor through a single bounds check, so values must be read in exactly
 * the order they were written.
 */
#include "bridge_client/bridge_wire.h"

#include <QStringDecoder>

#include <cstring>
#include <limits>

namespace velto::bridge_client {

void ArgWriter::count(qsizetype n)
{
    // The limit is the signed maximum because the reading side takes lengths as int32_t and
    // refuses negative ones.
    if (n < 0 || n > std::numeric_limits<int32_t>::max())
        throw std::length_error("value too long for the bridge");
    u32(static_cast<uint32_t>(n));
}

void ArgWriter::text(const QString &s)
{
    utf8(s.toUtf8());
}

void ArgWriter::utf8(const QByteArray &utf8Text)
{
    // Counts bytes, not characters: "é" gets a length of 2.
    count(utf8Text.size());
    m_buf.append(utf8Text);
}

void ArgWriter::bytes(const QByteArray &b)
{
    count(b.size());
    m_buf.append(b);
}

void ArgWriter::optionalText(const std::optional<QString> &s)
{
    if (!s)
        return none();
    some();
    text(*s);
}

void ArgWriter::optionalBytes(const std::optional<QByteArray> &b)
{
    if (!b)
        return none();
    some();
    bytes(*b);
}

void ArgWriter::optionalF64(const std::optional<double> &v)
{
    if (!v)
        return none();
    some();
    f64(*v);
}

const char *ResultReader::take(qsizetype n)
{
    // Comparing with what remains avoids overflow in m_pos + n: with 10 bytes and the cursor at 8,
    // n = 3 exceeds 2 and throws, leaving the cursor in place.
    if (n < 0 || n > m_len - m_pos)
        throw BridgeDecodeError("bridge result too short");
    const char *p = m_data + m_pos;
    m_pos += n;
    return p;
}

uint8_t ResultReader::u8()
{
    return static_cast<uint8_t>(*take(1));
}

// Copied with memcpy since a value may start at any offset, aligned or not; bytes are taken in the
// host's order.
#define VELTO_RESULT_READ(T, name)                                                                 \
    T ResultReader::name()                                                                         \
    {                                                                                              \
        T v;                                                                                       \
        std::memcpy(&v, take(sizeof v), sizeof v);                                                 \
        return v;                                                                                  \
    }
VELTO_RESULT_READ(uint16_t, u16)
VELTO_RESULT_READ(int32_t, i32)
VELTO_RESULT_READ(uint32_t, u32)
VELTO_RESULT_READ(int64_t, i64)
VELTO_RESULT_READ(uint64_t, u64)
VELTO_RESULT_READ(double, f64)
#undef VELTO_RESULT_READ

int32_t ResultReader::count()
{
    const int32_t n = i32();
    if (n < 0)
        throw BridgeDecodeError("negative length in a bridge result");
    return n;
}

QString ResultReader::text()
{
    const int32_t n = count();
    const char *p = take(n);
    // Stateless makes a sequence cut off at the end count as an error instead of being held for
    // more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() is lazy: the conversion to QString runs it, so hasError() means something only
    // afterwards.
    QString s = decoder.decode(QByteArrayView(p, n));
    if (decoder.hasError())
        throw BridgeDecodeError("bridge result text is not valid UTF-8");
    return s;
}

QByteArray ResultReader::bytes()
{
    const int32_t n = count();
    const char *p = take(n);
    // A deep copy, so the result may outlive the envelope.
    return QByteArray(p, n);
}

std::optional<QString> ResultReader::optionalText()
{
    if (!present())
        return std::nullopt;
    return text();
}

std::optional<QByteArray> ResultReader::optionalBytes()
{
    if (!present())
        return std::nullopt;
    return bytes();
}

std::optional<int64_t> ResultReader::optionalI64()
{
    if (!present())
        return std::nullopt;
    return i64();
}

void ResultReader::expectEnd() const
{
    if (m_pos != m_len)
        throw BridgeDecodeError("bytes left over in a bridge result");
}

} // namespace velto::bridge_client
