// The schedule's week grid with two shifts a person a day, as a manager who may edit it sees it,
// for 300, 3,000 and 4,800 people. First paint: the grid built, laid out and rendered into an
// image, in a scroll area of the page's size. Sideways step: the days moved sideways by one step
// with the names pinned and the window rendered. The grid's first paint starts from the answer as
// the page gets it: indexed as the page does it (a large team's on the application's pool, the UI
// thread free meanwhile; a small team's where it lands), then the grid made from the indexed pair,
// so the index is inside the figure; its share is printed beside it.
// Baselines, built and timed the same way, interleaved with the grid run by run: the visible cells
// and names painted with QPainter, each text laid out once and kept as the grid keeps its own, one
// font change a row (the floor): for the first paint one widget, for the sideways step the names a
// widget of their own beside the days' scroll area, as the grid's are, so a step repaints only
// what it uncovers; and for the first paint one plain widget per cell painting its own lines. Each
// figure is the median (min–max) of five runs.

#include "common/benchmarks.h"
#include "common/widget_app.h"

#include "team/data/schedule_roster.h"
#include "team/schedule_grid.h"
#include "team/schedule_indexed_roster.h"

#include "kit/pinned_scroller.h"

#include "design/tokens/typography.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStaticText>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

using namespace velto;

namespace {

constexpr int kRuns = 5;
// The most the grid may take against the painted floor, for the first paint and for a step.
constexpr double kTargetRatio = 2.0;
constexpr int kSteps = 12;
constexpr int kNameWidth = 192;
constexpr int kDayMin = 100;

using velto::bench::medianOf;

struct Spread
{
    std::vector<double> values;

    void add(double value) { values.push_back(value); }
    [[nodiscard]] double median() const { return medianOf(values); }
    [[nodiscard]] QString text(const char *unit) const
    {
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        return QStringLiteral("%1%4 (%2–%3)")
            .arg(median(), 0, 'f', 2)
            .arg(*low, 0, 'f', 2)
            .arg(*high, 0, 'f', 2)
            .arg(QString::fromLatin1(unit));
    }
};

QStringList weekDays()
{
    QStringList days;
    for (int d = 9; d <= 15; ++d)
        days.append(QStringLiteral("2026-05-%1").arg(d, 2, 10, QLatin1Char('0')));
    return days;
}

const std::tuple<const char *, const char *, const char *> kShifts[]
    = {{"Morning", "07:00:00", "11:00:00"}, {"Evening", "15:00:00", "19:00:00"}};

api::RosterView weekRoster(const QStringList &days, int people)
{
    api::RosterView roster;
    api::WorkShiftBrief morning;
    morning.id = QStringLiteral("w1");
    morning.name = QStringLiteral("Morning");
    morning.startTime = QStringLiteral("07:00:00");
    morning.endTime = QStringLiteral("11:00:00");
    morning.validDays = {0, 1, 2, 3, 4, 5, 6};
    roster.workShifts = {morning};
    for (int p = 0; p < people; ++p) {
        api::RosterPerson person;
        person.employeeId = QStringLiteral("e%1").arg(p);
        person.name = QStringLiteral("Person %1").arg(p);
        roster.staff.append(person);
        for (const QString &day : days) {
            for (const auto &[name, start, end] : kShifts) {
                api::RosterShift shift;
                shift.employeeId = person.employeeId;
                shift.date = day;
                shift.branchId = QStringLiteral("b1");
                shift.shiftName = QString::fromLatin1(name);
                shift.startTime = QString::fromLatin1(start);
                shift.endTime = QString::fromLatin1(end);
                roster.shifts.append(shift);
            }
        }
    }
    return roster;
}

// A page of the given width that scrolls up and down, holding `content`.
std::unique_ptr<QScrollArea> pageOf(QWidget *content, int width)
{
    auto window = std::make_unique<QScrollArea>();
    window->resize(width, 800);
    window->setWidgetResizable(true);
    window->setWidget(content);
    return window;
}

// The schedule grid in a window of the page's size.
struct GridRun
{
    std::unique_ptr<QScrollArea> window;
    kit::DashPinnedScroller *grid = nullptr;
};

GridRun buildGrid(const api::RosterView &roster, const team::RosterIndex &index,
                  const QStringList &days, int width)
{
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    team::ScheduleGridSpec spec(state::Translator(
        std::make_shared<state::Strings>(state::StringTables{}), QStringLiteral("en")));
    spec.roster = &roster;
    spec.index = &index;
    spec.days = days;
    spec.today = days[3];
    spec.branchId = QStringLiteral("b1");
    spec.canEdit = true;
    spec.dateLabel = [](const QString &date) { return date; };
    spec.onPostOpen = [](const QString &, const api::WorkShiftBrief &) {};
    spec.onCancelOpen = [](const api::OpenShift &) {};
    spec.onEditDay = [](const api::RosterPerson &, const QString &) {};
    GridRun run;
    run.grid = team::buildScheduleWeekGrid(spec, page);
    layout->addWidget(run.grid);
    run.window = pageOf(page, width);
    return run;
}

// What both baselines draw in a cell: the two shifts' names and times, as the grid does.
struct BaselineLook
{
    QFont name = design::DashType::smallMedium().font();
    QFont times = [] {
        design::VeltoTextStyle mono = design::DashType::mono();
        mono.size = 11;
        return mono.font();
    }();
    QFont person = design::DashType::bodyMedium().font();
    int line = std::max(QFontMetrics(name).height(), QFontMetrics(times).height());
    int rowHeight = 4 * line + 3 * 2 + 16;
    QColor divider{0xe5, 0xe7, 0xeb};
    QColor tint{37, 99, 235, 10};

    void paintCell(QPainter &painter, const QRect &cell, bool today) const
    {
        if (today)
            painter.fillRect(cell, tint);
        painter.setPen(divider);
        painter.drawLine(cell.topLeft(), cell.topRight());
        painter.setPen(Qt::black);
        int y = cell.top() + 8;
        for (const auto &[title, start, end] : kShifts) {
            painter.setFont(name);
            painter.drawText(QRect(cell.left() + 8, y, cell.width() - 16, line), Qt::AlignCenter,
                             QString::fromLatin1(title));
            y += line + 2;
            painter.setFont(times);
            painter.drawText(QRect(cell.left() + 8, y, cell.width() - 16, line), Qt::AlignCenter,
                             QString::fromLatin1(start).left(5) + QChar(0x2013)
                                 + QString::fromLatin1(end).left(5));
            y += line + 2;
        }
    }
};

// What the floors paint: the header's days, the rows' cells and the names, only the rows in view,
// each text laid out once in its font and kept, as the grid keeps its shaped texts: what is left is
// drawing them, the least a painter can do.
class FloorPainter
{
public:
    FloorPainter(int people, QStringList days)
        : m_people(people)
        , m_days(std::move(days))
    {}

    [[nodiscard]] int height() const { return 56 + m_people * m_look.rowHeight; }

    // The days from x = origin, seven of them across `width`, within `area`.
    void paintDays(QPainter &painter, const QRect &area, int origin, int width) const
    {
        const double dayWidth = double(width) / 7;
        const auto dayRect = [&](int d, int top, int height) {
            const int x0 = origin + int(d * dayWidth);
            const int x1 = origin + int((d + 1) * dayWidth);
            return QRect(x0, top, x1 - x0, height);
        };
        painter.setPen(Qt::black);
        painter.setFont(m_look.name);
        for (int d = 0; d < 7; ++d)
            drawCentred(painter, dayRect(d, 0, 56), shaped(m_days[d], m_look.name));
        const auto [first, last] = rowsIn(area);
        for (int p = first; p <= last; ++p) {
            const int top = 56 + p * m_look.rowHeight;
            // The row's cells, then their texts one font at a time: a font change per text cost
            // more than the texts.
            for (int d = 0; d < 7; ++d) {
                const QRect cell = dayRect(d, top, m_look.rowHeight);
                if (!cell.intersects(area))
                    continue;
                if (d == 3)
                    painter.fillRect(cell, m_look.tint);
                painter.setPen(m_look.divider);
                painter.drawLine(cell.topLeft(), cell.topRight());
            }
            painter.setPen(Qt::black);
            for (const bool times : {false, true}) {
                const QFont &font = times ? m_look.times : m_look.name;
                painter.setFont(font);
                for (int d = 0; d < 7; ++d) {
                    const QRect cell = dayRect(d, top, m_look.rowHeight);
                    if (!cell.intersects(area))
                        continue;
                    int y = cell.top() + 8 + (times ? m_look.line + 2 : 0);
                    for (const auto &[title, start, end] : kShifts) {
                        const QString text = times ? QString::fromLatin1(start).left(5)
                                                         + QChar(0x2013)
                                                         + QString::fromLatin1(end).left(5)
                                                   : QString::fromLatin1(title);
                        drawCentred(painter,
                                    QRect(cell.left() + 8, y, cell.width() - 16, m_look.line),
                                    shaped(text, font));
                        y += 2 * (m_look.line + 2);
                    }
                }
            }
        }
    }

    // The names' column from x = left, over whatever lies under it within `area`.
    void paintNames(QPainter &painter, const QRect &area, int left) const
    {
        const QRect names(left, area.top(), kNameWidth, area.height());
        painter.fillRect(names, Qt::white);
        painter.setPen(m_look.divider);
        painter.drawLine(names.right(), names.top(), names.right(), names.bottom());
        painter.setFont(m_look.person);
        const auto [first, last] = rowsIn(area);
        for (int p = first; p <= last; ++p) {
            const QRect name(left + 8, 56 + p * m_look.rowHeight, kNameWidth - 16,
                             m_look.rowHeight);
            painter.setPen(m_look.divider);
            painter.drawLine(left, name.top(), left + kNameWidth, name.top());
            painter.setPen(Qt::black);
            const QStaticText &text = shaped(QStringLiteral("Person %1").arg(p), m_look.person);
            painter.drawStaticText(
                QPointF(name.left(), name.top() + (name.height() - text.size().height()) / 2),
                text);
        }
    }

private:
    [[nodiscard]] std::pair<int, int> rowsIn(const QRect &area) const
    {
        return {std::max(0, (area.top() - 56) / m_look.rowHeight),
                std::min(m_people - 1, (area.bottom() - 56) / m_look.rowHeight)};
    }
    const QStaticText &shaped(const QString &text, const QFont &font) const
    {
        auto &kept = m_shaped[font.key()];
        auto found = kept.find(text);
        if (found == kept.end()) {
            QStaticText laid(text);
            laid.setTextFormat(Qt::PlainText);
            laid.prepare(QTransform(), font);
            found = kept.insert(text, laid);
        }
        return *found;
    }
    static void drawCentred(QPainter &painter, const QRect &box, const QStaticText &text)
    {
        const QSizeF size = text.size();
        painter.drawStaticText(QPointF(box.left() + (box.width() - size.width()) / 2,
                                       box.top() + (box.height() - size.height()) / 2),
                               text);
    }
    int m_people;
    QStringList m_days;
    BaselineLook m_look;
    mutable QHash<QString, QHash<QString, QStaticText>> m_shaped;
};

// The first paint's floor: one widget painting the rows in view, the names at the visible start.
// It is as tall as its rows, as the grid is, so its page scrolls and shows the same vertical bar
// in the same viewport: without that it would leave out work the grid cannot.
class PaintedWeek : public QWidget
{
public:
    PaintedWeek(int people, QStringList days)
        : m_rows(people, std::move(days))
    {
        setMinimumSize(sizeHint());
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        return {kNameWidth + 7 * kDayMin, m_rows.height()};
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), Qt::white);
        m_rows.paintDays(painter, event->rect(), kNameWidth, width() - kNameWidth);
        // The names last, over the days that scroll under them.
        m_rows.paintNames(painter, event->rect(), visibleRegion().boundingRect().left());
    }

private:
    FloorPainter m_rows;
};

// The sideways step's floor paints the same rows as two widgets on one painter's data: the names
// beside a scroll area of their own holding the days, as the grid pins its names. A step then
// moves the days' pixels and paints the strip it uncovers, leaving the names alone; one widget
// with its names pinned inside what scrolls would repaint the whole view at every step, work the
// grid does not do, and a floor slower than the grid shows no regression.
class PaintedDays : public QWidget
{
public:
    explicit PaintedDays(const FloorPainter &rows)
        : m_rows(rows)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    [[nodiscard]] QSize sizeHint() const override { return {7 * kDayMin, m_rows.height()}; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), Qt::white);
        m_rows.paintDays(painter, event->rect(), 0, width());
    }

private:
    const FloorPainter &m_rows;
};

class PaintedNames : public QWidget
{
public:
    explicit PaintedNames(const FloorPainter &rows)
        : m_rows(rows)
    {
        setFixedSize(kNameWidth, m_rows.height());
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        m_rows.paintNames(painter, event->rect(), 0);
    }

private:
    const FloorPainter &m_rows;
};

// The pinned floor in a page of the given width, with the bar that steps its days.
struct PinnedFloor
{
    std::unique_ptr<FloorPainter> rows;
    std::unique_ptr<QScrollArea> window;
    kit::DashPinnedScroller *pinned = nullptr;
};

PinnedFloor pinnedFloor(int people, const QStringList &days, int width)
{
    PinnedFloor floor;
    floor.rows = std::make_unique<FloorPainter>(people, days);
    floor.pinned = new kit::DashPinnedScroller(new PaintedNames(*floor.rows),
                                               new PaintedDays(*floor.rows), 7 * kDayMin);
    floor.window = pageOf(floor.pinned, width);
    return floor;
}

// One plain widget per cell painting its own lines, and one per name.
class LinesCell : public QWidget
{
public:
    explicit LinesCell(const BaselineLook &look, bool today)
        : m_look(look)
        , m_today(today)
    {}
    [[nodiscard]] QSize sizeHint() const override { return {kDayMin, m_look.rowHeight}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_look.paintCell(painter, rect(), m_today);
    }

private:
    const BaselineLook &m_look;
    bool m_today;
};

class NameCell : public QWidget
{
public:
    NameCell(const BaselineLook &look, QString name)
        : m_look(look)
        , m_name(std::move(name))
    {}
    [[nodiscard]] QSize sizeHint() const override { return {kNameWidth, m_look.rowHeight}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(m_look.divider);
        painter.drawLine(0, 0, width(), 0);
        painter.setPen(Qt::black);
        painter.setFont(m_look.person);
        painter.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignLeading | Qt::AlignVCenter, m_name);
    }

private:
    const BaselineLook &m_look;
    QString m_name;
};

std::unique_ptr<QScrollArea> cellWidgets(const BaselineLook &look, int people)
{
    auto *body = new QWidget;
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    for (int p = 0; p < people; ++p) {
        grid->addWidget(new NameCell(look, QStringLiteral("Person %1").arg(p)), p, 0);
        for (int d = 0; d < 7; ++d)
            grid->addWidget(new LinesCell(look, d == 3), p, d + 1);
    }
    return pageOf(body, 1000);
}

// The answer indexed as the page does it (a large one on the pool), on the application's thread.
QCoro::Task<void> indexAsThePage(api::RosterView roster, team::ScheduleIndexedRosterPtr *into)
{
    *into = co_await team::indexScheduleRoster(std::move(roster), QStringLiteral("b1"));
}

team::ScheduleIndexedRosterPtr indexedPair(const api::RosterView &roster)
{
    team::ScheduleIndexedRosterPtr pair;
    QCoro::Task<void> indexing = indexAsThePage(roster, &pair);
    while (!pair)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return pair;
}

double firstPaintMs(const std::function<QWidget *()> &make)
{
    QElapsedTimer timer;
    timer.start();
    QWidget *shown = make();
    shown->show();
    QApplication::processEvents();
    QImage frame(shown->size(), QImage::Format_ARGB32_Premultiplied);
    shown->render(&frame);
    return double(timer.nsecsElapsed()) / 1e6;
}

// The median time of a sideways step: the bar moved, then the window rendered.
double stepMs(QWidget *shown, QScrollBar *bar)
{
    QImage frame(shown->size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> steps;
    const int step = std::max(1, bar->maximum() / kSteps);
    bar->setValue(0);
    QApplication::processEvents();
    for (int i = 1; i <= kSteps; ++i) {
        QElapsedTimer timer;
        timer.start();
        bar->setValue(std::min(bar->maximum(), i * step));
        QApplication::processEvents();
        shown->render(&frame);
        steps.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return medianOf(steps);
}

struct PeopleFigures
{
    Spread index;
    Spread grid;
    Spread painted;
    Spread cells;
    Spread ratio;
    Spread cellsRatio;
    Spread gridStep;
    Spread paintedStep;
    Spread stepRatio;
};

PeopleFigures measure(int people, const QStringList &days, const BaselineLook &look)
{
    const api::RosterView roster = weekRoster(days, people);
    PeopleFigures figures;
    // Each build is gone, and what it left queued is done, before the next one is timed.
    const auto settle = [] {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    };
    // After one warm-up pair, the grid and the painted widget take turns at going first, and the
    // widget per cell runs apart: tearing down its 24,000 widgets empties the caches, and
    // whichever side came after it paid for that alone.
    const auto timeGrid = [&](bool kept) {
        // From the answer to the painted grid: the page shows its skeleton until the pair is
        // there, so the index is part of what the user waits for.
        team::ScheduleIndexedRosterPtr pair;
        GridRun built;
        const double ms = firstPaintMs([&] {
            QElapsedTimer indexing;
            indexing.start();
            pair = indexedPair(roster);
            if (kept)
                figures.index.add(double(indexing.nsecsElapsed()) / 1e6);
            built = buildGrid(pair->roster, pair->index, days, 1000);
            return built.window.get();
        });
        return ms;
    };
    const auto timePainted = [&] {
        std::unique_ptr<QScrollArea> floor;
        return firstPaintMs([&] {
            floor = pageOf(new PaintedWeek(people, days), 1000);
            return floor.get();
        });
    };
    (void)timeGrid(false);
    settle();
    (void)timePainted();
    settle();
    std::vector<double> grids;
    for (int run = 0; run < kRuns; ++run) {
        double grid = 0;
        double painted = 0;
        if (run % 2 == 0) {
            grid = timeGrid(true);
            settle();
            painted = timePainted();
        } else {
            painted = timePainted();
            settle();
            grid = timeGrid(true);
        }
        settle();
        grids.push_back(grid);
        figures.grid.add(grid);
        figures.painted.add(painted);
        figures.ratio.add(grid / painted);
    }
    for (int run = 0; run < kRuns; ++run) {
        double cells = 0;
        {
            std::unique_ptr<QScrollArea> widgets;
            cells = firstPaintMs([&] {
                widgets = cellWidgets(look, people);
                return widgets.get();
            });
        }
        settle();
        figures.cells.add(cells);
        figures.cellsRatio.add(grids[std::size_t(run)] / cells);
    }

    // Sideways: a window narrower than the week, names pinned on both sides.
    const team::RosterIndex index(&roster, QStringLiteral("b1"));
    GridRun pinned = buildGrid(roster, index, days, 700);
    pinned.window->show();
    PinnedFloor floor = pinnedFloor(people, days, 700);
    floor.window->show();
    QApplication::processEvents();
    for (int run = 0; run < kRuns; ++run) {
        const double grid
            = stepMs(pinned.window.get(), pinned.grid->scrollArea()->horizontalScrollBar());
        const double painted
            = stepMs(floor.window.get(), floor.pinned->scrollArea()->horizontalScrollBar());
        figures.gridStep.add(grid);
        figures.paintedStep.add(painted);
        figures.stepRatio.add(grid / painted);
    }
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    velto::bench::BenchWidgetApp app(argc, argv);
    const QStringList days = weekDays();
    const BaselineLook look;
    std::vector<std::pair<int, PeopleFigures>> all;
    for (const int people : {300, 3000, 4800})
        all.emplace_back(people, measure(people, days, look));

    std::printf("team_schedule, median (min-max) of %d runs, after a warm-up, grid and painted "
                "widget taking turns; "
                "%s platform\n",
                kRuns, qPrintable(QGuiApplication::platformName()));
    for (const auto &[people, f] : all) {
        std::printf("  %d people x 7 days, first paint: grid %s, one painted widget %s, one "
                    "widget per cell %s\n",
                    people, qPrintable(f.grid.text(" ms")), qPrintable(f.painted.text(" ms")),
                    qPrintable(f.cells.text(" ms")));
        std::printf("    grid / painted widget %s (target <= %.0fx); grid / widget per cell %s; of "
                    "the grid's figure, the answer indexed %s\n",
                    qPrintable(f.ratio.text("x")), kTargetRatio, qPrintable(f.cellsRatio.text("x")),
                    qPrintable(f.index.text(" ms")));
        std::printf("  %d people, sideways step: grid %s, painted widget %s, ratio %s (target "
                    "<= %.0fx)\n",
                    people, qPrintable(f.gridStep.text(" ms")),
                    qPrintable(f.paintedStep.text(" ms")), qPrintable(f.stepRatio.text("x")),
                    kTargetRatio);
    }
    for (std::size_t at = 1; at < all.size(); ++at)
        std::printf("  growth in staff: grid first paint at %d people / at %d %.2fx (the "
                    "painted widget's: %.2fx)\n",
                    all[at].first, all[0].first,
                    all[at].second.grid.median() / all[0].second.grid.median(),
                    all[at].second.painted.median() / all[0].second.painted.median());
    // A median over its target fails the run.
    bool missed = false;
    for (const auto &[people, f] : all) {
        for (const auto &[what, ratio] : {std::pair{"first paint", f.ratio.median()},
                                          {"sideways step", f.stepRatio.median()}}) {
            if (ratio <= kTargetRatio)
                continue;
            std::fprintf(stderr, "team_schedule: target missed: %d people, %s %.2fx\n", people,
                         what, ratio);
            missed = true;
        }
    }
    return missed ? 1 : 0;
}
