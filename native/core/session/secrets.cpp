#include "core/session/secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

namespace velto::core {

namespace {

constexpr std::size_t kSecretKeyBytes = 32;
constexpr std::size_t kSecretNonceBytes = 12;
constexpr std::size_t kSecretTagBytes = 16;
constexpr std::string_view kSecretMagic = "VSB1";

std::optional<std::vector<uint8_t>> secret_random(std::size_t n)
{
    std::vector<uint8_t> bytes(n);
    if (RAND_bytes(bytes.data(), static_cast<int>(n)) != 1)
        return std::nullopt;
    return bytes;
}

std::optional<std::vector<uint8_t>> secret_read_key(const std::string &path)
{
    // Never through a link, and only a file of this user that nobody else may read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()
        || (info.st_mode & 077) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<uint8_t> key(kSecretKeyBytes + 1);
    const ssize_t n = ::read(fd, key.data(), key.size());
    ::close(fd);
    if (n != static_cast<ssize_t>(kSecretKeyBytes))
        return std::nullopt;
    key.resize(kSecretKeyBytes);
    return key;
}

struct CipherFree
{
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// The claims this process holds, by key file: flock locks of two descriptors of one file refuse
// each other even in one process, so every holder shares one. Never destroyed: a claim may go
// with a core after static destruction has begun.
struct KeyFileClaims
{
    std::mutex lock;
    std::map<std::string, std::weak_ptr<KeyFileClaim>> held; // guarded by lock
};

KeyFileClaims &key_file_claims()
{
    static auto *claims = new KeyFileClaims;
    return *claims;
}

} // namespace

class KeyFileClaim
{
public:
    explicit KeyFileClaim(int fd)
        : fd_(fd)
    {}
    // Closing the descriptor lets the lock go.
    ~KeyFileClaim() { ::close(fd_); }
    KeyFileClaim(const KeyFileClaim &) = delete;
    KeyFileClaim &operator=(const KeyFileClaim &) = delete;

private:
    int fd_;
};

std::shared_ptr<KeyFileClaim> key_file_claim(const std::string &key_path)
{
    // One claim per file however its path is spelt.
    std::error_code ec;
    const auto canonical = std::filesystem::weakly_canonical(key_path, ec);
    const std::string name = ec ? key_path : canonical.string();
    KeyFileClaims &claims = key_file_claims();
    std::lock_guard g(claims.lock);
    if (auto held = claims.held[name].lock())
        return held;
    const std::string lock_path = name + ".lock";
    const int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    auto claim = std::make_shared<KeyFileClaim>(fd);
    claims.held[name] = claim;
    return claim;
}

bool KeyFileSource::claim()
{
    if (!claim_)
        claim_ = key_file_claim(path_);
    return claim_ != nullptr;
}

std::optional<std::vector<uint8_t>> KeyFileSource::existing() const
{
    return secret_read_key(path_);
}

std::optional<std::vector<uint8_t>> KeyFileSource::key()
{
    // Taken at the first key (a core's open): from then on no other process replaces the file.
    (void)claim();
    if (auto existing = secret_read_key(path_))
        return existing;
    return rotate();
}

std::optional<std::vector<uint8_t>> KeyFileSource::rotate()
{
    // Another process holding the claim keeps sealing with the key it read: replaced under it,
    // what it seals would not open at the next start.
    if (!claim())
        return std::nullopt;
    auto fresh = secret_random(kSecretKeyBytes);
    if (!fresh)
        return std::nullopt;
    // Written under a temporary name with owner-only permissions, then moved into place, so a
    // reader never sees half a key. The name is this writer's own: two sources of one process
    // over one file (both hold the claim) sharing one name each moved the other's half-written
    // file into place, answering a key the file did not hold.
    static std::atomic<uint64_t> writers{0};
    const std::string temp = path_ + ".tmp." + std::to_string(::getpid()) + "."
                             + std::to_string(writers.fetch_add(1, std::memory_order_relaxed));
    // A crashed process of the same id may have left one.
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::nullopt;
    const bool written
        = ::write(fd, fresh->data(), fresh->size()) == static_cast<ssize_t>(fresh->size())
          && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temp.c_str(), path_.c_str()) != 0) {
        ::unlink(temp.c_str());
        return std::nullopt;
    }
    // The rename itself reaches the disk only with its folder.
    const std::string folder = path_.find('/') == std::string::npos
                                   ? std::string(".")
                                   : path_.substr(0, std::max<std::size_t>(path_.rfind('/'), 1));
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return fresh;
}

std::optional<std::vector<uint8_t>> MemoryKeySource::key()
{
    if (key_.empty()) {
        auto fresh = secret_random(kSecretKeyBytes);
        if (!fresh)
            return std::nullopt;
        key_ = std::move(*fresh);
    }
    return key_;
}

std::optional<std::vector<uint8_t>> MemoryKeySource::rotate()
{
    key_.clear();
    return key();
}

bool SecretBox::load()
{
    std::lock_guard g(lock_);
    if (!key_ && source_)
        key_ = source_->key();
    // From here on the key store is asked only by a rotation: a key it could not give is not
    // asked for again by a seal on a runtime worker.
    loaded_ = true;
    return key_.has_value();
}

bool SecretBox::rotate()
{
    std::lock_guard g(lock_);
    if (key_)
        OPENSSL_cleanse(key_->data(), key_->size());
    key_ = source_ ? source_->rotate() : std::nullopt;
    return key_.has_value();
}

std::optional<std::vector<uint8_t>> SecretBox::current_key()
{
    std::lock_guard g(lock_);
    if (!key_ && source_ && !loaded_)
        key_ = source_->key();
    return key_;
}

std::optional<std::vector<uint8_t>> SecretBox::seal(std::string_view label, std::string_view plain)
{
    const auto key = current_key();
    auto nonce = secret_random(kSecretNonceBytes);
    if (!key || !nonce)
        return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, CipherFree> ctx(EVP_CIPHER_CTX_new());
    std::vector<uint8_t> out(kSecretMagic.begin(), kSecretMagic.end());
    out.insert(out.end(), nonce->begin(), nonce->end());
    const std::size_t head = out.size();
    out.resize(head + plain.size() + kSecretTagBytes);
    int n = 0, tail = 0;
    if (!ctx
        || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key->data(), nonce->data())
               != 1
        || EVP_EncryptUpdate(ctx.get(), nullptr, &n,
                             reinterpret_cast<const uint8_t *>(label.data()),
                             static_cast<int>(label.size()))
               != 1
        || EVP_EncryptUpdate(ctx.get(), out.data() + head, &n,
                             reinterpret_cast<const uint8_t *>(plain.data()),
                             static_cast<int>(plain.size()))
               != 1
        || EVP_EncryptFinal_ex(ctx.get(), out.data() + head + n, &tail) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kSecretTagBytes),
                               out.data() + head + plain.size())
               != 1)
        return std::nullopt;
    return out;
}

std::optional<std::string> SecretBox::open(std::string_view label,
                                           const std::vector<uint8_t> &sealed)
{
    const std::size_t head = kSecretMagic.size() + kSecretNonceBytes;
    if (sealed.size() < head + kSecretTagBytes
        || std::memcmp(sealed.data(), kSecretMagic.data(), kSecretMagic.size()) != 0)
        return std::nullopt;
    const auto key = current_key();
    if (!key)
        return std::nullopt;
    const std::size_t length = sealed.size() - head - kSecretTagBytes;
    std::string plain(length, '\0');
    std::vector<uint8_t> tag(sealed.end() - static_cast<std::ptrdiff_t>(kSecretTagBytes),
                             sealed.end());
    std::unique_ptr<EVP_CIPHER_CTX, CipherFree> ctx(EVP_CIPHER_CTX_new());
    int n = 0, tail = 0;
    if (!ctx
        || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key->data(),
                              sealed.data() + kSecretMagic.size())
               != 1
        || EVP_DecryptUpdate(ctx.get(), nullptr, &n,
                             reinterpret_cast<const uint8_t *>(label.data()),
                             static_cast<int>(label.size()))
               != 1
        || EVP_DecryptUpdate(ctx.get(), reinterpret_cast<uint8_t *>(plain.data()), &n,
                             sealed.data() + head, static_cast<int>(length))
               != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kSecretTagBytes),
                               tag.data())
               != 1
        || EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<uint8_t *>(plain.data()) + n, &tail)
               != 1)
        return std::nullopt;
    return plain;
}

std::string secret_key_path_for(const std::string &database_path)
{
    return database_path.empty() ? std::string() : database_path + ".key";
}

} // namespace velto::core
