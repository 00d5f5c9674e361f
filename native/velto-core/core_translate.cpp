/*
 * Answers a translation request by passing locale and key to i18n_tr.
 */
#include "velto-core/core.h"

#include "velto-core/i18n/i18n_translate.h"

namespace velto::native {

std::string core_translate(const std::string &locale, const std::string &key)
{
    return i18n_tr(locale, key);
}

}  // namespace velto::native
