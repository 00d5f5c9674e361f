/*
 * Lays out seven day chips from Saturday to Friday with two quick buttons, and reports the list of
 * days a press would give. A press never changes m_days: changed hands the new list to the owner,
 * and the chips follow when the owner calls setDays. Focus is kept apart from the choice:
 * m_current is the place of the one chip in Tab order, moved by the keys in eventFilter and by a
 * chip's focus callback. Chips are stored by weekday number but walked by place, with
 * kSaturdayFirst turning a place into a day.
 */
#include "team/weekday_picker.h"

#include "team/data/week.h"

#include "kit/buttons.h"
#include "kit/foundation/wrap_layout.h"

#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QDate>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace velto::team {

using design::VeltoRadius;
using design::VeltoSize;
using design::VeltoSpace;

namespace {

constexpr std::chrono::milliseconds kFadeTime{160};
// The error frame: 2 pixels, this far outside the chips.
constexpr int kFrameWidth = 2;
constexpr int kFrameGap = 2;

} // namespace

// Works on its own copy, so the caller's list stays as it was. Adding sorts: {3, 0} with 1 gives
// {0, 1, 3}. Removing keeps the order and drops duplicates of the day: {3, 0, 1} without 0 gives
// {3, 1}.
QList<int> toggledDays(QList<int> days, int day)
{
    if (days.contains(day)) {
        days.removeAll(day);
        return days;
    }
    days.append(day);
    std::sort(days.begin(), days.end());
    return days;
}

// Steps from a known Sunday, so day 1 lands on 8 January, a Monday. Any language other than "ar"
// gets the English name.
QString fullWeekdayName(int day, const QString &language)
{
    const QLocale locale = language == QLatin1String("ar")
                               ? QLocale(QLocale::Arabic)
                               : QLocale(QLocale::English, QLocale::UnitedKingdom);
    // 7 January 2024 was a Sunday, weekday 0.
    return locale.toString(QDate(2024, 1, 7).addDays(day), QStringLiteral("dddd"));
}

ShiftDayChip::ShiftDayChip(const QString &shortName, QWidget *parent)
    : DashPressable(parent)
    , m_name(shortName)
    , m_fading(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setPressScale(true);
    setButtonRole(false);
    setChecked(false);
    // Each step of the fade lands in m_fill, which paintFace uses to mix the colours.
    connect(m_fading, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_fill = value.toDouble();
        update();
    });
}

void ShiftDayChip::setChosen(bool chosen)
{
    setChecked(chosen);
    setSelected(chosen);
    // setDays calls this for all seven chips each time, so a chip whose state stays the same must
    // stop here and not start a fade. m_chosen changes at once while m_fill follows, and a change
    // in mid-fade goes on from the current fill.
    if (chosen == m_chosen)
        return;
    m_chosen = chosen;
    kit::dashEaseTo(*m_fading, m_fill, chosen ? 1.0 : 0.0, kFadeTime, *this);
}

// Measured in the unchosen font whatever the state, so choosing a day does not resize the chip and
// shift the row. Short names still get the full touch width.
QSize ShiftDayChip::sizeHint() const
{
    const QFontMetricsF metrics(design::DashType::smallMedium().font());
    const int width = int(std::ceil(metrics.horizontalAdvance(m_name) + 2 * VeltoSpace::md));
    return QSize(std::max(VeltoSize::touch, width), VeltoSize::touch);
}

void ShiftDayChip::paintFace(QPainter &painter, const QRectF &rect,
                             const kit::DashPressState &state)
{
    const design::VeltoColors &c = colors();
    const QColor plain
        = state.highlighted() ? design::lerpColor(c.surface, c.inkSoft, 0.7) : c.surface;
    // Half a pixel in on each side, so the one-pixel outline falls within rect.
    const QRectF box = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(design::lerpColor(c.border, c.accent, m_fill), 1));
    // The highlight tints only the unchosen colour; at a fill of 1 the accent covers it entirely.
    painter.setBrush(design::lerpColor(plain, c.accent, m_fill));
    painter.drawRoundedRect(box, VeltoRadius::md, VeltoRadius::md);
    kit::dashFocusRing(painter, rect, state, VeltoRadius::md, c);
    painter.setFont(
        (m_chosen ? design::DashType::smallStrong() : design::DashType::smallMedium()).font());
    painter.setPen(design::lerpColor(c.textMuted, c.onAccent, m_fill));
    painter.drawText(rect, Qt::AlignCenter, m_name);
}

// Also runs for focus from a mouse press, which is how the Tab stop moves to a clicked chip.
void ShiftDayChip::focusInEvent(QFocusEvent *event)
{
    DashPressable::focusInEvent(event);
    if (m_onFocused)
        m_onFocused();
}

ShiftWeekdayPicker::ShiftWeekdayPicker(const std::array<QString, 7> &shortNames,
                                       const std::array<QString, 7> &fullNames,
                                       const QString &everyDay, const QString &clearDays,
                                       QWidget *parent)
    : QWidget(parent)
{
    // The chips stay one group on a line of their own room; the buttons follow on the same line
    // while it is wide enough.
    auto *runs = new kit::DashWrapLayout(this, VeltoSpace::md, VeltoSpace::sm);
    runs->setContentsMargins(0, 0, 0, 0);
    m_chipRow = new QWidget(this);
    m_chipRow->setObjectName(QStringLiteral("shift-day-chips"));
    // The room of the error frame around the chips, kept whether it shows or not.
    auto *framed = new QVBoxLayout(m_chipRow);
    framed->setContentsMargins(kFrameWidth + kFrameGap, kFrameWidth + kFrameGap,
                               kFrameWidth + kFrameGap, kFrameWidth + kFrameGap);
    auto *inside = new QWidget(m_chipRow);
    m_chipGroup = inside;
    framed->addWidget(inside);
    auto *chips = new kit::DashWrapLayout(inside, VeltoSpace::sm, VeltoSpace::sm);
    chips->setContentsMargins(0, 0, 0, 0);
    for (int place = 0; place < 7; ++place) {
        const int day = kSaturdayFirst[place];
        auto *chip = new ShiftDayChip(shortNames[std::size_t(day)], inside);
        chip->setObjectName(QStringLiteral("shift-day-chip-%1").arg(day));
        chip->setSemanticLabel(fullNames[std::size_t(day)]);
        // Reads m_days at the time of the press, so the toggle starts from the days the owner last
        // set.
        chip->setOnTap([this, day] { changed(toggledDays(m_days, day)); });
        chip->setOnFocused([this, place] { setCurrent(place); });
        // Lets the picker see a chip's keys before the chip does.
        chip->installEventFilter(this);
        chips->addWidget(chip);
        m_chips[std::size_t(day)] = chip;
    }
    runs->addWidget(m_chipRow);
    const auto quick = [this, runs](const QString &name, const QString &words, QList<int> to) {
        auto *button = new kit::DashButton(words, this);
        button->setObjectName(name);
        button->setVariant(kit::DashButtonVariant::Ghost);
        button->setButtonSize(kit::DashButtonSize::Compact);
        button->setAction([this, to] { changed(to); });
        runs->addWidget(button);
        return button;
    };
    m_everyDay = quick(QStringLiteral("shift-every-day"), everyDay, {0, 1, 2, 3, 4, 5, 6});
    m_clearDays = quick(QStringLiteral("shift-clear-days"), clearDays, {});
    // Both calls need the chips in place, and setDays also needs the two quick buttons made just
    // above.
    setCurrent(0);
    setDays({});
}

void ShiftWeekdayPicker::setDays(const QList<int> &days)
{
    m_days = days;
    for (int day = 0; day < 7; ++day)
        m_chips[std::size_t(day)]->setChosen(days.contains(day));
    // Counts weekdays present, not list entries: {3, 3} counts as one day, so duplicates cannot
    // disable the every-day button early. m_days itself keeps the list as given.
    int chosen = 0;
    for (int day = 0; day < 7; ++day)
        chosen += days.contains(day) ? 1 : 0;
    m_everyDay->setEnabled(chosen < 7);
    m_clearDays->setEnabled(chosen > 0);
}

void ShiftWeekdayPicker::setOnChanged(std::function<void(QList<int>)> onChanged)
{
    m_onChanged = std::move(onChanged);
}

void ShiftWeekdayPicker::setLabel(const QString &label)
{
    m_chipGroup->setAccessibleName(label);
}

void ShiftWeekdayPicker::setInvalid(bool invalid)
{
    if (invalid == m_invalid)
        return;
    m_invalid = invalid;
    // A repaint is enough, since the frame's room is part of the layout already.
    update();
}

// Half the stroke inside the chip row's edge. The 2-pixel line then covers pixels 0 to 2 of the
// 4-pixel margin and leaves 2 free before the chips.
QRect ShiftWeekdayPicker::chipsFrame() const
{
    return m_chipRow->geometry().adjusted(kFrameWidth / 2, kFrameWidth / 2, -kFrameWidth / 2,
                                          -kFrameWidth / 2);
}

// Takes a place from 0 to 6, not a weekday number: 0 is Saturday and 6 is Friday.
void ShiftWeekdayPicker::setCurrent(int place)
{
    m_current = place;
    // Only the current chip is in Tab order; the others still take focus from a press.
    for (int at = 0; at < 7; ++at)
        m_chips[std::size_t(kSaturdayFirst[at])]->setFocusPolicy(at == place ? Qt::StrongFocus
                                                                             : Qt::ClickFocus);
}

void ShiftWeekdayPicker::changed(QList<int> days)
{
    if (m_onChanged)
        m_onChanged(std::move(days));
}

bool ShiftWeekdayPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int forward = rtl ? Qt::Key_Left : Qt::Key_Right;
    const int back = rtl ? Qt::Key_Right : Qt::Key_Left;
    // Stays -1 for keys that are not for moving, which then go on to the chip, so Space still
    // toggles the day.
    int to = -1;
    if (key == forward)
        to = (m_current + 1) % 7;
    else if (key == back)
        to = (m_current + 6) % 7;
    else if (key == Qt::Key_Home)
        to = 0;
    else if (key == Qt::Key_End)
        to = 6;
    if (to < 0)
        return QWidget::eventFilter(watched, event);
    // The chip's focus callback sets the same place again, so m_current and the focused chip agree
    // and the next arrow starts from there.
    setCurrent(to);
    m_chips[std::size_t(kSaturdayFirst[to])]->setFocus(Qt::TabFocusReason);
    return true;
}

void ShiftWeekdayPicker::paintEvent(QPaintEvent *)
{
    if (!m_invalid)
        return;
    // Drawn by the picker itself, beneath its children, in the margin the chips leave free; the
    // radius is wider by the gap to follow the chips' corners.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const design::VeltoColors &c = design::VeltoColors::of(this);
    painter.setPen(QPen(design::withAlpha(c.errorText(), 0.3), kFrameWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(chipsFrame()), VeltoRadius::md + kFrameGap,
                            VeltoRadius::md + kFrameGap);
}

} // namespace velto::team
