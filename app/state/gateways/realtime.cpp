/*
 * Turns a frame into a short text that leaves its data out, and an event into JSON text.
 */
#include "state/gateways/realtime.h"

#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>

namespace velto::state {

QString RealtimeFrame::toString() const
{
    return QStringLiteral("RealtimeFrame(") + event + QStringLiteral(", id: ")
           + (id ? *id : QStringLiteral("null")) + QLatin1Char(')');
}

QString encodeRealtimeFrame(const QString &event, const QString &data)
{
    boost::json::object object;
    object["event"] = event.toStdString();
    // Data goes in as a string, not as parsed JSON, so its own quotes come out escaped.
    object["data"] = data.toStdString();
    return QString::fromStdString(boost::json::serialize(object));
}

} // namespace velto::state
