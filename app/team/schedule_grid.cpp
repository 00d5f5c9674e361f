#include "team/schedule_grid.h"

#include "team/data/team_format.h"
#include "team/data/week.h"
#include "team/schedule_shift_times.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/press.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/misc.h"
#include "kit/pinned_scroller.h"
#include "state/format/dash_format.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace velto::team {

namespace {

constexpr int kSgNameWidth = 192;
constexpr int kSgNameWidthPhone = 168;
constexpr int kSgDayMin = 100;
constexpr int kSgDayMinPhone = 108;

// A grid cell: today's column is tinted, and every cell but the header row has a line on top.
class ScheduleCell : public QWidget
{
public:
    ScheduleCell(bool today, bool topLine, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_today(today)
        , m_topLine(topLine)
    {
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
        if (m_today) {
            QColor tint = c.accent;
            tint.setAlphaF(0.04);
            painter.fillRect(rect(), tint);
        }
        if (m_topLine) {
            painter.setPen(QPen(c.divider, 1));
            painter.drawLine(0, 0, width(), 0);
        }
    }

private:
    bool m_today;
    bool m_topLine;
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
            QPainter painter(this);
            const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
            painter.fillRect(rect(), c.surface);
            painter.setPen(QPen(c.divider, 1));
            const int edge = layoutDirection() == Qt::RightToLeft ? 0 : width() - 1;
            painter.drawLine(edge, 0, edge, height());
        }
        ScheduleCell::paintEvent(event);
    }
};

// A person's day: with the right to edit, a press opens the day editor; hovered or pressed, its
// rounded face takes the soft primary fill and a border.
class ScheduleDayCell : public kit::DashPressable
{
public:
    ScheduleDayCell(bool today, QWidget *parent = nullptr)
        : kit::DashPressable(parent)
        , m_today(today)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(8, 8, 8, 8);
        column->setSpacing(2);
        // A row taller than the cell's content keeps it together in the middle.
        column->setAlignment(Qt::AlignVCenter);
    }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const kit::DashPressState &state) override
    {
        const design::VeltoColors &c = colors();
        if (m_today) {
            QColor tint = c.accent;
            tint.setAlphaF(0.04);
            painter.fillRect(rect, tint);
        }
        painter.setPen(QPen(c.divider, 1));
        painter.drawLine(QPointF(0, 0.5), QPointF(rect.width(), 0.5));
        const QRectF face = rect.adjusted(3, 3, -3, -3);
        if (state.highlighted()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(c.divider, 1));
            painter.setBrush(c.inkSoft);
            painter.drawRoundedRect(face, 8, 8);
        }
        kit::dashFocusRing(painter, face, state, 8, c);
    }

private:
    bool m_today;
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

QWidget *scChangedDot(const state::Translator &t, QWidget *parent)
{
    auto *dot = new ScheduleDot(parent);
    dot->setObjectName(QStringLiteral("schedule-changed-dot"));
    const QString label = t(QStringLiteral("sulvane.changedAfterPublish"));
    dot->setToolTip(label);
    dot->setAccessibleName(label);
    return dot;
}

design::VeltoClippedText *scText(QWidget *cell, const QString &text,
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

QString scWarning(const state::Translator &t, const QString &kind)
{
    const QString key = QStringLiteral("sulvane.warn_") + kind;
    return t.exists(key) ? t(key) : kind;
}

} // namespace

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
    dot->setAccessibleName(QString());
    entry(dot, QStringLiteral("sulvane.changedAfterPublish"));
    auto *warning = new kit::DashIcon(QStringLiteral("triangle-alert"), 14);
    warning->setColor(c.warning);
    entry(warning, QStringLiteral("sulvaneOps.legendWarning"));
    return legend;
}

kit::DashPinnedScroller *buildScheduleWeekGrid(const ScheduleGridSpec &spec, QWidget *parent)
{
    const api::RosterView &roster = *spec.roster;
    const RosterIndex &index = *spec.index;
    const state::Translator &t = spec.translator;
    const QString &today = spec.today;
    const bool canEdit = spec.canEdit;
    const design::VeltoColors &c = design::VeltoTheme::of(parent).colors();
    const QStringList &days = spec.days;
    // Each date written once, not once per person.
    QHash<QString, QString> dayLabels;
    for (const QString &day : days)
        dayLabels.insert(day, spec.dateLabel(day));
    const bool phone = spec.phone;
    const int nameWidth = phone ? kSgNameWidthPhone : kSgNameWidth;
    const QHash<QString, QString> &branchNames = spec.branchNames;
    const QString &resolved = spec.branchId;

    auto *names = new QWidget;
    names->setObjectName(QStringLiteral("schedule-names"));
    names->setFixedWidth(nameWidth);
    auto *nameColumn = new QVBoxLayout(names);
    nameColumn->setContentsMargins(0, 0, 0, 0);
    nameColumn->setSpacing(0);
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("schedule-days"));
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    for (int i = 0; i < 7; ++i)
        grid->setColumnStretch(i, 1);

    // Each row takes the height of its tallest cell, on both sides of the pin.
    const auto addRow
        = [&](QWidget *name, const std::vector<QWidget *> &cells, int rowIndex, int minHeight) {
              int height = std::max(minHeight, name->sizeHint().height());
              for (QWidget *cell : cells)
                  height = std::max(height, cell->sizeHint().height());
              name->setFixedHeight(height);
              nameColumn->addWidget(name);
              for (std::size_t i = 0; i < cells.size(); ++i) {
                  cells[i]->setFixedHeight(height);
                  grid->addWidget(cells[i], rowIndex, int(i));
              }
          };

    // Header.
    auto *corner = new ScheduleNameCell(false, false, names);
    scText(corner, t(QStringLiteral("staff.employee")), design::DashType::smallStrong(),
           c.textMuted, Qt::AlignLeading | Qt::AlignVCenter);
    std::vector<QWidget *> header;
    for (const QString &day : days) {
        const bool isToday = day == today;
        auto *cell = new ScheduleCell(isToday, false, body);
        cell->setObjectName(QStringLiteral("schedule-day-") + day);
        const int weekday = weekdayOf(day).value_or(0);
        scText(cell, t(QString::fromLatin1(kWeekdayTextKeys[weekday])),
               design::DashType::smallStrong(), isToday ? c.text : c.textMuted);
        scText(cell, spec.dateLabel(day), design::DashType::small(),
               isToday ? c.text : c.textMuted);
        if (isToday)
            scText(cell, t(QStringLiteral("sulvaneOps.today")), design::DashType::smallStrong(),
                   c.accent);
        header.push_back(cell);
    }
    addRow(corner, header, 0, 56);

    int rowIndex = 1;
    for (const api::RosterPerson &person : roster.staff) {
        auto *name = new ScheduleNameCell(false, true, names);
        name->setObjectName(QStringLiteral("schedule-name-") + person.employeeId);
        auto *first = new QWidget(name);
        auto *firstRow = new QHBoxLayout(first);
        firstRow->setContentsMargins(0, 0, 0, 0);
        firstRow->setSpacing(2);
        auto *nameText = new design::VeltoClippedText(person.name, first);
        nameText->setTextStyle(design::DashType::bodyMedium());
        nameText->setColor(c.text);
        firstRow->addWidget(nameText, 1);
        auto *prefsButton = new kit::DashIconButton(
            QStringLiteral("sliders-horizontal"),
            t(QStringLiteral("sulvane.prefsOf"), textArgs({{"name", person.name}})), first);
        prefsButton->setObjectName(QStringLiteral("schedule-prefs-") + person.employeeId);
        prefsButton->setVariant(kit::DashButtonVariant::Ghost);
        prefsButton->setIconSizePx(14);
        prefsButton->setFixedSize(28, 28);
        prefsButton->setShowTooltip(true);
        prefsButton->setAction([onPrefs = spec.onPreferences, person] {
            if (onPrefs)
                onPrefs(person);
        });
        prefsButton->setOnIntent([onWarm = spec.onWarmPreferences, id = person.employeeId] {
            if (onWarm)
                onWarm(id);
        });
        firstRow->addWidget(prefsButton);
        name->layout()->addWidget(first);
        const bool prefs = person.prefTime.has_value() || !person.cantWorkDays.isEmpty();
        if (prefs) {
            QStringList parts;
            if (person.prefTime == QStringLiteral("morning"))
                parts.append(t(QStringLiteral("sulvane.prefers_morning")));
            else if (person.prefTime == QStringLiteral("evening"))
                parts.append(t(QStringLiteral("sulvane.prefers_evening")));
            if (!person.cantWorkDays.isEmpty()) {
                QStringList dayNames;
                for (const qint64 day : person.cantWorkDays)
                    dayNames.append(day >= 0 && day <= 6
                                        ? t(QString::fromLatin1(kWeekdayTextKeys[day]))
                                        : QString());
                parts.append(t(QStringLiteral("sulvane.cantWork"),
                               textArgs({{"days", dayNames.join(QStringLiteral(", "))}})));
            }
            if (person.prefsSetBy == QStringLiteral("manager"))
                parts.append(t(QStringLiteral("sulvane.setByManager")));
            auto *second
                = scText(name, parts.join(QStringLiteral(" · ")), design::DashType::small(),
                         c.textMuted, Qt::AlignLeading | Qt::AlignVCenter);
            second->setObjectName(QStringLiteral("schedule-prefs-line"));
        }
        std::vector<QWidget *> cells;
        for (const QString &day : days) {
            QWidget *cell = nullptr;
            if (canEdit) {
                auto *pressable = new ScheduleDayCell(day == today, body);
                pressable->setPressScale(false);
                pressable->setSemanticLabel(
                    t(QStringLiteral("sulvane.editDay"),
                      textArgs({{"name", person.name}, {"date", dayLabels.value(day)}})));
                pressable->setOnTap([onEdit = spec.onEditDay, person, day] {
                    if (onEdit)
                        onEdit(person, day);
                });
                cell = pressable;
            } else {
                cell = new ScheduleCell(day == today, true, body);
            }
            cell->setObjectName(QStringLiteral("schedule-cell-") + cellKey(person.employeeId, day));
            const QString key = cellKey(person.employeeId, day);
            const QList<api::RosterShift> shifts = index.shifts.value(key);
            const QList<api::ElsewhereShift> elsewhere = index.elsewhere.value(key);
            if (shifts.isEmpty()) {
                if (index.dateSets.value(key, false))
                    scText(cell, t(QStringLiteral("sulvane.dayOffSet")),
                           design::DashType::smallMedium(), c.text);
                else if (elsewhere.isEmpty())
                    scText(cell, t(QStringLiteral("sulvane.off")), design::DashType::small(),
                           c.textMuted);
            }
            for (const api::RosterShift &shift : shifts) {
                auto *title = scText(cell, shift.shiftName,
                                     shift.onLeave ? design::DashType::small()
                                                   : design::DashType::smallMedium(),
                                     shift.onLeave ? c.textMuted : c.text);
                if (shift.changed) {
                    // The name and its dot stay one centred line.
                    auto *line = new QWidget(cell);
                    auto *lineRow = new QHBoxLayout(line);
                    lineRow->setContentsMargins(0, 0, 0, 0);
                    lineRow->setSpacing(4);
                    lineRow->addStretch(1);
                    cell->layout()->removeWidget(title);
                    title->setParent(line);
                    lineRow->addWidget(title);
                    lineRow->addWidget(scChangedDot(t, line), 0, Qt::AlignVCenter);
                    lineRow->addStretch(1);
                    cell->layout()->addWidget(line);
                }
                if (shift.onLeave)
                    scText(cell, t(QStringLiteral("sulvaneOps.onLeave")), design::DashType::small(),
                           c.textMuted);
                if (shift.branchId != resolved)
                    scText(
                        cell,
                        t(QStringLiteral("sulvaneOps.atBranch"),
                          textArgs({{"branch", branchNames.value(
                                                   shift.branchId,
                                                   t(QStringLiteral("sulvaneOps.otherBranch")))}})),
                        design::DashType::small(), c.textMuted);
                cell->layout()->addWidget(shiftTimesLabel(t, shift.startTime, shift.endTime,
                                                          shift.crossesMidnight, true, cell));
                if (shift.timesEdited)
                    scText(cell, t(QStringLiteral("sulvane.edited")), design::DashType::small(),
                           c.accent);
            }
            for (const api::ElsewhereShift &shift : elsewhere) {
                scText(cell, shift.shiftName, design::DashType::small(), c.textMuted);
                const QString where
                    = !shift.branchName.isEmpty()
                          ? shift.branchName
                          : branchNames.value(shift.branchId,
                                              t(QStringLiteral("sulvaneOps.otherBranch")));
                scText(cell,
                       t(QStringLiteral("sulvaneOps.atBranch"), textArgs({{"branch", where}})),
                       design::DashType::small(), c.textMuted);
                cell->layout()->addWidget(shiftTimesLabel(t, shift.startTime, shift.endTime,
                                                          shift.crossesMidnight, true, cell));
            }
            for (const api::LabourWarning &warning : index.warnings.value(key)) {
                auto *chip = new kit::DashStatusPill(scWarning(t, warning.kind),
                                                     design::DashTone::Warning, cell);
                chip->setIcon(QStringLiteral("triangle-alert"));
                chip->setDense(true);
                chip->setToolTip(scWarning(t, warning.kind) + QStringLiteral(": ")
                                 + fmtHours(t.language(), int(warning.minutes))
                                 + QStringLiteral(" / ")
                                 + fmtHours(t.language(), int(warning.limitMinutes)));
                cell->layout()->addWidget(chip);
            }
            cells.push_back(cell);
        }
        addRow(name, cells, rowIndex++, prefs ? 74 : 56);
    }

    // Open shifts.
    auto *openName = new ScheduleNameCell(false, true, names);
    scText(openName, t(QStringLiteral("sulvane.openShifts")), design::DashType::smallStrong(),
           c.textMuted, Qt::AlignLeading | Qt::AlignVCenter);
    std::vector<QWidget *> openCells;
    for (const QString &day : days) {
        auto *cell = new ScheduleCell(day == today, true, body);
        cell->setObjectName(QStringLiteral("schedule-open-") + day);
        for (const api::OpenShift &open : roster.openShifts) {
            if (open.onDate != day)
                continue;
            auto *box = new QWidget(cell);
            box->setObjectName(QStringLiteral("schedule-open-shift-") + open.id);
            auto *boxRow = new QHBoxLayout(box);
            boxRow->setContentsMargins(6, 2, 2, 2);
            boxRow->setSpacing(2);
            auto *label = new design::VeltoClippedText(
                open.shiftName
                    + (open.claimedByName ? QStringLiteral(" · ") + *open.claimedByName
                                          : QString()),
                box);
            label->setTextStyle(design::DashType::smallMedium());
            boxRow->addWidget(label, 1);
            if (canEdit) {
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
            cell->layout()->addWidget(box);
        }
        if (canEdit) {
            const int weekday = weekdayOf(day).value_or(0);
            std::vector<kit::DashMenuItem> items;
            kit::DashMenuItem heading;
            heading.label = t(QStringLiteral("sulvane.postOpen"));
            heading.enabled = false;
            items.push_back(heading);
            bool any = false;
            for (const api::WorkShiftBrief &shift : index.workShifts) {
                if (!shift.validDays.contains(weekday))
                    continue;
                any = true;
                const auto [start, end] = blockTimesOn(shift, weekday);
                kit::DashMenuItem item;
                item.label = shift.name;
                item.trailing = state::ltr(start + QChar(0x2013) + end);
                item.onTap = [onPost = spec.onPostOpen, day, shift] { onPost(day, shift); };
                items.push_back(item);
            }
            if (!any) {
                kit::DashMenuItem none;
                none.label = t(QStringLiteral("sulvane.noShiftThatDay"));
                none.enabled = false;
                items.insert(items.begin() + 1, none);
            }
            auto *post = new kit::DashIconButton(
                QStringLiteral("calendar-plus"),
                t(QStringLiteral("sulvane.postOpenOn"), textArgs({{"date", spec.dateLabel(day)}})),
                cell);
            post->setObjectName(QStringLiteral("schedule-post-open-") + day);
            post->setVariant(kit::DashButtonVariant::Ghost);
            post->setIconSizePx(16);
            post->setFixedSize(32, 32);
            post->setShowTooltip(true);
            auto *menu = new kit::DashMenu(post, std::move(items));
            menu->setObjectName(QStringLiteral("schedule-post-menu-") + day);
            menu->setWidth(224);
            menu->setAlign(kit::DashPopoverAlign::Start);
            post->setAction([menu] { menu->controller()->toggle(); });
            cell->layout()->addWidget(post);
            cell->layout()->setAlignment(post, Qt::AlignHCenter);
        }
        openCells.push_back(cell);
    }
    addRow(openName, openCells, rowIndex, 56);
    nameColumn->addStretch(1);

    auto *table = new kit::DashPinnedScroller(names, body, 7 * (phone ? kSgDayMinPhone : kSgDayMin),
                                              parent);
    table->setObjectName(QStringLiteral("schedule-grid"));
    return table;
}

} // namespace velto::team
