// The demo service's links pages: one stored page per organisation (Oakrun's seeded), the settings
// view the dashboard edits, the save with every check before anything is stored, the public page
// customers see and its QR code.
#pragma once

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <QString>

#include <optional>

namespace velto::mock {
class MockDb;
class MockRequest;
class MockServer;
struct MockResponse;
} // namespace velto::mock

namespace velto::mock::settings {

inline constexpr const char *kLinksPagesTable = "links_pages";

// https, longer than 8 characters and no white space: the one test of a web address the settings
// answers apply.
[[nodiscard]] bool brandSafeLink(const QString &text);

// The shop's own site, without a trailing "/": only with custom branding and a slug.
[[nodiscard]] std::optional<QString> shopSiteOf(const boost::json::object &org);

// Module items at the first of their kind only, then the modules not listed, visible, in the order
// order, menu, rewards, book; links of the shop's own as they are.
[[nodiscard]] boost::json::array normalizedLinksItems(const boost::json::array &items);
// The settings the dashboard edits (404 without the organisation).
[[nodiscard]] boost::json::object linksSettingsView(const MockRequest &request, const QString &org);
// The social links of a body, each checked and trimmed; a blank one is left out.
[[nodiscard]] boost::json::object validSocialLinks(const MockRequest &request,
                                                   const boost::json::value &value);
// PUT "/orgs/{id}/links-page": every part checked before the page is stored as a whole.
[[nodiscard]] MockResponse linksPageSave(const MockRequest &request);

void registerLinksMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::settings
