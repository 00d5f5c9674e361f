#include "settings/handoff/crypto_library.h"

#include <dlfcn.h>

#include <stdexcept>
#include <type_traits>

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
        void *library = dlopen(VELTO_CRYPTO_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            made.error
                = QStringLiteral("The cryptography library %1 could not be loaded: %2")
                      .arg(QLatin1String(VELTO_CRYPTO_SONAME), QString::fromLocal8Bit(dlerror()));
            return made;
        }
        QString missing;
        const auto find = [library, &missing](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                dlsym(library, name));
            if (!function && missing.isEmpty())
                missing = QLatin1String(name);
        };
        CryptoApi &api = made.api;
        find(api.randBytes, "RAND_bytes");
        find(api.cipherNew, "EVP_CIPHER_CTX_new");
        find(api.cipherFree, "EVP_CIPHER_CTX_free");
        find(api.encryptInit, "EVP_EncryptInit_ex");
        find(api.setPadding, "EVP_CIPHER_CTX_set_padding");
        find(api.encryptUpdate, "EVP_EncryptUpdate");
        find(api.aes256Ecb, "EVP_aes_256_ecb");
        find(api.sha1, "EVP_sha1");
        find(api.pbkdf2HmacSha1, "PKCS5_PBKDF2_HMAC_SHA1");
        find(api.hmac, "HMAC");
        made.complete = missing.isEmpty();
        if (!made.complete)
            made.error = QStringLiteral("The cryptography library %1 does not export %2")
                             .arg(QLatin1String(VELTO_CRYPTO_SONAME), missing);
        return made;
    }();
    return result;
}

} // namespace

const CryptoApi *cryptoApi(QString *error)
{
    const Opened &library = opened();
    if (!library.complete && error)
        *error = library.error;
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
