/*
 * Each reader hands the whole text to the record layer, where the header's field tables decide
 * which members are required.
 */
#include "core/session/login_answer.h"

namespace velto::core {

base::Result<UserPublic> user_public_from_json(std::string_view text)
{
    return base::json::read_text<UserPublic>(text);
}

base::Result<TaxPolicyPublic> tax_policy_public_from_json(std::string_view text)
{
    return base::json::read_text<TaxPolicyPublic>(text);
}

base::Result<LoginResponse> login_response_from_json(std::string_view text)
{
    return base::json::read_text<LoginResponse>(text);
}

} // namespace velto::core
