// Secrets at rest: the access token inside "session:blob" and the staff-device credential in
// "staff:device" are sealed with AES-256-GCM before they reach the store. The key comes from a
// key source, asked once when the core opens (on its job thread, never on a runtime worker): a
// random key file with owner-only permissions next to the database, or a key held in memory for an
// in-memory store. Thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::core {

class SecretKeySource
{
public:
    virtual ~SecretKeySource() = default;
    // The 32-byte key, created on first use; none when it can be neither read nor made.
    [[nodiscard]] virtual std::optional<std::vector<uint8_t>> key() = 0;
    // A new random key in place of the old one, so that a sealed copy left behind (in a free
    // page or an old log) no longer opens with the key beside it; none when it cannot be made
    // or kept.
    [[nodiscard]] virtual std::optional<std::vector<uint8_t>> rotate() = 0;
};

// This process's claim on a key file: an exclusive lock (flock) on "<key file>.lock", shared by
// every holder of it in this process and let go with the last of them (or the process). Two
// processes over one store each keep the key they read at open: one replacing the file under the
// other leaves what the other seals unreadable, so only the claim's holder replaces it.
class KeyFileClaim;
// The claim on the key file at `key_path`, taken or shared; none while another process holds it,
// or when its lock file cannot be made.
[[nodiscard]] std::shared_ptr<KeyFileClaim> key_file_claim(const std::string &key_path);

// A random key kept in a file (mode 0600, created atomically); a file of the wrong size is
// replaced, which makes what it sealed unreadable (a sign-in again), never a crash. The file is
// made or replaced only under this process's claim on it, which the source takes at its first key
// and keeps while it lives.
class KeyFileSource final : public SecretKeySource
{
public:
    explicit KeyFileSource(std::string path)
        : path_(std::move(path))
    {}
    std::optional<std::vector<uint8_t>> key() override;
    // None, the file as it is, while another process holds the claim.
    std::optional<std::vector<uint8_t>> rotate() override;
    // The key already in the file; none when there is no readable one.
    [[nodiscard]] std::optional<std::vector<uint8_t>> existing() const;
    [[nodiscard]] const std::string &path() const { return path_; }
    // Takes the claim (kept from then on) unless held already; false while another process
    // holds it.
    bool claim();

private:
    std::string path_;
    std::shared_ptr<KeyFileClaim> claim_;
};

// The key held by the desktop's secret store (the Secret Service on the session bus, reached
// through libsecret loaded at first use, so opening the core pays nothing for it), under an
// item named after the database. Falls back to the key file when there is no session bus, no
// libsecret, or no answer within three seconds; a key file that already exists is kept in use,
// so what it sealed stays readable. Either is replaced only under the key file's claim.
class DesktopKeySource final : public SecretKeySource
{
public:
    // For the database at `database_path`; its key file is "<database>.key".
    explicit DesktopKeySource(const std::string &database_path);
    std::optional<std::vector<uint8_t>> key() override;
    std::optional<std::vector<uint8_t>> rotate() override;

private:
    std::string database_;
    KeyFileSource key_file_;
};

// A random key for the life of the process (in-memory stores, tests).
class MemoryKeySource final : public SecretKeySource
{
public:
    std::optional<std::vector<uint8_t>> key() override;
    std::optional<std::vector<uint8_t>> rotate() override;

private:
    std::vector<uint8_t> key_;
};

class SecretBox
{
public:
    explicit SecretBox(std::unique_ptr<SecretKeySource> source)
        : source_(std::move(source))
    {}

    // "VSB1", a 12-byte nonce, the cipher text and a 16-byte tag; the label (the store key) is
    // bound as additional data, so a sealed value cannot be moved to another key. None when no
    // key is available: the caller then stores nothing.
    [[nodiscard]] std::optional<std::vector<uint8_t>> seal(std::string_view label,
                                                           std::string_view plain);
    // None for anything that does not open with this key and label.
    [[nodiscard]] std::optional<std::string> open(std::string_view label,
                                                  const std::vector<uint8_t> &sealed);
    // Asks the source for the key now (core open, on its job thread), so that no later seal or
    // open waits for the key store on a runtime worker: after it, only `rotate` asks the source.
    // False when no key is available; nothing is sealed then. Without it, the first use asks.
    bool load();
    // Replaces the key (sign-out, a job): what it sealed no longer opens. False when the source
    // could not keep a new key; the box then holds none.
    bool rotate();

private:
    std::optional<std::vector<uint8_t>> current_key();

    std::mutex lock_;
    std::unique_ptr<SecretKeySource> source_; // guarded by lock_
    std::optional<std::vector<uint8_t>> key_; // guarded by lock_
    bool loaded_ = false;                     // guarded by lock_
};

// Where a store's key file lives: "<database>.key" beside it; empty for an in-memory store.
std::string secret_key_path_for(const std::string &database_path);

} // namespace velto::core
