#include "selling/data/tables.h"

#include <gtest/gtest.h>

namespace velto::selling {
namespace {

api::FloorTable table(const char *id, const char *label, bool active = true)
{
    api::FloorTable value;
    value.id = QString::fromLatin1(id);
    value.label = QString::fromLatin1(label);
    value.isActive = active;
    return value;
}

// The lanes of the timeline and the booking dialog's choice: active tables by label, letter case
// aside.
TEST(SellingTables, ActiveTablesStandInLabelOrderWhateverTheirCase)
{
    EXPECT_TRUE(activeTablesByLabel(nullptr).isEmpty());
    const QList<api::FloorTable> tables{table("t1", "b"), table("t2", "A"),
                                        table("t3", "B2", false), table("t4", "c")};
    QStringList labels;
    for (const api::FloorTable &kept : activeTablesByLabel(&tables))
        labels << kept.label;
    EXPECT_EQ(labels, (QStringList{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")}));
}

} // namespace
} // namespace velto::selling
