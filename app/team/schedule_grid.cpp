/*
 * Builds the week's schedule table and its legend from a spec. buildScheduleWeekGrid stacks the
 * same three bands on the names' side and on the days' side: the heads, the people's painted rows
 * and the open shifts. The two sides are separate widgets, so a row stays level only because both
 * halves are added in the same order and at the same height. One shared ScheduleWeekModel feeds
 * the people's rows and the open shifts, and lives as long as a widget or button action holds it.
 * The open shifts' row is made late, once its place is shown and near the view, and its buttons
 * report back through the callbacks in the spec.
 */
#include "team/schedule_grid.h"

#include "team/data/team_format.h"
#include "team/data/week.h"
#include "team/schedule_grid_cells.h"
#include "team/schedule_shift_times.h"
#include "team/schedule_week.h"

#include "kit/buttons.h"
#include "kit/decorative.h"
#include "kit/display.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/press.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/icon.h"
#include "kit/pinned_scroller.h"
#include "state/format/dash_format.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QAbstractScrollArea>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace velto::team {

namespace {

// The phone trades name width for day width: 168 instead of 192 for the names, 108 instead of 100
// for each day.
constexpr int kNameColumnWidth = 192;
constexpr int kNameColumnWidthPhone = 168;
constexpr int kDayColumnMin = 100;
constexpr int kDayColumnMinPhone = 108;

// A grid cell: today's column is tinted, and every cell but the header row has a line on top.
class ScheduleCell : public QWidget
{
public:
    ScheduleCell(bool today, bool topLine, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_today(today)
        , m_topLine(topLine)
    {
        // gridText and addOpenShiftRow put their widgets into cell->layout() without a check, so
        // the layout has to exist from construction on.
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(8, 8, 8, 8);
        column->setSpacing(2);
        // A row taller than the cell's content keeps it together in the middle.
        column->setAlignment(Qt::AlignVCenter);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
        QPainter painter(this);
        if (m_today)
            painter.fillRect(rect(), scheduleTodayTint(c));
        // The line lies on the cell's own top edge, so two stacked rows share one line instead of
        // drawing two.
        if (m_topLine) {
            painter.setPen(QPen(c.divider, 1));
            painter.drawLine(0, 0, width(), 0);
        }
    }

private:
    bool m_today;
    bool m_topLine;
};

// A day's head: its weekday, its date and, today, the word for it, painted from kept shapes as the
// people's days are (a column of labels shaped each of its texts twice at every paint, and the
// page's entrance paints the head at each change under it). Laid out as that column was.
class ScheduleDayHead : public QWidget, public design::VeltoThemedColors
{
public:
    ScheduleDayHead(bool today, ScheduleLines lines, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_today(today)
        , m_lines(std::move(lines))
    {
        // The texts are painted and no child label holds them, so the accessible name is what
        // gives a screen reader the head's words.
        setAccessibleName(m_lines.spoken());
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        // With no layout to work out a size, the hint adds the cell margin on both sides of the
        // lines by hand. DayColumnsRow reads this height when it looks for the tallest cell.
        return {m_lines.naturalWidth() + 2 * kScheduleCellMargin,
                m_lines.height() + 2 * kScheduleCellMargin};
    }
    // Each line was given its colour when it was added, so a theme change has to carry the lines
    // from the old colours to the new ones. The tint for today is read at paint time and needs
    // only the repaint.
    void carryColors(const design::VeltoColors &from, const design::VeltoColors &to) override
    {
        m_lines.carryColors(from, to);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
        QPainter painter(this);
        if (m_today)
            painter.fillRect(rect(), scheduleTodayTint(c));
        m_lines.paint(painter, scheduleLinesBox(rect(), m_lines.height(), 0), layoutDirection(), c);
    }

private:
    bool m_today;
    ScheduleLines m_lines;
};

// The name column hides the days that scroll under it.
class ScheduleNameCell : public ScheduleCell
{
public:
    using ScheduleCell::ScheduleCell;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // This painter lives in its own block because the base class opens another on the same
            // widget, and Qt allows one active painter on a widget at a time. The fill also has to
            // come first, or it would cover the base's top line.
            QPainter painter(this);
            const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
            painter.fillRect(rect(), c.surface);
            painter.setPen(QPen(c.divider, 1));
            // The upright line sits on the side that faces the days: x = 191 for a cell 192 wide
            // when the layout runs left to right, x = 0 when it runs right to left.
            const int edge = layoutDirection() == Qt::RightToLeft ? 0 : width() - 1;
            painter.drawLine(edge, 0, edge, height());
        }
        ScheduleCell::paintEvent(event);
    }
};

// The mark of a shift changed after the week was published: a small dot in the text colour.
class ScheduleDot : public QWidget
{
public:
    explicit ScheduleDot(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(6, 6);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(design::VeltoTheme::of(this).colors().text);
        painter.drawEllipse(QRectF(rect()));
    }
};

// The cell must already have a layout. The label becomes the cell's child and goes below whatever
// the layout holds; text is centred unless the caller asks otherwise, as the row titles do.
design::VeltoClippedText *gridText(QWidget *cell, const QString &text,
                                   const design::VeltoTextStyle &style, const QColor &colour,
                                   Qt::Alignment alignment = Qt::AlignCenter)
{
    auto *label = new design::VeltoClippedText(text, cell);
    label->setTextStyle(style);
    label->setColor(colour);
    label->setAlignment(alignment);
    cell->layout()->addWidget(label);
    return label;
}

} // namespace

// Each entry pairs a sample of a mark with its explanation, and the wrap layout moves entries to a
// new line when the width runs out. Text and icon colours are taken from the parent's theme at
// build time, while the dot reads its own at each paint.
QWidget *buildScheduleLegend(const state::Translator &t, QWidget *parent)
{
    const design::VeltoColors &c = design::VeltoTheme::of(parent).colors();
    auto *legend = new QWidget(parent);
    legend->setObjectName(QStringLiteral("schedule-legend"));
    auto *wrap = new kit::DashWrapLayout(legend, 16, 8);
    wrap->setContentsMargins(4, 8, 4, 0);
    const auto entry = [&](QWidget *sample, const QString &descriptionKey) {
        auto *item = new QWidget(legend);
        auto *row = new QHBoxLayout(item);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        // Samples arrive either without a parent or as children of the legend. Moving them into
        // the item keeps sample and text together when the entries wrap, and gives the parentless
        // ones an owner.
        sample->setParent(item);
        row->addWidget(sample, 0, Qt::AlignVCenter);
        auto *text = new design::VeltoClippedText(t(descriptionKey), item);
        text->setTextStyle(design::DashType::small());
        text->setColor(c.textMuted);
        row->addWidget(text);
        wrap->addWidget(item);
    };
    const auto word
        = [&](const QString &key, const design::VeltoTextStyle &style, const QColor &colour) {
              // Made without a parent, so the result has to go straight to entry, which takes it
              // in.
              auto *label = new design::VeltoClippedText(t(key));
              label->setTextStyle(style);
              label->setColor(colour);
              return label;
          };
    auto *info = new kit::DashIcon(QStringLiteral("info"), 14);
    info->setColor(c.text);
    entry(info, QStringLiteral("sulvaneOps.legend"));
    entry(word(QStringLiteral("sulvane.off"), design::DashType::small(), c.textMuted),
          QStringLiteral("sulvaneOps.legendOff"));
    entry(word(QStringLiteral("sulvane.dayOffSet"), design::DashType::smallMedium(), c.text),
          QStringLiteral("sulvaneOps.legendDayOff"));
    entry(nextDayMark(t, true, legend), QStringLiteral("staff.endsNextDay"));
    entry(word(QStringLiteral("sulvane.edited"), design::DashType::smallMedium(), c.accent),
          QStringLiteral("sulvaneOps.legendEdited"));
    auto *dot = new ScheduleDot(legend);
    kit::dashDecorative(dot);
    entry(dot, QStringLiteral("sulvane.changedAfterPublish"));
    auto *warning = new kit::DashIcon(QStringLiteral("triangle-alert"), 14);
    warning->setColor(c.warning);
    entry(warning, QStringLiteral("sulvaneOps.legendWarning"));
    return legend;
}

namespace {

// A row of seven cells placed on the days' columns, as the painted rows place theirs, and as
// tall as its tallest cell.
class DayColumnsRow : public QWidget
{
public:
    explicit DayColumnsRow(QWidget *parent)
        : QWidget(parent)
    {}

    // Takes the cells in as children and fixes the row's height to the tallest hint, never under
    // minHeight: hints of 48 and 92 with a minimum of 56 give 92. The height is measured here
    // only, so a cell whose hint grows later does not stretch the row.
    void setCells(std::vector<QWidget *> cells, int minHeight)
    {
        m_cells = std::move(cells);
        int height = minHeight;
        for (QWidget *cell : m_cells) {
            cell->setParent(this);
            height = std::max(height, cell->sizeHint().height());
        }
        setFixedHeight(height);
        // Placed directly, since Qt holds back the resize event of a widget that is not shown yet,
        // and no event comes when the height stays the same.
        place();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        place();
    }
    bool event(QEvent *event) override
    {
        // A change of direction mirrors the columns without changing the row's size, so no resize
        // event would place the cells again.
        if (event->type() == QEvent::LayoutDirectionChange)
            place();
        return QWidget::event(event);
    }

private:
    void place()
    {
        for (std::size_t day = 0; day < m_cells.size(); ++day)
            m_cells[day]->setGeometry(
                scheduleColumn(int(day), width(), 0, height(), layoutDirection()));
    }

    std::vector<QWidget *> m_cells;
};

// The two sides of the pin: the names' column and the days' column of rows.
struct GridSides
{
    // Every row puts one widget in nameColumn and one in dayColumn. An extra widget on one side
    // alone would shift all the rows below it out of line.
    QWidget *names = nullptr;
    QVBoxLayout *nameColumn = nullptr;
    QWidget *body = nullptr;
    QVBoxLayout *dayColumn = nullptr;
};

// The row's name takes the height of its days, which is the tallest cell's.
void addGridRow(GridSides &parts, QWidget *name, std::vector<QWidget *> cells, int minHeight)
{
    auto *row = new DayColumnsRow(parts.body);
    // The name's own hint goes in as a minimum, so either half can set the height: a name of 64
    // beside cells of 48 and 60 makes both halves 64. The row must be measured before the name is
    // fixed to it.
    row->setCells(std::move(cells), std::max(minHeight, name->sizeHint().height()));
    name->setFixedHeight(row->height());
    parts.nameColumn->addWidget(name);
    parts.dayColumn->addWidget(row);
}

void addGridHeaderRow(const ScheduleGridSpec &spec, GridSides &parts, const design::VeltoColors &c)
{
    const state::Translator &t = spec.translator;
    auto *corner = new ScheduleNameCell(false, false, parts.names);
    gridText(corner, t(QStringLiteral("staff.employee")), design::DashType::smallStrong(),
             c.textMuted, Qt::AlignLeading | Qt::AlignVCenter);
    std::vector<QWidget *> header;
    const ScheduleLineStyle &strong = ScheduleLineStyle::of(design::DashType::smallStrong());
    const ScheduleLineStyle &small = ScheduleLineStyle::of(design::DashType::small());
    for (const QString &day : spec.days) {
        // A plain text comparison, so spec.today has to be written in the same form as the entries
        // of spec.days.
        const bool isToday = day == spec.today;
        // A day that cannot be read counts as weekday 0, which keeps the lookup in the table of
        // weekday names within its range.
        const int weekday = weekdayOf(day).value_or(0);
        const QColor &colour = isToday ? c.text : c.textMuted;
        ScheduleLines lines;
        lines.add({t(QString::fromLatin1(kWeekdayTextKeys[weekday])), &strong, colour});
        lines.add({spec.dateLabel(day), &small, colour});
        if (isToday)
            lines.add({t(QStringLiteral("sulvaneOps.today")), &strong, c.accent});
        // Has no parent until addGridRow hands it to the row. Today's head has a third line, so it
        // can set the height of the whole head row.
        auto *cell = new ScheduleDayHead(isToday, std::move(lines));
        cell->setObjectName(QStringLiteral("schedule-day-") + day);
        header.push_back(cell);
    }
    addGridRow(parts, corner, std::move(header), 56);
}

// The open-shift post menu of a day's cell, made when it is first opened.
std::vector<kit::DashMenuItem> postOpenShiftItems(const ScheduleGridSpec &spec, const QString &day)
{
    const state::Translator &t = spec.translator;
    const int weekday = weekdayOf(day).value_or(0);
    std::vector<kit::DashMenuItem> items;
    // A disabled item serves as the menu's title: it shows the text but cannot be chosen.
    kit::DashMenuItem heading;
    heading.label = t(QStringLiteral("sulvane.postOpen"));
    heading.enabled = false;
    items.push_back(heading);
    bool any = false;
    for (const api::WorkShiftBrief &shift : spec.index->workShifts) {
        if (!shift.validDays.contains(weekday))
            continue;
        any = true;
        // The times are asked for this weekday, since the same shift may run at other hours on
        // another day.
        const auto [start, end] = blockTimesOn(shift, weekday);
        kit::DashMenuItem item;
        item.label = shift.name;
        // Start and end are joined as one left-to-right run, so that the start still reads first
        // in a right-to-left language.
        item.trailing = state::ltr(start + QChar(0x2013) + end);
        // The callback, the day and the shift are captured as copies, because the item is tapped
        // long after this loop and its references are gone.
        item.onTap = [onPost = spec.onPostOpen, day, shift] { onPost(day, shift); };
        items.push_back(item);
    }
    if (!any) {
        kit::DashMenuItem none;
        none.label = t(QStringLiteral("sulvane.noShiftThatDay"));
        none.enabled = false;
        // Only the title is in the list at this point, so the note lands right under it. Without
        // it the menu would open with a title and nothing else.
        items.insert(items.begin() + 1, none);
    }
    return items;
}

QWidget *openShiftBox(const ScheduleGridSpec &spec, const api::OpenShift &open, QWidget *cell)
{
    const state::Translator &t = spec.translator;
    auto *box = new QWidget(cell);
    box->setObjectName(QStringLiteral("schedule-open-shift-") + open.id);
    auto *boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(6, 2, 2, 2);
    boxRow->setSpacing(2);
    // An unclaimed shift shows its name alone; once claimed, the name of the person follows, as in
    // "Late · Mina".
    auto *label = new design::VeltoClippedText(
        open.shiftName
            + (open.claimedByName ? QStringLiteral(" · ") + *open.claimedByName : QString()),
        box);
    label->setTextStyle(design::DashType::smallMedium());
    boxRow->addWidget(label, 1);
    if (spec.canEdit) {
        auto *cancel = new kit::DashIconButton(
            QStringLiteral("x"),
            t(QStringLiteral("sulvane.cancelOpenOf"),
              textArgs({{"shift", open.shiftName}, {"date", spec.dateLabel(open.onDate)}})),
            box);
        cancel->setObjectName(QStringLiteral("schedule-cancel-open-") + open.id);
        cancel->setVariant(kit::DashButtonVariant::Ghost);
        cancel->setIconSizePx(14);
        cancel->setFixedSize(28, 28);
        cancel->setShowTooltip(true);
        cancel->setAction([onCancel = spec.onCancelOpen, open] { onCancel(open); });
        // After the action, which would make the button active again.
        cancel->setPressEnabled(!spec.busy(QStringLiteral("open|") + open.id));
        boxRow->addWidget(cancel);
    }
    return box;
}

// The row's post menus read the model's own roster index: the page's goes with the rebuild that
// made it, long before a menu is first opened.
void addOpenShiftRow(const std::shared_ptr<const ScheduleWeekModel> &model, GridSides &parts,
                     const design::VeltoColors &c)
{
    // Taken by reference from the model, which the caller holds during this call. The button
    // actions below keep their own share of the model instead of this reference, since they run
    // after the function has returned.
    const ScheduleGridSpec &spec = model->spec();
    const state::Translator &t = spec.translator;
    auto *openName = new ScheduleNameCell(false, true, parts.names);
    gridText(openName, t(QStringLiteral("sulvane.openShifts")), design::DashType::smallStrong(),
             c.textMuted, Qt::AlignLeading | Qt::AlignVCenter);
    std::vector<QWidget *> openCells;
    for (const QString &day : spec.days) {
        // A day's shifts stack in one cell in the roster's order, with the post button last for
        // those who can edit. A day with neither still gets its empty cell, because a cell's place
        // in the list decides its column.
        auto *cell = new ScheduleCell(day == spec.today, true);
        cell->setObjectName(QStringLiteral("schedule-open-") + day);
        for (const api::OpenShift &open : spec.roster->openShifts)
            if (open.onDate == day)
                cell->layout()->addWidget(openShiftBox(spec, open, cell));
        if (spec.canEdit) {
            auto *post = new kit::DashIconButton(
                QStringLiteral("calendar-plus"),
                t(QStringLiteral("sulvane.postOpenOn"), textArgs({{"date", spec.dateLabel(day)}})),
                cell);
            post->setObjectName(QStringLiteral("schedule-post-open-") + day);
            post->setVariant(kit::DashButtonVariant::Ghost);
            post->setIconSizePx(16);
            post->setFixedSize(32, 32);
            post->setShowTooltip(true);
            // Starts empty and is filled at the first press, which is why the action is mutable. A
            // QPointer turns null when its menu is deleted, so a later press makes a new menu
            // rather than using a dead one.
            QPointer<kit::DashMenu> menu;
            post->setAction([post, menu, model, day]() mutable {
                if (!menu) {
                    menu = new kit::DashMenu(post, postOpenShiftItems(model->spec(), day));
                    menu->setObjectName(QStringLiteral("schedule-post-menu-") + day);
                    menu->setWidth(224);
                    menu->setAlign(kit::DashPopoverAlign::Start);
                }
                // Runs on every press, including the first: the new menu opens here, and the next
                // press closes it.
                menu->controller()->toggle();
            });
            cell->layout()->addWidget(post);
            // Without this the button, fixed at 32 wide, would not be centred under the boxes that
            // fill the cell's width.
            cell->layout()->setAlignment(post, Qt::AlignHCenter);
        }
        openCells.push_back(cell);
    }
    addGridRow(parts, openName, std::move(openCells), 56);
}

// Within this of a scroll area's view, the open shifts' row is made.
constexpr int kOpenRowReach = 400;

// Where the open shifts' row goes, on the days' side and on the names', made when the place first
// comes within reach of the view: under a large team that is thousands of rows down, and opening
// the week does not wait for it. Until then each side is an empty row of the least height.
class OpenShiftRowPlace : public QWidget
{
public:
    OpenShiftRowPlace(std::shared_ptr<const ScheduleWeekModel> model, QWidget *names,
                      QWidget *parent)
        : QWidget(parent)
        , m_model(std::move(model))
        , m_names(names)
    {
        // Both sides get a fresh column, so the names' widget must come without a layout. The
        // height of 56 matches the least height addOpenShiftRow uses, so making the row can
        // lengthen the table but not shorten it.
        for (QWidget *side : {static_cast<QWidget *>(this), m_names}) {
            auto *column = new QVBoxLayout(side);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);
            side->setMinimumHeight(56);
        }
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        // A widget can be shown many times but needs one watch. It is set up here and not in the
        // constructor, because the grid's body has no parent yet when the place is built.
        if (!std::exchange(m_watching, true))
            watchScheduleScrolls(this, [this] { follow(); });
        follow();
    }
    // Rows above that change height can push the place into reach without any scrolling.
    void moveEvent(QMoveEvent *event) override
    {
        QWidget::moveEvent(event);
        follow();
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        follow();
    }

private:
    // Within reach of every scroll area's view it lies in.
    [[nodiscard]] bool inReach() const
    {
        for (QWidget *at = parentWidget(); at; at = at->parentWidget()) {
            auto *area = qobject_cast<QAbstractScrollArea *>(at);
            // Only an area whose viewport holds this widget counts, and mapTo below needs the
            // viewport to be an ancestor.
            if (!area || !area->viewport()->isAncestorOf(this))
                continue;
            // A view 800 high reaches from -400 to 1200 in its own coordinates: a place starting
            // at 1150 is made, one starting at 1300 waits. With nested areas each has to agree;
            // with none around it, the place counts as in reach.
            const QRect view = area->viewport()->rect().adjusted(-kOpenRowReach, -kOpenRowReach,
                                                                 kOpenRowReach, kOpenRowReach);
            if (!view.intersects(QRect(mapTo(area->viewport(), QPoint(0, 0)), size())))
                return false;
        }
        return true;
    }
    // Called on show, move, resize and scroll, so it has to be cheap and harmless to repeat until
    // the row is made.
    void follow()
    {
        if (m_made || !isVisible() || !inReach())
            return;
        // Set before the row is built, because the new row changes the place's size and that leads
        // back here.
        m_made = true;
        GridSides parts;
        parts.names = m_names;
        // The cast relies on the constructor having installed a QVBoxLayout on both sides.
        parts.nameColumn = static_cast<QVBoxLayout *>(m_names->layout());
        parts.body = this;
        parts.dayColumn = static_cast<QVBoxLayout *>(layout());
        // The colours are read now, not when the grid was built, so a theme changed in between is
        // the one used.
        addOpenShiftRow(m_model, parts, design::VeltoTheme::of(this).colors());
        // Shown now, not on the layout's next turn, so a row made in view is in the same frame.
        for (QWidget *side : {static_cast<QWidget *>(this), m_names})
            for (QWidget *child : side->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                child->show();
    }

    std::shared_ptr<const ScheduleWeekModel> m_model;
    // Not a child of this widget: it belongs to the names' side and is filled from here, so the
    // two halves have to live in the same table.
    QWidget *m_names;
    bool m_made = false;
    bool m_watching = false;
};

} // namespace

kit::DashPinnedScroller *buildScheduleWeekGrid(const ScheduleGridSpec &spec, QWidget *parent)
{
    const design::VeltoColors &c = design::VeltoTheme::of(parent).colors();
    GridSides parts;
    // The two sides are built without a parent and handed to the scroller at the end.
    parts.names = new QWidget;
    parts.names->setObjectName(QStringLiteral("schedule-names"));
    parts.names->setFixedWidth(spec.phone ? kNameColumnWidthPhone : kNameColumnWidth);
    parts.nameColumn = new QVBoxLayout(parts.names);
    parts.nameColumn->setContentsMargins(0, 0, 0, 0);
    parts.nameColumn->setSpacing(0);
    parts.body = new QWidget;
    parts.body->setObjectName(QStringLiteral("schedule-days"));
    parts.dayColumn = new QVBoxLayout(parts.body);
    parts.dayColumn->setContentsMargins(0, 0, 0, 0);
    parts.dayColumn->setSpacing(0);

    addGridHeaderRow(spec, parts, c);
    // The people's rows: two painted surfaces over one model, whatever the team's size.
    auto model = std::make_shared<const ScheduleWeekModel>(spec);
    auto *names = new ScheduleWeekNames(model, parts.names);
    names->setObjectName(QStringLiteral("schedule-people-names"));
    parts.nameColumn->addWidget(names);
    auto *days = new ScheduleWeekDays(model, parts.body);
    days->setObjectName(QStringLiteral("schedule-people-days"));
    parts.dayColumn->addWidget(days);
    // Left empty for OpenShiftRowPlace to fill. It is added at the same position in its column as
    // the place in the days' column, so both halves of the late row meet.
    auto *openNames = new QWidget(parts.names);
    parts.nameColumn->addWidget(openNames);
    parts.dayColumn->addWidget(new OpenShiftRowPlace(model, openNames, parts.body));
    // Both columns end in the same stretch, so spare height gathers under the last row instead of
    // spreading the rows apart on one side.
    parts.nameColumn->addStretch(1);
    parts.dayColumn->addStretch(1);

    // Seven days at their least width come to 700, or 756 on the phone.
    auto *table = new kit::DashPinnedScroller(
        parts.names, parts.body, 7 * (spec.phone ? kDayColumnMinPhone : kDayColumnMin), parent);
    table->setObjectName(QStringLiteral("schedule-grid"));
    return table;
}

} // namespace velto::team
