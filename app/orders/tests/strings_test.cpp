#include "orders/export.h"
#include "orders/page.h"
#include "orders/testing/sell_fixture.h"
#include "orders/void_dialog.h"

#include "state/i18n/key_audit.h"

#include <gtest/gtest.h>

namespace velto::orders {
namespace {

// Keys the orders code builds from a prefix and a code, added to the literal keys of its sources.
std::set<QString> builtKeys()
{
    std::set<QString> keys;
    for (const char *status :
         {"completed", "voided", "pending", "refunded", "cancelled", "rejected"})
        keys.insert(QStringLiteral("orderStatus.") + status);
    for (const QString &method : kOrderPayments)
        keys.insert(QStringLiteral("payments.") + method);
    for (const QString &reason : kVoidReasons)
        keys.insert(QStringLiteral("orders.voidReasons.") + reason);
    for (const auto &preset : exportPresets()) {
        keys.insert(QStringLiteral("ordersExport.presets.") + preset.labelKey
                    + QStringLiteral(".label"));
        keys.insert(QStringLiteral("ordersExport.presets.") + preset.labelKey
                    + QStringLiteral(".desc"));
    }
    for (const char *sheet : {"orders", "lineItems", "payments", "deductionsRaw", "deductionsAgg"})
        keys.insert(QStringLiteral("ordersExport.sheets.") + sheet);
    for (const char *grain : {"order", "line_item", "payment", "deduction"})
        keys.insert(QStringLiteral("ordersExport.grains.") + grain);
    return keys;
}

// Configure holds the keys the sources spell out. The string files once wrote plurals as nested
// objects and placeholders as "{count}", which the tables neither find nor fill: every key made
// from a code must resolve, in each language's own table, filled.
TEST(OrdersStrings, KeysMadeFromCodesResolveInBothLanguagesWithTheirPlaceholdersFilled)
{
    for (const auto &problem : state::auditTextKeys(*testing::sellStrings(), builtKeys()))
        ADD_FAILURE() << problem.toStdString();
    // The plural note reads its forms in both languages.
    const auto strings = testing::sellStrings();
    state::TranslateOptions three;
    three.count = 3;
    three.args["count"] = 3;
    EXPECT_EQ(strings->translate("en", "analytics.nExcluded", three),
              QStringLiteral("3 items excluded"));
    EXPECT_EQ(strings->translate("ar", "analytics.nExcluded", three),
              QStringLiteral(u"3 أصناف مستبعدة"));
}

} // namespace
} // namespace velto::orders
