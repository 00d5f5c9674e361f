// The few OpenSSL functions the hand-off uses, from the library opened on first use: linked into
// the program, its thousands of symbol bindings held up every start for a dialog few open.
#pragma once

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <QString>

namespace velto::settings::handoff {

struct CryptoApi
{
    decltype(&RAND_bytes) randBytes = nullptr;
    decltype(&EVP_CIPHER_CTX_new) cipherNew = nullptr;
    decltype(&EVP_CIPHER_CTX_free) cipherFree = nullptr;
    decltype(&EVP_EncryptInit_ex) encryptInit = nullptr;
    decltype(&EVP_CIPHER_CTX_set_padding) setPadding = nullptr;
    decltype(&EVP_EncryptUpdate) encryptUpdate = nullptr;
    decltype(&EVP_aes_256_ecb) aes256Ecb = nullptr;
    decltype(&EVP_sha1) sha1 = nullptr;
    decltype(&PKCS5_PBKDF2_HMAC_SHA1) pbkdf2HmacSha1 = nullptr;
    decltype(&HMAC) hmac = nullptr;
};

// Null, with the reason in `error`, when the library or one of its functions is missing; the
// first call opens it (once for the process, from any thread).
[[nodiscard]] const CryptoApi *cryptoApi(QString *error = nullptr);

// cryptoApi(), or a std::runtime_error naming what is missing.
[[nodiscard]] const CryptoApi &requireCryptoApi();

} // namespace velto::settings::handoff
