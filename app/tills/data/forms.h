// The forms of the tills page's small dialogs: the opening cash of a new till, and a cash
// movement into or out of an open one. Each dialog keeps one id for the record it makes (the
// till's id, the movement's client reference) across every try, so a retry after a lost answer
// makes one record whatever the user changed in between.
#pragma once

#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include <QString>

#include <functional>
#include <optional>

namespace velto::tills {

namespace tillKeys {
inline constexpr state::FormKey<QString> cash{"cash"};
inline constexpr state::FormKey<QString> amount{"amount"};
inline constexpr state::FormKey<QString> direction{"direction"};
inline constexpr state::FormKey<QString> note{"note"};
inline constexpr state::FormKey<QString> rows{"rows"};
} // namespace tillKeys

// "cash": pounds, zero allowed, up to the service's amount; sent as "opening_cash" with the
// new till's `tillId`.
[[nodiscard]] state::FormSpec openTillForm(const QString &tillId);

// "direction" ("in" or "out", not sent), "amount" (pounds above zero, sent negative for "out")
// and a required "note"; the host adds the movement's "client_ref" (`FormHostSpec::keyMember`).
[[nodiscard]] state::FormSpec cashMovementForm();

// The close: "cash" (the counted pounds, zero allowed, sent as "closing_cash_declared"), "note"
// (sent as "cash_note", null when blank) and "rows", the dialog's own rows of the non-cash
// methods: `rowsRefusal` is their check, `writeRows` puts their "reconciliation" into the body;
// the value is the rows' state, kept so the draft knows when they changed.
[[nodiscard]] state::FormSpec
closeTillForm(std::function<std::optional<QString>()> rowsRefusal,
              std::function<void(boost::json::object &body)> writeRows);

} // namespace velto::tills
