// The pay rules for tests, computed here as the native rules compute them.
#pragma once

#include "state/ports/sulvane.h"

namespace velto::state::testing {

class LocalSulvanePort : public SulvanePort
{
public:
    [[nodiscard]] std::optional<PayPeriod> payPeriod(const QString &date,
                                                     std::int64_t anchorDay) override;
    [[nodiscard]] std::optional<SalaryRates> salaryRates(const QString &kind,
                                                         std::int64_t amountPiastres,
                                                         double workingDaysPerMonth,
                                                         std::int64_t minutesPerDay) override;
    [[nodiscard]] std::optional<FirstPay> firstPay(std::int64_t monthlyPiastres,
                                                   const QString &hireDate,
                                                   std::int64_t periodStartDay) override;

    // Every rule asked.
    int calls = 0;
};

} // namespace velto::state::testing
