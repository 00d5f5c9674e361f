// The demo service's ingredient catalogue: the organisation's ingredients and categories (read,
// create, edit with the unit converted through every stored figure, delete) and a branch's pars.
// The inventory area owns these answers; the menu's pages read the same ones.
#pragma once

#include <QString>

#include <optional>

namespace velto::mock {
class MockServer;
class MockDb;
class MockRoutes;
} // namespace velto::mock

namespace velto::mock::inventory {

// The catalogue's rows (seed::loadIngredientCatalog) and its answers, for a server that has no
// inventory entry of its own (a menu test).
void registerIngredientCatalogMocks(MockServer &server, MockDb &db);
void registerIngredientsMocks(const MockRoutes &server, MockDb &db);

// x rounded to `places` decimals, halves away from zero (a converted quantity keeps 3, a
// converted cost 2).
[[nodiscard]] double roundPlaces(int places, double x);
// The factor of a unit in its measure's base unit and the measure; none outside the five units.
[[nodiscard]] std::optional<std::pair<QString, double>> unitMeasure(const QString &unit);

} // namespace velto::mock::inventory
