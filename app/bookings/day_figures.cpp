/*
 * Builds the figures of a day's bookings: four stat cards and a warning box with a button for each
 * booking that still needs a table. show() hands the day to both parts; each lists the values it
 * compares and returns early when they are unchanged. Otherwise the part's widgets are built anew
 * rather than updated, with the texts read from the container at that moment. The buttons answer
 * through the two callbacks given at construction.
 */
#include "bookings/day_figures.h"

#include "bookings/data/day.h"
#include "bookings/notice.h"

#include "kit/buttons.h"
#include "kit/equal_row.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/stats.h"
#include "state/data/core_providers.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"

#include "design/theme.h"

#include <QVBoxLayout>
#include <QWidget>

namespace velto::bookings {

BookingDayFigures::BookingDayFigures(platform::ProviderContainer &container, QVBoxLayout *layout,
                                     BookingAction open, BookingAction warm)
    : m_container(container)
    , m_open(std::move(open))
    , m_warm(std::move(warm))
{
    // 4 stat columns from 1024 wide, 2 from 640, else 1.
    m_stats = new kit::OpsEqualRow({}, [](int width) {
        return width >= 1024 ? 4 : width >= 640 ? 2 : 1;
    });
    m_stats->setObjectName(QStringLiteral("bookings-stats"));
    layout->addWidget(m_stats);

    // The holder keeps its place in the page from the start, hidden and without margins, so
    // showNeedsTable only swaps the box inside it.
    m_needsTable = new QWidget;
    new QVBoxLayout(m_needsTable);
    m_needsTable->layout()->setContentsMargins(0, 0, 0, 0);
    m_needsTable->hide();
    layout->addWidget(m_needsTable);
}

void BookingDayFigures::show(const QList<api::BookingView> &day, bool awaiting, bool canEdit)
{
    showStats(day, awaiting);
    showNeedsTable(day, canEdit);
}

void BookingDayFigures::showStats(const QList<api::BookingView> &day, bool awaiting)
{
    const state::Translator t = m_container.read(state::tProvider);
    const DayTotals totals = DayTotals::of(day);
    // The language is compared because labels are translated when the cards are made; without it a
    // language switch would keep the old words. `awaiting` is compared so that the loading look
    // ends even when the totals stay the same, as on a day with 0 bookings.
    if (!m_statsShown.changed({t.language(), QString::number(awaiting),
                               QString::number(totals.bookings), QString::number(totals.covers),
                               QString::number(totals.seated), QString::number(totals.noShows)}))
        return;
    const auto card = [&](const char *label, qint64 value, const char *icon,
                          design::DashTone tone) -> QWidget * {
        kit::DashStatCardSpec spec;
        spec.label = t(QString::fromLatin1(label));
        spec.value = double(value);
        spec.icon = QString::fromLatin1(icon);
        spec.tone = tone;
        spec.loading = awaiting;
        auto *widget = new kit::DashStatCard(spec);
        widget->setObjectName(QString::fromLatin1(label));
        // The label key doubles as the object name and as the entry in m_statsCounted. The first
        // card of a name that has a figure only enters it; a later one finds the name and is set
        // as counted, so going from 12 to 13 covers does not count up again.
        if (kit::DashStatValue *figure = widget->figure()) {
            if (m_statsCounted.contains(widget->objectName()))
                figure->number()->setCounted();
            else
                m_statsCounted.insert(widget->objectName());
        }
        return widget;
    };
    m_stats->setCells(
        {card("bookings.statBookings", totals.bookings, "calendar-days", design::DashTone::Neutral),
         card("bookings.statCovers", totals.covers, "users", design::DashTone::Neutral),
         card("bookings.statSeated", totals.seated, "armchair", design::DashTone::Neutral),
         card("bookings.statNoShow", totals.noShows, "user-x",
              totals.noShows >= 1 ? design::DashTone::Danger : design::DashTone::Neutral)});
}

void BookingDayFigures::showNeedsTable(const QList<api::BookingView> &day, bool canEdit)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    QList<api::BookingView> waiting;
    for (const api::BookingView &booking : day)
        if (booking.needsTable)
            waiting.append(booking);
    QStringList shown{t.language(), QString::number(canEdit)};
    for (const api::BookingView &booking : waiting)
        shown << booking.toString();
    if (!m_needsShown.changed(shown))
        return;
    // deleteLater waits for the event loop, so a button whose own press led here is not destroyed
    // while its handler still runs. Direct children are enough, as the box takes its contents with
    // it.
    for (QWidget *child :
         m_needsTable->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->deleteLater();
    m_needsTable->setVisible(!waiting.isEmpty());
    if (waiting.isEmpty())
        return;
    state::TranslateOptions options;
    options.count = double(waiting.size());
    options.args["count"] = qint64(waiting.size());
    auto *buttons = new QWidget;
    auto *row = new kit::DashWrapLayout(buttons, 8, 8);
    row->setContentsMargins(0, 0, 0, 0);
    for (const api::BookingView &booking : waiting) {
        // The Unicode isolates U+2066 and U+2069 keep the time in left-to-right order when the
        // rest of the label runs right to left.
        auto *button
            = new kit::DashButton(QChar(0x2066) + format.fmtTime(state::Instant(booking.startsAt))
                                  + QChar(0x2069) + QStringLiteral(" · ") + booking.guestName
                                  + QStringLiteral(" · ") + QString::number(booking.partySize));
        button->setObjectName(QStringLiteral("needs-table-") + booking.id);
        button->setButtonSize(kit::DashButtonSize::Compact);
        button->setEnabled(canEdit);
        // The booking is captured by value, since `waiting` is gone by the time the button is
        // pressed.
        button->setAction([this, booking] { m_open(booking); });
        button->setOnIntent([this, booking] { m_warm(booking); });
        row->addWidget(button);
    }
    auto *box = new BookingNotice(QStringLiteral("alert-triangle"),
                                  t(QStringLiteral("bookings.needsTableTitle"), options), buttons,
                                  design::DashTone::Warning);
    box->setObjectName(QStringLiteral("bookings-needs-table"));
    m_needsTable->layout()->addWidget(box);
}

} // namespace velto::bookings
