/*
 * Reads an organisation's record and turns its optional brand fields into a complete card look,
 * with colours checked for format and for contrast. The read and the stale path are built from the
 * same "/orgs/" text, so a brand write that answers that path reaches the provider.
 * resolveCardBrand() settles the background first, then the text against it, then the accent from
 * the text, and each step needs the one before. The rest derives the shop addresses from the API
 * host and shapes the image uploads and the social links update.
 */
#include "settings/data/brand.h"

#include "state/data/core_providers.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "api/client/uploads.h"
#include "platform/provider_container.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace velto::settings {

namespace {

const QString kBackground = QStringLiteral("#0D6273");
const QString kLightText = QStringLiteral("#EFF3F4");
const QString kDarkText = QStringLiteral("#12222A");
const QString kLightAccent = QStringLiteral("#2E94A6");

QCoro::Task<api::Org> loadOrg(platform::Ref ref, QString orgId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/orgs/") + orgId);
    // The mark lets a change to the brand's look reach this read even when the organisation's path
    // is not named.
    state::readsPaths(ref, {kOrgBrandMark});
    return api->orgs().getOrg(orgId);
}

std::optional<QString> trimmedText(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text->trimmed();
}

} // namespace

const platform::Family<platform::FutureProvider<api::Org>, QString> orgBrandProvider{
    "orgBrandProvider", loadOrg, platform::kAutoDispose};

state::StalePaths stale::orgBrand(const QString &orgId)
{
    return {QStringLiteral("/orgs/") + orgId};
}

bool isBrandHex(const QString &text)
{
    // Anchored whole: "$" alone lets a colour with a line end after it through.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("#[0-9a-fA-F]{6}")));
    return pattern.match(text).hasMatch();
}

// Expects a text that passed isBrandHex(): the channels are cut at positions 1, 3 and 5, just
// after the "#". White gives 1 and black 0, so their contrast is 1.05 / 0.05 = 21.
double luminance(const QString &hex)
{
    const auto channel = [&hex](int at) {
        const double c = hex.mid(at, 2).toInt(nullptr, 16) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(1) + 0.7152 * channel(3) + 0.0722 * channel(5);
}

double contrast(const QString &a, const QString &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

CardBrand resolveCardBrand(const std::optional<api::Org> &org, const QString &programme)
{
    CardBrand brand;
    // An unset member and a malformed colour are treated alike: both give nothing, so the caller's
    // default applies.
    const auto colour = [&org](std::optional<QString> api::Org::*member) -> std::optional<QString> {
        if (!org || !(*org.*member) || !isBrandHex(*(*org.*member)))
            return std::nullopt;
        return *(*org.*member);
    };
    brand.background = colour(&api::Org::brandBackground).value_or(kBackground);
    // A tie goes to the light text. On the default background the light text has a contrast of
    // about 6.2 and the dark about 2.3, so the light one is taken.
    const QString fallbackText
        = contrast(kLightText, brand.background) >= contrast(kDarkText, brand.background)
              ? kLightText
              : kDarkText;
    const auto own = colour(&api::Org::brandForeground);
    // The organisation's own text colour is dropped below 4.5, even when it is a valid colour. The
    // fallback is the better of the two defaults and is not held to that limit.
    brand.foreground = own && contrast(*own, brand.background) >= kMinimumForegroundContrast
                           ? *own
                           : fallbackText;
    brand.lightText = brand.foreground == kLightText || luminance(brand.foreground) > 0.5;
    const QString name = org ? org->name.trimmed() : QString();
    brand.name = name.isEmpty() ? QStringLiteral("Velto") : name;
    brand.programme
        = programme.trimmed().isEmpty() ? QStringLiteral("Rewards") : programme.trimmed();
    if (org) {
        brand.logo = trimmedText(org->logoUrl);
        brand.cardImage = trimmedText(org->brandCardImage);
    }
    // Chosen last because the default depends on lightText. An own accent is only checked for its
    // format, not its contrast.
    brand.accent
        = colour(&api::Org::brandAccent).value_or(brand.lightText ? kLightAccent : kBackground);
    return brand;
}

std::optional<QString> publicRootDomain(const QString &apiAddress)
{
    const QStringList labels = QUrl(apiAddress).host().split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (labels.size() < 3)
        return std::nullopt;
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (std::all_of(labels.begin(), labels.end(),
                    [](const QString &label) { return digits.match(label).hasMatch(); }))
        return std::nullopt;
    return labels.mid(1).join(QLatin1Char('.'));
}

std::vector<std::pair<QString, QString>> shopAddresses(const std::optional<QString> &slug,
                                                       const std::optional<QString> &root)
{
    if (!slug || slug->isEmpty() || !root || root->isEmpty())
        return {};
    const QString base = QStringLiteral("https://") + *slug + QLatin1Char('.') + *root;
    return {{QStringLiteral("links"), base + QStringLiteral("/")},
            {QStringLiteral("menu"), base + QStringLiteral("/order/menu")},
            {QStringLiteral("order"), base + QStringLiteral("/order/")},
            {QStringLiteral("rewards"), base + QStringLiteral("/rewards")},
            {QStringLiteral("book"), base + QStringLiteral("/book/")}};
}

QCoro::Task<api::Org> uploadBrandImage(std::shared_ptr<api::DashboardApi> api, QString orgId,
                                       api::ApiFilePart part)
{
    api::Org org;
    // The field is compared before the part is moved into a body; after the move it could no
    // longer be relied on.
    if (part.field == QLatin1String("logo")) {
        api::UploadLogoMultipart body;
        body.file = std::move(part);
        org = co_await api->orgs().uploadOrgLogo(orgId, std::move(body));
    } else {
        api::UploadCardImageMultipart body;
        body.file = std::move(part);
        org = co_await api->orgs().uploadOrgCardImage(orgId, std::move(body));
    }
    co_return org;
}

api::UpdateOrgRequest socialLinksRequest(std::map<QString, QString> links)
{
    // The map hands its entries over sorted by key. An empty map still sets the member.
    QList<api::ApiMap<QString>::Entry> entries;
    for (auto &[key, value] : links)
        entries.append({key, value});
    api::UpdateOrgRequest request;
    request.socialLinks = api::ApiMap<QString>(std::move(entries));
    return request;
}

} // namespace velto::settings
