// The app's half of the bridge codec: argument encoder and result decoder.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace velto::bridge_client {

// A result the app cannot decode.
class BridgeDecodeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Values go into the buffer back to back, with no tags or padding, so the order and type of the
// calls are the whole format: u8 then i32 gives five bytes, and the reading side has to ask for
// the same types in the same order.
class ArgWriter
{
public:
    void boolean(bool v) { u8(v ? 1 : 0); }
    void u8(uint8_t v) { m_buf.append(static_cast<char>(v)); }
    void u16(uint16_t v) { raw(&v, sizeof v); }
    void i32(int32_t v) { raw(&v, sizeof v); }
    void u32(uint32_t v) { raw(&v, sizeof v); }
    void i64(int64_t v) { raw(&v, sizeof v); }
    void u64(uint64_t v) { raw(&v, sizeof v); }
    void f64(double v) { raw(&v, sizeof v); }
    void count(qsizetype n);
    void text(const QString &s);
    void utf8(const QByteArray &utf8Text);
    void bytes(const QByteArray &b);
    void optionalText(const std::optional<QString> &s);
    void optionalBytes(const std::optional<QByteArray> &b);
    void optionalF64(const std::optional<double> &v);
    void none() { u8(0); }
    void some() { u8(1); }

    [[nodiscard]] const QByteArray &buffer() const { return m_buf; }

private:
    // Copies the value as it lies in memory, so a number keeps the machine's own byte order.
    void raw(const void *p, qsizetype n) { m_buf.append(static_cast<const char *>(p), n); }
    QByteArray m_buf;
};

// Holds only a pointer into the caller's bytes, so the buffer must outlive the reader. m_pos marks
// how far it has read.
class ResultReader
{
public:
    ResultReader(const char *data, qsizetype len)
        : m_data(data)
        , m_len(len)
    {}

    bool boolean() { return u8() != 0; }
    uint8_t u8();
    uint16_t u16();
    int32_t i32();
    uint32_t u32();
    int64_t i64();
    uint64_t u64();
    double f64();
    int32_t count();
    QString text();
    QByteArray bytes();
    bool present() { return u8() != 0; }
    std::optional<QString> optionalText();
    std::optional<QByteArray> optionalBytes();
    std::optional<int64_t> optionalI64();

    template<class F> auto list(F readOne) -> std::vector<decltype(readOne(*this))>
    {
        const int32_t n = count();
        std::vector<decltype(readOne(*this))> out;
        // Checked before reserve, so a corrupt count fails as a decode error instead of asking for
        // a huge allocation. The test takes each element to fill at least one byte: with 12 bytes
        // left, a count of 13 is refused.
        if (n > m_len - m_pos)
            throw BridgeDecodeError("list count exceeds the result");
        out.reserve(static_cast<std::size_t>(n));
        for (int32_t i = 0; i < n; ++i)
            out.push_back(readOne(*this));
        return out;
    }

    void expectEnd() const;

private:
    const char *take(qsizetype n);
    const char *m_data;
    qsizetype m_len;
    qsizetype m_pos = 0;
};

} // namespace velto::bridge_client
