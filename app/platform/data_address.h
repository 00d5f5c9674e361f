#pragma once
// "data:" addresses: a payload carried in the address itself (RFC 2397), base64 or
// percent-encoded, read without any fetch.

#include <QByteArray>
#include <QString>

#include <optional>

namespace velto::platform {

struct DataAddress
{
    // As written, parameters included; "text/plain;charset=US-ASCII" when the address names none.
    QString mimeType;
    QByteArray bytes;
};

// None for text that is not a data address or whose base64 does not decode.
[[nodiscard]] std::optional<DataAddress> parseDataAddress(const QString &address);

} // namespace velto::platform
