// The file port: open a file, pick an image, save bytes through the save dialog. Cancelling is
// no failure: the result is nothing. A picked file is taken only up to the caller's cap.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>
#include <stdexcept>
#include <variant>

namespace velto::state {

struct PickedFile
{
    QString name;
    QByteArray bytes;
    bool operator==(const PickedFile &) const = default;
};

// A picked file larger than the pick's cap: only its name is kept, nothing past the cap is read.
struct PickedTooLarge
{
    QString name;
    qint64 maxBytes = 0;
    bool operator==(const PickedTooLarge &) const = default;
};

// The user cancelled. Its own type, not std::monostate: QCoro 0.8 stores a co_returned monostate
// as the task's own empty state, and the task's result then throws std::bad_variant_access.
struct NothingPicked
{
    bool operator==(const NothingPicked &) const = default;
};

// What a pick answers: nothing, the file, or a file over the cap.
using FilePick = std::variant<NothingPicked, PickedFile, PickedTooLarge>;

// A picked file that cannot be read (gone, no permission, not a regular file); the message says
// why, for the log.
class FileReadError : public std::runtime_error
{
public:
    FileReadError(const QString &message, QString name)
        : std::runtime_error(message.toStdString())
        , m_name(std::move(name))
    {}
    [[nodiscard]] const QString &name() const { return m_name; }

private:
    QString m_name;
};

class FileGateway
{
public:
    virtual ~FileGateway() = default;
    // The file is read off the UI thread and only up to `maxBytes` (at least 0), so a huge file
    // neither fills memory nor holds the window; one that cannot be read fails with FileReadError.
    [[nodiscard]] virtual QCoro::Task<FilePick> pickFile(QStringList extensions, qint64 maxBytes)
        = 0;
    [[nodiscard]] virtual QCoro::Task<FilePick> pickImage(qint64 maxBytes) = 0;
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

// UTF-8 with the byte-order mark (added when the text lacks it), as "text/csv;charset=utf-8".
[[nodiscard]] QCoro::Task<std::optional<QString>> saveText(FileGateway &gateway, QString text,
                                                           QString suggestedName);
[[nodiscard]] QCoro::Task<std::optional<QString>> saveDataUri(FileGateway &gateway, QString uri,
                                                              QString suggestedName);

} // namespace velto::state
