// The selling seed's bookings of the week around today: their guests (seed customers and drawn
// walk-ins) and the tables they hold, drawn from streams seeded by fixed texts.
#pragma once

#include <boost/json/object.hpp>

#include <vector>

namespace velto::mock::selling {

// The seed customer at index (nullptr past the end), as the seed's customers have it without the
// order history's totals, so the selling seed need not wait for that history.
[[nodiscard]] const boost::json::object *sellSeedCustomer(int index);
// Guest phones as drawn; SellSeed::bookings() keeps the one copy.
[[nodiscard]] std::vector<boost::json::object> buildSellBookings();

} // namespace velto::mock::selling
