// The store key in the desktop's secret store. libsecret is opened with dlopen at the first
// use, so neither the build nor the loading of the core depends on it; its few types are
// declared here as its header gives them.
#include "core/session/secrets.h"

#include <dlfcn.h>

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace velto::core {

namespace {

enum SecretAttributeType { kSecretAttributeString = 0 };

struct SecretSchemaAttribute
{
    const char *name;
    SecretAttributeType type;
};

struct SecretSchema
{
    const char *name;
    int flags;
    SecretSchemaAttribute attributes[32];
    int reserved;
    void *reserved1, *reserved2, *reserved3, *reserved4, *reserved5, *reserved6, *reserved7;
};

struct GError;
using LookupSync = char *(*)(const SecretSchema *, void *cancellable, GError **, ...);
using StoreSync = int (*)(const SecretSchema *, const char *collection, const char *label,
                          const char *password, void *cancellable, GError **, ...);
using PasswordFree = void (*)(char *);
using CancellableNew = void *(*)();
using CancellableCancel = void (*)(void *);
using ObjectUnref = void (*)(void *);
using ErrorFree = void (*)(GError *);

constexpr std::chrono::seconds kKeyringPatience{3};

const SecretSchema kStoreKeySchema
    = {"app.velto.dashboard.StoreKey",
       0,
       {{"database", kSecretAttributeString}, {nullptr, kSecretAttributeString}},
       0,
       nullptr,
       nullptr,
       nullptr,
       nullptr,
       nullptr,
       nullptr,
       nullptr};

struct Keyring
{
    LookupSync lookup = nullptr;
    StoreSync store = nullptr;
    PasswordFree password_free = nullptr;
    CancellableNew cancellable_new = nullptr;
    CancellableCancel cancel = nullptr;
    ObjectUnref unref = nullptr;
    ErrorFree error_free = nullptr;
};

// Loaded once per process; none when the library or a symbol is missing.
const Keyring *keyring()
{
    static const std::optional<Keyring> loaded = []() -> std::optional<Keyring> {
        void *library = ::dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return std::nullopt;
        Keyring k;
        k.lookup = reinterpret_cast<LookupSync>(::dlsym(library, "secret_password_lookup_sync"));
        k.store = reinterpret_cast<StoreSync>(::dlsym(library, "secret_password_store_sync"));
        k.password_free = reinterpret_cast<PasswordFree>(::dlsym(library, "secret_password_free"));
        k.cancellable_new = reinterpret_cast<CancellableNew>(::dlsym(library, "g_cancellable_new"));
        k.cancel = reinterpret_cast<CancellableCancel>(::dlsym(library, "g_cancellable_cancel"));
        k.unref = reinterpret_cast<ObjectUnref>(::dlsym(library, "g_object_unref"));
        k.error_free = reinterpret_cast<ErrorFree>(::dlsym(library, "g_error_free"));
        if (!k.lookup || !k.store || !k.password_free || !k.cancellable_new || !k.cancel || !k.unref
            || !k.error_free)
            return std::nullopt; // the library stays loaded: harmless, and never unloaded mid-call
        return k;
    }();
    return loaded ? &*loaded : nullptr;
}

// Cancels the call under way when it has not returned in time (a locked keyring whose prompt
// nobody answers must not hold the caller).
class Watchdog
{
public:
    Watchdog(const Keyring &k, void *cancellable)
        : thread_([this, &k, cancellable] {
            std::unique_lock g(lock_);
            if (!wake_.wait_for(g, kKeyringPatience, [this] { return done_; }))
                k.cancel(cancellable);
        })
    {}
    ~Watchdog()
    {
        {
            std::lock_guard g(lock_);
            done_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

private:
    std::mutex lock_;
    std::condition_variable wake_;
    bool done_ = false; // guarded by lock_
    std::thread thread_;
};

std::optional<std::vector<uint8_t>> key_from_hex(const char *text)
{
    std::vector<uint8_t> key;
    for (const char *p = text; p[0] != '\0' && p[1] != '\0'; p += 2) {
        auto digit = [](char c) -> int {
            if (c >= '0' && c <= '9')
                return c - '0';
            if (c >= 'a' && c <= 'f')
                return c - 'a' + 10;
            return -1;
        };
        const int high = digit(p[0]), low = digit(p[1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        key.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    if (key.size() != 32)
        return std::nullopt;
    return key;
}

// Makes a new key and keeps it in the keyring, replacing the item's old one.
std::optional<std::vector<uint8_t>> keyring_store_fresh(const Keyring &k,
                                                        const std::string &database,
                                                        void *cancellable, GError **error)
{
    std::vector<uint8_t> fresh(32);
    if (RAND_bytes(fresh.data(), static_cast<int>(fresh.size())) != 1)
        return std::nullopt;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : fresh) {
        text += kHex[b >> 4];
        text += kHex[b & 15];
    }
    const bool stored
        = k.store(&kStoreKeySchema, "default", "Velto dashboard store key", text.c_str(),
                  cancellable, error, "database", database.c_str(), nullptr);
    OPENSSL_cleanse(text.data(), text.size());
    if (!stored)
        return std::nullopt;
    return fresh;
}

// Runs `call` with a cancellable the watchdog cancels when the keyring hangs; frees both and
// any error the call leaves. None when no cancellable can be made.
template<class Call>
std::optional<std::vector<uint8_t>> keyring_guarded(const Keyring &k, Call call)
{
    void *cancellable = k.cancellable_new();
    if (cancellable == nullptr)
        return std::nullopt;
    std::optional<std::vector<uint8_t>> key;
    {
        Watchdog watchdog(k, cancellable);
        GError *error = nullptr;
        key = call(cancellable, &error);
        if (error != nullptr)
            k.error_free(error);
    }
    k.unref(cancellable);
    return key;
}

std::optional<std::vector<uint8_t>> keyring_key(const Keyring &k, const std::string &database)
{
    return keyring_guarded(k, [&](void *cancellable, GError **error) {
        std::optional<std::vector<uint8_t>> key;
        char *found
            = k.lookup(&kStoreKeySchema, cancellable, error, "database", database.c_str(), nullptr);
        if (found != nullptr) {
            key = key_from_hex(found);
            k.password_free(found);
        } else if (*error == nullptr) {
            key = keyring_store_fresh(k, database, cancellable, error);
        }
        return key;
    });
}

// Replaces the item with a new key (or makes it); none when the keyring did not take it.
std::optional<std::vector<uint8_t>> keyring_replace(const Keyring &k, const std::string &database)
{
    return keyring_guarded(k, [&](void *cancellable, GError **error) {
        return keyring_store_fresh(k, database, cancellable, error);
    });
}

// The keyring, when there is a session bus to reach it on.
const Keyring *keyring_on_session_bus()
{
    const char *bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (bus == nullptr || bus[0] == '\0')
        return nullptr;
    return keyring();
}

} // namespace

DesktopKeySource::DesktopKeySource(const std::string &database_path)
    : database_(database_path)
    , key_file_(secret_key_path_for(database_path))
{}

std::optional<std::vector<uint8_t>> DesktopKeySource::key()
{
    // Taken at the first key (a core's open), as the key file's own source does.
    (void)key_file_.claim();
    // A key file in place keeps sealing and opening what it sealed before.
    if (auto existing = key_file_.existing())
        return existing;
    if (const Keyring *k = keyring_on_session_bus())
        if (auto key = keyring_key(*k, database_))
            return key;
    return key_file_.key();
}

std::optional<std::vector<uint8_t>> DesktopKeySource::rotate()
{
    // Replaced, keyring item or file, only under this process's claim on the store's key.
    if (!key_file_.claim())
        return std::nullopt;
    // The key lives where key() finds it: the key file when there is one.
    if (key_file_.existing())
        return key_file_.rotate();
    if (const Keyring *k = keyring_on_session_bus())
        if (auto key = keyring_replace(*k, database_))
            return key;
    return key_file_.rotate();
}

} // namespace velto::core
