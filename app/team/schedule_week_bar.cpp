/*
 * Builds the schedule's week controls as a fresh tree of widgets from one spec: the moves from
 * week to week, a date field, the status and a hint line. Apart from the row that folds when it
 * gets narrow, nothing here follows later changes of the spec, so a new week or status shows once
 * the caller builds the bar again. The controls copy the callbacks out of the spec, so it need not
 * outlive the build; only its context object must. Weeks travel as text dates, and the week
 * callbacks expect a week's first day.
 */
#include "team/schedule_week_bar.h"

#include "team/data/week.h"
#include "team/schedule_panels.h"

#include "kit/buttons.h"
#include "kit/dates.h"
#include "kit/display.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/icon.h"
#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QBoxLayout>
#include <QDate>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>

#include <cstdlib>

namespace velto::team {

namespace {

// The rounded card behind the bar's contents. It reads the theme's colours at each paint, so a
// repaint is enough for it to follow a theme change.
class WeekBarFrame : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(c.border, 1));
        painter.setBrush(c.surface);
        // The half pixel inset puts the one pixel border on pixel centres, so it stays sharp and
        // whole inside the widget's edges.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
};

// The navigation and the status spread to the two ends while both fit on one line; short of
// room the status goes under the navigation (whose own parts wrap) instead of cutting either.
class WeekBarRow : public QWidget
{
public:
    // The layout takes both widgets as children of this row, so they can be handed in without a
    // parent and are deleted with it. The stretch between them pushes the status to the far end.
    WeekBarRow(QWidget *navigation, QWidget *status, QWidget *parent)
        : QWidget(parent)
        , m_navigation(navigation)
        , m_status(status)
    {
        m_box = new QBoxLayout(QBoxLayout::LeftToRight, this);
        m_box->setContentsMargins(0, 0, 0, 0);
        m_box->setSpacing(16);
        m_box->addWidget(navigation, 0, Qt::AlignVCenter);
        m_box->addStretch(1);
        m_box->addWidget(status, 0, Qt::AlignVCenter);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // Judged by size hints, not by the widths the two have now, which the fold itself changes.
        // On one line, hints of 500 and 184 with the spacing of 16 need a width of 700.
        const bool oneLine = event->size().width() >= m_navigation->sizeHint().width()
                                                          + m_box->spacing()
                                                          + m_status->sizeHint().width();
        const auto direction = oneLine ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        // Resizes come in many small steps. Only a step that crosses the limit touches the layout,
        // as each change to it asks for another layout pass.
        if (m_box->direction() == direction)
            return;
        m_box->setDirection(direction);
        m_box->setSpacing(oneLine ? 16 : 12);
        // Stacked, the parts keep to the reading start, which the layout mirrors right to left.
        // Vertical centring means something only while they share a line.
        m_box->setAlignment(m_status, oneLine ? Qt::AlignVCenter : Qt::AlignLeading);
        m_box->setAlignment(m_navigation, oneLine ? Qt::AlignVCenter : Qt::AlignLeading);
    }

private:
    QWidget *m_navigation;
    QWidget *m_status;
    QBoxLayout *m_box = nullptr;
};

// Words for a distance in whole weeks, negative for the past. The weeks next to this one and this
// one itself have phrases of their own; -3 goes to the "weeks ago" text with a count of 3.
QString relativeWeek(const state::Translator &t, int n)
{
    if (n == 0)
        return t(QStringLiteral("sulvaneOps.thisWeek"));
    if (n == 1)
        return t(QStringLiteral("sulvaneOps.nextWeek"));
    if (n == -1)
        return t(QStringLiteral("sulvaneOps.lastWeek"));
    state::TranslateOptions options;
    // The count goes in without its sign, since the choice of key already tells past from future.
    options.count = std::abs(n);
    options.args["count"] = std::abs(n);
    return t(n < 0 ? QStringLiteral("sulvaneOps.weeksAgo") : QStringLiteral("sulvaneOps.inWeeks"),
             options);
}

// The order of the tests matters: a published week is told apart by its changes first, and what is
// left is a draft, where only the right to publish counts and changedCount is not looked at.
QString hintOf(const ScheduleWeekBarSpec &spec, const state::Translator &t)
{
    if (spec.published && spec.changedCount < 1)
        return t(QStringLiteral("sulvaneOps.publishedHint"));
    if (spec.published) {
        state::TranslateOptions options;
        options.count = spec.changedCount;
        options.args["count"] = spec.changedCount;
        return t(QStringLiteral("sulvaneOps.publishedChanged"), options);
    }
    return t(spec.canPublish ? QStringLiteral("sulvaneOps.draftHint")
                             : QStringLiteral("sulvaneOps.draftHintNoRight"));
}

// Previous, the week's dates with where the week is, and next.
QWidget *weekGroup(const ScheduleWeekBarSpec &spec, const state::Translator &t,
                   const state::DashFormat &format)
{
    auto *group = new QWidget;
    group->setObjectName(QStringLiteral("schedule-week-group"));
    group->setAccessibleName(t(QStringLiteral("sulvane.week")));
    auto *row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // The lambda borrows the locals by reference, which is fine as it is used only within this
    // function. What it hands to the button is copied, because the button outlives the call.
    const auto navButton
        = [&](const kit::DashDirectionalIcon &icon, const QString &labelKey, int days) {
              auto *button = new kit::DashIconButton(icon, t(labelKey), group);
              button->setIconSizePx(16);
              button->setShowTooltip(true);
              // Worked out once, so the press and the warming that goes before it name the same
              // week. From a week that starts on the 10th, -7 leads to the 3rd and 7 to the 17th.
              const QString target = addDays(spec.week, days);
              // Called without a check for an empty function, here and in the other week controls:
              // the spec must set both onWeek and onWarm.
              button->setAction([onWeek = spec.onWeek, target] { onWeek(target); });
              button->setOnIntent([onWarm = spec.onWarm, target] { onWarm(target); });
              return button;
          };
    auto *previous
        = navButton(kit::DashDirectionalIcon::backward(), QStringLiteral("sulvane.prevWeek"), -7);
    previous->setObjectName(QStringLiteral("schedule-prev-week"));
    row->addWidget(previous);
    auto *dates = new QWidget(group);
    // Room for the usual range of dates, so that the next button keeps its place from week to week
    // while the texts are shorter than this.
    dates->setMinimumWidth(168);
    auto *dateColumn = new QVBoxLayout(dates);
    dateColumn->setContentsMargins(0, 0, 0, 0);
    dateColumn->setSpacing(0);
    // The last day is the first plus six, as both ends are part of the week.
    auto *range = new QLabel(format.fmtDate(state::readDateText(spec.week)) + QStringLiteral(" – ")
                                 + format.fmtDate(state::readDateText(addDays(spec.week, 6))),
                             dates);
    range->setObjectName(QStringLiteral("schedule-week-range"));
    range->setFont(design::DashType::bodyStrong().font());
    // Keeps the dates from being squeezed and cut. It has to come after the font is set, since the
    // size hint is measured in that font.
    range->setMinimumWidth(range->sizeHint().width());
    dateColumn->addWidget(range);
    auto *relative = new QLabel(relativeWeek(t, weeksFromNow(spec.week, spec.today)), dates);
    relative->setObjectName(QStringLiteral("schedule-week-relative"));
    relative->setFont(design::DashType::small().font());
    dateColumn->addWidget(relative);
    row->addWidget(dates);
    auto *next
        = navButton(kit::DashDirectionalIcon::forward(), QStringLiteral("sulvane.nextWeek"), 7);
    next->setObjectName(QStringLiteral("schedule-next-week"));
    row->addWidget(next);
    return group;
}

// The week group, back to this week when another week shows, and the go-to-date field.
QWidget *navigation(const ScheduleWeekBarSpec &spec, const state::Translator &t,
                    const state::DashFormat &format)
{
    auto *navigation = new QWidget;
    navigation->setObjectName(QStringLiteral("schedule-week-navigation"));
    auto *wrap = new kit::DashWrapLayout(navigation, 8, 8);
    wrap->setContentsMargins(0, 0, 0, 0);
    wrap->addWidget(weekGroup(spec, t, format));
    // Compared in weeks and not as texts, so every day of the current week counts as this week.
    if (weeksFromNow(spec.week, spec.today) != 0) {
        auto *back = new kit::DashButton(t(QStringLiteral("sulvaneOps.backToThisWeek")));
        back->setObjectName(QStringLiteral("schedule-this-week"));
        back->setVariant(kit::DashButtonVariant::Ghost);
        back->setButtonSize(kit::DashButtonSize::Compact);
        // The week callbacks take a week's first day, so today's date is turned into one first.
        const QString thisWeek = weekStartOf(spec.today);
        back->setAction([onWeek = spec.onWeek, thisWeek] { onWeek(thisWeek); });
        back->setOnIntent([onWarm = spec.onWarm, thisWeek] { onWarm(thisWeek); });
        wrap->addWidget(back);
    }
    auto *goTo = new kit::DashDateField;
    goTo->setObjectName(QStringLiteral("schedule-go-to-date"));
    goTo->setFixedWidth(176);
    goTo->setPlaceholder(t(QStringLiteral("sulvaneOps.goToDate")));
    goTo->setLabel(t(QStringLiteral("sulvaneOps.goToDate")));
    goTo->setToday(QDate::fromString(spec.today, Qt::ISODate));
    // Holds copies and a guarded pointer, never the spec itself, since the field goes on calling
    // this after the build has returned.
    goTo->setOnChanged(
        [onWeek = spec.onWeek, context = QPointer<QObject>(spec.context)](const QDate &day) {
            const QString week = weekStartOf(day.toString(Qt::ISODate));
            // The week is changed from the event loop, not from inside the field's own callback,
            // because onWeek may lead to this very field being deleted. If the context is null or
            // already gone, the pick does nothing; if it goes while the call waits, Qt drops the
            // call.
            if (context)
                QMetaObject::invokeMethod(
                    context, [onWeek, week] { onWeek(week); }, Qt::QueuedConnection);
        });
    wrap->addWidget(goTo);
    return navigation;
}

} // namespace

// The bar comes back without a parent, so the caller must put it in a layout or own it otherwise.
// The publish button and the hint in the result are its descendants and go when it goes.
ScheduleWeekBar buildScheduleWeekBar(const ScheduleWeekBarSpec &spec, const state::Translator &t,
                                     const state::DashFormat &format,
                                     const design::VeltoColors &colors)
{
    ScheduleWeekBar made;
    auto *bar = new WeekBarFrame;
    made.bar = bar;
    bar->setObjectName(QStringLiteral("schedule-week-bar"));
    bar->setAccessibleName(t(QStringLiteral("sulvane.week")));
    auto *column = new QVBoxLayout(bar);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);

    auto *status = new QWidget;
    status->setObjectName(QStringLiteral("schedule-week-status"));
    auto *statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(8);
    auto *pill = new kit::DashStatusPill(
        t(spec.published ? QStringLiteral("sulvane.isPublished") : QStringLiteral("sulvane.draft")),
        spec.published ? design::DashTone::Success : design::DashTone::Warning, status);
    pill->setObjectName(QStringLiteral("schedule-status"));
    pill->setIcon(spec.published ? QStringLiteral("calendar-check")
                                 : QStringLiteral("calendar-clock"));
    statusRow->addWidget(pill);
    // A published week gets no button even when shifts have changed since; only the hint tells of
    // them. The button is there but cannot be pressed while the roster has no answer or a publish
    // is under way.
    if (!spec.published && spec.canPublish) {
        made.publish = new kit::DashButton(t(QStringLiteral("sulvaneOps.publishWeek")), status);
        made.publish->setObjectName(QStringLiteral("schedule-publish"));
        made.publish->setVariant(kit::DashButtonVariant::Primary);
        made.publish->setButtonSize(kit::DashButtonSize::Compact);
        made.publish->setIcon(QStringLiteral("send"));
        made.publish->setLoading(spec.publishing);
        made.publish->setAction([onPublish = spec.onPublish] { onPublish(); });
        // After the action, which would make the button active again.
        made.publish->setPressEnabled(spec.loaded && !spec.publishing);
        statusRow->addWidget(made.publish);
    }
    column->addWidget(new WeekBarRow(navigation(spec, t, format), status, bar));

    // The same text goes to the label and back to the caller, so the words can be compared without
    // reading them from the widget.
    made.hintText = hintOf(spec, t);
    auto *hint = new ScheduleWrappedLabel(made.hintText, bar);
    made.hint = hint;
    hint->setObjectName(QStringLiteral("schedule-week-hint"));
    hint->setAccessibleDescription(QStringLiteral("live"));
    hint->setFont(design::DashType::small().font());
    // A palette is changed on a copy and set back. The colour comes from the argument at build
    // time, unlike the frame's, which is read at each paint.
    QPalette palette = hint->palette();
    palette.setColor(QPalette::WindowText, colors.textMuted);
    hint->setPalette(palette);
    column->addWidget(hint);
    return made;
}

} // namespace velto::team
