#include "core/net/error_body.h"

#include "base/json_reader.h"

namespace velto::core {

base::Result<ErrorBody> error_body_from_json(const boost::json::value &document)
{
    return base::json::read_value<ErrorBody>(document);
}

std::optional<ErrorEntity> error_entity_of_text(std::string_view text)
{
    // Read from the text first: a parsed document no longer shows a repeated key.
    if (auto body = base::json::read_text<ErrorBody>(text))
        return ErrorEntity(std::move(*body));
    auto document = base::json::parse(text);
    if (!document)
        return std::nullopt;
    return ErrorEntity(std::move(*document));
}

ServiceRefusal service_refusal_of(uint16_t status, std::string content)
{
    ServiceRefusal refusal{status, std::move(content), std::nullopt};
    refusal.entity = error_entity_of_text(refusal.content);
    return refusal;
}

} // namespace velto::core
