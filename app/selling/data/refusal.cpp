#include "selling/data/refusal.h"

#include "api/exception.h"

#include <boost/json/object.hpp>
#include <boost/json/string.hpp>

namespace velto::selling {

bool refusedWith(const std::exception_ptr &error, const QString &code)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const api::ApiException &failure) {
        return failure.status() == 409 && failure.code() == code;
    } catch (...) {
    }
    return false;
}

std::optional<QString> serverText(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const api::ApiException &failure) {
        if (!failure.message().isEmpty())
            return failure.message();
        if (!failure.details())
            return std::nullopt;
        for (const char *member : {"error", "message"}) {
            const auto *value = failure.details()->if_contains(member);
            if (value && value->is_string())
                return QString::fromUtf8(value->get_string().data(),
                                         qsizetype(value->get_string().size()));
        }
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace velto::selling
