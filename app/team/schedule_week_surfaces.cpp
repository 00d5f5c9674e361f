/*
 * Paints the two surfaces and handles their input, both reading rows, heights and texts from one
 * shared model. A paint first lays out the rows it is about to draw; when that changes heights,
 * both surfaces take the new total and place their child widgets again. Those widgets exist only
 * for a band of rows around the view, and followView brings the band up to date after scrolling,
 * resizing, showing or painting past it. Mouse, keys and assistive technology open a day through
 * the same press, which checks the right to edit and the cell.
 */
#include "team/schedule_week.h"

#include "team/data/team_format.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/press.h"

#include "design/hold_hint.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolTip>

#include <algorithm>

namespace velto::team {

namespace {

// Rows this far past the view keep their child widgets, so a scroll step makes none.
constexpr int kPartsKeptPastView = 400;
// How far Page Up and Page Down move, in rows, whatever the height of the view.
constexpr int kPageRows = 8;

// The rows that should have child widgets now, first and last. Nothing comes back while the
// surface is hidden or wholly scrolled out, and the callers then drop their widgets. It also lays
// rows out, so heights may change during the call.
std::optional<std::pair<int, int>> visibleBand(const QWidget *surface,
                                               const ScheduleWeekModel &model)
{
    if (!surface->isVisible())
        return std::nullopt;
    // What the parents leave unclipped, in the surface's own pixels, so the scroll position is
    // already part of it.
    const QRect view = surface->visibleRegion().boundingRect();
    if (view.isEmpty())
        return std::nullopt;
    // The rows above the view keep their usual height until they show: working theirs out now
    // would move the rows in view.
    model.layOut(view.top(), view.bottom() + kPartsKeptPastView);
    // Asked after the layout, so the answer uses the new heights. A view from 1000 to 1599 lays
    // out down to 1999 and gives the rows that meet 600 to 1999.
    return model.rowsIn(view.top() - kPartsKeptPastView, view.bottom() + kPartsKeptPastView);
}

// Both ends of the band count as inside; without a band no row is.
bool inVisibleBand(const std::optional<std::pair<int, int>> &band, int row)
{
    return band && row >= band->first && row <= band->second;
}

void setSurfaceHint(QWidget *surface, QString &shown, const QString &hint)
{
    // Called as the pointer moves, so the hint is attached again only when its text differs from
    // the last one, which the caller keeps in `shown`.
    if (hint == shown)
        return;
    shown = hint;
    design::VeltoHoldHint::attach(surface, hint);
}

QString weekWarningText(const state::Translator &t, const QString &kind)
{
    // The key is made from the kind, so a kind "rest" looks for "sulvane.warn_rest" and each new
    // kind needs a text under such a key. The bare kind is handed along as the alternative.
    const QString key = QStringLiteral("sulvane.warn_") + kind;
    return state::textOr(t, key, kind);
}

QWidget *weekWarningPill(const state::Translator &t, const api::LabourWarning &warning,
                         QWidget *parent)
{
    auto *chip = new kit::DashStatusPill(weekWarningText(t, warning.kind),
                                         design::DashTone::Warning, parent);
    chip->setIcon(QStringLiteral("triangle-alert"));
    chip->setDense(true);
    // The pill itself shows only the kind; the tip adds the figures, the warning's minutes before
    // the limit.
    chip->setToolTip(weekWarningText(t, warning.kind) + QStringLiteral(": ")
                     + fmtHours(t.language(), int(warning.minutes)) + QStringLiteral(" / ")
                     + fmtHours(t.language(), int(warning.limitMinutes)));
    return chip;
}

// Each scroll area the surface is in brings the cell into its view.
void scrollSurfaceTo(QWidget *surface, const QRect &cell)
{
    for (QWidget *at = surface->parentWidget(); at; at = at->parentWidget()) {
        // Walks on outward after each match, so nested scroll areas each do their part. An area
        // counts only if the surface is inside its scrolled content; a surface laid over an area
        // does not move with it.
        auto *area = qobject_cast<QScrollArea *>(at);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(surface))
            continue;
        const QPoint center = surface->mapTo(area->widget(), cell.center());
        // The margins are half the cell and 4 pixels more, so the whole cell comes into view and
        // not just its centre. A cell of 100 by 60 asks for 54 and 34 around the centre.
        area->ensureVisible(center.x(), center.y(), cell.width() / 2 + 4, cell.height() / 2 + 4);
    }
}

} // namespace

ScheduleWeekDays::ScheduleWeekDays(std::shared_ptr<const ScheduleWeekModel> model, QWidget *parent)
    : QWidget(parent)
    , m_model(std::move(model))
{
    kit::installPaintedItemsAccessibility();
    // Set before any line is made, so the first lines do not have to be made twice.
    m_model->setColors(design::VeltoTheme::of(parent).colors());
    // The model's total still counts most rows at the usual height at this point. It is corrected
    // through the callback below as rows are laid out.
    setFixedHeight(m_model->height());
    m_model->onHeightsChanged(this, [this] {
        setFixedHeight(m_model->height());
        update();
        followView();
    });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Moves must arrive without a button held, for the hover and for the hint on cut lines, which
    // works without editing too.
    setMouseTracking(true);
    // Without editing the surface takes no focus, so the arrow keys stay with whatever holds it.
    if (m_model->spec().canEdit) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }
}

ScheduleWeekDays::~ScheduleWeekDays() = default;

QSize ScheduleWeekDays::sizeHint() const
{
    return {kScheduleDays * 100, m_model->height()};
}

// No minimum width: the seven columns share whatever there is, and lines that no longer fit are
// cut.
QSize ScheduleWeekDays::minimumSizeHint() const
{
    return {0, m_model->height()};
}

// This may work out the row's height on the spot, which moves the rows below but not this row's
// top. Columns meet without gaps at any width: at 100 wide day 0 covers 0 to 13 and day 1 starts
// at 14. Right to left at 700 wide, day 2 starts at 400 instead of 200.
QRect ScheduleWeekDays::cellRect(int row, int day) const
{
    return scheduleColumn(day, width(), m_model->rowTop(row), m_model->rowHeight(row),
                          layoutDirection());
}

std::optional<std::pair<int, int>> ScheduleWeekDays::cellAt(const QPoint &point) const
{
    const int row = m_model->rowAt(point.y());
    // While a button is held, moves arrive from outside the widget as well, so the point can lie
    // beyond either side.
    if (row < 0 || point.x() < 0 || point.x() >= width())
        return std::nullopt;
    // Tries the same rectangles that are painted, so mirroring and uneven column widths need no
    // second calculation here.
    for (int day = 0; day < kScheduleDays; ++day)
        if (cellRect(row, day).contains(point))
            return std::pair{row, day};
    return std::nullopt;
}

// The area a day's lines take within its cell, leaving room for its warnings. Painting, tool tips
// and the placing of the warnings all use it, so they agree on where the text is. It makes the
// row's lines if they were not made yet.
QRect ScheduleWeekDays::linesBox(int row, int day, const QRect &cell) const
{
    return scheduleLinesBox(cell, m_model->lines(row)[std::size_t(day)].height(),
                            m_model->partsHeight(row, day));
}

void ScheduleWeekDays::press(int row, int day)
{
    const ScheduleGridSpec &spec = m_model->spec();
    // The indices are checked here because not every caller does: with no people the current day
    // is still row 0, day 0, and Enter would ask for a person who is not there.
    if (!spec.canEdit || row < 0 || row >= m_model->rows() || day < 0 || day >= spec.days.size())
        return;
    if (spec.onEditDay)
        spec.onEditDay(m_model->person(row), spec.days[day]);
}

int ScheduleWeekDays::itemCount() const
{
    return m_model->rows() * kScheduleDays;
}

// Items count along the rows: item 17 is row 2, day 3, as 17 / 7 is 2 with 3 left over.
QString ScheduleWeekDays::itemName(int item) const
{
    return m_model->dayName(item / kScheduleDays, item % kScheduleDays);
}

QRect ScheduleWeekDays::itemRect(int item) const
{
    return cellRect(item / kScheduleDays, item % kScheduleDays);
}

bool ScheduleWeekDays::itemPressable(int) const
{
    return m_model->spec().canEdit;
}

// Tells the focus even when the ring is not painted, as after a click, since assistive technology
// needs it either way.
bool ScheduleWeekDays::itemFocused(int item) const
{
    return hasFocus() && item == m_current.first * kScheduleDays + m_current.second;
}

void ScheduleWeekDays::pressItem(int item)
{
    press(item / kScheduleDays, item % kScheduleDays);
}

void ScheduleWeekDays::carryColors(const design::VeltoColors &, const design::VeltoColors &to)
{
    m_model->setColors(to);
    update();
}

void ScheduleWeekDays::paintEvent(QPaintEvent *event)
{
    // Heights first: laying out a row moves those below it, so asking for the rows before this
    // could leave out or misplace some that belong in the area.
    m_model->layOut(event->rect().top(), event->rect().bottom());
    const std::optional<std::pair<int, int>> rows
        = m_model->rowsIn(event->rect().top(), event->rect().bottom());
    if (!rows)
        return;
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    // Must come before the lines are fetched, as they carry the colours they were made in.
    m_model->setColors(c);
    const bool edit = m_model->spec().canEdit;
    const QColor tint = scheduleTodayTint(c);
    const QList<QString> &days = m_model->spec().days;
    QPainter painter(this);
    std::vector<const ScheduleLineStyle *> styles;
    for (int row = rows->first; row <= rows->second; ++row) {
        const auto &lines = m_model->lines(row);
        for (int day = 0; day < int(days.size()) && day < kScheduleDays; ++day) {
            const QRect cell = cellRect(row, day);
            // A hover change asks for a cell or two, so the rest of the row is passed over.
            if (!cell.intersects(event->rect()))
                continue;
            // The cell is built up from the back: today's tint, the divider, the highlight and
            // ring, and the texts last so that nothing covers them.
            if (days[day] == m_model->spec().today)
                painter.fillRect(cell, tint);
            painter.setPen(QPen(c.divider, 1));
            // right() is the last pixel inside the cell, so one more makes the line meet the next
            // column's.
            painter.drawLine(QPointF(cell.left(), cell.top() + 0.5),
                             QPointF(cell.right() + 1, cell.top() + 0.5));
            if (edit) {
                const std::pair<int, int> at{row, day};
                kit::DashPressState state;
                state.hovered = m_hovered == at;
                // A held cell looks pressed only while the pointer is on it, which shows that
                // letting go elsewhere opens nothing.
                state.pressed = m_pressed == at && state.hovered;
                state.focused = hasFocus() && m_focusShown && m_current == at;
                const QRectF face = QRectF(cell).adjusted(3, 3, -3, -3);
                if (state.highlighted()) {
                    painter.save();
                    painter.setRenderHint(QPainter::Antialiasing);
                    painter.setPen(QPen(c.divider, 1));
                    painter.setBrush(c.inkSoft);
                    painter.drawRoundedRect(face, 8, 8);
                    painter.restore();
                }
                kit::dashFocusRing(painter, face, state, 8, c);
            }
        }
        // The row's texts a style at a time: a font change for each text cost more than them.
        painter.save();
        painter.setRenderHint(QPainter::TextAntialiasing);
        styles.clear();
        // Gathers the styles used by the row's days, so the loop below can set each one and draw
        // its texts in all seven cells before the next.
        for (int day = 0; day < int(days.size()) && day < kScheduleDays; ++day)
            lines[std::size_t(day)].addStyles(styles);
        for (const ScheduleLineStyle *style : styles)
            for (int day = 0; day < int(days.size()) && day < kScheduleDays; ++day) {
                const QRect cell = cellRect(row, day);
                if (cell.intersects(event->rect()))
                    lines[std::size_t(day)].paintLines(painter, linesBox(row, day, cell),
                                                       layoutDirection(), c, style);
            }
        painter.restore();
    }
    // Rows painted past those that have their warnings get theirs on the next turn.
    if (m_parts.empty() || rows->first < m_parts.begin()->first
        || rows->second > m_parts.rbegin()->first)
        QMetaObject::invokeMethod(
            this, [this] { followView(); }, Qt::QueuedConnection);
}

// Works in three steps: drops the warnings of rows out of the band, makes those of new rows, then
// places all that are left. Calling it again without a change makes nothing new, so any event may
// call it.
void ScheduleWeekDays::followView()
{
    const std::optional<std::pair<int, int>> band = visibleBand(this, *m_model);
    for (auto at = m_parts.begin(); at != m_parts.end();) {
        if (inVisibleBand(band, at->first)) {
            ++at;
            continue;
        }
        // Deleted later and not at once, because this can run while an event is still being
        // handled. The map forgets them right away, so nothing places them again.
        for (QWidget *part : at->second)
            part->deleteLater();
        at = m_parts.erase(at);
    }
    if (band) {
        const state::Translator &t = m_model->spec().translator;
        for (int row = band->first; row <= band->second; ++row) {
            if (m_parts.contains(row))
                continue;
            std::vector<QWidget *> parts;
            for (int day = 0; day < kScheduleDays && day < m_model->spec().days.size(); ++day)
                for (const api::LabourWarning &warning : m_model->warnings(row, day)) {
                    QWidget *chip = weekWarningPill(t, warning, this);
                    // The list is flat for the whole row, so each pill carries the day whose
                    // column it belongs in.
                    chip->setProperty("scheduleDay", day);
                    parts.push_back(chip);
                }
            // An empty entry says the row was looked at.
            m_parts.emplace(row, std::move(parts));
        }
    }
    // Placed under their day's lines, stacked.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Every kept row is placed again, not just the new ones, since a change of width or of a
    // height further up moves them all.
    for (const auto &[row, parts] : m_parts) {
        // The next free height in each day's column; zero means no warning has been placed there
        // yet.
        std::array<int, kScheduleDays> next{};
        for (QWidget *part : parts) {
            const int day = part->property("scheduleDay").toInt();
            const QRect cell = cellRect(row, day);
            const QRect box = linesBox(row, day, cell);
            int &y = next[std::size_t(day)];
            // The first warning starts a gap below the lines, or at the top when the day has none.
            // With the lines' bottom at 59, a gap of 2 and warnings 20 high, the first sits at 62
            // and the second at 84.
            if (y == 0)
                y = box.height() > 0 ? box.bottom() + 1 + kScheduleLineGap : box.top();
            const QSize hint = part->sizeHint();
            // A pill wider than the column is narrowed to it, so it does not reach into the next
            // day.
            const int width = std::min(hint.width(), box.width());
            part->setGeometry(rtl ? box.right() + 1 - width : box.left(), y, width,
                              m_model->warningHeight());
            // A child made after its parent was shown stays hidden until it is shown itself.
            part->show();
            y += m_model->warningHeight() + kScheduleLineGap;
        }
    }
}

void ScheduleWeekDays::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width moves the columns, and the warnings are real widgets that have to be moved
    // along; the painted cells work out their places at each paint.
    followView();
}

void ScheduleWeekDays::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The exchange lets the watching start on the first show only, however often the surface is
    // hidden and shown again.
    if (!std::exchange(m_watching, true))
        watchScheduleScrolls(this, [this] { followView(); });
    // The rows in view get their widgets now, before the first paint: made on the next turn they
    // repainted what they cover. Once the page's layout has settled, again.
    followView();
    QMetaObject::invokeMethod(
        this, [this] { followView(); }, Qt::QueuedConnection);
}

void ScheduleWeekDays::setHovered(std::optional<std::pair<int, int>> cell)
{
    // Most moves stay within one cell; they end here without a repaint. Otherwise both the cell
    // left and the cell entered are painted again.
    if (cell == m_hovered)
        return;
    if (m_hovered)
        update(cellRect(m_hovered->first, m_hovered->second));
    m_hovered = cell;
    if (m_hovered)
        update(cellRect(m_hovered->first, m_hovered->second));
    // A cut line shows whole in the hold hint, as a cut label's does.
    setSurfaceHint(this, m_hint,
                   cell ? m_model->lines(cell->first)[std::size_t(cell->second)].cutAt(
                       cellRect(cell->first, cell->second).width() - 2 * kScheduleCellMargin)
                        : QString());
}

void ScheduleWeekDays::mouseMoveEvent(QMouseEvent *event)
{
    setHovered(cellAt(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void ScheduleWeekDays::leaveEvent(QEvent *event)
{
    setHovered(std::nullopt);
    QWidget::leaveEvent(event);
}

void ScheduleWeekDays::mousePressEvent(QMouseEvent *event)
{
    if (!m_model->spec().canEdit || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = cellAt(event->position().toPoint());
    // The pressed look needs the hover, and a press can come without a move before it.
    setHovered(m_pressed);
    if (m_pressed) {
        const std::pair<int, int> before = m_current;
        // The keys go on from the day that was clicked.
        m_current = *m_pressed;
        update(cellRect(before.first, before.second));
        update(cellRect(m_pressed->first, m_pressed->second));
    }
    event->accept();
}

void ScheduleWeekDays::mouseReleaseEvent(QMouseEvent *event)
{
    // Cleared before anything else, so the release of any button ends the press, and nothing is
    // still held when the editor opens.
    const std::optional<std::pair<int, int>> pressed = std::exchange(m_pressed, std::nullopt);
    if (!pressed || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    update(cellRect(pressed->first, pressed->second));
    event->accept();
    // Opens only when let go over the cell it went down on, so dragging away cancels. It is the
    // last step, since the callback may change the page around this surface.
    if (cellAt(event->position().toPoint()) == pressed)
        press(pressed->first, pressed->second);
}

void ScheduleWeekDays::moveCurrent(int row, int day)
{
    // Without rows the clamp below would have an upper bound of -1, under its lower one, which
    // std::clamp does not allow.
    if (m_model->rows() == 0)
        return;
    // Moves stop at the edges and do not wrap: Page Up from row 3 asks for row -5 and lands on row
    // 0.
    row = std::clamp(row, 0, m_model->rows() - 1);
    day = std::clamp(day, 0, kScheduleDays - 1);
    const std::pair<int, int> before = m_current;
    m_current = {row, day};
    // A key brings the ring back after a click had hidden it.
    m_focusShown = true;
    update(cellRect(before.first, before.second));
    const QRect cell = cellRect(row, day);
    update(cell);
    scrollSurfaceTo(this, cell);
    if (QAccessible::isActive()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        // The child's number follows the item numbering, row by row with seven to a row. The event
        // is sent only while assistive technology is listening.
        focus.setChild(row * kScheduleDays + day);
        QAccessible::updateAccessibility(&focus);
    }
}

void ScheduleWeekDays::keyPressEvent(QKeyEvent *event)
{
    // Keys with Ctrl, Alt or Shift are left to the parents, for shortcuts. The keypad modifier is
    // let through, since the keypad's Enter and arrows carry it.
    if (!m_model->spec().canEdit || event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    const auto [row, day] = m_current;
    // Sideways keys go the way the days read.
    const int forward = layoutDirection() == Qt::RightToLeft ? -1 : 1;
    switch (event->key()) {
    case Qt::Key_Right:
        moveCurrent(row, day + forward);
        break;
    case Qt::Key_Left:
        moveCurrent(row, day - forward);
        break;
    case Qt::Key_Down:
        moveCurrent(row + 1, day);
        break;
    case Qt::Key_Up:
        moveCurrent(row - 1, day);
        break;
    case Qt::Key_PageDown:
        moveCurrent(row + kPageRows, day);
        break;
    case Qt::Key_PageUp:
        moveCurrent(row - kPageRows, day);
        break;
    // Home and End go to the week's first and last day, not to a side of the screen: right to
    // left, Home leads to the right edge.
    case Qt::Key_Home:
        moveCurrent(row, 0);
        break;
    case Qt::Key_End:
        moveCurrent(row, kScheduleDays - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        press(row, day);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ScheduleWeekDays::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The focus ring shows for keyboard focus, not after a click.
    m_focusShown = event->reason() != Qt::MouseFocusReason;
    if (m_model->rows() > 0) {
        const QRect cell = cellRect(m_current.first, m_current.second);
        update(cell);
        // Coming in by keyboard brings the current day into view. After a click it must not
        // scroll, or the cell would move from under the pointer.
        if (m_focusShown)
            scrollSurfaceTo(this, cell);
    }
}

void ScheduleWeekDays::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // The next focus decides anew whether the ring shows; the current day itself is kept, so
    // coming back returns to it.
    m_focusShown = false;
    if (m_model->rows() > 0)
        update(cellRect(m_current.first, m_current.second));
}

bool ScheduleWeekDays::event(QEvent *event)
{
    // Painted texts have no widgets to carry tips, so the tip is found from the point, in the same
    // box the lines are painted in.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (const auto cell = cellAt(help->pos())) {
            const QRect box
                = linesBox(cell->first, cell->second, cellRect(cell->first, cell->second));
            const QString tip = m_model->lines(cell->first)[std::size_t(cell->second)].tipAt(
                help->pos(), box, layoutDirection());
            if (!tip.isEmpty()) {
                QToolTip::showText(help->globalPos(), tip, this);
                return true;
            }
        }
        QToolTip::hideText();
        // Ignored, so Qt goes on to ask the parents for a tip, while the return skips the widget's
        // own handling.
        event->ignore();
        return true;
    }
    // Painting mirrors by itself, but the warnings hold fixed places and have to be moved over.
    if (event->type() == QEvent::LayoutDirectionChange)
        followView();
    return QWidget::event(event);
}

ScheduleWeekNames::ScheduleWeekNames(std::shared_ptr<const ScheduleWeekModel> model,
                                     QWidget *parent)
    : QWidget(parent)
    , m_model(std::move(model))
{
    kit::installPaintedItemsAccessibility();
    setFixedHeight(m_model->height());
    setMouseTracking(true);
    // Both surfaces listen to the same model, so rows laid out by one also correct the height of
    // the other and the two stay level.
    m_model->onHeightsChanged(this, [this] {
        setFixedHeight(m_model->height());
        update();
        followView();
    });
}

ScheduleWeekNames::~ScheduleWeekNames() = default;

// Asks for the width it already has: the width is set by whoever places the names, and only the
// height comes from the model.
QSize ScheduleWeekNames::sizeHint() const
{
    return {width(), m_model->height()};
}

// Takes top and height from the model just as the days' cells do, which keeps each name beside its
// days.
QRect ScheduleWeekNames::rowRect(int row) const
{
    return {0, m_model->rowTop(row), width(), m_model->rowHeight(row)};
}

int ScheduleWeekNames::itemCount() const
{
    return m_model->rows();
}

QString ScheduleWeekNames::itemName(int item) const
{
    return m_model->name(item).spoken();
}

QRect ScheduleWeekNames::itemRect(int item) const
{
    return rowRect(item);
}

// Nothing has to be made again, since a name is given its colours at each paint.
void ScheduleWeekNames::carryColors(const design::VeltoColors &, const design::VeltoColors &)
{
    update();
}

void ScheduleWeekNames::paintEvent(QPaintEvent *event)
{
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    QPainter painter(this);
    // The names hide the days that scroll under them.
    painter.fillRect(event->rect(), c.surface);
    painter.setPen(QPen(c.divider, 1));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The line stands on the side towards the days: the last pixel left to right, the first one
    // right to left.
    const int edge = rtl ? 0 : width() - 1;
    painter.drawLine(edge, event->rect().top(), edge, event->rect().bottom());
    m_model->layOut(event->rect().top(), event->rect().bottom());
    const std::optional<std::pair<int, int>> rows
        = m_model->rowsIn(event->rect().top(), event->rect().bottom());
    if (!rows)
        return;
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (int row = rows->first; row <= rows->second; ++row) {
        const QRect rect = rowRect(row);
        painter.setPen(QPen(c.divider, 1));
        painter.drawLine(rect.left(), rect.top(), rect.right() + 1, rect.top());
        m_model->name(row).paint(painter, rect, layoutDirection(), c.text, c.textMuted);
    }
    if (m_buttons.empty() || rows->first < m_buttons.begin()->first
        || rows->second > m_buttons.rbegin()->first)
        QMetaObject::invokeMethod(
            this, [this] { followView(); }, Qt::QueuedConnection);
}

// Keeps one preferences button for each row in the band, in the same three steps as the days'
// warnings: drop, make, place.
void ScheduleWeekNames::followView()
{
    const std::optional<std::pair<int, int>> band = visibleBand(this, *m_model);
    for (auto at = m_buttons.begin(); at != m_buttons.end();) {
        if (inVisibleBand(band, at->first)) {
            ++at;
            continue;
        }
        at->second->deleteLater();
        at = m_buttons.erase(at);
    }
    const ScheduleGridSpec &spec = m_model->spec();
    if (band)
        for (int row = band->first; row <= band->second; ++row) {
            if (m_buttons.contains(row))
                continue;
            const api::RosterPerson &person = m_model->person(row);
            auto *button
                = new kit::DashIconButton(QStringLiteral("sliders-horizontal"),
                                          spec.translator(QStringLiteral("sulvane.prefsOf"),
                                                          textArgs({{"name", person.name}})),
                                          this);
            button->setObjectName(QStringLiteral("schedule-prefs-") + person.employeeId);
            button->setVariant(kit::DashButtonVariant::Ghost);
            button->setIconSizePx(14);
            button->setFixedSize(ScheduleNameText::kButton, ScheduleNameText::kButton);
            button->setShowTooltip(true);
            // The button keeps its own copy of the person and of the callback, so it does not
            // reach back into the model when pressed. Either callback may be left unset.
            button->setAction([onPrefs = spec.onPreferences, person] {
                if (onPrefs)
                    onPrefs(person);
            });
            button->setOnIntent([onWarm = spec.onWarmPreferences, id = person.employeeId] {
                if (onWarm)
                    onWarm(id);
            });
            m_buttons.emplace(row, button);
        }
    for (const auto &[row, button] : m_buttons) {
        // The place comes from the name's own layout, so the button lands in the room the painted
        // text leaves for it. Older buttons are placed again too, as rows above may have changed
        // height.
        button->setGeometry(m_model->name(row).buttonRect(rowRect(row), layoutDirection()));
        button->show();
    }
}

void ScheduleWeekNames::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    followView();
}

void ScheduleWeekNames::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!std::exchange(m_watching, true))
        watchScheduleScrolls(this, [this] { followView(); });
    // The rows in view get their widgets now, before the first paint: made on the next turn they
    // repainted what they cover. Once the page's layout has settled, again.
    followView();
    QMetaObject::invokeMethod(
        this, [this] { followView(); }, Qt::QueuedConnection);
}

void ScheduleWeekNames::mouseMoveEvent(QMouseEvent *event)
{
    const int row = m_model->rowAt(event->position().toPoint().y());
    // The hint belongs to the row, so it is looked up only when the pointer enters another one.
    // Past the last row it is cleared.
    if (row != m_hovered) {
        m_hovered = row;
        setSurfaceHint(this, m_hint, row >= 0 ? m_model->name(row).cutIn(rowRect(row)) : QString());
    }
    QWidget::mouseMoveEvent(event);
}

bool ScheduleWeekNames::event(QEvent *event)
{
    // The names mirror when painted; the buttons need to be moved.
    if (event->type() == QEvent::LayoutDirectionChange)
        followView();
    return QWidget::event(event);
}

} // namespace velto::team
