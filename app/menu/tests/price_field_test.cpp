// The menu's price field: what it refuses as it is typed stays off the screen and out of the
// owner's price, and the money grammar's reason stands under the field.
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

TEST(MenuPriceField, ARefusedKeyOrPasteSaysTheGrammarsReasonAndKeepsThePrice)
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
        {"a letter", "a", false, "common.forms.digitsOnly"},
        {"an exponent", "e", false, "common.forms.digitsOnly"},
        {"a pasted exponent", "1e3", true, "common.forms.digitsOnly"},
        {"a third decimal", ".505", false, "common.forms.tooManyDecimals"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList reported;
        MenuPriceField field(t, QStringLiteral("EGP"), QString(),
                             [&](const QString &price) { reported << price; });
        QLineEdit *line = field.input()->lineEdit();
        QTest::keyClicks(line, "12");
        EXPECT_EQ(field.flashed(), QString());
        if (c.paste) {
            QApplication::clipboard()->setText(c.typed);
            QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(line, c.typed);
        }
        const QString kept = c.typed.startsWith(u'.') ? QStringLiteral("12.50") : "12";
        EXPECT_EQ(line->text(), kept);
        EXPECT_EQ(field.price(), kept);
        EXPECT_EQ(reported.last(), kept);
        EXPECT_EQ(field.flashed(), t(QString::fromLatin1(c.reason)));
        EXPECT_FALSE(field.flashed().isEmpty());
    }
    // "-5" lost its minus as typed and became 5: the sign stays, and the price it makes is
    // refused as below zero when read.
    MenuPriceField field(t, QStringLiteral("EGP"), QString(), [](const QString &) {});
    QTest::keyClicks(field.input()->lineEdit(), "-5");
    EXPECT_EQ(field.input()->text(), QStringLiteral("-5"));
    EXPECT_EQ(field.price(), QStringLiteral("-5"));
    EXPECT_EQ(field.flashed(), QString());
    EXPECT_EQ(priceRefusalKey(field.price()), QStringLiteral("common.forms.notNegative"));
    EXPECT_EQ(t(*priceRefusalKey(field.price())), QStringLiteral("Cannot be below zero"));
}

} // namespace
} // namespace velto::menu
