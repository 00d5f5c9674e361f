/*
 * Keeps one process-wide rules port: setting null removes it, asking then throws, and a returned
 * reference stays valid only while something still owns that port.
 */
#include "kit/foundation/rules_port.h"

namespace velto::kit {

namespace {

std::shared_ptr<DashRulesPort> &installed()
{
    static std::shared_ptr<DashRulesPort> port;
    return port;
}

} // namespace

void setDashRulesPort(std::shared_ptr<DashRulesPort> port)
{
    installed() = std::move(port);
}

DashRulesPort &dashRules()
{
    if (!installed())
        throw DashRulesUnavailable();
    return *installed();
}

bool hasDashRules()
{
    return bool(installed());
}

} // namespace velto::kit
