// The demo service's stock transfers between the locations of one organisation: requests and
// drafts, editing, accepting, declining, dispatching, receiving and cancelling, each checked by the
// transfer step rule, with the stock moved at weighted costs; and the transfer reads.
#pragma once

#include <QString>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <memory>

namespace velto::state {
class CatalogPort;
} // namespace velto::state

namespace velto::mock {
class MockServer;
class MockDb;
class MockRequest;
} // namespace velto::mock

namespace velto::mock::inventory {

// The seed's flat received transfers in their full shape, numbered in time order, and the three
// open or cancelled ones; nothing when the table was converted before.
void convertSeedTransfers(MockDb &db, state::CatalogPort &rules);

// A transfer line: its id made of the transfer's id and position.
[[nodiscard]] boost::json::object
transferLine(const QString &transferId, int position, const boost::json::object &ingredient,
             double quantity, boost::json::value received = nullptr,
             boost::json::value cost = nullptr, boost::json::value note = nullptr);
// The location's kind, "branch" without a row or a kind.
[[nodiscard]] QString transferKind(const boost::json::object *location);
// The location's on-hand of the ingredient, 0 without a stock row.
[[nodiscard]] double transferOnHand(MockDb &db, const QString &location, const QString &ingredient);

// To the nearest whole piastre, a half to the even neighbour: a receiving difference's value.
[[nodiscard]] qint64 differenceValue(double value);

void registerTransferReads(MockServer &server, MockDb &db,
                           std::shared_ptr<state::CatalogPort> rules);
void registerTransfersMocks(MockServer &server, MockDb &db,
                            std::shared_ptr<state::CatalogPort> rules);

} // namespace velto::mock::inventory
