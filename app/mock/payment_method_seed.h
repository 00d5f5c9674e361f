// The demo organisation's payment method rows: the settings answers own them, the selling answers
// read them (and fill them themselves when they run without the settings answers).
#pragma once

#include <boost/json/object.hpp>

#include <vector>

namespace velto::mock {

// The method key is the row's "name"; the seed's English and Arabic names are its labels.
[[nodiscard]] std::vector<boost::json::object> seedPaymentMethodRows();

} // namespace velto::mock
