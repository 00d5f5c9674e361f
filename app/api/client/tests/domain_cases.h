// Shared shapes of the generated fixture tables of the catalogue, stock, staff and analytics
// clients: model round trips and one request per operation with a well-formed answer.
#pragma once

#include "test_support.h"

#include "api/codec.h"

#include "api/client/facade.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::api::testing {

struct DomainModelCase
{
    const char *name;
    std::string (*roundTrip)(std::string_view);
    const char *json;
};

template<class M> std::string domainRoundTrip(std::string_view json)
{
    return jsonString(M::fromJson(parseJson(json).as_object()).toJson());
}

// A request model as the mock service reads it; its explicit nulls are empty.
template<class M> M requestOf(std::string_view json)
{
    return M::fromJson(parseJson(json).as_object());
}

template<class M> QList<M> requestListOf(std::string_view json)
{
    QList<M> out;
    const boost::json::value parsed = parseJson(json);
    for (const boost::json::value &item : parsed.as_array())
        out.append(M::fromJson(item.as_object()));
    return out;
}

inline ApiDateTime sampleTime()
{
    return decDateTime(boost::json::value("2024-05-01T09:30:00.000Z"), "sample");
}

struct DomainRequestCase
{
    const char *operationId;
    std::optional<ApiException> (*send)(const DashboardApi &);
    const char *method;
    const char *path;
    std::vector<std::pair<QString, QString>> query;
    const char *body;   // compact JSON, or nullptr for no body
    const char *answer; // the body answered, or nullptr for an empty one
};

std::vector<DomainModelCase> catalogueModelCases();
std::vector<DomainModelCase> stockModelCases();
std::vector<DomainModelCase> staffModelCases();
std::vector<DomainModelCase> analyticsModelCases();
std::vector<DomainRequestCase> catalogueRequestCases();
std::vector<DomainRequestCase> stockRequestCases();
std::vector<DomainRequestCase> staffRequestCases();
std::vector<DomainRequestCase> analyticsRequestCases();

} // namespace velto::api::testing
