/*
 * Shows the attendance rules of the business or of one branch as a form of cards, and saves them.
 * Watched reads end in apply(), which picks the skeleton, the error or the form, and seeds the
 * form's draft from the settings read. Edits come back from the form through changed(), which
 * marks fields as touched and refreshes the cards. A save runs from prepare() through bodyToSend()
 * and confirmFirst() to saving(), then finished(). Rules given back to the business and a pinned
 * cover choice are kept beside the draft, so they must be cleared, counted and reported along with
 * it.
 */
#include "team/rules_page.h"

#include "team/data/rules_changes.h"
#include "team/data/rules_form.h"
#include "team/data/staff_queries.h"
#include "team/data/team_errors.h"
#include "team/data/team_format.h"
#include "team/page_gate.h"
#include "team/refresh_button.h"
#include "team/refresh_toast.h"
#include "team/rules_cards.h"
#include "team/rules_confirm.h"

#include "pages/confirm.h"
#include "pages/first_frame.h"
#include "pages/form_view.h"
#include "pages/read_mark.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/save_bar.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"
#include "state/ports/sulvane.h"
#include "state/scope/state.h"

#include "platform/clock.h"
#include "platform/future.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace velto::team {

namespace json = boost::json;

namespace {

// Stands for "no branch" in the scope select, whose values are strings; it becomes an empty
// optional before it reaches setScope().
const QString kBusiness = QStringLiteral("__business__");

// Takes its arguments by value, since the coroutine must own them while it waits. A failed request
// leaves as an exception from the co_await.
QCoro::Task<pages::FormSaved> sendRulesBody(std::shared_ptr<api::DashboardApi> api,
                                            json::object body)
{
    // The reads marked stale bring the saved rules back, and with them the form's seed.
    (void)co_await putAttendanceRules(std::move(api), std::move(body));
    co_return pages::FormSaved{};
}

// Texts and format are read once here, so a form keeps the ones it was built with until it is
// built anew.
pages::FormHostSpec rulesHost(platform::ProviderContainer &container)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("rules-editor");
    host.fieldPrefix = QStringLiteral("rules");
    host.stale = stale::attendance();
    const state::Translator t = container.read(state::tProvider);
    host.successText = t(QStringLiteral("staff.rulesSaved"));
    host.errorText
        = [t, format = container.read(state::formatProvider)](const std::exception_ptr &failure) {
              // Has teamErrorText name a refused field by the rule's label instead of its key.
              const TeamFieldLabel label
                  = [t](const QString &field) { return std::optional(ruleLabel(field, t)); };
              return teamErrorText(failure, t, format, label);
          };
    return host;
}

// These are the bar's starting texts; barState() puts the view's own message over them.
pages::FormPageSpec rulesBar(const state::Translator &t)
{
    pages::FormPageSpec page;
    page.texts
        = {t(QStringLiteral("staff.rulesUnsaved")), t(QStringLiteral("staff.rulesNotSavedYet")),
           t(QStringLiteral("staff.rulesAllSaved")), t(QStringLiteral("staff.rulesDiscard")),
           t(QStringLiteral("common.save"))};
    page.style = kit::DashSaveBarStyle::Status;
    return page;
}

// Asks for a branch to go back to the business rules and reports once through `done`: a null
// pointer for success, else the failure. The page is checked after the wait, because `done` works
// on a plain pointer to it. The container is a plain pointer too and must outlive the request.
QCoro::Task<> followSaved(QPointer<AttendanceRulesView> page,
                          platform::ProviderContainer *container, QString branchId,
                          std::function<void(std::exception_ptr)> done)
{
    try {
        co_await followBusinessRules(*container, branchId);
        if (page)
            done(nullptr);
    } catch (...) {
        const auto error = std::current_exception();
        if (page)
            done(error);
    }
}

} // namespace

// One shape for the two kinds of read, so that apply() need not know which scope it shows. A null
// value means there is nothing to show yet; an error can stand beside a value kept from an earlier
// read.
struct AttendanceRulesView::Loaded
{
    StaffSettings value;
    bool loading = false;
    std::exception_ptr error;
    bool retrying = false;
};

// The widgets are made first and apply() runs last, because it uses the select, the refresh
// button, the read mark and the host column.
AttendanceRulesView::AttendanceRulesView(
    platform::ProviderContainer &container,
    std::shared_ptr<platform::widgets::PageNavigator> navigator, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { apply(); })
    , m_resume(this, [this] { resumed(); })
{
    setObjectName(QStringLiteral("rules-view"));
    // Builds the form that apply() held back for the first frame; with a form already made there
    // is nothing to catch up on.
    m_frame = new pages::FirstFrame(this, [this] {
        if (!m_rules)
            apply();
    });
    const state::Translator t = container.read(state::tProvider);
    m_refresh = new SulvaneRefreshButton(container);
    m_refresh->setObjectName(QStringLiteral("rules-refresh"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_scope = new kit::DashSelect(
        {kit::dashOption(kBusiness, t(QStringLiteral("staff.rulesBusiness")))},
        t(QStringLiteral("staff.rulesFor")));
    m_scope->setObjectName(QStringLiteral("rules-scope"));
    m_scope->setValue(kBusiness);
    m_scope->setOnChanged([this](const QVariant &value) {
        const QString id = value.toString();
        setScope(id == kBusiness ? std::nullopt : std::optional(id));
    });
    auto *scopeLine = new QHBoxLayout;
    scopeLine->addWidget(m_scope);
    scopeLine->addStretch(1);
    column->addLayout(scopeLine);
    // Over the rules: kept from an earlier answer once read again in vain.
    m_readMark = new pages::ReadMarkLine(container, [this] {
        // The list is worked out from the scope at the time of asking, which is why setScope()
        // refreshes the line after it has changed m_branchId.
        std::vector<pages::ShownRead> reads{rulesBranchesProvider};
        if (m_branchId)
            reads.emplace_back(rulesBranchSettingsProvider(*m_branchId));
        else
            reads.emplace_back(staffAttendanceSettingsProvider);
        return reads;
    });
    column->addWidget(m_readMark);
    m_host = new QWidget(content);
    m_hostColumn = new QVBoxLayout(m_host);
    m_hostColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_host);
    column->addStretch(1);

    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("staff.rules"));
    header.subtitle = t(QStringLiteral("staff.rulesSubtitle"));
    header.actions = {m_refresh};
    auto *scaffold
        = new kit::DashPageScaffold(std::move(header), content, kit::DashPageWidth::Full);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);

    // These two reads are fixed; a branch's read gets its listener in loaded(), when the branch is
    // first chosen.
    listenStaffRefreshFailure(m_watcher, this, staffAttendanceSettingsProvider);
    listenStaffRefreshFailure(m_watcher, this, rulesBranchesProvider);
    apply();
}

// The cards and the form view go before the draft they show, as on a rebuild; a body not shown
// yet has no parent that would take it with the view.
AttendanceRulesView::~AttendanceRulesView()
{
    delete m_rules;
}

// Watches the read of the current scope and flattens it. The caller must hold the right to view,
// since watching is what asks for the rules.
AttendanceRulesView::Loaded AttendanceRulesView::loaded()
{
    Loaded out;
    if (m_branchId) {
        const auto read = m_watcher.watch(rulesBranchSettingsProvider(*m_branchId));
        // The insert succeeds only the first time a branch is seen, so there is one listener per
        // branch. apply() runs often, and without the set one failed refresh would be told many
        // times.
        if (m_listened.insert(*m_branchId).second)
            listenStaffRefreshFailure(m_watcher, this, rulesBranchSettingsProvider(*m_branchId));
        out.value = read.value() ? *read.value() : nullptr;
        out.loading = read.isLoading();
        out.error = read.error();
        out.retrying = read.isRetrying();
    } else {
        const auto read = m_watcher.watch(staffAttendanceSettingsProvider);
        // The business's read is nested one level deeper than a branch's: an answer that holds no
        // settings also comes out as null.
        out.value = read.value() && *read.value() ? **read.value() : nullptr;
        out.loading = read.isLoading();
        out.error = read.error();
        out.retrying = read.isRetrying();
    }
    return out;
}

// Runs again on a change of anything it watches, language, format and rights included. It must
// therefore leave things alone where nothing differs: the options, the draft and the placeholder
// are each compared before they are replaced.
void AttendanceRulesView::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    (void)m_watcher.watch(state::formatProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const bool mayEdit = authz.can(QStringLiteral("hr.rules.edit"));
    // Until the rights are loaded nobody may view, so no rules are read and the skeleton stands.
    const bool mayView = authz.loaded() && (mayEdit || authz.can(QStringLiteral("hr.rules.view")));
    // Narrower than the right to edit; it decides what bodyToSend() may put in the business's body
    // and which changes confirmFirst() lists.
    m_rosterRight = mayEdit && authz.can(QStringLiteral("hr.roster.settings"));
    Loaded settings;
    bool branchesLoading = true;
    if (mayView) {
        const auto branches = m_watcher.watch(rulesBranchesProvider);
        branchesLoading = branches.isLoading();
        const QList<api::BranchRules> list
            = branches.value() ? *branches.value() : QList<api::BranchRules>();
        // Boils the list down to what the select and the branch card depend on. A branch b1 named
        // North with two own rules gives b1, North and the two keys joined by a comma, split by
        // unit separators and closed by a record separator. Equal texts mean the options can stay;
        // a new order counts as a change.
        const auto signature = [](const QList<api::BranchRules> &branches) {
            QString text;
            for (const api::BranchRules &branch : branches)
                text += branch.branchId + u'\x1f' + branch.branchName + u'\x1f'
                        + branch.overridden.join(u',') + u'\x1e';
            return text;
        };
        if (signature(list) != signature(m_branches)) {
            m_branches = list;
            std::vector<kit::DashOption> options{
                kit::dashOption(kBusiness, t(QStringLiteral("staff.rulesBusiness")))};
            for (const api::BranchRules &branch : m_branches)
                options.push_back(kit::dashOption(
                    branch.branchId, branch.overridden.isEmpty()
                                         ? branch.branchName
                                         : t(QStringLiteral("staff.rulesBranchOwn"),
                                             textArgs({{"name", branch.branchName}}))));
            m_scope->setOptions(std::move(options));
            // The options were replaced, so the current scope is set on them again; m_branchId
            // itself stays as it is.
            m_scope->setValue(m_branchId.value_or(kBusiness));
            refreshBranchCard();
        }
        settings = loaded();
    } else {
        // Without the right the page counts as still loading, which gives the skeleton and not an
        // error.
        settings.loading = true;
    }
    m_refresh->setBusy(settings.loading || branchesLoading);
    m_resume.seen(settings.value != nullptr, settings.loading,
                  m_container.read(platform::clockProvider)->now());

    // Opened with the rules already read, the form is made once the page's first frame is out
    // (the window's frame request hands it on): that frame is under the page's entrance veil, and
    // the form stood between the click and it.
    const bool heldForFrame = settings.value && !m_frame->passed() && !m_rules;
    m_heldForFrame = heldForFrame;
    // Rules read again in vain stay under the line's mark, where a skeleton took their place.
    const bool hidden = !settings.value || heldForFrame;
    if (settings.value && !heldForFrame) {
        const std::pair<std::optional<QString>, bool> pair{m_branchId, mayEdit};
        // The same settings for the same scope and right need no seeding, so the many other runs
        // of apply() leave the draft alone.
        if (settings.value != m_seededFrom || m_seededFor != pair) {
            // Another scope or another right to edit needs a new form, because its read-only state
            // is fixed when it is built. Otherwise the form is kept and only its values are
            // loaded, unless there are edits that no save has just settled.
            if (m_seededFor != pair || !m_rules)
                seed(settings.value, mayEdit, true);
            else if (!m_rules->edited() || m_justSaved)
                seed(settings.value, mayEdit, false);
            else {
                // The fields the user changed stay as typed; the others follow the loaded rules,
                // so a value changed elsewhere meanwhile is not sent back.
                m_seededFrom = settings.value;
                // Changes are now counted against the newest rules. Say the user typed 22 working
                // days over 26 and absence days went from 1 to 2 elsewhere: the draft holds 22 and
                // 2, the stored rules 26 and 2, and only working days differ.
                m_stored = RulesValues::from(settings.value->toJson());
                m_rules->draft().loadKeepingEdits(
                    rulesRecord(settings.value->toJson(), !m_branchId && m_seededFor->second));
            }
        }
    }
    if (hidden) {
        // An error shows only when there is nothing older to show and no retry is under way;
        // during a retry the skeleton stands.
        const bool failed = settings.error && !settings.value && !settings.retrying;
        // Two digits, failed then loading: "01" is a first load, "10" a failure at rest, "11" a
        // failure being read again. The placeholder is rebuilt only when they change, so repeated
        // runs do not swap one skeleton for another.
        const QString state = QString::number(failed) + QString::number(settings.loading);
        if (state != m_hiddenState || (m_body && m_body == m_rules)) {
            m_hiddenState = state;
            QWidget *body = nullptr;
            if (failed) {
                body = new kit::DashErrorState(
                    teamErrorText(settings.error, t, m_container.read(state::formatProvider)),
                    [this] {
                        // The scope is looked up at the press, so the retry reads whatever is
                        // chosen then.
                        if (m_branchId)
                            m_container.invalidate(rulesBranchSettingsProvider(*m_branchId));
                        else
                            m_container.invalidate(staffAttendanceSettingsProvider);
                    },
                    settings.loading, true, nullptr, t(QStringLiteral("staff.rulesLoadError")),
                    t(QStringLiteral("common.retry")));
                body->setObjectName(QStringLiteral("rules-load-error"));
            } else {
                auto *card = new kit::DashListCard;
                card->setObjectName(QStringLiteral("rules-skeleton"));
                for (int i = 0; i < 2; ++i)
                    card->addRow(kit::dashSkeleton(std::nullopt, 44, 6, card));
                body = card;
            }
            showBody(body);
        }
        return;
    }
    // Forgets the last placeholder, so that the next hidden spell builds one even if its digits
    // are the same as before.
    m_hiddenState.clear();
    // The cards are brought up to date before a hidden form is shown: a field's text shown in a
    // shown form has Qt lay the whole form out again, once for each.
    refreshCards();
    // A form without a card stays out of sight, and the placeholder remains until one is built.
    if (m_rules && m_cardsBuilt > 0 && m_body != m_rules)
        showBody(m_rules);
}

// Swaps what stands in the host column. The form is only taken out and hidden, because it holds
// the draft and is deleted by seed() or the destructor.
void AttendanceRulesView::showBody(QWidget *body)
{
    if (m_body && m_body != body) {
        if (m_body == m_rules) {
            m_hostColumn->removeWidget(m_rules);
            m_rules->hide();
        } else {
            // A placeholder goes later and not at once, since a press on its own retry button may
            // have led here.
            m_body->deleteLater();
        }
    }
    m_body = body;
    // The form may be in the column already; adding it a second time is avoided.
    if (m_hostColumn->indexOf(body) < 0)
        m_hostColumn->addWidget(body);
    // Shown at the width it will have: a body shown at the size it was made with lays its whole
    // form out at that width first, every wrapped text measured, then again at the page's.
    if (m_host->width() > 0 && body->width() != m_host->width())
        body->resize(m_host->width(), body->height());
    body->show();
}

// Starts the draft over from the given settings and drops all that was kept beside it: rules to
// give back, the pinned cover and the touched fields. With `rebuild` the form and cards are made
// anew, otherwise only the values change.
void AttendanceRulesView::seed(const StaffSettings &settings, bool mayEdit, bool rebuild)
{
    const json::object record = settings->toJson();
    m_stored = RulesValues::from(record);
    m_inherit.clear();
    m_pinCover = false;
    m_touched.clear();
    m_seededFrom = settings;
    m_seededFor = std::pair{m_branchId, mayEdit};
    // The flag lets one load replace an edited draft; left standing, it would let a later load
    // wipe new edits.
    m_justSaved = false;
    // The second argument must be worked out as in apply(), which loads the same kind of record
    // around the user's edits.
    const json::object shown = rulesRecord(record, !m_branchId && mayEdit);
    if (rebuild || !m_rules) {
        // The old cards and form go together.
        delete m_rules;
        // The pointers into the deleted cards are cleared before the new form loads, so that a
        // refresh during the building cannot reach a card that is gone.
        m_rules = nullptr;
        m_nextCard = nullptr;
        m_cardsBuilt = 0;
        m_unshown.clear();
        m_ladder = nullptr;
        m_tierProblem = nullptr;
        m_preview = nullptr;
        m_branchCard = nullptr;
        m_moduleProblem = nullptr;
        m_coverTiles.clear();
        m_rules = new AttendanceRulesForm(m_container, *this, !mayEdit);
        m_rules->load(shown);
        buildForm(mayEdit);
    } else {
        // Edits are dropped first, so the new values land on a draft without any.
        m_rules->discard();
        m_rules->load(shown);
    }
}

// The sample employee takes working days from the draft, so the preview follows typing before a
// save. An empty or non-finite field gives 0.
PayExample AttendanceRulesView::example() const
{
    PayExample sample = m_example;
    const auto days = m_rules ? rulesValuesOf(m_rules->draft()).workingDays : std::nullopt;
    sample.workingDays = days && std::isfinite(*days) ? *days : 0;
    return sample;
}

// Keys of the rules the branch sets for itself; empty for the business. The branch list comes
// first, and a branch found there answers even with no keys. The settings' own list serves only
// when the branch is not in that list.
QStringList AttendanceRulesView::overridden() const
{
    if (m_branchId)
        for (const api::BranchRules &branch : m_branches)
            if (branch.branchId == *m_branchId)
                return branch.overridden;
    if (m_seededFrom && m_branchId && m_seededFrom->overridden)
        return *m_seededFrom->overridden;
    return {};
}

// Empty for the business, and for a branch that is not in the list read.
QString AttendanceRulesView::branchName() const
{
    for (const api::BranchRules &branch : m_branches)
        if (m_branchId && branch.branchId == *m_branchId)
            return branch.branchName;
    return {};
}

QString AttendanceRulesView::words(const RulesProblem &problem) const
{
    const state::Translator t = m_container.read(state::tProvider);
    if (problem.n)
        return t(problem.key, textArgs({{"n", jsNum(problem.n)}}));
    return t(problem.key);
}

// Problems of touched fields only, so stored rules that break a check do not greet the user with
// errors. bodyToSend() touches every field and so brings the rest out.
std::map<RulesField, RulesProblem> AttendanceRulesView::shownProblems() const
{
    std::map<RulesField, RulesProblem> shown;
    // Nothing touched shows nothing: the rules are not read (the bar asks on every change).
    if (!m_rules || m_touched.empty())
        return shown;
    for (const auto &[field, problem] : rulesProblems(rulesValuesOf(m_rules->draft())))
        if (m_touched.contains(field))
            shown.emplace(field, problem);
    return shown;
}

// m_branchId changes before the select is set: should the select report that value back, the check
// above ends the call. apply() comes last, as it reads the new scope.
void AttendanceRulesView::setScope(const std::optional<QString> &branchId)
{
    if (branchId == m_branchId)
        return;
    m_branchId = branchId;
    m_scope->setValue(branchId.value_or(kBusiness));
    m_readMark->refresh();
    apply();
}

// Four keys have a field of their own; the others share RulesField::Sulvane, so touching one of
// them can show the problem of that whole group. An empty key and excused_time_paid_default touch
// nothing, yet the cards are still refreshed.
void AttendanceRulesView::changed(const QString &key)
{
    static const std::map<QString, RulesField> fields{
        {QStringLiteral("late_deduction_tiers"), RulesField::Tiers},
        {QStringLiteral("working_days_per_month"), RulesField::WorkingDays},
        {QStringLiteral("absence_deduction_days"), RulesField::AbsenceDays},
        {QStringLiteral("auto_checkout_buffer_minutes"), RulesField::AutoBuffer},
    };
    if (const auto field = fields.find(key); field != fields.end())
        m_touched.insert(field->second);
    else if (!key.isEmpty() && key != u"excused_time_paid_default")
        m_touched.insert(RulesField::Sulvane);
    refreshCards();
}

// Only the business can count as never saved. Before any seeding the answer is no.
bool AttendanceRulesView::neverSaved() const
{
    return !m_branchId && m_seededFrom && !rulesEverSaved(m_seededFrom->toJson());
}

// The first match wins: a shown problem outranks unsaved edits, and these outrank the note that
// the rules were never saved.
QString AttendanceRulesView::barMessage(bool edited) const
{
    const state::Translator t = m_container.read(state::tProvider);
    if (!shownProblems().empty())
        return t(QStringLiteral("staff.rulesFixFirst"));
    if (edited)
        return t(QStringLiteral("staff.rulesUnsaved"));
    if (neverSaved())
        return t(QStringLiteral("staff.rulesNotSavedYet"));
    return t(QStringLiteral("staff.rulesAllSaved"));
}

// The draft's discard does not reach these choices, so they are dropped here. With no field
// touched, no problem is shown either.
void AttendanceRulesView::besideDropped()
{
    m_inherit.clear();
    m_pinCover = false;
    m_touched.clear();
    refreshBranchCard();
}

// A key in m_inherit is a rule the branch gives back on the next save; a second toggle takes it
// out again. The draft does not change, so the form has to be told for its bar to notice.
void AttendanceRulesView::toggleInherit(const QString &key)
{
    if (m_inherit.contains(key))
        m_inherit.removeAll(key);
    else
        m_inherit.append(key);
    refreshBranchCard();
    refreshCards();
    if (m_rules)
        m_rules->besideChanged();
}

// Takes "business" or a cover mode. For "business", an own rule of the branch is listed to be
// given back, while a branch without one has nothing to undo.
void AttendanceRulesView::chooseCover(const QString &choice)
{
    const QString cover = QStringLiteral("cover_pay_mode");
    if (choice == u"business") {
        m_pinCover = false;
        if (overridden().contains(cover) && !m_inherit.contains(cover))
            m_inherit.append(cover);
        // The stored mode goes back into the draft, so that it no longer differs from the rules
        // read.
        m_rules->draft().setValue(cover, m_stored.sulvane.coverPayMode);
    } else {
        m_inherit.removeAll(cover);
        // A branch without its own cover rule gets a pin. If it picks the very mode it already
        // follows, values and stored rules are equal, and only the pin tells branchBody() that the
        // choice was made.
        m_pinCover = !overridden().contains(cover);
        m_touched.insert(RulesField::Sulvane);
        m_rules->draft().setValue(cover, choice);
    }
    refreshBranchCard();
    refreshCards();
    m_rules->besideChanged();
}

void AttendanceRulesView::followBusiness()
{
    if (!m_branchId)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    // Kept by value: the confirmation answers later, and the scope may be another by then.
    const QString branch = *m_branchId;
    pages::confirmThen(
        this,
        t(QStringLiteral("staff.rulesFollowBusinessTitle"), textArgs({{"name", branchName()}})),
        t(QStringLiteral("staff.rulesFollowBusinessHint")),
        t(QStringLiteral("staff.rulesFollowBusiness")), t(QStringLiteral("common.cancel")), true,
        [this, branch] {
            platform::runDetached(
                followSaved(
                    QPointer<AttendanceRulesView>(this), &m_container, branch,
                    [this](std::exception_ptr error) {
                        // Works on the view's plain pointer, which holds because followSaved()
                        // checks the page before it calls.
                        const state::Translator tt = m_container.read(state::tProvider);
                        if (error) {
                            kit::DashToast::error(
                                this,
                                teamErrorText(error, tt, m_container.read(state::formatProvider)));
                            return;
                        }
                        // Lets the next settings read replace the draft even if it has edits, as
                        // after a save.
                        m_justSaved = true;
                        kit::DashToast::success(this, tt(QStringLiteral("staff.rulesSaved")));
                    }),
                "follow the business rules");
        });
}

// Reads again when the window comes back, if the page is visible and enough time has passed. An
// editor gets only the branch list anew, which leaves the draft in peace; a viewer has no edits,
// so the rules are read too.
void AttendanceRulesView::resumed()
{
    if (!isVisible() || !m_resume.due(m_container.read(platform::clockProvider)->now()))
        return;
    m_container.invalidate(rulesBranchesProvider);
    if (!m_container.read(state::authzProvider).can(QStringLiteral("hr.rules.edit"))) {
        if (m_branchId)
            m_container.invalidate(rulesBranchSettingsProvider(*m_branchId));
        else
            m_container.invalidate(staffAttendanceSettingsProvider);
    }
}

// Gives the body for the current scope, or nothing after telling the user why: a problem in the
// values, or no change to send.
std::optional<json::object> AttendanceRulesView::bodyToSend()
{
    const state::Translator t = m_container.read(state::tProvider);
    const RulesValues values = rulesValuesOf(m_rules->draft());
    const auto problems = rulesProblems(values);
    if (!problems.empty()) {
        // All fields count as touched from here on. Otherwise a problem in a field the user never
        // opened would stop the save with nothing marked on its card.
        for (RulesField field :
             {RulesField::Tiers, RulesField::WorkingDays, RulesField::AbsenceDays,
              RulesField::AutoBuffer, RulesField::Sulvane})
            m_touched.insert(field);
        refreshCards();
        kit::DashToast::error(this, words(problems.begin()->second));
        return std::nullopt;
    }
    std::optional<json::object> body;
    // A branch's body is worked out against the stored rules, with the keys to give back and the
    // pinned cover beside them; the business's is made from the values alone, within the roster
    // right.
    if (m_branchId)
        body = branchBody(*m_branchId, values, m_stored, m_inherit,
                          m_pinCover ? QStringList{QStringLiteral("cover_pay_mode")}
                                     : QStringList{});
    else
        body = fullBody(values, BodyOptions{m_rosterRight, true, false}).body;
    if (!body)
        kit::DashToast::info(this, t(QStringLiteral("staff.rulesNothingChanged")));
    return body;
}

// True means a dialog is open and `answered` will be called later. False means there is nothing to
// ask: the caller goes on by itself and `answered` is never called.
bool AttendanceRulesView::confirmFirst(std::function<void(bool confirmed)> answered)
{
    // The first save of rules never saved goes straight through.
    if (neverSaved())
        return false;
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const auto changes
        = changedRules(rulesValuesOf(m_rules->draft()), m_stored, !m_branchId && m_rosterRight);
    const auto lines = confirmLines(changes, m_inherit, m_branchId.has_value(), t, format);
    if (lines.empty())
        return false;
    const QString title = m_branchId ? t(QStringLiteral("staff.rulesConfirmBranchTitle"),
                                         textArgs({{"name", branchName()}}))
                                     : t(QStringLiteral("staff.rulesConfirmTitle"));
    kit::DashOverlayRoute *route = showRulesConfirm(
        this, title, t(QStringLiteral("staff.rulesConfirmHint")), lines,
        t(QStringLiteral("staff.rulesConfirmSave")), t(QStringLiteral("common.cancel")));
    // A dialog closed without an answer has no result, which counts as not confirmed.
    route->onFinished([answered = std::move(answered)](const std::optional<QVariant> &result) {
        answered(result && result->toBool());
    });
    return true;
}

// Holds a reference to the view, which must outlive it; the view's destructor therefore deletes
// the form first. `readOnly` stays fixed for the form's life.
AttendanceRulesForm::AttendanceRulesForm(platform::ProviderContainer &container,
                                         AttendanceRulesView &view, bool readOnly)
    : FormPage(container, rulesForm(), rulesHost(container),
               rulesBar(container.read(state::tProvider)))
    , m_view(view)
    , m_readOnly(readOnly)
{
    saveBar()->setObjectName(QStringLiteral("rules-save-bar"));
    saveBar()->saveButton()->setObjectName(QStringLiteral("rules-save"));
    saveBar()->discardButton()->setObjectName(QStringLiteral("rules-discard"));
    // The form view's fields are taken into the cards; the view itself stays out of sight.
    form()->hide();
}

// In a column of three items the card goes in at index 2 and the stretch moves to 3, so cards keep
// the order they are added in.
void AttendanceRulesForm::addCard(QWidget *card)
{
    // Before the column's closing stretch.
    column()->insertWidget(column()->count() - 1, card);
}

void AttendanceRulesForm::showCards(const std::vector<QPointer<QWidget>> &cards)
{
    // A card shown in a shown column has Qt lay out the column and every layout above it there
    // and then, once per card: held meanwhile, they are laid out once for all of them, before any
    // frame can show the cards where the column has not put them yet.
    column()->setEnabled(false);
    // The list holds guarded pointers, so a card deleted before its turn is skipped.
    for (const QPointer<QWidget> &card : cards) {
        if (!card)
            continue;
        // At the width it will have: shown at another, it is laid out twice.
        card->resize(width(), card->height());
        card->show();
    }
    column()->setEnabled(true);
    // The layouts are brought up to date by hand, from the column's own widget upwards. The walk
    // ends after the window, or earlier at a holder that is hidden or has no layout.
    for (QWidget *holder = column()->parentWidget();
         holder && holder->isVisible() && holder->layout(); holder = holder->parentWidget()) {
        holder->layout()->activate();
        if (holder->isWindow())
            break;
    }
}

// Rules to give back and a pinned cover are unsaved work as well, though the draft may hold no
// edit.
bool AttendanceRulesForm::editsToLose() const
{
    return unsaved() || !m_view.m_inherit.isEmpty() || m_view.m_pinCover;
}

// The draft reports only its own edits, so the view calls this after a change to m_inherit or
// m_pinCover.
void AttendanceRulesForm::besideChanged()
{
    editedBeside();
    stateChanged();
}

void AttendanceRulesForm::changed(const QString &key)
{
    m_view.changed(key);
}

void AttendanceRulesForm::discarded()
{
    m_view.besideDropped();
}

// A save that needs confirming passes here twice. The first pass builds the body, opens the dialog
// and returns false, which stops that press; the answer calls save() again, and the second pass
// lets the kept body through. With nothing to confirm the first pass returns true. While the
// dialog is open, further presses are turned away.
bool AttendanceRulesForm::prepare()
{
    if (m_readOnly || m_asking)
        return false;
    // The press the user confirmed: the body stands as it was asked about.
    if (std::exchange(m_confirmed, false))
        return m_body.has_value();
    m_body = m_view.bodyToSend();
    if (!m_body)
        return false;
    // The answer may come after the form was rebuilt or the page closed; it is then dropped.
    QPointer<AttendanceRulesForm> self(this);
    m_asking = m_view.confirmFirst([self](bool confirmed) {
        if (!self)
            return;
        self->m_asking = false;
        if (!confirmed)
            return;
        self->m_confirmed = true;
        self->save();
        // Cleared again in case save() ended before it reached prepare(); a leftover flag would
        // let the next press skip the question.
        self->m_confirmed = false;
    });
    return !m_asking;
}

std::optional<pages::FormSave> AttendanceRulesForm::saving()
{
    if (!m_body)
        return std::nullopt;
    // The body is the page's, beside the draft's: another body is another submission.
    if (*m_body != m_keyedBody) {
        newSubmission();
        m_keyedBody = *m_body;
    }
    // The record handed in is the draft's and is ignored. The closure has its own copy of the
    // body, so a later change to m_body does not alter what is sent.
    return [body = *m_body](std::shared_ptr<api::DashboardApi> api, json::object) {
        return sendRulesBody(std::move(api), body);
    };
}

// Takes the base's state and lays the page's over it. The ladder holds the save only once it was
// touched, because shownProblems() leaves untouched fields out.
pages::FormPage::BarState AttendanceRulesForm::barState() const
{
    BarState state = FormPage::barState();
    state.hidden = m_readOnly;
    state.isNew = m_view.neverSaved();
    state.message = m_view.barMessage(state.dirty);
    // Other problems leave save on, to report them; a ladder problem holds it.
    state.saveHeld = m_view.shownProblems().contains(RulesField::Tiers);
    return state;
}

void AttendanceRulesForm::finished(const QString &toast)
{
    // The reload the save brings seeds the form again, whatever it holds beside it.
    m_view.m_justSaved = true;
    FormPage::finished(toast);
    m_view.refreshCards();
}

QWidget *attendanceRulesPage(platform::ProviderContainer &container,
                             std::shared_ptr<platform::widgets::PageNavigator> navigator,
                             QWidget *parent)
{
    // The view is made whether or not the user has the rights. The gate tests the same two rights
    // as apply(), which watches no rules until one of them is there.
    auto *view = new AttendanceRulesView(container, std::move(navigator));
    auto *gate = new TeamPageGate(
        [](const state::Authz &authz) {
            return authz.canAny({QStringLiteral("hr.rules.edit"), QStringLiteral("hr.rules.view")});
        },
        QStringLiteral("staff.rules"), QStringLiteral("staff.rulesNoAccess"), view, parent);
    gate->setObjectName(QStringLiteral("rules-page"));
    return gate;
}

} // namespace velto::team
