/*
 * Builds the people and shifts steps, along with the small painted widgets they use. Each step has
 * a setter that joins the fields it compares into a signature and calls rebuild only when it
 * differs from the last one, so a repeated read leaves the widgets alone. rebuild empties the
 * column, picks out the active entries and shows either an empty state or the list with its
 * buttons. Adding, importing and creating are left to callbacks given to the constructors.
 */
#include "team/setup_steps.h"

#include "team/data/rules_queries.h"
#include "team/data/team_format.h"
#include "team/data/week.h"
#include "team/rules_cards.h"
#include "team/time_range.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/toast.h"
#include "shell/services.h"
#include "state/errors/request_error.h"
#include "state/format/dash_format.h"
#include "state/format/menu_text.h"
#include "state/i18n/providers.h"
#include "state/ports/sulvane.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QCoroTask>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velto::team {

namespace {

// The number of names shown as chips before the rest are summed up in one "+n" label.
constexpr int kSetupChipLimit = 24;

// Takes from the front until takeAt returns null, since the indexes move down with each removal.
// Widgets are released with deleteLater, so one that is still handling an event survives until it
// has finished.
void clearStepLayout(QVBoxLayout *column)
{
    while (QLayoutItem *item = column->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        else if (QLayout *layout = item->layout())
            layout->deleteLater();
        delete item;
    }
}

// Lays the widgets out in one line and takes them as children. The stretch at the end packs them
// at the start; with AlignHCenter a second stretch in front balances it and centres them. Other
// alignments have no effect.
QWidget *stepRow(const std::vector<QWidget *> &children, int spacing, Qt::Alignment align = {})
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(spacing);
    if (align & Qt::AlignHCenter)
        line->addStretch(1);
    for (QWidget *child : children)
        line->addWidget(child);
    line->addStretch(1);
    return row;
}

kit::DashButton *stepButton(const QString &label, kit::DashButtonVariant variant,
                            const QString &icon, const QString &name)
{
    auto *button = new kit::DashButton(label);
    button->setVariant(variant);
    // An empty name leaves the button without an icon, as the link to the shifts page does.
    if (!icon.isEmpty())
        button->setIcon(icon);
    button->setObjectName(name);
    return button;
}

// A pill with a border around a name.
class SetupChip : public QLabel
{
public:
    explicit SetupChip(const QString &text)
        : QLabel(text)
    {
        // The margins count towards the label's size hint, and SetupChipFlow sizes each chip from
        // that hint.
        setContentsMargins(10, 4, 10, 4);
        setFont(design::DashType::small().font());
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(c.border, 1));
        painter.setBrush(c.surface);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // A radius of half the height makes the ends full half circles: a chip 27 high gives a box
        // of 26 and a radius of 13.
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        // QLabel opens its own painter on the same widget, so this one has to end first. The text
        // is drawn last and lies over the filled pill.
        painter.end();
        QLabel::paintEvent(event);
    }
};

// Chips wrapping onto as many lines as the width needs.
class SetupChipFlow : public QWidget
{
public:
    // The chips become children of the flow and are placed by hand, without a layout.
    explicit SetupChipFlow(std::vector<QWidget *> chips)
        : m_chips(std::move(chips))
    {
        for (QWidget *chip : m_chips)
            chip->setParent(this);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    // Tells the parent layout to ask for the height at the width it gives, since the number of
    // lines depends on that width.
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override { return place(width, false); }
    // The hint assumes a width of 400; the real height comes from heightForWidth.
    [[nodiscard]] QSize sizeHint() const override { return {400, place(400, false)}; }

protected:
    void resizeEvent(QResizeEvent *) override { place(width(), true); }

private:
    // Walks the chips line by line and returns the total height; geometry is set only when move is
    // true, so measuring and placing cannot disagree. With a width of 200 and three chips of 90 by
    // 26, the second starts at 98 and ends at 188, the third would end at 286 and wraps to y 34,
    // and the result is 60.
    int place(int width, bool move) const
    {
        int x = 0;
        int y = 0;
        int line = 0;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        for (QWidget *chip : m_chips) {
            const QSize size = chip->sizeHint();
            // The test for x above 0 keeps a chip wider than the whole flow on the line it starts,
            // instead of leaving an empty line above it.
            if (x > 0 && x + size.width() > width) {
                x = 0;
                y += line + 8;
                line = 0;
            }
            // Right to left mirrors the position: at a width of 200, a chip 90 wide at x 0 is set
            // at 110.
            if (move)
                chip->setGeometry(rtl ? width - x - size.width() : x, y, size.width(),
                                  size.height());
            x += size.width() + 8;
            // A line is as tall as its tallest chip.
            line = std::max(line, size.height());
        }
        // Adds the last line, which no wrap has counted. Without chips the height is 0.
        return y + line;
    }

    std::vector<QWidget *> m_chips;
};

class SetupDividerLine : public QWidget
{
public:
    SetupDividerLine() { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), design::VeltoTheme::of(this).colors().divider);
    }
};

// One shift: its name, times, length and pill, with the days and branch at the end of the same
// line from 384 wide and under it when narrower.
class SetupShiftRow : public QWidget
{
public:
    SetupShiftRow()
        : m_grid(new QGridLayout(this))
    {
        m_grid->setContentsMargins(12, 10, 12, 10);
        m_grid->setHorizontalSpacing(12);
        m_grid->setVerticalSpacing(2);
    }
    // Called once after construction. m_wide is still unset then, so arrange places the subtitle
    // whatever the width is.
    void place(QWidget *head, QLabel *subtitle)
    {
        m_head = head;
        m_subtitle = subtitle;
        m_grid->addWidget(head, 0, 0);
        arrange();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        arrange();
    }

private:
    // Moves the subtitle between the end of the first line and a line of its own. At 384 it stands
    // beside the head, at 383 under it.
    void arrange()
    {
        // A resize can come before place has supplied the subtitle.
        if (!m_subtitle)
            return;
        const bool wide = width() >= 384;
        // Nothing is moved while the width stays on the same side of the limit, so ordinary
        // resizing does not disturb the grid.
        if (m_wide && *m_wide == wide)
            return;
        m_wide = wide;
        // The label must leave its old cell before it is added to another. On the first run it is
        // in no cell and this does nothing.
        m_grid->removeWidget(m_subtitle);
        m_subtitle->setWordWrap(!wide);
        m_subtitle->setAlignment(wide ? Qt::AlignTrailing | Qt::AlignVCenter : Qt::AlignLeading);
        if (wide)
            m_grid->addWidget(m_subtitle, 0, 1);
        else
            m_grid->addWidget(m_subtitle, 1, 0, 1, 2);
        // The head's column takes the spare width, which pushes a subtitle in column 1 to the end.
        m_grid->setColumnStretch(0, 1);
    }

    QGridLayout *m_grid;
    QWidget *m_head = nullptr;
    QLabel *m_subtitle = nullptr;
    std::optional<bool> m_wide;
};

// A bordered, rounded list.
class SetupListBox : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(design::VeltoTheme::of(this).colors().border, 1));
        // No brush is set, so only the outline is drawn and the rows keep their own background.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

} // namespace

// Returned as a plain QWidget because the class is local to this file. It has no parent yet, so
// the caller must put it in a layout or delete it.
QWidget *setupDivider()
{
    return new SetupDividerLine;
}

QWidget *setupBox()
{
    return new SetupListBox;
}

// ---- People ------------------------------------------------------------------------------

SetupPeopleStep::SetupPeopleStep(platform::ProviderContainer &container, SetupPeopleActions actions,
                                 QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_actions(std::move(actions))
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(16);
}

// The signature holds the language, the create right and each employee's name, status and salary
// mark, which is what rebuild draws from. A change in another field is ignored.
void SetupPeopleStep::setEmployees(const QList<api::Employee> &employees, bool mayCreate)
{
    const state::Translator t = m_container.read(state::tProvider);
    QString signature = t.language() + (mayCreate ? u'1' : u'0');
    // The control characters keep neighbouring values apart: without one, a name "ab" before "c"
    // would read the same as "a" before "bc".
    for (const api::Employee &employee : employees)
        signature += employee.name + u'\x1f' + employee.employmentStatus
                     + (employee.salarySet ? u'1' : u'0') + u'\x1e';
    if (signature == m_signature)
        return;
    m_signature = signature;
    m_employees = employees;
    m_mayCreate = mayCreate;
    rebuild();
}

void SetupPeopleStep::rebuild()
{
    clearStepLayout(m_column);
    const state::Translator t = m_container.read(state::tProvider);
    // These point into m_employees and are used only during this run, while the list does not
    // change.
    QList<const api::Employee *> active;
    int withoutSalary = 0;
    for (const api::Employee &employee : m_employees) {
        // Other statuses are neither counted nor shown, and a missing salary counts only for
        // someone active.
        if (employee.employmentStatus != u"active")
            continue;
        active.append(&employee);
        if (!employee.salarySet)
            ++withoutSalary;
    }
    const Qt::Alignment align = active.isEmpty() ? Qt::AlignHCenter : Qt::Alignment();
    // Built before the two cases part, because the empty state takes the actions into itself while
    // the list has them at its end.
    QWidget *actions = nullptr;
    if (m_mayCreate) {
        auto *add
            = stepButton(t(QStringLiteral("sulvane.addEmployee")), kit::DashButtonVariant::Primary,
                         QStringLiteral("user-round-plus"), QStringLiteral("setup-add-employee"));
        add->setAction(m_actions.add);
        add->setOnIntent(m_actions.warm);
        auto *import
            = stepButton(t(QStringLiteral("sulvane.importTitle")), kit::DashButtonVariant::Outline,
                         QStringLiteral("file-spreadsheet"), QStringLiteral("setup-import-people"));
        import->setAction(m_actions.import);
        actions = stepRow({add, import}, 12, align);
        actions->setObjectName(QStringLiteral("setup-people-actions"));
    } else {
        // Without the create right a note takes the place of both buttons.
        QLabel *note = rulesText(t(QStringLiteral("setup.noCreate")), true, true);
        note->setObjectName(QStringLiteral("setup-no-create"));
        note->setAlignment(align & Qt::AlignHCenter ? Qt::AlignHCenter : Qt::AlignLeading);
        actions = note;
    }
    if (active.isEmpty()) {
        auto *empty = new kit::DashEmptyState(t(QStringLiteral("setup.noEmployees")),
                                              t(QStringLiteral("setup.noEmployeesHint")),
                                              QStringLiteral("user-round-plus"), actions);
        empty->setObjectName(QStringLiteral("setup-no-people"));
        m_column->addWidget(empty);
        return;
    }
    state::TranslateOptions count = textArgs({{"count", QString::number(active.size())}});
    // The count is given twice, as text for the placeholder and as a number on the options.
    count.count = double(active.size());
    QLabel *heading = rulesText(t(QStringLiteral("setup.employeeCount"), count), false, false);
    heading->setObjectName(QStringLiteral("setup-people-count"));
    m_column->addWidget(heading);
    std::vector<QWidget *> chips;
    for (qsizetype i = 0; i < active.size() && i < kSetupChipLimit; ++i)
        chips.push_back(new SetupChip(active[i]->name));
    // With 30 active people there are 24 chips and a "+6"; with exactly 24 there is no extra
    // label.
    if (active.size() > kSetupChipLimit) {
        QLabel *more = rulesText(
            QStringLiteral("+") + state::isolate(QString::number(active.size() - kSetupChipLimit)),
            true, true);
        // Without wrapping the size hint covers the text on one line, which the flow needs to
        // place it like a chip.
        more->setWordWrap(false);
        more->setObjectName(QStringLiteral("setup-people-more"));
        chips.push_back(more);
    }
    auto *flow = new SetupChipFlow(std::move(chips));
    flow->setObjectName(QStringLiteral("setup-people-chips"));
    m_column->addWidget(flow);
    if (withoutSalary > 0) {
        state::TranslateOptions missing = textArgs({{"count", QString::number(withoutSalary)}});
        missing.count = withoutSalary;
        m_column->addWidget(rulesNote(QStringLiteral("triangle-alert"),
                                      t(QStringLiteral("setup.noSalary"), missing), true,
                                      QStringLiteral("setup-no-salary")));
    }
    m_column->addWidget(actions);
}

// ---- Shifts ------------------------------------------------------------------------------

SetupShiftTexts
setupShiftTexts(platform::ProviderContainer &container, const api::WorkShift &shift,
                const std::function<QString(const std::optional<QString> &)> &branchName)
{
    const state::Translator t = container.read(state::tProvider);
    const state::DashFormat format = container.read(state::formatProvider);
    // length and overnight stay empty when they do not apply, and the shifts list then leaves
    // those parts out.
    SetupShiftTexts texts;
    texts.times = state::isolate(format.fmtWireTime(shift.startTime) + QStringLiteral(" – ")
                                 + format.fmtWireTime(shift.endTime));
    // No length is given when the span cannot be worked out or is 0, as when start and end are the
    // same time.
    if (const auto span = spanMinutes(shift.startTime, shift.endTime); span && *span != 0)
        texts.length = state::isolate(formatSpan(*span, t.language()));
    if (endsNextDay(shift.startTime, shift.endTime))
        texts.overnight = t(QStringLiteral("inputs.endsNextDay"));
    QList<int> days;
    for (qint64 day : shift.validDays)
        days.append(int(day));
    // The names follow the order of kSaturdayFirst, while kWeekdayTextKeys is indexed by the day's
    // own number.
    QStringList names;
    for (const int day : kSaturdayFirst)
        names.append(t(QString::fromLatin1(kWeekdayTextKeys[day])));
    texts.subtitle = summarizeDays(days, names, t.language(), t(QStringLiteral("staff.everyDay")),
                                   t(QStringLiteral("inputs.noDays")))
                     + QStringLiteral(" · ") + branchName(shift.branchId);
    return texts;
}

SetupShiftsStep::SetupShiftsStep(platform::ProviderContainer &container,
                                 std::shared_ptr<platform::widgets::PageNavigator> navigator,
                                 std::function<void()> newShift, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_newShift(std::move(newShift))
    , m_column(new QVBoxLayout(this))
{
    // The column stays empty until setShifts brings a signature that differs from the initial one.
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(16);
}

// Branch names come through a callback, which cannot be compared. The caller therefore passes
// branchesSignature, and a change in it redraws the rows.
void SetupShiftsStep::setShifts(const QList<api::WorkShift> &shifts, BranchName branchName,
                                bool mayCreate, const QString &branchesSignature)
{
    const state::Translator t = m_container.read(state::tProvider);
    QString signature = t.language() + (mayCreate ? u'1' : u'0') + branchesSignature;
    for (const api::WorkShift &shift : shifts)
        signature += shift.id + u'\x1f' + shift.name + u'\x1f' + shift.startTime + u'\x1f'
                     + shift.endTime + (shift.isActive ? u'1' : u'0')
                     + shift.branchId.value_or(QString()) + u'\x1f'
                     + QString::number(shift.validDays.size()) + u'\x1e';
    // Stored before the comparison, so the step keeps the newest shifts and callback even when the
    // rows are left as they are.
    m_shifts = shifts;
    m_branchName = std::move(branchName);
    m_mayCreate = mayCreate;
    if (signature == m_signature)
        return;
    m_signature = signature;
    rebuild();
}

// Shows the active shifts in the order they were given, or the empty state when there are none,
// even if inactive shifts exist.
void SetupShiftsStep::rebuild()
{
    clearStepLayout(m_column);
    const state::Translator t = m_container.read(state::tProvider);
    QList<const api::WorkShift *> active;
    for (const api::WorkShift &shift : m_shifts) {
        if (shift.isActive)
            active.append(&shift);
    }
    QWidget *action = nullptr;
    if (m_mayCreate) {
        auto *create
            = stepButton(t(QStringLiteral("staff.newShift")), kit::DashButtonVariant::Primary,
                         QStringLiteral("plus"), QStringLiteral("setup-new-shift"));
        create->setAction(m_newShift);
        action = create;
    } else {
        QLabel *note = rulesText(t(QStringLiteral("setup.noShiftCreate")), true, true);
        note->setObjectName(QStringLiteral("setup-no-shift-create"));
        // Centred only inside the empty state; next to the list the note keeps its own alignment.
        if (active.isEmpty())
            note->setAlignment(Qt::AlignHCenter);
        action = note;
    }
    if (active.isEmpty()) {
        auto *empty = new kit::DashEmptyState(t(QStringLiteral("setup.noShifts")),
                                              t(QStringLiteral("setup.noShiftsHint")),
                                              QStringLiteral("moon-star"), action);
        empty->setObjectName(QStringLiteral("setup-no-shifts"));
        m_column->addWidget(empty);
        return;
    }
    auto *list = new SetupListBox;
    list->setObjectName(QStringLiteral("setup-shift-list"));
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (qsizetype i = 0; i < active.size(); ++i) {
        const api::WorkShift &shift = *active[i];
        const SetupShiftTexts texts = setupShiftTexts(m_container, shift, m_branchName);
        // Dividers stand between rows only: three shifts get two.
        if (i > 0) {
            rows->addWidget(setupDivider());
        }
        auto *row = new SetupShiftRow;
        row->setObjectName(QStringLiteral("setup-shift-") + shift.id);
        // The name and times are there for each shift; the length and the overnight pill join only
        // when setupShiftTexts filled them.
        std::vector<QWidget *> head{rulesText(shift.name, false, false),
                                    rulesText(texts.times, false, false)};
        head[0]->setFont(design::DashType::bodyStrong().font());
        if (!texts.length.isEmpty())
            head.push_back(rulesText(texts.length, true, true));
        if (!texts.overnight.isEmpty()) {
            auto *pill = new kit::DashStatusPill(texts.overnight, design::DashTone::Info);
            pill->setIcon(QStringLiteral("moon-star"));
            pill->setObjectName(QStringLiteral("setup-shift-overnight"));
            head.push_back(pill);
        }
        // The head stays on one line. The cast gives null for a part that is not a label, which is
        // then passed over.
        for (QWidget *part : head) {
            if (auto *label = qobject_cast<QLabel *>(part))
                label->setWordWrap(false);
        }
        QLabel *subtitle = rulesText(texts.subtitle, true, true);
        subtitle->setObjectName(QStringLiteral("setup-shift-subtitle"));
        // stepRow takes the parts as children, and the row takes both the head and the subtitle.
        row->place(stepRow(head, 10), subtitle);
        rows->addWidget(row);
    }
    m_column->addWidget(list);
    auto *open = stepButton(t(QStringLiteral("setup.openShifts")), kit::DashButtonVariant::Link, {},
                            QStringLiteral("setup-open-shifts"));
    // The shared navigator is copied into the action, so the button does not reach back into the
    // step for it.
    open->setAction([navigator = m_navigator] { navigator->go(QStringLiteral("/staff/shifts")); });
    open->setOnIntent([container = &m_container] {
        shell::prefetchRoute(*container, QStringLiteral("/staff/shifts"));
    });
    // The create button or its note shares this line with the link, so the link is there with or
    // without the create right.
    m_column->addWidget(stepRow({action, open}, 12));
}

} // namespace velto::team
