#include "team/data/employee_form.h"

#include "team/data/money_text.h"
#include "team/data/team_format.h"

#include "state/i18n/strings.h"

#include <boost/json/array.hpp>
#include <boost/json/string.hpp>

namespace velto::team {

namespace json = boost::json;

namespace {

const QString kAtMost = QStringLiteral("common.atMostChars");

bool badSalary(const QString &salary)
{
    return !salary.trimmed().isEmpty() && !state::readAmount(salary, kPayAmount).piastres;
}

std::optional<QString> orNull(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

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
    return [=](const json::object &record) -> QVariant {
        const QString held = textIn(record, member);
        return choices.contains(held) ? held : fallback;
    };
}

// A text held to `most` code points; the limit's message names it.
state::FormField limitedText(const QString &key, const QString &labelKey, const char *wire,
                             int most)
{
    return state::textField(key, labelKey)
        .untrimmed()
        .wireName(QString::fromLatin1(wire))
        .maxLength(most)
        .check([most](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
            if (codePoints(value.toString()) > most)
                return kAtMost;
            return std::nullopt;
        });
}

state::FormField branchesField()
{
    return state::textListField(QStringLiteral("branches"), QStringLiteral("sulvane.branches"),
                                QStringLiteral("branch_ids"))
        .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
            if (state::textsOf(value).isEmpty())
                return QStringLiteral("sulvane.pickBranchError");
            return std::nullopt;
        });
}

state::FormField salaryField(const char *labelKey)
{
    return state::moneyField(QStringLiteral("salary"), QString::fromLatin1(labelKey))
        .wireName(QStringLiteral("base_salary_piastres"))
        .amountRules(kPayAmount)
        .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
            if (badSalary(value.toString()))
                return QStringLiteral("sulvane.badSalary");
            return std::nullopt;
        });
}

// The phone: at most 32 code points, a number the phone rule reads, and there when the staff
// app needs it. `badKey` names the refusal of a number that does not read.
state::FormField phoneField(PhoneRule phoneRule, QString badKey,
                            std::function<bool(const state::FormDraft &)> needed)
{
    return state::textField(QStringLiteral("phone"), QStringLiteral("sulvane.whatsapp"))
        .untrimmed()
        .maxLength(32)
        .messageArgs([](const QVariant &value) {
            return json::object{{"value", value.toString().toStdString()}};
        })
        .check([phoneRule, badKey, needed](const QVariant &value,
                                           const state::FormDraft &form) -> std::optional<QString> {
            const QString text = value.toString();
            if (codePoints(text) > 32)
                return kAtMost;
            if (!text.trimmed().isEmpty() && !phoneRule(text))
                return badKey;
            if (text.trimmed().isEmpty() && needed(form))
                return QStringLiteral("sulvane.phoneForApp");
            return std::nullopt;
        });
}

bool linkedKind(const state::FormDraft &form)
{
    return form.text(QStringLiteral("kind")) == u"linked";
}

} // namespace

qsizetype codePoints(const QString &text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

QStringList withBranchTicked(const QStringList &ids, const QString &id, bool ticked)
{
    QStringList next = ids;
    next.removeAll(id);
    if (ticked)
        next.append(id);
    return next;
}

state::FormSpec newEmployeeForm(PhoneRule phoneRule)
{
    state::FormSpec spec;
    spec.fields = {
        state::selectField(
            QStringLiteral("kind"), QStringLiteral("sulvane.employeeKind"),
            {state::fieldOption(QStringLiteral("app"), QStringLiteral("sulvane.kind_app")),
             state::fieldOption(QStringLiteral("manual"), QStringLiteral("sulvane.kind_manual")),
             state::fieldOption(QStringLiteral("linked"), QStringLiteral("sulvane.kind_linked"))})
            .startingAt(QStringLiteral("app"))
            .notSent(),
        state::providerSelectField(QStringLiteral("user"), QStringLiteral("sulvane.veltoUser"))
            .wireName(QStringLiteral("user_id"))
            .check(
                [](const QVariant &value, const state::FormDraft &form) -> std::optional<QString> {
                    if (linkedKind(form) && value.toString().isEmpty())
                        return QStringLiteral("sulvane.pickUserError");
                    return std::nullopt;
                }),
        state::textField(QStringLiteral("name"), QStringLiteral("staff.name"))
            .untrimmed()
            .maxLength(120)
            .check(
                [](const QVariant &value, const state::FormDraft &form) -> std::optional<QString> {
                    const QString name = value.toString();
                    if (!linkedKind(form) && name.trimmed().isEmpty())
                        return QStringLiteral("sulvane.nameRequired");
                    if (codePoints(name) > 120)
                        return kAtMost;
                    return std::nullopt;
                }),
        phoneField(std::move(phoneRule), QStringLiteral("sulvane.importBadPhone"), needsPhone),
        state::switchField(QStringLiteral("appAccess"), QStringLiteral("sulvane.appAccessLabel"))
            .wireName(QStringLiteral("app_access")),
        branchesField(),
        limitedText(QStringLiteral("jobTitle"), QStringLiteral("sulvane.jobTitle"), "job_title",
                    120),
        state::dateField(QStringLiteral("hireDate"), QStringLiteral("staff.hireDate"))
            .wireName(QStringLiteral("hire_date")),
        salaryField("sulvane.salaryEgp"),
        state::selectField(
            QStringLiteral("gender"), QStringLiteral("sulvane.gender"),
            {state::fieldOption(QStringLiteral("m"), QStringLiteral("sulvane.gender_m")),
             state::fieldOption(QStringLiteral("f"), QStringLiteral("sulvane.gender_f"))}),
    };
    return spec;
}

bool needsPhone(const state::FormDraft &form)
{
    const QString kind = form.text(QStringLiteral("kind"));
    if (kind == u"app")
        return true;
    return kind == u"linked" && form.flag(QStringLiteral("appAccess"));
}

QStringList newEmployeeMissing(const state::FormDraft &form, const PhoneRule &phoneRule,
                               const state::Translator &t)
{
    QStringList missing;
    const bool linked = linkedKind(form);
    const QString phone = form.text(QStringLiteral("phone"));
    const bool phoneBlank = phone.trimmed().isEmpty();
    if (linked && form.text(QStringLiteral("user")).isEmpty())
        missing.append(t(QStringLiteral("sulvane.needPerson")));
    if (!linked && form.text(QStringLiteral("name")).trimmed().isEmpty())
        missing.append(t(QStringLiteral("sulvane.needName")));
    if (needsPhone(form) && phoneBlank)
        missing.append(t(QStringLiteral("sulvane.needPhone")));
    if (!phoneBlank && !phoneRule(phone))
        missing.append(t(QStringLiteral("sulvane.needGoodPhone")));
    if (state::textsOf(form.value(QStringLiteral("branches"))).isEmpty())
        missing.append(t(QStringLiteral("sulvane.needBranch")));
    return missing;
}

api::CreateEmployeeRequest newEmployeeBody(const state::FormDraft &form, const PhoneRule &phoneRule,
                                           bool mayEditPay)
{
    api::CreateEmployeeRequest body;
    const bool linked = linkedKind(form);
    const QString salary = form.text(QStringLiteral("salary"));
    const QString phone = form.text(QStringLiteral("phone"));
    body.appAccess = needsPhone(form);
    if (mayEditPay && !salary.trimmed().isEmpty())
        body.baseSalaryPiastres = state::readAmount(salary, kPayAmount).piastres;
    body.branchIds = state::textsOf(form.value(QStringLiteral("branches")));
    body.gender = orNull(form.text(QStringLiteral("gender")));
    body.hireDate = orNull(form.text(QStringLiteral("hireDate")));
    body.jobTitle = orNull(form.text(QStringLiteral("jobTitle")).trimmed());
    if (!linked)
        body.name = form.text(QStringLiteral("name")).trimmed();
    if (!phone.trimmed().isEmpty())
        body.phone = phoneRule(phone);
    if (linked)
        body.userId = form.text(QStringLiteral("user"));
    body.explicitNulls = {QStringLiteral("gender"), QStringLiteral("hire_date"),
                          QStringLiteral("job_title"), QStringLiteral("phone")};
    return body;
}

state::FormSpec employeeForm(PhoneRule phoneRule)
{
    const auto payAccount = limitedText(QStringLiteral("payAccount"), QString(), "pay_account", 64)
                                .check([](const QVariant &value,
                                          const state::FormDraft &form) -> std::optional<QString> {
                                    // Cash has no account: what was typed for one stays unsent.
                                    if (form.text(QStringLiteral("payMethod")) != u"cash"
                                        && codePoints(value.toString()) > 64)
                                        return kAtMost;
                                    return std::nullopt;
                                });
    state::FormSpec spec;
    spec.fields = {
        limitedText(QStringLiteral("name"), QStringLiteral("staff.name"), "name", 120)
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                if (value.toString().trimmed().isEmpty())
                    return QStringLiteral("sulvane.nameRequired");
                if (codePoints(value.toString()) > 120)
                    return kAtMost;
                return std::nullopt;
            }),
        phoneField(
            std::move(phoneRule), QStringLiteral("sulvane.badPhone"),
            [](const state::FormDraft &form) { return form.flag(QStringLiteral("appAccess")); }),
        state::switchField(QStringLiteral("appAccess"), QStringLiteral("sulvane.appAccessLabel"))
            .wireName(QStringLiteral("app_access")),
        branchesField(),
        limitedText(QStringLiteral("jobTitle"), QStringLiteral("staff.jobTitle"), "job_title", 120),
        limitedText(QStringLiteral("employeeCode"), QStringLiteral("staff.employeeCode"),
                    "employee_code", 64),
        state::providerSelectField(QStringLiteral("department"), QStringLiteral("staff.department"))
            .wireName(QStringLiteral("department_id"))
            .startingAt(kNoChoice)
            .readWith([](const json::object &record) -> QVariant {
                const QString id = textIn(record, "department_id");
                return id.isEmpty() ? kNoChoice : id;
            }),
        state::dateField(QStringLiteral("hireDate"), QStringLiteral("staff.hireDate"))
            .wireName(QStringLiteral("hire_date")),
        state::selectField(
            QStringLiteral("status"), QStringLiteral("staff.employmentStatus"),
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
        state::dateField(QStringLiteral("terminationDate"), QStringLiteral("staff.terminationDate"))
            .wireName(QStringLiteral("termination_date"))
            .check(
                [](const QVariant &value, const state::FormDraft &form) -> std::optional<QString> {
                    if (form.text(QStringLiteral("status")) == u"terminated"
                        && value.toString().isEmpty())
                        return QStringLiteral("staff.terminationDateRequired");
                    return std::nullopt;
                }),
        state::switchField(QStringLiteral("onPayroll"), QStringLiteral("sulvane.onPayroll"))
            .wireName(QStringLiteral("on_payroll"))
            .hint(QStringLiteral("sulvane.onPayrollHint")),
        salaryField("staff.baseSalaryEgp"),
        state::selectField(
            QStringLiteral("gender"), QStringLiteral("sulvane.gender"),
            {state::fieldOption(kNoChoice, QStringLiteral("sulvane.notSet")),
             state::fieldOption(QStringLiteral("f"), QStringLiteral("sulvane.gender_f")),
             state::fieldOption(QStringLiteral("m"), QStringLiteral("sulvane.gender_m"))})
            .startingAt(kNoChoice)
            .hint(QStringLiteral("sulvane.genderSuggestHint"))
            .readWith(choiceRead("gender", {QStringLiteral("m"), QStringLiteral("f")}, kNoChoice)),
        state::selectField(
            QStringLiteral("payMethod"), QStringLiteral("sulvane.payMethod"),
            {state::fieldOption(QStringLiteral("cash"), QStringLiteral("sulvane.pay_cash")),
             state::fieldOption(QStringLiteral("bank"), QStringLiteral("sulvane.pay_bank")),
             state::fieldOption(QStringLiteral("wallet"), QStringLiteral("sulvane.pay_wallet"))})
            .startingAt(QStringLiteral("cash"))
            .readWith(choiceRead(
                "pay_method",
                {QStringLiteral("cash"), QStringLiteral("bank"), QStringLiteral("wallet")},
                QStringLiteral("cash"))),
        payAccount,
        limitedText(QStringLiteral("nationalId"), QStringLiteral("staff.nationalId"), "national_id",
                    64),
        limitedText(QStringLiteral("emergencyName"), QStringLiteral("staff.emergencyName"),
                    "emergency_contact_name", 120),
        limitedText(QStringLiteral("emergencyPhone"), QStringLiteral("staff.emergencyPhone"),
                    "emergency_contact_phone", 40),
        limitedText(QStringLiteral("notes"), QStringLiteral("staff.notes"), "notes", 2000),
    };
    return spec;
}

bool phoneChanged(const state::FormDraft &form, const api::Employee &record,
                  const PhoneRule &phoneRule)
{
    const QString typed = form.text(QStringLiteral("phone"));
    const QString next
        = typed.trimmed().isEmpty() ? QString() : phoneRule(typed).value_or(QString());
    const QString stored = record.phone.value_or(QString());
    if (stored.isEmpty())
        return !next.isEmpty();
    // A stored number that is not one any more counts as changed.
    const auto old = phoneRule(stored);
    return !old || *old != next;
}

bool accessTurnedOff(const state::FormDraft &form, const api::Employee &record)
{
    return record.appAccess && !form.flag(QStringLiteral("appAccess"));
}

api::PutEmployeeRequest employeeBody(const state::FormDraft &form, const PhoneRule &phoneRule,
                                     bool salaryEditable, bool payrollEditable)
{
    const auto text = [&form](const char *key) { return form.text(QLatin1String(key)); };
    api::PutEmployeeRequest body;
    body.appAccess = form.flag(QStringLiteral("appAccess"));
    if (salaryEditable && !text("salary").trimmed().isEmpty())
        body.baseSalaryPiastres = state::readAmount(text("salary"), kPayAmount).piastres;
    body.branchIds = state::textsOf(form.value(QStringLiteral("branches")));
    if (text("department") != kNoChoice)
        body.departmentId = text("department");
    body.emergencyContactName = orNull(text("emergencyName"));
    body.emergencyContactPhone = orNull(text("emergencyPhone"));
    body.employeeCode = orNull(text("employeeCode"));
    body.employmentStatus = text("status");
    if (text("gender") != kNoChoice)
        body.gender = text("gender");
    body.hireDate = orNull(text("hireDate"));
    body.jobTitle = orNull(text("jobTitle"));
    body.name = text("name").trimmed();
    body.nationalId = orNull(text("nationalId"));
    body.notes = orNull(text("notes"));
    if (payrollEditable)
        body.onPayroll = form.flag(QStringLiteral("onPayroll"));
    if (text("payMethod") != u"cash")
        body.payAccount = orNull(text("payAccount"));
    body.payMethod = text("payMethod");
    const QString phone = text("phone");
    body.phone = phone.trimmed().isEmpty() ? QString() : phoneRule(phone).value_or(QString());
    if (text("status") == u"terminated")
        body.terminationDate = text("terminationDate");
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
