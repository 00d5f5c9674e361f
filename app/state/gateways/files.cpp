#include "state/gateways/files.h"

#include "platform/data_address.h"

#include <QUrl>

namespace velto::state {

DataUri parseDataUri(const QString &uri)
{
    std::optional<platform::DataAddress> parsed = platform::parseDataAddress(uri);
    if (!parsed)
        throw FormatError(QStringLiteral("not a data: URI"), uri);
    return DataUri{std::move(parsed->mimeType), std::move(parsed->bytes)};
}

QCoro::Task<std::optional<QString>> saveText(FileGateway &gateway, QString text,
                                             QString suggestedName)
{
    // Spreadsheets on Windows read a CSV without the byte-order mark in the system's code page.
    if (!text.startsWith(QChar(0xFEFF)))
        text.prepend(QChar(0xFEFF));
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
