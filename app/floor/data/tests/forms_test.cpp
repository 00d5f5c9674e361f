#include "floor/data/forms.h"

#include <gtest/gtest.h>

namespace velto::floor {
namespace {

TEST(FloorForms, SeatsAreAWholeNumberFromZeroToNinetyNine)
{
    const struct
    {
        const char *text;
        std::optional<qint64> seats;
    } rows[] = {
        {"", 0}, // an empty field is no seats, not an error
        {"  ", 0},
        {"99", 99},
        {" 4 ", 4},
        {"١٢", 12},            // Arabic-Indic digits read as digits
        {"4.0", std::nullopt}, // seats are whole: a point is refused, as in every count
        {"1e1", std::nullopt},
        {"100", std::nullopt},
        {"-1", std::nullopt},
        {"2.5", std::nullopt},
        {"abc", std::nullopt},
        {"4 seats", std::nullopt},
        {"1e400", std::nullopt}, // past a double: no number
        {"0x10", std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(parseSeats(QString::fromUtf8(row.text)), row.seats);
    }
}

TEST(FloorForms, SuggestedLabelFollowsTheLargestTNumber)
{
    EXPECT_EQ(suggestLabel({"T1", "t7", " T3 ", "Bar", "T2a", "T"}), QStringLiteral("T8"));
    EXPECT_EQ(suggestLabel({}), QStringLiteral("T1"));
    EXPECT_EQ(suggestLabel({"Bar"}), QStringLiteral("T1"));
    EXPECT_EQ(suggestLabel({"T007"}), QStringLiteral("T8"));
    // Digits past 64 bits still give a suggestion, and it does not wrap to a negative number.
    EXPECT_EQ(suggestLabel({"T99999999999999999999"}), QStringLiteral("T9223372036854775807"));
}

TEST(FloorForms, NewTablesGoBelowTheLowestStepByStep)
{
    EXPECT_EQ(defaultTableSize(QStringLiteral("circle")), QSizeF(90, 90));
    EXPECT_EQ(defaultTableSize(QStringLiteral("rect")), QSizeF(120, 80));
    EXPECT_EQ(spawnPosition({}), QPointF(0, 0));
    EXPECT_EQ(spawnPosition({{80, 40, 40}}), QPointF(70, 140));
    // Five tables start the cycle of steps again at the smallest x.
    EXPECT_EQ(spawnPosition({{80, 40, 0}, {80, 100, 220}, {60, 200, 0}, {80, 300, 0}, {80, 70, 0}}),
              QPointF(40, 320));
}

api::FloorTable table(const char *id, const char *status, bool active, const char *section)
{
    api::FloorTable t;
    t.id = QString::fromLatin1(id);
    t.status = QString::fromLatin1(status);
    t.isActive = active;
    if (section)
        t.sectionId = QString::fromLatin1(section);
    return t;
}

QStringList ids(const QList<api::FloorTable> &tables)
{
    QStringList out;
    for (const api::FloorTable &t : tables)
        out << t.id;
    return out;
}

TEST(FloorForms, TransferCandidatesAreFreeActiveTablesOfWhatWasAskedFor)
{
    const QList<api::FloorTable> tables{
        table("a", "free", true, "s1"),    table("b", "seated", true, "s1"),
        table("c", "free", false, "s1"),   table("d", "free", true, "s2"),
        table("e", "free", true, nullptr),
    };
    api::TransferView transfer;
    EXPECT_EQ(ids(transferCandidates(transfer, tables)), QStringList({"a", "d", "e"}));
    transfer.targetSectionId = QStringLiteral("s1");
    EXPECT_EQ(ids(transferCandidates(transfer, tables)), QStringList({"a"}));
    // A named table wins over the section, and a taken or inactive one leaves no candidate.
    transfer.targetTableId = QStringLiteral("d");
    EXPECT_EQ(ids(transferCandidates(transfer, tables)), QStringList({"d"}));
    for (const char *unusable : {"b", "c", "zz"}) {
        transfer.targetTableId = QString::fromLatin1(unusable);
        EXPECT_TRUE(transferCandidates(transfer, tables).isEmpty()) << unusable;
    }
}

TEST(FloorForms, OnlyWaitingTransfersOldestFirst)
{
    const auto at = [](const char *id, const char *status, int minute) {
        api::TransferView transfer;
        transfer.id = QString::fromLatin1(id);
        transfer.status = QString::fromLatin1(status);
        transfer.createdAt = api::ApiDateTime(std::chrono::minutes(minute));
        return transfer;
    };
    const auto waiting
        = waitingTransfers({at("t5", "waiting", 5), at("t1", "waiting", 1), at("x", "fulfilled", 0),
                            at("t3", "waiting", 3), at("y", "cancelled", 2)});
    QStringList order;
    for (const api::TransferView &transfer : waiting)
        order << transfer.id;
    EXPECT_EQ(order, QStringList({"t1", "t3", "t5"}));
}

} // namespace
} // namespace velto::floor
