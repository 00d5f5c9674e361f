// A form's body as the typed request the service client sends: the members read by the model's
// own reader, and the members the body holds as null kept as null (`explicitNulls`), so a
// cleared field is sent as null rather than left out.
#pragma once

#include "api/client/model.h"

#include <boost/json/object.hpp>
#include <boost/json/string.hpp>

#include <QString>

namespace velto::state {

// A text as a body's JSON string.
[[nodiscard]] inline boost::json::string jsonText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return boost::json::string(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

template<class Request> [[nodiscard]] Request requestOf(const boost::json::object &body)
{
    Request request = Request::fromJson(body);
    if constexpr (requires { request.explicitNulls; }) {
        for (const auto &member : body)
            if (member.value().is_null())
                request.explicitNulls.append(QString::fromUtf8(
                    member.key().data(), static_cast<qsizetype>(member.key().size())));
    }
    return request;
}

} // namespace velto::state
