// The organisation editor's and the provisioning wizard's forms and what their saves send. The
// editor's update names the receipt footer it clears as JSON null; removing the logo sends only
// "logo_url" as null. The wizard's one form holds its three steps; each step is checked on its
// own before the next shows, and the create checks all three.
#pragma once

#include "api/client/orgs.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>

#include <optional>
#include <utility>
#include <vector>

namespace velto::state {
class FormDraft;
} // namespace velto::state

namespace velto::admin {

namespace orgKeys {
inline constexpr state::FormKey<QVariantList> modules{"modules"};
inline constexpr state::FormKey<QString> logo{"logo"};
inline constexpr state::FormKey<QString> name{"name"};
inline constexpr state::FormKey<QString> slug{"slug"};
inline constexpr state::FormKey<QString> currency{"currency"};
inline constexpr state::FormKey<bool> taxInclusive{"taxInclusive"};
inline constexpr state::FormKey<bool> serviceChargeTaxable{"serviceChargeTaxable"};
inline constexpr state::FormKey<QString> timezone{"timezone"};
inline constexpr state::FormKey<QString> receiptFooter{"receiptFooter"};
inline constexpr state::FormKey<bool> active{"active"};
inline constexpr state::FormKey<bool> requireTable{"requireTable"};
inline constexpr state::FormKey<bool> customBranding{"customBranding"};
inline constexpr state::FormKey<QString> templateKey{"template"};
inline constexpr state::FormKey<QString> branchName{"branchName"};
inline constexpr state::FormKey<QString> address{"address"};
inline constexpr state::FormKey<QString> phone{"phone"};
inline constexpr state::FormKey<QString> ownerName{"ownerName"};
inline constexpr state::FormKey<QString> email{"email"};
inline constexpr state::FormKey<QString> password{"password"};
inline constexpr state::FormKey<QString> pin{"pin"};
inline constexpr state::FormKey<QString> taxRate{"taxRate"};
} // namespace orgKeys

// Lower-cased and trimmed, each run of white space one "-", then everything but a-z, 0-9 and
// "-" dropped ("Blue  Nile Café" → "blue-nile-caf"; an Arabic name of two words → "-").
[[nodiscard]] QString slugify(const QString &text);

// A slug's refusal: "common.requiredField" when blank or without one letter or digit (a slug
// of hyphens alone names nothing).
[[nodiscard]] std::optional<QString> slugRefusal(const QString &slug);

// A percent as typed: blank counts as 0; none when it does not read as a number.
[[nodiscard]] std::optional<double> typedPercent(const QString &text);
// "orgs.editor.taxRateRange" unless the text reads as 0 to 100.
[[nodiscard]] std::optional<QString> percentRefusal(const QString &text);

// The modules an organisation form offers, in their order.
[[nodiscard]] const QStringList &orgModuleKeys();

// The editor's field of a social platform's link ("social.instagram").
[[nodiscard]] QString orgSocialKey(const char *platform);

// The editor's fields, read from an organisation's record; "modules" only for a platform
// operator; the social links last, each blank or an https address without any white space.
[[nodiscard]] state::FormSpec orgEditForm(bool platform);
// The update of one save: every member as the form holds it ("receipt_footer" null when
// empty); "modules" only for a platform operator; "social_links" the patch of the typed links
// against the stored ones (possibly empty, still sent).
[[nodiscard]] boost::json::object orgUpdateBody(const state::FormDraft &draft, bool platform,
                                                const boost::json::object &storedLinks);
// Removing the logo: {"logo_url": null} and nothing else.
[[nodiscard]] api::UpdateOrgRequest logoRemovalRequest();

// The wizard's form, every step's fields in one draft.
[[nodiscard]] state::FormSpec provisionForm();
// The fields of step 0 (business), 1 (branch) and 2 (owner), in order; none for another step.
[[nodiscard]] const std::vector<state::AnyFormKey> &provisionStepFields(int step);
// The step holding a field; none for a key of no step.
[[nodiscard]] std::optional<int> provisionStepOf(const QString &key);
// The refusals of one step's fields, in their order: field key and text key.
[[nodiscard]] std::vector<std::pair<QString, QString>>
provisionStepErrors(const state::FormDraft &draft, int step);
// The request of the wizard's values: texts trimmed, the currency upper-cased, the tax a
// fraction, the optional address, phone and PIN left out when blank, the password as typed.
[[nodiscard]] api::ProvisionOrgRequest provisionRequest(const state::FormDraft &draft);

} // namespace velto::admin
