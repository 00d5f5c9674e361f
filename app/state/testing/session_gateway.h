// A session gateway for tests: restores and signs in the sessions it is given, records calls and
// can be told to fail.
#pragma once

#include "state/session/state.h"

#include <vector>

namespace velto::state::testing {

class FakeSessionGateway : public SessionGateway
{
public:
    [[nodiscard]] QCoro::Task<std::optional<SessionInfo>> restore() override;
    [[nodiscard]] QCoro::Task<SessionInfo> signIn(QString email, QString password,
                                                  std::optional<QString> extra) override;
    [[nodiscard]] QCoro::Task<> signOut() override;
    [[nodiscard]] QCoro::Task<> applyScope(std::optional<QString> orgId,
                                           std::optional<QString> branchId) override;

    std::optional<SessionInfo> restored;
    std::optional<SessionInfo> nextSignIn;
    bool failSignOut = false;
    bool failApplyScope = false;
    int signOuts = 0;
    std::vector<std::pair<std::optional<QString>, std::optional<QString>>> scopes;
};

[[nodiscard]] SessionInfo makeSession(const QString &userId, const QString &role,
                                      std::optional<QString> orgId = std::nullopt,
                                      std::optional<QString> branchId = std::nullopt);

} // namespace velto::state::testing
