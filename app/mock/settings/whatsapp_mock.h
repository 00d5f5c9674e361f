// The demo service's WhatsApp gateway: its status, pairing a phone by QR code, logging the linked
// phone out and pausing sending, all kept in one row and reserved to the platform persona.
#pragma once

namespace velto::mock {
class MockDb;
class MockServer;
} // namespace velto::mock

namespace velto::mock::settings {

inline constexpr const char *kWhatsappTable = "whatsapp_gateway";

void registerWhatsappMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::settings
