#include "state/ports/rules.h"

namespace velto::state {

namespace {
std::shared_ptr<RulesPort> &installedRulesPort()
{
    static std::shared_ptr<RulesPort> port;
    return port;
}
} // namespace

RulesPort &rulesPort()
{
    auto &port = installedRulesPort();
    if (!port)
        throw PortStateError("Cannot call the native rules: the bridge is not initialised");
    return *port;
}

void installRulesPort(std::shared_ptr<RulesPort> port)
{
    installedRulesPort() = std::move(port);
}

} // namespace velto::state
