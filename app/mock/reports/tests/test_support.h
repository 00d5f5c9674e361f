// The reports demo's tests: the demo service with the reports answers, asked as a persona.
#pragma once

#include "mock/reports/register.h"

#include "mock/server.h"
#include "mock/tests/test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace velto::mock::reports {

struct ReportsService : ::testing::Test
{
    std::shared_ptr<MockContext> context = std::make_shared<MockContext>();
    MockServer server{context};

    void SetUp() override { registerReportsMocks(server, context->db()); }

    MockResponse ask(Persona persona, const QString &path, api::ApiQuery query = {})
    {
        server.setPersona(persona);
        return mock::testing::respondNow(server, mock::testing::get(path, std::move(query)));
    }
};

} // namespace velto::mock::reports
