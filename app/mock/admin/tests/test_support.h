// The administration tests' fixture: a demo service with the administration answers registered,
// the generated service client over it, and runners that return a call's answer or its failure.
#pragma once

#include "api/client/facade.h"
#include "api/exception.h"
#include "mock/admin/register.h"
#include "mock/registrar.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "platform/testing/run_task.h"
#include "state/testing/catalog_port.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include <memory>

namespace velto::mock::admin::testing {

struct AdminService
{
    std::shared_ptr<MockServer> server
        = std::make_shared<MockServer>(std::make_shared<MockContext>());
    api::DashboardApi api{server};

    AdminService() { registerAdminMocks(*server, db()); }
    explicit AdminService(Persona persona)
        : AdminService()
    {
        server->setPersona(persona);
    }

    [[nodiscard]] MockDb &db() const { return server->context().db(); }
    void actAs(Persona persona) const { server->setPersona(persona); }

    // A raw request, answered without the client's decoding.
    [[nodiscard]] MockResponse respond(api::ApiRequest request) const
    {
        return platform::testing::runTask(server->respond(std::move(request)));
    }
};

template<typename T> T answerOf(QCoro::Task<T> task)
{
    return platform::testing::runTask(std::move(task));
}

// The failure a call ends with; a call that succeeds fails the test.
template<typename T> api::ApiException failureOf(QCoro::Task<T> task)
{
    try {
        platform::testing::runTask(std::move(task));
    } catch (const api::ApiException &e) {
        return e;
    }
    ADD_FAILURE() << "the call succeeded";
    return api::ApiException(0, std::nullopt, QString());
}

inline boost::json::object bodyOf(const MockResponse &response)
{
    const boost::json::value value = boost::json::parse(std::string_view(
        response.body.constData(), static_cast<std::size_t>(response.body.size())));
    return value.is_object() ? value.get_object() : boost::json::object();
}

inline api::ApiRequest request(const char *method, QString path, boost::json::object body = {})
{
    api::ApiRequest r;
    r.method = QString::fromLatin1(method);
    r.path = std::move(path);
    if (!body.empty())
        r.body = boost::json::value(std::move(body));
    return r;
}

// The administration's answers alone with the recipe rules, so the onboarding editors' own answers
// take every route; the owner of the seeded organisation acting, raw requests answered as sent.
struct AdminEditorService
{
    std::shared_ptr<MockServer> server
        = std::make_shared<MockServer>(std::make_shared<MockContext>(), Persona::Owner);
    std::string org = SeedIds::oakrunOrg().toStdString();

    AdminEditorService()
    {
        registerMockAreas(*server,
                          {adminDemo(std::make_shared<state::testing::LocalCatalogPort>())});
    }
    [[nodiscard]] MockDb &db() const { return server->context().db(); }
    [[nodiscard]] MockResponse respond(api::ApiRequest r) const
    {
        return platform::testing::runTask(server->respond(std::move(r)));
    }
    [[nodiscard]] MockResponse send(const char *method, const QString &path,
                                    boost::json::value body = nullptr,
                                    api::ApiQuery query = {}) const
    {
        api::ApiRequest r = request(method, path);
        if (!body.is_null())
            r.body = std::move(body);
        r.query = std::move(query);
        return respond(std::move(r));
    }
    // The answer's body, the status checked.
    boost::json::object ok(const char *method, const QString &path, boost::json::value body,
                           int status) const
    {
        const MockResponse response = send(method, path, std::move(body));
        EXPECT_EQ(response.status, status) << response.text().toStdString();
        return bodyOf(response);
    }
    // A row of the organisation in the table, with the fields given; its id.
    QString insert(const char *table, boost::json::object row) const
    {
        row["org_id"] = org;
        return QString::fromStdString(std::string(
            db().table(QString::fromLatin1(table)).insert(std::move(row)).at("id").as_string()));
    }
    // An ingredient row of the organisation, as the catalogue holds it.
    QString ingredient(const char *name, const char *unit, boost::json::object more = {}) const
    {
        more["name"] = name;
        more["unit"] = unit;
        more["deleted_at"] = nullptr;
        return insert("org_ingredients", std::move(more));
    }
    QString category(const char *slug) const
    {
        return insert("ingredient_categories", {{"name", slug}, {"slug", slug}});
    }
};

} // namespace velto::mock::admin::testing
