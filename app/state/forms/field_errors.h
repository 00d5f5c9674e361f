// The field errors a refusal's body may carry, read in the order the service gave them.
#pragma once

#include "state/forms/form_spec.h"

#include <boost/json/object.hpp>

#include <QString>

#include <utility>
#include <vector>

namespace velto::api {
class ApiException;
}

namespace velto::state {

// Each field's first error text: "fields", "errors" or "field_errors" as an object of wire member
// to a text (or a list of texts), or as a list of {"field", "message"}; at the top of the body,
// then under its "details" object.
[[nodiscard]] std::vector<std::pair<QString, QString>>
refusalFieldErrors(const boost::json::object &body);
// The errors of a 400 or 422 refusal, as the spec's field keys; fields the spec lacks left out.
[[nodiscard]] std::vector<std::pair<QString, QString>>
refusalFieldErrors(const FormSpec &spec, const api::ApiException *refusal);

// Where a draft keeps the refusal of one entry's field of a list of sub-forms.
[[nodiscard]] QString entryRefusalKey(const QString &key, int index, const QString &entryKey);

} // namespace velto::state
