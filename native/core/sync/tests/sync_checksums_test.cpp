// Type checksums over the mirror and the drifted types they reveal.
#include "core/testing/store_test_support.h"

#include "core/sync/checksums.h"

#include <gtest/gtest.h>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

TEST(SyncChecksums, TheDigestIsOverSortedLinesWhateverTheRowOrder)
{
    // "a12:" sorts before "a1:" (the colon is above every digit), capitals before small letters;
    // the digest is the first 16 hex digits of SHA-256 over "A:1\na12:-3\na1:7".
    EXPECT_EQ(type_checksum_of_rows({{"a1", 7}, {"A", 1}, {"a12", -3}}), "dd594eb8d7bc7f57");
    EXPECT_EQ(type_checksum_of_rows({{"a12", -3}, {"a1", 7}, {"A", 1}}), "dd594eb8d7bc7f57");
    EXPECT_EQ(type_checksum_of_rows({}), "e3b0c44298fc1c14");
}

TEST(SyncChecksums, LocalChecksumsCoverTheMirroredTypesOfTheBranch)
{
    auto store = open_store_or_fail("");
    sql_exec(*store,
             "INSERT INTO sync_rows(type,id,branch_id,seq,data) VALUES "
             "('menu','a1',  'b1',7,'{}'),('menu','A','b1',1,'{}'),('menu','a12','b1',-3,'{}'),"
             "('menu','zz','b2',1,'{}'),('order','o','b1',1,'{}')");
    const auto local = local_type_checksums(*store, "b1", {"menu", "floors", "order", "till"});
    EXPECT_EQ(local, (TypeChecksums{{"menu", {"dd594eb8d7bc7f57", 3}},
                                    {"floors", {"e3b0c44298fc1c14", 0}}}));
}

// A row whose text does not read drifts from every checksum of the service's, whatever its seq.
TEST(SyncChecksums, ATypeHoldingATornRowAlwaysDrifts)
{
    auto store = open_store_or_fail("");
    sql_exec(*store, "INSERT INTO sync_rows(type,id,branch_id,seq,data) VALUES "
                     "('menu','a1','b1',7,'{\"x\":'),('menu','a2','b1',1,'{}'),"
                     "('floors','f','b1',1,'{}'),('tables','t','b1',1,x'7b7d')");
    const auto local = local_type_checksums(*store, "b1", {"menu", "floors", "tables"});
    EXPECT_EQ(local.at("menu"), (TypeChecksum{std::string(kTornTypeChecksum), 2}));
    EXPECT_EQ(local.at("floors"), (TypeChecksum{type_checksum_of_rows({{"f", 1}}), 1}));
    // Not text at all: no reader takes it.
    EXPECT_EQ(local.at("tables").checksum, kTornTypeChecksum);
    const std::map<std::string, TypeChecksum> server{
        {"menu", {type_checksum_of_rows({{"a1", 7}, {"a2", 1}}), 2}},
        {"floors", {type_checksum_of_rows({{"f", 1}}), 1}}};
    EXPECT_EQ(mismatched_checksum_types(server, local), std::vector<std::string>{"menu"});
}

TEST(SyncChecksums, DriftedTypesAreThoseThatDisagree)
{
    const TypeChecksums local{
        {"same", {"ab", 2}}, {"text", {"ab", 2}}, {"count", {"ab", 2}}, {"mine_only", {"ab", 2}}};
    const std::map<std::string, TypeChecksum> server{
        {"same", {"ab", 2}},        {"text", {"AB", 2}},       {"count", {"ab", 3}},
        {"absent_empty", {"x", 0}}, {"absent_rows", {"x", 3}}, {"order", {"x", 9}},
        {"staff_drink", {"y", 1}},
    };
    EXPECT_EQ(mismatched_checksum_types(server, local),
              (std::vector<std::string>{"absent_rows", "count", "text"}));
    for (const char *type : {"till", "order", "refund", "staff_drink", "cash_movement"})
        EXPECT_TRUE(is_ledger_type(type)) << type;
    for (const char *type : {"Till", "orders", "menu", ""})
        EXPECT_FALSE(is_ledger_type(type)) << type;
}

} // namespace
