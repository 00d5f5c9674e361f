// The native core's phone rule as the selling seed and handlers use it: boot (and the default)
// reaches it through the bridge; tests install a port that computes the same rule.
#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace velto::mock::selling {

class SellingRulesPort
{
public:
    virtual ~SellingRulesPort() = default;
    // The canonical phone text, or nullopt when the text is not a phone number.
    [[nodiscard]] virtual std::optional<QString> phoneCanonical(const QString &raw) = 0;
};

[[nodiscard]] SellingRulesPort &sellingRules();
// Installs a port (tests); null restores the bridge's.
void setSellingRulesPort(std::shared_ptr<SellingRulesPort> port);

} // namespace velto::mock::selling
