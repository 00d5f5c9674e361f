// An organisation's social links, as the settings' brand and links pages and the administration's
// organisation editor edit them: the platforms a shop may link, the address rule, the form and
// the patch sent to the service.
#pragma once

#include "state/forms/form_spec.h"

#include <boost/json/object.hpp>

#include <QString>

#include <array>
#include <map>

namespace velto::state {

struct SocialPlatform
{
    const char *key;
    const char *icon;
    const char *name;
    const char *example;
};

// In the order the fields show.
[[nodiscard]] const std::array<SocialPlatform, 8> &socialPlatforms();

using SocialForm = std::map<QString, QString>;

// Each platform's stored text, or "" when it is absent or not a text.
[[nodiscard]] SocialForm socialLinksToForm(const boost::json::object &links);
// Blank, or a full https address.
[[nodiscard]] bool socialLinkValid(const QString &text);
// Parses as an address with the "https" scheme and a host, and holds no space.
[[nodiscard]] bool isHttpsUrl(const QString &text);
// isHttpsUrl, and no white space of any kind either (a pasted tab or line break).
[[nodiscard]] bool isHttpsUrlWithoutBlanks(const QString &text);
// What goes as "social_links": each typed link trimmed; a cleared link that was stored goes as
// "" so the service drops it; a platform neither typed nor stored is left out.
[[nodiscard]] std::map<QString, QString> socialLinksPatch(const SocialForm &form,
                                                          const boost::json::object &stored);
// The eight fields over an organisation record (read from its "social_links"); none is sent as
// it is, the page sends socialLinksPatch of their texts.
[[nodiscard]] FormSpec socialLinksForm();
// The window width from which the social fields stand two to a row.
inline constexpr int kSocialPairsWidth = 640;

} // namespace velto::state
