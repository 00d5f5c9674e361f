/*
 * Turns capabilities, programme settings and failed requests into the small answers the loyalty
 * screens branch on. Rights are derived afresh from the watched authorisation state, while
 * settings are fetched per branch by an auto-disposed provider. Failures arrive as exception
 * pointers and are sorted by their status, code and wording.
 */
#include "selling/data/loyalty.h"

#include "api/exception.h"
#include "state/authz/state.h"
#include "state/query/service_read.h"

#include <QRegularExpression>
#include <QStringList>

#include <boost/json/object.hpp>

namespace velto::selling {

namespace {

QCoro::Task<api::LoyaltySettings> loadLoyaltySettings(platform::Ref ref,
                                                      std::optional<QString> branchId)
{
    // The path names the read, so that it reloads when that path goes stale; keep it in step with
    // the request below.
    const auto api = state::serviceRead(ref, QStringLiteral("/loyalty/settings"));
    return api->loyalty().getLoyaltySettings(branchId);
}

} // namespace

LoyaltyAccess LoyaltyAccess::of(const state::Authz &authz)
{
    const auto can = [&](const char *key) { return authz.can(QString::fromLatin1(key)); };
    LoyaltyAccess access;
    access.canReadProgram = can("loyalty.read");
    access.canEditProgram = can("loyalty.use");
    access.canListMembers = can("loyalty.members.list");
    // Either right is enough: a user who may read the programme can open a member without being
    // allowed to list them.
    access.canViewMember
        = authz.canAny({QStringLiteral("loyalty.members.list"), QStringLiteral("loyalty.read")});
    access.canAdjust = can("loyalty.points.adjust");
    access.canForget = can("loyalty.members.delete");
    // Follows the platform flag instead of a capability key, so no granted capability turns it on.
    access.canInspectWallet = authz.platform();
    access.canViewCustomers = can("customers.view");
    return access;
}

const platform::Provider<LoyaltyAccess> loyaltyAccessProvider{
    "loyaltyAccessProvider",
    [](const platform::Ref &ref) { return LoyaltyAccess::of(ref.watch(state::authzProvider)); }};

QString loyaltyModeOf(const api::LoyaltySettings &settings)
{
    // An empty or unknown mode falls to points, so callers only ever meet two values.
    return settings.mode == QStringLiteral("visits") ? QStringLiteral("visits")
                                                     : QStringLiteral("points");
}

const platform::Family<platform::FutureProvider<api::LoyaltySettings>, std::optional<QString>>
    loyaltySettingsProvider{"loyaltySettingsProvider", loadLoyaltySettings, platform::kAutoDispose};

LoyaltyRefusal loyaltyRefusalOf(const std::exception_ptr &failure)
{
    const api::ApiException *error = api::apiExceptionOf(failure);
    if (!error)
        return LoyaltyRefusal::Other;
    // The message and the details are pooled into one text, so it does not matter which of them
    // carries the wording.
    QStringList texts{error->message()};
    if (error->details()) {
        for (const char *member : {"error", "message"}) {
            const auto *value = error->details()->if_contains(member);
            if (value && value->is_string())
                texts << QString::fromUtf8(value->get_string().data(),
                                           qsizetype(value->get_string().size()));
        }
    }
    const QString joined = texts.join(QLatin1Char(' '));
    static const QRegularExpression noted(QStringLiteral("\\(note\\)|adjusted"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression why(QStringLiteral("say why|note"),
                                        QRegularExpression::CaseInsensitiveOption);
    // Both patterns must match. "(note)" satisfies the two by itself, while "adjusted" also needs
    // "note" or "say why" somewhere in the text.
    if (noted.match(joined).hasMatch() && why.match(joined).hasMatch())
        return LoyaltyRefusal::NoteRequired;
    if (joined.contains(QLatin1String("active menu items"), Qt::CaseInsensitive))
        return LoyaltyRefusal::InactiveReward;
    return LoyaltyRefusal::Other;
}

bool unanswered(const std::exception_ptr &failure)
{
    const api::ApiException *error = api::apiExceptionOf(failure);
    // Status 0 alone is not enough: a body that could not be decoded also has it, yet there the
    // service did answer.
    return error && error->status() == 0 && error->code() != QLatin1String(api::kApiCodeDecode);
}

} // namespace velto::selling
