// The phone rule the selling pages check and show numbers with: the till rules' canonical form.
#pragma once

#include "selling/data/phone.h"

#include "platform/provider_container.h"

namespace velto::selling {

[[nodiscard]] PhoneRule phoneRuleOf(platform::ProviderContainer &container);

} // namespace velto::selling
