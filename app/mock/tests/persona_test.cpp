/*
 * Pins the fixed table of mock personas: how many capabilities each holds, which keys it is
 * granted or refused, and which user, organisation, role and branches it maps to. The expected
 * values are literals or seeded ids, so a change to the catalogue or to a persona's grants has to
 * be matched here. Both table-driven tests use non-fatal checks under a trace, so one run reports
 * each row that disagrees.
 */
#include "mock/clock.h"
#include "mock/persona.h"
#include "mock/seed_ids.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velto::mock {
namespace {

TEST(MockPersonaTest, CapabilitySetSizes)
{
    EXPECT_EQ(mockCapabilities().size(), 199U);
    struct Row
    {
        Persona persona;
        std::size_t size;
    };
    // Platform's 199 equals the whole catalogue asserted above, while Owner and SulvaneOnly come
    // out two short of it. A key added to the catalogue therefore moves that total and the size of
    // each persona that receives it.
    const Row rows[]
        = {{Persona::Owner, 197},   {Persona::SulvaneOnly, 197}, {Persona::Platform, 199},
           {Persona::Manager, 102}, {Persona::Voider, 42},       {Persona::Limited, 8},
           {Persona::NoOrders, 7}};
    for (const Row &row : rows) {
        SCOPED_TRACE(personaText(row.persona).toStdString());
        EXPECT_EQ(personaCapabilities(row.persona).size(), row.size);
    }
    const auto &voider = personaCapabilities(Persona::Voider).keys();
    // A count of exactly one checks two things: the key is present, and it is not listed twice.
    EXPECT_EQ(std::count(voider.begin(), voider.end(), "orders.void"), 1);
    // Cached: the same object on every call.
    EXPECT_EQ(&personaCapabilities(Persona::Manager), &personaCapabilities(Persona::Manager));
}

TEST(MockPersonaTest, WhatEachPersonaCanDo)
{
    struct Row
    {
        const char *name;
        Persona persona;
        const char *capability;
        bool can;
    };
    // The first and last rows ask for the same unknown key: Platform is granted it and Owner
    // refused, so a full set of 199 keys does not by itself explain Platform's answer.
    const Row rows[] = {
        {"platform passes keys the catalogue lacks", Persona::Platform, "no.such.capability", true},
        {"the owner lacks platform keys", Persona::Owner, "platform.orgs.create", false},
        {"the owner holds legacy keys", Persona::Owner, "legacy.order_items.update", true},
        {"legacy keys never reach the manager", Persona::Manager, "legacy.order_items.update",
         false},
        {"noOrders cannot read orders", Persona::NoOrders, "orders.read", false},
        {"noOrders reads reports", Persona::NoOrders, "reports.read", true},
        {"the voider voids", Persona::Voider, "orders.void", true},
        {"limited reads the till", Persona::Limited, "till.read", true},
        {"an unknown key is refused to others", Persona::Owner, "no.such.capability", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(personaCan(row.persona, row.capability), row.can);
    }
}

TEST(MockPersonaTest, IdentityAndBranches)
{
    EXPECT_EQ(personaText(Persona::SulvaneOnly), "Persona.sulvaneOnly");
    EXPECT_EQ(personaByUserId(SeedIds::owner()), Persona::Owner);
    // An id that matches no persona gives an empty optional, not a default persona.
    EXPECT_EQ(personaByUserId(SeedIds::user(u"sherif")), std::nullopt);
    EXPECT_EQ(personaUserId(Persona::Voider), SeedIds::user(u"youssef"));
    EXPECT_EQ(personaUserId(Persona::Platform), mockUuid(u"user:velto-support"));
    // Platform belongs to no organisation, so callers must handle the empty result.
    EXPECT_EQ(personaOrgId(Persona::Platform), std::nullopt);
    EXPECT_EQ(personaOrgId(Persona::SulvaneOnly), SeedIds::quarrowOrg());
    EXPECT_EQ(personaRole(Persona::Platform), "super_admin");
    // The role kinds are separate from the role text: Platform is "super_admin" above yet its
    // single kind is "org_admin".
    EXPECT_EQ(personaRoleKinds(Persona::Platform),
              std::vector<QString>{QStringLiteral("org_admin")});
    for (const Persona persona : {Persona::Owner, Persona::Platform, Persona::SulvaneOnly})
        EXPECT_TRUE(personaSeesBranch(persona, SeedIds::dokki()));
    EXPECT_TRUE(personaSeesBranch(Persona::Manager, SeedIds::zamalek()));
    // Manager sees Zamalek but not Maadi, so sight is decided branch by branch.
    EXPECT_FALSE(personaSeesBranch(Persona::Manager, SeedIds::maadi()));
    EXPECT_FALSE(personaSeesBranch(Persona::NoOrders, SeedIds::zamalek()));
}

} // namespace
} // namespace velto::mock
