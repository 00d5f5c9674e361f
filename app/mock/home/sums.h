// The home reports' sums over a set of orders, in a form two sets add up in: every method and item
// keeps where a walk of the table first met it (the order's table position, then its leg or line),
// so sums added from several days list them in the order one walk over those orders would.
#pragma once

#include "mock/home/sales.h"

#include <QHash>
#include <QString>

#include <boost/json/object.hpp>

#include <utility>
#include <vector>

namespace velto::mock::home {

// (table position of the order, leg or line within it)
using FirstSeen = std::pair<std::size_t, std::size_t>;

struct MethodSum
{
    QString method;
    qint64 amount = 0;
    FirstSeen first;
};

// Per menu item and size key; the name is the seed's, the same on every line of the item.
struct ItemSum
{
    QString menuItemId;
    QString sizeKey;
    QString itemName;
    qint64 quantity = 0;
    qint64 revenue = 0;
    FirstSeen first;
};

// Orders of "order_type" "delivery" by their channel ("outside" without one): counted ones are
// delivered, voided and refunded ones cancelled.
struct ChannelSum
{
    QString channel;
    qint64 delivered = 0;
    qint64 revenue = 0;
    qint64 fees = 0;
    qint64 cancelled = 0;
};

// Counted orders by their "order_type" (dine_in, takeaway, delivery), first met first.
struct ServiceSum
{
    QString orderType;
    qint64 orders = 0;
    qint64 revenue = 0;
};

struct SalesSums
{
    SalesTotals totals;
    // Over counted orders only, like the methods and items.
    qint64 lineItems = 0;
    qint64 addonUnits = 0;
    std::vector<MethodSum> methods;
    std::vector<ItemSum> items;
    std::vector<ChannelSum> channels;
    std::vector<ServiceSum> services;
    // Every order added, counted or not.
    qint64 orders = 0;

    // Adds one order met at that table position; with lines, the order's lines too.
    void add(const boost::json::object &order, std::size_t position, const OrderLines *lines);
    // Adds another set's sums.
    void add(const SalesSums &other);
    // Methods and items by where they were first met.
    void sortByFirstSeen();
    // Gives back the room kept for adding (spare item slots, the items' lookup) of sums that are
    // kept to be read; a later add makes the lookup again.
    void compact();

private:
    ItemSum &itemOf(const QString &menuItemId, const QString &sizeKey, const QString &name,
                    const FirstSeen &first);

    // Where each (menu item id, size key) sits in items: a day's orders meet the same few dozen
    // items thousands of times.
    QHash<std::pair<QString, QString>, std::size_t> m_itemAt;
};

// The sums of rows in their order (their positions are their indices); lines only with lines.
[[nodiscard]] SalesSums salesSums(const MockRows &orders, const OrderLines *lines);

// Method → piastres as revenueByMethod answers it.
[[nodiscard]] boost::json::object methodsJson(const SalesSums &sums);

} // namespace velto::mock::home
