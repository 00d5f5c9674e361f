// The branch editor's form and what its save sends. A new branch is created first (the creation
// has no place for the till settings or the tax override) and then updated with them; a new
// warehouse is the creation alone; an edit is one full update. Each body names the members it
// clears as JSON null (state::requestOf turns them into the request's explicit nulls), so a
// cleared field clears the stored value while a member the request does not concern is left out.
#pragma once

#include "api/client/branches.h"
#include "state/data/stale_paths.h"
#include "state/format/phone_text.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include <QString>

#include <boost/json/object.hpp>

#include <optional>

namespace velto::state {
class FormDraft;
} // namespace velto::state

namespace velto::admin {

namespace branchKeys {
inline constexpr state::FormKey<bool> tax_override{"tax_override"};
inline constexpr state::FormKey<QString> tax_rate{"tax_rate"};
inline constexpr state::FormKey<QString> service_charge_rate{"service_charge_rate"};
inline constexpr state::FormKey<bool> tax_inclusive{"tax_inclusive"};
inline constexpr state::FormKey<bool> service_charge_taxable{"service_charge_taxable"};
inline constexpr state::FormKey<QString> kind{"kind"};
inline constexpr state::FormKey<QString> name{"name"};
inline constexpr state::FormKey<QString> phone{"phone"};
inline constexpr state::FormKey<QString> timezone{"timezone"};
inline constexpr state::FormKey<QString> old_bill_hours{"old_bill_hours"};
inline constexpr state::FormKey<QString> standard_float{"standard_float"};
inline constexpr state::FormKey<QString> address{"address"};
inline constexpr state::FormKey<QString> printer_brand{"printer_brand"};
inline constexpr state::FormKey<QString> printer_ip{"printer_ip"};
inline constexpr state::FormKey<QString> printer_port{"printer_port"};
inline constexpr state::FormKey<QString> latitude{"latitude"};
inline constexpr state::FormKey<QString> longitude{"longitude"};
inline constexpr state::FormKey<QString> geo_radius_meters{"geo_radius_meters"};
inline constexpr state::FormKey<bool> is_active{"is_active"};
} // namespace branchKeys

namespace stale {
// Every branch list, the scope's and each organisation's.
[[nodiscard]] state::StalePaths branches();
} // namespace stale

// The editor's fields. Only a platform operator sees (and sends) the tax override; a phone is
// checked by `phones`, the till rules' one phone rule. The service's refusals of a name another
// branch has and of a printer address stand under their fields.
[[nodiscard]] state::FormSpec branchForm(bool editing, bool platform, const QString &kind,
                                         const state::PhoneRule &phones);

// The form's values as the requests take them: numbers read through their kinds, none where a
// field is empty or does not read.
struct BranchValues
{
    QString kind;
    QString name;
    QString phone;
    QString address;
    QString timezone;
    bool active = true;
    QString printer; // "none", "star" or "epson"
    QString printerIp;
    std::optional<qint64> printerPort;
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<double> radius;
    std::optional<double> oldBillHours;
    std::optional<qint64> standardFloat; // piastres
    bool taxOverride = false;
    std::optional<double> taxRate; // percent
    bool taxInclusive = false;
    std::optional<double> serviceCharge; // percent
    bool serviceChargeTaxable = true;
};

[[nodiscard]] BranchValues branchValuesOf(const state::FormDraft &draft);

// A real number as a whole one, halves away from zero; none when it is not finite or lies
// beyond what a 64-bit integer holds (rounding it would be undefined).
[[nodiscard]] std::optional<qint64> wholeOf(std::optional<double> value);

// The creation: the fixed members of a new branch or warehouse of `orgId`.
[[nodiscard]] boost::json::object branchCreateBody(const BranchValues &values,
                                                   const QString &orgId);
// The update right after creating a branch: its till settings and, for a platform operator with
// the override on, its tax.
[[nodiscard]] boost::json::object branchTillsBody(const BranchValues &values, bool platform);
// The update of an edit (`stored` the edited branch) or of a branch this dialog created before
// (`stored` none, `createdKind` its kind). Anyone but a platform operator leaves the tax members
// out: the form never showed them, and sending its copy back would overwrite an override set
// since.
[[nodiscard]] boost::json::object branchFullBody(const BranchValues &values,
                                                 const std::optional<api::Branch> &stored,
                                                 const QString &createdKind, bool platform);

} // namespace velto::admin
