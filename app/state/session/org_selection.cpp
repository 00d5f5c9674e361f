/*
 * Works out which organisation the app acts for and lets a platform administrator change it. Other
 * users get the organisation in their session, and the stored choice is not consulted for them. A
 * switch resets the stored branch, applies the scope at the gateway, and then updates the state
 * and the stored organisation.
 */
#include "state/session/org_selection.h"

namespace velto::state {

const platform::NotifierProvider<SelectedOrgNotifier> selectedOrgProvider{"selectedOrgProvider"};
const platform::Provider<std::optional<QString>> orgIdProvider{
    "orgIdProvider", [](const platform::Ref &ref) -> std::optional<QString> {
        const auto session = ref.watch(currentSessionProvider);
        if (!session)
            return std::nullopt;
        if (!session->isPlatform())
            return session->user.orgId;
        const auto selected = ref.watch(selectedOrgProvider);
        if (!selected)
            return std::nullopt;
        return selected->id;
    }};

std::optional<SelectedOrg> SelectedOrgNotifier::build()
{
    const auto session = ref().watch(currentSessionProvider);
    if (!session || !session->isPlatform())
        return std::nullopt;
    const auto stored
        = getJson(*ref().read(preferencesProvider), QStringLiteral("velto.scope.org"));
    if (!stored || !stored->is_object())
        return std::nullopt;
    const auto id = stored->get_object().find("id");
    if (id == stored->get_object().end() || !id->value().is_string())
        return std::nullopt;
    return SelectedOrg{jsonTextForm(id->value())};
}

QCoro::Task<> SelectedOrgNotifier::select(QString orgId, std::optional<QString> logo)
{
    auto self = strongSelf();
    const auto preferences = ref().read(preferencesProvider);
    const auto gateway = ref().read(sessionGatewayProvider);
    const auto current = state();
    const bool changed = !current || current->id != orgId;
    const QString branchKey = QStringLiteral("velto.scope.branch");
    std::optional<QString> branch;
    // A branch belongs to one organisation, so going from o7 to o8 stores a null branch under o8.
    // Picking o7 again sends its stored branch along instead.
    if (changed) {
        boost::json::object reset;
        reset["org"] = orgId.toStdString();
        reset["branch"] = nullptr;
        co_await setJson(*preferences, branchKey, reset);
    } else if (const auto record = getJson(*preferences, branchKey);
               record && record->is_object()) {
        const auto stored = record->get_object().find("branch");
        if (stored != record->get_object().end() && !stored->value().is_null())
            branch = jsonTextForm(stored->value());
    }
    // If this throws, the shown and the stored organisation stay as they were.
    co_await gateway->applyScope(orgId, branch);
    // The notifier may be gone once the gateway answers; the choice is still stored below.
    if (mounted())
        setState(SelectedOrg{orgId});
    boost::json::object record;
    record["id"] = orgId.toStdString();
    record["logo"] = nullptr;
    if (logo)
        record["logo"] = logo->toStdString();
    const QString orgKey = QStringLiteral("velto.scope.org");
    co_await setJson(*preferences, orgKey, record);
}

} // namespace velto::state
