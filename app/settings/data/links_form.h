// The links page's one form: the taglines, the two switches, the social links, the buttons and
// the branches as lines; and the body of its one PUT made from the form's body.
#pragma once

#include "settings/data/links.h"

#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include <boost/json/object.hpp>

namespace velto::settings {

namespace linksKeys {
inline constexpr state::FormKey<QString> taglineEn{"tagline_en"};
inline constexpr state::FormKey<QString> taglineAr{"tagline_ar"};
inline constexpr state::FormKey<bool> showCover{"show_cover"};
inline constexpr state::FormKey<bool> showBranches{"show_branches"};
inline constexpr state::FormKey<QVariantList> items{"items"};
inline constexpr state::FormKey<QVariantList> branches{"branches"};
} // namespace linksKeys

// One button: a module (only its switch) or a link of the shop's own.
namespace linksItemKeys {
inline constexpr state::FormKey<QString> id{"id"};
inline constexpr state::FormKey<QString> kind{"kind"};
inline constexpr state::FormKey<QString> titleEn{"title_en"};
inline constexpr state::FormKey<QString> titleAr{"title_ar"};
inline constexpr state::FormKey<QString> url{"url"};
// As shown: on unless stored off, and off while the module is.
inline constexpr state::FormKey<bool> visible{"visible"};
// What is sent: the stored flag ("true", "false", "" for none) until the switch is flipped.
inline constexpr state::FormKey<QString> sentVisible{"sent_visible"};
} // namespace linksItemKeys

namespace linksBranchKeys {
inline constexpr state::FormKey<QString> id{"id"};
inline constexpr state::FormKey<QString> name{"name"};
inline constexpr state::FormKey<QString> address{"address"};
inline constexpr state::FormKey<bool> visible{"visible"};
inline constexpr state::FormKey<QString> mapsUrl{"maps_url"};
} // namespace linksBranchKeys

[[nodiscard]] state::FormSpec linksPageForm();

// A module the service says cannot show now.
[[nodiscard]] bool linksModuleOff(const QList<api::LinksModuleStatus> &modules,
                                  const QString &kind);

// The lines' values as the items and branch drafts they stand for.
[[nodiscard]] QList<api::LinksPageItem> linksItemsOf(const QVariantList &lines);
[[nodiscard]] std::vector<LinksBranchDraft> linksBranchesOf(const QVariantList &lines);
// A new link's line.
[[nodiscard]] QVariantMap linksItemLine(const api::LinksPageItem &item, bool off = false);

// The PUT of the form's body: as `linksSaveBody`, the social links a patch of those loaded.
[[nodiscard]] api::LinksPageInput linksInputOf(const boost::json::object &body,
                                               const boost::json::object &loadedSocial);

} // namespace velto::settings
