// The file port: open a file, pick an image, save bytes through the save dialog. Cancelling is
// no failure: the result is nothing.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>
#include <stdexcept>

namespace velto::state {

struct PickedFile
{
    QString name;
    QByteArray bytes;
    bool operator==(const PickedFile &) const = default;
};

class FileGateway
{
public:
    virtual ~FileGateway() = default;
    [[nodiscard]] virtual QCoro::Task<std::optional<PickedFile>> pickFile(QStringList extensions)
        = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<PickedFile>> pickImage() = 0;
    // The path written, or nothing when the user cancels; a failed write propagates.
    [[nodiscard]] virtual QCoro::Task<std::optional<QString>>
    saveBytes(QByteArray bytes, QString suggestedName, QString mimeType) = 0;
};

// A text that is not in the expected format; carries the text.
class FormatError : public std::runtime_error
{
public:
    FormatError(const QString &message, QString source)
        : std::runtime_error(message.toStdString())
        , m_source(std::move(source))
    {}
    [[nodiscard]] const QString &source() const { return m_source; }

private:
    QString m_source;
};

struct DataUri
{
    QString mimeType;
    QByteArray bytes;
};

// Raises FormatError("not a data: URI") for any other text.
[[nodiscard]] DataUri parseDataUri(const QString &uri);

// UTF-8 without a byte-order mark, as "text/csv;charset=utf-8".
[[nodiscard]] QCoro::Task<std::optional<QString>> saveText(FileGateway &gateway, QString text,
                                                           QString suggestedName);
[[nodiscard]] QCoro::Task<std::optional<QString>> saveDataUri(FileGateway &gateway, QString uri,
                                                              QString suggestedName);

} // namespace velto::state
