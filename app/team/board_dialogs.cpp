/*
 * Two dialogs built on a shared form dialog: each hands the base a form spec, a host spec and a
 * frame, and saving() returns the coroutine that makes the call. In the flag dialog the choice is
 * made by buttons: a press goes through send(), which writes the action into the draft and saves.
 * follow() decides what is visible from the session's user and the employee list. The punch dialog
 * keeps the ordinary Save button and holds it back until a reason is typed. Specs and frames are
 * made before the dialogs' own members exist, so static or free functions build them from
 * arguments.
 */
#include "team/board_dialogs.h"

#include "team/data/board_data.h"
#include "team/data/employees_queries.h"
#include "team/data/payroll_errors.h"
#include "team/data/staff_queries.h"
#include "team/data/team_errors.h"
#include "team/data/team_format.h"

#include "pages/form_dialog.h"
#include "pages/form_view.h"

#include "kit/foundation/wrap_layout.h"
#include "kit/toast.h"
#include "state/authz/gates.h"
#include "state/authz/state.h"
#include "state/format/dash_format.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/session/state.h"

#include "api/client/facade.h"
#include "api/client/staff.h"
#include "design/theme.h"
#include "design/tokens/typography.h"
#include "pages/declared_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto::team {

namespace {

namespace boardKeys {
inline constexpr state::FormKey<QString> action{"action"};
// Not the name the amount travels under: flagForm() gives it the wire name amount_piastres, and
// that is what saving() looks up in the body.
inline constexpr state::FormKey<QString> amount{"amount"};
inline constexpr state::FormKey<QString> reason{"reason"};
} // namespace boardKeys

constexpr int kBoardDialogWidth = 512;
// Shared by the reason fields of both dialogs.
constexpr int kBoardReasonMax = 500;

// The muted colour comes from the context's theme, because the label has no parent of its own yet
// when it is painted up here.
QLabel *flagNote(const QString &text, QWidget *context, bool small)
{
    auto *note = new QLabel(text);
    note->setWordWrap(true);
    note->setFont(small ? design::DashType::small().font() : design::DashType::body().font());
    QPalette palette = note->palette();
    palette.setColor(QPalette::WindowText, design::VeltoTheme::of(context).colors().textMuted);
    note->setPalette(palette);
    return note;
}

kit::DashButton *bodyActionButton(const QString &label, kit::DashButtonVariant variant,
                                  const QString &name)
{
    auto *button = new kit::DashButton(label);
    button->setVariant(variant);
    button->setObjectName(name);
    return button;
}

// A key that is absent, null or not a string gives nullopt, so callers need one check for the
// three. The length is taken from the JSON string, not from a terminating zero.
std::optional<QString> bodyText(const boost::json::object &body, const char *key)
{
    const boost::json::value *value = body.if_contains(key);
    if (!value || !value->is_string())
        return std::nullopt;
    return QString::fromUtf8(value->get_string().data(), qsizetype(value->get_string().size()));
}

// Money on the flag is a deduction from pay: it must read as at least one piastre, so "0" and
// "0.004" are refused as worth nothing.
state::FormSpec flagForm(const api::AttendanceFlag &flag)
{
    // One set of limits for both the field and its check below, so typing and refusal follow the
    // same grammar.
    const state::AmountRules rules{false, false, std::nullopt, state::kMaxPiastres};
    // Amount and reason count only while the draft's action is "deduct". A suggested amount left
    // standing in the hidden or untouched field therefore does not hold up an "ignore".
    const auto deducting
        = [](const state::FormDraft &draft) { return draft.value(boardKeys::action) == u"deduct"; };
    // The same seven actions the buttons carry: three from the body, four from flagFooter(). The
    // field itself stays hidden, and send() fills it.
    std::vector<state::FieldOption> actions;
    for (const char *action :
         {"ignore", "excuse_paid", "excuse_unpaid", "deduct", "revoke", "reject", "confirm"})
        actions.push_back(
            state::FieldOption{QString::fromLatin1(action), {}, QString::fromLatin1(action)});
    state::FormSpec spec;
    spec.fields = {
        state::selectField(boardKeys::action, QStringLiteral("board.action"), actions)
            .startingAt(QStringLiteral("ignore")),
        state::moneyField(boardKeys::amount, QStringLiteral("board.deductAmount"))
            .wireName(QStringLiteral("amount_piastres"))
            .amountRules(rules)
            .startingAt(flagPounds(flag.suggestedDeductionPiastres))
            .countingWhile(deducting)
            .check(
                [rules](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                    // Each refusal in the grammar's words; only an empty amount asks for one.
                    const state::TypedAmount amount = state::readAmount(value.toString(), rules);
                    if (amount.blank())
                        return QStringLiteral("board.badAmount");
                    if (!amount.ok())
                        return QString::fromLatin1(state::amountRefusalKey(amount.refusal));
                    return std::nullopt;
                }),
        state::textField(boardKeys::reason, QStringLiteral("board.deductReason"))
            .optional()
            .maxLength(kBoardReasonMax)
            .emptyAs(state::EmptyAs::Null)
            .countingWhile(deducting),
    };
    return spec;
}

// Resolves one attendance flag. The base's Save and Cancel are hidden, and the buttons that remain
// each stand for one action. Which of them exist or show depends on the flag's kind, on the user's
// rights, and on whether the flag is about the user.
class FlagDialog final : public pages::FormDialog
{
public:
    FlagDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
               api::AttendanceFlag flag, std::vector<kit::DashButton *> footer)
        : FormDialog(container, route, flagForm(flag), host(), frame(container, flag, footer))
        , m_flag(std::move(flag))
        , m_footer(std::move(footer))
    {
        setObjectName(QStringLiteral("board-flag"));
        // The base was built first, from the caller's flag and footer, before the two members took
        // them over by move. From here on the members are the ones to use.
        const state::Translator t = container.read(state::tProvider);
        const state::DashFormat format = container.read(state::formatProvider);
        const state::Authz authz = container.read(state::authzProvider);
        const QString deductions = QStringLiteral("hr.deductions.create");
        m_mayDeduct = authz.can(deductions);
        // Asking matters only to someone who may not deduct outright. Either way the deduct
        // controls are shown; the difference comes back in finished(), which tells a waiting pay
        // line apart from a handled flag.
        const bool mayAsk = !m_mayDeduct && authz.canAsk(deductions);
        if (const auto limits = authz.limitsOf(deductions))
            m_maxAmount = limits->maxAmount;
        const bool coverRight = authz.can(QStringLiteral("hr.shift_cover.confirm"));
        const bool staffEdit = authz.can(QStringLiteral("hr.staff.edit"));
        const QString &kind = m_flag.kind;
        const bool leftShift = kind == u"left_mid_shift";
        const bool deductOrAsk = m_mayDeduct || mayAsk;

        saveButton()->hide();
        cancelButton()->hide();
        // Besides giving the text, this notes in m_stale whether the failure was a stale refusal.
        // failureTold() reads that note to decide whether to close, so the two belong together.
        m_spec.errorText = [this, held = &container](const std::exception_ptr &failure) {
            m_stale = state::isStaleRefusal(failure);
            return teamErrorText(failure, held->read(state::tProvider),
                                 held->read(state::formatProvider));
        };
        // The footer buttons were made before the dialog existed and had nothing to call; they get
        // their action here.
        for (kit::DashButton *button : m_footer)
            wire(button);
        // The footer: revoke for a new phone, the cover's two answers, ignore for the rest.
        footerButton("board-flag-revoke")
            ->setProperty("offered", kind == u"new_phone" && staffEdit);
        // "offered" records what kind and rights allow, without showing anything yet. follow()
        // combines it with whose flag it is, so visibility is set in one place and can be worked
        // out again.
        footerButton("board-flag-reject")->setProperty("offered", kind == u"cover" && coverRight);
        footerButton("board-flag-confirm")->setProperty("offered", kind == u"cover" && coverRight);
        footerButton("board-flag-ignore")->setProperty("offered", kind != u"cover");

        QVBoxLayout *body = column();
        m_own = flagNote(t(QStringLiteral("board.ownFlag")), this, false);
        m_own->setObjectName(QStringLiteral("board-flag-own"));
        // Inserted at the form's own index, so it lands above the form. The excuse buttons go in
        // the same way later and end up between this note and the form: own note, excuses, form,
        // then the deduct button or note.
        body->insertWidget(body->indexOf(form()), m_own);
        // The action is never picked from a list; the pressed button writes it through send().
        form()->setFieldVisible(boardKeys::action, false);
        // Someone who may neither deduct nor ask sees no amount and no reason, even on a
        // left_mid_shift flag.
        const bool amountShown = leftShift && deductOrAsk;
        form()->setFieldVisible(boardKeys::amount, amountShown);
        form()->setFieldVisible(boardKeys::reason, amountShown);
        form()->setDescription(
            boardKeys::amount,
            t(QStringLiteral("board.suggested"),
              textArgs({{"amount", format.fmtMoney(m_flag.suggestedDeductionPiastres)}})));
        if (leftShift) {
            m_excuses = new QWidget;
            auto *halves = new QHBoxLayout(m_excuses);
            halves->setContentsMargins(0, 0, 0, 0);
            halves->setSpacing(8);
            halves->addWidget(
                bodyButton("board.excusePaid", "excuse_paid", kit::DashButtonVariant::Outline), 1);
            // Unpaid excuse goes with the right to deduct or to ask for it. Without that a stretch
            // of equal weight takes its place, so the paid button keeps its half of the row.
            if (deductOrAsk)
                halves->addWidget(bodyButton("board.excuseUnpaid", "excuse_unpaid",
                                             kit::DashButtonVariant::Outline),
                                  1);
            else
                halves->addStretch(1);
            body->insertWidget(body->indexOf(form()), m_excuses);
            if (deductOrAsk) {
                m_deduct
                    = bodyButton("board.deduct", "deduct", kit::DashButtonVariant::Destructive);
                body->addWidget(m_deduct);
            } else {
                // Stands where the deduct button would be and says why it is not there.
                m_note = flagNote(t(QStringLiteral("board.deductNeedsRight")), this, true);
                body->addWidget(m_note);
            }
        } else if (kind == u"cover" && !coverRight) {
            // A cover flag offers no ignore, and without the cover right neither reject nor
            // confirm. This note is then what explains a dialog with no answers in it.
            m_note = flagNote(t(QStringLiteral("board.coverNeedsRight")), this, true);
            body->addWidget(m_note);
        }
        // Run by hand once the widgets exist, since it touches m_own and the parts built above.
        // The qualified name says plainly that this class's version is meant.
        FlagDialog::follow();
    }

    // The way in for each action button. The action must be in the draft before save(), because
    // saving() reads it back from there, and m_sending must be set before it too, so that
    // stateChanged() can spin the pressed button. A press while a save is running is dropped.
    void send(const QString &action)
    {
        if (busy())
            return;
        m_sending = action;
        fill(boardKeys::action, action);
        save();
    }
    [[nodiscard]] bool own() const { return m_isOwn; }

protected:
    std::optional<pages::FormSave> saving() override
    {
        // Read from the draft's body, where the amount is already a whole number of piastres
        // rather than the text typed in pounds.
        const boost::json::object body = draft().body();
        api::ResolveFlag request;
        request.action = bodyText(body, "action").value_or(QStringLiteral("ignore"));
        if (const boost::json::value *amount = body.if_contains("amount_piastres");
            amount && amount->is_int64())
            request.amountPiastres = state::Piastres(amount->as_int64());
        // A reason of spaces alone counts as none, and a real one loses its outer spaces.
        if (const auto reason = bodyText(body, "reason"); reason && !reason->trimmed().isEmpty())
            request.reason = reason->trimmed();
        // Amount and reason are never silently left out: whichever has no value is listed by its
        // wire name. An "ignore" with neither lists both; a deduction without a reason lists only
        // "reason".
        if (!request.amountPiastres)
            request.explicitNulls.append(QStringLiteral("amount_piastres"));
        if (!request.reason)
            request.explicitNulls.append(QStringLiteral("reason"));
        // The coroutine holds copies of the request, the id and the limits, and not the dialog
        // itself. The call may outlast the dialog, and finished() has a branch for just that.
        return pages::FormSave(
            [request, id = m_flag.id, mayDeduct = m_mayDeduct,
             max = m_maxAmount](std::shared_ptr<api::DashboardApi> api,
                                boost::json::object) -> QCoro::Task<pages::FormSaved> {
                auto call = api->staff().resolveFlag(request, id);
                const api::AttendanceFlag answer = co_await std::move(call);
                pages::FormSaved saved;
                // A yes or no for finished(): whether the deduction still waits on someone, judged
                // from the action, the amount, the service's answer and the user's own right and
                // limit.
                saved.result = QVariant(
                    deductionWaits(request.action, request.amountPiastres, answer, mayDeduct, max));
                co_return saved;
            });
    }

    void stateChanged() override
    {
        FormDialog::stateChanged();
        const bool running = busy();
        // Footer and body buttons are found together by the "board-flag-" prefix of their names,
        // so a new action button must carry it to be held during a save. While one runs they all
        // refuse presses, and the one whose "action" equals m_sending shows the spinner.
        for (kit::DashButton *button : findChildren<kit::DashButton *>()) {
            if (button->objectName().startsWith(QStringLiteral("board-flag-"))) {
                button->setPressEnabled(!running);
                button->setLoading(running && button->property("action").toString() == m_sending);
            }
        }
    }

    void failureTold(const QString &text) override
    {
        // The base tells the failure first. Then, if someone else had already decided the flag,
        // the dialog closes with false, as there is nothing left to answer; after other failures
        // it stays open for another try.
        FormDialog::failureTold(text);
        if (m_stale && route())
            route()->pop(false);
    }

    void finished(const QString &toast) override
    {
        // Closed before the answer came: the host's own telling, the opener's page only.
        if (closed()) {
            FormDialog::finished(toast);
            return;
        }
        const state::Translator t = m_container.read(state::tProvider);
        // Replaces the base's success message while the dialog is open: a deduction that waits for
        // approval is told as pending, not as handled.
        if (savedResult().toBool())
            kit::DashToast::info(this, t(QStringLiteral("board.payLinePending")));
        else
            kit::DashToast::success(this, t(QStringLiteral("board.flagHandled")));
        // true for a flag that was resolved, against false from failureTold().
        if (route())
            route()->pop(true);
    }

    // The flag about the user's own record is someone else's to decide.
    void follow() override
    {
        // Watched, not just read, so a later answer about the user or the employees works the
        // visibility out again.
        const std::optional<QString> userId = m_watcher.watch(state::sessionUserIdProvider);
        bool mine = false;
        // Until the people are known nothing is offered: the flag may be the user's own.
        bool pending = false;
        if (userId) {
            const auto employees = m_watcher.watch(employeesListProvider(EmployeesFilter{}));
            pending = !employees.hasValue() && employees.isLoading();
            if (employees.value()) {
                for (const api::Employee &employee : *employees.value()) {
                    // The flag names an employee and the session names a user; the employee record
                    // that holds both ids ties them together.
                    if (employee.id == m_flag.employeeId && employee.userId == *userId)
                        mine = true;
                }
            }
        }
        m_isOwn = mine;
        m_own->setVisible(mine);
        form()->setVisible(!mine && !pending);
        // These exist for some kinds only. A new_phone flag, for one, has none of the three, hence
        // the null check.
        for (QWidget *part : {static_cast<QWidget *>(m_excuses), static_cast<QWidget *>(m_deduct),
                              static_cast<QWidget *>(m_note)}) {
            if (part)
                part->setVisible(!mine && !pending);
        }
        // Hidden outright for an own flag or while waiting; otherwise each button goes back to
        // what the constructor marked as offered.
        for (kit::DashButton *button : m_footer) {
            if (mine || pending)
                button->hide();
            else
                button->setVisible(button->property("offered").toBool());
        }
    }

private:
    // Called while the base is being built, before any member here is set, so it is static and
    // must stay free of member access.
    static pages::FormHostSpec host()
    {
        pages::FormHostSpec spec;
        spec.name = QStringLiteral("board-flag");
        spec.stale = stale::staff();
        // Someone else decided it first: what is shown is out of date either way.
        spec.staleAfter
            = [](const std::exception_ptr &failure) { return state::isStaleRefusal(failure); };
        return spec;
    }

    // Static for the same reason as host(). It also puts the footer buttons into the dialog's
    // frame, which is how stateChanged() later finds them among the children.
    static pages::FormDialogSpec frame(platform::ProviderContainer &container,
                                       const api::AttendanceFlag &flag,
                                       const std::vector<kit::DashButton *> &footer)
    {
        const state::Translator t = container.read(state::tProvider);
        pages::FormDialogSpec spec;
        spec.title = state::isolate(flag.employeeName) + QStringLiteral(" · ")
                     + t(flagMeta(flag.kind).labelKey);
        spec.description
            = t(flagHintKey(flag.kind), textArgs({{"m", QString::number(flag.minutesAway)}}));
        spec.spacing = 12;
        spec.leadingActions.assign(footer.begin(), footer.end());
        return spec;
    }

    // Gives null for a name that is not in the footer. The constructor uses the result directly,
    // so its four names must match the ones made by flagFooter().
    kit::DashButton *footerButton(const char *name) const
    {
        for (kit::DashButton *button : m_footer) {
            if (button->objectName() == QLatin1String(name))
                return button;
        }
        return nullptr;
    }

    // The action's name is copied out of the button now, so the "action" property has to be set
    // before wiring; changing it afterwards would move the spinner but not what is sent.
    void wire(kit::DashButton *button)
    {
        button->setAction([this, action = button->property("action").toString()] { send(action); });
    }

    // Makes a button for the dialog's body in the shape of the footer's: "excuse_paid" becomes the
    // object name "board-flag-excuse_paid" and the property "action". Property first, then wire(),
    // which reads it.
    kit::DashButton *bodyButton(const char *labelKey, const char *action,
                                kit::DashButtonVariant variant)
    {
        const state::Translator t = m_container.read(state::tProvider);
        auto *button
            = bodyActionButton(t(QString::fromLatin1(labelKey)), variant,
                               QStringLiteral("board-flag-") + QString::fromLatin1(action));
        button->setProperty("action", QString::fromLatin1(action));
        button->setExpand(true);
        wire(button);
        return button;
    }

    // A copy, so the dialog does not depend on the list row or the answer it was opened from.
    api::AttendanceFlag m_flag;
    std::vector<kit::DashButton *> m_footer;
    bool m_mayDeduct = false;
    // Stays empty when the rights carry no limit for deductions or no maximum in it.
    std::optional<state::Piastres> m_maxAmount;
    // Set by the error text callback, read by failureTold().
    bool m_stale = false;
    bool m_isOwn = false;
    // The action last sent. It picks the button that spins and means nothing unless a save is
    // running.
    QString m_sending;
    QLabel *m_own = nullptr;
    // This and the two below stay null when the flag's kind or the user's rights give them no
    // place.
    QWidget *m_excuses = nullptr;
    kit::DashButton *m_deduct = nullptr;
    QLabel *m_note = nullptr;
};

// Made ahead of the dialog because the frame needs them while the base is built. They have a name
// and an "action" but do nothing until the dialog wires them, and the order here is the order
// handed to the frame.
std::vector<kit::DashButton *> flagFooter(const state::Translator &t)
{
    const auto make
        = [&t](const char *labelKey, const char *action, kit::DashButtonVariant variant) {
              auto *button
                  = bodyActionButton(t(QString::fromLatin1(labelKey)), variant,
                                     QStringLiteral("board-flag-") + QString::fromLatin1(action));
              button->setProperty("action", QString::fromLatin1(action));
              return button;
          };
    return {make("board.revokePhone", "revoke", kit::DashButtonVariant::Destructive),
            make("board.rejectCover", "reject", kit::DashButtonVariant::Outline),
            make("board.confirmCover", "confirm", kit::DashButtonVariant::Primary),
            make("board.ignore", "ignore", kit::DashButtonVariant::Ghost)};
}

// True for someone in and not yet out. In at 09:00 with no check-out gives a punch out; no
// check-in at all, or both times present, gives a punch in.
bool punchingOut(const api::PresenceRow &row)
{
    return row.checkInAt && !row.checkOutAt;
}

// Punches one person in or out with a required reason. The quick buttons only fill the reason in;
// Save sends it.
class PunchDialog final : public pages::FormDialog
{
public:
    PunchDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                api::PresenceRow row)
        : FormDialog(container, route, punchForm(), host(container, row), frame(container, row))
        , m_row(std::move(row))
    {
        setObjectName(QStringLiteral("board-punch"));
        const state::Translator t = container.read(state::tProvider);
        auto *quick = new QWidget;
        auto *wrap = new kit::DashWrapLayout(quick, 6, 6);
        wrap->setContentsMargins(0, 0, 0, 0);
        for (const char *key :
             {"board.reasonPhoneDied", "board.reasonNoSignal", "board.reasonForgotPhone"}) {
            auto *button
                = bodyActionButton(t(QString::fromLatin1(key)), kit::DashButtonVariant::Outline,
                                   QStringLiteral("board-punch-quick"));
            button->setButtonSize(kit::DashButtonSize::Compact);
            // Replaces whatever reason was typed with this text, in the language the dialog opened
            // in. It can still be edited before saving.
            button->setAction([this, text = t(QString::fromLatin1(key))] {
                (void)draft().setValue(boardKeys::reason, text);
            });
            wrap->addWidget(button);
        }
        column()->addWidget(quick);
        // Run once by hand so that Save starts out disabled and the hint is there before the first
        // keystroke.
        PunchDialog::stateChanged();
    }

protected:
    std::optional<pages::FormSave> saving() override
    {
        // The request says who and why but not in or out. The wording about in or out comes from
        // the row as it was when the dialog opened.
        api::PunchFor request;
        request.employeeId = m_row.employeeId;
        request.reason = draft().value(boardKeys::reason).trimmed();
        return pages::FormSave([request](std::shared_ptr<api::DashboardApi> api,
                                         boost::json::object) -> QCoro::Task<pages::FormSaved> {
            auto call = api->staff().punchFor(request);
            (void)co_await std::move(call);
            co_return pages::FormSaved{};
        });
    }

    void stateChanged() override
    {
        FormDialog::stateChanged();
        // Spaces alone count as empty, the same rule as the check in punchForm(), so Save is not
        // pressable for a reason the form would refuse.
        const bool empty = draft().value(boardKeys::reason).trimmed().isEmpty();
        saveButton()->setPressEnabled(!busy() && !empty);
        const state::Translator t = m_container.read(state::tProvider);
        form()->setDescription(boardKeys::reason,
                               empty ? t(QStringLiteral("board.punchReasonNeeded")) : QString());
    }

private:
    static state::FormSpec punchForm()
    {
        state::FormSpec spec;
        spec.fields = {
            state::textField(boardKeys::reason, QStringLiteral("board.reason"))
                .maxLength(kBoardReasonMax)
                .check(
                    [](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                        if (value.toString().trimmed().isEmpty())
                            return QStringLiteral("board.reasonRequired");
                        return std::nullopt;
                    })
                .placeholder(QStringLiteral("board.punchReasonPlaceholder"))
                .focusedFirst(),
        };
        return spec;
    }

    // Static, since it runs before m_row is set; it reads the row from the argument instead.
    static pages::FormHostSpec host(platform::ProviderContainer &container,
                                    const api::PresenceRow &row)
    {
        const state::Translator t = container.read(state::tProvider);
        pages::FormHostSpec spec;
        spec.name = QStringLiteral("board-punch");
        spec.stale = stale::staff();
        spec.successText = t(punchingOut(row) ? QStringLiteral("board.punchedOut")
                                              : QStringLiteral("board.punchedIn"));
        // The callback below outlives this function, so it keeps a pointer to the container, not
        // the local reference's name. The language and rights are then read when a failure
        // happens, not when the dialog opens.
        platform::ProviderContainer *held = &container;
        spec.errorText = [held](const std::exception_ptr &failure) {
            const state::Translator t = held->read(state::tProvider);
            // Rules that were never set are asked about first, with a text that depends on whether
            // this user could set them. Other failures fall through to the payroll wording.
            if (const auto rules = teamRulesNotSetText(
                    failure, t,
                    held->read(state::authzProvider).can(QStringLiteral("hr.rules.edit"))))
                return *rules;
            return payrollErrorText(failure, t, held->read(state::formatProvider),
                                    PayrollErrorContext{false, ReasonFor::PunchFor});
        };
        return spec;
    }

    static pages::FormDialogSpec frame(platform::ProviderContainer &container,
                                       const api::PresenceRow &row)
    {
        const state::Translator t = container.read(state::tProvider);
        // The same test as in host(), so title, Save label and success message agree on the
        // direction.
        const bool out = punchingOut(row);
        pages::FormDialogSpec spec;
        spec.title
            = t(out ? QStringLiteral("board.punchOutFor") : QStringLiteral("board.punchInFor"),
                textArgs({{"name", state::isolate(row.employeeName)}}));
        spec.description = t(QStringLiteral("board.punchHint"));
        spec.saveLabel
            = t(out ? QStringLiteral("board.punchOut") : QStringLiteral("board.punchIn"));
        spec.cancelVariant = kit::DashButtonVariant::Ghost;
        spec.spacing = 8;
        return spec;
    }

    api::PresenceRow m_row;
};

} // namespace

// The flag is captured by value, as the builder may run after the caller's reference is gone; the
// container is held by reference and must outlive the dialog.
kit::DashOverlayRoute *showFlagDialog(QWidget *context, platform::ProviderContainer &container,
                                      const api::AttendanceFlag &flag)
{
    return pages::showFormDialog(
        context,
        [&container, flag](kit::DashOverlayRoute *route) {
            return new FlagDialog(container, route, flag,
                                  flagFooter(container.read(state::tProvider)));
        },
        kBoardDialogWidth);
}

// Holds the row by value and the container by reference, as showFlagDialog() does with its flag.
kit::DashOverlayRoute *showPunchDialog(QWidget *context, platform::ProviderContainer &container,
                                       const api::PresenceRow &row)
{
    return pages::showFormDialog(
        context,
        [&container, row](kit::DashOverlayRoute *route) {
            return new PunchDialog(container, route, row);
        },
        kBoardDialogWidth);
}

} // namespace velto::team

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kBoardPunchOpens("board-punch", "/staff/team",
                                                    "board-person-punch", "attendance-rules");
// The star stands for the flag's id: the board names its rows "board-flagrow-" plus that id, so
// the two must change together.
const velto::pages::DeclaredDialog kBoardFlagOpens("board-flag", "/staff/team", "board-flagrow-*",
                                                   "all-branches");

} // namespace
