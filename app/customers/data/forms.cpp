/*
 * Declares the forms for editing a customer, merging two customers and adjusting a member's
 * points, with the rules that go with them. Each spec holds its fields, their checks and, where
 * needed, how a service refusal or the request body is handled. Checks return a string key, or
 * nothing when the value passes. Fields marked notSent steer the form or feed a computed value, so
 * the adjustment's signed points are put together in finishBody from its direction and amount.
 */
#include "customers/data/forms.h"

#include "selling/data/loyalty.h"
#include "selling/data/refusal.h"

#include "api/exception.h"
#include "state/format/number_kinds.h"
#include "state/forms/form_draft.h"

#include <boost/json/object.hpp>

#include <cmath>

namespace velto::customers {

state::FormSpec customerForm(const selling::PhoneRule &phoneRule, bool editing)
{
    // Governs a blank phone or notes: EmptyAs::Value on an edit, EmptyAs::Null on a create. The
    // name needs neither, as its check refuses a blank.
    const state::EmptyAs blank = editing ? state::EmptyAs::Value : state::EmptyAs::Null;
    state::FormSpec spec;
    spec.fields = {
        state::textField(customerKeys::name, QStringLiteral("customers.name"))
            .maxLength(kCustomerNameMax)
            .lengthWords({}, QStringLiteral("customers.errors.nameLong"))
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                // Trimmed first, so a name of spaces alone counts as missing.
                if (value.toString().trimmed().isEmpty())
                    return QStringLiteral("customers.errors.nameRequired");
                return std::nullopt;
            }),
        state::textField(customerKeys::phone, QStringLiteral("customers.phone"))
            .emptyAs(blank)
            .markedOptional()
            .mono()
            .leftToRight()
            .check([phoneRule](const QVariant &value,
                               const state::FormDraft &) -> std::optional<QString> {
                // Spaces around the number are ignored. An empty phone passes, since the field is
                // optional; the rule judges only what was typed. The lambda holds its own copy of
                // the rule, because the spec outlives this call.
                const QString phone = value.toString().trimmed();
                if (!phone.isEmpty() && !selling::isValidPhone(phoneRule, phone))
                    return QStringLiteral("customers.errors.phoneInvalid");
                return std::nullopt;
            }),
        state::textField(customerKeys::notes, QStringLiteral("customers.notes"))
            .maxLength(kCustomerNotesMax)
            .emptyAs(blank)
            .markedOptional()
            .lengthWords({}, QStringLiteral("customers.errors.notesLong"))
            .lines(3, 6),
    };
    // Only the service can know that a number is taken, so its refusal code is tied here to the
    // phone field and a message of its own.
    spec.refusals = {{QStringLiteral("CUSTOMER_PHONE_EXISTS"), QStringLiteral("phone"),
                      QStringLiteral("customers.errors.phoneTaken")}};
    return spec;
}

// Neither field is sent: the picked customer and the turned flag only say which merge to ask for.
state::FormSpec mergeForm()
{
    state::FormSpec spec;
    spec.fields = {
        // Merge with no one picked is refused under the picker, as the form host refuses any
        // missing field, instead of a disabled button.
        state::textField(customerKeys::into, QStringLiteral("customers.mergeWith"))
            .required()
            .notSent(),
        // Set once the service kept the member and the merge turned round: another request.
        state::switchField(customerKeys::turned, QString()).notSent(),
    };
    return spec;
}

bool isMemberMustSurvive(const std::exception_ptr &error)
{
    return selling::refusedWith(error, QStringLiteral("CUSTOMER_MERGE_MEMBER_SURVIVES"));
}

MergeDirection mergeDirection(const api::Customer &duplicate, const api::Customer &picked,
                              bool turned)
{
    // An absent flag counts as not a member.
    const bool duplicateMember = duplicate.isMember.value_or(false);
    const bool pickedMember = picked.isMember.value_or(false);
    MergeDirection direction;
    // The picked customer is normally kept. If the duplicate is a member and the picked one is
    // not, the merge reverses so the member survives. With two members it stays as picked unless
    // turned is set, which reverses it whatever the flags say.
    direction.reversed = turned || (duplicateMember && !pickedMember);
    direction.bothMembers = duplicateMember && pickedMember;
    // Both picks hang on the same flag, so kept and from can never be the same argument.
    direction.kept = direction.reversed ? duplicate : picked;
    direction.from = direction.reversed ? picked : duplicate;
    return direction;
}

namespace {

// A reason shorter than this gets the same message as a blank one.
constexpr int kAdjustReasonMin = 3;

// Shared by the amount field, its check and finishBody. All three must read the text alike, or an
// amount could pass the check and be sent as another number.
state::NumberRules adjustRules()
{
    state::NumberRules rules = state::wholeRules();
    // An adjustment of zero points would change nothing, so it is refused like an unreadable
    // amount.
    rules.allowZero = false;
    rules.limit = double(kAdjustMax);
    return rules;
}

} // namespace

// The balance is captured as it stood when the form was built; the overdraw check and its message
// both use that figure.
state::FormSpec adjustForm(const AdjustContext &context)
{
    const qint64 balance = context.balance;
    state::FormSpec spec;
    spec.fields = {
        state::selectField(
            customerKeys::direction, QString(),
            {state::fieldOption(QStringLiteral("add"), QStringLiteral("loyalty.adjustAdd")),
             state::fieldOption(QStringLiteral("deduct"), QStringLiteral("loyalty.adjustDeduct"))})
            .startingAt(QStringLiteral("add"))
            .segmented()
            .notSent(),
        state::numberField(customerKeys::amount, QStringLiteral("loyalty.adjustAmount"))
            .notSent()
            // Read by the whole-number grammar: "12.0" is refused, never rounded to 12.
            .readsAs(state::NumberKind::Whole, adjustRules())
            .check([balance](const QVariant &value,
                             const state::FormDraft &draft) -> std::optional<QString> {
                // The draft holds text, so the amount is parsed here before it is compared.
                const auto amount = state::readWhole(value.toString(), adjustRules());
                if (!amount.ok())
                    return QStringLiteral("loyalty.errors.adjustAmount");
                // Only a deduction is held to the balance: with 50 points, deducting 50 passes,
                // deducting 60 is refused and adding 60 passes. The value is dereferenced only
                // after ok() has been tested above.
                if (draft.value(customerKeys::direction) == QStringLiteral("deduct")
                    && *amount.value > balance)
                    return QStringLiteral("loyalty.errors.adjustOverdraw");
                return std::nullopt;
            })
            .messageArgs([balance, unit = context.unit](const QVariant &) {
                // Values for the overdraw message, so it can name the balance and its unit.
                return boost::json::object{{"balance", QString::number(balance).toStdString()},
                                           {"unit", unit.toStdString()}};
            })
            .leftToRight()
            .mono(),
        state::providerSelectField(customerKeys::branch, QStringLiteral("loyalty.adjustBranch"))
            .wireName(QStringLiteral("branch_id"))
            .startingAt(context.branchId)
            .placeholder(QStringLiteral("loyalty.adjustPickBranch"))
            .check([](const QVariant &value, const state::FormDraft &) {
                return value.toString().isEmpty()
                           ? std::optional(QStringLiteral("loyalty.errors.adjustBranch"))
                           : std::nullopt;
            }),
        state::textField(customerKeys::reason, QStringLiteral("loyalty.adjustReason"))
            .wireName(QStringLiteral("note"))
            .placeholder(QStringLiteral("loyalty.adjustReasonPlaceholder"))
            .lines(2, 4)
            .length(kAdjustReasonMin, kAdjustReasonMax)
            .lengthWords(QStringLiteral("loyalty.errors.adjustReason"),
                         QStringLiteral("loyalty.errors.adjustReasonLong"))
            // No reason at all is the short reason's refusal, not a required field's.
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                if (value.toString().trimmed().isEmpty())
                    return QStringLiteral("loyalty.errors.adjustReason");
                return std::nullopt;
            }),
    };
    // Adds what the fields do not send themselves: the member's id and the signed points.
    // Deducting 20 sends -20, adding 20 sends 20.
    spec.finishBody = [memberId = context.memberId](boost::json::object &body,
                                                    const state::FormDraft &draft) {
        body["customer_id"] = memberId.toStdString();
        const auto amount = state::readWhole(draft.value(customerKeys::amount), adjustRules());
        // An unreadable amount would become 0 here, but the amount field's check refuses both that
        // and a typed zero.
        const std::int64_t points = amount.value.value_or(0);
        body["points"]
            = draft.value(customerKeys::direction) == QStringLiteral("deduct") ? -points : points;
    };
    return spec;
}

// The flag tells the caller whether the refusal was recognised: true comes with the missing-note
// message, false with the caller's own fallback unchanged.
std::pair<QString, bool> loyaltyServerError(const std::exception_ptr &error,
                                            const state::Translator &t, const QString &fallback)
{
    if (selling::loyaltyRefusalOf(error) == selling::LoyaltyRefusal::NoteRequired)
        return {t(QStringLiteral("loyalty.errors.serverNoteRequired")), true};
    return {fallback, false};
}

} // namespace velto::customers
