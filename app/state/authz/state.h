// The authorisation state: the user's Authz, shown at once from the last answer cached for the
// user, then replaced by the service's answer (or the role defaults when the service has none).
#pragma once

#include "state/authz/authz.h"

#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QCoroTask>

namespace velto::state {

struct SessionInfo;

class AuthzNotifier : public platform::Notifier<Authz>
{
public:
    [[nodiscard]] Authz build() override;
    // Loads again within the current generation (after an offline spell, or from a retry button).
    [[nodiscard]] QCoro::Task<> refresh();
    [[nodiscard]] int generation() const { return m_generation; }

private:
    [[nodiscard]] QCoro::Task<> load(SessionInfo session, int generation);

    int m_generation = 0;
};

extern const platform::NotifierProvider<AuthzNotifier> authzProvider;

// The authorisation in effect in one branch; no cache and no role defaults.
extern const platform::Family<platform::FutureProvider<Authz>, QString> authzAtProvider;

} // namespace velto::state
