// The inventory area's demo answers: branch stock joined with the catalogue, suppliers, stock
// counts, movements, waste and the organisation's inventory settings.
#pragma once

#include <boost/json/object.hpp>

namespace velto::mock {
class MockServer;
class MockDb;
} // namespace velto::mock

namespace velto::mock::inventory {

// A stock row as the service answers it: the ingredient's name, unit and category beside the
// branch's figures; below its par when it holds less than the par minimum.
[[nodiscard]] boost::json::object stockAnswer(const boost::json::object &row,
                                              const boost::json::object *ingredient);

void registerInventoryReads(MockServer &server, MockDb &db);
void registerInventorySettings(MockServer &server, MockDb &db);

} // namespace velto::mock::inventory
