// The kitchen data: the names shown, routes over active stations only, and the chained route
// changes of a row on a slow service.
#include "settings/data/kitchen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtCore/QTimer>

#include <boost/json/parse.hpp>
#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

namespace velto::settings {
namespace {

// Checks how kitchen names and routes are read, then drives KitchenRouteChain against a fake
// service that answers late. Choices are made in one go, the event loop is run until the row has
// nothing pending, and the fake's record shows what was sent, in what order and how many writes
// overlapped. The stations built here differ by id, name and active flag, the last of which
// decides whether a route to them counts.
api::KitchenStation stationOf(const char *id, const char *name, bool active)
{
    api::KitchenStation station;
    station.id = QString::fromLatin1(id);
    station.name = QString::fromLatin1(name);
    station.isActive = active;
    return station;
}

TEST(KitchenDataTest, NamesAndBrands)
{
    const boost::json::value both = boost::json::parse(R"({"ar":"مشروبات ساخنة"})");
    const boost::json::value blank = boost::json::parse(R"({"ar":""})");
    const boost::json::value notText = boost::json::parse(R"({"ar":5})");
    // The region is ignored: "ar-EG" uses the "ar" translation.
    EXPECT_EQ(kitchenName(QStringLiteral("Hot"), both, QStringLiteral("ar-EG")),
              QStringLiteral("مشروبات ساخنة"));
    EXPECT_EQ(kitchenName(QStringLiteral("Hot"), both, QStringLiteral("en")),
              QStringLiteral("Hot"));
    // An empty translation is still the Arabic name; a number is none.
    EXPECT_EQ(kitchenName(QStringLiteral("Hot"), blank, QStringLiteral("ar")), QString());
    EXPECT_EQ(kitchenName(QStringLiteral("Hot"), notText, QStringLiteral("ar")),
              QStringLiteral("Hot"));
    EXPECT_EQ(printerBrandLabel(QStringLiteral("epson")), QStringLiteral("Epson"));
    EXPECT_EQ(printerBrandLabel(QStringLiteral("zebra")), QStringLiteral("Zebra"));
    EXPECT_EQ(printerBrandLabel(QString()), QString());
}

TEST(KitchenDataTest, ARouteToAnInactiveStationCountsAsNone)
{
    api::StationRoutes routes;
    routes.categories = {{QStringLiteral("hot"), QStringLiteral("bar")},
                         {QStringLiteral("cake"), QStringLiteral("pastry")},
                         {QStringLiteral("hot"), QStringLiteral("kitchen")}}; // the later wins
    const KitchenRouting routing(routes, {stationOf("bar", "Bar", true),
                                          stationOf("kitchen", "Kitchen", true),
                                          stationOf("pastry", "Pastry", false)});
    // The inactive pastry station is left out of the list, so no route can be pointed at it from
    // there.
    EXPECT_EQ(routing.stations().size(), 2);
    EXPECT_EQ(routing.selectValue(routing.categoryStation(QStringLiteral("hot"))),
              QStringLiteral("kitchen"));
    // Two kinds of nothing: a route to an inactive station selects no entry at all, while a
    // category without a route selects the entry for no station.
    EXPECT_EQ(routing.selectValue(routing.categoryStation(QStringLiteral("cake"))), std::nullopt);
    EXPECT_EQ(routing.selectValue(routing.categoryStation(QStringLiteral("tea"))),
              QString::fromLatin1(kNoStation));
    EXPECT_EQ(routing.stationName(QStringLiteral("pastry")), std::nullopt);
}

// A service whose first answer is slower than the next: unchained, the first change would land
// last and the service would end on it.
struct SlowFirstService
{
    QString stored = QStringLiteral("bar");
    std::vector<QString> sent;
    int inFlight = 0;
    // The highest number of writes that were open at once; it stays 1 if the chain waits for each
    // answer.
    int mostInFlight = 0;
    bool refuse = false;

    // The texts are taken by value because the coroutine suspends: a reference could outlive the
    // caller's string.
    QCoro::Task<> write(QString, QString value)
    {
        // Recorded before the wait, so sent holds the calls in the order they were made, refused
        // ones included.
        sent.push_back(value);
        mostInFlight = std::max(mostInFlight, ++inFlight);
        // The first call takes 60 ms and later ones 5 ms, so a second write sent without waiting
        // would finish about 55 ms before the first.
        co_await QCoro::sleepFor(std::chrono::milliseconds(sent.size() == 1 ? 60 : 5));
        // Counted down before a refusal is thrown, so a failed write doesn't stay open in the
        // count.
        --inFlight;
        if (refuse)
            throw std::runtime_error("refused");
        stored = value;
    }
};

// The timers need a running event loop, which a plain test doesn't have, so events are processed
// here. After two seconds it gives up, and a chain that never settles fails the checks that follow
// and doesn't hang the run.
void settleUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(KitchenDataTest, ASecondChangeWaitsForTheFirstsAnswer)
{
    struct Case
    {
        const char *name;
        std::vector<QString> choices;
        std::vector<QString> sent;
        QString ends;
    };
    const std::vector<Case> cases = {
        {"two stations",
         {QStringLiteral("kitchen"), QStringLiteral("__none__")},
         {QStringLiteral("kitchen"), QStringLiteral("__none__")},
         QStringLiteral("__none__")},
        // Back to where it was: the service must end there too.
        {"there and back",
         {QStringLiteral("kitchen"), QStringLiteral("bar")},
         {QStringLiteral("kitchen"), QStringLiteral("bar")},
         QStringLiteral("bar")},
        // Three quick choices: the middle one is never sent.
        {"three",
         {QStringLiteral("kitchen"), QStringLiteral("pastry"), QStringLiteral("__none__")},
         {QStringLiteral("kitchen"), QStringLiteral("__none__")},
         QStringLiteral("__none__")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the chain, whose callback refers to it, so the chain is destroyed first.
        SlowFirstService service;
        int changed = 0;
        KitchenRouteChain chain(
            [&service](QString key, QString value) { return service.write(key, value); },
            {{}, [&changed] { ++changed; }});
        // No events are processed between the choices, so the first write can't be answered before
        // the last choice is made. With three choices, "pastry" is replaced while it waits.
        for (const QString &choice : c.choices)
            chain.choose(QStringLiteral("b1/hot"), service.stored, choice);
        // The row shows the latest choice at once, although the service still holds "bar".
        EXPECT_EQ(chain.shown(QStringLiteral("b1/hot"), service.stored), c.choices.back());
        settleUntil([&] { return !chain.pending(QStringLiteral("b1/hot")); });
        EXPECT_EQ(service.sent, c.sent);
        EXPECT_EQ(service.mostInFlight, 1);
        EXPECT_EQ(service.stored, c.ends);
        EXPECT_GT(changed, 0);
    }
}

TEST(KitchenDataTest, ARefusedChangeShowsTheStoredRouteAgain)
{
    SlowFirstService service;
    service.refuse = true;
    int failures = 0;
    KitchenRouteChain chain(
        [&service](QString key, QString value) { return service.write(key, value); },
        {[&failures](const std::exception_ptr &) { ++failures; }, {}});
    // "pastry" is chosen while "kitchen" is on its way. The refusal of the first also drops the
    // waiting one, so two choices end in one call and one failure.
    chain.choose(QStringLiteral("b1/hot"), service.stored, QStringLiteral("kitchen"));
    chain.choose(QStringLiteral("b1/hot"), service.stored, QStringLiteral("pastry"));
    settleUntil([&] { return !chain.pending(QStringLiteral("b1/hot")); });
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(service.sent.size(), 1u); // nothing more is sent after a refusal
    // With nothing pending, the chain shows the stored route it is given.
    EXPECT_EQ(chain.shown(QStringLiteral("b1/hot"), service.stored), QStringLiteral("bar"));
    // Choosing what is stored sends nothing.
    chain.choose(QStringLiteral("b1/hot"), service.stored, QStringLiteral("bar"));
    EXPECT_FALSE(chain.pending(QStringLiteral("b1/hot")));
}

} // namespace
} // namespace velto::settings
