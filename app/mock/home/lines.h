// An order's lines, read the same way for every order: the seed's drawn lines, else the lines the
// demo keeps in "order_details" for the orders it makes as it starts (a combo's header left out,
// its parts kept). Every sum of lines in the demo reads them here, so item, line and add-on figures
// cover the same orders as the order sums.
#pragma once

#include "mock/db.h"

#include <QHash>
#include <QString>
#include <QVarLengthArray>

#include <deque>
#include <functional>
#include <vector>

namespace velto::mock::home {

// An add-on as the reports name it; the seed's are made once, a stored one's by its lines.
struct HomeAddonName
{
    QString id;
    QString name;
    QString nameAr;
    QString type;
};

struct HomeAddon
{
    const HomeAddonName *name = nullptr;
    qint64 quantity = 0;
    qint64 revenue = 0;
};

struct HomeLine
{
    QString menuItemId;
    QString sizeKey; // the size label, "one_size" without one
    QString itemName;
    qint64 quantity = 0;
    qint64 lineTotal = 0; // with its add-ons
    qint64 addonUnits = 0;
    QVarLengthArray<HomeAddon, 2> addons;
};

class OrderLines
{
public:
    // The seed's lines and the stored lines of db as they are now. Made on the thread that owns
    // db; read from any thread afterwards, as the stored lines are copied.
    explicit OrderLines(MockDb &db);
    // The seed's lines only.
    explicit OrderLines(MockSeed &seed);
    // The stored add-ons' names are pointed at.
    OrderLines(const OrderLines &) = delete;
    OrderLines &operator=(const OrderLines &) = delete;

    // The order's lines handed to visit one by one; none for an order with no lines.
    void visit(const QString &orderId,
               const std::function<void(const HomeLine &line)> &visit) const;
    [[nodiscard]] std::vector<HomeLine> of(const QString &orderId) const;

private:
    MockSeed *m_seed;
    QHash<QString, std::vector<HomeLine>> m_stored;
    std::deque<HomeAddonName> m_storedAddonNames;
};

// "order_details"'s revision, 0 without the table: a cache of line sums depends on it too.
[[nodiscard]] quint64 storedLinesRevision(MockDb &db);

} // namespace velto::mock::home
