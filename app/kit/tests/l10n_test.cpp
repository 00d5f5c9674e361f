/*
 * Pins the texts, number and date formats, text direction rules and label edges that the kit gives
 * its widgets in English and Arabic. Strings and formatters are first tested alone, built straight
 * from a language code, and then through a widget tree, where an installed scope takes the place
 * of the widget's locale. The direction tests work on plain strings with invisible Unicode marks,
 * and the last test flips a row's layout direction to see which labels follow it. The tests share
 * only two constants for those marks, so they can run in any order.
 */
#include "kit/foundation/l10n.h"
#include "kit/foundation/rules_port.h"
#include "kit/foundation/styled_label.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

using namespace velto::kit;

namespace {
// Left-to-right isolate and its closing mark, pop directional isolate. Both are invisible, so they
// are written as escapes and joined to the expected texts by name.
const QString kLri = QStringLiteral("\u2066");
const QString kPdi = QStringLiteral("\u2069");
} // namespace

TEST(KitStrings, BuiltInTablesHoldEveryKeyInBothLanguages)
{
    const auto &texts = dashKitBuiltInTexts();
    // Adding or removing a built-in text means changing this count as well.
    EXPECT_EQ(texts.size(), 116u);
    const DashKitStrings english = DashKitStrings::forLanguage("en");
    const DashKitStrings arabic = DashKitStrings::forLanguage("ar");
    for (const DashKitText &text : texts) {
        SCOPED_TRACE(text.key);
        // The expected text goes through the same interpolation with no values, so a text with
        // placeholders compares equal to what a lookup without values returns.
        EXPECT_EQ(english.lookup(text.key), dashInterpolate(QString::fromUtf8(text.english), {}));
        EXPECT_EQ(arabic.lookup(text.key), dashInterpolate(QString::fromUtf8(text.arabic), {}));
    }
}

TEST(KitStrings, GettersReadTheirKeys)
{
    struct Row
    {
        const char *name;
        QString english;
        QString arabic;
        std::function<QString(const DashKitStrings &)> read;
    };
    // Each getter is read in both languages. The unit given to between carries its own leading
    // space, so "5" and " kg" read "5 kg", while an empty unit leaves nothing behind in "3 or
    // more". The two export getters share their English text, so only the Arabic column tells them
    // apart.
    const Row rows[] = {
        {"retry", "Retry", "إعادة المحاولة", [](auto &s) { return s.retry(); }},
        {"page", "Page 2 of 9", "صفحة 2 من 9", [](auto &s) { return s.page(2, 9); }},
        {"needsValue", "Needs a value", "هذا الحقل مطلوب", [](auto &s) { return s.needsValue(); }},
        {"notANumber", "\"abc\" isn't a number", "\"abc\" ليس رقمًا",
         [](auto &s) { return s.notANumber("abc"); }},
        {"between", "Between 1 and 5 kg", "بين 1 و5 kg",
         [](auto &s) { return s.between("1", "5", " kg"); }},
        {"atLeast", "3 or more", "3 أو أكثر", [](auto &s) { return s.atLeast("3", ""); }},
        {"timeUnreadable", "Couldn't read \"x\". Type it like 9:30, 930 or 9:30 pm.",
         "تعذّرت قراءة \"x\". اكتبه مثل 9:30 أو 930 أو 9:30 م.",
         [](auto &s) { return s.timeUnreadable("x"); }},
        {"pasteSummary", "3 of 4 rows are valid", "3 من 4 صفوف صالحة",
         [](auto &s) { return s.pasteSummary(3, 4); }},
        {"createN", "Create 7", "إنشاء 7", [](auto &s) { return s.createN(7); }},
        {"arabicLabel", "Name (ع)", "Name (عربي)", [](auto &s) { return s.arabicLabel("Name"); }},
        {"export", "Export Excel", "تصدير إلى إكسل", [](auto &s) { return s.exportLabel(); }},
        {"exportExcel", "Export Excel", "تصدير Excel", [](auto &s) { return s.exportExcel(); }},
        {"rangeFrom", "From", "من", [](auto &s) { return s.rangeFrom(); }},
        {"select", "Select…", "اختر…", [](auto &s) { return s.select(); }},
        {"uploading", "Uploading...", "جاري الرفع...", [](auto &s) { return s.uploading(); }},
    };
    const DashKitStrings english = DashKitStrings::forLanguage("en");
    const DashKitStrings arabic = DashKitStrings::forLanguage("ar");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.read(english), row.english);
        EXPECT_EQ(row.read(arabic), row.arabic);
    }
}

TEST(KitStrings, LanguageChoiceAndFallbacks)
{
    // An unknown or empty language code falls back to English. An unknown key comes back as itself
    // in either language, so a missing text shows up as its key and not as a blank.
    EXPECT_EQ(DashKitStrings::forLanguage("fr").retry(), "Retry");
    EXPECT_EQ(DashKitStrings::forLanguage("").retry(), "Retry");
    EXPECT_EQ(DashKitStrings::forLanguage("en").lookup("x.y"), "x.y");
    EXPECT_EQ(DashKitStrings::forLanguage("ar").lookup("x.y"), "x.y");
}

TEST(KitStrings, InterpolationKeepsUnknownPlaceholders)
{
    // Spaces inside the braces are ignored when the name is matched. A name without a value stays
    // as written, braces included.
    EXPECT_EQ(dashInterpolate("A {{ current }} B", {{"current", 3}}), "A 3 B");
    EXPECT_EQ(dashInterpolate("A {{missing}} B", {{"current", 3}}), "A {{missing}} B");
}

TEST(KitStrings, TranslatorGetsCountAsPluralCount)
{
    // Optional, so that a call without a count can be told from a count of zero.
    std::optional<qint64> seenCount;
    QString seenKey;
    // The callback writes to the locals above by reference, so they have to outlive the strings
    // object. It runs on each read and overwrites what the previous one left.
    const DashKitStrings strings = DashKitStrings::fromTranslator(
        [&](const QString &key, const QVariantMap &, std::optional<qint64> count,
            const std::optional<QString> &) {
            seenKey = key;
            seenCount = count;
            return QStringLiteral("t");
        });
    EXPECT_EQ(strings.createN(4), "t");
    EXPECT_EQ(seenKey, "grid.createN");
    EXPECT_EQ(seenCount, 4);
    (void)strings.page(1, 2);
    // Page takes two numbers but passes neither as the plural count, so the 4 left by createN is
    // replaced by an empty value.
    EXPECT_FALSE(seenCount);
}

// The kit writes figures, days and clock times by the app's one formatter in its language.
TEST(KitFormats, Money)
{
    // With these options the decimals go: 150000 piastres read "EGP 1,500", where the default
    // would write two places.
    const state::MoneyOptions whole{true, 0, 0, false};
    const state::DashFormat money = dashFormatIn("en");
    // Amounts are whole piastres, a hundred to the pound, so 123456 is 1,234.56.
    EXPECT_EQ(money.fmtMoney(state::Piastres(123456)), "EGP 1,234.56");
    EXPECT_EQ(money.fmtMoney(state::Piastres(150000), whole), "EGP 1,500");
    // The sign is U+2212, not the keyboard hyphen, and stands before the currency. Code that
    // compares or parses these texts has to expect that character.
    EXPECT_EQ(money.fmtMoney(state::Piastres(-5)), "\u2212EGP 0.05");
    EXPECT_EQ(money.fmtMoney(std::nullopt), "—");
    // Arabic puts the currency after the figure and isolates the figure, so its digits and
    // separators keep their left-to-right order inside the right-to-left line.
    EXPECT_EQ(dashFormatIn("ar").fmtMoney(state::Piastres(123456)),
              kLri + "1,234.56" + kPdi + " ج.م");
    EXPECT_EQ(dashFormatIn("ar").currencyLabel(), "ج.م");
}

TEST(KitFormats, CompactAndNumbers)
{
    const state::DashFormat en = dashFormatIn("en");
    // 123456789 piastres are 1,234,567.89 pounds, hence 1.2M. The next amount, minus 4 piastres,
    // rounds to zero and loses its sign with it.
    EXPECT_EQ(en.fmtMoneyCompact(state::Piastres(123456789)), "EGP 1.2M");
    EXPECT_EQ(en.fmtMoneyCompact(state::Piastres(-4)), "EGP 0");
    EXPECT_EQ(en.fmtNumber(-1234), "\u22121,234");
    // Takes a fraction of one, not a number of percent: 0.256 gives 25.6%.
    EXPECT_EQ(en.fmtPercent(0.256), "25.6%");
    // Compact figures read as compact money does; a sign stays only on what is not zero.
    EXPECT_EQ(en.fmtNumberCompact(15300), "15.3K");
    EXPECT_EQ(en.fmtNumberCompact(-1234567), "\u22121.2M");
    EXPECT_EQ(en.fmtNumberCompact(-0.04), "0");
    EXPECT_EQ(en.fmtNumberCompact(999), "999");
    const state::DashFormat ar = dashFormatIn("ar");
    // Arabic output keeps Latin digits in every format listed here. The loop looks for U+0660 to
    // U+0669, the Arabic-Indic digits.
    for (const QString &text : {ar.fmtNumber(-1234.5), ar.fmtPercent(0.256),
                                ar.fmtNumberCompact(15300), ar.fmtDay(QDate(2024, 3, 5)),
                                ar.fmtMonthYear(QDate(2024, 3, 5)), ar.fmtWireTime("21:30")}) {
        for (const QChar c : text)
            EXPECT_FALSE(c.unicode() >= 0x0660 && c.unicode() <= 0x0669) << text.toStdString();
    }
}

TEST(KitFormats, DatesAndTimes)
{
    const state::DashFormat en = dashFormatIn("en");
    // A calendar day needs no zone: the kit's formatter has none and still writes it.
    EXPECT_EQ(en.fmtDay(QDate(2024, 3, 5)), "05 Mar 2024");
    EXPECT_EQ(en.fmtDay(QDate(2024, 9, 30)), "30 Sept 2024");
    // A default QDate is invalid and reads as a dash, as a missing amount does.
    EXPECT_EQ(en.fmtDay(QDate()), "—");
    EXPECT_EQ(en.fmtMonthYear(QDate(2024, 3, 5)), "Mar 2024");
    EXPECT_EQ(dashFormatIn("ar").fmtMonthYear(QDate(2024, 3, 5)), "مارس 2024");
    // The week starts on Saturday in both languages, so a weekday's place in this list is not Qt's
    // day number, which counts from Monday.
    EXPECT_EQ(DashKitStrings::forLanguage("en").weekdaysShort(),
              QStringList({"Sat", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri"}));
    EXPECT_EQ(DashKitStrings::forLanguage("ar").weekdaysShort().front(), "السبت");
    EXPECT_EQ(en.fmtWireTime("9:05"), "09:05 AM");
    // Hour 0 is written as 12 AM and hour 12 as 12 PM. Other afternoon hours lose twelve, so 21:30
    // becomes 09:30, and a single-digit hour is padded to two.
    EXPECT_EQ(en.fmtWireTime("00:15"), "12:15 AM");
    EXPECT_EQ(en.fmtWireTime("12:00"), "12:00 PM");
    EXPECT_EQ(dashFormatIn("ar").fmtWireTime("21:30"), "09:30 م");
}

TEST(KitFormats, FigureIsolationAndDirection)
{
    // A figure without letters is wrapped in an isolate. Text with Arabic letters passes
    // unchanged, and a figure already isolated is not wrapped twice, so calling this again on its
    // own result does no harm.
    EXPECT_EQ(dashFigure("12:30"), kLri + "12:30" + kPdi);
    EXPECT_EQ(dashFigure("ج.م 5"), "ج.م 5");
    EXPECT_EQ(dashFigure(kLri + "5" + kPdi), kLri + "5" + kPdi);
    // Only an isolate around the whole text comes off; anything else keeps its marks.
    const QString fsi = QStringLiteral("\u2068");
    // Looking at the first and last characters is not enough: "a" and "b" in two isolates also
    // begin with the opening mark and end with the closing one, yet these belong to different
    // pairs. A text with a nested isolate keeps its marks too, as does one opened by U+2068.
    for (const auto &[text, inner] : std::initializer_list<std::pair<QString, QString>>{
             {kLri + "EGP 1,000.00" + kPdi, "EGP 1,000.00"},
             {kLri + kPdi, ""},
             {"12:30", "12:30"},
             {kLri + "5", kLri + "5"},
             {"5" + kPdi, "5" + kPdi},
             {kLri + "a" + kPdi + " " + kLri + "b" + kPdi,
              kLri + "a" + kPdi + " " + kLri + "b" + kPdi},
             {kLri + "x " + fsi + "y" + kPdi + kPdi, kLri + "x " + fsi + "y" + kPdi + kPdi},
             {fsi + "5" + kPdi, fsi + "5" + kPdi},
         })
        EXPECT_EQ(dashFigureInner(text), inner) << text.toStdString();
    // Text without letters has no direction of its own, and the empty result leaves the choice to
    // the caller. Otherwise the digits are skipped and the letters decide, as in "12 abc".
    EXPECT_FALSE(dashTextDirectionOf(""));
    EXPECT_FALSE(dashTextDirectionOf("123"));
    EXPECT_EQ(dashTextDirectionOf("12 abc"), Qt::LeftToRight);
    EXPECT_EQ(dashTextDirectionOf("12 مرحبا"), Qt::RightToLeft);
    // A paragraph leaves its isolated runs out: an Arabic quantity whose isolated number starts
    // with a left-to-right mark is still a right-to-left line; a wholly isolated one has none.
    const QString lrm(QChar(0x200E));
    EXPECT_EQ(dashParagraphDirectionOf(kLri + lrm + "-350" + kPdi + " مل"), Qt::RightToLeft);
    EXPECT_EQ(dashParagraphDirectionOf(kLri + "5 ml" + kPdi + " x"), Qt::LeftToRight);
    EXPECT_FALSE(dashParagraphDirectionOf(kLri + "-350 ml" + kPdi));
    // A shown text without letters: digits read left to right whatever the line around them
    // (a phone's groups came out "8787 068 118 20+"); nothing else follows the line.
    struct Shown
    {
        const char *text;
        Qt::LayoutDirection around;
        Qt::LayoutDirection shown;
    };
    // In the rows with digits or letters, the surrounding direction is the opposite of the
    // expected one, so simply returning it would fail. Only the two dash rows take it over.
    for (const Shown &row : {Shown{"+20 118 068 8787", Qt::RightToLeft, Qt::LeftToRight},
                             Shown{"١٢ ٣٤", Qt::RightToLeft, Qt::LeftToRight},
                             Shown{"— · —", Qt::RightToLeft, Qt::RightToLeft},
                             Shown{"— · —", Qt::LeftToRight, Qt::LeftToRight},
                             Shown{"مرحبا 12", Qt::LeftToRight, Qt::RightToLeft},
                             Shown{"Room 12", Qt::RightToLeft, Qt::LeftToRight}}) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(dashShownTextDirection(QString::fromUtf8(row.text), row.around), row.shown);
    }
    // Besides the digits, the Arabic thousands separator, decimal separator and percent sign turn
    // into comma, point and percent, and the trailing right-to-left mark is dropped.
    EXPECT_EQ(dashLatinDigits("\u0661\u066C\u0662\u0663\u0664\u066B\u0665\u066A\u200F"),
              "1,234.5%");
    // A Persian keyboard's digits read as the Arabic-Indic ones do.
    EXPECT_EQ(dashLatinDigits("\u06F1\u066C\u06F2\u06F3\u06F4\u066B\u06F5"), "1,234.5");
}

TEST(KitScope, ScopeAndFallbacks)
{
    QWidget root;
    QWidget *child = new QWidget(&root);
    // No scope is installed yet, so the texts and the formatter follow the widget's locale.
    root.setLocale(QLocale(QLocale::Arabic, QLocale::Egypt));
    child->setLocale(QLocale(QLocale::Arabic, QLocale::Egypt));
    EXPECT_EQ(dashStrings(child).retry(), "إعادة المحاولة");
    EXPECT_TRUE(dashFormat(child).isArabic());
    // Without a rules port the two calls differ: asking for the port gives null, while asking for
    // the rules throws. A caller that can do without rules should test the port first.
    EXPECT_EQ(dashRulesPort(child), nullptr);
    EXPECT_THROW((void)dashRules(child), DashRulesUnavailable);
    // With no mapper installed, the error text is the exception's own message.
    EXPECT_EQ(DashKitLocalizations::errorTextOf(
                  child, std::make_exception_ptr(std::runtime_error("boom"))),
              "boom");

    // Installed on the root but read through the child, so the lookup has to climb the parents.
    // Both widgets keep their Arabic locale, which shows that the scope wins over it.
    DashKitLocalizations::install(
        &root, DashKitLocalizations(DashKitStrings::forLanguage("en"), dashFormatIn("en"), nullptr,
                                    [](std::exception_ptr) -> std::optional<QString> {
                                        return QStringLiteral("mapped");
                                    }));
    EXPECT_EQ(dashStrings(child).retry(), "Retry");
    EXPECT_FALSE(dashFormat(child).isArabic()) << "the scope's formatter, not the locale's";
    EXPECT_EQ(DashKitLocalizations::errorTextOf(
                  child, std::make_exception_ptr(std::runtime_error("boom"))),
              "mapped");
}

TEST(KitStartEdge, KeepsOnlyTheLabelsItWasAskedToKeep)
{
    QWidget row;
    auto *kept = new QLabel(QStringLiteral("Oak Run"), &row);
    auto *endEdged = new QLabel(QStringLiteral("120"), &row);
    dashKeepAtStart(kept);
    dashKeepAtStart(endEdged);
    // AlignAbsolute is part of the expected value because Qt otherwise swaps left and right in a
    // right-to-left widget, and the edge chosen for the row would be mirrored a second time.
    EXPECT_EQ(kept->alignment(), Qt::AlignVCenter | Qt::AlignAbsolute | Qt::AlignLeft);

    // The caller moves one to the end edge, once or at every change; flips there and back leave
    // it there.
    endEdged->setAlignment(Qt::AlignVCenter | dashEndEdge(Qt::LeftToRight));
    // In the first pass the caller does nothing more, and the label stays at the right edge
    // through both flips. In the second the caller sets the end edge after each flip. Every pass
    // ends left to right, so the next one begins with a real change of direction.
    for (const bool followed : {false, true}) {
        for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
            row.setLayoutDirection(direction);
            if (followed)
                endEdged->setAlignment(Qt::AlignVCenter | dashEndEdge(direction));
            EXPECT_EQ(kept->alignment(), Qt::AlignVCenter | dashStartEdge(direction));
            EXPECT_EQ(endEdged->alignment(),
                      Qt::AlignVCenter | dashEndEdge(followed ? direction : Qt::LeftToRight));
        }
    }

    // Asked again, it is kept again, by one keeper.
    dashKeepAtStart(endEdged, Qt::AlignTop);
    // The loop left the row left to right, so this is a real flip: the start edge moves to the
    // right, and the vertical alignment passed in is kept.
    row.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(endEdged->alignment(), Qt::AlignTop | Qt::AlignAbsolute | Qt::AlignRight);
    // The keeper is a child object of the label, so a second one would show up in this count. As a
    // child it is also deleted with its label.
    EXPECT_EQ(endEdged->children().size(), 1);
    // A figure kept at the end edge follows the row, whatever its own text's direction, and
    // trading edges keeps the one keeper.
    auto *figure = new QLabel(QStringLiteral("\u2066120\u2069"), &row);
    // The row is still right to left here, so the end edge is the left one.
    dashKeepAtEnd(figure);
    EXPECT_EQ(figure->alignment(), Qt::AlignVCenter | Qt::AlignAbsolute | Qt::AlignLeft);
    row.setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(figure->alignment(), Qt::AlignVCenter | Qt::AlignAbsolute | Qt::AlignRight);
    // Start and then end again: the last call decides the edge, here the right one in a
    // left-to-right row.
    dashKeepAtStart(figure);
    dashKeepAtEnd(figure);
    EXPECT_EQ(figure->alignment(), Qt::AlignVCenter | Qt::AlignAbsolute | Qt::AlignRight);
    EXPECT_EQ(figure->children().size(), 1);
}
