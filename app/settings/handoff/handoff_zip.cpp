/*
 * Builds the encrypted archive in memory, from the texts to the finished bytes. Each file goes
 * through sealEntry(), which compresses, encrypts and then authenticates it; that order is part of
 * the format. The sealed entries are written one after another behind their local headers, and
 * each one's offset is remembered. The central directory then repeats the headers with those
 * offsets, and the end record says where the directory lies. A failing step throws, so a caller
 * never receives a partial archive.
 */
#include "settings/handoff/handoff_zip.h"

#include "settings/handoff/crypto_library.h"

#include <zlib.h>

#include <array>
#include <memory>
#include <stdexcept>

namespace velto::settings::handoff {

namespace {

// The salt and key sizes belong to AES-256, strength 3 in aesExtra(); they can only change
// together with it.
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kKeyBytes = 32;
// Lets a reader turn down a wrong passphrase before decrypting; about one wrong one in 65,536
// still passes and is caught by the authentication code.
constexpr std::size_t kVerifierBytes = 2;
constexpr std::size_t kAuthBytes = 10;
// Fixed by the format and not stored in the archive: with another count, readers would derive
// other keys.
constexpr int kIterations = 1000;
constexpr quint16 kVersionNeeded = 51; // AES encryption needs ZIP 5.1
// The 3 in the high byte says Unix, so readers take the upper half of the external attributes as a
// file mode.
constexpr quint16 kMadeByUnix = (3 << 8) | kVersionNeeded;
constexpr quint16 kFlags = 0x0801; // encrypted, UTF-8 name
constexpr quint16 kMethodAes = 99;
constexpr quint16 kMethodDeflate = 8;
constexpr quint32 kRegularFile0644 = 0100644;

void put16(QByteArray &out, quint16 value)
{
    out.append(char(value & 0xff));
    out.append(char(value >> 8));
}

// Low half first, as ZIP is little-endian: 0x04034b50 comes out as the bytes 50 4B 03 04.
void put32(QByteArray &out, quint32 value)
{
    put16(out, quint16(value & 0xffff));
    put16(out, quint16(value >> 16));
}

QByteArray rawDeflate(const QByteArray &plain)
{
    z_stream stream{};
    // The negative window size asks for a bare deflate stream, without the zlib header and
    // checksum that ZIP entries don't carry.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY)
        != Z_OK)
        throw std::runtime_error("deflate could not start");
    // The worst-case size, known once the stream is set up, lets a single Z_FINISH call complete;
    // any other result than Z_STREAM_END is a failure.
    QByteArray out(int(deflateBound(&stream, uLong(plain.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.constData()));
    stream.avail_in = uInt(plain.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // Comes before the check so that the stream is released on the throwing path too.
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate did not finish");
    out.resize(qsizetype(stream.total_out));
    return out;
}

// WinZip's AES counter mode: the key stream is AES-256-ECB of a 16-byte little-endian counter
// that starts at 1.
void aesCounterXor(QByteArray &data, const unsigned char *key)
{
    const CryptoApi &crypto = requireCryptoApi();
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(crypto.cipherNew(),
                                                                        crypto.cipherFree);
    if (!ctx || crypto.encryptInit(ctx.get(), crypto.aes256Ecb(), nullptr, key, nullptr) != 1)
        throw std::runtime_error("AES could not start");
    // Only whole 16-byte blocks are encrypted, so no padding and no final call are needed.
    crypto.setPadding(ctx.get(), 0);
    std::array<unsigned char, 16> counter{};
    std::array<unsigned char, 16> stream{};
    for (qsizetype at = 0; at < data.size(); at += 16) {
        // Counting up before use makes the first block 1. The carry moves on only when a byte
        // wraps: FF 00 is followed by 00 01.
        for (unsigned char &byte : counter) {
            if (++byte != 0)
                break;
        }
        int written = 0;
        if (crypto.encryptUpdate(ctx.get(), stream.data(), &written, counter.data(), 16) != 1
            || written != 16)
            throw std::runtime_error("AES failed");
        // The last block may be short: with 20 bytes the second round changes bytes 16 to 19 and
        // drops the rest of the key stream, so the length stays the same.
        for (qsizetype i = at; i < std::min<qsizetype>(at + 16, data.size()); ++i)
            data[i] = char(data[i] ^ char(stream[std::size_t(i - at)]));
    }
}

struct Entry
{
    QByteArray name;
    QByteArray data; // salt, verifier, cipher text, authentication code
    quint32 crc = 0;
    quint32 size = 0;
    quint32 offset = 0;
};

Entry sealEntry(const HandoffFile &file, const QByteArray &passphrase,
                const SecureRandomFill &random)
{
    Entry entry;
    entry.name = file.name.toUtf8();
    const QByteArray plain = file.text.toUtf8();
    entry.crc
        = quint32(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(plain.constData()),
                        uInt(plain.size())));
    entry.size = quint32(plain.size());
    // The counter starts at 1 for every entry, so a new salt, and with it a new key, keeps two
    // entries from sharing a key stream.
    std::array<unsigned char, kSaltBytes> salt{};
    if (!random || !random(salt.data(), salt.size()))
        throw InsecureRandomError();
    const CryptoApi &crypto = requireCryptoApi();
    // 66 bytes from one derivation: 0 to 31 encrypt, 32 to 63 authenticate, 64 and 65 are the
    // verifier.
    std::array<unsigned char, 2 * kKeyBytes + kVerifierBytes> keys{};
    if (crypto.pbkdf2HmacSha1(passphrase.constData(), int(passphrase.size()), salt.data(),
                              int(salt.size()), kIterations, int(keys.size()), keys.data())
        != 1)
        throw std::runtime_error("key derivation failed");
    QByteArray cipher = rawDeflate(plain);
    aesCounterXor(cipher, keys.data());
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned int macSize = 0;
    // Covers the cipher text only; 10 of the 20 bytes of HMAC-SHA1 are stored.
    if (!crypto.hmac(crypto.sha1(), keys.data() + kKeyBytes, int(kKeyBytes),
                     reinterpret_cast<const unsigned char *>(cipher.constData()),
                     std::size_t(cipher.size()), mac.data(), &macSize)
        || macSize < kAuthBytes)
        throw std::runtime_error("authentication code failed");
    entry.data.append(reinterpret_cast<const char *>(salt.data()), qsizetype(salt.size()));
    entry.data.append(reinterpret_cast<const char *>(keys.data()) + 2 * kKeyBytes, kVerifierBytes);
    entry.data.append(cipher);
    entry.data.append(reinterpret_cast<const char *>(mac.data()), kAuthBytes);
    return entry;
}

// The 7 counts the bytes after the length field: version 2, vendor 2, strength 1, real method 2.
// The headers' method field holds 99 instead.
QByteArray aesExtra()
{
    QByteArray extra;
    put16(extra, 0x9901);
    put16(extra, 7);
    put16(extra, 1); // AE-1
    extra.append("AE", 2);
    extra.append(char(3)); // AES-256
    put16(extra, kMethodDeflate);
    return extra;
}

void putCommon(QByteArray &out, const Entry &entry, quint16 time, quint16 date, qsizetype extraSize)
{
    put16(out, kVersionNeeded);
    put16(out, kFlags);
    put16(out, kMethodAes);
    put16(out, time);
    put16(out, date);
    put32(out, entry.crc);
    // The stored size includes salt, verifier and code: 100 compressed bytes count as 128.
    put32(out, quint32(entry.data.size()));
    put32(out, entry.size);
    put16(out, quint16(entry.name.size()));
    put16(out, quint16(extraSize));
}

} // namespace

QByteArray encryptedHandoffZip(const std::vector<HandoffFile> &files, const QString &passphrase,
                               const QDateTime &now, const SecureRandomFill &random)
{
    const QDateTime local = now.toLocalTime();
    const QDate day = local.date();
    const QTime clock = local.time();
    // Years count from 1980, and earlier ones are raised to it: 2026-08-04 is 46 << 9 | 8 << 5 | 4
    // = 23812. Seconds are kept in steps of two, so 45 is stored as 22.
    const quint16 date
        = quint16(((std::max(day.year(), 1980) - 1980) << 9) | (day.month() << 5) | day.day());
    const quint16 time
        = quint16((clock.hour() << 11) | (clock.minute() << 5) | (clock.second() / 2));
    const QByteArray secret = passphrase.toUtf8();
    const QByteArray extra = aesExtra();
    QByteArray out;
    std::vector<Entry> entries;
    for (const HandoffFile &file : files) {
        Entry entry = sealEntry(file, secret, random);
        // Taken before the header is written, since the directory must point at its signature; the
        // first entry has 0.
        entry.offset = quint32(out.size());
        put32(out, 0x04034b50);
        putCommon(out, entry, time, date, extra.size());
        out.append(entry.name);
        out.append(extra);
        out.append(entry.data);
        entries.push_back(std::move(entry));
    }
    const quint32 directory = quint32(out.size());
    for (const Entry &entry : entries) {
        put32(out, 0x02014b50);
        put16(out, kMadeByUnix);
        putCommon(out, entry, time, date, extra.size());
        put16(out, 0); // comment
        put16(out, 0); // disk
        put16(out, 0); // internal attributes
        put32(out, kRegularFile0644 << 16);
        put32(out, entry.offset);
        out.append(entry.name);
        out.append(extra);
    }
    // Must be measured before the end record is added, which is not part of the directory.
    const quint32 directorySize = quint32(out.size()) - directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint16(entries.size()));
    put16(out, quint16(entries.size()));
    put32(out, directorySize);
    put32(out, directory);
    put16(out, 0);
    return out;
}

} // namespace velto::settings::handoff
