// The rules partner credentials share: a label's username slug, the random username suffix, the
// hand-off passphrase, the Basic authorisation header and the analytics endpoint text, and the
// one door to the system's secure random bytes.
#pragma once

#include "platform/provider.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <map>
#include <stdexcept>

namespace velto::settings::handoff {

// There is no secure random source: nothing that needs one may go ahead.
class InsecureRandomError : public std::runtime_error
{
public:
    InsecureRandomError()
        : std::runtime_error("no secure random source")
    {}
};

// Fills the buffer with uniformly drawn bytes; answers false when there is no secure source.
using SecureRandomFill = std::function<bool(unsigned char *bytes, std::size_t count)>;
// The system's cryptographically secure generator.
[[nodiscard]] bool systemSecureRandom(unsigned char *bytes, std::size_t count);
// The app's source of secure random bytes; tests replace it.
extern const platform::Provider<SecureRandomFill> secureRandomProvider;

// The code point → text map of the slug's fold, parsed once from the packed table.
[[nodiscard]] const std::map<char32_t, QString> &foldTable();
// Lower-cased, folded to a-z and 0-9, other runs as one "-", no dash at either end, at most
// 40 characters.
[[nodiscard]] QString credentialSlug(const QString &text);
// The slug ("partner" when empty), "-" and the suffix.
[[nodiscard]] QString buildUsername(const QString &label, const QString &suffix);
// Six characters of a-z without l and o, and 2-9; throws InsecureRandomError without a source.
[[nodiscard]] QString randomUsernameSuffix(const SecureRandomFill &random);
// Five groups of four of 2-9 and A-Z without I, L and O, joined by "-"; throws
// InsecureRandomError without a source.
[[nodiscard]] QString generatePassphrase(const SecureRandomFill &random);
// "Basic " and the Base64 of the UTF-8 "username:password".
[[nodiscard]] QString basicAuthHeader(const QString &username, const QString &password);
// The base address without trailing "/", then the orders endpoint with its date placeholders.
[[nodiscard]] QString analyticsUrl(const QString &apiBase);

} // namespace velto::settings::handoff
