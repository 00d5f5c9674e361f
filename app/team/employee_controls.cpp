/*
 * Provides the pay, phone and date controls for an employee form, with helpers that pick the
 * branches on offer. The controls share one pattern: the owner's setters store a value and redraw,
 * while the user's input is stored or answered and then reported through the onChanged callback.
 * SalaryCalculator keeps the monthly pay as the one reported value and derives the daily and
 * hourly rates from it. PhoneField checks its text against a rule handed in by the owner.
 * EmployeeDateField opens EmployeeMonthCard in a dialog and reports the day chosen there, leaving
 * it to the owner to set the new value.
 */
#include "team/employee_controls.h"

#include "team/data/employee_form.h"
#include "team/data/money_text.h"
#include "team/data/setup_data.h"
#include "team/data/team_format.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/dates.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/icon.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/ports/sulvane.h"
#include "state/ports/till.h"
#include "state/scope/state.h"

#include "design/theme.h"
#include "design/tokens/typography.h"
#include "platform/clock.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QTimeZone>
#include <QVBoxLayout>

#include <algorithm>

namespace velto::team {

namespace {

// Window width from which the three pay inputs stand in a row: 640 is a row, 639 a column.
constexpr int kSideBySideWidth = 640;

// Index into m_texts. It must match the order in which the SalaryCalculator constructor creates
// the inputs: monthly, daily, hourly.
int kindIndex(SalaryKind kind)
{
    return kind == SalaryKind::Monthly ? 0 : kind == SalaryKind::Daily ? 1 : 2;
}

void setMuted(QLabel *label, bool small)
{
    label->setFont((small ? design::DashType::small() : design::DashType::body()).font());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, design::VeltoTheme::of(label).colors().textMuted);
    label->setPalette(palette);
}

// Looks through three layers, each of which may be empty: the pointer, the optional and the
// settings handle inside it. The result is borrowed, so the caller must keep the provider's value
// alive while using it. Null means no settings are held, and both callers pass that on to
// salaryBasisOf.
const api::AttendanceSettings *heldSettings(const std::optional<StaffSettings> *held)
{
    return held && *held && **held ? (**held).get() : nullptr;
}

} // namespace

QLabel *teamNote(const QString &text, bool small, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    setMuted(label, small);
    return label;
}

// ---------------------------------------------------------------------------------------------

SalaryCalculator::SalaryCalculator(platform::ProviderContainer &container, const QString &label,
                                   QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { refresh(); })
{
    setObjectName(QStringLiteral("salary-calculator"));
    const state::Translator t = container.read(state::tProvider);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_inputs = new QBoxLayout(QBoxLayout::LeftToRight);
    m_inputs->setSpacing(12);
    // The three arrays and m_fields and m_texts share one index. The caller names the monthly
    // field; the two rates have fixed names.
    const QString labels[3] = {label, t(QStringLiteral("sulvane.dailyRateEgp")),
                               t(QStringLiteral("sulvane.hourlyRateEgp"))};
    const char *names[3] = {"salary-monthly", "salary-daily", "salary-hourly"};
    for (int i = 0; i < 3; ++i) {
        auto *field = new kit::DashFormField(this);
        field->setObjectName(QString::fromLatin1(names[i]));
        field->setLabel(labels[i]);
        auto *input = new kit::DashTextInput(QString(), field);
        input->setLabel(labels[i]);
        // Amounts read left to right even when the interface runs right to left.
        input->setTextDirection(Qt::LeftToRight);
        input->setMono(true);
        field->setInput(input, [input](bool invalid) { input->setInvalid(invalid); });
        const SalaryKind kind = i == 0   ? SalaryKind::Monthly
                                : i == 1 ? SalaryKind::Daily
                                         : SalaryKind::Hourly;
        // The kind is captured by value, as it is a local of this loop pass. Monthly text is the
        // value itself, while a rate must first be converted, hence the two handlers.
        input->setOnChanged([this, kind](const QString &text) {
            if (kind == SalaryKind::Monthly)
                typeMonthly(text);
            else
                typeRate(kind, text);
        });
        m_fields[i] = field;
        m_texts[i] = input;
        // Top-aligned: the monthly's reason under it must not lift its input above the rates'.
        m_inputs->addWidget(field, 1, Qt::AlignTop);
    }
    column->addLayout(m_inputs);
    m_basis = teamNote(QString(), true, this);
    m_basis->setObjectName(QStringLiteral("salary-basis"));
    column->addWidget(m_basis);
    m_firstPay = teamNote(QString(), true, this);
    m_firstPay->setObjectName(QStringLiteral("salary-first-pay"));
    column->addWidget(m_firstPay);
    m_noteLabel = teamNote(QString(), false, this);
    m_noteLabel->setObjectName(QStringLiteral("salary-note"));
    column->addWidget(m_noteLabel);
    // Runs once all inputs and labels exist, because refresh writes to them without checking for
    // null.
    refresh();
}

// Does not call m_onChanged, so an owner that sets the value in answer to a change starts no loop.
// When it hands back the text it was just told, the early return leaves everything as it is.
void SalaryCalculator::setMonthly(const QString &text)
{
    if (m_monthly == text)
        return;
    m_monthly = text;
    refresh();
}

void SalaryCalculator::setOnChanged(std::function<void(const QString &)> onChanged)
{
    m_onChanged = std::move(onChanged);
}

void SalaryCalculator::setHireDate(const std::optional<QString> &hireDate)
{
    m_hireDate = hireDate;
    refresh();
}

void SalaryCalculator::setPlaceholder(const QString &placeholder)
{
    m_texts[0]->setPlaceholder(placeholder);
}

void SalaryCalculator::setHidePast(bool hidePast)
{
    m_hidePast = hidePast;
    refresh();
}

// The error belongs to the monthly field, the value the owner holds. No refresh is needed, as
// refresh does not touch error texts.
void SalaryCalculator::setError(const std::optional<QString> &error)
{
    m_error = error;
    m_fields[0]->setErrorText(error);
}

void SalaryCalculator::setNote(const QString &note)
{
    m_note = note;
    refresh();
}

// Forgetting the typed rate lets refresh fill both rates from the new monthly pay. The text is
// stored before the callback, so a setMonthly from inside it with the same text does nothing.
void SalaryCalculator::typeMonthly(const QString &text)
{
    m_typing.reset();
    m_monthly = text;
    refresh();
    if (m_onChanged)
        m_onChanged(text);
}

// Keeps the rate as typed and converts it to a monthly pay. With 123.4 typed as the daily rate,
// that field goes on showing 123.4, while the monthly text comes from ratesFrom and the hourly
// rate is then derived from that monthly text. Without m_typing, refresh would write a
// recalculated rate over the user's text during typing.
void SalaryCalculator::typeRate(SalaryKind kind, const QString &text)
{
    m_typing = std::pair{kind, text};
    QString monthly;
    // If the amount cannot be read or no rates follow from it, the monthly text stays empty and is
    // reported so; the owner does not keep an outdated pay beside an unreadable rate.
    if (const auto amount = state::readAmount(text, kPayAmount).piastres) {
        const auto settings = m_container.read(staffAttendanceSettingsProvider);
        const SalaryBasis basis = salaryBasisOf(heldSettings(settings.value()));
        auto rules = m_container.read(state::sulvanePortProvider);
        if (const auto rates = ratesFrom(*rules, basis, kind, *amount))
            monthly = egpText(rates->monthly);
    }
    m_monthly = monthly;
    refresh();
    if (m_onChanged)
        m_onChanged(monthly);
}

QString SalaryCalculator::shownText(SalaryKind kind) const
{
    return m_texts[kindIndex(kind)]->text();
}

QString SalaryCalculator::firstPayText() const
{
    // refresh hides the label without clearing it, so the text may be an old one and must not be
    // returned then. isHidden asks whether the label itself was hidden; isVisible would also be
    // false while the dialog is not yet on screen.
    return m_firstPay->isHidden() ? QString() : m_firstPay->text();
}

QString SalaryCalculator::basisText() const
{
    return m_basis->text();
}

void SalaryCalculator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The screen's width decides, not the dialog's.
    const bool side = window()->width() >= kSideBySideWidth;
    // The direction is changed only when the width crosses the limit, not on every resize.
    if (side != m_sideBySide) {
        m_sideBySide = side;
        m_inputs->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    }
}

// Redraws everything from the stored monthly text, hire date, note and typed rate. Strings, format
// and attendance settings are watched, so a change in them runs this again; the rules port and the
// clock are just read.
void SalaryCalculator::refresh()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const auto settings = m_watcher.watch(staffAttendanceSettingsProvider);
    const SalaryBasis basis = salaryBasisOf(heldSettings(settings.value()));
    auto rules = m_container.read(state::sulvanePortProvider);
    // Text that is no amount gives no rates and no first pay; the two rate fields are then
    // emptied, apart from one being typed in.
    const auto amount = state::readAmount(m_monthly, kPayAmount).piastres;
    const auto rates
        = amount ? ratesFrom(*rules, basis, SalaryKind::Monthly, *amount) : std::nullopt;

    // The owner's text, set without reporting a change; the typed rate keeps what was typed.
    m_texts[0]->setValue(m_monthly);
    for (const SalaryKind kind : {SalaryKind::Daily, SalaryKind::Hourly}) {
        QString text;
        if (m_typing && m_typing->first == kind)
            text = m_typing->second;
        else if (rates)
            text = egpText(kind == SalaryKind::Daily ? rates->daily : rates->hourly);
        // A field that already shows the right text is left alone, which matters above all for the
        // one being typed in.
        if (m_texts[kindIndex(kind)]->text() != text)
            m_texts[kindIndex(kind)]->setValue(text);
    }
    // Minutes are divided as a double so that part hours survive: 450 minutes read as 7.5 hours,
    // where whole-number division would give 7.
    m_basis->setText(
        t(QStringLiteral("sulvane.salaryBasis"),
          textArgs({{"days", state::jsNumberString(basis.workingDaysPerMonth)},
                    {"hours", state::jsNumberString(double(basis.minutesPerDay) / 60)}})));

    std::optional<state::FirstPay> first;
    // The hire date is dereferenced on the strength of isIsoDate, which therefore has to be asked
    // first.
    if (amount && isIsoDate(m_hireDate))
        first = rules->firstPay(*amount, *m_hireDate, basis.periodStartDay);
    // Drops a first pay period that has ended. Today is the UTC date here, and the texts can be
    // compared directly because ISO dates sort in calendar order: "2024-03-31" is before
    // "2024-04-01". A period ending today is still shown.
    if (first && m_hidePast) {
        const auto now = m_container.read(platform::clockProvider)->now();
        const qint64 ms
            = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
        const QString today
            = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()).date().toString(Qt::ISODate);
        if (first->to < today)
            first.reset();
    }
    if (first)
        m_firstPay->setText(t(QStringLiteral("sulvane.firstPay"),
                              textArgs({{"from", format.fmtDate(state::readDateText(first->from))},
                                        {"to", format.fmtDate(state::readDateText(first->to))},
                                        {"amount", format.fmtMoney(first->amount)}})));
    m_firstPay->setVisible(first.has_value());
    m_noteLabel->setText(m_note);
    m_noteLabel->setVisible(!m_note.isEmpty());
}

// ---------------------------------------------------------------------------------------------

PhoneField::PhoneField(PhoneRule rule, const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_rule(std::move(rule))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_field = new kit::DashFormField(this);
    m_field->setLabel(label);
    auto *box = new QWidget(m_field);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_input = new kit::DashTextInput(QString(), box);
    m_input->setObjectName(QStringLiteral("phone-input"));
    m_input->setLabel(label);
    m_input->setTextDirection(Qt::LeftToRight);
    // The Unicode isolate marks around the sample keep its groups of digits in order when the
    // surrounding text runs right to left.
    m_input->setPlaceholder(QString(QChar(0x2066)) + QStringLiteral("010 1234 5678")
                            + QChar(0x2069));
    m_check = new kit::DashIcon(QStringLiteral("check"), 16);
    m_check->setColor(design::VeltoTheme::of(this).colors().success);
    m_input->setTrailing(m_check);
    m_input->setOnChanged([this](const QString &text) { typed(text); });
    column->addWidget(m_input);
    m_display = teamNote(QString(), true, box);
    m_display->setObjectName(QStringLiteral("phone-display"));
    // Leading alignment follows the label's own direction, so setting left to right here puts the
    // number at the left in a right-to-left interface too.
    m_display->setLayoutDirection(Qt::LeftToRight);
    m_display->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    column->addWidget(m_display);
    m_hintLabel = teamNote(QString(), true, box);
    column->addWidget(m_hintLabel);
    // The field receives the whole box, with the notes under the input, so the invalid mark has to
    // be passed on to the input by hand.
    m_field->setInput(box, [this](bool invalid) { m_input->setInvalid(invalid); });
    outer->addWidget(m_field);
    refresh();
}

// For the owner: it fills the input and does not report. Setting the text already held changes
// nothing, so handing back a reported value is harmless.
void PhoneField::setPhone(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    m_input->setValue(text);
    refresh();
}

void PhoneField::setOnChanged(std::function<void(const QString &)> onChanged)
{
    m_onChanged = std::move(onChanged);
}

void PhoneField::setError(const std::optional<QString> &error)
{
    m_error = error;
    refresh();
}

void PhoneField::setHint(const QString &hint)
{
    m_hint = hint;
    refresh();
}

// The text came from the input, so it is not written back. State and notes are updated before the
// owner hears of it, so an owner that answers with setError finds the field already on the new
// text.
void PhoneField::typed(const QString &text)
{
    m_text = text;
    refresh();
    if (m_onChanged)
        m_onChanged(text);
}

std::optional<QString> PhoneField::shownMessage() const
{
    return m_field->message();
}

// Empty whenever the number is hidden, also when an error hides it although the label still holds
// its text.
QString PhoneField::shownNumber() const
{
    return m_display->isHidden() ? QString() : m_display->text();
}

// The rule's answer decides both the tick and the formatted number. An error hides the number,
// leaving room for the message, but does not affect the tick.
void PhoneField::refresh()
{
    const auto canonical = m_rule(m_text);
    m_field->setErrorText(m_error);
    m_check->setVisible(canonical.has_value());
    m_display->setText(canonical ? formatPhoneDisplay(m_rule, *canonical) : QString());
    m_display->setVisible(canonical && !m_error);
    m_hintLabel->setText(m_hint);
    m_hintLabel->setVisible(!m_hint.isEmpty());
}

// ---------------------------------------------------------------------------------------------

PhoneRule phoneRuleOf(platform::ProviderContainer &container)
{
    auto till = container.read(state::tillPortProvider);
    // The port is fetched from the container once and kept in the rule, so checking a phone on
    // each keystroke needs no further container read.
    return [till](const QString &raw) { return till->phoneCanonical(raw); };
}

// Offers active selling branches, plus those the employee already holds whatever their state;
// otherwise a branch since closed would vanish from the choices of someone assigned to it. The
// order is kept, and a held id that is not in the list adds nothing.
QList<api::Branch> staffBranches(const QList<api::Branch> &branches, const QStringList &held)
{
    QList<api::Branch> kept;
    for (const api::Branch &branch : branches)
        if ((state::isSelling(branch) && branch.isActive) || held.contains(branch.id))
            kept.append(branch);
    return kept;
}

std::vector<kit::DashOption> branchChoices(const QList<api::Branch> &branches)
{
    std::vector<kit::DashOption> choices;
    for (const api::Branch &branch : branches)
        choices.push_back(kit::dashOption(branch.id, branch.name));
    return choices;
}

// ---------------------------------------------------------------------------------------------

QList<int> monthCardYears(int shownYear, int todayYear)
{
    // Newest first, from five years ahead of today to sixty back, stretched to include the shown
    // year. With today in 2025 that is 2030 down to 1965; showing 1950 extends it to 1950, so the
    // year select can always present the shown year.
    QList<int> years;
    for (int year = std::max(shownYear, todayYear + 5); year >= std::min(shownYear, todayYear - 60);
         --year)
        years.append(year);
    return years;
}

EmployeeDateField::EmployeeDateField(const state::Translator &t, const QString &label,
                                     QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_yearLabel(t(QStringLiteral("teamEmployees.year")))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_field = new kit::DashFormField(this);
    m_field->setLabel(label);
    m_trigger = new kit::DashSelectTrigger(m_field);
    m_trigger->setIcon(QStringLiteral("calendar"));
    m_trigger->setTrailingIcon(QStringLiteral("chevron-down"));
    m_trigger->setOnTap([this] { (void)open(); });
    m_field->setInput(m_trigger, [this](bool invalid) { m_trigger->setInvalid(invalid); });
    outer->addWidget(m_field);
    refresh();
}

void EmployeeDateField::setValue(const QString &value)
{
    m_value = value;
    refresh();
}

// No redraw, because the date is used when the card opens and not in the field's own text.
void EmployeeDateField::setToday(std::optional<QDate> today)
{
    m_today = today;
}

void EmployeeDateField::setOnChanged(std::function<void(const QString &)> onChanged)
{
    m_onChanged = std::move(onChanged);
}

void EmployeeDateField::setError(const std::optional<QString> &error)
{
    m_error = error;
    m_field->setErrorText(error);
}

// Opens the card and leaves the field unchanged. A chosen day goes to m_onChanged, and the trigger
// shows it once the owner calls setValue.
kit::DashOverlayRoute *EmployeeDateField::open()
{
    const auto selected = kit::dashParseYmd(m_value);
    // Without a date from the owner, the computer's local date stands in for today.
    const QDate today = m_today.value_or(QDate::currentDate());
    auto *route = kit::showDashDialog(
        this,
        [label = m_label, years = m_yearLabel, selected, today,
         rules = kit::dashRulesPort(this)](kit::DashOverlayRoute *route) {
            return new EmployeeMonthCard(label, years, selected, today, rules, route);
        },
        true, 384);
    QPointer<EmployeeDateField> self(this);
    // Two kinds of nothing are kept apart. No answer means the dialog was left, so nothing is
    // reported; an invalid date means Clear was pressed, so an empty text is. The field may be
    // gone by then, hence the guarded pointer.
    route->onFinished([self](const std::optional<QVariant> &answer) {
        if (!answer || !self || !self->m_onChanged)
            return;
        const QDate day = answer->toDate();
        self->m_onChanged(day.isValid() ? kit::dashYmd(day) : QString());
    });
    return route;
}

// Text that does not parse as a date shows the prompt to pick one, just as a missing value does.
void EmployeeDateField::refresh()
{
    const auto day = kit::dashParseYmd(m_value);
    if (day)
        m_trigger->setText(kit::dashFormat(this).fmtDay(*day), false);
    else
        m_trigger->setText(kit::dashStrings(this).pickDate(), true);
    m_trigger->setLabel(m_label);
}

EmployeeMonthCard::EmployeeMonthCard(const QString &label, const QString &yearLabel,
                                     std::optional<QDate> selected, QDate today,
                                     std::shared_ptr<kit::DashRulesPort> rules,
                                     kit::DashOverlayRoute *route, QWidget *parent)
    : QWidget(parent)
    , m_selected(selected)
    , m_rules(std::move(rules))
    , m_today(today)
    , m_month(selected.value_or(today))
    , m_route(route)
{
    setObjectName(QStringLiteral("employee-month-card"));
    const kit::DashKitStrings strings = kit::dashStrings(this);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    m_bar = new kit::DashMonthBar(
        m_month, [this](const QDate &month) { showMonth(month); }, body);
    line->addWidget(m_bar, 1);
    m_years = new kit::DashSelect({}, yearLabel, body);
    m_years->setObjectName(QStringLiteral("month-card-year"));
    m_years->setExpand(false);
    m_years->setOnChanged([this](const QVariant &year) { chooseYear(year.toInt()); });
    line->addWidget(m_years);
    column->addLayout(line);
    m_calendar = new kit::DashCalendar(body);
    m_calendar->setOnPick([this](const QDate &day) { pick(day); });
    column->addWidget(m_calendar);

    std::vector<QWidget *> actions;
    // Clear appears only if the card was opened with a date, as there is nothing to remove
    // otherwise.
    if (m_selected) {
        auto *clear = new kit::DashButton(strings.clear());
        clear->setObjectName(QStringLiteral("month-card-clear"));
        clear->setVariant(kit::DashButtonVariant::Ghost);
        clear->setAction([this] { pick(QDate()); });
        actions.push_back(clear);
    }
    auto *todayButton = new kit::DashButton(strings.today());
    todayButton->setObjectName(QStringLiteral("month-card-today"));
    todayButton->setVariant(kit::DashButtonVariant::Ghost);
    // Today is an answer like a tap on a day: it closes the card and does not merely move the
    // calendar there.
    todayButton->setAction([this] { pick(m_today); });
    actions.push_back(todayButton);

    kit::DashSurfaceSpec surface;
    surface.title = label;
    surface.body = body;
    surface.actions = std::move(actions);
    auto *frame = new kit::DashSurface(std::move(surface), route, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    // Needs the bar, the year select and the calendar, so it follows their creation.
    refresh();
}

void EmployeeMonthCard::showMonth(const QDate &month)
{
    m_month = month;
    refresh();
}

void EmployeeMonthCard::chooseYear(int year)
{
    // Uses the first of the month because m_month may hold any day, being set from the selected
    // date. From 2024-02-29, keeping the day would give the invalid 2023-02-29; this gives
    // 2023-02-01.
    m_month = QDate(year, m_month.month(), 1);
    refresh();
}

// Closes the card with the day as the answer. Clearing sends an invalid QDate inside a real
// QVariant, which open tells apart from leaving without an answer.
void EmployeeMonthCard::pick(std::optional<QDate> day)
{
    if (m_route)
        m_route->pop(QVariant(day.value_or(QDate())));
}

// Worked out from the month now shown, so the list can grow when the bar moves past its ends.
QList<int> EmployeeMonthCard::years() const
{
    return monthCardYears(m_month.year(), m_today.year());
}

// Brings the three parts into line with m_month, whichever of them changed it. The year options
// are replaced before the value is set, because the shown year may be missing from the old list.
void EmployeeMonthCard::refresh()
{
    std::vector<kit::DashOption> options;
    for (const int year : years())
        options.push_back(kit::dashOption(year, QString::number(year)));
    m_years->setOptions(std::move(options));
    m_years->setValue(m_month.year());
    m_bar->setMonth(m_month);
    kit::DashCalendarSpec spec;
    spec.month = m_month;
    spec.today = m_today;
    spec.selected = m_selected;
    spec.rules = m_rules;
    // The month grid needs the week rules; outside a kit scope it stays empty.
    if (spec.rules)
        m_calendar->setSpec(spec);
}

} // namespace velto::team
