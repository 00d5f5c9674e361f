// Day arithmetic, quick ranges, the month grid and the range picker, with the native calendar
// rules answered by a fake port that follows the bridge's rules (weeks from Saturday, pay periods
// from an anchor day clamped to 1..28).

#include "kit/buttons.h"
#include "kit/dates.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/popover.h"
#include "kit/select.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace velto::kit;

namespace {

class FakeRules : public DashRulesPort
{
public:
    int weekCalls = 0;
    int periodCalls = 0;

    std::optional<QString> weekStart(const QString &day) override
    {
        ++weekCalls;
        const QDate date = QDate::fromString(day, Qt::ISODate);
        if (!date.isValid() || day.size() != 10)
            return std::nullopt;
        // Qt: Monday 1 … Sunday 7; Saturday is 6.
        const int back = (date.dayOfWeek() + 1) % 7;
        return dashYmd(date.addDays(-back));
    }
    std::optional<DashPayPeriod> payPeriod(const QString &day, qint64 anchor) override
    {
        ++periodCalls;
        const QDate date = QDate::fromString(day, Qt::ISODate);
        if (!date.isValid())
            return std::nullopt;
        const int a = int(std::clamp<qint64>(anchor, 1, 28));
        QDate start(date.year(), date.month(), a);
        if (date < start)
            start = start.addMonths(-1);
        return DashPayPeriod{dashYmd(start), dashYmd(start.addMonths(1).addDays(-1))};
    }
    std::optional<QString> foodCostBand(qint64, qint64) override { return std::nullopt; }
};

DashKitLocalizations scopeWith(std::shared_ptr<DashRulesPort> rules)
{
    return DashKitLocalizations(DashKitStrings::forLanguage(QStringLiteral("en")),
                                dashFormatIn(QStringLiteral("en")), std::move(rules), {});
}

// A root whose kit scope carries the rules, as the app's window does.
struct RulesScope
{
    std::shared_ptr<FakeRules> rules = std::make_shared<FakeRules>();
    QWidget root;
    RulesScope() { DashKitLocalizations::install(&root, scopeWith(rules)); }
};

QDate d(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

} // namespace

TEST(Dates, YmdParseAndRollover)
{
    EXPECT_EQ(dashYmd(QDate(987, 3, 4)), "0987-03-04");
    EXPECT_EQ(dashParseYmd(QString("2024-05-01T23:30:00Z")), d("2024-05-01"));
    EXPECT_EQ(dashParseYmd(QString("1/5/2024")), std::nullopt);
    EXPECT_EQ(dashParseYmd(std::nullopt), std::nullopt);
    EXPECT_EQ(dashParseYmd(QString("2023-02-30")), d("2023-03-02"));
    EXPECT_EQ(dashParseYmd(QString("2024-00-10")), d("2023-12-10"));
    EXPECT_EQ(dashParseYmd(QString("2024-03-00")), d("2024-02-29"));
}

TEST(Dates, WithoutRulesTheUnavailableErrorPropagates)
{
    QWidget outside;
    EXPECT_THROW((void)dashRules(&outside), DashRulesUnavailable);
    DashCalendarSpec spec;
    spec.month = d("2024-06-01");
    EXPECT_THROW((void)dashCalendarCells(spec), DashRulesUnavailable);
    // A picker outside any scope that carries rules cannot lay out its month.
    DashDateRangePicker picker;
    EXPECT_EQ(picker.calendarSpec().rules, nullptr);
}

// Fields are often built before they are placed: the chips wait for a scope with rules and come
// when the field shows under one, or when one is installed above it while it shows.
TEST(Dates, RangeFieldChipsComeWithTheScopeThatCarriesTheRules)
{
    auto rules = std::make_shared<FakeRules>();
    QWidget scoped;
    DashKitLocalizations::install(&scoped, scopeWith(rules));
    scoped.show();
    QWidget bare;
    auto *field = new DashDateRangeField(&bare);
    field->setToday(d("2024-05-10"));
    field->setQuickRanges({DashQuickRange::ThisWeek}, 1);
    bare.show();
    ASSERT_NE(field->fromField(), nullptr);
    EXPECT_TRUE(field->chips().empty());
    // Moved, it is hidden until shown again under the scope.
    field->setParent(&scoped);
    field->show();
    ASSERT_EQ(field->chips().size(), 1u);
    EXPECT_EQ(field->chips()[0].start, d("2024-05-04"));
    EXPECT_TRUE(field->chips()[0].widget->isVisible());

    QWidget later;
    auto *box = new QWidget(&later);
    auto *nested = new DashDateRangeField(box);
    nested->setToday(d("2024-05-10"));
    nested->setQuickRanges({DashQuickRange::LastWeek}, 1);
    later.show();
    EXPECT_TRUE(nested->chips().empty());
    DashKitLocalizations::install(&later, scopeWith(rules));
    ASSERT_EQ(nested->chips().size(), 1u);
    EXPECT_EQ(nested->chips()[0].start, d("2024-04-27"));
    EXPECT_TRUE(nested->chips()[0].widget->isVisible());
}

// A page makes its settings before it places the field: placed under its scope, or on its own,
// the field makes nothing until it shows, then shows every one of them.
TEST(Dates, RangeFieldSetBeforeItIsPlacedShowsItsSettings)
{
    for (const bool placed : {true, false}) {
        SCOPED_TRACE(placed ? "placed" : "shown on its own");
        RulesScope scope;
        auto *field = new DashDateRangeField;
        std::unique_ptr<DashDateRangeField> own(placed ? nullptr : field);
        field->setLabels(QStringLiteral("Start"), QStringLiteral("End"));
        field->setToday(d("2024-05-10"));
        field->setQuickRanges({DashQuickRange::ThisWeek}, 1);
        field->setRange(d("2024-05-06"), d("2024-05-12"));
        if (placed)
            field->setParent(&scope.root);
        EXPECT_EQ(field->fromField(), nullptr);
        EXPECT_TRUE(field->findChildren<QLabel *>().isEmpty());
        if (placed)
            scope.root.show();
        else
            field->show();
        QStringList captions;
        for (const QLabel *label : field->findChildren<QLabel *>())
            captions << label->text();
        EXPECT_TRUE(captions.contains(QStringLiteral("Start")))
            << captions.join(u'|').toStdString();
        EXPECT_TRUE(captions.contains(QStringLiteral("End")));
        ASSERT_NE(field->fromField(), nullptr);
        EXPECT_EQ(field->fromField()->today(), d("2024-05-10"));
        // Chips come only under a scope that carries the rules.
        ASSERT_EQ(field->chips().size(), placed ? 1u : 0u);
        if (placed) {
            EXPECT_EQ(field->chips()[0].start, d("2024-05-04"));
        }
    }
}

TEST(Dates, QuickRanges)
{
    FakeRules rules;
    struct Row
    {
        const char *name;
        DashQuickRange range;
        qint64 anchor;
        const char *today;
        const char *start;
        const char *end;
    };
    const Row rows[] = {
        {"this month, leap February", DashQuickRange::ThisMonth, 1, "2024-02-10", "2024-02-01",
         "2024-02-29"},
        {"last month across the year", DashQuickRange::LastMonth, 1, "2024-01-15", "2023-12-01",
         "2023-12-31"},
        {"this week on a Saturday", DashQuickRange::ThisWeek, 1, "2024-05-04", "2024-05-04",
         "2024-05-10"},
        {"this week on a Friday", DashQuickRange::ThisWeek, 1, "2024-05-10", "2024-05-04",
         "2024-05-10"},
        {"last week", DashQuickRange::LastWeek, 1, "2024-05-10", "2024-04-27", "2024-05-03"},
        {"this period before the anchor", DashQuickRange::ThisPeriod, 25, "2024-03-10",
         "2024-02-25", "2024-03-24"},
        {"last period", DashQuickRange::LastPeriod, 25, "2024-03-10", "2024-01-25", "2024-02-24"},
        {"this period on the anchor", DashQuickRange::ThisPeriod, 25, "2024-03-25", "2024-03-25",
         "2024-04-24"},
        // Anchor day 1 gives calendar months.
        {"anchor 1", DashQuickRange::ThisPeriod, 1, "2024-02-10", "2024-02-01", "2024-02-29"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto [start, end] = dashQuickRange(rules, row.range, row.anchor, d(row.today));
        EXPECT_EQ(start, d(row.start));
        EXPECT_EQ(end, d(row.end));
    }
}

TEST(Dates, MonthGrid)
{
    DashCalendarSpec spec;
    spec.rules = std::make_shared<FakeRules>();
    // June 2024 starts on a Saturday: no leading blank.
    spec.month = d("2024-06-12");
    spec.today = d("2024-06-12");
    auto cells = dashCalendarCells(spec);
    EXPECT_TRUE(cells.front().day.has_value());
    EXPECT_EQ(cells.size() % 7, 0u);
    // February 2026 starts on a Sunday: one blank, 28 days, five rows.
    spec.month = d("2026-02-01");
    spec.today = d("2026-02-10");
    spec.rangeStart = d("2026-02-12");
    spec.rangeEnd = d("2026-02-05");
    spec.disableFuture = true;
    cells = dashCalendarCells(spec);
    EXPECT_FALSE(cells[0].day.has_value());
    EXPECT_EQ(cells[1].day, d("2026-02-01"));
    EXPECT_EQ(cells.size(), 35u);
    auto cellOf = [&](const char *day) {
        for (const DashCalendarCell &cell : cells)
            if (cell.day == d(day))
                return cell;
        return DashCalendarCell{};
    };
    // The ends may come in either order; the band lies strictly between them.
    EXPECT_TRUE(cellOf("2026-02-05").isRangeStart);
    EXPECT_TRUE(cellOf("2026-02-12").isRangeEnd);
    EXPECT_TRUE(cellOf("2026-02-12").selected);
    EXPECT_TRUE(cellOf("2026-02-08").inRange);
    EXPECT_FALSE(cellOf("2026-02-05").inRange);
    EXPECT_TRUE(cellOf("2026-02-10").isToday);
    EXPECT_TRUE(cellOf("2026-02-11").disabled);
    EXPECT_FALSE(cellOf("2026-02-10").disabled);
}

TEST(Dates, RangeFieldChipsAndOrder)
{
    RulesScope scope;
    DashDateRangeField field(&scope.root);
    scope.root.show();
    field.setToday(d("2024-05-10"));
    field.setQuickRanges({DashQuickRange::ThisWeek, DashQuickRange::LastWeek}, 1);
    field.setRange(d("2024-05-04"), d("2024-05-10"));
    ASSERT_EQ(field.chips().size(), 2u);
    EXPECT_TRUE(field.chips()[0].selected);
    EXPECT_FALSE(field.chips()[1].selected);
    // Only both ends matching select a chip.
    field.setRange(d("2024-05-04"), d("2024-05-09"));
    EXPECT_FALSE(field.chips()[0].selected);
    std::pair<std::optional<QDate>, std::optional<QDate>> changed;
    field.setOnChanged([&](std::optional<QDate> from, std::optional<QDate> to) {
        changed = {from, to};
    });
    static_cast<DashPressable *>(field.chips()[1].widget)->activate();
    EXPECT_EQ(changed.first, d("2024-04-27"));
    EXPECT_EQ(changed.second, d("2024-05-03"));
    EXPECT_FALSE(field.outOfOrder());
    EXPECT_EQ(field.orderError(), nullptr);
    field.setRange(d("2024-05-10"), d("2024-05-01"));
    EXPECT_TRUE(field.outOfOrder());
    ASSERT_NE(field.orderError(), nullptr);
    EXPECT_EQ(field.orderError()->text(), "The end is before the start.");
}

TEST(Dates, DateFieldWarnsAboutPastDays)
{
    DashDateField field;
    field.setToday(d("2024-05-10"));
    field.setWarnPast(true);
    field.setValue(d("2024-05-09"));
    EXPECT_TRUE(field.pastWarningShown());
    field.setValue(d("2024-05-10"));
    EXPECT_FALSE(field.pastWarningShown());
    QDate picked;
    field.setOnChanged([&](const QDate &day) { picked = day; });
    field.pick(d("2024-05-12"));
    EXPECT_EQ(picked, d("2024-05-12"));
}

// A month bar built in a panel before the panel joins the window reads its texts in the window's
// language once shown: the Arabic period picker had titled its month "September 2026".
TEST(Dates, AMonthBarSpeaksTheLanguageOfTheScopeItJoins)
{
    QWidget window;
    const state::DashFormat arabic = dashFormatIn(QStringLiteral("ar"));
    DashKitLocalizations::install(
        &window, DashKitLocalizations(DashKitStrings::forLanguage(QStringLiteral("ar")), arabic,
                                      nullptr, {}));
    auto *panel = new QWidget;
    auto *bar = new DashMonthBar(d("2026-09-01"), {}, panel);
    panel->setParent(&window);
    window.show();
    EXPECT_EQ(bar->title()->text(), QStringLiteral(u"سبتمبر 2026"));
    EXPECT_NE(bar->title()->text(), QStringLiteral("September 2026"));
    EXPECT_EQ(bar->previousButton()->accessibleName(),
              DashKitStrings::forLanguage(QStringLiteral("ar")).previous());
}

// A date field set inside a dialog body before the body joins the Arabic window shows the date
// in Arabic once shown, not in the words of no scope.
TEST(Dates, ADateFieldSetBeforeItsDialogJoinsReadsTheScopesLanguage)
{
    QWidget window;
    const state::DashFormat arabic = dashFormatIn(QStringLiteral("ar"));
    DashKitLocalizations::install(
        &window, DashKitLocalizations(DashKitStrings::forLanguage(QStringLiteral("ar")), arabic,
                                      nullptr, {}));
    auto *body = new QWidget;
    auto *field = new DashDateField(body);
    field->setValue(d("2026-10-08"));
    body->setParent(&window);
    window.show();
    EXPECT_EQ(field->trigger()->text(), QStringLiteral(u"08 أكتوبر 2026"));
}

TEST(Dates, RangePickerPicksInEitherOrderAndApplies)
{
    RulesScope scope;
    QWidget &window = scope.root;
    window.resize(900, 700);
    auto *picker = new DashDateRangePicker(&window);
    picker->setToday(d("2024-05-20"));
    picker->setPresets({{"today", "Today"}, {"last7", "Last 7 days"}}, "custom");
    picker->setRange(d("2024-05-01"), d("2024-05-02"));
    EXPECT_TRUE(picker->label().contains(QString::fromUtf8(" → ")));
    picker->setPresets({{"today", "Today"}}, "last7");
    EXPECT_EQ(picker->label(), "Custom");
    picker->setPresets({{"today", "Today"}}, "today");
    EXPECT_EQ(picker->label(), "Today");
    window.show();
    std::pair<QDate, QDate> applied;
    picker->setOnRange([&](const QDate &from, const QDate &to) { applied = {from, to}; });
    picker->open();
    ASSERT_TRUE(picker->popover()->controller()->isOpen());
    // The open panel is seeded with the range in force.
    EXPECT_EQ(picker->pickStart(), d("2024-05-01"));
    picker->pick(d("2024-05-12"));
    EXPECT_EQ(picker->pickEnd(), std::nullopt);
    EXPECT_EQ(picker->status(), "Click an end date");
    // Hovering previews the end of the range.
    picker->hoverDay(d("2024-05-15"));
    EXPECT_EQ(picker->calendarSpec().rangeEnd, d("2024-05-15"));
    picker->pick(d("2024-05-03"));
    EXPECT_EQ(picker->pickStart(), d("2024-05-03"));
    EXPECT_EQ(picker->pickEnd(), d("2024-05-12"));
    EXPECT_EQ(picker->status(), "Range selected");
    EXPECT_TRUE(picker->calendarSpec().disableFuture);
    picker->apply();
    EXPECT_EQ(applied.first, d("2024-05-03"));
    EXPECT_EQ(applied.second, d("2024-05-12"));
    EXPECT_FALSE(picker->popover()->controller()->isOpen());
    // A third click starts over; Apply after one click gives a one-day range.
    picker->open();
    picker->pick(d("2024-05-07"));
    picker->apply();
    EXPECT_EQ(applied.first, d("2024-05-07"));
    EXPECT_EQ(applied.second, d("2024-05-07"));
}

// The period picker's month arrows in the page's direction: in right-to-left the previous arrow
// stands at the right and points right, drawn as the next arrow of a left-to-right page.
TEST(Dates, RangePickerMonthArrowsFollowTheDirection)
{
    struct Arrows
    {
        QImage previous, next;
        bool previousAtStart = false;
    };
    const auto open = [](Qt::LayoutDirection direction) {
        RulesScope scope;
        QWidget &window = scope.root;
        window.setLayoutDirection(direction);
        window.resize(900, 700);
        auto *picker = new DashDateRangePicker(&window);
        picker->setToday(d("2024-05-20"));
        picker->setPresets({{"today", "Today"}}, "today");
        window.show();
        picker->open();
        QApplication::processEvents();
        Arrows arrows;
        QWidget *surface = picker->popover()->surface();
        if (!surface)
            return arrows;
        auto *bar = surface->findChild<DashMonthBar *>();
        if (!bar)
            return arrows;
        EXPECT_EQ(bar->layoutDirection(), direction);
        const auto icon = [](DashButton *button) {
            return button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        };
        arrows.previous = icon(bar->previousButton());
        arrows.next = icon(bar->nextButton());
        const int previousX = bar->previousButton()->mapTo(bar, QPoint()).x();
        const int nextX = bar->nextButton()->mapTo(bar, QPoint()).x();
        arrows.previousAtStart
            = direction == Qt::RightToLeft ? previousX > nextX : previousX < nextX;
        return arrows;
    };
    const Arrows ltr = open(Qt::LeftToRight);
    const Arrows rtl = open(Qt::RightToLeft);
    ASSERT_FALSE(ltr.previous.isNull());
    ASSERT_FALSE(rtl.previous.isNull());
    ASSERT_NE(ltr.previous, ltr.next);
    EXPECT_TRUE(ltr.previousAtStart);
    EXPECT_TRUE(rtl.previousAtStart);
    EXPECT_EQ(rtl.previous, ltr.next);
    EXPECT_EQ(rtl.next, ltr.previous);
}
