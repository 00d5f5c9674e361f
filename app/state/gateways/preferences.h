// The preferences port: small named texts that outlive the app. Start-up installs the desktop
// implementation (a JSON file); the JSON routines work over any implementation.
#pragma once

#include <QString>

#include <QCoroTask>

#include <boost/json/value.hpp>

#include <optional>

namespace velto::state {

class PreferencesGateway
{
public:
    virtual ~PreferencesGateway() = default;
    // The current value of a key.
    [[nodiscard]] virtual std::optional<QString> value(const QString &key) const = 0;
    // Nothing removes the key. The new value is visible to value() at once; the task completes
    // when the change has been handed to storage. Storage failures are not reported.
    [[nodiscard]] virtual QCoro::Task<> setString(const QString &key, std::optional<QString> value)
        = 0;
};

// The value parsed as JSON; nothing when absent or not valid JSON.
[[nodiscard]] std::optional<boost::json::value> getJson(const PreferencesGateway &preferences,
                                                        const QString &key);
[[nodiscard]] QCoro::Task<> setJson(PreferencesGateway &preferences, const QString &key,
                                    const boost::json::value &value);

} // namespace velto::state
