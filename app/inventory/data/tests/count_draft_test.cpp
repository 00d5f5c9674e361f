// The lines a count editor's form sends: the typed lines of the count's rows in row order, the
// exact body, the request read back from it, and what is still to save once a save went through.
#include "inventory/data/count_draft.h"

#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::inventory {
namespace {

QVariantList
entries(std::initializer_list<std::tuple<const char *, const char *, const char *>> lines)
{
    QVariantList out;
    for (const auto &[id, count, reason] : lines)
        out.append(countEntry(QString::fromUtf8(id),
                              {QString::fromUtf8(count), QString::fromUtf8(reason)}));
    return out;
}

std::string bodyOf(const QList<api::ItemCountInput> &lines)
{
    return boost::json::serialize(countLinesBody(lines));
}

TEST(CountDraft, ASaveSendsTheTypedLinesOfTheRowsInRowOrderAsTheServiceShouldHoldThem)
{
    const QStringList rows{"a", "b", "c", "d"};
    struct Case
    {
        const char *what;
        QVariantList typed;
        QSet<QString> held;
        std::string body;
    };
    const std::vector<Case> cases{
        {"nothing typed", {}, {}, "{}"},
        {"typed out of row order, sent in it",
         entries({{"c", "4", ""}, {"a", "1.5", "miscount"}}),
         {},
         R"({"items":[{"counted_qty":1.5E0,"org_ingredient_id":"a","variance_reason":"miscount"},)"
         R"({"counted_qty":4E0,"org_ingredient_id":"c","variance_reason":null}]})"},
        {"an emptied line the service holds is cleared",
         entries({{"b", "", "theft"}}),
         {"b"},
         R"({"items":[{"counted_qty":null,"org_ingredient_id":"b"}]})"},
        {"an emptied line it never held, a negative one and a line of no row go not at all",
         entries({{"b", "", ""}, {"c", "-2", ""}, {"zz", "3", ""}}),
         {},
         "{}"},
        {"Arabic digits read as the count",
         entries({{"d", "١٢٫٥", ""}}),
         {},
         R"({"items":[{"counted_qty":1.25E1,"org_ingredient_id":"d","variance_reason":null}]})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QList<api::ItemCountInput> lines = countLinesToSend(c.typed, rows, c.held);
        EXPECT_EQ(bodyOf(lines), c.body);
        // Read back from the body, the request writes the same bytes.
        const boost::json::object body = countLinesBody(lines);
        if (!body.empty()) {
            EXPECT_EQ(boost::json::serialize(countRequestOf(body).toJson()), c.body);
        }
    }
}

TEST(CountDraft, AfterASaveOnlyWhatItDidNotCarryOrWhatWasTypedSinceIsStillToSave)
{
    const QStringList rows{"a", "b", "c", "d"};
    const QVariantList sentFrom
        = entries({{"a", "5", ""}, {"b", "", ""}, {"c", "-1", ""}, {"d", "", ""}});
    // "d" was held, so its emptying went; "b" was never held: nothing to send for it.
    const QList<api::ItemCountInput> sent = countLinesToSend(sentFrom, rows, {"d"});
    ASSERT_EQ(sent.size(), 2);
    const auto keptIds = [](const QVariantList &kept) {
        QStringList ids;
        for (const QVariant &entry : kept)
            ids << entry.toMap().value(countLineKeys::line.name()).toString();
        return ids;
    };
    EXPECT_EQ(keptIds(countEntriesAfterSave(sentFrom, sent, {"a"})), QStringList{"c"});
    // Typed again while the save ran: "a" now 6, "d" counted after all.
    const QVariantList since
        = entries({{"a", "6", ""}, {"b", "", ""}, {"c", "-1", ""}, {"d", "2", ""}});
    EXPECT_EQ(keptIds(countEntriesAfterSave(since, sent, {"a"})), (QStringList{"a", "c", "d"}));
    // A reason picked since is still to save too.
    const QVariantList reasoned
        = entries({{"a", "5", "theft"}, {"b", "", ""}, {"c", "-1", ""}, {"d", "", ""}});
    EXPECT_EQ(keptIds(countEntriesAfterSave(reasoned, sent, {"a"})), (QStringList{"a", "c"}));
}

TEST(CountDraft, AnEditReplacesItsLinesEntryInPlaceAndAddsANewLineAtTheEnd)
{
    QVariantList list = entries({{"a", "1", ""}, {"b", "2", ""}});
    list = withCountEntry(list, countEditsOf(list), QStringLiteral("a"), {"7", "other"});
    list = withCountEntry(list, countEditsOf(list), QStringLiteral("c"), {"3", ""});
    const CountEdits edits = countEditsOf(list);
    EXPECT_EQ(list.size(), 3);
    EXPECT_EQ(edits.index.value("a"), 0);
    EXPECT_EQ(edits.index.value("c"), 2);
    EXPECT_EQ(edits.typed.value("a"), (CountTyped{"7", "other"}));
}

} // namespace
} // namespace velto::inventory
