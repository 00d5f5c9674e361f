/*
 * Draws the two parts of the dialog that depend on availability: the start times as buttons with
 * the line on the chosen one, and the tables switch with its chips. applySlots() takes the answer
 * of a pass, keeps its slots in m_slots and rebuilds the buttons only when its key of shown values
 * has changed. A tap goes through pick() into the draft, and the pass that follows redraws the
 * choice. applyTables() runs after it, since its hint looks up the chosen slot in m_slots.
 */
#include "bookings/dialog.h"

#include "bookings/dialog_labels.h"

#include "bookings/data/bookings_queries.h"
#include "bookings/data/day.h"

#include "kit/equal_row.h"
#include "selling/dashes.h"
#include "selling/data/labels.h"
#include "selling/data/tables.h"
#include "selling/phone_rule.h"

#include "pages/dialog_frame.h"
#include "pages/form_view.h"
#include "state/errors/request_error.h"

#include "api/codec.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/dates.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/press.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "platform/clock.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/data/stale_paths.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/icons.h"
#include "design/states.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QDate>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::bookings {

namespace {

using dialog_parts::dialogLabel;
using dialog_parts::wide;

// A button keeps the state it was built with; a new choice or answer replaces it in applySlots().
// A full slot is marked but still takes taps, and the warning in the time block then tells the
// user.
class SlotButton : public kit::DashPressable
{
public:
    SlotButton(const QString &label, bool selected, bool full, const QString &fullText,
               std::function<void()> onTap)
        : m_label(label)
        , m_chosen(selected)
        , m_full(full)
    {
        setFixedHeight(44);
        setSemanticLabel(full ? label + QStringLiteral(", ") + fullText : label);
        if (full)
            setToolTip(fullText);
        setSelected(selected);
        setChecked(selected);
        setOnTap(std::move(onTap));
    }
    [[nodiscard]] QSize sizeHint() const override { return {72, 44}; }
    [[nodiscard]] bool full() const { return m_full; }
    [[nodiscard]] bool chosen() const { return m_chosen; }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const kit::DashPressState &state) override
    {
        const design::VeltoColors &c = colors();
        // The outline is drawn half a pixel in, so a pen one wide covers whole pixels: a rect 72
        // wide gives 0.5 to 71.5, and the left stroke fills 0 to 1 instead of blurring over two.
        const QRectF face = rect.adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath outline;
        outline.addRoundedRect(face, 6, 6);
        QColor ink = c.text;
        // Chosen is tested before full, so a slot that is both looks chosen.
        if (m_chosen) {
            painter.fillPath(outline, c.ink);
            painter.setPen(QPen(c.ink, 1));
            painter.drawPath(outline);
            ink = c.onInk;
        } else if (m_full) {
            painter.setPen(QPen(c.border, 1, Qt::SolidLine, Qt::FlatCap));
            selling::drawDashed(painter, outline, 4, 4);
            ink = design::withAlpha(c.textFaint, 0.6);
        } else {
            if (state.highlighted())
                painter.fillPath(outline, c.inkSoft);
            painter.setPen(QPen(c.border, 1));
            painter.drawPath(outline);
        }
        kit::dashFocusRing(painter, face, state, 6, c);
        painter.setFont(design::DashType::mono().font());
        painter.setPen(ink);
        // Arabic times read "08:00 م" right to left, as the lists show them.
        painter.setLayoutDirection(layoutDirection());
        painter.drawText(rect, Qt::AlignCenter, m_label);
    }

private:
    QString m_label;
    bool m_chosen;
    bool m_full;
};

} // namespace

void BookingDialog::applySlots(const platform::AsyncValue<api::AvailabilityResponse> &answer)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    // Filled before matchingSlot() is asked below, which searches this list; an answer without a
    // value empties it.
    m_slots = answer.value() ? answer.value()->timeSlots : QList<api::SlotAvailability>();
    const BookingFormValues values = this->values();
    const bool awaiting = state::awaitingFirst(answer);
    m_slotsBusy->setVisible(answer.isLoading());
    const auto matching = matchingSlot();
    // Whatever the buttons show has to be in this list; a value left out could change and leave
    // the old row standing. Picking 19:30 after 19:00 changes only the picked instant, and that is
    // enough to rebuild.
    QStringList shown{t.language(), QString::number(awaiting), QString::number(wide(this))};
    if (values.picked)
        shown << QString::number(epochMs(*values.picked));
    for (const api::SlotAvailability &slot : m_slots)
        shown << slot.toString();
    const QString key = shown.join(QChar(0x1F));
    if (key != m_slotsShown) {
        m_slotsShown = key;
        // A tap on one of these buttons leads through pick() to this loop while the button's own
        // handler is still running, so the widget is deleted later, from the event loop. The
        // layout item belongs to the caller after takeAt() and can go at once.
        while (QLayoutItem *item = m_slotsBox->takeAt(0)) {
            if (QWidget *widget = item->widget())
                widget->deleteLater();
            delete item;
        }
        // While the first answer is awaited an empty grid stands here, as the no-slots text would
        // claim something not yet known.
        if (!m_slots.isEmpty() || awaiting) {
            std::vector<QWidget *> buttons;
            QPointer<BookingDialog> self(this);
            for (const api::SlotAvailability &slot : m_slots) {
                const api::ApiDateTime at = slot.startsAt;
                auto *button = new SlotButton(format.fmtTime(state::Instant(at)),
                                              values.picked == at, !slot.available,
                                              t(QStringLiteral("bookings.slotFull")), [self, at] {
                                                  if (self)
                                                      self->pick(at);
                                              });
                button->setObjectName(QStringLiteral("slot-") + api::encDateTime(at));
                buttons.push_back(button);
            }
            auto *grid = new kit::OpsEqualRow(std::move(buttons),
                                              [](int width) { return width >= 640 ? 6 : 4; });
            grid->setObjectName(QStringLiteral("booking-slots"));
            m_slotsBox->addWidget(grid);
        } else {
            auto *none = dialogLabel(t(QStringLiteral("bookings.noSlots")),
                                     design::DashType::small(), true);
            none->setObjectName(QStringLiteral("booking-no-slots"));
            m_slotsBox->addWidget(none);
        }
    }
    if (values.picked) {
        const state::Instant at(*values.picked);
        // A typed time past midnight rolls onto a later day; the line says which.
        QString time = format.fmtTime(at);
        // With the form on the 12th, a start on the 12th shows its time alone, one on the 13th
        // gets the next-day wording, and one on the 14th shows date and time.
        const QString pickedDay = serviceToday(format.rules(), epochMs(*values.picked), m_zone);
        if (pickedDay == addBookingDays(values.day, 1))
            time = selling::translateWith(t, QStringLiteral("bookings.nextDay"), {{"time", time}});
        else if (pickedDay != values.day)
            time = format.fmtDateTime(at);
        QString line
            = selling::translateWith(t, QStringLiteral("bookings.chosen"), {{"time", time}});
        if (!matching)
            line += QStringLiteral(" · ") + t(QStringLiteral("bookings.offGrid"));
        m_chosen->setText(line);
    } else {
        m_chosen->clear();
    }
    // Needs an offered slot that is full: a typed time off the grid matches none and brings no
    // warning. Tables ticked by hand hide it too.
    m_fullWarning->setVisible(matching && !matching->available && !values.manualTables);
}

void BookingDialog::applyTables()
{
    const state::Translator t = m_container.read(state::tProvider);
    const BookingFormValues values = this->values();
    form()
        ->switchField(bookingKeys::manualTables)
        ->setHint(tablesHint(t, values, m_offered, matchingSlot()));
    // The floor's order, each table with its seats; the chips change only with the floor.
    std::vector<kit::DashOption> options;
    options.reserve(std::size_t(m_offered.size()));
    for (const api::FloorTable &table : m_offered) {
        kit::DashOption option = kit::dashOption(table.id, table.label);
        option.detail = QString::number(table.seats);
        options.push_back(std::move(option));
    }
    m_tables->setOptions(std::move(options));
    // Only the visibility changes here; the ticked tables in the draft are left alone.
    m_tables->setVisible(values.manualTables);
}

} // namespace velto::bookings
