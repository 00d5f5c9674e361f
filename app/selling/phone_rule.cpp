/*
 * Hands the selling pages the till's phone rule, read from the container.
 */
#include "selling/phone_rule.h"

#include "state/ports/till.h"

namespace velto::selling {

PhoneRule phoneRuleOf(platform::ProviderContainer &container)
{
    return state::tillPhoneRule(container);
}

} // namespace velto::selling
