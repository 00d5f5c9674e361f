// The drawn part of the demo seed: thirty days of orders and tills for the four branches of the
// main demo organisation, the lines behind each order and what each customer bought.
#pragma once

#include "mock/seed.h"

#include <QHash>
#include <QString>

#include <boost/json/array.hpp>

#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace velto::mock {

struct MockSeed::History
{
    using Line = MockSeed::Line;
    struct Agg
    {
        int orders = 0;
        qint64 spent = 0;
        qint64 lastMs = 0;
    };

    boost::json::array orders;
    boost::json::array tills;
    QHash<QString, std::vector<Line>> lines;
    QHash<QString, std::size_t> orderIndex;
    std::array<std::optional<Agg>, 200> customerTotals;
    // Names and mobile numbers of the 200 customers.
    std::vector<std::pair<QString, QString>> customerPeople;
    // A second copy of the orders, made beside the draws, for the first orders table to take.
    std::vector<boost::json::object> orderRows;

    // Draws each branch's days on as many threads as the machine has (up to threads), merging
    // them in branch and day order: the result does not depend on the thread count.
    // With tableRows, orderRows is filled too. With a door, other threads may join the draw
    // while it runs; the door is closed when build returns or throws.
    [[nodiscard]] static std::unique_ptr<History> build(qint64 nowMs, int threads = 0,
                                                        bool tableRows = false,
                                                        DrawDoor *door = nullptr);
};

// Lets threads other than the builder's take days of a history draw while it runs: the builder
// opens the door with its work and closes it once its own share is done, which waits for the
// threads that joined. A held door keeps the builder from drawing until it is hurried or a
// joined thread has taken every day, so that the days are drawn at the joiners' priority while
// the builder keeps its own for the merge. A closed door stays closed. Any thread may call.
class MockSeed::DrawDoor
{
public:
    // Before the draw opens: the builder waits in waitForHurry() until hurry().
    void hold();
    void hurry();
    // The builder's side: the draw's work, which each thread runs until no day is left; the
    // wait while the door is held; and the end, which returns once the threads that joined are
    // done. No thread joins after close().
    void open(const std::function<void()> &work);
    void waitForHurry();
    void close();
    // Waits until the draw opens; false when the door closed instead.
    [[nodiscard]] bool waitOpen();
    // Runs a share of the draw when it is open now; false otherwise.
    bool joinIfOpen();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    const std::function<void()> *m_work = nullptr; // guarded by m_mutex
    bool m_held = false;                           // guarded by m_mutex
    bool m_drained = false;                        // every day taken; guarded by m_mutex
    bool m_closed = false;                         // guarded by m_mutex
    int m_joined = 0;                              // guarded by m_mutex
};

// The 200 customers' names and mobile numbers, from their own stream.
[[nodiscard]] std::vector<std::pair<QString, QString>> seedCustomerPeople();

// A customer's row without what the order history adds (its totals and last order).
struct SeedCustomerDetails
{
    boost::json::object row;
    qint64 createdAtMs = 0;
};
// The 200 customers' drawn details, from their own stream: no order history needed.
[[nodiscard]] std::vector<SeedCustomerDetails> seedCustomerDetails();

} // namespace velto::mock
