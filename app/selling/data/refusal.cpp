/*
 * Reads a failed request's status, code and wording out of its exception pointer; a failure that
 * is not an ApiException matches no code and has no text.
 */
#include "selling/data/refusal.h"

#include "api/exception.h"

#include <boost/json/object.hpp>
#include <boost/json/string.hpp>

namespace velto::selling {

bool refusedWith(const std::exception_ptr &error, const QString &code)
{
    if (const api::ApiException *failure = api::apiExceptionOf(error)) {
        // The status counts as well as the code: the same code under 400 is not a match.
        return failure->status() == 409 && failure->code() == code;
    }
    return false;
}

std::optional<QString> serverText(const std::exception_ptr &error)
{
    if (const api::ApiException *failure = api::apiExceptionOf(error)) {
        if (!failure->message().isEmpty())
            return failure->message();
        if (!failure->details())
            return std::nullopt;
        // "error" wins over "message", and a member that is not a string is passed over.
        for (const char *member : {"error", "message"}) {
            const auto *value = failure->details()->if_contains(member);
            if (value && value->is_string())
                return QString::fromUtf8(value->get_string().data(),
                                         qsizetype(value->get_string().size()));
        }
    }
    return std::nullopt;
}

} // namespace velto::selling
