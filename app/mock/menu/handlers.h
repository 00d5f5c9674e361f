// The menu catalogue's demo answers, one registrar function per group of routes; each takes
// the catalogue rules its seed and handlers use.
#pragma once

#include <memory>

namespace velto::mock {
class MockDb;
class MockRoutes;
} // namespace velto::mock

namespace velto::state {
class CatalogPort;
} // namespace velto::state

namespace velto::mock::menu {

// The recipe bases and packaging rules mock: bases (create, rename, replace lines, delete, usage)
// with the items that use them rebuilt, packaging rules (list, create, change, delete, apply), the
// shared line normalisation into the ingredient's own unit, and each organisation's catalogue
// revision.
void registerBasesMocks(const MockRoutes &server, MockDb &db,
                        std::shared_ptr<state::CatalogPort> rules);

// The menu items mock: menu items (create, read with sizes, recipes and allowed add-ons, update,
// delete), item duplication with its studio view, and image uploads that run as a polled job.
void registerItemsMocks(const MockRoutes &server, MockDb &db,
                        std::shared_ptr<state::CatalogPort> rules);

// The menu categories mock: create, rename, reorder and delete.
void registerCategoriesMocks(const MockRoutes &server, MockDb &db);

// The costed catalogue page, the add-on costs, and the branch and channel price overrides of
// items and add-ons.
void registerOverridesMocks(const MockRoutes &server, MockDb &db,
                            std::shared_ptr<state::CatalogPort> rules);

// The add-on pricing reads of the menu mock: the organisation's add-on catalogue page by page,
// with filtering and ordering by whether a branch overrides an add-on, and the per-branch,
// per-delivery-channel overrides of add-on prices.
void registerPricingMocks(const MockRoutes &server, MockDb &db,
                          std::shared_ptr<state::CatalogPort> rules);

// The recipe editors' two demo routes: an add-on item's recipe as ingredient lines, and creating
// an ingredient in the organisation's catalogue from within a recipe editor.
void registerRecipesMocks(const MockRoutes &server, MockDb &db,
                          std::shared_ptr<state::CatalogPort> rules);

// The menu studio mock: the studio view of one item (sizes with recipes and costs, attached
// groups, own options, availability, linked copies, steps) and its writes of sizes, a size's own
// recipe and a size's recipe base; step presets, their animation and an item's steps; the recipe
// link of a linked copy; and the item list, full item and combo reads no earlier area answers.
void registerStudioMocks(const MockRoutes &server, MockDb &db,
                         std::shared_ptr<state::CatalogPort> rules);

} // namespace velto::mock::menu
