#include "bookings/settings_dialog.h"

#include "bookings/data/bookings_queries.h"
#include "bookings/data/settings.h"
#include "bookings/data/settings_form.h"
#include "state/forms/form_spec.h"

#include "kit/equal_row.h"

#include "pages/form_view.h"
#include "state/errors/request_error.h"

#include "api/client/facade.h"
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
    // Any other failure keeps the text the caller gives it.
    const api::ApiException *refused = api::apiExceptionOf(failure);
    const auto day = unreadableHoursDay(sent.hours);
    if (!refused || refused->status() != 400 || refused->code() || !day)
        return std::nullopt;
    state::TranslateOptions options;
    options.args["day"] = dayNameOf(t, *day).toStdString();
    return t(QStringLiteral("bookings.hoursUnreadable"), options);
}

QCoro::Task<pages::FormSaved> putSettings(std::shared_ptr<api::DashboardApi> api,
                                          api::BookingSettings settings)
{
    (void)co_await api->bookings().putBookingSettings(settingsToSend(std::move(settings)));
    co_return pages::FormSaved{};
}

pages::FormHostSpec settingsHost(const state::Translator &t)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("booking-settings-dialog");
    host.fieldPrefix = QStringLiteral("settings");
    host.stale = stale::bookings();
    host.successText = t(QStringLiteral("common.savedChanges"));
    return host;
}

pages::FormDialogSpec settingsFrame(const state::Translator &t)
{
    pages::FormDialogSpec frame;
    frame.title = t(QStringLiteral("bookings.settingsTitle"));
    frame.description = t(QStringLiteral("bookings.settingsHint"));
    frame.saveKey = QStringLiteral("settings-save");
    return frame;
}

} // namespace

BookingSettingsDialog::BookingSettingsDialog(platform::ProviderContainer &container,
                                             QString branchId, kit::DashOverlayRoute *route,
                                             QWidget *parent)
    : FormDialog(container, route, bookingSettingsForm(),
                 settingsHost(container.read(state::tProvider)),
                 settingsFrame(container.read(state::tProvider)), parent)
    , m_branchId(std::move(branchId))
    , m_seededFrom(platform::AsyncValue<api::BookingSettings>::loading())
{
    if (cancelButton())
        cancelButton()->setObjectName(QStringLiteral("settings-cancel"));
    QPointer<BookingSettingsDialog> self(this);
    // The declared fields over the answer they were seeded from, as the service takes them whole.
    m_spec.save = [self](std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
        const api::BookingSettings sent = self->workingFrom(body);
        self->m_sent = sent;
        return putSettings(std::move(api), sent);
    };
    m_spec.errorText
        = [self, t = container.read(state::tProvider)](const std::exception_ptr &failure) {
              if (self)
                  if (const auto hours = hoursRefusalText(failure, self->m_sent, t))
                      return *hours;
              return state::requestErrorText(failure, t);
          };
    m_status = new QWidget;
    m_statusBox = new QVBoxLayout(m_status);
    m_statusBox->setContentsMargins(0, 0, 0, 0);
    column()->insertWidget(column()->indexOf(form()), m_status);
    buildForm();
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
        draft().setTranslator(t);
        refill(settings.value()->toJson());
    }
    const QString state = m_seededFrom.value()           ? QStringLiteral("form")
                          : state::failedFirst(settings) ? QStringLiteral("failed")
                                                         : QStringLiteral("loading");
    const QString shown = state + t.language() + QString::number(settings.isLoading());
    if (shown != m_stateShown) {
        m_stateShown = shown;
        clear(m_statusBox);
        m_form->setVisible(state == QLatin1String("form"));
        m_status->setVisible(state != QLatin1String("form"));
        if (state == QLatin1String("failed")) {
            auto *failure = new kit::DashErrorState(
                state::requestErrorText(settings.error(), t),
                [this] { m_container.invalidate(bookingSettingsProvider(m_branchId)); },
                settings.isLoading(), false, nullptr, {}, t(QStringLiteral("common.retry")));
            failure->setObjectName(QStringLiteral("settings-failed"));
            m_statusBox->addWidget(failure);
        } else if (state == QLatin1String("loading")) {
            auto *loading = settingsLabel(t(QStringLiteral("common.loading")),
                                          design::DashType::body(), true);
            loading->setObjectName(QStringLiteral("settings-loading"));
            m_statusBox->addWidget(loading);
        }
    }
    refresh();
}

bool BookingSettingsDialog::dirty() const
{
    return draft().touched();
}

std::optional<api::BookingSettings> BookingSettingsDialog::working() const
{
    if (!m_seededFrom.value())
        return std::nullopt;
    return workingFrom(draft().body());
}

api::BookingSettings BookingSettingsDialog::workingFrom(const boost::json::object &body) const
{
    // The declared fields over the answer, which also holds the branch.
    boost::json::object merged = m_seededFrom.value()->toJson();
    for (const auto &member : body)
        merged[member.key()] = member.value();
    return api::BookingSettings::fromJson(merged);
}

void BookingSettingsDialog::refresh()
{
    saveButton()->setPressEnabled(m_seededFrom.value() != nullptr);
    if (m_add)
        m_add->setPressEnabled(m_blackoutPick
                               && !state::textsOf(draft().value(bookingRuleKeys::blackout_dates))
                                       .contains(kit::dashYmd(*m_blackoutPick)));
}

void BookingSettingsDialog::buildForm()
{
    const state::Translator t = m_container.read(state::tProvider);
    // The declared fields stand among the sections the form's editors show.
    m_form = new QWidget;
    auto *column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    m_fields = form();
    this->column()->replaceWidget(m_fields, m_form);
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
        draft().setValue(bookingRuleKeys::slot_minutes, QString::number(value.toLongLong()));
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
        field->input()->setAccessibleName(t(draft().spec().field(key)->labelKey));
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
    for (const api::HoursEntry &day : hoursOf(draft().value(bookingRuleKeys::hours)))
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
    const QList<api::HoursEntry> hours = hoursOf(draft().value(bookingRuleKeys::hours));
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
                const state::FormKey<QString> &end
                    = opening ? bookingRuleKeys::open : bookingRuleKeys::close;
                m_hourInputs.insert(QString::number(dow) + QLatin1Char('-') + end.name(), input);
                input->setOnChanged([this, opening, dow](const QString &text) {
                    QList<api::HoursEntry> week = hoursOf(draft().value(bookingRuleKeys::hours));
                    for (api::HoursEntry &day : week)
                        if (day.dow == dow)
                            (opening ? day.open : day.close) = text;
                    draft().setValue(bookingRuleKeys::hours, hoursValue(week).toList());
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
    const QList<api::HoursEntry> hours = hoursOf(draft().value(bookingRuleKeys::hours));
    std::optional<qint64> first;
    for (int i = 0; i < hours.size(); ++i) {
        for (const state::FormKey<QString> &end : {bookingRuleKeys::open, bookingRuleKeys::close}) {
            const bool bad = draft().entryError(bookingRuleKeys::hours, i, end).has_value();
            if (kit::DashTextInput *input
                = m_hourInputs.value(QString::number(hours[i].dow) + QLatin1Char('-') + end.name()))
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
    const QStringList dates = state::textsOf(draft().value(bookingRuleKeys::blackout_dates));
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
            QStringList dates = state::textsOf(draft().value(bookingRuleKeys::blackout_dates));
            dates.removeAll(date);
            draft().setValue(bookingRuleKeys::blackout_dates, state::textListValue(dates).toList());
        });
        row->addWidget(remove);
        wrap->addWidget(chip);
    }
    m_blackoutsBox->addWidget(chips);
}

void BookingSettingsDialog::setHours(qint64 dow, const std::optional<api::HoursEntry> &entry)
{
    draft().setValue(
        bookingRuleKeys::hours,
        hoursValue(withHours(hoursOf(draft().value(bookingRuleKeys::hours)), dow, entry)).toList());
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
    const QStringList dates = state::textsOf(draft().value(bookingRuleKeys::blackout_dates));
    if (dates.contains(day))
        return;
    m_blackoutPick.reset();
    draft().setValue(bookingRuleKeys::blackout_dates,
                     state::textListValue(withBlackout(dates, day)).toList());
    refresh();
}

kit::DashOverlayRoute *showBookingSettingsDialog(QWidget *context,
                                                 platform::ProviderContainer &container,
                                                 const QString &branchId)
{
    return pages::showFormDialog(
        context,
        [&container, branchId](kit::DashOverlayRoute *route) {
            return new BookingSettingsDialog(container, branchId, route);
        },
        kSettingsWidth);
}

} // namespace velto::bookings
