/*
 * Pins down the text format for copied tables, how parseClipboard repairs or refuses input, and
 * how pasted labels are made unique. The writing test compares the exact text and reads it back.
 * The reading tests mostly wrap hand-written elements with clip, so that they vary the elements
 * and keep a valid envelope. The label tests pass in the set of taken names, which the caller has
 * to extend after each paste.
 */
#include "floor/data/clipboard.h"

#include <gtest/gtest.h>

namespace velto::floor {
namespace {

// The elements are inserted as raw text, so a test can pass broken or extreme values that
// serializeTables would not be given.
QString clip(const std::string &tables)
{
    return QString::fromStdString(R"({"kind":"velto.floor.tables.v1","tables":[)" + tables + "]}");
}

TEST(FloorClipboard, WritesOffsetsFromTheGroupsCornerAndWholeNumbersAsIntegers)
{
    const std::vector<CopiedTable> tables{
        {QStringLiteral("T1"),
         4,
         QStringLiteral("rect"),
         {QStringLiteral("a"), 100, 55, 90.5, 60, 0}},
        {QStringLiteral("T2"),
         2,
         QStringLiteral("circle"),
         {QStringLiteral("b"), 130, 40, 90, 90, 45}},
    };
    // The corner is the smallest x and the smallest y of the group, here from different tables: x
    // 100 from T1 and y 40 from T2. So T1 gets dy 55 - 40 = 15 and T2 gets dx 130 - 100 = 30. The
    // comparison also fixes the key order and the exponent form of 90.5.
    EXPECT_EQ(
        serializeTables(tables),
        QStringLiteral(
            R"({"kind":"velto.floor.tables.v1","tables":[)"
            R"({"label":"T1","seats":4,"shape":"rect","w":9.05E1,"h":60,"rot":0,"dx":0,"dy":15},)"
            R"({"label":"T2","seats":2,"shape":"circle","w":90,"h":90,"rot":45,"dx":30,"dy":0}]})"));
    const auto back = parseClipboard(serializeTables(tables));
    ASSERT_TRUE(back);
    EXPECT_DOUBLE_EQ(back->front().w, 90.5);
}

TEST(FloorClipboard, ReadRulesFillWhatIsMissing)
{
    // The first element lacks label, seats, shape and height, and its height follows the width.
    // The second has values of the wrong kind: the number 12 becomes text, 3.7 seats lose their
    // fraction, shape 5 falls back to rect and -90 is normalized to 270.
    const auto read = parseClipboard(clip(
        R"({"w":60,"dx":0,"dy":0},{"label":12,"seats":3.7,"shape":5,"w":80,"h":40,"rot":-90,"dx":5,"dy":6})"));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 2u);
    EXPECT_EQ((*read)[0].label, QString());
    EXPECT_EQ((*read)[0].seats, 2);
    EXPECT_EQ((*read)[0].shape, QStringLiteral("rect"));
    EXPECT_EQ((*read)[0].h, 60);
    EXPECT_EQ((*read)[1].label, QStringLiteral("12"));
    EXPECT_EQ((*read)[1].seats, 3);
    EXPECT_EQ((*read)[1].shape, QStringLiteral("rect"));
    EXPECT_EQ((*read)[1].rot, 270);
}

TEST(FloorClipboard, RefusesOtherTexts)
{
    // The kind must match exactly, in case and version. An empty list, a sole element without dx
    // and a top-level array are refused too.
    const char *refused[] = {
        "",
        "not json",
        R"({"kind":"Velto.floor.tables.v1","tables":[{"w":1,"dx":0,"dy":0}]})",
        R"({"kind":"velto.floor.tables.v2","tables":[{"w":1,"dx":0,"dy":0}]})",
        R"({"kind":"velto.floor.tables.v1","tables":[]})",
        R"({"kind":"velto.floor.tables.v1","tables":[{"w":1,"dy":0}]})",
        R"([1,2])",
    };
    for (const char *text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseClipboard(QString::fromLatin1(text)));
    }
    EXPECT_FALSE(parseClipboard(std::nullopt));
}

// The clipboard is anyone's: a hostile or broken text must not make tables no one can seat,
// see or reach, nor stall the page.
TEST(FloorClipboard, HostileNumbersAreClampedAndCounted)
{
    // Together the rows fix the limits: seats stay within 0 to 99 and sides within 24 to 2000. A
    // height that is missing or not a number ends up equal to the width, as with 70.
    const struct
    {
        const char *name;
        std::string element;
        qint64 seats;
        double w;
        double h;
    } cases[] = {
        {"seats past 64 bits", R"({"seats":1e20,"w":60,"dx":0,"dy":0})", 99, 60, 60},
        {"negative seats", R"({"seats":-4,"w":60,"dx":0,"dy":0})", 0, 60, 60},
        {"width zero", R"({"w":0,"dx":0,"dy":0})", 2, 24, 24},
        {"negative width", R"({"w":-5,"h":30,"dx":0,"dy":0})", 2, 24, 30},
        {"height not a number", R"({"w":70,"h":"x","dx":0,"dy":0})", 2, 70, 70},
        {"huge width", R"({"w":1e300,"dx":0,"dy":0})", 2, 2000, 2000},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const auto read = parseClipboard(clip(row.element));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->front().seats, row.seats);
        EXPECT_EQ(read->front().w, row.w);
        EXPECT_EQ(read->front().h, row.h);
    }
    // A number beyond a double is not finite and its element goes.
    EXPECT_FALSE(parseClipboard(clip(R"({"w":1e400,"dx":0,"dy":0})")));
    // The 10000 elements come to about 869,000 characters, under 1 MiB, so this text is read and
    // the table and label limits apply. Joined twice, it passes the size limit. Longer elements
    // here would trip that limit too early.
    std::string many;
    for (int i = 0; i < 10000; ++i)
        many += std::string(i ? "," : "") + R"({"label":")" + std::string(50, 'L')
                + R"(","w":60,"dx":)" + std::to_string(i) + R"(,"dy":0})";
    const auto capped = parseClipboard(clip(many));
    ASSERT_TRUE(capped);
    EXPECT_EQ(int(capped->size()), kPasteMaxTables);
    EXPECT_EQ(capped->front().label.size(), kTableLabelMax);
    // Past 1 MiB the text is not read at all.
    EXPECT_FALSE(parseClipboard(clip(many + "," + many)));
}

TEST(FloorClipboard, LabelsGetTheFirstFreeCounter)
{
    const QSet<QString> taken{QStringLiteral("Patio"), QStringLiteral("A")};
    // The counter is stripped before the search, so "Patio (3)" becomes "Patio (2)" although it
    // was itself free.
    EXPECT_EQ(uniqueLabel(QStringLiteral("Patio (3)"), taken, 0), QStringLiteral("Patio (2)"));
    EXPECT_EQ(uniqueLabel(QStringLiteral("B"), taken, 0), QStringLiteral("B"));
    QSet<QString> growing = taken;
    // The first copy of A becomes "A (2)" and must be added to the set, or the next call would
    // return the same label.
    growing.insert(uniqueLabel(QStringLiteral("A"), growing, 0));
    EXPECT_EQ(uniqueLabel(QStringLiteral("A"), growing, 0), QStringLiteral("A (3)"));
    QSet<QString> full{QStringLiteral("X")};
    // With X and the counters 2 to 998 taken, the label uses the third argument, without brackets.
    for (int n = 2; n <= 998; ++n)
        full.insert(QStringLiteral("X (%1)").arg(n));
    EXPECT_EQ(uniqueLabel(QStringLiteral("X"), full, 1234), QStringLiteral("X 1234"));
}

} // namespace
} // namespace velto::floor
