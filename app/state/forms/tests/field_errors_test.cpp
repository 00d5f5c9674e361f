// The field errors of a refusal's body, in each shape a service sends them.
#include "state/forms/field_errors.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::state {
namespace {

using Errors = std::vector<std::pair<QString, QString>>;

TEST(RefusalFieldErrors, ReadsEachShapeInTheServiceOrder)
{
    const struct
    {
        const char *body;
        Errors expected;
    } rows[] = {
        {R"({"fields":{"name":"taken","price":["below 0","too long"]}})",
         {{"name", "taken"}, {"price", "below 0"}}},
        {R"({"errors":[{"field":"name","message":"taken"},{"field":"sku","message":["twice"]}]})",
         {{"name", "taken"}, {"sku", "twice"}}},
        {R"({"field_errors":{"name":"taken"}})", {{"name", "taken"}}},
        // Entries that do not say a text for a field are left out, the rest kept.
        {R"({"errors":[{"field":3,"message":"x"},{"message":"no field"},"loose",
                       {"field":"name","message":{"nested":"x"}},{"field":"sku","message":"ok"}]})",
         {{"sku", "ok"}}},
        {R"({"fields":{"name":"","price":[1,2],"sku":null}})", {}},
        {R"({"fields":"everything is wrong","errors":42})", {}},
        {R"({"error":"Validation failed"})", {}},
        // Nested under the refusal's details, in either shape, after any at the top.
        {R"({"error":"Validation failed","details":{"fields":{"name":"taken","price":["below 0"]}}})",
         {{"name", "taken"}, {"price", "below 0"}}},
        {R"({"fields":{"sku":"twice"},"details":{"errors":[{"field":"name","message":"taken"}]}})",
         {{"sku", "twice"}, {"name", "taken"}}},
        {R"({"details":"Validation failed"})", {}},
    };
    for (const auto &row : rows) {
        const boost::json::object body = boost::json::parse(row.body).as_object();
        EXPECT_EQ(refusalFieldErrors(body), row.expected) << row.body;
    }
}

} // namespace
} // namespace velto::state
