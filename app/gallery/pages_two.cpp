// The gallery's pages for charts, stats, number, time and date inputs, table widget cells,
// placeholders and editable cards.

#include "gallery/pages.h"

#include "kit/buttons.h"
#include "kit/charts.h"
#include "kit/controls.h"
#include "kit/cost_cells.h"
#include "kit/dates.h"
#include "kit/display.h"
#include "kit/editable_cards.h"
#include "kit/filters.h"
#include "kit/form_fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/popover.h"
#include "kit/number_input.h"
#include "kit/stats.h"
#include "kit/table.h"
#include "kit/tabs.h"
#include "kit/time.h"
#include "kit/uploader.h"

#include <QApplication>
#include <QBoxLayout>
#include <QBuffer>
#include <QImage>
#include <QPainter>

#include "design/brand.h"
#include "design/theme.h"
#include <QGridLayout>
#include <QLabel>

#include <cmath>
#include <memory>

namespace velto::gallery {

using namespace velto::kit;

namespace {

// Both texts are decoded as UTF-8, so the Arabic literals in this source have to stay in that
// encoding. Which one is used depends only on the flag, not on the application's locale.
QString text2(bool arabic, const char *english, const char *arabicText)
{
    return QString::fromUtf8(arabic ? arabicText : english);
}

// The gallery has no native core: its calendar rules follow the same definitions (weeks from
// Saturday, pay periods from an anchor day clamped to 1..28).
class GalleryRules : public DashRulesPort
{
public:
    // Takes an ISO day and gives the Saturday on or before it, or nothing when the text is not a
    // valid date.
    std::optional<QString> weekStart(const QString &day) override
    {
        const QDate date = QDate::fromString(day, Qt::ISODate);
        if (!date.isValid())
            return std::nullopt;
        // Qt counts Monday as 1 and Sunday as 7, so adding one and taking the remainder by 7 gives
        // the days since Saturday: Saturday 6 gives 0, Sunday 7 gives 1, Friday 5 gives 6. Tuesday
        // 18 March 2025 gives 3 and so goes back to Saturday 15 March.
        return dashYmd(date.addDays(-((date.dayOfWeek() + 1) % 7)));
    }
    // Finds the monthly period that contains the day. It first assumes the period starts in the
    // day's own month, then steps back one month if that start is still ahead. With anchor 25, 18
    // March 2025 first gives 25 March, which is later, so the period runs from 25 February to 24
    // March.
    std::optional<DashPayPeriod> payPeriod(const QString &day, qint64 anchor) override
    {
        const QDate date = QDate::fromString(day, Qt::ISODate);
        if (!date.isValid())
            return std::nullopt;
        // The upper limit of 28 keeps the start a real date in February too, so neither this
        // constructor nor the month steps below can land on a missing day. An anchor of 31 is
        // treated as 28, and 0 as 1.
        QDate start(date.year(), date.month(), int(std::clamp<qint64>(anchor, 1, 28)));
        if (date < start)
            start = start.addMonths(-1);
        // The last day is the day before the next period's start, so neighbouring periods neither
        // overlap nor leave a gap, whatever the length of the month.
        return DashPayPeriod{dashYmd(start), dashYmd(start.addMonths(1).addDays(-1))};
    }
    // Cost and price have to be in the same unit, since only their ratio counts. A price below 1
    // has no meaningful percentage and gives no band.
    std::optional<QString> foodCostBand(qint64 cost, qint64 price) override
    {
        if (price < 1)
            return std::nullopt;
        // Below 30 % of the price is good, above 40 % poor, as the native band has it.
        const double percent = double(cost) * 100.0;
        // Both sides are scaled instead of dividing, and the cost becomes a double before it is
        // multiplied, so a large amount does not overflow an integer. Cost 1300 at price 4500
        // compares 130000 with 135000 and is good; cost 2400 at price 5500 compares 240000 with
        // 220000 and is poor. Exactly 30 % or 40 % counts as fair.
        return percent < double(price) * 30.0   ? "good"
               : percent > double(price) * 40.0 ? "poor"
                                                : "fair";
    }
};

DashMenuItem menuItem(const QString &label, const QString &icon, bool destructive = false)
{
    DashMenuItem item;
    item.label = label;
    item.icon = icon;
    item.destructive = destructive;
    // The action is an empty function rather than an unset one, so the sample item can be tapped
    // and nothing happens.
    item.onTap = [] {};
    return item;
}

// Stacks a section header over the content. The new box has no parent, so it belongs to the caller
// until it is placed in a layout; adding the content to the column makes the box its parent.
QWidget *titled(const QString &title, QWidget *content)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new DashSectionHeader(title, box));
    column->addWidget(content);
    return box;
}

// Builds the line chart, the donut and the zero-value pie from fixed formulas and constants, so
// each run gives the same numbers. Chart values are in pounds and become piastres only inside the
// format callbacks.
QWidget *chartsPage(bool ar)
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->setSpacing(16);
    const state::DashFormat formats = dashFormatIn(ar ? "ar" : "en");
    auto *line = new DashLineChart;
    QStringList labels;
    const QDate start(2025, 3, 1);
    // Keeps only the first two space-separated parts of each formatted day, which leaves shorter
    // axis labels. There must be as many labels as values in each series, 30 here.
    for (int d = 0; d < 30; ++d)
        labels << formats.fmtDay(start.addDays(d)).section(' ', 0, 1);
    std::vector<DashSeries> series;
    const char *names[][2]
        = {{"Downtown", "وسط البلد"}, {"Maadi", "المعادي"}, {"Zamalek", "الزمالك"}};
    for (int s = 0; s < 3; ++s) {
        DashSeries one;
        one.name = text2(ar, names[s][0], names[s][1]);
        one.color = dashSeriesColor(page, s);
        for (int d = 0; d < 30; ++d) {
            // A closed day leaves a gap in the second branch.
            if (s == 1 && d == 17)
                one.values.push_back(std::nan(""));
            else
                one.values.push_back(
                    std::round(18000 + 9000 * s + 6000 * std::sin(d * 0.9 + s) + d * 220));
        }
        series.push_back(std::move(one));
    }
    line->setData(labels, series);
    // A pound is 100 piastres, so 32049 pounds becomes 3204900 before formatting. The formatter is
    // captured by value because the chart calls this long after the function has returned.
    line->setAxisFormat([money = formats](double pounds) {
        return money.fmtMoneyCompact(state::Piastres::nearest(pounds * 100));
    });
    line->setTipFormat([money = formats](double pounds) {
        return money.fmtMoney(state::Piastres::nearest(pounds * 100));
    });
    auto *lineCard = new DashChartCard(text2(ar, "Sales by branch", "المبيعات حسب الفرع"));
    lineCard->setSubtitle(text2(ar, "Last 30 days", "آخر 30 يومًا"));
    auto *lineBox = new QWidget;
    auto *lineColumn = new QVBoxLayout(lineBox);
    lineColumn->setContentsMargins(0, 0, 0, 0);
    lineColumn->addWidget(line);
    auto *legend = new DashChartLegend;
    std::vector<DashLegendItem> items;
    // The legend is built from the same series as the lines, so names and colours cannot differ
    // between the two.
    for (const DashSeries &s : series)
        items.push_back({s.name, s.color, std::nullopt});
    legend->setItems(items, false);
    lineColumn->addWidget(legend);
    lineCard->setChart(lineBox);
    grid->addWidget(lineCard, 0, 0, 1, 2);
    // Select a day so the tooltip shows in pictures.
    line->resize(1150, 256);
    const auto description = line->description();
    // Calls the chart's own touch callback with a made-up tap instead of sending an input event.
    // Index 12 counts from zero, so it is the thirteenth label, 13 March. The data must already be
    // set at this point.
    description.onTouch(
        {platform::charts::ChartTouchKind::TapUp, platform::charts::ChartPointer::Touch, QPointF()},
        {{0, 12, 12, 0}});

    auto *donut = new DashDonutChart;
    donut->setDiameter(180);
    const char *methods[][2]
        = {{"Cash", "نقدي"}, {"Card", "بطاقة"}, {"Wallet", "محفظة"}, {"Credit", "آجل"}};
    std::vector<DashSlice> slices;
    // These add up to 96500, the total written by hand in the centre text below. Change one and
    // the other has to follow.
    const double shares[] = {48200, 31400, 12800, 4100};
    for (int i = 0; i < 4; ++i)
        slices.push_back({text2(ar, methods[i][0], methods[i][1]), shares[i], std::nullopt});
    donut->setSlices(slices);
    donut->setFormat([money = formats](double pounds) {
        state::MoneyOptions whole;
        // Slices show whole pounds; only the formatted text loses its fraction, not the slice
        // value.
        whole.maxFractionDigits = 0;
        return money.fmtMoney(state::Piastres::nearest(pounds * 100), whole);
    });
    donut->setCenter(formats.fmtMoneyCompact(state::Piastres(96500 * 100)),
                     text2(ar, "Collected", "المحصّل"));
    auto *donutCard = new DashChartCard(text2(ar, "Payment methods", "طرق الدفع"));
    donutCard->setChart(donut);
    grid->addWidget(donutCard, 1, 0);

    auto *pie = new DashDonutChart;
    pie->setDiameter(160);
    pie->setPie(true);
    // The only slice is worth 0, so the total is zero and the card shows how the pie looks with
    // nothing to divide.
    std::vector<DashSlice> empty{{text2(ar, "Refunds", "المرتجعات"), 0, std::nullopt}};
    pie->setSlices(empty);
    pie->setFormat([formats](double v) { return formats.fmtNumber(v); });
    auto *pieCard = new DashChartCard(text2(ar, "Refunds (none yet)", "المرتجعات (لا شيء بعد)"));
    pieCard->setChart(pie);
    grid->addWidget(pieCard, 1, 1);
    // Row 2 holds no widget and takes all the spare height, which keeps the cards at the top in a
    // tall window.
    grid->setRowStretch(2, 1);
    return page;
}

QWidget *statsPage(bool ar)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setSpacing(16);
    std::vector<DashLedgerItem> items;
    DashLedgerItem sales;
    sales.id = "sales";
    sales.label = text2(ar, "Net sales", "صافي المبيعات");
    // Counted in piastres this is 1,284,567.89 pounds, the same figure that the fitted text
    // further down spells out.
    sales.value = 128456789;
    sales.format = DashStatFormat::Money;
    sales.icon = "banknote";
    sales.delta = 0.124;
    sales.caption = text2(ar, "vs last week", "مقارنة بالأسبوع الماضي");
    items.push_back(sales);
    DashLedgerItem orders;
    orders.id = "orders";
    orders.label = text2(ar, "Orders", "الطلبات");
    orders.value = 2431;
    orders.icon = "receipt";
    orders.delta = -0.031;
    items.push_back(orders);
    DashLedgerItem margin;
    margin.id = "margin";
    margin.label = text2(ar, "Food cost", "تكلفة الطعام");
    // The share is written as a fraction, 0.284 for 28.4 %. The tone below is set by hand and not
    // worked out through foodCostBand, so changing this number does not change the colour.
    margin.value = 0.284;
    margin.format = DashStatFormat::Percent;
    margin.icon = "percent";
    margin.tone = design::DashTone::Success;
    items.push_back(margin);
    DashLedgerItem staff;
    staff.id = "staff";
    staff.label = text2(ar, "On shift", "في الوردية");
    // This entry passes ready-made text instead of a number, because "12 of 15" is not a single
    // value that a format could produce.
    staff.valueText = text2(ar, "12 of 15", "12 من 15");
    staff.icon = "users";
    items.push_back(staff);
    column->addWidget(
        titled(text2(ar, "Ledger strip", "شريط الأرقام"), new DashLedgerStrip(items)));

    auto *narrow = new QWidget;
    auto *narrowRow = new QHBoxLayout(narrow);
    narrowRow->setContentsMargins(0, 0, 0, 0);
    DashStatCardSpec big;
    big.label = text2(ar, "Month to date", "الشهر حتى اليوم");
    big.value = 987654321;
    big.format = DashStatFormat::Money;
    big.icon = "calendar";
    big.compact = true;
    auto *bigCard = new DashStatCard(big);
    // The fixed narrow width together with a nine-digit amount tests how the card fits a long
    // figure.
    bigCard->setFixedWidth(180);
    narrowRow->addWidget(bigCard);
    DashStatCardSpec loading;
    loading.label = "…";
    loading.loading = true;
    loading.icon = "clock";
    auto *loadingCard = new DashStatCard(loading);
    loadingCard->setFixedWidth(220);
    narrowRow->addWidget(loadingCard);
    auto *progress = new QWidget;
    auto *progressColumn = new QVBoxLayout(progress);
    auto *bar = new DashProgressBar;
    bar->setProgress(62, 100);
    bar->setLabel(text2(ar, "Stock counted", "المخزون المعدود"));
    // The visible line is a separate label with the percentage typed in, so it has to be kept
    // equal to the 62 of 100 given to the bar.
    progressColumn->addWidget(new QLabel(text2(ar, "Stock counted 62 %", "المخزون المعدود 62٪")));
    progressColumn->addWidget(bar);
    auto *figure = new DashAnimatedFigure(QStringLiteral("EGP 4,210.00"));
    progressColumn->addWidget(figure);
    // Takes the same amount in a full and a short spelling, both prepared here, since the widget
    // gets text and not a number it could shorten itself. Both must describe the same value.
    progressColumn->addWidget(new DashConciseValue(QStringLiteral("EGP 1,284,567.89"),
                                                   QStringLiteral("EGP 1.28M"),
                                                   design::DashType::bodyStrong()));
    narrowRow->addWidget(progress, 1);
    column->addWidget(
        titled(text2(ar, "Cards, fitting and progress", "البطاقات والملاءمة والتقدم"), narrow));
    column->addStretch(1);
    return page;
}

QWidget *inputsPage(bool ar)
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(16);
    auto *price = new DashNumberInput;
    price->setStep(0.01);
    price->setMinDecimals(2);
    price->setSuffix(ar ? QString::fromUtf8("ج.م") : QStringLiteral("EGP"));
    price->setValue(45.5);
    price->setHint(text2(ar, "Price before tax", "السعر قبل الضريبة"));
    grid->addWidget(titled(text2(ar, "Money", "مبلغ"), price), 0, 0);
    auto *count = new DashNumberInput;
    count->setSteppers(true);
    count->setRange(0, 20);
    count->setValue(4);
    count->setPresets({2, 4, 6, 8});
    count->setCentered(true);
    grid->addWidget(titled(text2(ar, "Steppers and presets", "أزرار وخيارات سريعة"), count), 0, 1);
    auto *share = new DashNumberInput;
    share->setRange(0, 100);
    share->setUnit("%");
    // The value lies above the maximum of 100 set earlier. settle() comes last so that it works
    // with both the range and the value in place.
    share->setValue(120);
    share->settle();
    grid->addWidget(titled(text2(ar, "Out of range", "خارج النطاق"), share), 0, 2);

    auto *time = new DashTimeField;
    time->setLabel(text2(ar, "Shift start", "بداية الوردية"));
    time->setValue(QString("09:30"));
    time->setClearable(true);
    grid->addWidget(titled(text2(ar, "Time", "الوقت"), time), 1, 0);
    auto *date = new DashDateField;
    date->setLabel(text2(ar, "Delivery", "التسليم"));
    // The current day is fixed instead of read from the clock, so pictures do not change from day
    // to day. The chosen delivery date, 12 March, is six days earlier and therefore counts as
    // past.
    date->setToday(QDate(2025, 3, 18));
    date->setWarnPast(true);
    date->setValue(QDate(2025, 3, 12));
    grid->addWidget(titled(text2(ar, "Date with past warning", "تاريخ مع تنبيه"), date), 1, 1);
    auto *picker = new DashDateRangePicker;
    picker->setToday(QDate(2025, 3, 18));
    picker->setPresets({{"today", text2(ar, "Today", "اليوم")},
                        {"7d", text2(ar, "Last 7 days", "آخر 7 أيام")},
                        {"30d", text2(ar, "Last 30 days", "آخر 30 يومًا")}},
                       "custom");
    // The range covers 14 days with both ends included, so it fits none of the 1, 7 and 30 day
    // presets. That agrees with the "custom" id passed above.
    picker->setRange(QDate(2025, 3, 3), QDate(2025, 3, 16));
    grid->addWidget(titled(text2(ar, "Range picker", "اختيار فترة"), picker), 1, 2);

    auto *range = new DashDateRangeField;
    range->setToday(QDate(2025, 3, 18));
    range->setQuickRanges({DashQuickRange::ThisPeriod, DashQuickRange::LastPeriod,
                           DashQuickRange::ThisMonth, DashQuickRange::LastMonth,
                           DashQuickRange::ThisWeek, DashQuickRange::LastWeek},
                          25);
    // The anchor day 25 and the fixed current day must be the same as those given to the field
    // above, or the range shown would not belong to its quick choices. By the gallery's rules this
    // week starts on Saturday 15 March.
    const auto week
        = dashQuickRange(*galleryRules(), DashQuickRange::ThisWeek, 25, QDate(2025, 3, 18));
    range->setRange(week.first, week.second);
    grid->addWidget(titled(text2(ar, "Range with quick chips", "فترة مع اختيارات سريعة"), range), 2,
                    0, 1, 2);
    auto *calendar = new DashCalendar;
    DashCalendarSpec spec;
    spec.month = QDate(2025, 3, 1);
    spec.today = QDate(2025, 3, 18);
    // 8 to 14 March 2025 is a full Saturday-to-Friday week, so the highlight fills one week as the
    // gallery's rules count it. The month bar below reads the same month from this spec, which
    // keeps heading and grid together.
    spec.rangeStart = QDate(2025, 3, 8);
    spec.rangeEnd = QDate(2025, 3, 14);
    spec.disableFuture = true;
    spec.rules = galleryRules();
    calendar->setSpec(spec);
    auto *calendarBox = new QWidget;
    auto *calendarColumn = new QVBoxLayout(calendarBox);
    calendarColumn->setContentsMargins(0, 0, 0, 0);
    calendarColumn->addWidget(new DashMonthBar(spec.month, {}, calendarBox));
    calendarColumn->addWidget(calendar);
    calendarBox->setFixedWidth(320);
    grid->addWidget(titled(text2(ar, "Month grid", "شبكة الشهر"), calendarBox), 2, 2);
    grid->setRowStretch(3, 1);
    return page;
}

// One row of the sample table. The price is in piastres, and the availability flag is changed by
// the row's switch while the page is open.
struct SampleItem
{
    QString name;
    QString category;
    qint64 price;
    bool available;
};

QWidget *cellsPage(bool ar)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setSpacing(16);
    // The column callbacks run long after this function has returned, so the rows live in shared
    // storage and each callback that reads them holds a reference. The last callback to go frees
    // them.
    auto rows = std::make_shared<std::vector<SampleItem>>();
    const char *names[][2]
        = {{"Latte", "لاتيه"}, {"Cappuccino", "كابتشينو"}, {"Espresso", "إسبريسو"},
           {"Mocha", "موكا"},  {"Croissant", "كرواسون"},   {"Cheesecake", "تشيز كيك"}};
    // Values repeat in cycles of different length, so neighbouring rows differ. For i = 7 the row
    // is Cappuccino 8, a drink, at 3500 + 250 × 7 = 5250 piastres, available. The running number
    // makes each name unique, which matters because the name is also the row key.
    for (int i = 0; i < 60; ++i)
        rows->push_back(
            {text2(ar, names[i % 6][0], names[i % 6][1]) + QStringLiteral(" %1").arg(i + 1),
             i % 6 < 4 ? text2(ar, "Drinks", "مشروبات") : text2(ar, "Bakery", "مخبوزات"),
             3500 + 250 * (i % 9), i % 3 != 0});
    const state::DashFormat formats = dashFormatIn(ar ? "ar" : "en");
    auto *table = new DashDataTable(page);
    std::vector<DashColumn> columns(4);
    columns[0].key = "name";
    columns[0].label = text2(ar, "Item", "الصنف");
    columns[0].value = [rows](int i) { return (*rows)[i].name; };
    columns[0].flex = 2;
    columns[1].key = "category";
    columns[1].label = text2(ar, "Category", "الفئة");
    columns[1].value = [rows](int i) { return (*rows)[i].category; };
    columns[2].key = "price";
    columns[2].label = text2(ar, "Price", "السعر");
    columns[2].numeric = true;
    columns[2].value = [rows, money = formats](int i) {
        return money.fmtMoney(state::Piastres((*rows)[i].price));
    };
    columns[3].key = "available";
    columns[3].label = text2(ar, "Available", "متاح");
    columns[3].width = 120;
    columns[3].align = DashAlign::Center;
    // Creating and filling a cell are separate steps, and a cell may be filled again for another
    // row. The fill step must therefore replace everything that depends on the row: value, label
    // and callback.
    columns[3].createCell = [](QWidget *parent) { return new DashSwitch(parent); };
    columns[3].bindCell = [rows](QWidget *cell, int i, const DashCellContext &) {
        // The cast is unchecked and relies on createCell of this same column making a DashSwitch.
        // Change both together.
        auto *toggle = static_cast<DashSwitch *>(cell);
        toggle->setValue((*rows)[i].available);
        toggle->setLabel((*rows)[i].name);
        // Captures the row index by value, so each fill has to install a new callback; an old one
        // would write to the previous row. The flag is stored in the shared rows first, so a later
        // fill shows the new state.
        toggle->setOnChanged([rows, i, toggle](bool on) {
            (*rows)[i].available = on;
            toggle->setValue(on);
        });
    };
    table->setColumns(std::move(columns));
    const QString more = text2(ar, "More actions", "إجراءات أخرى");
    table->setActionsCell(
        [more](QWidget *parent) {
            auto *button = new DashIconButton("ellipsis", more, parent);
            button->setVariant(DashButtonVariant::Ghost);
            return button;
        },
        [ar](QWidget *cell, int, const DashCellContext &) {
            auto *button = static_cast<DashIconButton *>(cell);
            auto *menu = button->findChild<DashMenu *>();
            // The menu is made on the first fill and found again among the button's children
            // afterwards. Without this test each refill would add another menu to the same button.
            if (!menu) {
                menu = new DashMenu(button, {});
                button->setAction([menu] { menu->controller()->toggle(); });
            }
            // The items are set on each fill and are the same for all rows, since the row index is
            // not used.
            menu->setItems({menuItem(text2(ar, "Edit", "تعديل"), "pencil"),
                            menuItem(text2(ar, "Delete", "حذف"), "trash-2", true)});
        },
        60);
    // The load callback does nothing, so the table stays at its 60 rows however far it is
    // scrolled.
    table->setLoadMore(DashLoadMore{true, false, [] {}, {}});
    table->setRows(int(rows->size()), [rows](int i) { return (*rows)[i].name; });
    table->setMinimumHeight(420);
    column->addWidget(
        titled(text2(ar, "Table with switches and row menus", "جدول بمفاتيح وقوائم"), table));

    auto *placeholders = new QWidget;
    auto *placeholderColumn = new QVBoxLayout(placeholders);
    placeholderColumn->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 3; ++i)
        placeholderColumn->addWidget(new DashListLoadingRow);
    placeholderColumn->addWidget(new DashSkeleton(std::nullopt, 16, 8));
    column->addWidget(
        titled(text2(ar, "Loading rows and skeletons", "صفوف التحميل"), placeholders));
    return page;
}

QWidget *cardsPage(bool ar)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    struct Item
    {
        QString name;
        qint64 price;
        QString size;
        bool active;
    };
    // Shared for the same reason as the table rows: the grid asks for values through callbacks
    // after this function has ended. Nothing in this page writes to the list, so edits and pastes
    // do not change it.
    auto items = std::make_shared<std::vector<Item>>(std::vector<Item>{
        {text2(ar, "Flat white", "فلات وايت"), 5500, "small", true},
        {text2(ar, "Iced caramel latte with oat milk", "لاتيه كراميل مثلج بحليب الشوفان"), 7250,
         "large", true},
        {text2(ar, "Pistachio croissant", "كرواسون فستق"), 6000, "small", false},
        {text2(ar, "Hibiscus", "كركديه"), 3000, "large", true},
        {text2(ar, "Lemon tart", "تارت الليمون"), 6500, "small", true}});
    DashEditableGridSpec spec;
    spec.titleField.key = "name";
    spec.titleField.label = text2(ar, "Name", "الاسم");
    spec.titleField.valueOf = [items](int i) { return QVariant((*items)[std::size_t(i)].name); };
    DashEditableField price;
    // validateRow looks up this exact key, so renaming it here alone would make each pasted row
    // fail as if it had no price.
    price.key = "base_price";
    price.label = text2(ar, "Price", "السعر");
    price.type = DashEditableType::Money;
    price.valueOf = [items](int i) { return QVariant((*items)[std::size_t(i)].price); };
    DashEditableField size;
    size.key = "size";
    size.label = text2(ar, "Size", "الحجم");
    size.type = DashEditableType::Select;
    DashOption small;
    // Option values must match the strings stored in the items' size, because the select field
    // receives that string as its current value. The labels can be translated; the values cannot.
    small.value = "small";
    small.label = text2(ar, "Small", "صغير");
    DashOption large;
    large.value = "large";
    large.label = text2(ar, "Large", "كبير");
    size.options = {small, large};
    size.valueOf = [items](int i) { return QVariant((*items)[std::size_t(i)].size); };
    DashEditableField active;
    active.key = "active";
    active.label = text2(ar, "On the menu", "في القائمة");
    active.type = DashEditableType::Boolean;
    active.valueOf = [items](int i) { return QVariant((*items)[std::size_t(i)].active); };
    spec.fields = {price, size, active};
    spec.menuItems = [ar](int) {
        return std::vector<DashMenuItem>{menuItem(text2(ar, "Delete", "حذف"), "trash-2", true)};
    };
    spec.searchPlaceholder = text2(ar, "Search items", "ابحث في الأصناف");
    spec.addLabel = text2(ar, "New item", "صنف جديد");
    spec.onAdd = [] {};
    // Reports completion at once. A null exception pointer means there was no error; the pasted
    // rows themselves are dropped.
    spec.onPaste = [](std::vector<DashPasteRow>, std::function<void(std::exception_ptr)> done) {
        done(nullptr);
    };
    // Returns a message for a bad row and nothing for a good one. A missing price and one that is
    // not a number get the same message: "45" and "40.5" pass, "free" does not.
    spec.validateRow = [ar](const DashPasteRow &row) -> std::optional<QString> {
        const auto it = row.find("base_price");
        if (it == row.end() || !dashParseNumber(it->second))
            return text2(ar, "Price must be a number", "السعر يجب أن يكون رقمًا");
        return std::nullopt;
    };
    auto *grid = new DashEditableCardGrid(spec, page);
    // The grid gets only a count and reads each card through the valueOf callbacks, so the count
    // must not exceed the size of the list.
    grid->setItems(int(items->size()));
    grid->setPages(0, 3);
    column->addWidget(grid);
    column->addStretch(1);
    return page;
}

QWidget *formsPage(bool ar)
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(16);

    auto *tabs = new DashPageTabs;
    tabs->setTabs({{"sales", text2(ar, "Sales", "المبيعات")},
                   {"costs", text2(ar, "Costs", "التكاليف")},
                   {"staff", text2(ar, "Staff", "الموظفون")}},
                  "costs");
    grid->addWidget(titled(text2(ar, "Tabs", "تبويبات"), tabs), 0, 0, 1, 2);

    DashOption paid;
    paid.value = "paid";
    paid.label = text2(ar, "Paid", "مدفوع");
    DashOption open;
    open.value = "open";
    open.label = text2(ar, "Open", "مفتوح");
    auto *status = new DashFilterSelect(text2(ar, "Status", "الحالة"),
                                        text2(ar, "All statuses", "كل الحالات"), {paid, open});
    // Must equal the value of one of the options, not its label.
    status->setValue(QVariant("paid"));
    auto *branch = new DashFilterSelect(text2(ar, "Branch", "الفرع"),
                                        text2(ar, "All branches", "كل الفروع"), {});
    auto *toggle = new DashFilterToggle(text2(ar, "Delivery only", "توصيل فقط"), true, [](bool) {});
    grid->addWidget(
        titled(text2(ar, "Filters", "عوامل التصفية"), new DashFilterBar({status, branch, toggle})),
        1, 0, 1, 2);

    auto *form = new QWidget;
    auto *formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(0, 0, 0, 0);
    auto *name = new DashTextField;
    name->setLabel(text2(ar, "Item name", "اسم الصنف"));
    name->setRequired(true);
    name->setLabelNote(text2(ar, "Shown on receipts", "يظهر في الإيصالات"));
    // The error is set directly to show that state; no check of the name takes place.
    name->setErrorText(text2(ar, "That name is taken", "هذا الاسم مستخدم"));
    formColumn->addWidget(name);
    auto *price = new DashMoneyField;
    price->setLabel(text2(ar, "Price", "السعر"));
    price->setDescription(text2(ar, "Before tax", "قبل الضريبة"));
    price->setValue(4550);
    formColumn->addWidget(price);
    formColumn->addWidget(
        new DashSwitchField(text2(ar, "Available", "متاح"),
                            text2(ar, "Guests can order it now", "يمكن للضيوف طلبه الآن")));
    auto *check = new DashCheckboxField(text2(ar, "Print a kitchen ticket", "اطبع تذكرة المطبخ"));
    check->setValue(true);
    formColumn->addWidget(check);
    grid->addWidget(titled(text2(ar, "Form fields", "حقول النماذج"), form), 2, 0);

    auto *side = new QWidget;
    auto *sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    sideColumn->setSpacing(12);
    // The rules object is passed by reference. It outlives the temporary pointer returned here
    // because galleryRules() keeps its own.
    sideColumn->addWidget(new DashItemCostCell(*galleryRules(),
                                               {{text2(ar, "Small", "صغير"), 1300, 4500, false},
                                                {text2(ar, "Large", "كبير"), 2400, 5500, false},
                                                {text2(ar, "Family", "عائلي"), 5200, 9000, true}},
                                               [] {}));
    sideColumn->addWidget(new DashAddonCostCell(*galleryRules(), std::nullopt, 500, false, [] {}));
    auto *uploader = new DashImageUploader;
    uploader->setSquare(false);
    uploader->setHint(text2(ar, "PNG or JPEG up to 5 MB", "PNG أو JPEG حتى 5 ميجابايت"));
    sideColumn->addWidget(uploader);
    // A picture the gallery paints itself, standing in for an uploaded one.
    auto *withImage = new DashImageUploader;
    withImage->setAlwaysShowOverlay(true);
    withImage->setOnRemove([](std::function<void(std::exception_ptr)> done) { done(nullptr); });
    // Ignores the address it is given and paints a cup seen from above, so the picture needs
    // neither a file nor the network.
    withImage->setImageBuilder([](const QString &) -> QWidget * {
        auto *label = new QLabel;
        QImage image(200, 200, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so the background has to be filled before anything
        // is drawn on it. The shapes follow from back to front: the 62 radius circle spans 38 to
        // 162 across, well within the 200 pixel image.
        image.fill(QColor(0xE9, 0xD8, 0xC4));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0x8B, 0x5A, 0x3C));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(100, 110), 62, 62);
        painter.setBrush(QColor(0xF5, 0xEE, 0xE6));
        painter.drawEllipse(QPointF(100, 104), 40, 30);
        // Painting has to be finished before the image is turned into a pixmap, since the painter
        // is still working on that image until it ends.
        painter.end();
        label->setPixmap(QPixmap::fromImage(image));
        return label;
    });
    // Set after the builder, so the builder is already in place when there is a picture to show.
    withImage->setImageUrl("gallery:latte");
    sideColumn->addWidget(withImage);
    grid->addWidget(titled(text2(ar, "Cost cells and uploader", "خلايا التكلفة ورفع الصور"), side),
                    2, 1);

    auto *brand = new QWidget;
    auto *brandRow = new QHBoxLayout(brand);
    brandRow->setContentsMargins(0, 0, 0, 0);
    brandRow->setSpacing(16);
    brandRow->addWidget(new design::VeltoSymbol(48, design::VeltoTheme::current().isDark()));
    // The width is worked out from a height of 48, which makes the wordmark as tall as the symbol
    // beside it.
    brandRow->addWidget(new design::VeltoWordmark(48 * design::VeltoWordmark::kAspect));
    brandRow->addWidget(new design::AnimatedBrandMark(64, design::VeltoColors::of(page).text));
    auto *sulvane = new QWidget;
    sulvane->setFixedSize(28, 28);
    // A plain widget does not paint its palette's window colour by itself; without this flag the
    // dark tile behind the symbol would be missing.
    sulvane->setAutoFillBackground(true);
    QPalette dark = sulvane->palette();
    dark.setColor(QPalette::Window, QColor(0x0D, 0x1A, 0x1E));
    sulvane->setPalette(dark);
    auto *d = new design::SulvaneSymbol(sulvane);
    // The tile has no layout, so the symbol is placed by hand.
    d->move(7, 7);
    brandRow->addWidget(sulvane);
    brandRow->addStretch(1);
    grid->addWidget(titled(text2(ar, "Brand marks", "علامات العلامة التجارية"), brand), 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    return page;
}

} // namespace

// One instance is made on the first call and shared for the rest of the run. It holds no data of
// its own, so pages cannot affect each other through it, and code that keeps only a reference
// still finds it alive.
std::shared_ptr<kit::DashRulesPort> galleryRules()
{
    static const auto rules = std::make_shared<GalleryRules>();
    return rules;
}

QStringList galleryPageNamesTwo()
{
    // Each name here needs a matching branch in buildGalleryPageTwo; without one the builder
    // returns null for it.
    return {"charts", "stats", "inputs", "cells", "cards", "forms"};
}

// Names are compared exactly, including case. The page comes back without a parent, so the caller
// has to take ownership of it.
QWidget *buildGalleryPageTwo(const QString &name, bool arabic)
{
    if (name == "charts")
        return chartsPage(arabic);
    if (name == "stats")
        return statsPage(arabic);
    if (name == "inputs")
        return inputsPage(arabic);
    if (name == "cells")
        return cellsPage(arabic);
    if (name == "cards")
        return cardsPage(arabic);
    if (name == "forms")
        return formsPage(arabic);
    return nullptr;
}

// The page must already be inside the window, since the widgets are looked up among the window's
// descendants. Other page names do nothing. The language flag is ignored, so the pasted sample is
// English in both languages.
void openGalleryOverlaysTwo(const QString &name, bool, QWidget *window)
{
    if (name == "cards") {
        if (auto *grid = window->findChild<DashEditableCardGrid *>()) {
            grid->openPaste();
            // Lets pending events run so that the dialog is in place before it is looked up.
            QApplication::processEvents();
            if (auto *dialog = window->findChild<DashPasteDialog *>()) {
                // Columns are separated by tabs and the first line holds the headings. Two rows
                // have a proper price and the last has "free", so the step after next() has both
                // good and bad rows to show.
                dialog->setText(QStringLiteral("Name\tPrice\nLatte\t45\nMocha\t40.5\nTea\tfree"));
                dialog->next();
            }
        }
    }
    if (name == "inputs") {
        if (auto *picker = window->findChild<DashDateRangePicker *>()) {
            picker->open();
            // Only one day is picked, which leaves the range half chosen; hovering over 11 March
            // then shows the picker between the first and the second choice. The picker has to be
            // open first.
            picker->pick(QDate(2025, 3, 4));
            picker->hoverDay(QDate(2025, 3, 11));
        }
    }
}

} // namespace velto::gallery
