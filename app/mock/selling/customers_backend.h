// The customers and loyalty demo answers share one backend: the list, search and reads, the
// writes, the loyalty settings, members and adjustments, and the wallet pass tools, each in a file
// of its own.
#pragma once

#include "mock/db.h"
#include "mock/response.h"
#include "mock/selling/rules.h"
#include "mock/server.h"

#include <QString>
#include <QStringList>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <optional>
#include <utility>

namespace velto::mock::selling {

class CustomersBackend
{
public:
    CustomersBackend(MockDb &db, SellingRules rules)
        : m_db(&db)
        , m_rules(std::move(rules))
    {}

    // The list and search, one customer, its addresses and bookings, and the order sheet answered
    // where the orders answers are not registered.
    MockResponse list(const MockRequest &request) const;
    MockResponse get(const MockRequest &request) const;
    MockResponse addresses(const MockRequest &request) const;
    MockResponse bookings(const MockRequest &request) const;
    MockResponse order(const MockRequest &request) const;

    // Writes: create, edit, merge and erase.
    MockResponse create(const MockRequest &request) const;
    MockResponse update(const MockRequest &request) const;
    MockResponse merge(const MockRequest &request) const;
    MockResponse erase(const MockRequest &request) const;

    // Loyalty: the settings, a member with its ledger, leaving the programme and adjustments.
    MockResponse settings(const MockRequest &request) const;
    MockResponse member(const MockRequest &request) const;
    MockResponse leave(const MockRequest &request) const;
    MockResponse adjust(const MockRequest &request) const;

    // The programme: its settings stored and removed, the reward and earning lists, the member
    // list and the birthday preview.
    MockResponse putSettings(const MockRequest &request) const;
    MockResponse deleteSettings(const MockRequest &request) const;
    MockResponse rewardItems(const MockRequest &request) const;
    MockResponse putRewardItems(const MockRequest &request) const;
    MockResponse earningItems(const MockRequest &request) const;
    MockResponse putEarningItems(const MockRequest &request) const;
    MockResponse listMembers(const MockRequest &request) const;
    MockResponse birthdayPreview(const MockRequest &request) const;
    MockResponse analytics(const MockRequest &request) const;

    // The wallet pass tools.
    MockResponse walletStatus(const MockRequest &request) const;
    MockResponse googleObject(const MockRequest &request) const;
    MockResponse googleRefresh(const MockRequest &request) const;

private:
    MockTable &customers() const { return m_db->table(QStringLiteral("customers")); }

    // Shared by every file.
    static QString org(const MockRequest &request);
    static std::optional<QString> branchQuery(const MockRequest &request);
    std::optional<QString> resolve(QString id) const;
    QStringList chain(const QString &id) const;
    std::optional<QString> phoneKey(const std::optional<QString> &text) const;
    boost::json::object detail(const MockRequest &request, const QString &id) const;

    // The writes' checks.
    static QString cleanName(const MockRequest &request, const std::optional<QString> &value);
    static std::optional<QString> cleanPhone(const std::optional<QString> &value);
    static std::optional<QString> cleanNotes(const std::optional<QString> &value);
    void phoneFree(const MockRequest &request, const std::optional<QString> &phone,
                   const std::optional<QString> &except) const;

    // Loyalty.
    MockResponse adjustOnce(const MockRequest &request) const;
    boost::json::object &memberRow(const MockRequest &request, const QString &id,
                                   const QString &what) const;
    boost::json::object settingsRow(const QString &orgId,
                                    const std::optional<QString> &branch) const;
    boost::json::object view(const boost::json::object &row, const QString &orgId,
                             const std::optional<QString> &branch) const;

    // The programme's scope: the request's organisation, or the branch's (404 when unknown).
    QString scopeOrg(const MockRequest &request, const std::optional<QString> &branch) const;
    // The reward items of exactly one scope, in their order, each in the mode given or its own.
    boost::json::array rewardRows(const QString &orgId, const std::optional<QString> &branch,
                                  const std::optional<QString> &mode) const;
    // The items that apply, and whether a branch takes the organisation's.
    std::pair<boost::json::array, bool>
    effectiveRewards(const QString &orgId, const std::optional<QString> &branch) const;
    boost::json::array earningRows(const QString &orgId,
                                   const std::optional<QString> &branch) const;
    // The balance cap that applies: null when off, else the stored cap, else the dearest of the
    // items or the default reward cost, never below 1.
    static boost::json::value effectiveCap(const boost::json::object &settings,
                                           const boost::json::array &items);
    // The derived keys of every settings row of the organisation, after a save.
    void refreshFacts(const QString &orgId) const;
    // Every id names an active menu item of the organisation.
    bool allOffered(const QString &orgId, const QStringList &ids) const;

    // The wallet pass.
    MockRows activeBranches(const QString &orgId) const;
    qint64 expectedLocations(const QString &orgId) const;
    boost::json::object walletObject(const boost::json::object &row, const QString &orgId,
                                     qint64 n) const;

    MockDb *m_db;
    SellingRules m_rules;
};

} // namespace velto::mock::selling
