// The native pay rules, asked synchronously. Start-up puts the bridge's implementation behind
// sulvanePortProvider; tests put a fake there.
#pragma once

#include "platform/provider.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace velto::state {

struct PayPeriod
{
    QString start; // "YYYY-MM-DD", both ends inside the period
    QString end;
    bool operator==(const PayPeriod &) const = default;
};

class SulvanePort
{
public:
    virtual ~SulvanePort() = default;
    // The pay period holding `date` ("YYYY-MM-DD") when periods start on `anchorDay` of the
    // month (taken between 1 and 28); none when `date` is not such a date.
    [[nodiscard]] virtual std::optional<PayPeriod> payPeriod(const QString &date,
                                                             std::int64_t anchorDay)
        = 0;
};

// Overridden at start-up with the bridge's rules.
extern const platform::Provider<std::shared_ptr<SulvanePort>> sulvanePortProvider;

} // namespace velto::state
