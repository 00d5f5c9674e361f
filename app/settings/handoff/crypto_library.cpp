/*
 * Looks up each OpenSSL function by name into one table of pointers, kept in a function-local
 * static. Concurrent first calls wait for a single attempt, and its outcome stays for the life of
 * the process. A failed lookup is kept too, so later calls give the same error without trying
 * again.
 */
#include "settings/handoff/crypto_library.h"

#include "platform/opened_library.h"

#include <stdexcept>

namespace velto::settings::handoff {

namespace {

struct Opened
{
    CryptoApi api;
    bool complete = false;
    QString error;
};

const Opened &opened()
{
    static const Opened result = [] {
        Opened made;
        platform::OpenedLibrary library(VELTO_CRYPTO_SONAME);
        CryptoApi &api = made.api;
        library.find(api.randBytes, "RAND_bytes");
        library.find(api.cipherNew, "EVP_CIPHER_CTX_new");
        library.find(api.cipherFree, "EVP_CIPHER_CTX_free");
        library.find(api.encryptInit, "EVP_EncryptInit_ex");
        library.find(api.setPadding, "EVP_CIPHER_CTX_set_padding");
        library.find(api.encryptUpdate, "EVP_EncryptUpdate");
        library.find(api.aes256Ecb, "EVP_aes_256_ecb");
        library.find(api.sha1, "EVP_sha1");
        library.find(api.pbkdf2HmacSha1, "PKCS5_PBKDF2_HMAC_SHA1");
        library.find(api.hmac, "HMAC");
        made.complete = library.complete();
        made.error = library.error(QStringLiteral("The cryptography library"));
        return made;
    }();
    return result;
}

} // namespace

const CryptoApi *cryptoApi(QString *error)
{
    const Opened &library = opened();
    // `error` is written only on failure; on success the caller's string keeps what it held.
    if (!library.complete && error)
        *error = library.error;
    // A partly filled table stays inside, so callers need no check of single pointers.
    return library.complete ? &library.api : nullptr;
}

const CryptoApi &requireCryptoApi()
{
    QString error;
    if (const CryptoApi *api = cryptoApi(&error))
        return *api;
    throw std::runtime_error(error.toStdString());
}

} // namespace velto::settings::handoff
