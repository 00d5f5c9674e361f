// The demo data set: a lazily built seed that the mock service's tables and handlers read (each
// service holds its own, see MockDb::seed). Reference records (organisation, branches, menu,
// people) are constant; thirty days of orders, tills, customers and table sittings are drawn from
// seeded streams, one per branch and day, so the same ids, names, orders and amounts come out on
// every run whatever order the handlers ask in; the days are drawn in parallel and merged in a
// fixed order. Records are the service's JSON; nothing in the seed changes once built (tables copy
// what they need). Safe to read from any thread.
#pragma once

#include "api/client/orders.h"
#include "mock/clock.h"
#include "mock/packed_row.h"
#include "mock/seed_tables.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace velto::mock {

// A dine-in order's table: the floor table, when the guests sat down and how many.
struct SeedSitting
{
    const seed::SeedFloorTable *table = nullptr;
    qint64 seatedAtMs = 0;
    int covers = 0;
};

class MockSeed
{
public:
    // A seed whose history, customers and sittings are already being built on a thread of their
    // own, for a service that will read them soon (demo start-up starts it beside the core's
    // opening). Readers that come first wait for that build instead of starting another.
    [[nodiscard]] static std::shared_ptr<MockSeed> startBuilding();
    // The same seed with its build left until buildInBackground(), so that it does not compete
    // with the first screen; readers that come before then build what they read themselves.
    [[nodiscard]] static std::shared_ptr<MockSeed> buildLater();
    // Starts the build of a buildLater() seed on its own thread; later calls do nothing. Beside
    // the first screen it builds below the UI thread's priority; once that screen has painted it
    // builds at the priority of the rest, since a quick sign-in waits for it.
    enum class BuildPriority { BesideFirstScreen, Normal };
    void buildInBackground(BuildPriority priority = BuildPriority::Normal);
    MockSeed();
    ~MockSeed();
    MockSeed(const MockSeed &) = delete;
    MockSeed &operator=(const MockSeed &) = delete;

    [[nodiscard]] static qint64 nowMs() { return MockClock::kDefaultNowMs; }
    [[nodiscard]] static QDateTime now() { return MockClock::defaultNow(); }

    [[nodiscard]] const boost::json::object &org();
    [[nodiscard]] const boost::json::array &branches();
    [[nodiscard]] const boost::json::array &sulvaneBranches();
    [[nodiscard]] const boost::json::array &allBranches();
    // Throws std::out_of_range when no branch has the id.
    [[nodiscard]] const boost::json::object &branchById(const QString &id);
    // Throws MockArgumentError "Unknown branch " + key for a key outside the six.
    [[nodiscard]] static QString branchIdOf(QStringView key);
    [[nodiscard]] const boost::json::array &categories();
    [[nodiscard]] const boost::json::array &menuItems();
    [[nodiscard]] const boost::json::array &employees();
    [[nodiscard]] static boost::json::object onboarding(const QString &orgId);
    // The "completed_at" onboarding() gives an organisation (null where it has none), without
    // building the rest of its status.
    [[nodiscard]] static boost::json::value onboardingCompletedAt(const QString &orgId);
    [[nodiscard]] static boost::json::object tr(const QString &en, const QString &ar);

    [[nodiscard]] std::size_t orderCount();
    // The orders' JSON, sorted by "created_at"; written on the first call. The seed keeps its
    // orders as small records: the service's tables take orderRows() instead.
    [[nodiscard]] const boost::json::array &orders();
    // The orders' JSON as rows for a table of its own, packed, in the order of orders(): the
    // first call takes the rows packed beside the draws when the seed was built ahead
    // (startBuilding, buildLater), later calls pack them again.
    [[nodiscard]] std::vector<MockPackedRowRef> orderRows();
    // Sorted by "opened_at"; written on the first call. The seed keeps its tills packed: the
    // service's tables take tillRows() instead.
    [[nodiscard]] const boost::json::array &tills();
    // The tills as rows for a table of their own, packed, in the order of tills(); shared by
    // every table that takes them (packed rows do not change).
    [[nodiscard]] const std::vector<MockPackedRowRef> &tillRows();
    // The order's JSON without its lines; nullopt for an id that is not an order's.
    [[nodiscard]] std::optional<boost::json::object> orderById(const QString &id);
    // Empty for an id that is not an order's.
    [[nodiscard]] boost::json::array orderItems(const QString &orderId);
    // The drawn lines behind orderItems (indices into the seed's menu tables); nullptr for an id
    // that is not an order's.
    struct Line;
    [[nodiscard]] const std::vector<Line> *orderLines(const QString &orderId);
    // The order's JSON with its lines under "items"; nullopt for an unknown id.
    [[nodiscard]] std::optional<boost::json::object> orderFullJson(const QString &orderId);
    [[nodiscard]] std::optional<api::OrderFull> orderFull(const QString &orderId);
    // Written on the first call; the service's tables take customerRows() instead.
    [[nodiscard]] const boost::json::array &customers();
    // The customers packed, in the order of customers(), shared by every table that takes them.
    [[nodiscard]] const std::vector<MockPackedRowRef> &customerRows();
    // Dine-in orders' sittings in the order of orders().
    [[nodiscard]] const std::vector<std::pair<QString, SeedSitting>> &sittings();
    [[nodiscard]] const SeedSitting *sittingOf(const QString &orderId);
    // When a floor table was taken out of use; nullopt when it is in use.
    [[nodiscard]] static std::optional<qint64> retiredAtMs(const seed::SeedFloorTable &table);

    [[nodiscard]] static QString categoryId(QStringView key);
    [[nodiscard]] static QString menuItemId(QStringView key);
    [[nodiscard]] static QString groupId(QStringView key);
    [[nodiscard]] static QString optionId(QStringView group, QStringView option);
    [[nodiscard]] static QString sizeId(QStringView item, QStringView label);
    [[nodiscard]] static QString addonItemId(QStringView group, QStringView option);
    [[nodiscard]] static QString customerId(int index);
    [[nodiscard]] static QString tillId(QStringView branchKey, QStringView day, QStringView shift);
    [[nodiscard]] static QString floorTableId(QStringView branchKey, QStringView label);

    struct History;

private:
    struct Reference;
    [[nodiscard]] const Reference &reference();
    [[nodiscard]] const History &history();

    std::once_flag m_referenceOnce;
    std::unique_ptr<Reference> m_reference;
    std::once_flag m_historyOnce;
    std::unique_ptr<History> m_history;
    std::once_flag m_ordersJsonOnce;
    boost::json::array m_ordersJson;
    std::once_flag m_tillsJsonOnce;
    boost::json::array m_tillsJson;
    std::once_flag m_customersOnce;
    std::vector<MockPackedRowRef> m_customers;
    std::once_flag m_customersJsonOnce;
    boost::json::array m_customersJson;
    std::once_flag m_sittingsOnce;
    std::vector<std::pair<QString, SeedSitting>> m_sittings;
    QHash<QString, std::size_t> m_sittingIndex;
    // The thread startBuilding runs on; joined before the seed goes.
    std::thread m_builder;
    bool m_prepareTableRows = false;
    std::mutex m_rowsMutex;
    bool m_orderRowsTaken = false;
};

// One line of a seeded order.
struct MockSeed::Line
{
    int item = 0; // into seed::items()
    int size = 0; // into the item's sizes
    int quantity = 1;
    std::optional<int> milk;  // into the milk group's options
    std::optional<int> extra; // into the extras group's options
};

// QString of a UTF-8 table text.
[[nodiscard]] QString seedText(seed::Text text);

} // namespace velto::mock
