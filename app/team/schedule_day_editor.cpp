#include "team/schedule_day_editor.h"

#include "team/data/staff_queries.h"
#include "team/data/team_errors.h"
#include "team/data/team_format.h"
#include "team/data/week.h"
#include "team/schedule_shift_times.h"
#include "team/time_range_field.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/time.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/scope/state.h"

#include "api/client/facade.h"
#include "api/client/staff.h"
#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtMath>

#include <QCoroTask>

#include <algorithm>

namespace velto::team {

namespace {

// A note's icon beside wrapped text held to the row's top: as tall as the text's first line, so
// that the icon, drawn in the middle of its box, sits on the middle of that line.
kit::DashIcon *noteIcon(const design::VeltoTextStyle &text, const QColor &colour, QWidget *parent)
{
    auto *icon = new kit::DashIcon(QStringLiteral("triangle-alert"), 14, parent);
    icon->setColor(colour);
    icon->setFixedHeight(std::max(14, qCeil(QFontMetricsF(text.font()).height())));
    return icon;
}

// A rounded box with a hairline border; tinted when asked.
class DeBox : public QWidget
{
public:
    DeBox(bool tinted, QWidget *parent)
        : QWidget(parent)
        , m_tinted(tinted)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_tinted ? Qt::transparent : c.border, 1));
        painter.setBrush(m_tinted ? c.surfaceMuted : c.surface);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }

private:
    bool m_tinted;
};

design::VeltoClippedText *deText(const QString &text, const design::VeltoTextStyle &style,
                                 const QColor &colour, QWidget *parent)
{
    auto *label = new design::VeltoClippedText(text, parent);
    label->setTextStyle(style);
    label->setColor(colour);
    return label;
}

} // namespace

ScheduleDayEditor::ScheduleDayEditor(platform::ProviderContainer &container,
                                     kit::DashOverlayRoute *route, ScheduleRosterKey weekKey,
                                     api::RosterPerson person, QString date, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_route(route)
    , m_weekKey(std::move(weekKey))
    , m_person(std::move(person))
    , m_date(std::move(date))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("day-editor"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    apply();
}

ScheduleDayEditor::~ScheduleDayEditor()
{
    // A surface never shown has not taken its body.
    if (m_bodyHost && !m_bodyHost->parent())
        delete m_bodyHost;
}

bool ScheduleDayEditor::published() const
{
    return m_roster.value() && m_roster.value()->publishedWeeks.contains(weekStartOf(m_date));
}

bool ScheduleDayEditor::setByDate() const
{
    return m_index.dateSetOf(m_person.employeeId, m_date).has_value();
}

std::optional<api::WorkShiftBrief> ScheduleDayEditor::picked() const
{
    if (!m_addPick)
        return std::nullopt;
    for (const api::WorkShiftBrief &shift : addableOn(m_index, m_day)) {
        if (shift.id == *m_addPick)
            return shift;
    }
    return std::nullopt;
}

QList<TimedBlock> ScheduleDayEditor::currentAddClashes() const
{
    const auto shift = picked();
    return shift ? addClashes(m_day, *shift) : QList<TimedBlock>();
}

QList<TimedBlock> ScheduleDayEditor::currentTimesClashes() const
{
    return m_timesFor ? timesClashes(m_day, *m_timesFor, m_startText, m_endText)
                      : QList<TimedBlock>();
}

QList<TimedBlock> ScheduleDayEditor::currentMoveClashes() const
{
    return m_moving && m_moveTo ? moveClashes(m_index, m_day, *m_moving, *m_moveTo)
                                : QList<TimedBlock>();
}

bool ScheduleDayEditor::timesReady() const
{
    const QString start = kit::DashTime::toHHMM(m_startText);
    const QString end = kit::DashTime::toHHMM(m_endText);
    return m_timesFor && !start.isEmpty() && !end.isEmpty() && m_startText != m_endText
           && currentTimesClashes().isEmpty();
}

void ScheduleDayEditor::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    (void)m_watcher.watch(state::formatProvider);
    const auto branches = m_watcher.watch(state::branchesProvider);
    m_roster = m_watcher.watch(scheduleRosterProvider(m_weekKey));
    m_index = RosterIndex(m_roster.value(), m_weekKey.branchId);
    m_day = dayOf(m_index, m_person.employeeId, m_date);
    // A shift the roster no longer holds closes its panels.
    const auto onDay = [&](const std::optional<QString> &id) {
        return id
               && std::any_of(m_day.shifts.begin(), m_day.shifts.end(),
                              [&](const api::RosterShift &s) { return s.workShiftId == *id; });
    };
    if (m_timesFor && !onDay(m_timesFor))
        m_timesFor.reset();
    if (m_moving && !onDay(m_moving))
        m_moving.reset();

    const QString surface
        = t.language() + QString::number(published()) + QString::number(setByDate());
    if (surface != m_surfaceSignature) {
        m_surfaceSignature = surface;
        m_bodySignature.clear();
        rebuildSurface();
    }
    const QString body = QString::number(quintptr(m_roster.value()))
                         + QString::number(quintptr(branches.value())) + QLatin1Char('|')
                         + m_timesFor.value_or(QStringLiteral("-")) + QLatin1Char('|')
                         + m_moving.value_or(QStringLiteral("-"));
    if (body != m_bodySignature) {
        m_bodySignature = body;
        rebuildBody();
    }
    refresh();
}

void ScheduleDayEditor::rebuildSurface()
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    QPointer<ScheduleDayEditor> self(this);
    std::vector<QWidget *> actions;
    if (setByDate()) {
        auto *back = new kit::DashButton(t(QStringLiteral("sulvane.backToPattern")));
        back->setObjectName(QStringLiteral("day-back-to-pattern"));
        back->setVariant(kit::DashButtonVariant::Outline);
        back->setIcon(QStringLiteral("rotate-ccw"));
        back->setAction([self] {
            if (self)
                self->backToPattern();
        });
        m_senders.push_back(back);
        actions.push_back(back);
    } else {
        auto *follows = new QLabel(t(QStringLiteral("sulvane.followsPattern")));
        follows->setObjectName(QStringLiteral("day-follows-pattern"));
        follows->setFont(design::DashType::small().font());
        actions.push_back(follows);
    }
    auto *off = new kit::DashButton(t(QStringLiteral("sulvane.dayOff")));
    off->setObjectName(QStringLiteral("day-off"));
    off->setVariant(kit::DashButtonVariant::Secondary);
    off->setAction([self] {
        if (self)
            self->dayOff();
    });
    m_senders.push_back(off);
    actions.push_back(off);

    QString subtitle = t(QStringLiteral("sulvane.dayEditorHint"));
    if (published())
        subtitle += QLatin1Char(' ') + t(QStringLiteral("sulvaneOps.toldPublished"));
    kit::DashSurfaceSpec spec;
    spec.title = t(QStringLiteral("sulvane.dayEditorTitle"),
                   textArgs({{"name", state::isolate(m_person.name)},
                             {"date", format.fmtDate(state::readDateText(m_date))}}));
    spec.subtitle = subtitle;
    // A surface not shown yet has not taken its body.
    if (m_bodyHost && !m_bodyHost->parent())
        delete m_bodyHost;
    delete m_surface;
    m_body = nullptr;
    m_bodyHost = new QWidget;
    auto *hostLayout = new QVBoxLayout(m_bodyHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    spec.body = m_bodyHost;
    spec.actions = std::move(actions);
    m_surface = new kit::DashSurface(std::move(spec), m_route, this);
    layout()->addWidget(m_surface);
}

QWidget *ScheduleDayEditor::clashNote(QWidget *parent)
{
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    auto *note = new QWidget(parent);
    note->setObjectName(QStringLiteral("day-clash"));
    auto *row = new QHBoxLayout(note);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(noteIcon(design::DashType::small(), c.danger, note), 0, Qt::AlignTop);
    auto *text = kit::wrappedStyledLabel(QString(), design::DashType::small(), c.danger, note);
    text->setObjectName(QStringLiteral("day-clash-text"));
    // The row may be taller than the text: the first line starts at the top, beside the icon.
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    row->addWidget(text, 1);
    note->setVisible(false);
    return note;
}

QWidget *ScheduleDayEditor::shiftBox(const api::RosterShift &shift, QWidget *parent)
{
    const state::Translator t = m_container.read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    QPointer<ScheduleDayEditor> self(this);
    auto *box = new DeBox(false, parent);
    box->setObjectName(QStringLiteral("day-shift-") + shift.workShiftId);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(12, 8, 8, 8);
    column->setSpacing(8);
    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(deText(shift.shiftName, design::DashType::bodyMedium(), c.text, box));
    auto *timesRow = new QHBoxLayout;
    timesRow->setSpacing(6);
    timesRow->addWidget(
        shiftTimesLabel(t, shift.startTime, shift.endTime, shift.crossesMidnight, false, box));
    if (shift.timesEdited)
        timesRow->addWidget(new kit::DashBadge(t(QStringLiteral("sulvane.edited")),
                                               design::DashTone::Neutral, box));
    if (shift.changed)
        timesRow->addWidget(new kit::DashBadge(t(QStringLiteral("sulvane.changedAfterPublish")),
                                               design::DashTone::Neutral, box));
    timesRow->addStretch(1);
    texts->addLayout(timesRow);
    line->addLayout(texts, 1);

    const auto iconButton = [&](const QString &icon, const QString &key, const QString &name) {
        auto *button
            = new kit::DashIconButton(icon, t(key, textArgs({{"shift", shift.shiftName}})), box);
        button->setObjectName(name + shift.workShiftId);
        button->setVariant(kit::DashButtonVariant::Ghost);
        button->setIconSizePx(16);
        button->setShowTooltip(true);
        line->addWidget(button, 0, Qt::AlignTop);
        return button;
    };
    auto *times = iconButton(QStringLiteral("clock"), QStringLiteral("sulvane.editTimesOf"),
                             QStringLiteral("day-edit-times-"));
    times->setAction([self, id = shift.workShiftId] {
        if (self)
            self->openTimes(id);
    });
    // The kit's arrows mirror in right-to-left text; this one says "swap hands" either way.
    auto *give = iconButton(QStringLiteral("arrow-right-left"),
                            QStringLiteral("sulvane.moveShiftOf"), QStringLiteral("day-move-"));
    give->setAction([self, id = shift.workShiftId] {
        if (self)
            self->openMove(id);
    });
    auto *trash = iconButton(QStringLiteral("trash-2"), QStringLiteral("sulvane.removeShiftOf"),
                             QStringLiteral("day-remove-"));
    trash->setIconColor(c.danger);
    trash->setAction([self, id = shift.workShiftId] {
        if (self)
            self->remove(id);
    });
    m_senders.push_back(trash);
    column->addLayout(line);

    if (m_timesFor == shift.workShiftId) {
        TeamTimeRangeSpec range;
        range.startLabel = t(QStringLiteral("sulvane.from"));
        range.endLabel = t(QStringLiteral("sulvane.to"));
        range.label
            = t(QStringLiteral("sulvane.editTimesOf"), textArgs({{"shift", shift.shiftName}}));
        range.onChanged = [self](const QString &start, const QString &end) {
            if (self)
                self->setTimes(start, end);
        };
        m_range = new TeamTimeRangeField(m_container, std::move(range), box);
        m_range->setObjectName(QStringLiteral("day-times"));
        m_range->setRange(m_startText, m_endText);
        column->addWidget(m_range);
        m_timesClash = clashNote(box);
        column->addWidget(m_timesClash);
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        buttons->addStretch(1);
        if (shift.timesEdited) {
            auto *reset = new kit::DashButton(t(QStringLiteral("sulvane.blockTimes")), box);
            reset->setObjectName(QStringLiteral("day-block-times"));
            reset->setVariant(kit::DashButtonVariant::Ghost);
            reset->setButtonSize(kit::DashButtonSize::Compact);
            reset->setAction([self] {
                if (self)
                    self->resetTimes();
            });
            m_senders.push_back(reset);
            buttons->addWidget(reset);
        }
        m_saveTimes = new kit::DashButton(t(QStringLiteral("sulvane.saveTimes")), box);
        m_saveTimes->setObjectName(QStringLiteral("day-save-times"));
        m_saveTimes->setVariant(kit::DashButtonVariant::Primary);
        m_saveTimes->setButtonSize(kit::DashButtonSize::Compact);
        m_saveTimes->setAction([self] {
            if (self)
                self->saveTimes();
        });
        buttons->addWidget(m_saveTimes);
        column->addLayout(buttons);
    }

    if (m_moving == shift.workShiftId) {
        column->addWidget(deText(t(QStringLiteral("sulvane.giveTo")),
                                 design::DashType::smallMedium(), c.text, box));
        std::vector<kit::DashOption> options;
        if (m_roster.value()) {
            for (const api::RosterPerson &other : m_roster.value()->staff) {
                if (other.employeeId != m_person.employeeId)
                    options.push_back(kit::dashOption(other.employeeId, other.name));
            }
        }
        m_giveTo
            = new kit::DashSelect(std::move(options), t(QStringLiteral("sulvane.giveTo")), box);
        m_giveTo->setObjectName(QStringLiteral("day-give-to"));
        m_giveTo->setPlaceholder(t(QStringLiteral("staff.pickEmployee")));
        m_giveTo->setExpand(true);
        m_giveTo->setValue(m_moveTo ? QVariant(*m_moveTo) : QVariant());
        m_giveTo->setOnChanged([self](const QVariant &value) {
            if (self)
                self->pickMoveTo(value.toString());
        });
        column->addWidget(m_giveTo);
        m_moveClash = clashNote(box);
        column->addWidget(m_moveClash);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        m_move = new kit::DashButton(t(QStringLiteral("sulvane.move")), box);
        m_move->setObjectName(QStringLiteral("day-move"));
        m_move->setVariant(kit::DashButtonVariant::Primary);
        m_move->setButtonSize(kit::DashButtonSize::Compact);
        m_move->setAction([self] {
            if (self)
                self->move();
        });
        buttons->addWidget(m_move);
        column->addLayout(buttons);
    }
    return box;
}

void ScheduleDayEditor::rebuildBody()
{
    const state::Translator t = m_container.read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    const QString sep = t(QStringLiteral("common.listSeparator"));
    QPointer<ScheduleDayEditor> self(this);
    delete m_body;
    m_add = m_saveTimes = m_move = nullptr;
    m_addSelect = m_giveTo = nullptr;
    m_range = nullptr;
    m_addClash = m_timesClash = m_moveClash = nullptr;
    m_body = new QWidget(m_bodyHost);
    m_bodyHost->layout()->addWidget(m_body);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    QHash<QString, QString> branchNames;
    const auto branches = m_container.read(state::branchesProvider);
    if (branches.value() && *branches.value()) {
        for (const api::Branch &b : **branches.value())
            branchNames.insert(b.id, b.name);
    }
    const QStringList seen = alsoElsewhere(
        m_day, m_weekKey.branchId, [&](const QString &id) { return branchNames.value(id); },
        t(QStringLiteral("sulvaneOps.otherBranch")));
    if (!seen.isEmpty()) {
        auto *box = new DeBox(true, m_body);
        box->setObjectName(QStringLiteral("day-elsewhere"));
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(12, 8, 12, 8);
        row->addWidget(kit::wrappedStyledLabel(
            t(QStringLiteral("sulvaneOps.alsoElsewhere"), textArgs({{"shifts", seen.join(sep)}})),
            design::DashType::small(), c.text, box));
        column->addWidget(box);
    }

    auto *shifts = new QWidget(m_body);
    shifts->setObjectName(QStringLiteral("day-shifts"));
    shifts->setAccessibleName(t(QStringLiteral("sulvane.shiftsThatDay")));
    auto *shiftColumn = new QVBoxLayout(shifts);
    shiftColumn->setContentsMargins(0, 0, 0, 0);
    shiftColumn->setSpacing(8);
    if (m_day.shifts.isEmpty()) {
        auto *off = deText(t(QStringLiteral("sulvane.off")), design::DashType::body(), c.textMuted,
                           shifts);
        off->setObjectName(QStringLiteral("day-none"));
        shiftColumn->addWidget(off);
    }
    for (const api::RosterShift &shift : m_day.shifts)
        shiftColumn->addWidget(shiftBox(shift, shifts));
    column->addWidget(shifts);

    // Adding a shift.
    column->addWidget(deText(t(QStringLiteral("sulvane.addShift")), design::DashType::smallMedium(),
                             c.text, m_body));
    const QList<api::WorkShiftBrief> addable = addableOn(m_index, m_day);
    std::vector<kit::DashOption> options;
    for (const api::WorkShiftBrief &shift : addable) {
        const auto [start, end] = blockTimesOn(shift, m_day.weekday);
        kit::DashOption option = kit::dashOption(
            shift.id, shift.name + QStringLiteral(" · ") + state::ltr(start + QChar(0x2013) + end));
        const QList<TimedBlock> clashes = addClashes(m_day, shift);
        if (!clashes.isEmpty()) {
            QStringList names;
            for (const TimedBlock &block : clashes)
                names.append(block.name);
            option.detail = t(QStringLiteral("sulvaneOps.overlaps"),
                              textArgs({{"with", names.join(QStringLiteral(", "))}}));
        }
        options.push_back(option);
    }
    auto *addRow = new QHBoxLayout;
    addRow->setSpacing(8);
    m_addSelect
        = new kit::DashSelect(std::move(options), t(QStringLiteral("sulvane.addShift")), m_body);
    m_addSelect->setObjectName(QStringLiteral("day-add-shift"));
    m_addSelect->setPlaceholder(addable.isEmpty() ? t(QStringLiteral("sulvane.noShiftThatDay"))
                                                  : t(QStringLiteral("sulvane.pickShift")));
    m_addSelect->setExpand(true);
    m_addSelect->setValue(m_addPick ? QVariant(*m_addPick) : QVariant());
    m_addSelect->setOnChanged([self](const QVariant &value) {
        if (self)
            self->pickAdd(value.toString());
    });
    addRow->addWidget(m_addSelect, 1);
    m_add = new kit::DashButton(t(QStringLiteral("sulvane.add")), m_body);
    m_add->setObjectName(QStringLiteral("day-add"));
    m_add->setVariant(kit::DashButtonVariant::Primary);
    m_add->setIcon(QStringLiteral("plus"));
    m_add->setAction([self] {
        if (self)
            self->add();
    });
    addRow->addWidget(m_add, 0, Qt::AlignBottom);
    column->addLayout(addRow);
    m_addClash = clashNote(m_body);
    column->addWidget(m_addClash);

    auto *warn = new QWidget(m_body);
    warn->setObjectName(QStringLiteral("day-warn"));
    auto *warnRow = new QHBoxLayout(warn);
    warnRow->setContentsMargins(0, 0, 0, 0);
    warnRow->setSpacing(8);
    warnRow->addWidget(noteIcon(design::DashType::small(), c.textMuted, warn), 0, Qt::AlignTop);
    auto *warnText = kit::wrappedStyledLabel(t(QStringLiteral("sulvane.dayEditorWarn")),
                                             design::DashType::small(), c.textMuted, warn);
    warnText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    warnRow->addWidget(warnText, 1);
    column->addWidget(warn);
    if (setByDate()) {
        auto *hint = kit::wrappedStyledLabel(t(QStringLiteral("sulvane.backToPatternHint")),
                                             design::DashType::small(), c.textMuted, m_body);
        hint->setObjectName(QStringLiteral("day-back-to-pattern-hint"));
        column->addWidget(hint);
    }
}

void ScheduleDayEditor::refresh()
{
    const state::Translator t = m_container.read(state::tProvider);
    const QString sep = t(QStringLiteral("common.listSeparator"));
    const auto showClash = [](QWidget *note, const QString &text) {
        if (!note)
            return;
        auto *label = note->findChild<QLabel *>(QStringLiteral("day-clash-text"));
        const bool changed = label->text() != text || note->isHidden() != text.isEmpty();
        label->setText(text);
        note->setVisible(!text.isEmpty());
        if (changed && !text.isEmpty()) {
            QAccessibleEvent event(label, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
    };
    const QList<TimedBlock> add = currentAddClashes();
    showClash(m_addClash, add.isEmpty() ? QString()
                                        : t(QStringLiteral("sulvaneOps.clashAdd"),
                                            textArgs({{"with", clashText(add, sep)}})));
    const QList<TimedBlock> times = currentTimesClashes();
    showClash(m_timesClash, times.isEmpty() ? QString()
                                            : t(QStringLiteral("sulvaneOps.clashTimes"),
                                                textArgs({{"with", clashText(times, sep)}})));
    const QList<TimedBlock> moved = currentMoveClashes();
    QString moveToName;
    if (m_moveTo && m_roster.value()) {
        for (const api::RosterPerson &other : m_roster.value()->staff) {
            if (other.employeeId == *m_moveTo)
                moveToName = other.name;
        }
    }
    showClash(m_moveClash,
              moved.isEmpty()
                  ? QString()
                  : t(QStringLiteral("sulvaneOps.clashMove"),
                      textArgs({{"name", moveToName}, {"with", clashText(moved, sep)}})));

    m_senders.erase(std::remove(m_senders.begin(), m_senders.end(), nullptr), m_senders.end());
    for (const QPointer<kit::DashButton> &button : m_senders)
        button->setPressEnabled(!m_busy);
    if (m_add)
        m_add->setPressEnabled(!m_busy && picked() && add.isEmpty());
    if (m_saveTimes)
        m_saveTimes->setPressEnabled(!m_busy && timesReady());
    if (m_move)
        m_move->setPressEnabled(!m_busy && m_moveTo && moved.isEmpty());
    fitSurface();
}

void ScheduleDayEditor::fitSurface()
{
    // The surface sized its body once; an opened panel or a clash note asks for more room.
    auto *scroll = m_surface ? m_surface->findChild<QScrollArea *>() : nullptr;
    if (!scroll || !scroll->widget())
        return;
    scroll->setMinimumHeight(
        std::min(scroll->widget()->sizeHint().height(), design::VeltoSize::dialogBody));
}

void ScheduleDayEditor::pickAdd(const QString &workShiftId)
{
    m_addPick = workShiftId.isEmpty() ? std::nullopt : std::optional<QString>(workShiftId);
    if (m_addSelect)
        m_addSelect->setValue(m_addPick ? QVariant(*m_addPick) : QVariant());
    refresh();
}

void ScheduleDayEditor::openTimes(const QString &workShiftId)
{
    for (const api::RosterShift &shift : m_day.shifts) {
        if (shift.workShiftId != workShiftId)
            continue;
        m_timesFor = workShiftId;
        m_startText = hhmm(shift.startTime);
        m_endText = hhmm(shift.endTime);
        apply();
        return;
    }
}

void ScheduleDayEditor::setTimes(const QString &start, const QString &end)
{
    m_startText = start;
    m_endText = end;
    if (m_range)
        m_range->setRange(start, end);
    refresh();
}

void ScheduleDayEditor::openMove(const QString &workShiftId)
{
    m_moving = workShiftId;
    m_moveTo.reset();
    apply();
}

void ScheduleDayEditor::pickMoveTo(const QString &employeeId)
{
    m_moveTo = employeeId.isEmpty() ? std::nullopt : std::optional<QString>(employeeId);
    if (m_giveTo)
        m_giveTo->setValue(m_moveTo ? QVariant(*m_moveTo) : QVariant());
    refresh();
}

kit::DashOverlayRoute *showDayEditor(QWidget *context, platform::ProviderContainer &container,
                                     const QString &date, const ScheduleRosterKey &weekKey,
                                     const api::RosterPerson &person)
{
    return kit::showDashDialog(
        context,
        [&container, date, weekKey, person](kit::DashOverlayRoute *route) {
            return new ScheduleDayEditor(container, route, weekKey, person, date);
        },
        true, 672);
}

} // namespace velto::team
