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
#include "kit/misc.h"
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

constexpr int kDialogWidth = 672;

using dialog_parts::dialogLabel;
using dialog_parts::wide;

// Two controls side by side from a window 640 wide, one above the other below it.
QWidget *pair(QWidget *context, QWidget *a, QWidget *b)
{
    auto *box = new QWidget;
    auto *layout
        = new QBoxLayout(wide(context) ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(a, 1, Qt::AlignTop);
    layout->addWidget(b, 1, Qt::AlignTop);
    return box;
}

QWidget *switchRow(const QString &title, const std::optional<QString> &subtitle,
                   kit::DashSwitch *toggle, QLabel **subtitleLabel = nullptr)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(dialogLabel(title, design::DashType::bodyMedium()));
    if (subtitle) {
        auto *small = dialogLabel(*subtitle, design::DashType::small(), true);
        texts->addWidget(small);
        if (subtitleLabel)
            *subtitleLabel = small;
    }
    line->addLayout(texts, 1);
    toggle->setLabel(title);
    line->addWidget(toggle, 0, Qt::AlignVCenter);
    return row;
}

QCoro::Task<> runSave(QPointer<BookingDialog> dialog, QPointer<kit::DashOverlayRoute> route,
                      platform::ProviderContainer *container, std::optional<QString> editingId,
                      api::CreateBookingRequest create, api::UpdateBookingRequest update,
                      std::function<void(std::optional<QString>)> finished)
{
    const state::Translator t = container->read(state::tProvider);
    const state::StaleMarker bookingsStale(*container, stale::bookings());
    const auto api = container->read(state::apiProvider);
    try {
        if (editingId)
            (void)co_await api->bookings().updateBooking(*editingId, std::move(update));
        else
            (void)co_await api->bookings().createBooking(std::move(create));
    } catch (...) {
        const QString text = state::requestErrorText(std::current_exception(), t);
        if (dialog)
            finished(text);
        co_return;
    }
    bookingsStale();
    if (!dialog)
        co_return;
    finished(std::nullopt);
    kit::DashToast::success(dialog, t(editingId ? QStringLiteral("bookings.updated")
                                                : QStringLiteral("bookings.created")));
    if (route)
        route->pop();
}

} // namespace

BookingDialog::BookingDialog(platform::ProviderContainer &container, QString branchId, QString date,
                             std::optional<api::BookingView> booking, kit::DashOverlayRoute *route,
                             QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_branchId(std::move(branchId))
    , m_date(std::move(date))
    , m_entry(std::move(booking))
    , m_route(route)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("booking-dialog"));
    const state::Translator t = container.read(state::tProvider);
    const state::DashFormat format = container.read(state::formatProvider);
    m_zone = format.timezone();
    const bool edit = m_entry.has_value();

    pages::DialogFrameSpec spec;
    spec.title
        = t(edit ? QStringLiteral("bookings.editTitle") : QStringLiteral("bookings.newTitle"));
    spec.description
        = t(edit ? QStringLiteral("bookings.editHint") : QStringLiteral("bookings.newHint"));
    spec.cancelLabel = t(QStringLiteral("common.cancel"));
    spec.submitLabel
        = t(edit ? QStringLiteral("common.save") : QStringLiteral("bookings.confirmBooking"));
    spec.submitKey = QStringLiteral("booking-submit");
    spec.onSubmit = [this] { submit(); };
    const pages::DialogFrame frame = pages::buildDialogFrame(this, route, std::move(spec));
    m_submit = frame.submit;
    if (frame.cancel)
        frame.cancel->setObjectName(QStringLiteral("booking-cancel"));
    QVBoxLayout *column = frame.column;

    // The date shows its label above it as the party beside it does, so the two line up.
    auto *dateBox = new kit::DashDateFormField;
    dateBox->setLabel(t(QStringLiteral("bookings.date")));
    m_dateField = dateBox->field();
    m_dateField->setObjectName(QStringLiteral("booking-date"));
    m_dateField->setLabel(t(QStringLiteral("bookings.date")));
    const QString today
        = serviceToday(format.rules(),
                       epochMs(std::chrono::time_point_cast<std::chrono::microseconds>(
                           container.read(platform::clockProvider)->now())),
                       m_zone);
    if (const auto todayParts = parts(today))
        m_dateField->setToday(QDate(todayParts->year, todayParts->month, todayParts->day));
    m_dateField->setDisablePast(!edit);
    m_dateField->setOnChanged(
        [this](const QDate &day) { setDay(bookingYmd(day.year(), day.month(), day.day())); });
    m_party = new kit::DashTextField;
    m_party->setObjectName(QStringLiteral("booking-party"));
    m_party->setLabel(t(QStringLiteral("bookings.party")));
    m_party->input()->setTextDirection(Qt::LeftToRight);
    m_party->setOnChanged([this](const QString &text) { setParty(text); });
    column->addWidget(pair(this, dateBox, m_party));

    column->addWidget(buildTimeSection(t));

    m_name = new kit::DashTextField;
    m_name->setObjectName(QStringLiteral("booking-name"));
    m_name->setLabel(t(QStringLiteral("bookings.guestName")));
    m_name->setOnChanged([this](const QString &text) { setName(text); });
    m_phone = new kit::DashTextField;
    m_phone->setObjectName(QStringLiteral("booking-phone"));
    m_phone->setLabel(t(QStringLiteral("bookings.phone")));
    m_phone->setPlaceholder(QStringLiteral("01x xxxx xxxx"));
    m_phone->input()->setTextDirection(Qt::LeftToRight);
    m_phone->input()->setMaxLength(32);
    m_phone->setOnChanged([this](const QString &text) { setPhone(text); });
    column->addWidget(pair(this, m_name, m_phone));

    m_section = new kit::DashSelectField({}, t(QStringLiteral("bookings.section")));
    m_section->setObjectName(QStringLiteral("booking-section"));
    m_section->select()->setPlaceholder(t(QStringLiteral("bookings.anySection")));
    m_section->select()->setOnChanged([this](const QVariant &value) {
        const QString id = value.toString();
        setSection(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
    });
    m_section->select()->setOnIntent([this](const QVariant &value) {
        const QString id = value.toString();
        if (const auto key
            = availabilityKeyOf(m_branchId, m_values,
                                m_editing ? std::optional<QString>(m_editing->id) : std::nullopt,
                                id.isEmpty() ? std::nullopt : std::optional<QString>(id)))
            state::DashPrefetcher(m_container).warm(bookingAvailabilityProvider(*key));
    });
    m_duration = new kit::DashTextField;
    m_duration->setObjectName(QStringLiteral("booking-duration"));
    m_duration->setLabel(t(QStringLiteral("bookings.duration")));
    m_duration->input()->setTextDirection(Qt::LeftToRight);
    m_duration->setOnChanged([this](const QString &text) {
        if (m_applying)
            return;
        m_values.duration = text;
        apply();
    });
    column->addWidget(pair(this, m_section, m_duration));

    m_notes = new kit::DashTextField;
    m_notes->setObjectName(QStringLiteral("booking-notes"));
    m_notes->setLabel(t(QStringLiteral("bookings.notes")));
    m_notes->setPlaceholder(t(QStringLiteral("bookings.notesPlaceholder")));
    m_notes->setMultiline(2, 4);
    m_notes->setOnChanged([this](const QString &text) {
        if (m_applying)
            return;
        m_values.notes = text;
        apply();
    });
    column->addWidget(m_notes);

    column->addWidget(buildTablesCard(t, edit));

    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    m_errorLine = dialogLabel(QString(), design::DashType::small());
    m_errorLine->setObjectName(QStringLiteral("booking-error"));
    QPalette errorPalette = m_errorLine->palette();
    errorPalette.setColor(QPalette::WindowText, colors.errorText());
    m_errorLine->setPalette(errorPalette);
    m_errorLine->hide();
    column->addWidget(m_errorLine);

    QPointer<BookingDialog> self(this);
    pages::guardLeavingWhile(
        route, this, [self] { return self && !self->m_busy && self->m_values != self->m_seeded; },
        t);
    seed(m_entry);
    apply();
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
    m_customTime = new kit::DashTextInput;
    m_customTime->setObjectName(QStringLiteral("booking-custom-time"));
    m_customTime->setPlaceholder(QStringLiteral("19:30"));
    m_customTime->setTextDirection(Qt::LeftToRight);
    m_customTime->setAccessibleName(t(QStringLiteral("bookings.customTime")));
    m_customTime->setFixedWidth(112);
    m_customTime->setOnChanged([this](const QString &text) {
        if (!m_applying)
            m_values.customTime = text;
    });
    custom->addWidget(m_customTime);
    auto *use = new kit::DashButton(t(QStringLiteral("bookings.useTime")));
    use->setObjectName(QStringLiteral("booking-use-time"));
    use->setButtonSize(kit::DashButtonSize::Compact);
    use->setAction([this] { useCustomTime(m_values.customTime); });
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
    return time;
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
    m_manual = new kit::DashSwitch;
    m_manual->setObjectName(QStringLiteral("booking-manual-tables"));
    m_manual->setOnChanged([this](bool on) { setManualTables(on); });
    tablesColumn->addWidget(
        switchRow(t(QStringLiteral("bookings.chooseTables")), QString(), m_manual, &m_autoHint));
    m_autoHint->setObjectName(QStringLiteral("booking-auto-hint"));
    auto *grid = new QWidget;
    m_tablesBox = new QVBoxLayout(grid);
    m_tablesBox->setContentsMargins(0, 0, 0, 0);
    tablesColumn->addWidget(grid);
    m_force = new kit::DashSwitch;
    m_force->setObjectName(QStringLiteral("booking-force"));
    m_force->setOnChanged([this](bool on) { setForce(on); });
    tablesColumn->addWidget(switchRow(t(QStringLiteral("bookings.force")),
                                      t(QStringLiteral("bookings.forceHint")), m_force));
    if (!edit) {
        m_confirmSwitch = new kit::DashSwitch;
        m_confirmSwitch->setObjectName(QStringLiteral("booking-confirmation"));
        m_confirmSwitch->setOnChanged([this](bool on) {
            if (m_applying)
                return;
            m_confirm = on;
            m_confirmSwitch->setValue(on);
            apply();
        });
        tablesColumn->addWidget(switchRow(t(QStringLiteral("bookings.sendConfirmation")),
                                          std::nullopt, m_confirmSwitch));
    }
    tables->setChild(tablesHolder);
    return tables;
}

void BookingDialog::seed(const std::optional<api::BookingView> &booking)
{
    const state::DashFormat format = m_container.read(state::formatProvider);
    m_editing = booking;
    m_values = seedBookingForm(format.rules(), m_zone, selling::phoneRuleOf(m_container),
                               m_branchId, m_date, booking);
    m_seeded = m_values;
    showValues();
}

void BookingDialog::showValues()
{
    const bool applying = std::exchange(m_applying, true);
    if (const auto ymd = parts(m_values.day))
        m_dateField->setValue(QDate(ymd->year, ymd->month, ymd->day));
    const auto show = [](kit::DashTextField *field, const QString &value) {
        if (field->value() != value)
            field->setValue(value);
    };
    show(m_party, m_values.party);
    show(m_name, m_values.name);
    show(m_phone, m_values.phone);
    show(m_duration, m_values.duration);
    show(m_notes, m_values.notes);
    m_customTime->setValue(m_values.customTime);
    m_manual->setValue(m_values.manualTables);
    m_force->setValue(m_values.force);
    if (m_confirmSwitch)
        m_confirmSwitch->setValue(m_confirm);
    m_section->select()->setValue(m_values.section.value_or(QString()));
    m_applying = applying;
}

std::optional<api::SlotAvailability> BookingDialog::matchingSlot() const
{
    if (!m_values.picked)
        return std::nullopt;
    for (const api::SlotAvailability &slot : m_slots)
        if (slot.startsAt == *m_values.picked)
            return slot;
    return std::nullopt;
}

void BookingDialog::apply()
{
    // The fields report what apply() itself shows; those echoes change nothing.
    if (m_applying)
        return;
    m_applying = true;
    applyNow();
    m_applying = false;
}

void BookingDialog::applyNow()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    (void)m_watcher.watch(state::formatProvider);
    const auto settings = m_watcher.watch(bookingSettingsProvider(m_branchId));
    const auto tables = m_watcher.watch(selling::floorTablesProvider(m_branchId));
    const auto sections = m_watcher.watch(selling::floorSectionsProvider(m_branchId));

    // An untouched edit follows the booking's live changes.
    if (m_entry && !m_busy && m_values == m_seeded) {
        const auto day = m_watcher.watch(bookingDayProvider({m_branchId, m_date}));
        if (const auto *list = day.value())
            for (const api::BookingView &booking : *list)
                if (booking.id == m_entry->id) {
                    if (!m_editing || booking.toString() != m_editing->toString())
                        seed(booking);
                    break;
                }
    }

    m_duration->setPlaceholder(settings.value()
                                   ? QString::number(settings.value()->defaultDurationMinutes)
                                   : QStringLiteral("90"));
    std::vector<kit::DashOption> options{
        kit::dashOption(QString(), t(QStringLiteral("bookings.anySection")))};
    if (const auto *list = sections.value())
        for (const api::FloorSection &section : *list)
            options.push_back(kit::dashOption(section.id, section.name));
    QStringList optionsShown;
    for (const kit::DashOption &option : options)
        optionsShown << option.value.toString() + option.label;
    if (optionsShown != m_sectionsShown) {
        m_sectionsShown = optionsShown;
        m_section->select()->setOptions(std::move(options));
    }
    if (m_section->select()->value().toString() != m_values.section.value_or(QString()))
        m_section->select()->setValue(m_values.section.value_or(QString()));
    m_offered = selling::activeTablesByLabel(tables.value());

    const auto key = availabilityKeyOf(
        m_branchId, m_values, m_editing ? std::optional<QString>(m_editing->id) : std::nullopt,
        m_values.section);
    platform::AsyncValue<api::AvailabilityResponse> answer
        = platform::AsyncValue<api::AvailabilityResponse>::data({});
    if (key)
        answer = m_watcher.watch(bookingAvailabilityProvider(*key));
    applySlots(answer);
    applyTables();

    m_errorLine->setVisible(m_error.has_value());
    m_errorLine->setText(m_error.value_or(QString()));
    if (m_tried) {
        const selling::PhoneRule rule = selling::phoneRuleOf(m_container);
        m_name->setErrorText(nameError(t, m_values.name));
        m_phone->setErrorText(phoneError(t, rule, m_values.phone));
    }
    m_submit->setLoading(m_busy);
}

void BookingDialog::setDay(const QString &day)
{
    if (m_applying)
        return;
    if (day == m_values.day)
        return;
    m_values.day = day;
    m_values.picked.reset();
    apply();
}

void BookingDialog::setParty(const QString &party)
{
    if (m_applying)
        return;
    // Digits only.
    QString digits;
    for (const QChar c : party)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    if (digits != party)
        m_party->setValue(digits);
    m_values.party = digits;
    apply();
}

void BookingDialog::pick(const api::ApiDateTime &startsAt)
{
    m_values.picked = startsAt;
    apply();
}

void BookingDialog::useCustomTime(const QString &text)
{
    m_values.customTime = text;
    const state::DashFormat format = m_container.read(state::formatProvider);
    const auto at = isCustomTime(text) ? localInstant(format.rules(), m_values.day, text, m_zone)
                                       : std::nullopt;
    if (!at) {
        m_error = m_container.read(state::tProvider)(QStringLiteral("bookings.errTime"));
    } else {
        m_error.reset();
        m_values.picked = api::ApiDateTime(std::chrono::milliseconds(*at));
    }
    apply();
}

void BookingDialog::setSection(const std::optional<QString> &section)
{
    if (m_applying)
        return;
    m_values.section = section;
    apply();
}

void BookingDialog::setManualTables(bool manual)
{
    if (m_applying)
        return;
    m_values.manualTables = manual;
    // The switch only tells the tap; the grid opens with it shown on.
    m_manual->setValue(manual);
    apply();
}

void BookingDialog::tickTable(const QString &id, bool ticked)
{
    if (ticked)
        m_values.tableIds.append(id);
    else
        m_values.tableIds.removeAll(id);
    apply();
}

void BookingDialog::setForce(bool force)
{
    if (m_applying)
        return;
    m_values.force = force;
    m_force->setValue(force);
    apply();
}

void BookingDialog::setName(const QString &name)
{
    if (m_applying)
        return;
    m_values.name = name;
    apply();
}

void BookingDialog::setPhone(const QString &phone)
{
    if (m_applying)
        return;
    m_values.phone = phone;
    apply();
}

void BookingDialog::submit()
{
    if (m_busy)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    const selling::PhoneRule rule = selling::phoneRuleOf(m_container);
    m_tried = true;
    if (nameError(t, m_values.name) || phoneError(t, rule, m_values.phone)) {
        apply();
        return;
    }
    m_error.reset();
    if (!m_values.picked) {
        m_error = t(QStringLiteral("bookings.errSlot"));
        apply();
        return;
    }
    if (partyOf(m_values.party) <= 0) {
        m_error = t(QStringLiteral("bookings.errParty"));
        apply();
        return;
    }
    m_busy = true;
    apply();
    QPointer<BookingDialog> self(this);
    runSave(self, m_route, &m_container,
            m_editing ? std::optional<QString>(m_editing->id) : std::nullopt,
            createRequestOf(rule, m_branchId, m_values, m_confirm), updateRequestOf(rule, m_values),
            [self](std::optional<QString> error) {
                if (!self)
                    return;
                self->m_busy = false;
                self->m_error = std::move(error);
                self->apply();
            });
}

kit::DashOverlayRoute *showBookingDialog(QWidget *context, platform::ProviderContainer &container,
                                         const std::optional<api::BookingView> &booking,
                                         const QString &branchId, const QString &date)
{
    return kit::showDashDialog(
        context,
        [&container, booking, branchId, date](kit::DashOverlayRoute *route) {
            return new BookingDialog(container, branchId, date, booking, route);
        },
        true, kDialogWidth);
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
    const AvailabilityKey key
        = bookingDialogOpenKey(format.rules(), format.timezone(), branchId, date, booking);
    if (key.partySize > 0)
        prefetch.warm(bookingAvailabilityProvider(key));
}

} // namespace velto::bookings
