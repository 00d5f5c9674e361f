// The tills mock's shared rules: a till's orders read as payment legs, the drawer cash the system
// expects, the payment methods listed for closing, reconciliation lines planned from what the
// teller declared and stored against the till, and the open-bills notice and last-till warning.
// Money is integer piastres; cash movements are stored signed (pay-ins positive).
#pragma once

#include "api/client/tills.h"
#include "mock/db.h"

#include <QString>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <map>
#include <optional>
#include <vector>

namespace velto::mock::selling {

struct TillLeg
{
    qint64 amount = 0;
    bool isCash = false;
    QString method;
};

[[nodiscard]] MockRows tillOrders(MockDb &db, const QString &tillId);
// The orders of each of the tills from one walk of the orders table, each list as tillOrders gives
// it (the empty id takes the orders without a till).
[[nodiscard]] std::map<QString, MockRows> tillOrdersOf(MockDb &db,
                                                       const std::vector<QString> &tillIds);
// False for voided and refunded orders.
[[nodiscard]] bool tillSold(const boost::json::object &order);
[[nodiscard]] std::vector<TillLeg> tillLegs(const boost::json::object &order);
// Oldest first.
[[nodiscard]] MockRows tillMoves(MockDb &db, const QString &tillId);
// Opening cash + cash legs of sold orders + the net of the cash movements.
[[nodiscard]] qint64 tillSystemCash(MockDb &db, const boost::json::object &till);
// The stored closing figure of a closed till, else the system cash.
[[nodiscard]] qint64 tillExpectedCash(MockDb &db, const boost::json::object &till);
// The cash line (every cash-flagged method folds into it) and then one line per other method.
[[nodiscard]] boost::json::array tillCloseMethods(MockDb &db, const boost::json::object &till,
                                                  qint64 cashSystemTotal);
// The same over the till's orders already read (tillOrders): each read walks every order.
[[nodiscard]] boost::json::array tillCloseMethods(MockDb &db, qint64 cashSystemTotal,
                                                  const MockRows &orders);
// Throws MockHttpError (400) for a disagreed input without amount or note, or an unknown status.
[[nodiscard]] std::vector<boost::json::object>
tillPlanLines(MockDb &db, const boost::json::object &till, qint64 reconciledAtMs,
              const std::optional<QString> &reconciledBy, const std::optional<QString> &cashNote,
              qint64 declaredCash, const QList<api::ReconciliationInput> &inputs,
              qint64 systemCash);
// The same over the till's close methods already read (tillCloseMethods with the system cash):
// each read walks every order.
[[nodiscard]] std::vector<boost::json::object>
tillPlanLines(const boost::json::array &methods, qint64 reconciledAtMs,
              const std::optional<QString> &reconciledBy, const std::optional<QString> &cashNote,
              qint64 declaredCash, const QList<api::ReconciliationInput> &inputs,
              qint64 systemCash);
void tillStoreLines(MockDb &db, const QString &tillId,
                    const std::vector<boost::json::object> &lines);
// "clean", "unreviewed" or "disagreed".
[[nodiscard]] QString tillRollup(const std::vector<boost::json::object> &lines);
// Cash lines first, then by method.
[[nodiscard]] boost::json::array tillStoredLines(MockDb &db, const QString &tillId);
[[nodiscard]] boost::json::object tillNotice(MockDb &db, const QString &branchId, qint64 nowMs);
[[nodiscard]] bool tillOtherOpen(MockDb &db, const QString &branchId, const QString &tillId);
[[nodiscard]] std::optional<boost::json::object> tillLastWarning(const boost::json::object &notice,
                                                                 bool otherOpen);
[[nodiscard]] std::optional<qint64> tillLastCloseDeclared(MockDb &db, const QString &branchId);
[[nodiscard]] boost::json::object tillBrief(const boost::json::object &till);
[[nodiscard]] MockRows tillNewestFirst(const MockRows &rows);

} // namespace velto::mock::selling
