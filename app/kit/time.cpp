/*
 * Reads typed times of day into 24-hour "HH:MM" text and runs an input with a list of quarter
 * hours under it. What the user types is a draft in m_typed, kept apart from the owner's time in
 * m_value. Submitting or leaving the input settles the draft, which is then reported as a time,
 * reported as unreadable text, or dropped. Only setValue() changes m_value, so a reported time
 * shows once the owner sets it back. refresh() derives the input and the message from this state,
 * and the setters that alter what they show call it.
 */
#include "kit/time.h"

#include "kit/fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/press.h"
#include "state/format/digits.h"

#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

namespace velto::kit {

using design::VeltoSize;

using design::VeltoSpace;

QString DashTime::latinDigits(const QString &text)
{
    return state::latinDigits(text);
}

namespace {

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

// Normalizes the text, splits off a day-half marker, reads the digits and then applies the marker.
// "7:30 PM" becomes "7:30 pm", splits into "7:30" and "pm", and 7 + 12 gives "19:30". Anything
// that fails a step gives nullopt, never a guess.
std::optional<QString> DashTime::parse(const QString &typed)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    // "7 p.m." and "7 p. m" both become "7 pm". At most one space is allowed after the dot, so
    // runs of spaces must be collapsed before this is applied.
    static const QRegularExpression dotted(QStringLiteral("([ap])\\.\\s?m\\.?$"));
    static const QRegularExpression trailingDot(QStringLiteral("([ap]m?)\\.$"));
    // The marker may hold no digit, space or separator, so "7:" has none and is refused later as
    // incomplete.
    static const QRegularExpression withMarker(
        QStringLiteral("^(.*?[0-9])\\s*([^0-9\\s:.,\u066B]+)$"));
    static const QRegularExpression am(QStringLiteral(
        "^(a|am|\u0635|\u0635\u0628\u0627\u062D\u0627|\u0635\u0628\u0627\u062D\u064B\u0627|"
        "\u0635\u0628\u0627\u062D)$"));
    static const QRegularExpression pm(
        QStringLiteral("^(p|pm|\u0645|\u0645\u0633\u0627\u0621|\u0645\u0633\u0627\u0621\u064B|"
                       "\u0645\u0633\u0627\u0621\u0627)$"));
    // A space also separates hours from minutes, as in "7 30". Minutes need two digits, so "7:5"
    // is refused.
    static const QRegularExpression hoursMinutes(
        QStringLiteral("^([0-9]{1,2})\\s*[:.,\u066B ]\\s*([0-9]{2})$"));
    static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]{1,4}$"));

    // The patterns name only the digits 0-9 and lower-case Latin letters, so both conversions must
    // come before any matching.
    QString text = latinDigits(typed).trimmed().toLower();
    text.replace(spaces, QStringLiteral(" "));
    text.replace(dotted, QStringLiteral("\\1m"));
    text.replace(trailingDot, QStringLiteral("\\1"));
    if (text.isEmpty())
        return std::nullopt;
    // Three states: unset means the 24-hour clock, false the morning, true the afternoon.
    std::optional<bool> afternoon;
    QString part = text;
    if (const auto match = withMarker.match(text); match.hasMatch()) {
        QString marker = match.captured(2);
        marker.remove(spaces);
        if (am.match(marker).hasMatch())
            afternoon = false;
        else if (pm.match(marker).hasMatch())
            afternoon = true;
        else
            return std::nullopt;
        part = match.captured(1).trimmed();
    }
    int hour = 0;
    int minute = 0;
    if (const auto match = hoursMinutes.match(part); match.hasMatch()) {
        hour = match.captured(1).toInt();
        minute = match.captured(2).toInt();
    } else if (digitsOnly.match(part).hasMatch()) {
        // With three or four digits the last two are the minutes: "730" is 7:30 and "1930" is
        // 19:30. One or two digits are an hour alone, so "19" is 19:00.
        if (part.size() >= 3) {
            hour = part.left(part.size() - 2).toInt();
            minute = part.right(2).toInt();
        } else {
            hour = part.toInt();
        }
    } else {
        return std::nullopt;
    }
    if (minute >= 60)
        return std::nullopt;
    if (afternoon) {
        // A marker implies the 12-hour clock, so "19 pm" and "0 am" are refused. Of the rest, 12
        // am becomes 0, 12 pm stays 12, and other afternoon hours gain 12.
        if (hour < 1 || hour > 12)
            return std::nullopt;
        if (hour == 12 && !*afternoon)
            hour = 0;
        else if (*afternoon && hour != 12)
            hour += 12;
    } else {
        // Midnight written as "24:00", "2400" or "24" becomes "00:00". This must precede the range
        // check, which still refuses "24:30".
        if (hour == 24 && minute == 0)
            hour = 0;
        if (hour > 23)
            return std::nullopt;
    }
    return twoDigits(hour) + ':' + twoDigits(minute);
}

// The pattern is anchored only at the start, so a time with seconds such as "9:05:00" gives
// "09:05". Missing, unmatched or out-of-range text gives an empty string, which callers test as
// "no time".
QString DashTime::toHHMM(const std::optional<QString> &text)
{
    static const QRegularExpression start(QStringLiteral("^([0-9]{1,2}):([0-9]{2})"));
    if (!text)
        return {};
    const auto match = start.match(*text);
    if (!match.hasMatch())
        return {};
    const int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    if (hour > 23 || minute > 59)
        return {};
    return twoDigits(hour) + ':' + twoDigits(minute);
}

std::optional<int> DashTime::minutesOf(const std::optional<QString> &text)
{
    const QString hhmm = toHHMM(text);
    if (hhmm.isEmpty())
        return std::nullopt;
    // Slicing at fixed positions relies on the padding from toHHMM(): "9:05" arrives as "09:05"
    // and gives 9 * 60 + 5 = 545.
    return hhmm.left(2).toInt() * 60 + hhmm.mid(3, 2).toInt();
}

QString DashTime::hhmmOf(qint64 minutes)
{
    // The remainder of a negative number is negative in C++, so a day is added before the second
    // remainder: -15 becomes 1425, or "23:45", and 1440 wraps to "00:00".
    const qint64 day = ((minutes % 1440) + 1440) % 1440;
    return twoDigits(int(day / 60)) + ':' + twoDigits(int(day % 60));
}

// 67 minutes rounds down to "01:00" and 68 rounds up to "01:15". Late times wrap: 1433 rounds to
// 1440, which is "00:00".
QString DashTime::nearestSlot(qint64 minutes)
{
    return hhmmOf(qint64(std::round(double(minutes) / 15.0)) * 15);
}

// Built once and shared: 96 entries from "00:00" to "23:45", where entry i stands for i * 15
// minutes. open() turns an entry's index into a scroll position, so the order matters.
const QStringList &DashTime::quarterHours()
{
    static const QStringList all = [] {
        QStringList list;
        for (int m = 0; m < 1440; m += 15)
            list << hhmmOf(m);
        return list;
    }();
    return all;
}

// ---------------------------------------------------------------------------------------------

DashTimeField::DashTimeField(QWidget *parent)
    : QWidget(parent)
    , m_input(new DashTextInput)
    , m_message(new QLabel)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(VeltoSpace::sm);
    column->addWidget(m_input);
    column->addWidget(m_message);
    m_message->setWordWrap(true);
    m_message->setFont(design::DashType::small().font());
    m_message->hide();
    m_input->setIcon("clock");
    m_input->setSelectAllOnFocus(true);
    m_input->setOnChanged([this](const QString &text) { edited(text); });
    // The draft is already in m_typed, so the submitted text is not used. A readable time clears
    // the draft, and a later loss of focus then finds nothing to settle.
    m_input->setOnSubmitted([this](const QString &) {
        settle();
        m_popover->controller()->close();
    });
    m_input->setOnFocusChange([this](bool focused) {
        if (focused && m_enabled)
            open();
        // Leaving the field (Tab, or a press elsewhere) settles it and closes its list.
        if (!focused) {
            settle();
            m_popover->controller()->close();
        }
    });
    m_input->setOnKeyEvent([this](QKeyEvent *event) { return onKey(event); });
    m_popover = new DashPopover(m_input, [this](DashPopoverController *c) { return buildList(c); });
    m_popover->setWidth(VeltoSize::popoverNarrow);
    m_popover->setMatchAnchorWidth(true);
    m_popover->setAlign(DashPopoverAlign::Start);
    m_popover->setMaxHeight(VeltoSize::timeList);
    m_popover->setAutofocus(false);
    // The field keeps the focus while the list is open: a press elsewhere (a dialog's Save)
    // closes the list, leaves the field, which settles what was typed, and does what it does.
    m_popover->setPassOutsideClicks(true);
    refresh();
}

DashTimeField::~DashTimeField() = default;

DashPopoverController *DashTimeField::popover() const
{
    return m_popover->controller();
}

// A draft in progress survives this call, since refresh() shows m_typed ahead of the value.
void DashTimeField::setValue(const std::optional<QString> &value)
{
    m_value = value;
    refresh();
}

void DashTimeField::setOnChanged(std::function<void(const QString &)> onChanged)
{
    m_onChanged = std::move(onChanged);
}

void DashTimeField::setPlaceholder(const QString &placeholder)
{
    m_placeholder = placeholder;
    refresh();
}

void DashTimeField::setLabel(const QString &label)
{
    m_label = label;
    refresh();
}

void DashTimeField::setClearable(bool clearable)
{
    m_clearable = clearable;
    refresh();
}

void DashTimeField::setInvalid(bool invalid)
{
    m_invalid = invalid;
    refresh();
}

void DashTimeField::setFieldEnabled(bool enabled)
{
    m_enabled = enabled;
    refresh();
}

void DashTimeField::setInitialMinutes(std::optional<int> minutes)
{
    // Nothing on screen depends on this until openTarget() reads it at the next opening, so no
    // refresh is needed.
    m_initialMinutes = minutes;
}

void DashTimeField::setSlotNote(std::function<std::optional<QString>(const QString &)> slotNote)
{
    // Called for each row while buildList() runs; a list already built keeps the notes it has.
    m_slotNote = std::move(slotNote);
}

// A readable draft that falls between quarter hours is offered first: "7:20" puts "07:20" above
// the 96 slots. The prepend changes this copy, not the shared list.
QStringList DashTimeField::rows() const
{
    QStringList rows = DashTime::quarterHours();
    if (m_typed) {
        if (const auto read = DashTime::parse(*m_typed); read && !rows.contains(*read))
            rows.prepend(*read);
    }
    return rows;
}

// The owner's time comes first, then the initial minutes, then the current time; the last two are
// rounded to a slot. The owner's time is not, so it may match no quarter hour.
QString DashTimeField::openTarget() const
{
    const QString value = DashTime::toHHMM(m_value);
    if (!value.isEmpty())
        return value;
    if (m_initialMinutes)
        return DashTime::nearestSlot(*m_initialMinutes);
    const QTime now = QTime::currentTime();
    return DashTime::nearestSlot(now.hour() * 60 + now.minute());
}

void DashTimeField::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The time reads in the language of the page the field lands in.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::LocaleChange)
        refresh();
}

void DashTimeField::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A field set inside a dialog before the dialog joined its page: the Arabic shift dialog's
    // times had read "09:00 AM".
    refresh();
}

void DashTimeField::refresh()
{
    const DashKitStrings strings = dashStrings(this);
    const state::DashFormat format = dashFormat(this);
    const QString hhmm = DashTime::toHHMM(m_value);
    // The draft is shown exactly as typed, while the owner's time is formatted for the page's
    // language. A value that is not a time shows as empty.
    m_input->setValue(m_typed ? *m_typed : (hhmm.isEmpty() ? QString() : format.fmtWireTime(hhmm)));
    m_input->setPlaceholder(m_placeholder.isEmpty() ? strings.timePlaceholder() : m_placeholder);
    m_input->setLabel(m_label);
    m_input->setInvalid(m_invalid || m_unreadable.has_value());
    m_input->setInputEnabled(m_enabled);
    // The clear button reports "" for the owner's time.
    m_input->setClearable(m_clearable && !hhmm.isEmpty() && m_enabled);
    if (m_unreadable) {
        // The colours are looked up at each refresh, so a message that is still showing follows
        // the theme the field is now under.
        const design::VeltoColors &c = design::VeltoColors::of(this);
        QPalette palette = m_message->palette();
        palette.setColor(QPalette::WindowText,
                         design::DashToneColors::foreground(design::DashTone::Danger, c));
        m_message->setPalette(palette);
        m_message->setText(strings.timeUnreadable(*m_unreadable));
    }
    m_message->setVisible(m_unreadable.has_value());
}

// Holds the edit as a draft; the owner hears nothing until settle(), except for a clear, which is
// reported at once. When a draft exists, an empty text means the user deleted it, and it waits
// like any other draft.
void DashTimeField::edited(const QString &text)
{
    // A clear button press arrives as an empty edit with nothing typed.
    if (text.isEmpty() && !m_typed && m_clearable) {
        m_unreadable.reset();
        if (m_onChanged)
            m_onChanged(QString());
        refresh();
        return;
    }
    m_typed = text;
    m_unreadable.reset();
    // The message and the mark are updated directly, since refresh() would write the text back
    // into the input while it is reporting an edit.
    m_message->hide();
    m_input->setInvalid(m_invalid);
    if (!m_popover->controller()->isOpen() && m_enabled)
        open();
}

bool DashTimeField::onKey(QKeyEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    if (event->key() == Qt::Key_Down) {
        open();
        return true;
    }
    // Escape works in two steps: the first press closes an open list and keeps the draft, the next
    // drops the draft and shows the owner's time again.
    if (event->key() == Qt::Key_Escape) {
        if (m_popover->controller()->isOpen()) {
            m_popover->controller()->close();
        } else {
            m_typed.reset();
            refresh();
        }
        return true;
    }
    return false;
}

// Ends a draft in one of three ways: a readable time is committed, unreadable text stays in the
// field with a message, and an empty draft clears the time if the field is clearable or else
// restores it. With no draft it does nothing, so repeated calls are harmless.
void DashTimeField::settle()
{
    if (!m_typed)
        return;
    const QString text = m_typed->trimmed();
    if (!text.isEmpty()) {
        if (const auto time = DashTime::parse(text)) {
            commit(*time);
            return;
        }
        m_unreadable = text;
        // The owner receives the raw text here, so its callback must accept strings that are not
        // "HH:MM".
        if (text != DashTime::toHHMM(m_value) && m_onChanged)
            m_onChanged(text);
        refresh();
        return;
    }
    if (m_clearable) {
        commit(QString());
        return;
    }
    m_typed.reset();
    m_unreadable.reset();
    refresh();
}

// The draft is cleared before the report, so a setValue() made inside the callback shows the new
// time at once. Comparing in "HH:MM" form means that settling "9:00" over a value of "09:00:00"
// reports nothing, nor does clearing an empty field.
void DashTimeField::commit(const QString &time)
{
    m_typed.reset();
    m_unreadable.reset();
    const bool changed = time != DashTime::toHHMM(m_value);
    refresh();
    if (changed && m_onChanged)
        m_onChanged(time);
}

void DashTimeField::pick(const QString &slot)
{
    // Committing first discards any draft, so whatever was half typed cannot be settled over the
    // picked slot when the input later loses focus.
    commit(slot);
    m_popover->controller()->close();
}

void DashTimeField::open()
{
    if (!m_enabled)
        return;
    m_popover->controller()->open();
    // A time that is not on a quarter hour gives -1, and the list then opens without being
    // scrolled.
    const int index = int(DashTime::quarterHours().indexOf(openTarget()));
    // The scroll waits for the event loop, because a list just opened may not have its scroll
    // range yet. With this as context the call is dropped if the field is destroyed, and the list
    // may also have gone by then, hence the check of m_list.
    QTimer::singleShot(0, this, [this, index] {
        if (!m_list || index < 0)
            return;
        QScrollBar *bar = m_list->verticalScrollBar();
        // The 96 pixels leave earlier times visible above the target row. Near the top the result
        // is negative, -96 for index 0, and is held at 0.
        bar->setValue(std::clamp(index * VeltoSize::menuRow - 96, 0, bar->maximum()));
    });
}

QWidget *DashTimeField::buildList(DashPopoverController *)
{
    const state::DashFormat format = dashFormat(this);
    const design::VeltoColors &c = design::VeltoColors::of(this);
    auto *list = new QListWidget;
    list->setAccessibleName(m_label);
    list->setFrameShape(QFrame::NoFrame);
    list->setUniformItemSizes(true);
    // open() scrolls by pixels to the value's row; scrolled per item, the bar counts rows and the
    // pixel offset pinned the list to its end.
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A list that took the focus on a press would make the input lose it, which settles the draft
    // and closes the list before the click could pick a row.
    list->setFocusPolicy(Qt::NoFocus);
    list->setFont(design::DashType::body().font());
    const QString selected = DashTime::toHHMM(m_value);
    const std::optional<QString> typedTime = m_typed ? DashTime::parse(*m_typed) : std::nullopt;
    for (const QString &slot : rows()) {
        QString text = isolate(format.fmtWireTime(slot));
        if (m_slotNote)
            if (const auto note = m_slotNote(slot))
                text += QStringLiteral("    ") + *note;
        auto *item = new QListWidgetItem(text, list);
        // pick() reads the slot from here, because the row's visible text is localized and may
        // carry a note.
        item->setData(Qt::UserRole, slot);
        // The row height must match the one open() multiplies by, or the list scrolls to the wrong
        // time.
        item->setSizeHint(QSize(0, VeltoSize::menuRow));
        item->setData(Qt::AccessibleTextRole, format.fmtWireTime(slot));
        QFont font = design::DashType::body().font();
        // The two marks are independent: bold is the owner's time, the background is the time the
        // draft reads as, and they differ while a new time is being typed.
        if (slot == selected)
            font.setWeight(QFont::DemiBold);
        item->setFont(font);
        if (typedTime && slot == *typedTime)
            item->setBackground(c.inkSoft);
    }
    connect(list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { pick(item->data(Qt::UserRole).toString()); });
    m_list = list;
    connect(list, &QObject::destroyed, this, [this, list] {
        // A newer list may already have replaced this one, and its pointer must not be cleared
        // when the older list goes.
        if (m_list == list)
            m_list = nullptr;
    });
    list->setMinimumHeight(VeltoSize::timeList);
    return list;
}

} // namespace velto::kit
