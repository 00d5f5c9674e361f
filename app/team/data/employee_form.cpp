/*
 * Describes the form for a new employee and the form for an existing one, and turns a filled draft
 * into the matching request. The field checks return translation keys, while newEmployeeMissing
 * returns finished texts for the things still to fill in. Both forms take the phone rule from the
 * caller, and the same rule should be given to the form and to its body function so that what was
 * accepted is what gets sent. Values that a choice makes irrelevant, such as an account when pay
 * is in cash, may stay in the draft and are dropped when the body is built.
 */
#include "team/data/employee_form.h"

#include "team/data/money_text.h"
#include "team/data/team_format.h"

#include "state/i18n/strings.h"

#include <QRegularExpression>

#include <boost/json/array.hpp>
#include <boost/json/string.hpp>

namespace velto::team {

namespace json = boost::json;

namespace {

// A translation key, not a finished text; the length checks return it as it is.
const QString kAtMost = QStringLiteral("common.atMostChars");

// Tests for emptiness without trimming, so a text of spaces stays a value. Callers that want
// spaces to count as nothing trim first.
std::optional<QString> orNull(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// A member that is absent, null or not a string reads as an empty text, so callers need a single
// test. The size is passed along because the JSON text is UTF-8 with its own length.
QString textIn(const json::object &record, const char *member)
{
    const json::value *value = record.if_contains(member);
    return value && value->is_string() ? QString::fromUtf8(value->get_string().data(),
                                                           qsizetype(value->get_string().size()))
                                       : QString();
}

// One of the choices the record holds, else the fallback.
state::FieldRead choiceRead(const char *member, QStringList choices, QString fallback)
{
    // The reader outlives this call, so the choices and the fallback are captured by copy.
    // `member` is copied as a bare pointer and must point to text that lasts, as the string
    // literals passed here do.
    return [=](const json::object &record) -> QVariant {
        const QString held = textIn(record, member);
        return choices.contains(held) ? held : fallback;
    };
}

// A text held to `most` code points; the limit's message names it.
state::FormField limitedText(const state::FormKey<QString> &key, const QString &labelKey,
                             const char *wire, int most)
{
    return state::textField(key, labelKey)
        .untrimmed()
        .wireName(QString::fromLatin1(wire))
        .maxLength(most)
        .check([most](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
            // Counted in code points rather than QString's UTF-16 units: 120 emoji of two units
            // each are 240 units long and still pass a limit of 120.
            if (codePoints(value.toString()) > most)
                return kAtMost;
            return std::nullopt;
        });
}

state::FormField branchesField()
{
    return state::textListField(employeeKeys::branches, QStringLiteral("sulvane.branches"),
                                QStringLiteral("branch_ids"))
        .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
            // Both forms use this field, so neither a new nor an existing employee can be left
            // without a branch.
            if (state::textsOf(value).isEmpty())
                return QStringLiteral("sulvane.pickBranchError");
            return std::nullopt;
        });
}

state::FormField salaryField(const char *labelKey)
{
    return state::moneyField(employeeKeys::salary, QString::fromLatin1(labelKey))
        .wireName(QStringLiteral("base_salary_piastres"))
        .amountRules(kPayAmount)
        .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
            // A text that is no amount gets the salary's example; the rest the grammar's reason.
            const state::TypedAmount amount = state::readAmount(value.toString(), kPayAmount);
            // A blank salary is accepted here; the body builders then leave the amount out instead
            // of sending zero.
            if (amount.ok() || amount.blank())
                return std::nullopt;
            if (amount.refusal == state::NumberRefusal::NotANumber)
                return QStringLiteral("sulvane.badSalary");
            return QString::fromLatin1(state::amountRefusalKey(amount.refusal));
        });
}

// The phone: at most 32 code points, a number the phone rule reads (else why not, by the rule's
// problem), and there when the staff app needs it.
state::FormField phoneField(PhoneRule phoneRule,
                            std::function<bool(const state::FormDraft &)> needed)
{
    // `needed` is asked with the current draft at each check, so whether a blank phone is an error
    // follows the other fields. The new employee form passes needsPhone, the edit form the app
    // access switch alone.
    return state::textField(employeeKeys::phone, QStringLiteral("sulvane.whatsapp"))
        .untrimmed()
        .maxLength(32)
        .check([phoneRule, needed](const QVariant &value,
                                   const state::FormDraft &form) -> std::optional<QString> {
            const QString text = value.toString();
            if (codePoints(text) > 32)
                return kAtMost;
            // The length comes first and the rule's own problem second, so an overlong text is
            // reported as too long even when it is no number either.
            if (std::optional<QString> problem = phoneProblem(phoneRule, text))
                return problem;
            // Spaces alone count as blank, which is an error just when the staff app needs the
            // number.
            if (text.trimmed().isEmpty() && needed(form))
                return QStringLiteral("sulvane.phoneForApp");
            return std::nullopt;
        });
}

// A linked employee is tied to an existing user, so the checks ask for the user and not for a
// typed name.
bool linkedKind(const state::FormDraft &form)
{
    return form.value(employeeKeys::kind) == u"linked";
}

} // namespace

qsizetype codePoints(const QString &text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate followed by a low one is a single code point, so the second half is
        // skipped: "a" plus one emoji has size 3 and counts 2. A lone surrogate counts as one, and
        // the bounds test keeps a high surrogate at the very end from reading past the text.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

// The kind decides what the other checks demand: "linked" needs a user, "app" and "manual" need a
// name, and needsPhone settles the phone. The kind itself is not sent; newEmployeeBody turns it
// into the members it implies.
state::FormSpec newEmployeeForm(PhoneRule phoneRule)
{
    state::FormSpec spec;
    spec.fields = {
        state::selectField(
            employeeKeys::kind, QStringLiteral("sulvane.employeeKind"),
            {state::fieldOption(QStringLiteral("app"), QStringLiteral("sulvane.kind_app")),
             state::fieldOption(QStringLiteral("manual"), QStringLiteral("sulvane.kind_manual")),
             state::fieldOption(QStringLiteral("linked"), QStringLiteral("sulvane.kind_linked"))})
            .startingAt(QStringLiteral("app"))
            .notSent(),
        state::providerSelectField(employeeKeys::user, QStringLiteral("sulvane.veltoUser"))
            .wireName(QStringLiteral("user_id"))
            .check(
                [](const QVariant &value, const state::FormDraft &form) -> std::optional<QString> {
                    // The user is demanded for the linked kind alone; for the others an empty pick
                    // is fine.
                    if (linkedKind(form) && value.toString().isEmpty())
                        return QStringLiteral("sulvane.pickUserError");
                    return std::nullopt;
                }),
        state::textField(employeeKeys::name, QStringLiteral("staff.name"))
            .untrimmed()
            .maxLength(120)
            .focusedFirst()
            .check(
                [](const QVariant &value, const state::FormDraft &form) -> std::optional<QString> {
                    const QString name = value.toString();
                    // Blankness is judged on the trimmed name but length on the text as typed, so
                    // spaces at the ends use up part of the 120.
                    if (!linkedKind(form) && name.trimmed().isEmpty())
                        return QStringLiteral("sulvane.nameRequired");
                    if (codePoints(name) > 120)
                        return kAtMost;
                    return std::nullopt;
                }),
        phoneField(std::move(phoneRule), needsPhone),
        state::switchField(employeeKeys::appAccess, QStringLiteral("sulvane.appAccessLabel"))
            .wireName(QStringLiteral("app_access")),
        branchesField(),
        limitedText(employeeKeys::jobTitle, QStringLiteral("sulvane.jobTitle"), "job_title", 120),
        state::dateField(employeeKeys::hireDate, QStringLiteral("staff.hireDate"))
            .wireName(QStringLiteral("hire_date")),
        salaryField("sulvane.salaryEgp"),
        state::selectField(
            employeeKeys::gender, QStringLiteral("sulvane.gender"),
            {state::fieldOption(QStringLiteral("m"), QStringLiteral("sulvane.gender_m")),
             state::fieldOption(QStringLiteral("f"), QStringLiteral("sulvane.gender_f"))}),
    };
    return spec;
}

// Tells whether the new employee will use the staff app, and with it whether a phone is required;
// newEmployeeBody sends the same answer as the app access.
bool needsPhone(const state::FormDraft &form)
{
    const QString kind = form.value(employeeKeys::kind);
    if (kind == u"app")
        return true;
    // The switch counts for the linked kind alone. A manual employee gets false even if the switch
    // was turned on before the kind was changed.
    return kind == u"linked" && form.value(employeeKeys::appAccess);
}

bool phoneWhole(const QVariant &value)
{
    const QString text = value.toString();
    // An overlong text counts as whole whatever digits it holds; the same limit of 32 makes
    // phoneField refuse it.
    if (codePoints(text) > 32)
        return true;
    QString digits;
    // Spaces, dashes and a plus sign fall away here. Digits go through latinDigits first because
    // the test keeps just '0' to '9'.
    for (const QChar c : latinDigits(text))
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    // The number past its country code and trunk zero is a mobile's ten digits or more.
    static const QRegularExpression prefix(QStringLiteral("^(00)?(20)?0?"));
    // Each part of the prefix is optional, so several ways of writing a number end alike:
    // 01012345678, +201012345678 and 00201012345678 all leave 1012345678, ten digits. With one
    // digit fewer typed, nine are left and the number is not yet whole.
    digits.remove(prefix);
    return digits.size() >= 10;
}

// Lists what is still missing, already translated and in a fixed order: person or name, phone,
// branch. An "app" draft with nothing filled in gives the name, the phone and the branch; an empty
// list means none of these is lacking.
QStringList newEmployeeMissing(const state::FormDraft &form, const PhoneRule &phoneRule,
                               const state::Translator &t)
{
    QStringList missing;
    const bool linked = linkedKind(form);
    const QString phone = form.value(employeeKeys::phone);
    // Split off so that the two phone entries exclude each other: a blank phone can be missing,
    // and a typed one can be unreadable.
    const bool phoneBlank = phone.trimmed().isEmpty();
    if (linked && form.value(employeeKeys::user).isEmpty())
        missing.append(t(QStringLiteral("sulvane.needPerson")));
    if (!linked && form.value(employeeKeys::name).trimmed().isEmpty())
        missing.append(t(QStringLiteral("sulvane.needName")));
    if (needsPhone(form) && phoneBlank)
        missing.append(t(QStringLiteral("sulvane.needPhone")));
    // A typed number has to be readable even where a phone is not required, as for a manual
    // employee.
    if (!phoneBlank && !phoneRule(phone))
        missing.append(t(QStringLiteral("sulvane.needGoodPhone")));
    if (state::textsOf(form.value(employeeKeys::branches)).isEmpty())
        missing.append(t(QStringLiteral("sulvane.needBranch")));
    return missing;
}

// Builds the request from the draft without checking it again, so the form's checks should have
// passed first. Members that do not fit the kind are left unset: the user for an unlinked
// employee, the name for a linked one.
api::CreateEmployeeRequest newEmployeeBody(const state::FormDraft &form, const PhoneRule &phoneRule,
                                           bool mayEditPay)
{
    api::CreateEmployeeRequest body;
    const bool linked = linkedKind(form);
    const QString salary = form.value(employeeKeys::salary);
    const QString phone = form.value(employeeKeys::phone);
    // Taken from the kind and not straight from the switch: "app" gives true, "manual" false, and
    // "linked" what the switch says.
    body.appAccess = needsPhone(form);
    // Without the right to edit pay, or with nothing typed, the salary stays unset. Otherwise the
    // pounds typed go out as piastres, so 5000 is sent as 500000.
    if (mayEditPay && !salary.trimmed().isEmpty())
        body.baseSalaryPiastres
            = state::optionalPiastres(state::readAmount(salary, kPayAmount).piastres);
    body.branchIds = state::textsOf(form.value(employeeKeys::branches));
    body.gender = orNull(form.value(employeeKeys::gender));
    body.hireDate = orNull(form.value(employeeKeys::hireDate));
    body.jobTitle = orNull(form.value(employeeKeys::jobTitle).trimmed());
    if (!linked)
        body.name = form.value(employeeKeys::name).trimmed();
    // The number is sent as the rule reads it, not as typed.
    if (!phone.trimmed().isEmpty())
        body.phone = phoneRule(phone);
    if (linked)
        body.userId = form.value(employeeKeys::user);
    // The salary, the name and the user are not on this list, though they too can be left unset
    // above.
    body.explicitNulls = {QStringLiteral("gender"), QStringLiteral("hire_date"),
                          QStringLiteral("job_title"), QStringLiteral("phone")};
    return body;
}

// Lays out the edit form. Some readers replace a missing or unlisted value in the record with a
// choice the select does have, and employeeBody maps kNoChoice back to an unset member, so the two
// must change together.
state::FormSpec employeeForm(PhoneRule phoneRule)
{
    const auto payAccount = limitedText(employeeKeys::payAccount, QString(), "pay_account", 64)
                                .check([](const QVariant &value,
                                          const state::FormDraft &form) -> std::optional<QString> {
                                    // Cash has no account: what was typed for one stays unsent.
                                    if (form.value(employeeKeys::payMethod) != u"cash"
                                        && codePoints(value.toString()) > 64)
                                        return kAtMost;
                                    return std::nullopt;
                                });
    state::FormSpec spec;
    spec.fields = {
        limitedText(employeeKeys::name, QStringLiteral("staff.name"), "name", 120)
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                if (value.toString().trimmed().isEmpty())
                    return QStringLiteral("sulvane.nameRequired");
                if (codePoints(value.toString()) > 120)
                    return kAtMost;
                return std::nullopt;
            }),
        phoneField(
            std::move(phoneRule),
            [](const state::FormDraft &form) { return form.value(employeeKeys::appAccess); }),
        // The app access and the payroll flag are the form's switch rows, its one look for a
        // yes or no, rather than check boxes.
        state::switchField(employeeKeys::appAccess, QStringLiteral("sulvane.appAccessLabel"))
            .wireName(QStringLiteral("app_access")),
        branchesField(),
        limitedText(employeeKeys::jobTitle, QStringLiteral("staff.jobTitle"), "job_title", 120),
        limitedText(employeeKeys::employeeCode, QStringLiteral("staff.employeeCode"),
                    "employee_code", 64),
        state::providerSelectField(employeeKeys::department, QStringLiteral("staff.department"))
            .wireName(QStringLiteral("department_id"))
            .startingAt(kNoChoice)
            .readWith([](const json::object &record) -> QVariant {
                // A record without a department selects the kNoChoice entry, which employeeBody
                // leaves out again.
                const QString id = textIn(record, "department_id");
                return id.isEmpty() ? kNoChoice : id;
            }),
        state::dateField(employeeKeys::hireDate, QStringLiteral("staff.hireDate"))
            .wireName(QStringLiteral("hire_date")),
        state::selectField(
            employeeKeys::status, QStringLiteral("staff.employmentStatus"),
            {state::fieldOption(QStringLiteral("active"), QStringLiteral("staff.statusActive")),
             state::fieldOption(QStringLiteral("suspended"),
                                QStringLiteral("staff.statusSuspended")),
             state::fieldOption(QStringLiteral("terminated"),
                                QStringLiteral("staff.statusTerminated"))})
            .startingAt(QStringLiteral("active"))
            .hint(QStringLiteral("staff.suspendedCannotClockIn"))
            .readWith(choiceRead("employment_status",
                                 {QStringLiteral("active"), QStringLiteral("suspended"),
                                  QStringLiteral("terminated")},
                                 QStringLiteral("active"))),
        state::dateField(employeeKeys::terminationDate, QStringLiteral("staff.terminationDate"))
            .wireName(QStringLiteral("termination_date"))
            .check([](const QVariant &value,
                      const state::FormDraft &form) -> std::optional<QString> {
                // The date is required just for a terminated employee; employeeBody ignores it
                // under any other status.
                if (form.value(employeeKeys::status) == u"terminated" && value.toString().isEmpty())
                    return QStringLiteral("staff.terminationDateRequired");
                return std::nullopt;
            }),
        state::switchField(employeeKeys::onPayroll, QStringLiteral("sulvane.onPayroll"))
            .wireName(QStringLiteral("on_payroll"))
            .hint(QStringLiteral("sulvane.onPayrollHint")),
        // Labelled "Base salary (EGP)", not "Base salary": it says the pounds it is typed in.
        salaryField("staff.baseSalaryEgp"),
        state::selectField(
            employeeKeys::gender, QStringLiteral("sulvane.gender"),
            {state::fieldOption(kNoChoice, QStringLiteral("sulvane.notSet")),
             state::fieldOption(QStringLiteral("f"), QStringLiteral("sulvane.gender_f")),
             state::fieldOption(QStringLiteral("m"), QStringLiteral("sulvane.gender_m"))})
            .startingAt(kNoChoice)
            .hint(QStringLiteral("sulvane.genderSuggestHint"))
            .readWith(choiceRead("gender", {QStringLiteral("m"), QStringLiteral("f")}, kNoChoice)),
        state::selectField(
            employeeKeys::payMethod, QStringLiteral("sulvane.payMethod"),
            {state::fieldOption(QStringLiteral("cash"), QStringLiteral("sulvane.pay_cash")),
             state::fieldOption(QStringLiteral("bank"), QStringLiteral("sulvane.pay_bank")),
             state::fieldOption(QStringLiteral("wallet"), QStringLiteral("sulvane.pay_wallet"))})
            .startingAt(QStringLiteral("cash"))
            .readWith(choiceRead(
                "pay_method",
                {QStringLiteral("cash"), QStringLiteral("bank"), QStringLiteral("wallet")},
                QStringLiteral("cash"))),
        payAccount,
        limitedText(employeeKeys::nationalId, QStringLiteral("staff.nationalId"), "national_id",
                    64),
        limitedText(employeeKeys::emergencyName, QStringLiteral("staff.emergencyName"),
                    "emergency_contact_name", 120),
        limitedText(employeeKeys::emergencyPhone, QStringLiteral("staff.emergencyPhone"),
                    "emergency_contact_phone", 40),
        limitedText(employeeKeys::notes, QStringLiteral("staff.notes"), "notes", 2000),
    };
    // Pairs side by side on a window of two columns' width; a pair whose other half is hidden
    // (no termination date while employed, no account for cash) leaves its field alone. The pairs
    // are fixed rather than re-flowed over the fields shown: a choice that hides a field moves no
    // other field to the other column.
    const auto pair = [](const auto &first, const auto &second) {
        // The parameters are generic because the keys carry different value types; just their
        // field names are used.
        return state::FieldRow{{first.name(), second.name()}, 640, true};
    };
    spec.sideBySide = {
        pair(employeeKeys::name, employeeKeys::phone),
        pair(employeeKeys::jobTitle, employeeKeys::employeeCode),
        pair(employeeKeys::department, employeeKeys::hireDate),
        pair(employeeKeys::status, employeeKeys::terminationDate),
        pair(employeeKeys::gender, employeeKeys::payMethod),
        pair(employeeKeys::payAccount, employeeKeys::nationalId),
        pair(employeeKeys::emergencyName, employeeKeys::emergencyPhone),
    };
    return spec;
}

// Tells whether saving would change the stored number. Both sides are read by the phone rule
// before they are compared, so a difference in writing that the rule evens out is no change.
bool phoneChanged(const state::FormDraft &form, const api::Employee &record,
                  const PhoneRule &phoneRule)
{
    // A blank text and one the rule cannot read both become empty here, the same value
    // employeeBody would send.
    const QString typed = form.value(employeeKeys::phone);
    const QString next
        = typed.trimmed().isEmpty() ? QString() : phoneRule(typed).value_or(QString());
    const QString stored = record.phone.value_or(QString());
    // With nothing stored, the rule is not asked about an empty text: any readable number is a
    // change, and a blank field is not.
    if (stored.isEmpty())
        return !next.isEmpty();
    // A stored number that is not one any more counts as changed.
    const auto old = phoneRule(stored);
    // The order matters: `old` is dereferenced just when the stored number could be read. Clearing
    // a readable number is a change too, since `next` is then empty.
    return !old || *old != next;
}

// True just for the step from on to off; access that was off already, or is being turned on, gives
// false.
bool accessTurnedOff(const state::FormDraft &form, const api::Employee &record)
{
    return record.appAccess && !form.value(employeeKeys::appAccess);
}

// Builds the update from the whole draft, again relying on the form's checks. The two flags hold
// back the salary and the payroll member from a user who may not edit them, whatever the draft
// holds.
api::PutEmployeeRequest employeeBody(const state::FormDraft &form, const PhoneRule &phoneRule,
                                     bool salaryEditable, bool payrollEditable)
{
    api::PutEmployeeRequest body;
    body.appAccess = form.value(employeeKeys::appAccess);
    // A cleared salary field is left out of the request, so clearing it does not ask for a salary
    // of zero.
    if (salaryEditable && !form.value(employeeKeys::salary).trimmed().isEmpty())
        body.baseSalaryPiastres = state::optionalPiastres(
            state::readAmount(form.value(employeeKeys::salary), kPayAmount).piastres);
    body.branchIds = state::textsOf(form.value(employeeKeys::branches));
    // kNoChoice is a stand-alone entry of the select and must not travel as a department id; the
    // gender below is handled the same way.
    if (form.value(employeeKeys::department) != kNoChoice)
        body.departmentId = form.value(employeeKeys::department);
    body.emergencyContactName = orNull(form.value(employeeKeys::emergencyName));
    body.emergencyContactPhone = orNull(form.value(employeeKeys::emergencyPhone));
    body.employeeCode = orNull(form.value(employeeKeys::employeeCode));
    body.employmentStatus = form.value(employeeKeys::status);
    if (form.value(employeeKeys::gender) != kNoChoice)
        body.gender = form.value(employeeKeys::gender);
    body.hireDate = orNull(form.value(employeeKeys::hireDate));
    body.jobTitle = orNull(form.value(employeeKeys::jobTitle));
    body.name = form.value(employeeKeys::name).trimmed();
    body.nationalId = orNull(form.value(employeeKeys::nationalId));
    body.notes = orNull(form.value(employeeKeys::notes));
    // Left unset, rather than sent as false, when the user may not edit it.
    if (payrollEditable)
        body.onPayroll = form.value(employeeKeys::onPayroll);
    // An account typed before the method was switched to cash is still in the draft; this test
    // keeps it out of the request.
    if (form.value(employeeKeys::payMethod) != u"cash")
        body.payAccount = orNull(form.value(employeeKeys::payAccount));
    body.payMethod = form.value(employeeKeys::payMethod);
    const QString phone = form.value(employeeKeys::phone);
    // A blank phone is set to an empty text and not left unset, and "phone" is accordingly not
    // among the explicit nulls below, unlike in newEmployeeBody.
    body.phone = phone.trimmed().isEmpty() ? QString() : phoneRule(phone).value_or(QString());
    // A date left over from an earlier choice is dropped: with "active" or "suspended" the member
    // stays unset. For "terminated" the form's check has made sure there is one.
    if (form.value(employeeKeys::status) == u"terminated")
        body.terminationDate = form.value(employeeKeys::terminationDate);
    // The list is the same for every draft, whether or not a member was set above. An optional
    // member added to this form needs a decision on whether it belongs here.
    body.explicitNulls = {QStringLiteral("department_id"),
                          QStringLiteral("employee_code"),
                          QStringLiteral("job_title"),
                          QStringLiteral("hire_date"),
                          QStringLiteral("termination_date"),
                          QStringLiteral("national_id"),
                          QStringLiteral("emergency_contact_name"),
                          QStringLiteral("emergency_contact_phone"),
                          QStringLiteral("notes"),
                          QStringLiteral("gender"),
                          QStringLiteral("pay_account")};
    return body;
}

} // namespace velto::team
