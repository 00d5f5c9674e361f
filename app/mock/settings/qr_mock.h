// The demo service's QR codes: ordering and booking codes of the organisation and of a branch,
// the in-mall ordering code, a table's code and the list of a branch's tables. Every code is
// answered with its long address, a short link whose code depends only on the target, and the
// short link's QR image.
#pragma once

#include <QString>

namespace velto::mock {
class MockServer;
class MockDb;
struct MockResponse;
} // namespace velto::mock

namespace velto::mock::settings {

// Six characters of a 56-character alphabet (no l, o, I, O, 0 or 1) made from the seed alone.
[[nodiscard]] QString mockShortCode(const QString &seed);
// A code's answer: its kind, the long address, the short link made from the seed and the short
// link's PNG.
[[nodiscard]] MockResponse mockQrResponse(const QString &seed, const char *kind,
                                          const QString &longUrl);
void registerQrMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::settings
