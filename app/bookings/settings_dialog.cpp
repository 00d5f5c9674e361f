#include "bookings/settings_dialog.h"

#include "bookings/data/bookings_queries.h"
#include "bookings/data/settings.h"
#include "bookings/data/settings_form.h"
#include "state/forms/form_spec.h"

#include "kit/equal_row.h"

#include "pages/dialog_frame.h"
#include "pages/form_view.h"
#include "state/errors/request_error.h"

#include "api/exception.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/dates.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "platform/clock.h"
#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::bookings {

namespace {

constexpr int kSettingsWidth = 672;
// Below this width of the form the figures stand one to a row.
constexpr int kFiguresSideBySide = 420;

QLabel *settingsLabel(const QString &text, const design::VeltoTextStyle &style, bool muted = false)
{
    auto *label = new QLabel(text);
    label->setFont(style.font());
    label->setWordWrap(true);
    if (muted) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, design::VeltoTheme::of(label).colors().textMuted);
        label->setPalette(palette);
    }
    return label;
}

void clear(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
}

QString dayNameOf(const state::Translator &t, qint64 dow)
{
    const QLocale locale(t.language().startsWith(QLatin1String("ar")) ? QStringLiteral("ar")
                                                                      : QStringLiteral("en_GB"));
    return locale.toString(QDate(2024, 1, int(7 + dow)), QStringLiteral("dddd"));
}

// The service words an unreadable hour in English only ("hours.open / hours.close must be
// HH:MM"): a bare refusal of hours that do not read says which day, in the user's language.
std::optional<QString> hoursRefusalText(const std::exception_ptr &failure,
                                        const api::BookingSettings &sent,
                                        const state::Translator &t)
{
    try {
        std::rethrow_exception(failure);
    } catch (const api::ApiException &refused) {
        const auto day = unreadableHoursDay(sent.hours);
        if (refused.status() != 400 || refused.code() || !day)
            return std::nullopt;
        state::TranslateOptions options;
        options.args["day"] = dayNameOf(t, *day).toStdString();
        return t(QStringLiteral("bookings.hoursUnreadable"), options);
    } catch (...) {
    }
    return std::nullopt;
}

QCoro::Task<> runSettingsSave(QPointer<BookingSettingsDialog> dialog,
                              QPointer<kit::DashOverlayRoute> route,
                              platform::ProviderContainer *container, api::BookingSettings settings,
                              std::function<void(std::exception_ptr)> finished)
{
    const state::Translator t = container->read(state::tProvider);
    const state::StaleMarker bookingsStale(*container, stale::bookings());
    try {
        (void)co_await container->read(state::apiProvider)
            ->bookings()
            .putBookingSettings(settingsToSend(std::move(settings)));
    } catch (...) {
        if (dialog)
            finished(std::current_exception());
        co_return;
    }
    bookingsStale();
    if (!dialog)
        co_return;
    finished(nullptr);
    kit::DashToast::success(dialog, t(QStringLiteral("common.savedChanges")));
    if (route)
        route->pop();
}

} // namespace

BookingSettingsDialog::BookingSettingsDialog(platform::ProviderContainer &container,
                                             QString branchId, kit::DashOverlayRoute *route,
                                             QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_branchId(std::move(branchId))
    , m_route(route)
    , m_draft(std::make_unique<state::FormDraft>(bookingSettingsForm(),
                                                 container.read(state::tProvider)))
    , m_watcher(this, container, [this] { apply(); })
    , m_seededFrom(platform::AsyncValue<api::BookingSettings>::loading())
{
    setObjectName(QStringLiteral("booking-settings-dialog"));
    const state::Translator t = container.read(state::tProvider);
    pages::DialogFrameSpec spec;
    spec.title = t(QStringLiteral("bookings.settingsTitle"));
    spec.description = t(QStringLiteral("bookings.settingsHint"));
    spec.cancelLabel = t(QStringLiteral("common.cancel"));
    spec.submitLabel = t(QStringLiteral("common.save"));
    spec.submitKey = QStringLiteral("settings-save");
    spec.onSubmit = [this] { save(); };
    const pages::DialogFrame frame = pages::buildDialogFrame(this, route, std::move(spec));
    m_save = frame.submit;
    if (frame.cancel)
        frame.cancel->setObjectName(QStringLiteral("settings-cancel"));
    m_body = frame.column;
    QPointer<BookingSettingsDialog> self(this);
    // Leaving asks only while the form differs from the settings it was seeded with: a switch
    // flipped and flipped back loses nothing.
    pages::guardLeavingWhile(
        route, this, [self] { return self && self->m_draft->dirty(); }, t);
    apply();
}

BookingSettingsDialog::~BookingSettingsDialog() = default;

void BookingSettingsDialog::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const auto settings = m_watcher.watch(bookingSettingsProvider(m_branchId));
    // A new answer seeds the copy until the user's first edit.
    if (!dirty() && settings.value() && settings.value() != m_seededFrom.value()) {
        m_seededFrom = settings;
        // The fields write themselves over the copy as they change: the copy comes last.
        m_draft->setTranslator(t);
        m_draft->load(settings.value()->toJson());
        m_stateShown.clear();
    }
    const QString state = m_seededFrom.value()           ? QStringLiteral("form")
                          : state::failedFirst(settings) ? QStringLiteral("failed")
                                                         : QStringLiteral("loading");
    const QString shown = state + t.language() + QString::number(settings.isLoading());
    if (shown != m_stateShown) {
        m_stateShown = shown;
        clear(m_body);
        m_form = nullptr;
        m_fields = nullptr;
        m_hoursBox = nullptr;
        m_blackoutsBox = nullptr;
        m_add = nullptr;
        if (state == QLatin1String("form")) {
            buildForm();
        } else if (state == QLatin1String("failed")) {
            auto *failure = new kit::DashErrorState(
                state::requestErrorText(settings.error(), t),
                [this] { m_container.invalidate(bookingSettingsProvider(m_branchId)); },
                settings.isLoading(), false, nullptr, {}, t(QStringLiteral("common.retry")));
            failure->setObjectName(QStringLiteral("settings-failed"));
            m_body->addWidget(failure);
        } else {
            auto *loading = settingsLabel(t(QStringLiteral("common.loading")),
                                          design::DashType::body(), true);
            loading->setObjectName(QStringLiteral("settings-loading"));
            m_body->addWidget(loading);
        }
    }
    refresh();
}

bool BookingSettingsDialog::dirty() const
{
    return m_draft->touched();
}

std::optional<api::BookingSettings> BookingSettingsDialog::working() const
{
    const api::BookingSettings *seeded = m_seededFrom.value();
    if (!seeded)
        return std::nullopt;
    // The declared fields over the answer, which also holds the branch.
    boost::json::object merged = seeded->toJson();
    for (const auto &member : m_draft->body())
        merged[member.key()] = member.value();
    return api::BookingSettings::fromJson(merged);
}

void BookingSettingsDialog::refresh()
{
    m_save->setLoading(m_draft->submitting());
    m_save->setPressEnabled(m_seededFrom.value() != nullptr);
    if (m_add)
        m_add->setPressEnabled(m_blackoutPick
                               && !state::textsOf(m_draft->value(QStringLiteral("blackout_dates")))
                                       .contains(kit::dashYmd(*m_blackoutPick)));
}

void BookingSettingsDialog::buildForm()
{
    const state::Translator t = m_container.read(state::tProvider);
    m_form = new QWidget;
    auto *column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();

    m_fields = new pages::FormView(*m_draft, t, QStringLiteral("settings"));
    m_fields->setOnChanged([this](const QString &) { refresh(); });
    for (const char *key : {"enabled", "require_otp"}) {
        const QString name = QLatin1String(key);
        kit::DashSwitchField *field = m_fields->switchField(name);
        field->setObjectName(QString());
        field->toggle()->setObjectName(QStringLiteral("settings-") + name);
        auto *box = new kit::DashCard(nullptr, nullptr, 12);
        box->setChild(m_fields->takeField(name));
        column->addWidget(box);
    }

    auto *hours = new QWidget;
    auto *hoursColumn = new QVBoxLayout(hours);
    hoursColumn->setContentsMargins(0, 0, 0, 0);
    hoursColumn->addWidget(
        settingsLabel(t(QStringLiteral("bookings.hours")), design::DashType::bodyStrong()));
    auto *hoursCard = new kit::DashCard(nullptr, nullptr, 8);
    auto *hoursHolder = new QWidget;
    m_hoursBox = new QVBoxLayout(hoursHolder);
    m_hoursBox->setContentsMargins(0, 0, 0, 0);
    m_hoursBox->setSpacing(0);
    hoursCard->setChild(hoursHolder);
    hoursColumn->addWidget(hoursCard);
    m_hoursError = settingsLabel(QString(), design::DashType::small());
    m_hoursError->setObjectName(QStringLiteral("settings-hours-error"));
    QPalette danger = m_hoursError->palette();
    danger.setColor(QPalette::WindowText, design::VeltoTheme::of(this).colors().danger);
    m_hoursError->setPalette(danger);
    m_hoursError->hide();
    hoursColumn->addWidget(m_hoursError);
    hoursColumn->addWidget(
        settingsLabel(t(QStringLiteral("bookings.hoursHint")), design::DashType::small(), true));
    m_hoursShown.clear();
    m_fields->setEditor(QStringLiteral("hours"),
                        {hours, [this](const QVariant &) { showHours(); },
                         [this](const std::optional<QString> &) { markHours(); }});
    column->addWidget(m_fields->takeField(QStringLiteral("hours")));

    buildFigures();
    column->addWidget(m_fields);

    auto *blackouts = new QWidget;
    auto *blackoutColumn = new QVBoxLayout(blackouts);
    blackoutColumn->setContentsMargins(0, 0, 0, 0);
    blackoutColumn->addWidget(
        settingsLabel(t(QStringLiteral("bookings.blackouts")), design::DashType::bodyStrong()));
    auto *wrap = new QWidget;
    m_blackoutsBox = nullptr;
    auto *wrapLayout = new kit::DashWrapLayout(wrap, 8, 8);
    wrapLayout->setContentsMargins(0, 0, 0, 0);
    blackoutColumn->addWidget(wrap);
    auto *chips = new QWidget;
    m_blackoutsBox = new QVBoxLayout(chips);
    m_blackoutsBox->setContentsMargins(0, 0, 0, 0);
    wrapLayout->addWidget(chips);
    auto *dateField = new kit::DashDateField;
    dateField->setObjectName(QStringLiteral("settings-blackout-date"));
    dateField->setLabel(t(QStringLiteral("bookings.addBlackout")));
    dateField->setPlaceholder(t(QStringLiteral("bookings.addBlackout")));
    dateField->setFixedWidth(184);
    const QDate today = QDateTime::fromMSecsSinceEpoch(
                            std::chrono::duration_cast<std::chrono::milliseconds>(
                                m_container.read(platform::clockProvider)->now().time_since_epoch())
                                .count(),
                            QTimeZone::utc())
                            .date();
    dateField->setToday(today);
    dateField->setDisablePast(true);
    dateField->setOnChanged([this](const QDate &day) { pickBlackout(day); });
    wrapLayout->addWidget(dateField);
    m_add = new kit::DashButton(t(QStringLiteral("common.add")));
    m_add->setObjectName(QStringLiteral("settings-blackout-add"));
    m_add->setButtonSize(kit::DashButtonSize::Compact);
    m_add->setAction([this] { addBlackout(); });
    wrapLayout->addWidget(m_add);
    blackoutColumn->addWidget(settingsLabel(t(QStringLiteral("bookings.blackoutsHint")),
                                            design::DashType::small(), true));
    m_blackoutsShown.clear();
    m_fields->setEditor(QStringLiteral("blackout_dates"),
                        {blackouts, [this](const QVariant &) { showBlackouts(); }, {}});
    column->addWidget(m_fields->takeField(QStringLiteral("blackout_dates")));
    Q_UNUSED(colors);
    m_body->addWidget(m_form);
}

void BookingSettingsDialog::buildFigures()
{
    const state::Translator t = m_container.read(state::tProvider);
    auto *slotChoice
        = new kit::DashSegmentedControl({kit::dashOption(qint64(15), QStringLiteral("15")),
                                         kit::dashOption(qint64(30), QStringLiteral("30")),
                                         kit::dashOption(qint64(60), QStringLiteral("60"))});
    slotChoice->setLabel(t(QStringLiteral("bookings.slot")));
    slotChoice->setOnChanged([this](const QVariant &value) {
        m_draft->setValue(QStringLiteral("slot_minutes"), QString::number(value.toLongLong()));
    });
    // Labelled as the figures beside it are.
    auto *slotRow = new QWidget;
    auto *slotLine = new QHBoxLayout(slotRow);
    slotLine->setContentsMargins(0, 0, 0, 0);
    slotLine->addWidget(slotChoice);
    slotLine->addStretch(1);
    auto *slot = new kit::DashFormField;
    slot->setLabel(t(QStringLiteral("bookings.slot")));
    slot->setInput(slotRow, {});
    m_fields->setEditor(QStringLiteral("slot_minutes"),
                        {slot,
                         [slotChoice](const QVariant &value) {
                             slotChoice->setValue(value.toString().toLongLong());
                         },
                         {}});
    slot->setObjectName(QString());
    slotChoice->setObjectName(QStringLiteral("settings-slot_minutes"));
    for (const QString &key : settingsFigureKeys()) {
        kit::DashTextField *field = m_fields->textField(key);
        // The input carries the member's name, as the rules' other inputs do.
        field->setObjectName(QString());
        field->input()->setObjectName(QStringLiteral("settings-") + key);
        field->input()->setAccessibleName(t(m_draft->spec().field(key)->labelKey));
    }
    const QStringList &keys = settingsFigureKeys();
    m_fields->placeSideBySide({QStringLiteral("slot_minutes"), keys.at(0)}, kFiguresSideBySide);
    for (qsizetype i = 1; i + 1 < keys.size(); i += 2)
        m_fields->placeSideBySide({keys.at(i), keys.at(i + 1)}, kFiguresSideBySide);
}

// The rows stand while their boxes are typed in; a day opened or closed lays them out again.
void BookingSettingsDialog::showHours()
{
    const state::Translator t = m_container.read(state::tProvider);
    QString shown = t.language();
    for (const api::HoursEntry &day : hoursOf(m_draft->value(QStringLiteral("hours"))))
        shown += QString::number(day.dow);
    if (shown == m_hoursShown)
        return;
    m_hoursShown = shown;
    buildHours();
}

void BookingSettingsDialog::buildHours()
{
    if (!m_hoursBox)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    clear(m_hoursBox);
    m_hourInputs.clear();
    const QList<api::HoursEntry> hours = hoursOf(m_draft->value(QStringLiteral("hours")));
    for (qint64 dow = 0; dow < 7; ++dow) {
        std::optional<api::HoursEntry> entry;
        for (const api::HoursEntry &day : hours)
            if (day.dow == dow)
                entry = day;
        const QString dayName = dayNameOf(t, dow);
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("settings-hours-") + QString::number(dow));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(12, 6, 12, 6);
        auto *open = new kit::DashCheckbox;
        open->setValue(entry.has_value());
        open->setLabel(dayName);
        open->setOnChanged([this, dow](bool on) {
            setHours(dow, on ? std::optional<api::HoursEntry>(api::HoursEntry{
                              QStringLiteral("23:00"), dow, QStringLiteral("12:00")})
                             : std::nullopt);
        });
        line->addWidget(open);
        auto *name = settingsLabel(dayName, design::DashType::body());
        name->setWordWrap(false);
        name->setFixedWidth(96);
        line->addWidget(name);
        if (!entry) {
            line->addWidget(settingsLabel(t(QStringLiteral("bookings.closed")),
                                          design::DashType::small(), true),
                            1);
        } else {
            auto *times = new QWidget;
            times->setLayoutDirection(Qt::LeftToRight);
            auto *timesRow = new QHBoxLayout(times);
            timesRow->setContentsMargins(0, 0, 0, 0);
            const auto box = [&](bool opening) {
                auto *input = new kit::DashTextInput(opening ? entry->open : entry->close);
                input->setObjectName(opening ? QStringLiteral("hours-open")
                                             : QStringLiteral("hours-close"));
                input->setPlaceholder(opening ? QStringLiteral("12:00") : QStringLiteral("23:00"));
                input->setTextDirection(Qt::LeftToRight);
                input->setFixedWidth(80);
                input->setAccessibleName(
                    dayName + QLatin1Char(' ')
                    + (opening ? QStringLiteral("12:00") : QStringLiteral("23:00")));
                m_hourInputs.insert(
                    QString::number(dow)
                        + (opening ? QStringLiteral("-open") : QStringLiteral("-close")),
                    input);
                input->setOnChanged([this, opening, dow](const QString &text) {
                    QList<api::HoursEntry> week = hoursOf(m_draft->value(QStringLiteral("hours")));
                    for (api::HoursEntry &day : week)
                        if (day.dow == dow)
                            (opening ? day.open : day.close) = text;
                    m_draft->setValue(QStringLiteral("hours"), hoursValue(week));
                });
                return input;
            };
            timesRow->addWidget(box(true));
            timesRow->addWidget(settingsLabel(QStringLiteral("–"), design::DashType::body(), true));
            timesRow->addWidget(box(false));
            timesRow->addStretch(1);
            line->addWidget(times, 1);
        }
        m_hoursBox->addWidget(row);
        if (dow < 6) {
            auto *rule = new QWidget;
            rule->setFixedHeight(1);
            rule->setAutoFillBackground(true);
            QPalette palette = rule->palette();
            palette.setColor(QPalette::Window, design::VeltoTheme::of(this).colors().border);
            rule->setPalette(palette);
            m_hoursBox->addWidget(rule);
        }
    }
    markHours();
}

void BookingSettingsDialog::markHours()
{
    if (!m_hoursError)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    const QList<api::HoursEntry> hours = hoursOf(m_draft->value(QStringLiteral("hours")));
    std::optional<qint64> first;
    for (int i = 0; i < hours.size(); ++i) {
        for (const QString &end : {QStringLiteral("open"), QStringLiteral("close")}) {
            const bool bad = m_draft->entryError(QStringLiteral("hours"), i, end).has_value();
            if (kit::DashTextInput *input
                = m_hourInputs.value(QString::number(hours[i].dow) + QLatin1Char('-') + end))
                input->setInvalid(bad);
            if (bad && (!first || hours[i].dow < *first))
                first = hours[i].dow;
        }
    }
    if (first) {
        state::TranslateOptions options;
        options.args["day"] = dayNameOf(t, *first).toStdString();
        m_hoursError->setText(t(QStringLiteral("bookings.hoursUnreadable"), options));
    }
    m_hoursError->setVisible(first.has_value());
}

void BookingSettingsDialog::showBlackouts()
{
    const QStringList dates = state::textsOf(m_draft->value(QStringLiteral("blackout_dates")));
    if (dates == m_blackoutsShown && !m_blackoutsShown.isEmpty())
        return;
    m_blackoutsShown = dates;
    buildBlackouts();
}

void BookingSettingsDialog::buildBlackouts()
{
    if (!m_blackoutsBox)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    clear(m_blackoutsBox);
    auto *chips = new QWidget;
    auto *wrap = new kit::DashWrapLayout(chips, 8, 8);
    wrap->setContentsMargins(0, 0, 0, 0);
    for (const QString &date : m_blackoutsShown) {
        auto *chip = new QWidget;
        chip->setObjectName(QStringLiteral("blackout-") + date);
        chip->setLayoutDirection(Qt::LeftToRight);
        auto *row = new QHBoxLayout(chip);
        row->setContentsMargins(10, 0, 2, 0);
        row->addWidget(settingsLabel(date, design::DashType::mono()));
        auto *remove = new kit::DashIconButton(QStringLiteral("x"),
                                               t(QStringLiteral("bookings.removeBlackout")));
        remove->setVariant(kit::DashButtonVariant::Ghost);
        remove->setAction([this, date] {
            QStringList dates = state::textsOf(m_draft->value(QStringLiteral("blackout_dates")));
            dates.removeAll(date);
            m_draft->setValue(QStringLiteral("blackout_dates"), state::textListValue(dates));
        });
        row->addWidget(remove);
        wrap->addWidget(chip);
    }
    m_blackoutsBox->addWidget(chips);
}

void BookingSettingsDialog::setHours(qint64 dow, const std::optional<api::HoursEntry> &entry)
{
    m_draft->setValue(
        QStringLiteral("hours"),
        hoursValue(withHours(hoursOf(m_draft->value(QStringLiteral("hours"))), dow, entry)));
}

void BookingSettingsDialog::pickBlackout(const std::optional<QDate> &day)
{
    m_blackoutPick = day;
    refresh();
}

void BookingSettingsDialog::addBlackout()
{
    if (!m_seededFrom.value() || !m_blackoutPick)
        return;
    const QString day = kit::dashYmd(*m_blackoutPick);
    const QStringList dates = state::textsOf(m_draft->value(QStringLiteral("blackout_dates")));
    if (dates.contains(day))
        return;
    m_blackoutPick.reset();
    m_draft->setValue(QStringLiteral("blackout_dates"),
                      state::textListValue(withBlackout(dates, day)));
    refresh();
}

void BookingSettingsDialog::save()
{
    if (!m_seededFrom.value() || !m_fields || !m_fields->submit())
        return;
    refresh();
    std::optional<api::BookingSettings> read;
    try {
        read = working();
    } catch (...) {
        // A member of the wrong kind fails as a refused save does.
        m_fields->failed(std::current_exception());
        refresh();
        return;
    }
    QPointer<BookingSettingsDialog> self(this);
    const api::BookingSettings sent = *read;
    runSettingsSave(self, m_route, &m_container, sent, [self, sent](std::exception_ptr failure) {
        if (!self)
            return;
        const state::Translator t = self->m_container.read(state::tProvider);
        if (const auto hours = failure ? hoursRefusalText(failure, sent, t) : std::nullopt) {
            (void)self->m_draft->submitFailed(failure);
            kit::DashToast::error(self, *hours);
        } else if (failure) {
            self->m_fields->failed(failure);
        } else {
            self->m_draft->submitSucceeded();
        }
        self->refresh();
    });
}

kit::DashOverlayRoute *showBookingSettingsDialog(QWidget *context,
                                                 platform::ProviderContainer &container,
                                                 const QString &branchId)
{
    return kit::showDashDialog(
        context,
        [&container, branchId](kit::DashOverlayRoute *route) {
            return new BookingSettingsDialog(container, branchId, route);
        },
        true, kSettingsWidth);
}

} // namespace velto::bookings
