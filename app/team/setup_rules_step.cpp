/*
 * Draws the rules step and saves the suggested rules from it. setSettings takes the loaded record,
 * compares a text signature of what is shown and calls rebuild only when that differs; a resize
 * across the phone breakpoint rebuilds too. The display and the saved body both start from
 * valuesOf, so an unknown mode is shown and sent as the same default. save starts a detached
 * coroutine that reports back through a callback, and m_busy keeps a second save from starting
 * meanwhile.
 */
#include "team/setup_steps.h"

#include "team/data/rules_queries.h"
#include "team/rules_cards.h"

#include "kit/breakpoints.h"
#include "kit/buttons.h"
#include "kit/toast.h"
#include "shell/services.h"
#include "state/errors/request_error.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/ports/sulvane.h"

#include "platform/future.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QCoroTask>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cmath>

namespace velto::team {

namespace {

// Returns the text when it is one of the known words and the fallback otherwise. The fallback need
// not be listed: "half_shift" is not among the known words for halfDay, yet it comes out as
// "half_shift" because that is the fallback.
QString knownOr(const QString &text, std::initializer_list<const char *> known,
                const char *fallback)
{
    for (const char *word : known) {
        if (text == QLatin1String(word))
            return text;
    }
    return QString::fromLatin1(fallback);
}

// The settings as the step shows and sends them: the ladder suggested while the rules were never
// saved and none is stored, modes the step does not know read as their default.
RulesValues valuesOf(const api::AttendanceSettings &settings)
{
    RulesValues values = RulesValues::from(settings.toJson(), true);
    // A reference, so the corrections below land in the values that are returned.
    SulvaneRules &s = values.sulvane;
    s.overtimeMode = knownOr(s.overtimeMode, {"off", "automatic", "approval"}, "off");
    s.halfDay = knownOr(s.halfDay, {"whole_day"}, "half_shift");
    s.genderMode = knownOr(s.genderMode, {"off", "soft", "hard"}, "off");
    s.coverPayMode = knownOr(s.coverPayMode, {"full_block"}, "minute_rate");
    return values;
}

// A missing value gives an empty string, so the sentence it is put into shows no number rather
// than a made-up zero.
QString numberText(std::optional<double> value)
{
    return value ? state::jsNumberString(*value) : QString();
}

class SetupLadderBox : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(c.border, 1));
        painter.setBrush(Qt::NoBrush);
        // The pen is 1 wide and centred on its path, so the path is moved in by half. In a box 200
        // wide it runs from 0.5 to 199.5 and the whole stroke stays inside.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

// The step guard, body and callback are taken by value, so the coroutine still has them after save
// has returned. The container is a bare pointer and must outlive the request. done gets a null
// pointer on success and the caught exception on failure.
QCoro::Task<> saveStepRules(QPointer<SetupRulesStep> step, platform::ProviderContainer *container,
                            boost::json::object body, std::function<void(std::exception_ptr)> done)
{
    std::exception_ptr failure;
    try {
        (void)co_await saveAttendanceRules(*container, std::move(body));
    } catch (...) {
        failure = std::current_exception();
    }
    // The step can be destroyed while the request is awaited. The callback holds the bare step, so
    // it may run only while the guarded pointer is still set.
    if (step)
        done(failure);
}

} // namespace

// Builds the request body from the settings passed in, with the same corrections the step
// displays.
boost::json::object setupRulesBody(const api::AttendanceSettings &settings, bool withGender)
{
    BodyOptions options;
    options.withGender = withGender;
    options.checked = false;
    options.nullOpenEnd = true;
    return fullBody(valuesOf(settings), options).body;
}

SetupRulesStep::SetupRulesStep(platform::ProviderContainer &container,
                               std::shared_ptr<platform::widgets::PageNavigator> navigator,
                               QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(16);
}

// Null settings give an empty signature, which clears the step if it showed something. The
// language is part of the signature, so a language switch redraws the texts even when the record
// is the same. withGender is not: it changes only the body of the next save, not the display.
void SetupRulesStep::setSettings(StaffSettings settings, bool withGender)
{
    m_withGender = withGender;
    const state::Translator t = m_container.read(state::tProvider);
    QString signature;
    if (settings) {
        // What the step shows: the record's own times are not, and an unsaved record's say now.
        boost::json::value shown = settings->toJson();
        if (auto *fields = shown.if_object()) {
            fields->erase("created_at");
            fields->erase("updated_at");
        }
        signature = t.language() + QString::fromStdString(boost::json::serialize(shown));
    }
    // Stored before the comparison, so that save works from the newest record even when nothing is
    // redrawn.
    m_settings = std::move(settings);
    if (signature == m_signature)
        return;
    m_signature = signature;
    rebuild();
}

// Builds a grid with a heading row and one row for each tier: its range, its cost and what it
// comes to on a sample salary. Without tiers, a single note spans the three columns.
QWidget *SetupRulesStep::ladder(const RulesValues &values)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    auto *box = new SetupLadderBox;
    box->setObjectName(QStringLiteral("setup-ladder"));
    box->setAccessibleName(t(QStringLiteral("staff.lateLadder")));
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(12, 8, 12, 8);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    for (int column = 0; column < 3; ++column)
        grid->setColumnStretch(column, 1);
    const char *heads[3] = {"setup.lateBy", "staff.deduct", "setup.onSalary"};
    for (int column = 0; column < 3; ++column) {
        QLabel *head = rulesText(t(QString::fromLatin1(heads[column])), true, true);
        head->setFont(design::DashType::smallStrong().font());
        if (column == 2)
            head->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        grid->addWidget(head, 0, column);
    }
    if (values.tiers.empty()) {
        QLabel *none = rulesText(t(QStringLiteral("staff.noTiers")), true, false);
        none->setObjectName(QStringLiteral("setup-no-tiers"));
        grid->addWidget(none, 1, 0, 1, 3);
        return box;
    }
    PayExample sample;
    sample.salary = 1200000;
    sample.shiftMinutes = 480;
    // A missing count and a stored 0 both become 30, so the sample never has zero working days.
    const double days = values.workingDays.value_or(0);
    sample.workingDays = days == 0 ? 30 : days;
    auto pay = m_container.read(state::sulvanePortProvider);
    // Row 0 holds the headings.
    int row = 1;
    for (const RuleTier &tier : values.tiers) {
        const QString from = state::jsNumberString(tier.from);
        // A tier without an upper end gets the "from" wording only, as there is no second number
        // to print.
        const QString range
            = tier.to ? t(QStringLiteral("staff.tierRange"),
                          textArgs({{"from", from}, {"to", state::jsNumberString(*tier.to)}}))
                      : t(QStringLiteral("staff.tierFromOnly"), textArgs({{"from", from}}));
        QString cost;
        // The cost is worded by kind: minutes and day fractions print the bare number, and what
        // remains is formatted as money.
        if (tier.kind == TierKind::Minutes)
            cost = t(QStringLiteral("staff.tierCostMinutes"),
                     textArgs({{"n", state::jsNumberString(tier.value)}}));
        else if (tier.kind == TierKind::DayFraction)
            cost = t(QStringLiteral("staff.tierCostDay"),
                     textArgs({{"n", state::jsNumberString(tier.value)}}));
        else
            cost = format.fmtMoney(state::Piastres::nearest(tier.value));
        const double amount = rungPiastres(*pay, tier.kindWire(), sample, tier.value);
        QLabel *rangeLabel = rulesText(state::isolate(range), false, false);
        rangeLabel->setObjectName(QStringLiteral("setup-tier-range"));
        QLabel *costLabel = rulesText(cost, false, false);
        costLabel->setObjectName(QStringLiteral("setup-tier-cost"));
        // An amount that is not finite cannot be rounded to money, so a dash stands in its place.
        QLabel *amountLabel
            = rulesText(std::isfinite(amount) ? format.fmtMoney(state::Piastres::nearest(amount))
                                              : QStringLiteral("—"),
                        false, false);
        amountLabel->setObjectName(QStringLiteral("setup-tier-amount"));
        amountLabel->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        grid->addWidget(rangeLabel, row, 0);
        grid->addWidget(costLabel, row, 1);
        grid->addWidget(amountLabel, row, 2);
        ++row;
    }
    return box;
}

// Rebuilds only when the width crosses the breakpoint, not on each resize. Until the first rebuild
// m_builtPhone is unset and a resize does nothing here.
void SetupRulesStep::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The facts stand one under another on a phone and in two rows of two elsewhere.
    if (m_builtPhone && *m_builtPhone != kit::DashBreakpoints::isPhone(this))
        rebuild();
}

// Clears the column and fills it again with status, ladder, facts and buttons. With no settings
// the column stays empty.
void SetupRulesStep::rebuild()
{
    // Recorded before the early return below, so resizeEvent compares against the layout of this
    // very run.
    m_builtPhone = kit::DashBreakpoints::isPhone(this);
    // takeAt hands over the layout item but not its widget, so both are released. The widgets go
    // through deleteLater because a rebuild can start while one of them is still handling an
    // event.
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    if (!m_settings)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    const RulesValues values = valuesOf(*m_settings);
    // The saved mark decides the status line, whether the save button exists and how prominent the
    // button to the rules page is.
    const bool saved = m_settings->rulesSavedAt.has_value();
    QLabel *status = rulesText(
        t(saved ? QStringLiteral("setup.rulesAreSaved") : QStringLiteral("setup.rulesSuggested")),
        false, false);
    status->setObjectName(QStringLiteral("setup-rules-status"));
    m_column->addWidget(status);
    m_column->addWidget(ladder(values));

    auto *facts = new QWidget;
    facts->setObjectName(QStringLiteral("setup-facts"));
    auto *grid = new QGridLayout(facts);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(8);
    const QString texts[4] = {
        t(QStringLiteral("setup.absence"), textArgs({{"n", numberText(values.absenceDays)}})),
        t(values.sulvane.overtimeMode == u"off" ? QStringLiteral("setup.otOff")
                                                : QStringLiteral("setup.otOn")),
        t(QStringLiteral("setup.payDay"),
          textArgs({{"n", numberText(values.sulvane.periodStartDay)}})),
        t(QStringLiteral("setup.grace")),
    };
    const bool phone = kit::DashBreakpoints::isPhone(this);
    // Away from a phone the index gives the cell: fact 2 goes to row 1, column 0, and fact 3 to
    // row 1, column 1.
    for (int i = 0; i < 4; ++i) {
        QLabel *fact = rulesText(texts[i], false, false);
        fact->setObjectName(QStringLiteral("setup-fact-%1").arg(i));
        if (phone)
            grid->addWidget(fact, i, 0);
        else
            grid->addWidget(fact, i / 2, i % 2);
    }
    if (!phone) {
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
    }
    m_column->addWidget(facts);

    auto *actions = new QWidget;
    auto *line = new QHBoxLayout(actions);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    // The earlier button is already queued for deletion, and a saved record gets no new one.
    m_save = nullptr;
    if (!saved) {
        auto *save = new kit::DashButton(t(QStringLiteral("setup.saveRules")));
        save->setObjectName(QStringLiteral("setup-save-rules"));
        save->setVariant(kit::DashButtonVariant::Primary);
        // A rebuild can happen during a save, so the new button takes over the loading state.
        save->setLoading(m_busy);
        save->setAction([this] { this->save(); });
        m_save = save;
        line->addWidget(save);
    }
    auto *open = new kit::DashButton(
        t(saved ? QStringLiteral("setup.openRules") : QStringLiteral("setup.adjustRules")));
    open->setObjectName(QStringLiteral("setup-open-rules"));
    open->setVariant(saved ? kit::DashButtonVariant::Primary : kit::DashButtonVariant::Outline);
    // The navigator is captured by its shared pointer, so the action does not depend on the step.
    open->setAction([navigator = m_navigator] { navigator->go(QStringLiteral("/staff/rules")); });
    open->setOnIntent([container = &m_container] {
        shell::prefetchRoute(*container, QStringLiteral("/staff/rules"));
    });
    line->addWidget(open);
    line->addStretch(1);
    m_column->addWidget(actions);
}

// Does nothing while a save is running or before settings have arrived.
void SetupRulesStep::save()
{
    if (m_busy || !m_settings)
        return;
    m_busy = true;
    if (m_save)
        m_save->setLoading(true);
    // Built before the coroutine starts, so settings that arrive during the request do not alter
    // what is sent.
    boost::json::object body = setupRulesBody(*m_settings, m_withGender);
    platform::runDetached(
        saveStepRules(QPointer<SetupRulesStep>(this), &m_container, std::move(body),
                      [this](std::exception_ptr failure) {
                          // The busy state is cleared before the visibility check below. Otherwise
                          // a save that ended while the step was hidden would leave it locked.
                          m_busy = false;
                          if (m_save)
                              m_save->setLoading(false);
                          const state::Translator t = m_container.read(state::tProvider);
                          if (!isVisible())
                              return;
                          // Reached only while the step is visible, so a user who has moved to
                          // another step gets no message for either outcome.
                          if (failure)
                              kit::DashToast::error(this, state::requestErrorText(failure, t));
                          else
                              kit::DashToast::success(this, t(QStringLiteral("setup.rulesSaved")));
                      }),
        "save the rules");
}

} // namespace velto::team
