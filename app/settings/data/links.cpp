/*
 * Loads an organisation's links page, its published form and its QR code through auto-disposed
 * providers keyed by organisation id, and holds the plain functions used to edit and show it. A
 * load goes through state::serviceRead under a service path, and stale::linksPage names the
 * settings and published-page paths again, which ties a save to those reads. Drafts and items are
 * judged by the problem checks and turned into one request body by linksSaveBody, which does not
 * run those checks itself. The remaining functions derive texts, hosts and colours from their
 * arguments and keep no state.
 */
#include "settings/data/links.h"

#include "settings/data/brand.h"
#include "state/forms/social_links.h"

#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"
#include "state/i18n/strings.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "platform/provider_container.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QUrl>

#include <chrono>
#include <cmath>
#include <vector>

namespace velto::settings {

namespace {

const QString kPublicLinksPath = QStringLiteral("/public/orgs/links");

QCoro::Task<api::LinksPageSettings> loadLinksPage(platform::Ref ref, QString orgId)
{
    const auto api = state::serviceRead(ref, linksPagePath(orgId));
    return api->orgs().getLinksPage(orgId);
}

QCoro::Task<api::PublicLinksPage> loadPublicLinks(platform::Ref ref, QString orgId)
{
    const auto api = state::serviceRead(ref, kPublicLinksPath, std::chrono::seconds(60));
    // What the public page shows besides its own settings: the organisation's name, logo,
    // colours and social links, its branches, and whether the programme is on.
    state::readsPaths(ref, {QStringLiteral("/orgs/") + orgId, QStringLiteral("/branches"),
                            QStringLiteral("/loyalty/settings")});
    return api->orgs().publicOrgLinks(orgId);
}

QCoro::Task<api::QrResponse> loadLinksQr(platform::Ref ref, QString orgId)
{
    const auto api
        = state::serviceRead(ref, QStringLiteral("/orgs/") + orgId + QStringLiteral("/links-qr"));
    co_return co_await api->qr().orgLinksQr(orgId);
}

QString kindOf(const api::LinksPageItem &item)
{
    return item.kind.value();
}

} // namespace

QString linksPagePath(const QString &orgId)
{
    return QStringLiteral("/orgs/") + orgId + QStringLiteral("/links-page");
}

const platform::Family<platform::FutureProvider<api::LinksPageSettings>, QString> linksPageProvider{
    "linksPageProvider", loadLinksPage, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<api::PublicLinksPage>, QString> publicLinksProvider{
    "publicLinksProvider", loadPublicLinks, platform::kAutoDispose};

const platform::Family<platform::FutureProvider<api::QrResponse>, QString> linksQrProvider{
    "linksQrProvider", loadLinksQr, platform::kAutoDispose};

// The first two entries are the very paths that loadLinksPage and loadPublicLinks hand to
// serviceRead. A path changed in a loader but not here would no longer be named after a save. The
// published path has no organisation id in it, so it stands for all published pages at once.
state::StalePaths stale::linksPage(const QString &orgId)
{
    return {linksPagePath(orgId), kPublicLinksPath, kOrgBrandMark};
}

LinksBranchDraft LinksBranchDraft::of(const api::LinksPageBranch &branch)
{
    return {branch.id, branch.name, branch.address, branch.visible,
            branch.mapsUrl.value_or(QString())};
}

std::optional<QString> trimmedOrNull(const std::optional<QString> &text)
{
    const QString trimmed = text.value_or(QString()).trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// Builds each entry afresh instead of copying the edited one, so the request holds just the fields
// set here. A clearable text that is blank after trimming is left unset and its name goes into
// explicitNulls; the two steps belong together, because the name tells a cleared value from one
// not given. For a maps text of two spaces, mapsUrl stays unset and "maps_url" is listed.
api::LinksPageInput linksSaveBody(const std::vector<LinksBranchDraft> &drafts,
                                  const QList<api::LinksPageItem> &items,
                                  const boost::json::object &loadedSocial, bool showBranches,
                                  bool showCover, const std::map<QString, QString> &socialForm,
                                  const QString &taglineAr, const QString &taglineEn)
{
    api::LinksPageInput body;
    for (const LinksBranchDraft &draft : drafts) {
        api::LinksPageBranchInput branch;
        branch.branchId = draft.id;
        branch.mapsUrl = trimmedOrNull(draft.mapsUrl);
        if (!branch.mapsUrl)
            branch.explicitNulls.append(QStringLiteral("maps_url"));
        branch.visible = draft.visible;
        body.branches.append(branch);
    }
    for (const api::LinksPageItem &item : items) {
        api::LinksPageItem sent;
        sent.kind = item.kind;
        sent.visible = item.visible;
        // A module goes out with kind and visibility alone. The English title of a custom link has
        // no null form: it is sent as a text even when blank, and linksCustomProblem is the check
        // that catches a blank one.
        if (isCustomLink(item)) {
            sent.id = item.id;
            sent.titleAr = trimmedOrNull(item.titleAr);
            if (!sent.titleAr)
                sent.explicitNulls.append(QStringLiteral("title_ar"));
            sent.titleEn = item.titleEn.value_or(QString()).trimmed();
            sent.url = item.url.value_or(QString()).trimmed();
        }
        body.items.append(sent);
    }
    body.showBranches = showBranches;
    body.showCover = showCover;
    const std::map<QString, QString> patch = state::socialLinksPatch(socialForm, loadedSocial);
    QList<std::pair<QString, QString>> social;
    // Walks the platform list rather than the map, so the entries follow the platforms' order and
    // not the sorted order of the keys. A platform missing from the patch is skipped.
    for (const auto &platform : state::socialPlatforms()) {
        const auto found = patch.find(QString::fromLatin1(platform.key));
        if (found != patch.end())
            social.append(*found);
    }
    body.socialLinks = api::ApiMap<QString>(std::move(social));
    body.taglineAr = trimmedOrNull(taglineAr);
    body.taglineEn = trimmedOrNull(taglineEn);
    if (!body.taglineAr)
        body.explicitNulls.append(QStringLiteral("tagline_ar"));
    if (!body.taglineEn)
        body.explicitNulls.append(QStringLiteral("tagline_en"));
    return body;
}

// Bytes 6 and 8 carry the version and variant marks, so 122 of the 128 bits stay random. A byte 6
// of 0xFF becomes 0x4F and a byte 8 of 0xFF becomes 0xBF.
QString uuidV4(std::array<unsigned char, 16> bytes)
{
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    QString text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += QLatin1Char('-');
        text += QStringLiteral("%1").arg(bytes[i], 2, 16, QLatin1Char('0'));
    }
    return text;
}

std::optional<api::LinksPageItem>
newCustomLink(const std::function<bool(unsigned char *, std::size_t)> &randomBytes)
{
    std::array<unsigned char, 16> bytes{};
    // An empty std::function would throw when called, so it is tested first. If the source fails,
    // no link is made; going on could build the id from the zeroed array and give several links
    // the same one.
    if (!randomBytes || !randomBytes(bytes.data(), bytes.size()))
        return std::nullopt;
    api::LinksPageItem item;
    item.id = uuidV4(bytes);
    item.kind = api::LinksItemKind(QStringLiteral("custom"));
    item.titleAr = QString();
    item.titleEn = QString();
    item.url = QString();
    item.visible = true;
    return item;
}

// A blank text passes, because a maps address is optional. Where an address is required,
// linksCustomProblem asks isHttpsUrl directly.
bool linkUrlInvalid(const QString &text)
{
    const QString trimmed = text.trimmed();
    return !trimmed.isEmpty() && !state::isHttpsUrl(trimmed);
}

bool linksMapsProblem(const std::vector<LinksBranchDraft> &drafts)
{
    return std::any_of(drafts.begin(), drafts.end(),
                       [](const LinksBranchDraft &draft) { return linkUrlInvalid(draft.mapsUrl); });
}

bool linksCustomProblem(const QList<api::LinksPageItem> &items)
{
    return std::any_of(items.begin(), items.end(), [](const api::LinksPageItem &item) {
        if (!isCustomLink(item))
            return false;
        const QString english = item.titleEn.value_or(QString());
        // Blankness is judged on the trimmed title but length on the title as typed: 59 letters
        // and two spaces count as 61 and are refused, although linksSaveBody would trim them to
        // 59.
        return english.trimmed().isEmpty() || english.size() > kLinkTitleMax
               || item.titleAr.value_or(QString()).size() > kLinkTitleMax
               || !state::isHttpsUrl(item.url.value_or(QString()).trimmed());
    });
}

// Shortening is let through even above the limit, so a text that started too long can be edited
// down step by step. With max 60, an old text of 58 units and a paste that makes it 65, the first
// 60 units stay; if the old text already has 60, it comes back unchanged.
QString codeUnitLimit(const QString &old, const QString &typed, int max)
{
    if (typed.size() <= max || typed.size() < old.size())
        return typed;
    if (old.size() >= max)
        return old;
    // A cut right after a high surrogate would leave half a character behind, so it moves one unit
    // back. The index is in range, as typed is longer than max here and max is above zero.
    const bool splitsPair = typed.at(max - 1).isHighSurrogate();
    return typed.left(splitsPair ? max - 1 : max);
}

// A character takes at least one code unit, so the second limit matters only when codeUnitLimit
// lets more than max units through, as it can when old was too long already. With max 3, old
// "abcdef" and typed "abcde", the shorter text passes the first step, counts five characters and
// is cut to "abc".
QString typedLimit(const QString &old, const QString &typed, int max)
{
    if (max <= 0)
        return {};
    const QString kept = codeUnitLimit(old, typed, max);
    const auto graphemeEnds = [](const QString &text) {
        std::vector<qsizetype> ends;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        // toNextBoundary returns -1 at the end, which stops the loop; an empty text gives no ends
        // at all. Each value is the offset just after one character.
        for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
            ends.push_back(at);
        return ends;
    };
    const std::vector<qsizetype> ends = graphemeEnds(kept);
    if (qsizetype(ends.size()) <= max)
        return kept;
    if (qsizetype(graphemeEnds(old).size()) == max)
        return old;
    return kept.left(ends[std::size_t(max) - 1]);
}

QString textWith(const state::Translator &t, const QString &key, const char *name,
                 const QString &value, std::optional<double> count)
{
    state::TranslateOptions options;
    options.args[name] = value.toStdString();
    options.count = count;
    return t(key, options);
}

bool isCustomLink(const api::LinksPageItem &item)
{
    return kindOf(item) == QLatin1String("custom");
}

std::optional<api::LinksModuleStatus> moduleStatusOf(const QList<api::LinksModuleStatus> &modules,
                                                     const QString &kind)
{
    std::optional<api::LinksModuleStatus> found;
    for (const auto &status : modules)
        if (status.kind.value() == kind)
            found = status;
    return found;
}

QString linksRowTitle(const api::LinksPageItem &item, const state::Translator &t)
{
    if (!isCustomLink(item))
        return t(QStringLiteral("settings.links.module.") + kindOf(item)
                 + QStringLiteral(".title"));
    const QString title = item.titleEn.value_or(QString()).trimmed();
    return title.isEmpty() ? t(QStringLiteral("settings.links.editor.newLink")) : title;
}

QString linksRowSubtitle(const api::LinksPageItem &item,
                         const std::optional<api::LinksModuleStatus> &status,
                         const state::Translator &t)
{
    if (isCustomLink(item)) {
        const QString url = item.url.value_or(QString());
        return url.isEmpty() ? t(QStringLiteral("settings.links.editor.customHint")) : url;
    }
    // The order matters: a module that is off shows its off text even if it has branch names.
    // Without a status the row reads as available.
    if (status && !status->available)
        return t(QStringLiteral("settings.links.editor.off.") + kindOf(item));
    if (status && !status->branchNames.isEmpty())
        return status->branchNames.join(QStringLiteral(" · "));
    return t(QStringLiteral("settings.links.editor.available"));
}

QString linksHostOf(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().isEmpty() || parsed.host().isEmpty())
        return url;
    QString host = parsed.host();
    if (host.startsWith(QLatin1String("www.")))
        host = host.mid(4);
    const int port = parsed.port();
    // The -1 for other schemes never equals a given port, so their ports are shown. Under https,
    // 443 is dropped and 8443 stays as ":8443".
    const int standard = parsed.scheme() == QLatin1String("https")  ? 443
                         : parsed.scheme() == QLatin1String("http") ? 80
                                                                    : -1;
    if (port >= 0 && port != standard)
        host += QLatin1Char(':') + QString::number(port);
    return host;
}

QString linksHintOf(const api::PublicLinksItem &item, const std::optional<QString> &loyaltyMode,
                    const state::Translator &t)
{
    const QString kind = item.kind.value();
    if (kind == QLatin1String("order")) {
        QStringList channels;
        for (const QString &channel : item.channels) {
            const QString key = QStringLiteral("settings.links.channel.") + channel;
            if (t.exists(key))
                channels.append(t(key));
        }
        return channels.isEmpty() ? t(QStringLiteral("settings.links.module.order.hint"))
                                  : channels.join(QStringLiteral(" · "));
    }
    if (kind == QLatin1String("book")) {
        if (item.branchNames.size() == 1)
            return textWith(t, QStringLiteral("settings.links.module.book.one"), "branch",
                            item.branchNames.front());
        return t(QStringLiteral("settings.links.module.book.hint"));
    }
    if (kind == QLatin1String("rewards"))
        return t(loyaltyMode == QStringLiteral("points")
                     ? QStringLiteral("settings.links.module.rewards.points")
                     : QStringLiteral("settings.links.module.rewards.visits"));
    if (kind == QLatin1String("menu"))
        return t(QStringLiteral("settings.links.module.menu.hint"));
    return {};
}

std::pair<QString, QString> linksItemText(const api::PublicLinksItem &item,
                                          const std::optional<QString> &loyaltyMode,
                                          const state::Translator &t, bool arabic)
{
    const QString kind = item.kind.value();
    if (kind != QLatin1String("custom"))
        return {t(QStringLiteral("settings.links.module.") + kind + QStringLiteral(".title")),
                linksHintOf(item, loyaltyMode, t)};
    const QString host = linksHostOf(item.href);
    const QString arabicTitle = item.titleAr.value_or(QString()).trimmed();
    const QString englishTitle = item.titleEn.value_or(QString()).trimmed();
    // The title falls back from Arabic to English to the host. Outside Arabic, an item with an
    // Arabic title alone shows the host.
    if (arabic && !arabicTitle.isEmpty())
        return {arabicTitle, host};
    return {englishTitle.isEmpty() ? host : englishTitle, host};
}

QString linksReadableOn(const QString &colour, const QString &background)
{
    if (!isBrandHex(colour) || !isBrandHex(background))
        return colour;
    if (contrast(colour, background) >= kMinimumForegroundContrast)
        return colour;
    const QString target
        = luminance(background) > 0.5 ? QStringLiteral("#000000") : QStringLiteral("#ffffff");
    QString candidate = colour;
    // Each step mixes from the original colour, not from the previous candidate, by 8% more up to
    // 96%, so the first that passes is the smallest change tried. Toward black, a channel of 0x80
    // becomes 0x76 after one step (128 - 10.24, rounded to 118). If no step passes, the twelfth
    // mix is returned.
    for (int step = 1; step <= 12; ++step) {
        const double share = 0.08 * step;
        candidate = QStringLiteral("#");
        for (int at : {1, 3, 5}) {
            const int from = colour.mid(at, 2).toInt(nullptr, 16);
            const int to = target.mid(at, 2).toInt(nullptr, 16);
            const long mixed = std::lround(from + (to - from) * share);
            candidate += QStringLiteral("%1").arg(mixed, 2, 16, QLatin1Char('0'));
        }
        if (contrast(candidate, background) >= kMinimumForegroundContrast)
            return candidate;
    }
    return candidate;
}

bool linkOpensOutside(const QString &href)
{
    const QUrl url(href, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https")
           || scheme == QLatin1String("mailto") || scheme == QLatin1String("tel");
}

} // namespace velto::settings
