/*
 * Builds the small widgets that show a shift's start and end, with a mark for shifts that cross
 * midnight. shiftTimesLabel joins the two times into one text; for a same-day shift that label
 * alone is returned, otherwise it goes into a host widget beside the mark that nextDayMark makes.
 * The returned widget is a Qt child of the given parent, and the theme colours are looked up from
 * that parent at the time of the call.
 */
#include "team/schedule_shift_times.h"

#include "team/data/schedule_roster.h"

#include "kit/icon.h"
#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QWidget>

namespace velto::team {

namespace {

// The full mark's chip: a soft rounded fill behind the moon and its words.
class NextDayChip : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Read at each paint, so the fill takes the theme of the moment; the moon and words get
        // their colours once, in nextDayMark.
        const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.infoSoft);
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
};

} // namespace

QWidget *nextDayMark(const state::Translator &t, bool compact, QWidget *parent)
{
    const design::VeltoColors &c = design::VeltoTheme::of(parent).colors();
    QWidget *mark = compact ? new QWidget(parent) : new NextDayChip(parent);
    mark->setObjectName(QStringLiteral("next-day-mark"));
    const QString endsNextDay = t(QStringLiteral("staff.endsNextDay"));
    mark->setToolTip(endsNextDay);
    mark->setAccessibleName(endsNextDay);
    auto *row = new QHBoxLayout(mark);
    row->setContentsMargins(compact ? 0 : 6, compact ? 0 : 1, compact ? 0 : 6, compact ? 0 : 1);
    row->setSpacing(2);
    auto *moon = new kit::DashIcon(QStringLiteral("moon"), 10, mark);
    moon->setColor(compact ? c.textMuted : c.info);
    row->addWidget(moon);
    auto *text = new design::VeltoClippedText(
        compact ? QStringLiteral("+1") : t(QStringLiteral("sulvaneOps.plusOneDay")), mark);
    text->setTextStyle(design::DashType::small());
    text->setColor(compact ? c.textMuted : c.info);
    row->addWidget(text);
    return mark;
}

QWidget *shiftTimesLabel(const state::Translator &t, const QString &start, const QString &end,
                         bool crossesMidnight, bool compact, QWidget *parent)
{
    const design::VeltoColors &c = design::VeltoTheme::of(parent).colors();
    // Joined before ltr() so both times and the dash form one run; handled apart, a right-to-left
    // layout could show the end first.
    const QString range = state::ltr(hhmm(start) + QChar(0x2013) + hhmm(end));
    // Most shifts end the same day: one label, nothing around it.
    QWidget *host = crossesMidnight ? new QWidget(parent) : nullptr;
    // Named the same with or without a host, so a search from parent finds the times either way.
    auto *times = new design::VeltoClippedText(range, host ? host : parent);
    times->setObjectName(QStringLiteral("schedule-times"));
    design::VeltoTextStyle style = design::DashType::mono();
    style.size = 11;
    times->setTextStyle(style);
    times->setColor(compact ? c.textMuted : c.text);
    if (!host)
        return times;
    host->setObjectName(QStringLiteral("schedule-times-next-day"));
    // In a narrow day column the mark gives way; the times themselves are never cut.
    times->setMinimumWidth(times->sizeHint().width());
    auto *row = new QHBoxLayout(host);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // The stretches on both sides keep the times and the mark together in the middle of a wide
    // column.
    row->addStretch(1);
    row->addWidget(times);
    row->addWidget(nextDayMark(t, compact, host));
    row->addStretch(1);
    return host;
}

} // namespace velto::team
