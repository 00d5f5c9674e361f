/*
 * Builds the form dialog for a new or existing booking and keeps it in step with its draft and the
 * data it watches. The draft holds what the user has entered: fields, slot buttons and the typed
 * time write to it, and a reported change comes back through edited() to apply(). A pass of
 * applyNow() reads the providers, asks for the availability that fits the draft, and hands the
 * answer to applySlots() and then applyTables(). A save goes through prepare() before the
 * coroutine behind bookingHost() creates or updates the booking. warmBookingDialog() fetches the
 * same data ahead of opening.
 */
#include "bookings/dialog.h"

#include "bookings/dialog_labels.h"
#include "pages/declared_dialogs.h"

#include "bookings/data/bookings_queries.h"
#include "bookings/data/day.h"
#include "state/forms/form_spec.h"

#include "kit/equal_row.h"
#include "selling/dashes.h"
#include "selling/data/labels.h"
#include "selling/data/tables.h"
#include "selling/phone_rule.h"

#include "pages/dialog_frame.h"
#include "pages/form_choices.h"
#include "pages/form_view.h"
#include "state/errors/request_error.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"

#include "api/codec.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/dates.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/press.h"
#include "kit/foundation/scroll_ancestor.h"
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
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <boost/json/object.hpp>

#include <QCoroTask>

namespace velto::bookings {

namespace {

constexpr int kDialogWidth = 672;

using dialog_parts::dialogLabel;
using dialog_parts::wide;

// The parameters are taken by value because the coroutine's frame must own them: the calling
// lambda returns at the first suspension, and references to its arguments would dangle while the
// request is under way. With an editingId the body is read as an update of that booking, without
// one as a create request.
QCoro::Task<pages::FormSaved> saveBooking(std::shared_ptr<api::DashboardApi> api,
                                          std::optional<QString> editingId,
                                          boost::json::object body)
{
    // Awaited one at a time: GCC 12 mishandles an await on each side of a conditional.
    if (editingId)
        (void)co_await api->bookings().updateBooking(
            *editingId, state::requestOf<api::UpdateBookingRequest>(body));
    else
        (void)co_await api->bookings().createBooking(
            state::requestOf<api::CreateBookingRequest>(body));
    co_return pages::FormSaved{};
}

pages::FormHostSpec bookingHost(const state::Translator &t,
                                const std::optional<api::BookingView> &booking)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("booking-dialog");
    host.fieldPrefix = QStringLiteral("booking");
    host.stale = stale::bookings();
    host.successText
        = t(booking ? QStringLiteral("bookings.updated") : QStringLiteral("bookings.created"));
    // Captures the id alone and by copy, since booking is a reference that may be gone when the
    // user saves. With no booking the id stays empty, and saveBooking() takes that as a create.
    host.save = [id = booking ? std::optional<QString>(booking->id) : std::nullopt](
                    std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
        return saveBooking(std::move(api), id, std::move(body));
    };
    return host;
}

pages::FormDialogSpec bookingFrame(const state::Translator &t, bool edit)
{
    pages::FormDialogSpec frame;
    frame.title
        = t(edit ? QStringLiteral("bookings.editTitle") : QStringLiteral("bookings.newTitle"));
    frame.description
        = t(edit ? QStringLiteral("bookings.editHint") : QStringLiteral("bookings.newHint"));
    frame.saveLabel
        = t(edit ? QStringLiteral("common.save") : QStringLiteral("bookings.confirmBooking"));
    frame.saveKey = QStringLiteral("booking-submit");
    return frame;
}

// A line in the error colour under a block the form cannot give a field frame.
QLabel *errorLabel(QWidget *context, const QString &name)
{
    auto *label = dialogLabel(QString(), design::DashType::small());
    label->setObjectName(name);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, design::VeltoTheme::of(context).colors().errorText());
    label->setPalette(palette);
    label->hide();
    return label;
}

void showError(QLabel *label, const std::optional<QString> &error)
{
    label->setText(error.value_or(QString()));
    label->setVisible(error.has_value());
}

// The dialog's line stands under the tables card, below the fold of a short window: a refusal
// scrolls it into view, else Confirm seems to do nothing.
void revealLine(QWidget *context, QLabel *line)
{
    // The timer dies with context, but the line could be deleted on its own before the call runs,
    // so the pointer is a guarded one that turns null.
    QPointer<QLabel> shown(line);
    // Once the line has its place in the laid-out body.
    QTimer::singleShot(0, context, [shown] {
        // Another pass of applyNow() may have cleared the error before this runs, and scrolling to
        // a hidden line would move the user's view for nothing.
        if (!shown || shown->isHidden())
            return;
        if (QScrollArea *scroll = kit::enclosingScrollArea(shown)) {
            // Showing the line only marks the layout as out of date. Activating it gives the line
            // its real position first; otherwise the scroll could aim at old geometry.
            if (QWidget *body = scroll->widget(); body && body->layout())
                body->layout()->activate();
            scroll->ensureWidgetVisible(shown);
        }
    });
}

} // namespace

// The base class is built before the members, so it reads branchId, date and booking while they
// still hold their values; the moves into m_branchId, m_date and m_entry come after. The body must
// use the members, as the parameters are moved from by then.
BookingDialog::BookingDialog(platform::ProviderContainer &container, QString branchId, QString date,
                             std::optional<api::BookingView> booking, kit::DashOverlayRoute *route,
                             QWidget *parent)
    : FormDialog(container, route,
                 bookingForm(selling::phoneRuleOf(container), branchId, date, booking.has_value()),
                 bookingHost(container.read(state::tProvider), booking),
                 bookingFrame(container.read(state::tProvider), booking.has_value()), parent)
    , m_branchId(std::move(branchId))
    , m_date(std::move(date))
    , m_entry(std::move(booking))
{
    const state::Translator t = container.read(state::tProvider);
    const state::DashFormat format = container.read(state::formatProvider);
    m_zone = format.timezone();
    const bool edit = m_entry.has_value();
    if (cancelButton())
        cancelButton()->setObjectName(QStringLiteral("booking-cancel"));

    // Order matters from here: buildFields() needs m_zone to work out today, and apply() writes to
    // m_errorLine, m_tables and the time block's widgets, so all of them must exist before the
    // first pass. An edit loads its record before that pass, so that the first availability key is
    // built from the booking.
    buildFields(t, format, edit);
    column()->addWidget(buildTablesCard(t, edit));
    m_errorLine = errorLabel(this, QStringLiteral("booking-error"));
    column()->addWidget(m_errorLine);
    if (m_entry)
        load(bookingRecord(format.rules(), m_zone, *m_entry));

    apply();
}

// The guest's confirmation is a choice about sending, not part of the booking: dropping it alone
// loses nothing.
bool BookingDialog::editsToLose() const
{
    if (busy())
        return false;
    // The confirm switch is left out by raising the limit by one. Confirm alone gives 1 > 1,
    // nothing to lose; confirm and a name give 2 > 1; a name alone gives 1 > 0.
    return draft().dirtyCount() > (draft().dirty(bookingKeys::confirm) ? 1 : 0);
}

BookingDialog::~BookingDialog() = default;

// The declared fields in the kit's shapes: the date and party, guest, section and length side
// by side, the start as the time block.
void BookingDialog::buildFields(const state::Translator &t, const state::DashFormat &format,
                                bool edit)
{
    auto *dateBox = qobject_cast<kit::DashDateFormField *>(form()->fieldWidget(bookingKeys::date));
    dateBox->setObjectName(QStringLiteral("booking-date-field"));
    kit::DashDateField *date = dateBox->field();
    date->setObjectName(QStringLiteral("booking-date"));
    date->setLabel(t(QStringLiteral("bookings.date")));
    const QString today
        = serviceToday(format.rules(),
                       epochMs(std::chrono::time_point_cast<std::chrono::microseconds>(
                           m_container.read(platform::clockProvider)->now())),
                       m_zone);
    if (const auto todayParts = parts(today))
        date->setToday(QDate(todayParts->year, todayParts->month, todayParts->day));
    // A new booking cannot be put on a past day, but an edit must still be able to keep the day of
    // a booking already over.
    date->setDisablePast(!edit);

    kit::DashTextField *phone = form()->textField(bookingKeys::phone);
    phone->setPlaceholder(QStringLiteral("01x xxxx xxxx"));
    phone->input()->setTextDirection(Qt::LeftToRight);
    kit::DashTextField *notes = form()->textField(bookingKeys::notes);
    notes->setPlaceholder(t(QStringLiteral("bookings.notesPlaceholder")));
    notes->setMultiline(2, 4);

    kit::DashSelect *section = form()->selectField(bookingKeys::section)->select();
    section->setPlaceholder(t(QStringLiteral("bookings.anySection")));
    // Warms the slots for a section the user seems about to choose. The key is built as in
    // applyNow(), with this section in place of the held one, so a later choice finds the same
    // provider. An empty id is the any-section option and becomes no section at all. If the draft
    // does not yet give a key, nothing is asked.
    section->setOnIntent([this](const QVariant &value) {
        const QString id = value.toString();
        if (const auto key = availabilityKeyOf(
                m_branchId, values(), m_entry ? std::optional<QString>(m_entry->id) : std::nullopt,
                id.isEmpty() ? std::nullopt : std::optional<QString>(id)))
            state::DashPrefetcher(m_container).warm(bookingAvailabilityProvider(*key));
    });

    // Must run before the two setEditor() calls, which use the m_startError and m_customTime it
    // makes.
    QWidget *time = buildTimeSection(t);
    // The setter is empty because applySlots() draws the chosen start from the draft; only the
    // error needs a place here.
    form()->setEditor(bookingKeys::start, {time, [](const QVariant &) {},
                                           [this](const std::optional<QString> &error) {
                                               showError(m_startError, error);
                                           }});
    kit::DashTextInput *custom = m_customTime;
    form()->setEditor(bookingKeys::customTime, {custom,
                                                [custom](const QVariant &value) {
                                                    // Typed text goes into the draft and may come back
                                                    // here. Writing the same text again could move the
                                                    // cursor, so only a different value is set.
                                                    if (custom->text() != value.toString())
                                                        custom->setValue(value.toString());
                                                },
                                                {}});
    // The typed time stands in the time block's row; the form still shows what it holds there.
    QWidget *customWidget = form()->takeField(bookingKeys::customTime);
    customWidget->setObjectName(QStringLiteral("booking-custom-time"));
    m_customRow->insertWidget(0, customWidget);

    // A window 640 wide holds the pairs side by side; the form is the dialog's width less its
    // margins.
    constexpr int kPairWidth = 560;
    form()->placeSideBySide({QStringLiteral("date"), QStringLiteral("party")}, kPairWidth);
    form()->placeSideBySide({QStringLiteral("name"), QStringLiteral("phone")}, kPairWidth);
    form()->placeSideBySide({QStringLiteral("section"), QStringLiteral("duration")}, kPairWidth);
}

// The time block: its title with the busy mark, the offered slots, a typed time and the warning
// shown when the chosen slot is full.
QWidget *BookingDialog::buildTimeSection(const state::Translator &t)
{
    auto *time = new QWidget;
    auto *timeColumn = new QVBoxLayout(time);
    timeColumn->setContentsMargins(0, 0, 0, 0);
    timeColumn->setSpacing(8);
    auto *timeTitle = new QHBoxLayout;
    timeTitle->addWidget(
        dialogLabel(t(QStringLiteral("bookings.time")), design::DashType::bodyMedium()));
    m_slotsBusy = new design::VeltoSpinner(14);
    m_slotsBusy->setObjectName(QStringLiteral("booking-slots-busy"));
    timeTitle->addWidget(m_slotsBusy);
    timeTitle->addStretch(1);
    timeColumn->addLayout(timeTitle);
    auto *offered = new QWidget;
    m_slotsBox = new QVBoxLayout(offered);
    m_slotsBox->setContentsMargins(0, 0, 0, 0);
    timeColumn->addWidget(offered);
    auto *custom = new QHBoxLayout;
    m_customRow = custom;
    m_customTime = new kit::DashTextInput;
    m_customTime->setPlaceholder(QStringLiteral("19:30"));
    m_customTime->setTextDirection(Qt::LeftToRight);
    m_customTime->setAccessibleName(t(QStringLiteral("bookings.customTime")));
    m_customTime->setFixedWidth(112);
    // Typing only keeps the text; "Use time" makes it the start.
    m_customTime->setOnChanged(
        [this](const QString &text) { draft().setValue(bookingKeys::customTime, text); });
    auto *use = new kit::DashButton(t(QStringLiteral("bookings.useTime")));
    use->setObjectName(QStringLiteral("booking-use-time"));
    use->setButtonSize(kit::DashButtonSize::Compact);
    use->setAction([this] { useCustomTime(draft().value(bookingKeys::customTime)); });
    custom->addWidget(use);
    m_chosen = dialogLabel(QString(), design::DashType::small(), true);
    m_chosen->setObjectName(QStringLiteral("booking-chosen"));
    custom->addWidget(m_chosen, 1);
    timeColumn->addLayout(custom);
    m_fullWarning = new QWidget;
    m_fullWarning->setObjectName(QStringLiteral("booking-slot-full"));
    auto *warningRow = new QHBoxLayout(m_fullWarning);
    warningRow->setContentsMargins(0, 0, 0, 0);
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    auto *warningIcon = new design::VeltoIcon(QStringLiteral("alert-triangle"), 14);
    warningIcon->setColor(colors.warning);
    warningRow->addWidget(warningIcon);
    auto *warningText
        = dialogLabel(t(QStringLiteral("bookings.slotFullHint")), design::DashType::small());
    QPalette warningPalette = warningText->palette();
    warningPalette.setColor(QPalette::WindowText, colors.warning);
    warningText->setPalette(warningPalette);
    warningRow->addWidget(warningText, 1);
    timeColumn->addWidget(m_fullWarning);
    m_startError = errorLabel(this, QStringLiteral("booking-start-error"));
    timeColumn->addWidget(m_startError);
    return time;
}

// A declared switch of the tables card, taken out of the form into the card.
QWidget *BookingDialog::switchIn(const state::FormKey<bool> &key, const QString &name)
{
    form()->switchField(key)->toggle()->setObjectName(name);
    return form()->takeField(key);
}

// The tables card: the manual choice with its grid, the override and, for a new booking, the
// guest confirmation.
QWidget *BookingDialog::buildTablesCard(const state::Translator &t, bool edit)
{
    auto *tables = new kit::DashCard(nullptr, nullptr, 12);
    tables->setObjectName(QStringLiteral("booking-tables"));
    auto *tablesHolder = new QWidget;
    auto *tablesColumn = new QVBoxLayout(tablesHolder);
    tablesColumn->setContentsMargins(0, 0, 0, 0);
    tablesColumn->setSpacing(10);
    tablesColumn->addWidget(
        switchIn(bookingKeys::manualTables, QStringLiteral("booking-manual-tables")));
    // Shown while the tables are ticked by hand; its switch above says what it is. The host's
    // wrapping check chips stand for the grid of table tiles: a form's choices are made one way.
    m_tables = new pages::FormChoices(*form(), bookingKeys::tables, t);
    m_tables->field()->setLabel(QString());
    tablesColumn->addWidget(form()->takeField(bookingKeys::tables));
    tablesColumn->addWidget(switchIn(bookingKeys::force, QStringLiteral("booking-force")));
    if (!edit)
        tablesColumn->addWidget(
            switchIn(bookingKeys::confirm, QStringLiteral("booking-confirmation")));
    tables->setChild(tablesHolder);
    return tables;
}

BookingFormValues BookingDialog::values() const
{
    return bookingValuesOf(draft());
}

bool BookingDialog::confirmGuest() const
{
    return draft().value(bookingKeys::confirm);
}

// Searches m_slots, so applySlots() fills that list before it asks. The match is on the exact
// instant: with 19:00 and 19:30 offered, a typed 19:15 matches nothing and counts as off the grid.
// No start picked gives no slot either.
std::optional<api::SlotAvailability> BookingDialog::matchingSlot() const
{
    const auto picked = values().picked;
    if (!picked)
        return std::nullopt;
    for (const api::SlotAvailability &slot : m_slots)
        if (slot.startsAt == *picked)
            return slot;
    return std::nullopt;
}

void BookingDialog::apply()
{
    // The fields report what apply() itself shows; those echoes change nothing.
    if (m_applying)
        return;
    // edited() tests this flag too: a date written by refill() during a pass must not drop the
    // start that came with it.
    m_applying = true;
    applyNow();
    m_applying = false;
}

void BookingDialog::applyNow()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const auto settings = m_watcher.watch(bookingSettingsProvider(m_branchId));
    const auto tables = m_watcher.watch(selling::floorTablesProvider(m_branchId));
    const auto sections = m_watcher.watch(selling::floorSectionsProvider(m_branchId));

    // An untouched edit follows the booking's live changes; a save on its way holds it still.
    if (m_entry && !busy() && !draft().touched()) {
        // The day watched is m_date, the one the dialog was opened for, not the date in the draft.
        // If the list has not arrived or no longer holds the booking, the draft stays as it is.
        const auto day = m_watcher.watch(bookingDayProvider({m_branchId, m_date}));
        if (const auto *list = day.value())
            for (const api::BookingView &booking : *list)
                if (booking.id == m_entry->id) {
                    // Refilling comes before values() is read below, so the slots asked for fit
                    // the refreshed booking. It writes over what the draft holds, which is why one
                    // touched field is enough to stop it.
                    refill(bookingRecord(format.rules(), m_zone, booking));
                    break;
                }
    }

    form()->setPlaceholder(bookingKeys::duration, settings.value() ? QString::number(
                                                      settings.value()->defaultDurationMinutes)
                                                                   : QStringLiteral("90"));
    std::vector<kit::DashOption> options{
        kit::dashOption(QString(), t(QStringLiteral("bookings.anySection")))};
    if (const auto *list = sections.value())
        for (const api::FloorSection &section : *list)
            options.push_back(kit::dashOption(section.id, section.name));
    QStringList optionsShown;
    for (const kit::DashOption &option : options)
        optionsShown << option.value.toString() + option.label;
    // Options are set again only when an id or a label differs from the last set, so a pass caused
    // by typing does not rebuild the select under the user. A change of language counts too,
    // through the label of the first option.
    if (optionsShown != m_sectionsShown) {
        m_sectionsShown = optionsShown;
        form()->setOptions(bookingKeys::section, std::move(options));
    }
    m_offered = selling::activeTablesByLabel(tables.value());

    const BookingFormValues shown = values();
    const auto key = availabilityKeyOf(m_branchId, shown,
                                       m_entry ? std::optional<QString>(m_entry->id) : std::nullopt,
                                       shown.section);
    // When the draft gives no key, no request is made and this empty answer stands in.
    // applySlots() then clears the old slots; keeping the last answer would offer times for
    // another party or day.
    platform::AsyncValue<api::AvailabilityResponse> answer
        = platform::AsyncValue<api::AvailabilityResponse>::data({});
    if (key)
        answer = m_watcher.watch(bookingAvailabilityProvider(*key));
    // applySlots() stores the new slots in m_slots, and applyTables() looks up the chosen one
    // there for its hint. Swapped, the hint would speak of the previous answer.
    applySlots(answer);
    applyTables();

    // The line is written only here, from m_error. Whoever sets or clears m_error must call
    // apply() afterwards, or the screen keeps the old text.
    m_errorLine->setVisible(m_error.has_value());
    m_errorLine->setText(m_error.value_or(QString()));
}

// The form's change, as its fields report it: a new day drops the start.
void BookingDialog::edited(const QString &key)
{
    // The start is a full instant, not a time of day: with 19:30 on the 12th picked, moving the
    // date to the 13th would leave the start on the 12th. During a pass of apply() the date comes
    // from the record along with its own start, so that one is kept.
    if (key == bookingKeys::date && !m_applying)
        draft().setValue(bookingKeys::start, QString());
    apply();
}

void BookingDialog::setDay(const QString &day)
{
    draft().setValue(bookingKeys::date, day);
}

void BookingDialog::setParty(const QString &party)
{
    // As typed: a party that does not read is refused by the field's check.
    draft().setValue(bookingKeys::party, party);
}

void BookingDialog::pick(const api::ApiDateTime &startsAt)
{
    draft().setValue(bookingKeys::start, api::encDateTime(startsAt));
}

// Turns a typed time into a start on the form's day. The text must first pass isCustomTime(), then
// name an instant in m_zone: 19:30 becomes that day's 19:30 in milliseconds and is stored encoded.
// If either step fails, the line shows the time error and the start picked before stays.
void BookingDialog::useCustomTime(const QString &text)
{
    draft().setValue(bookingKeys::customTime, text);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const auto at = isCustomTime(text) ? localInstant(format.rules(), values().day, text, m_zone)
                                       : std::nullopt;
    if (!at) {
        m_error = m_container.read(state::tProvider)(QStringLiteral("bookings.errTime"));
        apply();
        revealLine(this, m_errorLine);
        return;
    }
    m_error.reset();
    // When setValue() answers false, as for a start already held, no reported change leads to
    // apply(), so it is called here to take the old error off the screen.
    if (!draft().setValue(bookingKeys::start,
                          api::encDateTime(api::ApiDateTime(std::chrono::milliseconds(*at)))))
        apply();
}

void BookingDialog::setName(const QString &name)
{
    draft().setValue(bookingKeys::name, name);
}

void BookingDialog::setPhone(const QString &phone)
{
    draft().setValue(bookingKeys::phone, phone);
}

// Answers whether the save may go on to the host. An invalid draft also gets true, because the
// host then refuses it with its errors under the fields; false would stop that check from running.
bool BookingDialog::prepare()
{
    // The guest's fields first, each under its field (the host's check); then the start and the
    // party, which the dialog's line tells.
    if (!draft().valid())
        return true;
    const state::Translator t = m_container.read(state::tProvider);
    const BookingFormValues shown = values();
    m_error.reset();
    // One message at a time, the start before the party: with no start and a party of 0 the line
    // asks for the slot, and the party is told on the next try.
    if (!shown.picked)
        m_error = t(QStringLiteral("bookings.errSlot"));
    else if (partyOf(shown.party) <= 0)
        m_error = t(QStringLiteral("bookings.errParty"));
    // Runs on success as well, so a message from an earlier try goes away before the save.
    apply();
    if (!m_error)
        return true;
    revealLine(this, m_errorLine);
    return false;
}

// A refusal no field takes shows in the dialog's line.
void BookingDialog::failureTold(const QString &text)
{
    m_error = text;
    apply();
    revealLine(this, m_errorLine);
}

kit::DashOverlayRoute *showBookingDialog(QWidget *context, platform::ProviderContainer &container,
                                         const std::optional<api::BookingView> &booking,
                                         const QString &branchId, const QString &date)
{
    return pages::showFormDialog(
        context,
        [&container, booking, branchId, date](kit::DashOverlayRoute *route) {
            return new BookingDialog(container, branchId, date, booking, route);
        },
        kDialogWidth);
}

void warmBookingDialog(platform::ProviderContainer &container,
                       const std::optional<api::BookingView> &booking, const QString &branchId,
                       const QString &date)
{
    state::DashPrefetcher prefetch(container);
    prefetch.warm(bookingSettingsProvider(branchId));
    prefetch.warm(selling::floorTablesProvider(branchId));
    prefetch.warm(selling::floorSectionsProvider(branchId));
    if (booking)
        prefetch.warm(bookingDayProvider({branchId, date}));
    const state::DashFormat format = container.read(state::formatProvider);
    // This must equal the key that applyNow() builds on opening, or the warmed answer goes unused
    // and the dialog asks again. A key without a party is skipped.
    const AvailabilityKey key
        = bookingDialogOpenKey(format.rules(), format.timezone(), branchId, date, booking);
    if (key.partySize > 0)
        prefetch.warm(bookingAvailabilityProvider(key));
}

} // namespace velto::bookings

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kBookingDialogOpens("booking-dialog", "/bookings",
                                                       "bookings-new", "branch");

} // namespace
