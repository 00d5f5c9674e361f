// The offers area's demo answers, one registrar per group of routes, in the order the offers
// registrar runs them.
#pragma once

namespace velto::mock {
class MockServer;
class MockDb;
} // namespace velto::mock

namespace velto::mock::offers {

// The menu calls the offers pages share with the menu area (item and category pickers, deleting
// a combo as a menu item), answered only where the menu area does not answer them.
void registerOffersSharedMocks(MockServer &server, MockDb &db);
// The combos list: the organisation's combos, searched, filtered and paged, as summaries.
void registerCombosMocks(MockServer &server, MockDb &db);
// One combo read, created and replaced, its live economics preview and its picture upload.
void registerComboEditorMocks(MockServer &server, MockDb &db);
// Deals: list, create, replace, delete, and the per-branch switch.
void registerDealsMocks(MockServer &server, MockDb &db);
// Order discounts: list, create, edit, delete, with the legacy value beside the rate.
void registerDiscountsMocks(MockServer &server, MockDb &db);
// Where combos and deals are sold, per channel with branch exceptions, and the lowest margin.
void registerComboSettingsMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::offers
