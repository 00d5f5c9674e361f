// The offers seed: the first demo organisation's combos (menu items of kind "combo" with their
// slots and sale windows), deals, discounts, unit costs of the seed menu's sizes and its minimum
// combo margin. Other demo areas name the seeded combos and deals by the ids made here.
#pragma once

#include <QString>
#include <QStringView>

namespace velto::mock {
class MockDb;
} // namespace velto::mock

namespace velto::mock::offers {

class OffersSeed
{
public:
    // Writes the offers tables once: a database that already holds the seed's marker is left as
    // it is. The settings row is written only when absent, so another area that made it first
    // does not keep the rest of the seed out.
    static void loadInto(MockDb &db);

    [[nodiscard]] static QString comboId(QStringView key);
    [[nodiscard]] static QString slotId(QStringView comboKey, QStringView slotKey);
    [[nodiscard]] static QString dealId(QStringView key);
    [[nodiscard]] static QString discountId(QStringView key);
};

// The legacy integer "value" of a discount rate: a fraction in (0, 1] as a percentage, rounded
// half away from zero (0.125 → 13, 1 → 100, 2500 → 2500, −0.5 → −1).
[[nodiscard]] qint64 legacyDiscountValue(double rate);

// The marker table whose presence says the offers seed is loaded.
inline constexpr char16_t kOffersSeedMarker[] = u"_offers_seed";

} // namespace velto::mock::offers
