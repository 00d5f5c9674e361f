// The pay rules for tests, computed here as the native rules compute them.
#pragma once

#include "state/ports/sulvane.h"

namespace velto::state::testing {

class LocalSulvanePort : public SulvanePort
{
public:
    [[nodiscard]] std::optional<PayPeriod> payPeriod(const QString &date,
                                                     std::int64_t anchorDay) override;

    // Every rule asked.
    int calls = 0;
};

} // namespace velto::state::testing
