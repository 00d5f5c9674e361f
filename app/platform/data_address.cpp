/*
 * Splits a `data:` address at its first comma into a type and a payload, then decodes the payload
 * as base64 or percent-encoding. A missing prefix, missing comma or invalid base64 gives nullopt,
 * while an empty payload is valid and gives empty bytes.
 */
#include "platform/data_address.h"

#include <QStringList>

namespace velto::platform {

std::optional<DataAddress> parseDataAddress(const QString &address)
{
    const QString trimmed = address.trimmed();
    const auto comma = trimmed.indexOf(QLatin1Char(','));
    if (!trimmed.startsWith(QLatin1String("data:"), Qt::CaseInsensitive) || comma < 0)
        return std::nullopt;
    const QString header = trimmed.mid(5, comma - 5);
    const QString payload = trimmed.mid(comma + 1);
    QStringList parameters = header.split(QLatin1Char(';'));
    // The marker counts only after a semicolon: `text/plain;base64` splits into two parts and
    // matches, but a lone `base64` is kept as the type.
    const bool base64
        = parameters.size() > 1
          && parameters.last().compare(QLatin1String("base64"), Qt::CaseInsensitive) == 0;
    if (base64)
        parameters.removeLast();
    DataAddress result;
    result.mimeType = parameters.join(QLatin1Char(';'));
    if (result.mimeType.isEmpty())
        result.mimeType = QStringLiteral("text/plain;charset=US-ASCII");
    if (base64) {
        auto decoded = QByteArray::fromBase64Encoding(payload.toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        result.bytes = *decoded;
    } else {
        result.bytes = QByteArray::fromPercentEncoding(payload.toUtf8());
    }
    return result;
}

} // namespace velto::platform
