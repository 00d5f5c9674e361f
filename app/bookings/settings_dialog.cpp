#include "bookings/settings_dialog.h"

#include "bookings/data/bookings_queries.h"
#include "bookings/data/settings.h"
#include "bookings/data/settings_form.h"
#include "state/forms/form_spec.h"

#include "kit/equal_row.h"

#include "pages/form_lines.h"
#include "pages/form_rows.h"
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
#include "kit/foundation/overlay_layer.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"

#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"
#include "pages/declared_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::bookings {

namespace {

constexpr int kSettingsWidth = 672;
// Below this width of the form the figures stand one to a row: the form's width, which a narrowed
// dialog follows, rather than the window's.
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
    host.fieldPrefix = QStringLiteral("bkg");
    host.stale = stale::bookings();
    host.successText = t(QStringLiteral("common.savedChanges"));
    return host;
}

pages::FormDialogSpec settingsFrame(const state::Translator &t)
{
    pages::FormDialogSpec frame;
    frame.title = t(QStringLiteral("bookings.settingsTitle"));
    frame.description = t(QStringLiteral("bookings.settingsHint"));
    frame.saveKey = QStringLiteral("bkg-save");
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
        cancelButton()->setObjectName(QStringLiteral("bkg-cancel"));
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
            failure->setObjectName(QStringLiteral("bkg-failed"));
            m_statusBox->addWidget(failure);
        } else if (state == QLatin1String("loading")) {
            auto *loading = settingsLabel(t(QStringLiteral("common.loading")),
                                          design::DashType::body(), true);
            loading->setObjectName(QStringLiteral("bkg-loading"));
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
    delete this->column()->replaceWidget(m_fields, m_form);
    for (const char *key : {"enabled", "require_otp"}) {
        const QString name = QLatin1String(key);
        kit::DashSwitchField *field = m_fields->switchField(name);
        field->setObjectName(QString());
        field->toggle()->setObjectName(QStringLiteral("bkg-") + name);
        // On a tinted rounded box of its own, as the form's panelled switches stand.
        auto *box = new pages::FormPanel;
        box->setObjectName(QStringLiteral("bkg-") + name + QStringLiteral("-panel"));
        auto *inside = new QVBoxLayout(box);
        inside->setContentsMargins(design::VeltoSpace::md, design::VeltoSpace::md,
                                   design::VeltoSpace::md, design::VeltoSpace::md);
        inside->addWidget(m_fields->takeField(name));
        column->addWidget(box);
    }

    // A line a weekday: open or closed, and its times while open. Opened by a switch where a
    // checkbox was asked, and its times in the page's direction: the lines' one way for a flag
    // and a pair of fields.
    pages::FormLinesSpec hours;
    hours.fixed = true;
    hours.boxed = false;
    hours.divided = true;
    hours.rows = {{bookingRuleKeys::isOpen.name(), bookingRuleKeys::open.name(),
                   bookingRuleKeys::close.name()}};
    // The lines stand from Sunday.
    hours.label
        = [t](const pages::FormLine &line, const QString &) { return dayNameOf(t, line.index()); };
    hours.visible = [](const pages::FormLine &line, const QString &key) {
        return key == bookingRuleKeys::isOpen.name() || line.value(bookingRuleKeys::isOpen);
    };
    hours.placeholder = [](const pages::FormLine &, const QString &key) {
        return key == bookingRuleKeys::open.name() ? QStringLiteral("12:00")
                                                   : QStringLiteral("23:00");
    };
    // Each time is told by its day and the form it takes ("Sunday 12:00").
    hours.spoken
        = [t, placeholder = hours.placeholder](const pages::FormLine &line, const QString &key) {
              return dayNameOf(t, line.index()) + QLatin1Char(' ') + placeholder(line, key);
          };
    // A closed day says so under its switch, where its times would stand.
    hours.hint = [t](const pages::FormLine &line, const QString &key) {
        return key == bookingRuleKeys::isOpen.name() && !line.value(bookingRuleKeys::isOpen)
                   ? t(QStringLiteral("bookings.closed"))
                   : QString();
    };
    // A day opened with no times yet starts at the usual ones.
    hours.derive = [](pages::FormLine &line, const QString &changed) {
        if (changed != bookingRuleKeys::isOpen.name() || !line.value(bookingRuleKeys::isOpen))
            return;
        if (line.value(bookingRuleKeys::open).isEmpty())
            line.set(bookingRuleKeys::open, QStringLiteral("12:00"));
        if (line.value(bookingRuleKeys::close).isEmpty())
            line.set(bookingRuleKeys::close, QStringLiteral("23:00"));
    };
    m_hours = new pages::FormLines(*m_fields, bookingRuleKeys::hours, t, std::move(hours));
    // The week in a bordered box of its own.
    auto *week = new pages::FormLineBox;
    week->setObjectName(QStringLiteral("bkg-hours"));
    auto *weekInside = new QVBoxLayout(week);
    weekInside->setContentsMargins(design::VeltoSpace::md, design::VeltoSpace::md,
                                   design::VeltoSpace::md, design::VeltoSpace::md);
    weekInside->addWidget(m_fields->takeField(bookingRuleKeys::hours.name()));
    column->addWidget(week);
    column->addWidget(
        settingsLabel(t(QStringLiteral("bookings.hoursHint")), design::DashType::small(), true));

    buildFigures();
    column->addWidget(m_fields);

    // A day picked, from today on, is a line in date order; a day listed already adds nothing.
    // Each day stands as a line in the app's date words, with its remove button, where chips of
    // the plain date were asked: the form's one way for a picked list.
    pages::FormLinesSpec blackouts;
    blackouts.removeLabel = t(QStringLiteral("common.remove"));
    blackouts.pick = bookingRuleKeys::day.name();
    blackouts.pickLabel = t(QStringLiteral("bookings.addBlackout"));
    blackouts.pickInOrder = true;
    blackouts.pickFromToday = true;
    m_blackouts
        = new pages::FormLines(*m_fields, bookingRuleKeys::blackout_dates, t, std::move(blackouts));
    column->addWidget(m_fields->takeField(bookingRuleKeys::blackout_dates.name()));
    column->addWidget(settingsLabel(t(QStringLiteral("bookings.blackoutsHint")),
                                    design::DashType::small(), true));
}

void BookingSettingsDialog::buildFigures()
{
    const state::Translator t = m_container.read(state::tProvider);
    for (const QString &key : settingsFigureKeys()) {
        kit::DashTextField *field = m_fields->textField(key);
        // The input carries the member's name, as the rules' other inputs do.
        field->setObjectName(QString());
        field->input()->setObjectName(QStringLiteral("bkg-") + key);
        field->input()->setAccessibleName(t(draft().spec().field(key)->labelKey));
    }
    const QStringList &keys = settingsFigureKeys();
    m_fields->placeSideBySide({QStringLiteral("slot_minutes"), keys.at(0)}, kFiguresSideBySide);
    for (qsizetype i = 1; i + 1 < keys.size(); i += 2)
        m_fields->placeSideBySide({keys.at(i), keys.at(i + 1)}, kFiguresSideBySide);
}

void BookingSettingsDialog::setHours(qint64 dow, const std::optional<api::HoursEntry> &entry)
{
    draft().setValue(
        bookingRuleKeys::hours,
        hoursValue(withHours(hoursOf(draft().value(bookingRuleKeys::hours)), dow, entry)).toList());
}

kit::DashOverlayRoute *showBookingSettingsDialog(QWidget *context,
                                                 platform::ProviderContainer &container,
                                                 const QString &branchId)
{
    kit::DashOverlayRoute *route = pages::showFormDialog(
        context,
        [&container, branchId](kit::DashOverlayRoute *route) {
            return new BookingSettingsDialog(container, branchId, route);
        },
        kSettingsWidth);
    // The dialog keeps the host's name for the walk over the dialogs; its overlay names the branch.
    if (route && route->entry())
        route->entry()->setObjectName(QStringLiteral("bkg-dialog-") + branchId);
    return route;
}

} // namespace velto::bookings

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kBookingSettingsOpens("booking-settings-dialog", "/bookings",
                                                         "bookings-settings", "branch");

} // namespace
