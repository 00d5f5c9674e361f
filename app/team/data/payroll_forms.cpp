/*
 * Builds the fields, checks and request bodies of the payroll dialogs, together with the small
 * readers and writers of amounts they share. Each form function returns a FormSpec whose lambdas
 * run later, on the draft or on the JSON body, so what they need from the call is captured by
 * value. A check answers with the key of a refusal text, or with nothing to accept. Checks see the
 * whole draft, which lets one field depend on another, and finishBody settles the members that no
 * single field can decide.
 */
#include "team/data/payroll_forms.h"

#include "state/format/amount_text.h"
#include "state/forms/form_draft.h"

#include <QByteArray>
#include <QRegularExpression>

#include <cmath>
#include <string_view>

namespace velto::team {

namespace {

using state::FormDraft;

// A check that refuses with `key` when `refused` holds for the trimmed text.
state::FieldCheckFunction textCheck(QString key, std::function<bool(const QString &)> refused)
{
    // Both arguments are moved into the closure, which outlives this call. Trimming is done here,
    // so a text of blanks reaches `refused` as an empty one.
    return [key = std::move(key), refused = std::move(refused)](
               const QVariant &value, const FormDraft &) -> std::optional<QString> {
        if (refused(value.toString().trimmed()))
            return key;
        return std::nullopt;
    };
}

state::FieldCheckFunction requiredText(QString key)
{
    return textCheck(std::move(key), [](const QString &text) { return text.isEmpty(); });
}

// A money field held in piastres: at least `least` piastres (0 or 1), each refusal with its own
// reason: blank asks for an amount, text that does not read says why the grammar refuses it.
state::FieldCheckFunction amountAtLeast(qint64 least)
{
    return [least](const QVariant &value, const FormDraft &) -> std::optional<QString> {
        const state::TypedAmount amount = state::readAmount(value.toString());
        // The order matters: blank is asked first so that an empty field is told to give an amount
        // and not that its text is malformed, and ok() comes before the dereference because a
        // refused text has no amount to read.
        if (amount.blank())
            return QStringLiteral("sulvane.amountRequired");
        if (!amount.ok())
            return QString::fromLatin1(state::amountRefusalKey(amount.refusal));
        // With `least` 1, a typed 0 is refused and 0.01, one piastre, passes; with `least` 0, the
        // 0 passes too.
        if (*amount.piastres < least)
            return QStringLiteral("common.forms.moreThanZero");
        return std::nullopt;
    };
}

// A member written as JSON text.
void putText(boost::json::object &body, std::string_view wire, const QString &text)
{
    // The view below points into these bytes, so they need a named local that lives through the
    // assignment. The JSON value copies them, and nothing refers to the local afterwards.
    const QByteArray utf8 = text.toUtf8();
    body[wire] = std::string_view(utf8.constData(), std::size_t(utf8.size()));
}

// Both choices count: only a bonus can go by percent. If percent is picked and the kind is then
// changed to deduction, the mode still says percent but the line is one by amount, and this
// returns false.
bool isPercentLine(const FormDraft &draft)
{
    return draft.value(payrollKeys::kind) == u"bonus"
           && draft.value(payrollKeys::mode) == u"percent";
}

// A choice is an id held as text, so nothing chosen is simply an empty text.
state::FieldCheckFunction mustChoose(QString key)
{
    return requiredText(std::move(key));
}

// The length limit does not make the reason required; the check does, and it also refuses a reason
// made only of blanks.
state::FormField reasonField(const QString &label)
{
    return state::textField(payrollKeys::reason, label)
        .maxLength(kPayrollReasonLimit)
        .check(requiredText(QStringLiteral("sulvane.reasonRequired")));
}

// Two decimals because a piastre is a hundredth of a pound: 1250.50 stands for 125050 piastres.
// The key names the field in the draft, while the body member is amount_piastres whatever the key.
state::FormField moneyAmountField(const QString &key, const QString &label, qint64 least)
{
    state::AmountRules rules;
    rules.maxDecimals = 2;
    return state::moneyField(key, label)
        .amountRules(rules)
        .check(amountAtLeast(least))
        .wireName(QStringLiteral("amount_piastres"));
}

// Typed as every count of the forms is, with no minus and plus steps beside it.
state::FormField installmentsField()
{
    return state::numberField(payrollKeys::installments, QStringLiteral("sulvane.installments"))
        .hint(QStringLiteral("sulvane.installmentsHint"))
        .check([](const QVariant &value, const FormDraft &) -> std::optional<QString> {
            // The range is kept in installmentsOf alone, so the dialog and other callers accept
            // the same counts. The hint doubles as the refusal text.
            if (!installmentsOf(value.toString()))
                return QStringLiteral("sulvane.installmentsHint");
            return std::nullopt;
        });
}

} // namespace

// Goes through all the rows because the id names a deduction and not whose payslip it is on. A row
// without a deductions array is passed over, and when no line qualifies the caller's fallback
// comes back unchanged.
state::Piastres overrideAmountOf(const std::vector<SlipRow> &rows, const QString &deductionId,
                                 state::Piastres fallback)
{
    // The lines a payslip offers to override, read straight from the breakdowns: a rule's
    // deduction (not carried, not manual) that is not waived, as payslipLines marks it.
    const QByteArray id = deductionId.toUtf8();
    // Points into `id`, which must stay alive and unchanged for the whole search.
    const std::string_view wanted(id.constData(), std::size_t(id.size()));
    state::Piastres amount = fallback;
    for (const SlipRow &row : rows) {
        const boost::json::object *breakdown = row.breakdown.if_object();
        const boost::json::value *deductions
            = breakdown ? breakdown->if_contains("deductions") : nullptr;
        if (!deductions || !deductions->is_array())
            continue;
        for (const boost::json::value &entry : deductions->get_array()) {
            const boost::json::object *d = entry.if_object();
            const boost::json::value *key = d ? d->if_contains("id") : nullptr;
            // Each step guards the next: an entry that is no object, or has no text id, is skipped
            // before its id is compared.
            if (!key || !key->is_string() || key->get_string() != wanted)
                continue;
            // A member that is missing or not text counts as no match, so a line without a kind or
            // source is still a candidate. It uses `d` unchecked, which holds because entries that
            // are no object were skipped above.
            const auto is = [d](const char *member, const char *text) {
                const boost::json::value *value = d->if_contains(member);
                return value && value->is_string() && value->get_string() == text;
            };
            // Only a real true excludes the line; a missing or non-boolean member reads as not
            // waived.
            const boost::json::value *waived = d->if_contains("waived");
            if (is("kind", "carry") || is("source", "manual")
                || (waived && waived->is_bool() && waived->get_bool()))
                continue;
            // The search goes on after a match, so the last one wins: if the id is found with 5000
            // and in a later row with 3000, the result is 3000.
            amount = state::Piastres(breakdownInt(d->if_contains("piastres")));
        }
    }
    return amount;
}

// Shared by whoever reads this percentage, so the bound of 100 is set once. A typed 101 comes back
// as TooLarge, which adjustmentForm words as a range.
state::NumberRules percentOfBaseRules()
{
    return state::NumberRules{false, false, std::nullopt, 100};
}

QString payrollPoundsText(state::Piastres amount)
{
    // The magnitude is taken in unsigned arithmetic because negating the smallest 64-bit integer
    // would overflow. Floating point is avoided, as it cannot hold every large count of piastres.
    const std::int64_t value = amount.value();
    // Whole division keeps every piastre exact, however large.
    const std::uint64_t magnitude
        = value < 0 ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
    // The remainder is padded to two digits: 125050 gives 1250 and 50, so "1250.50", while 5 gives
    // 0 and "05", so "0.05".
    const QString text = QString::number(magnitude / 100) + QLatin1Char('.')
                         + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    // The sign is added last because the whole pounds can be 0 and would lose it: -5 piastres is
    // "-0.05".
    return value < 0 ? QLatin1Char('-') + text : text;
}

std::optional<qint64> installmentsOf(const QString &typed)
{
    // ok() is tested first, since a refused text has no value to dereference. "1" and "24" pass;
    // "0" and "25" give none.
    const state::TypedValue<std::int64_t> count = state::readWhole(typed);
    if (!count.ok() || *count.value < 1 || *count.value > 24)
        return std::nullopt;
    return qint64(*count.value);
}

state::FormSpec payrollReasonForm(bool optional)
{
    state::FormSpec spec;
    // The two variants share the key `reason`, so a caller reads the same field either way. Here
    // an empty reason passes; 500 characters after trimming pass and 501 are refused.
    if (optional) {
        // Unbounded while typed, refused past the limit once trimmed.
        spec.fields
            = {state::textField(payrollKeys::reason, QStringLiteral("sulvaneOps.reasonOptional"))
                   .check(textCheck(QStringLiteral("staff.noteTooLong"), [](const QString &t) {
                       return t.size() > kPayrollReasonLimit;
                   }))};
    } else {
        spec.fields = {reasonField(QStringLiteral("staff.reason"))};
    }
    return spec;
}

state::FormSpec markPaidForm()
{
    state::FormSpec spec;
    // The option values are the same three that markPaidMethodOf returns, so its answer is always
    // one of these options. A method added here has to be added there as well.
    spec.fields
        = {state::selectField(
               payrollKeys::method, QStringLiteral("sulvane.payMethod"),
               {state::fieldOption(QStringLiteral("cash"), QStringLiteral("sulvane.pay_cash")),
                state::fieldOption(QStringLiteral("bank"), QStringLiteral("sulvane.pay_bank")),
                state::fieldOption(QStringLiteral("wallet"), QStringLiteral("sulvane.pay_wallet"))})
               .startingAt(QStringLiteral("cash"))
               .segmented()};
    return spec;
}

QString markPaidMethodOf(const std::optional<QString> &payMethod)
{
    // Unlike payListMethodOf, which hands back an unknown method as it is, this turns it into
    // cash, because the dialog has no option for anything else.
    if (payMethod && (*payMethod == u"cash" || *payMethod == u"bank" || *payMethod == u"wallet"))
        return *payMethod;
    return QStringLiteral("cash");
}

state::FormSpec overrideForm()
{
    state::FormSpec spec;
    // The least amount is 0 and not 1, so a deduction can be brought down to nothing; the other
    // money fields here start at one piastre.
    spec.fields
        = {moneyAmountField(QStringLiteral("amount"), QStringLiteral("sulvane.newAmount"), 0),
           reasonField(QStringLiteral("staff.reason"))};
    return spec;
}

state::FormSpec adjustmentForm(const std::optional<QString> &employeeId)
{
    state::FormSpec spec;
    // Exactly one source gives employee_id: this field when nobody was fixed beforehand, otherwise
    // finishBody below. That is why the field is left out and not merely hidden.
    if (!employeeId)
        spec.fields.push_back(
            state::providerSelectField(payrollKeys::employee, QStringLiteral("staff.employee"))
                .placeholder(QStringLiteral("staff.pickEmployee"))
                .check(mustChoose(QStringLiteral("staff.pickEmployee")))
                .wireName(QStringLiteral("employee_id")));
    spec.fields.push_back(
        state::selectField(
            payrollKeys::kind, QStringLiteral("sulvane.addPayLine"),
            {state::fieldOption(QStringLiteral("bonus"), QStringLiteral("sulvane.bonus")),
             state::fieldOption(QStringLiteral("deduction"), QStringLiteral("sulvane.deduction"))})
            .startingAt(QStringLiteral("bonus"))
            .segmented());
    // The mode steers the dialog and is not sent. The body shows the choice by which of
    // amount_piastres and percent_of_base is null.
    spec.fields.push_back(
        state::selectField(
            payrollKeys::mode, QStringLiteral("sulvane.lineBy"),
            {state::fieldOption(QStringLiteral("amount"), QStringLiteral("sulvane.byAmount")),
             state::fieldOption(QStringLiteral("percent"), QStringLiteral("sulvane.byPercent"))})
            .startingAt(QStringLiteral("amount"))
            .segmented()
            .notSent());
    // Only the one the kind and mode ask for is checked.
    spec.fields.push_back(
        state::moneyField(payrollKeys::amount, QStringLiteral("sulvane.amountEgp"))
            .wireName(QStringLiteral("amount_piastres"))
            .countingWhile([](const FormDraft &draft) { return !isPercentLine(draft); })
            .check([](const QVariant &value, const FormDraft &draft) -> std::optional<QString> {
                // The same condition as isPercentLine: a percent bonus must not be stopped by an
                // amount left empty or half typed.
                if (draft.value(payrollKeys::kind) == u"bonus"
                    && draft.value(payrollKeys::mode) == u"percent")
                    return std::nullopt;
                return amountAtLeast(1)(value, draft);
            }));
    // Typed as every percentage of the forms is, with no steps of 0.5 beside it.
    spec.fields.push_back(
        state::percentField(payrollKeys::percent, QStringLiteral("sulvane.percent"))
            .wireName(QStringLiteral("percent_of_base"))
            .countingWhile(isPercentLine)
            .check([](const QVariant &value, const FormDraft &draft) -> std::optional<QString> {
                // The exact opposite of the amount's test, so for any kind and mode one of the two
                // checks applies and the other lets its field pass.
                if (draft.value(payrollKeys::kind) != u"bonus"
                    || draft.value(payrollKeys::mode) != u"percent")
                    return std::nullopt;
                const state::TypedValue<double> percent
                    = state::readPercent(value.toString(), percentOfBaseRules());
                // Past 100 names the range the field takes ({{min}} and {{max}} are its own).
                if (percent.refusal == state::NumberRefusal::TooLarge)
                    return QStringLiteral("common.forms.between");
                // Comes after the TooLarge case, which has a text of its own; the remaining
                // refusals take the general wording for percentages.
                if (!percent.ok())
                    return QString::fromLatin1(
                        state::numberRefusalKey(state::NumberKind::Percent, percent.refusal));
                return std::nullopt;
            }));
    spec.fields.push_back(
        reasonField(QStringLiteral("staff.reason")).hint(QStringLiteral("sulvane.reasonShown")));
    spec.fields.push_back(
        state::textField(payrollKeys::month, QStringLiteral("sulvane.effectiveMonth"))
            .hint(QStringLiteral("sulvane.monthHint"))
            .check(textCheck(QStringLiteral("sulvane.monthRequired"),
                             [](const QString &text) {
                                 // Static, so the pattern is compiled once and not on each check.
                                 // The month part is limited to 01 to 12: "2025-07" passes, while
                                 // "2025-13", "2025-00" and "2025-7" are refused.
                                 static const QRegularExpression month(
                                     QStringLiteral("^\\d{4}-(0[1-9]|1[0-2])$"));
                                 return !month.match(text).hasMatch();
                             }))
            .writeWith([](boost::json::object &body, const QVariant &value) {
                // Trimmed again because the check only trimmed its own copy; the draft still holds
                // the text as typed, and " 2025-07" passes the check.
                putText(body, "effective_date", monthToDate(value.toString().trimmed()));
            }));
    spec.fields.push_back(
        state::switchField(payrollKeys::recurring, QStringLiteral("sulvane.everyMonth"))
            .hint(QStringLiteral("sulvane.everyMonthHint"))
            .inCard());
    // The unit not used goes as null, so the service clears it.
    spec.finishBody = [employeeId](boost::json::object &body, const FormDraft &draft) {
        // For a percent bonus amount_piastres is nulled, for everything else percent_of_base. It
        // must use the same test as countingWhile, or the unit in use would be the one cleared.
        body[isPercentLine(draft) ? "amount_piastres" : "percent_of_base"] = nullptr;
        if (employeeId)
            putText(body, "employee_id", *employeeId);
    };
    return spec;
}

state::FormSpec recordAdvanceForm()
{
    state::FormSpec spec;
    // The installments start at 1, an advance taken back in one go, so the common case needs no
    // typing. What it is for has no check: it may stay empty and then goes as null.
    spec.fields = {
        state::providerSelectField(payrollKeys::employee, QStringLiteral("staff.employee"))
            .placeholder(QStringLiteral("staff.pickEmployee"))
            .check(mustChoose(QStringLiteral("staff.pickEmployee")))
            .wireName(QStringLiteral("employee_id")),
        moneyAmountField(QStringLiteral("amount"), QStringLiteral("sulvane.amountEgp"), 1),
        installmentsField().startingAt(QStringLiteral("1")),
        state::textField(payrollKeys::reason, QStringLiteral("sulvane.whatFor"))
            .maxLength(kPayrollReasonLimit)
            .emptyAs(state::EmptyAs::Null),
    };
    return spec;
}

state::FormSpec reviewAdvanceForm()
{
    state::FormSpec spec;
    spec.fields = {
        moneyAmountField(QStringLiteral("amount"), QStringLiteral("sulvane.amountEgp"), 1)
            .readWith([](const boost::json::object &advance) -> QVariant {
                const boost::json::value *piastres = advance.if_contains("amount_piastres");
                // An advance whose amount is missing or not an integer fills the field with empty
                // text, which the amount check then refuses, so the reviewer has to type one.
                if (!piastres || !piastres->is_int64())
                    return QString();
                // The field holds pounds as text, so the stored piastres are written the way they
                // would be typed: 125050 fills it with "1250.50".
                return payrollPoundsText(state::Piastres(piastres->get_int64()));
            }),
        installmentsField(),
        state::textField(payrollKeys::note, QStringLiteral("staff.note"))
            .maxLength(kPayrollReasonLimit)
            .emptyAs(state::EmptyAs::Null),
    };
    // An approval; the amount asked for goes as null, so only a changed one overrides it.
    spec.finishBody = [](boost::json::object &body, const FormDraft &draft) {
        // Set here because no field stands for it: this form only approves.
        body["approve"] = true;
        // Asks the draft by payrollKeys::amount while the field is declared with the literal
        // "amount"; the two must stay the same text, or a changed amount would not be noticed.
        if (!draft.dirty(payrollKeys::amount))
            body["amount_piastres"] = nullptr;
    };
    return spec;
}

state::FormSpec expenseAdvanceForm(const QString &today)
{
    state::FormSpec spec;
    // No field here is optional: the texts, the date and the two pickers refuse an empty value,
    // the amount must be at least one piastre, and the way it was given starts at the safe. The
    // date starts at the caller's `today`, so this code reads no clock.
    spec.fields = {
        state::providerSelectField(payrollKeys::employee, QStringLiteral("staff.employee"))
            .placeholder(QStringLiteral("staff.pickEmployee"))
            .check(mustChoose(QStringLiteral("staff.pickEmployee")))
            .wireName(QStringLiteral("employee_id")),
        moneyAmountField(QStringLiteral("amount"), QStringLiteral("sulvane.amountEgp"), 1),
        state::textField(payrollKeys::purpose, QStringLiteral("sulvane.purpose"))
            .maxLength(kPayrollReasonLimit)
            .check(requiredText(QStringLiteral("sulvane.purposeRequired"))),
        state::dateField(payrollKeys::given_on, QStringLiteral("sulvane.givenOn"))
            .startingAt(today)
            .check(requiredText(QStringLiteral("sulvane.dateRequired"))),
        state::providerSelectField(payrollKeys::branch, QStringLiteral("sulvane.givenAt"))
            .placeholder(QStringLiteral("sulvane.pickBranch"))
            .check(mustChoose(QStringLiteral("sulvane.pickBranch")))
            .wireName(QStringLiteral("branch_id")),
        state::selectField(
            payrollKeys::via, QStringLiteral("sulvane.givenVia"),
            {state::fieldOption(QStringLiteral("safe"), QStringLiteral("sulvane.viaSafe")),
             state::fieldOption(QStringLiteral("bank"), QStringLiteral("sulvane.viaBank"))})
            .startingAt(QStringLiteral("safe"))
            .segmented(),
    };
    return spec;
}

// The current holder's id is captured by value, since the check runs after this call has returned.
state::FormSpec correctTagForm(const QString &currentEmployeeId)
{
    state::FormSpec spec;
    spec.fields = {
        state::selectField(
            payrollKeys::mode, QStringLiteral("sulvane.correctTag"),
            {state::fieldOption(QStringLiteral("reassign"), QStringLiteral("sulvane.reassignTag")),
             state::fieldOption(QStringLiteral("clear"), QStringLiteral("sulvane.clearTag"))})
            .startingAt(QStringLiteral("reassign"))
            .segmented()
            .notSent(),
        // Sent only to move the advance: clearing the tag names nobody.
        state::providerSelectField(payrollKeys::employee, QStringLiteral("staff.employee"))
            .placeholder(QStringLiteral("staff.pickEmployee"))
            .wireName(QStringLiteral("employee_id"))
            .countingWhile([](const FormDraft &draft) {
                return draft.value(payrollKeys::mode) == u"reassign";
            })
            .check([currentEmployeeId](const QVariant &value,
                                       const FormDraft &draft) -> std::optional<QString> {
                // When the tag is being cleared nobody has to be picked, so an empty or unchanged
                // choice must not block the form.
                if (draft.value(payrollKeys::mode) != u"reassign")
                    return std::nullopt;
                const QString id = value.toString();
                // Covers the empty choice as well, which is why this picker has no mustChoose.
                // Moving the advance to the person who already holds it would change nothing, so
                // that is refused with the same text.
                if (id.isEmpty() || id == currentEmployeeId)
                    return QStringLiteral("sulvane.pickSomeoneElse");
                return std::nullopt;
            }),
        reasonField(QStringLiteral("staff.reason")),
    };
    return spec;
}

} // namespace velto::team
