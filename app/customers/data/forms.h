// The customer dialog's form, and the checks and request bodies of the merge and loyalty
// dialogs, apart from their widgets: each check answers the text key of its refusal, or none.
#pragma once

#include "selling/data/phone.h"

#include "api/client/branches.h"
#include "api/client/customers.h"
#include "api/client/loyalty.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"
#include "state/i18n/strings.h"

#include <QString>

#include <exception>
#include <optional>
#include <utility>

namespace velto::customers {

namespace customerKeys {
inline constexpr state::FormKey<QString> name{"name"};
inline constexpr state::FormKey<QString> phone{"phone"};
inline constexpr state::FormKey<QString> notes{"notes"};
inline constexpr state::FormKey<QString> into{"into"};
inline constexpr state::FormKey<bool> turned{"turned"};
inline constexpr state::FormKey<QString> direction{"direction"};
inline constexpr state::FormKey<QString> amount{"amount"};
inline constexpr state::FormKey<QString> branch{"branch"};
inline constexpr state::FormKey<QString> reason{"reason"};
} // namespace customerKeys

inline constexpr int kCustomerNameMax = 120;
inline constexpr int kCustomerNotesMax = 2000;
inline constexpr int kPhoneMax = 32;

// A customer's name, phone and notes. A new customer sends a blank phone or notes as null, an
// edit sends every member, blank ones as ""; a phone another customer holds is refused under the
// phone.
[[nodiscard]] state::FormSpec customerForm(const selling::PhoneRule &phoneRule, bool editing);
// The merge: the customer picked to merge with ("into", not sent: the direction decides the
// request), required, and whether the service turned it round ("turned", the dialog's own).
[[nodiscard]] state::FormSpec mergeForm();
// The service refused to merge a loyalty member away.
[[nodiscard]] bool isMemberMustSurvive(const std::exception_ptr &error);

// Which record a merge keeps: a member survives, and the service's refusal turns it once.
struct MergeDirection
{
    bool reversed = false;
    bool bothMembers = false;
    // The customer that stays and the one merged away.
    api::Customer kept;
    api::Customer from;
};
[[nodiscard]] MergeDirection mergeDirection(const api::Customer &duplicate,
                                            const api::Customer &picked, bool turned);

inline constexpr qint64 kAdjustMax = 1'000'000;
inline constexpr int kAdjustReasonMax = 500;

// A loyalty adjustment of one member: the direction ("add" or "deduct", not sent), a whole
// amount from 1 to kAdjustMax (no more than the balance when deducting), the branch it is booked
// at (required) and a reason of 3 to kAdjustReasonMax characters, sent as "note"; the body adds
// the member and the signed points.
struct AdjustContext
{
    QString memberId;
    qint64 balance = 0;
    QString unit;     // the balance's unit as the overdraw message names it
    QString branchId; // the branch chosen to start with; empty for none
};
[[nodiscard]] state::FormSpec adjustForm(const AdjustContext &context);

// The text of a loyalty write's failure, and whether the service asked for a written reason.
[[nodiscard]] std::pair<QString, bool> loyaltyServerError(const std::exception_ptr &error,
                                                          const state::Translator &t,
                                                          const QString &fallback);

} // namespace velto::customers
