// The team mock tests' fixture: a demo service with the administration and team answers
// registered, and raw requests answered without the client's decoding.
#pragma once

#include "mock/admin/register.h"
#include "mock/server.h"
#include "mock/team/register.h"
#include "platform/testing/run_task.h"
#include "state/testing/sulvane_port.h"
#include "state/testing/till_port.h"
#include "state/testing/time_port.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <memory>

namespace velto::mock::team::testing {

struct TeamService
{
    std::shared_ptr<MockServer> server
        = std::make_shared<MockServer>(std::make_shared<MockContext>());

    // The zone rules from the system zone database, as the native rules answer them.
    state::testing::TzTime zones;
    // The staff's phone numbers, canonical as the native till rule makes them.
    std::shared_ptr<state::testing::LocalTillPort> phones
        = std::make_shared<state::testing::LocalTillPort>();
    // The pay rules, computed as the native rules compute them.
    std::shared_ptr<state::testing::LocalSulvanePort> pay
        = std::make_shared<state::testing::LocalSulvanePort>();

    TeamService()
    {
        admin::registerAdminMocks(*server, db());
        registerTeamMocks(*server, db(), zones, phones, pay);
    }

    [[nodiscard]] MockDb &db() const { return server->context().db(); }
    void actAs(Persona persona) const { server->setPersona(persona); }

    [[nodiscard]] MockResponse send(const char *method, const QString &path,
                                    const boost::json::value &body = nullptr) const
    {
        api::ApiRequest request;
        request.method = QString::fromLatin1(method);
        const qsizetype question = path.indexOf(QLatin1Char('?'));
        request.path = question < 0 ? path : path.left(question);
        if (question >= 0) {
            for (const QString &pair : path.mid(question + 1).split(QLatin1Char('&'))) {
                const qsizetype equals = pair.indexOf(QLatin1Char('='));
                request.query.add(pair.left(equals), pair.mid(equals + 1));
            }
        }
        if (!body.is_null())
            request.body = body;
        return platform::testing::runTask(server->respond(std::move(request)));
    }
};

inline boost::json::value jsonOf(const MockResponse &response)
{
    if (response.body.isEmpty())
        return nullptr;
    return boost::json::parse(std::string_view(response.body.constData(),
                                               static_cast<std::size_t>(response.body.size())));
}

inline QString errorOf(const MockResponse &response)
{
    const boost::json::value value = jsonOf(response);
    if (!value.is_object() || !value.as_object().contains("error"))
        return QString();
    return QString::fromUtf8(value.at("error").as_string().c_str());
}

inline QString textAt(const boost::json::value &value, std::string_view key)
{
    const boost::json::value *field = value.as_object().if_contains(key);
    return field && field->is_string() ? QString::fromUtf8(field->get_string().c_str()) : QString();
}

} // namespace velto::mock::team::testing
