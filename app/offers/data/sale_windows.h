// The sale windows combos and deals share, declared once as a list of sub-forms of the offer's
// form (days, hours, dates, branch), with their checks and wire members; and the local keys
// every offers draft gives its rows.
#pragma once

#include "api/client/menu_items.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"
#include "state/i18n/strings.h"

#include <boost/json/object.hpp>

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace velto::state {
class FormDraft;
} // namespace velto::state

namespace velto::offers {

namespace saleWindowsKeys {
inline constexpr state::FormKey<QVariantList> windows{"windows"};
} // namespace saleWindowsKeys

// prefix + "-" + a counter shared by every prefix: unique while the app runs.
[[nodiscard]] QString newOffersKey(const QString &prefix);

// The fields of one window's entry in the form.
namespace windowKeys {
inline constexpr state::FormKey<QString> branch{"branch"};     // branch id, empty: every branch
inline constexpr state::FormKey<QString> weekdays{"weekdays"}; // day mask as text, bit 0 Sunday
// {start, end} as "HH:MM", both empty for all day.
inline constexpr state::FormKey<QStringList> hours{"hours"};
inline constexpr state::FormKey<QString> valid_from{"valid_from"}; // "YYYY-MM-DD" or empty
inline constexpr state::FormKey<QString> valid_to{"valid_to"};
} // namespace windowKeys

// One window: no day, one time without the other or two equal times, and dates in the wrong
// order are refused under their field. A start after the end is a window past midnight. Every
// member goes to the service, null for an empty one.
[[nodiscard]] std::shared_ptr<const state::FormSpec> saleWindowForm();
// The offer's "windows" field; the service's "window_index" places a refusal under its row.
[[nodiscard]] state::FormField saleWindowsField();
// A new window: every day, all day, every branch.
[[nodiscard]] QVariantMap newSaleWindow();
// The windows as the service's write models take them.
[[nodiscard]] QList<api::SaleWindow> saleWindowsOf(const QVariant &entries);

} // namespace velto::offers
