// The words of the service's purchasing, waste and movement values, in each language, and the
// value itself when the words lack it.
#include "inventory/data/stock_labels.h"

#include "state/i18n/strings.h"

#include <gtest/gtest.h>

namespace velto::inventory {
namespace {

// A label is found by joining a fixed prefix and the service's value, such as
// inventory.waste.sources. and "pos". When the strings lack that key the reader sees the bare
// value, "kiosk", and not the long key.
TEST(StockLabels, EachValueReadsInItsLanguageAndAnUnknownOneAsSent)
{
    // Both translators share one set of strings and differ in language alone. The two unknown
    // waste and status values are missing from the English table, and "stock_return" is missing
    // from both tables.
    const auto strings = std::make_shared<state::Strings>(state::StringTables{
        {QStringLiteral("en"),
         {{QStringLiteral("inventory.purchasing.statuses.partially_received"),
           QStringLiteral("Partially received")},
          {QStringLiteral("inventory.waste.reasons.order_cancelled"),
           QStringLiteral("Order cancelled")},
          {QStringLiteral("inventory.waste.sources.pos"), QStringLiteral("POS")},
          {QStringLiteral("inventory.movements.types.purchase_in"), QStringLiteral("Delivery")}}},
        {QStringLiteral("ar"),
         {{QStringLiteral("inventory.purchasing.statuses.partially_received"),
           QStringLiteral("مستلم جزئيًا")}}}});
    const state::Translator en(strings, QStringLiteral("en"));
    const state::Translator ar(strings, QStringLiteral("ar"));
    using Label = QString (*)(const state::Translator &, const QString &);
    // The label functions share one signature, so a pointer to each can sit in the table and one
    // loop can call them all. The translator is held by reference, which is why both are declared
    // before the rows.
    struct Row
    {
        const char *name;
        Label label;
        const state::Translator &t;
        const char *value;
        QString shown;
    };
    const Row rows[] = {
        {"a status", &poStatusLabel, en, "partially_received",
         QStringLiteral("Partially received")},
        {"a status in Arabic", &poStatusLabel, ar, "partially_received",
         QStringLiteral("مستلم جزئيًا")},
        {"a status the words lack", &poStatusLabel, en, "on_hold", QStringLiteral("on_hold")},
        {"a reason", &wasteReasonLabel, en, "order_cancelled", QStringLiteral("Order cancelled")},
        {"a source", &wasteSourceLabel, en, "pos", QStringLiteral("POS")},
        {"a source the words lack", &wasteSourceLabel, en, "kiosk", QStringLiteral("kiosk")},
        {"a movement", &movementTypeLabel, en, "purchase_in", QStringLiteral("Delivery")},
        {"a movement the words lack", &movementTypeLabel, ar, "stock_return",
         QStringLiteral("stock_return")},
    };
    for (const Row &row : rows) {
        // Names the row in a failure, as the comparison itself would show just two texts.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.label(row.t, QString::fromLatin1(row.value)), row.shown);
    }
}

} // namespace
} // namespace velto::inventory
