// The seed's waste, transfers and purchasing: their own rows, and the stock movements they hand
// the stock walk, which books each into its pair's history with the running balance.
#pragma once

#include <QString>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <functional>
#include <map>
#include <string_view>
#include <vector>

namespace velto::mock {
class MockDb;
} // namespace velto::mock

namespace velto::mock::inventory {

// One prepared movement of a pair: its instant, signed quantity and the row the walk stores.
struct SeedEvent
{
    qint64 at;
    double quantity;
    boost::json::object movement;
};

// By branch key + "|" + ingredient key.
using SeedEvents = std::map<QString, std::vector<SeedEvent>>;

struct SeedMovementArgs
{
    std::string_view branch, ingredient;
    std::string_view at; // ISO text as written in the seed
    double quantity = 0;
    const char *source = "";
    const char *type = "";
    std::string_view by, note, reason;
    QString sourceId, id;
};

// What the steps need of the seed builder: a movement row of a stocked pair (an empty object when
// the branch does not stock the ingredient) and the branch's cost of an ingredient.
struct SeedBuilderSeam
{
    std::function<boost::json::object(const SeedMovementArgs &)> movement;
    std::function<boost::json::value(std::string_view branch, std::string_view ingredient)> cost;
};

// A delivery the stock walk books to explain a rise in the stock: a purchase order of the
// ingredient's supplier received in full at that instant, whose receipt the movement names.
struct WalkDelivery
{
    std::string_view branch;
    QString ingredient; // the menu's key
    boost::json::object ingredientRow;
    double quantity = 0;
    qint64 at = 0;
    boost::json::value cost; // piastres a unit, or null
};
[[nodiscard]] QString walkReceiptId(std::string_view branch, const QString &ingredient, qint64 at);
// Each delivery's order, its one line and its receipt.
void addWalkOrders(MockDb &db, const std::vector<WalkDelivery> &deliveries);

void addSeedWaste(const SeedBuilderSeam &seam, SeedEvents &events);
// The five received transfers in their flat form; the transfer answers give them their full shape.
void addSeedTransfers(MockDb &db, const SeedBuilderSeam &seam, SeedEvents &events);
void addSeedPurchasing(MockDb &db, const SeedBuilderSeam &seam, SeedEvents &events);

// The person's full name in the seed's people, else the key.
[[nodiscard]] QString seedPersonName(std::string_view key);
[[nodiscard]] QString seedBranchId(std::string_view key);
[[nodiscard]] QString seedBranchName(std::string_view key);

} // namespace velto::mock::inventory
