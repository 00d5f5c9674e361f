/*
 * Forwards a locale and a key to i18n_tr and returns its text.
 */
#include "core/session/core.h"

#include "core/i18n/translate.h"

namespace velto::core {

std::string core_translate(const std::string &locale, const std::string &key)
{
    return i18n_tr(locale, key);
}

} // namespace velto::core
