#include "customers/data/forms.h"

#include "selling/data/refusal.h"

#include "api/exception.h"

#include <boost/json/object.hpp>

#include <QRegularExpression>

#include <cmath>

namespace velto::customers {

state::FormSpec customerForm(const selling::PhoneRule &phoneRule, bool editing)
{
    const state::EmptyAs blank = editing ? state::EmptyAs::Value : state::EmptyAs::Null;
    state::FormSpec spec;
    spec.fields = {
        state::textField(QStringLiteral("name"), QStringLiteral("customers.name"))
            .maxLength(kCustomerNameMax)
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                const QString name = value.toString().trimmed();
                if (name.isEmpty())
                    return QStringLiteral("customers.errors.nameRequired");
                if (name.size() > kCustomerNameMax)
                    return QStringLiteral("customers.errors.nameLong");
                return std::nullopt;
            }),
        state::textField(QStringLiteral("phone"), QStringLiteral("customers.phone"))
            .emptyAs(blank)
            .markedOptional()
            .mono()
            .leftToRight()
            .check([phoneRule](const QVariant &value,
                               const state::FormDraft &) -> std::optional<QString> {
                const QString phone = value.toString().trimmed();
                if (!phone.isEmpty() && !selling::isValidPhone(phoneRule, phone))
                    return QStringLiteral("customers.errors.phoneInvalid");
                return std::nullopt;
            }),
        state::textField(QStringLiteral("notes"), QStringLiteral("customers.notes"))
            .maxLength(kCustomerNotesMax)
            .emptyAs(blank)
            .markedOptional()
            .lines(3, 6)
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                if (value.toString().trimmed().size() > kCustomerNotesMax)
                    return QStringLiteral("customers.errors.notesLong");
                return std::nullopt;
            }),
    };
    spec.refusals = {{QStringLiteral("CUSTOMER_PHONE_EXISTS"), QStringLiteral("phone"),
                      QStringLiteral("customers.errors.phoneTaken")}};
    return spec;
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
