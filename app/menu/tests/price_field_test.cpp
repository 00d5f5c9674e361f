// The menu's price field: every key stays on the screen and in the owner's price, which the money
// grammar refuses with its reason until it reads.
#include "menu/menu_controls.h"

#include "menu/data/price_text.h"

#include "kit/fields.h"
#include "pages/testing/area_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

// A key or paste that does not make a price stays, in the field and in the owner's price, and the
// price it makes is refused with the money grammar's reason: never the 12 before a dropped "e3".
TEST(MenuPriceField, EveryKeyStaysAndAPriceThatDoesNotReadIsRefused)
{
    const state::Translator t(pages::testing::bundledAreaStrings(), QStringLiteral("en"));
    struct Case
    {
        const char *name;
        QString typed; // typed after "12"
        bool paste;
        const char *reason;
    };
    const std::vector<Case> cases{
        {"a letter", "a", false, "common.forms.notAnAmount"},
        {"a pasted exponent", "1e3", true, "common.forms.notAnAmount"},
        {"a third decimal", ".505", false, "common.forms.tooManyDecimals"},
        {"a decimal comma", ",50", false, "common.forms.commaDecimal"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList reported;
        MenuPriceField field(QStringLiteral("EGP"), QString(),
                             [&](const QString &price) { reported << price; });
        QLineEdit *line = field.input()->lineEdit();
        QTest::keyClicks(line, "12");
        if (c.paste) {
            QApplication::clipboard()->setText(c.typed);
            QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(line, c.typed);
        }
        const QString kept = QStringLiteral("12") + c.typed;
        EXPECT_EQ(line->text(), kept);
        EXPECT_EQ(field.price(), kept);
        EXPECT_EQ(reported.last(), kept);
        EXPECT_EQ(priceRefusalKey(field.price()), QString::fromLatin1(c.reason));
    }
    // "-5" lost its minus as typed and became 5: the sign stays, and the price it makes is
    // refused as below zero when read.
    MenuPriceField field(QStringLiteral("EGP"), QString(), [](const QString &) {});
    QTest::keyClicks(field.input()->lineEdit(), "-5");
    EXPECT_EQ(field.input()->text(), QStringLiteral("-5"));
    EXPECT_EQ(field.price(), QStringLiteral("-5"));
    EXPECT_EQ(t(*priceRefusalKey(field.price())), QStringLiteral("Cannot be below zero"));
}

} // namespace
} // namespace velto::menu
