#include "customers/data/forms.h"

#include "selling/data/refusal.h"

#include "api/exception.h"

#include <boost/json/object.hpp>

#include <QRegularExpression>

#include <cmath>

namespace velto::customers {

CustomerDraftErrors checkCustomerDraft(const CustomerDraft &draft,
                                       const selling::PhoneRule &phoneRule)
{
    CustomerDraftErrors errors;
    const QString name = draft.name.trimmed();
    if (name.isEmpty())
        errors.name = QStringLiteral("customers.errors.nameRequired");
    else if (name.size() > kCustomerNameMax)
        errors.name = QStringLiteral("customers.errors.nameLong");
    const QString phone = draft.phone.trimmed();
    if (!phone.isEmpty() && !selling::isValidPhone(phoneRule, phone))
        errors.phone = QStringLiteral("customers.errors.phoneInvalid");
    if (draft.notes.trimmed().size() > kCustomerNotesMax)
        errors.notes = QStringLiteral("customers.errors.notesLong");
    return errors;
}

api::CreateCustomerRequest createCustomerRequest(const CustomerDraft &draft)
{
    api::CreateCustomerRequest request;
    request.name = draft.name.trimmed();
    const QString phone = draft.phone.trimmed();
    const QString notes = draft.notes.trimmed();
    if (phone.isEmpty())
        request.explicitNulls.append(QStringLiteral("phone"));
    else
        request.phone = phone;
    if (notes.isEmpty())
        request.explicitNulls.append(QStringLiteral("notes"));
    else
        request.notes = notes;
    return request;
}

api::UpdateCustomerRequest updateCustomerRequest(const CustomerDraft &draft)
{
    api::UpdateCustomerRequest request;
    request.name = draft.name.trimmed();
    request.phone = draft.phone.trimmed();
    request.notes = draft.notes.trimmed();
    return request;
}

bool isPhoneTaken(const std::exception_ptr &error)
{
    return selling::refusedWith(error, QStringLiteral("CUSTOMER_PHONE_EXISTS"));
}

bool isMemberMustSurvive(const std::exception_ptr &error)
{
    return selling::refusedWith(error, QStringLiteral("CUSTOMER_MERGE_MEMBER_SURVIVES"));
}

MergeDirection mergeDirection(const api::Customer &duplicate, const api::Customer &picked,
                              bool turned)
{
    const bool duplicateMember = duplicate.isMember.value_or(false);
    const bool pickedMember = picked.isMember.value_or(false);
    MergeDirection direction;
    direction.reversed = turned || (duplicateMember && !pickedMember);
    direction.bothMembers = duplicateMember && pickedMember;
    direction.kept = direction.reversed ? duplicate : picked;
    direction.from = direction.reversed ? picked : duplicate;
    return direction;
}

std::optional<qint64> adjustAmount(std::optional<double> parsed)
{
    if (!parsed || !std::isfinite(*parsed) || *parsed != std::floor(*parsed) || *parsed <= 0
        || *parsed > double(kAdjustMax))
        return std::nullopt;
    return qint64(*parsed);
}

AdjustErrors checkAdjust(const AdjustDraft &draft, qint64 balance)
{
    AdjustErrors errors;
    const auto amount = adjustAmount(draft.amount);
    if (!amount)
        errors.amount = QStringLiteral("loyalty.errors.adjustAmount");
    else if (draft.deduct && *amount > balance)
        errors.amount = QStringLiteral("loyalty.errors.adjustOverdraw");
    if (draft.branchShown && draft.branchId.isEmpty())
        errors.branch = QStringLiteral("loyalty.errors.adjustBranch");
    const QString reason = draft.reason.trimmed();
    if (reason.size() < 3)
        errors.reason = QStringLiteral("loyalty.errors.adjustReason");
    else if (reason.size() > kAdjustReasonMax)
        errors.reason = QStringLiteral("loyalty.errors.adjustReasonLong");
    return errors;
}

api::AdjustRequest adjustRequest(const AdjustDraft &draft, const QString &memberId)
{
    api::AdjustRequest request;
    request.branchId = draft.branchId;
    request.customerId = memberId;
    request.note = draft.reason.trimmed();
    const qint64 amount = adjustAmount(draft.amount).value_or(0);
    request.points = draft.deduct ? -amount : amount;
    return request;
}

std::pair<QString, bool> loyaltyServerError(const std::exception_ptr &error,
                                            const state::Translator &t, const QString &fallback)
{
    QStringList texts;
    if (const auto text = selling::serverText(error))
        texts << *text;
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const api::ApiException &failure) {
        if (failure.details()) {
            const auto *value = failure.details()->if_contains("error");
            if (value && value->is_string())
                texts << QString::fromUtf8(value->get_string().data(),
                                           qsizetype(value->get_string().size()));
        }
    } catch (...) {
    }
    const QString joined = texts.join(QLatin1Char(' '));
    static const QRegularExpression noted(QStringLiteral("\\(note\\)|adjusted"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression why(QStringLiteral("say why|note"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (noted.match(joined).hasMatch() && why.match(joined).hasMatch())
        return {t(QStringLiteral("loyalty.errors.serverNoteRequired")), true};
    return {fallback, false};
}

} // namespace velto::customers
