// The organisation's public links page as the settings edit it: the reads (the settings, the
// published page), the save with what it makes stale, the branch drafts and the body of a save,
// the link rules, the texts a link shows and the readable colours of the preview.
#pragma once

#include "state/data/stale_paths.h"

#include "api/client/links_page.h"
#include "api/client/orgs.h"
#include "api/client/qr.h"
#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace velto::platform {
class ProviderContainer;
} // namespace velto::platform

namespace velto::state {
class Translator;
} // namespace velto::state

namespace velto::settings {

// "/orgs/<id>/links-page"; the id joined as it is.
[[nodiscard]] QString linksPagePath(const QString &orgId);

extern const platform::Family<platform::FutureProvider<api::LinksPageSettings>, QString>
    linksPageProvider;
extern const platform::Family<platform::FutureProvider<api::PublicLinksPage>, QString>
    publicLinksProvider;

// The QR code of the published page (the page lives at the shop's own address).
extern const platform::Family<platform::FutureProvider<api::QrResponse>, QString> linksQrProvider;

namespace stale {
// A links page save: its settings, every published links page and the organisation's brand.
[[nodiscard]] state::StalePaths linksPage(const QString &orgId);
} // namespace stale

// The editor's copy of one branch.
struct LinksBranchDraft
{
    QString id;
    QString name;
    std::optional<QString> address;
    bool visible = true;
    // As typed; "" when the branch has none.
    QString mapsUrl;

    [[nodiscard]] static LinksBranchDraft of(const api::LinksPageBranch &branch);
    bool operator==(const LinksBranchDraft &) const = default;
};

inline constexpr int kLinkTitleMax = 60;
inline constexpr int kTaglineMax = 160;

// The text trimmed; none when that is empty.
[[nodiscard]] std::optional<QString> trimmedOrNull(const std::optional<QString> &text);
// The body of a save: every branch, every item in order, both switches, the social links as a
// patch of what was loaded, and both taglines (null when blank, never left out).
[[nodiscard]] api::LinksPageInput linksSaveBody(const std::vector<LinksBranchDraft> &drafts,
                                                const QList<api::LinksPageItem> &items,
                                                const boost::json::object &loadedSocial,
                                                bool showBranches, bool showCover,
                                                const std::map<QString, QString> &socialForm,
                                                const QString &taglineAr, const QString &taglineEn);

// A new link of the shop's own, with a fresh id from `randomBytes` (16 bytes; false: no source).
[[nodiscard]] std::optional<api::LinksPageItem>
newCustomLink(const std::function<bool(unsigned char *, std::size_t)> &randomBytes);
// A version 4 identifier of 16 random bytes, as 8-4-4-4-12 lower-case hexadecimal digits.
[[nodiscard]] QString uuidV4(std::array<unsigned char, 16> bytes);

// A non-blank text that is not a full https address.
[[nodiscard]] bool linkUrlInvalid(const QString &text);
[[nodiscard]] bool linksMapsProblem(const std::vector<LinksBranchDraft> &drafts);
// A link of the shop's own without an English title, with a title over 60 code units, or
// without a full https address; modules never count.
[[nodiscard]] bool linksCustomProblem(const QList<api::LinksPageItem> &items);
// What a field bounded to `max` UTF-16 code units keeps of an edit from `old` to `typed`.
[[nodiscard]] QString codeUnitLimit(const QString &old, const QString &typed, int max);
// What a field limited to `max` keeps of an edit as it is typed: codeUnitLimit, then at most
// `max` user-perceived characters (the previous text when it had exactly `max`, else the first
// `max` of the edit). A longer text the service sent stays whole until it is edited.
[[nodiscard]] QString typedLimit(const QString &old, const QString &typed, int max);

// The text of `key` with one argument filled (and its count, for a plural).
[[nodiscard]] QString textWith(const state::Translator &t, const QString &key, const char *name,
                               const QString &value, std::optional<double> count = std::nullopt);

[[nodiscard]] bool isCustomLink(const api::LinksPageItem &item);
// The module's status of a kind, the last one answered for it.
[[nodiscard]] std::optional<api::LinksModuleStatus>
moduleStatusOf(const QList<api::LinksModuleStatus> &modules, const QString &kind);
[[nodiscard]] QString linksRowTitle(const api::LinksPageItem &item, const state::Translator &t);
[[nodiscard]] QString linksRowSubtitle(const api::LinksPageItem &item,
                                       const std::optional<api::LinksModuleStatus> &status,
                                       const state::Translator &t);
// The host of a link without "www." (with a port that is not the scheme's), or the text itself.
[[nodiscard]] QString linksHostOf(const QString &url);
[[nodiscard]] QString linksHintOf(const api::PublicLinksItem &item,
                                  const std::optional<QString> &loyaltyMode,
                                  const state::Translator &t);
// The title and hint of a button of the published page.
[[nodiscard]] std::pair<QString, QString> linksItemText(const api::PublicLinksItem &item,
                                                        const std::optional<QString> &loyaltyMode,
                                                        const state::Translator &t, bool arabic);
// `colour`, or a mix of it toward black or white that reads on `background` (contrast 4.5); a
// colour that is not "#" and six hexadecimal digits comes back as it is.
[[nodiscard]] QString linksReadableOn(const QString &colour, const QString &background);

// A web, e-mail or phone link: what the app's link opener opens (anything else is shown as text).
[[nodiscard]] bool linkOpensOutside(const QString &href);

} // namespace velto::settings
