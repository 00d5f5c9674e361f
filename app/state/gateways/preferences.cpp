/*
 * Keeps JSON values as serialized text in string preferences, so a value that setJson() wrote
 * comes back from getJson() under the same key.
 */
#include "state/gateways/preferences.h"
#include "api/parse_options.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace velto::state {

std::optional<boost::json::value> getJson(const PreferencesGateway &preferences, const QString &key)
{
    const auto text = preferences.value(key);
    if (!text)
        return std::nullopt;
    // With an error code passed in, parse() reports broken text through it instead of throwing.
    boost::system::error_code error;
    const QByteArray utf8 = text->toUtf8();
    auto parsed = boost::json::parse(std::string_view(utf8.constData(), std::size_t(utf8.size())),
                                     error, {}, api::answerParseOptions());
    if (error)
        return std::nullopt;
    return parsed;
}

QCoro::Task<> setJson(PreferencesGateway &preferences, const QString &key,
                      const boost::json::value &value)
{
    return preferences.setString(key, QString::fromStdString(boost::json::serialize(value)));
}

} // namespace velto::state
