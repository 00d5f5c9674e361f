// The brand data the settings pages share: the organisation read, the colours of the loyalty card
// derived from the brand with a contrast rule, the public shop addresses, and the brand writes
// (logo and card image uploads, social links) with what they make stale.
#pragma once

#include "state/data/stale_paths.h"

#include "api/client/orgs.h"
#include "api/request.h"
#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QCoroTask>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace velto::api {
class DashboardApi;
} // namespace velto::api

namespace velto::settings {

// The organisation as the brand page and the links preview read it, per organisation id.
extern const platform::Family<platform::FutureProvider<api::Org>, QString> orgBrandProvider;

// The mark a change of the brand's look makes besides the organisation's path (a links page save).
inline const QString kOrgBrandMark = QStringLiteral("org-brand");

namespace stale {
// The organisation's record: a brand upload or a social links save.
[[nodiscard]] state::StalePaths orgBrand(const QString &orgId);
} // namespace stale

struct CardBrand
{
    QString name;
    QString programme;
    std::optional<QString> logo;
    std::optional<QString> cardImage;
    QString background;
    QString foreground;
    QString accent;
    bool lightText = true;
    bool operator==(const CardBrand &) const = default;
};

inline constexpr double kMinimumForegroundContrast = 4.5;

// "#" and six hexadecimal digits, either case.
[[nodiscard]] bool isBrandHex(const QString &text);
// Relative luminance of a brand colour (WCAG).
[[nodiscard]] double luminance(const QString &hex);
// At least 1: the lighter colour's luminance over the darker's, each plus 0.05.
[[nodiscard]] double contrast(const QString &a, const QString &b);
// The card's look from the organisation (none: the defaults) and the programme's label.
[[nodiscard]] CardBrand resolveCardBrand(const std::optional<api::Org> &org,
                                         const QString &programme);

// The service's built-in production address, from which the shops' public addresses derive.
inline constexpr const char *kProductionApi = "https://api.velto.app";
// The host's labels after the first, when the host has at least three and is not numeric.
[[nodiscard]] std::optional<QString> publicRootDomain(const QString &apiAddress
                                                      = QString::fromLatin1(kProductionApi));
// The shop's links, menu, order, rewards and booking addresses; none without a slug or a root.
[[nodiscard]] std::vector<std::pair<QString, QString>>
shopAddresses(const std::optional<QString> &slug, const std::optional<QString> &root);

// Uploads the logo (field "logo") or the card image (any other field).
[[nodiscard]] QCoro::Task<api::Org> uploadBrandImage(std::shared_ptr<api::DashboardApi> api,
                                                     QString orgId, api::ApiFilePart part);
// The organisation's update that sends only "social_links".
[[nodiscard]] api::UpdateOrgRequest socialLinksRequest(std::map<QString, QString> links);

} // namespace velto::settings
