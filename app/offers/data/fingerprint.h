// The JSON text of service records, by which the offers pages and dialogs tell whether a record
// or a list changed.
#pragma once

#include "api/client/model.h"

#include <QList>
#include <QString>

#include <boost/json/serialize.hpp>

#include <optional>

namespace velto::offers {

// The record's wire form as text; empty for none.
template<api::ApiModel M> [[nodiscard]] QString recordFingerprint(const std::optional<M> &record)
{
    return record ? QString::fromStdString(boost::json::serialize(api::writeModel(*record)))
                  : QString();
}

template<api::ApiModel M> [[nodiscard]] QString listFingerprint(const QList<M> &records)
{
    boost::json::array all;
    for (const M &record : records)
        all.push_back(api::writeModel(record));
    return QString::fromStdString(boost::json::serialize(all));
}

} // namespace velto::offers
