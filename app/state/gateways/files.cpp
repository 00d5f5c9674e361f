#include "state/gateways/files.h"

#include <QUrl>

namespace velto::state {

DataUri parseDataUri(const QString &uri)
{
    const QString trimmed = uri.trimmed();
    const auto comma = trimmed.indexOf(QLatin1Char(','));
    if (!trimmed.startsWith(QLatin1String("data:"), Qt::CaseInsensitive) || comma < 0)
        throw FormatError(QStringLiteral("not a data: URI"), uri);
    const QString header = trimmed.mid(5, comma - 5);
    const QString payload = trimmed.mid(comma + 1);
    QStringList parameters = header.split(QLatin1Char(';'));
    const bool base64
        = parameters.size() > 1
          && parameters.last().compare(QLatin1String("base64"), Qt::CaseInsensitive) == 0;
    if (base64)
        parameters.removeLast();
    DataUri result;
    result.mimeType = parameters.join(QLatin1Char(';'));
    if (result.mimeType.isEmpty())
        result.mimeType = QStringLiteral("text/plain;charset=US-ASCII");
    if (base64) {
        auto decoded = QByteArray::fromBase64Encoding(payload.toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw FormatError(QStringLiteral("not a data: URI"), uri);
        result.bytes = *decoded;
    } else {
        result.bytes = QByteArray::fromPercentEncoding(payload.toUtf8());
    }
    return result;
}

QCoro::Task<std::optional<QString>> saveText(FileGateway &gateway, QString text,
                                             QString suggestedName)
{
    // Named values: GCC 12 mishandles temporaries inside co_await expressions.
    QByteArray bytes = text.toUtf8();
    QString mimeType = QStringLiteral("text/csv;charset=utf-8");
    co_return co_await gateway.saveBytes(std::move(bytes), std::move(suggestedName),
                                         std::move(mimeType));
}

QCoro::Task<std::optional<QString>> saveDataUri(FileGateway &gateway, QString uri,
                                                QString suggestedName)
{
    const DataUri data = parseDataUri(uri);
    co_return co_await gateway.saveBytes(data.bytes, std::move(suggestedName), data.mimeType);
}

} // namespace velto::state
