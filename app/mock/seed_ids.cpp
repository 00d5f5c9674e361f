/*
 * Joins a kind prefix with one or more keys and hashes the text into an id. The builders funnel
 * through idOf or call mockUuid directly, and the prefix keeps equal keys of different kinds
 * apart. Any edit to a prefix, key or separator gives a different id, and whatever refers to the
 * old one no longer matches.
 */
#include "mock/seed_ids.h"

#include "mock/clock.h"

namespace velto::mock {

// Adds no separator of its own, so callers pass the colons: the parts "size:", "latte", ":" and
// "Large" become "size:latte:Large".
QString idOf(std::initializer_list<QStringView> parts)
{
    QString text;
    for (const QStringView part : parts)
        text += part;
    return mockUuid(text);
}

namespace SeedIds {

QString user(QStringView personKey)
{
    return idOf({u"user:", personKey});
}
// One person has two ids, as "user:nada" and "employee:nada" hash differently.
QString employee(QStringView personKey)
{
    return idOf({u"employee:", personKey});
}

// Each generated function computes its id on the first call and then returns a reference to the
// same string, which lives as long as the program. Initialisation of a local static is
// thread-safe.
#define VELTO_SEED_ID(name, text)                                                                  \
    const QString &name()                                                                          \
    {                                                                                              \
        static const QString id = text;                                                            \
        return id;                                                                                 \
    }

VELTO_SEED_ID(oakrunOrg, mockUuid(u"org:oakrun"))
VELTO_SEED_ID(quarrowOrg, mockUuid(u"org:quarrow"))
VELTO_SEED_ID(heliopolis, mockUuid(u"branch:heliopolis"))
VELTO_SEED_ID(maadi, mockUuid(u"branch:maadi"))
VELTO_SEED_ID(newCairo, mockUuid(u"branch:new-cairo"))
VELTO_SEED_ID(zamalek, mockUuid(u"branch:zamalek"))
VELTO_SEED_ID(dokki, mockUuid(u"branch:quarrow-dokki"))
VELTO_SEED_ID(nasrCity, mockUuid(u"branch:quarrow-nasr-city"))
VELTO_SEED_ID(owner, user(u"layla"))
VELTO_SEED_ID(manager, user(u"karim"))
VELTO_SEED_ID(limited, user(u"nada"))
VELTO_SEED_ID(sulvaneOwner, user(u"hoda"))
VELTO_SEED_ID(platform, user(u"velto-support"))

#undef VELTO_SEED_ID

const std::vector<QString> &oakrunBranches()
{
    // Same order as the branch table in seed_tables.cpp.
    static const std::vector<QString> ids{heliopolis(), maadi(), newCairo(), zamalek()};
    return ids;
}

const std::vector<QString> &quarrowBranches()
{
    static const std::vector<QString> ids{dokki(), nasrCity()};
    return ids;
}

} // namespace SeedIds

namespace MenuSeedIds {
QString category(QStringView key)
{
    return idOf({u"category:", key});
}
QString item(QStringView key)
{
    return idOf({u"menu-item:", key});
}
QString group(QStringView key)
{
    return idOf({u"group:", key});
}
QString option(QStringView group, QStringView option)
{
    return idOf({u"option:", group, u":", option});
}
// The id hangs on the displayed label, so renaming a size changes it.
QString size(QStringView item, QStringView label)
{
    return idOf({u"size:", item, u":", label});
}
QString ingredient(QStringView key)
{
    return idOf({u"ingredient:", key});
}
QString ingredientCategory(QStringView key)
{
    return idOf({u"ingredient-category:", key});
}
QString rule(QStringView key)
{
    return idOf({u"packaging-rule:", key});
}
QString base(QStringView key)
{
    return idOf({u"recipe-base:", key});
}
} // namespace MenuSeedIds

namespace OrderSeedIds {
QString line(QStringView orderId, int index)
{
    // The number's temporary string lives until the whole call ends, so the view of it stays valid
    // inside idOf.
    return idOf({u"order-item:", orderId, u":", QString::number(index)});
}
QString delivery(QStringView branchKey, QStringView day, int n)
{
    return idOf({u"delivery-order:", branchKey, u":", day, u":", QString::number(n)});
}
// A delivery and its sale share branch, day and number; the prefix alone separates their ids.
QString deliverySale(QStringView branchKey, QStringView day, int n)
{
    return idOf({u"order:delivery:", branchKey, u":", day, u":", QString::number(n)});
}
QString showcase(QStringView key)
{
    return idOf({u"order:showcase:", key});
}
} // namespace OrderSeedIds

namespace AdminSeed {
// The branch key is needed because branches may reuse a code.
QString deviceId(QStringView branchKey, QStringView deviceCode)
{
    return idOf({u"device:", branchKey, u":", deviceCode});
}
} // namespace AdminSeed

} // namespace velto::mock
