// Gateways to the world outside the app: spreadsheets through the native core, the export
// logo, the platform's file dialogs and the link opener.
#pragma once

#include "state/gateways/export.h"
#include "state/gateways/files.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFileDialog>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <boost/json/object.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace velto::bridge_client {
class DashboardBridge;
} // namespace velto::bridge_client

namespace velto::app {

// The export logo: https only, 5 s to connect, 8 s for the answer and 8 s for the body, at most
// kLogoMaxBytes; anything else gives the built-in logo (or nothing when that cannot be read).
inline constexpr qint64 kLogoMaxBytes = 4 * 1024 * 1024;
QCoro::Task<std::optional<QByteArray>> exportLogo(std::optional<QString> url);
// The built-in brand lock-up used when no logo can be fetched.
std::optional<QByteArray> fallbackLogo();

// The description's "logo" member taken out (bytes or a list of integers), the rest as JSON.
std::pair<QString, std::optional<QByteArray>> splitXlsxSpec(boost::json::object description);
// The sheets of a workbook read's JSON text (UTF-8): a list of objects, each with a name and a
// list of rows that are lists. Fails with a type error (std::invalid_argument) for anything else,
// malformed JSON and invalid UTF-8 included. Any thread.
QList<state::SheetData> decodeSheets(QByteArrayView json);
// The sheets of a workbook read's reply (bridge_client::xlsxRead): fails as xlsxReadJson does
// for a refusal or a reply that does not decode, then as decodeSheets. Any thread.
QList<state::SheetData> decodeXlsxReply(const QByteArray &reply);

// Workbooks through the native core. A read's reply is decoded on the application's pool and
// the sheets come back on the application's thread, so a large workbook never holds the UI
// thread; its failures reach the caller as decodeXlsxReply raises them.
class CoreExportGateway : public state::ExportGateway
{
public:
    using LogoSource
        = std::function<QCoro::Task<std::optional<QByteArray>>(std::optional<QString>)>;
    // A workbook's bytes to the reply of its read; none: the bridge's xlsx_read.
    using ReadSource = std::function<QCoro::Task<QByteArray>(QByteArray)>;
    explicit CoreExportGateway(std::shared_ptr<bridge_client::DashboardBridge> bridge,
                               LogoSource logo = exportLogo, ReadSource read = {})
        : m_bridge(std::move(bridge))
        , m_logo(std::move(logo))
        , m_read(std::move(read))
    {}
    [[nodiscard]] QCoro::Task<QByteArray> buildXlsx(boost::json::object spec) override;
    [[nodiscard]] QCoro::Task<QList<state::SheetData>> readXlsx(QByteArray bytes) override;

private:
    std::shared_ptr<bridge_client::DashboardBridge> m_bridge;
    LogoSource m_logo;
    ReadSource m_read;
};

// The file the user chose in the open-file dialog, read on a pool thread and only up to
// `maxBytes`: a larger file answers as too large, nothing of it kept. Nothing for no path; a file
// that cannot be read fails with state::FileReadError.
QCoro::Task<state::FilePick> readPickedFile(QString path, qint64 maxBytes);

// The open or save dialog the gateway shows, in the direction of the window the user is in.
[[nodiscard]] std::unique_ptr<QFileDialog> fileDialog(QFileDialog::AcceptMode mode,
                                                      const QString &start, const QString &filter);

class PlatformFileGateway : public state::FileGateway
{
public:
    [[nodiscard]] QCoro::Task<state::FilePick> pickFile(QStringList extensions,
                                                        qint64 maxBytes) override;
    [[nodiscard]] QCoro::Task<state::FilePick> pickImage(qint64 maxBytes) override;
    [[nodiscard]] QCoro::Task<std::optional<QString>>
    saveBytes(QByteArray bytes, QString suggestedName, QString mimeType) override;
};

// Writes the file whole or leaves what was there: the bytes go to a file beside it that replaces
// it only once all are written. Fails with std::runtime_error naming the path and the cause.
void writeFileWhole(const QString &path, const QByteArray &bytes);

// The save dialog's type filter for a suggested name and MIME type: label, MIME, extension.
struct SaveFilter
{
    QString label;
    QString mimeType;
    QString extension;
    bool operator==(const SaveFilter &) const = default;
};
std::optional<SaveFilter> saveFilterOf(const QString &suggestedName, const QString &mimeType);
// Where the save dialog starts: the suggested file name (its name alone, never a folder it names)
// in the user's documents folder, not the working folder the app was started from.
QString saveDialogStart(const QString &suggestedName);

// A link the system may open: http, https, mailto and tel only.
bool isOpenableLink(const QUrl &url);
// Asks the system to open the link; refuses other schemes with std::invalid_argument.
QCoro::Task<void> openExternal(QUrl url);

} // namespace velto::app
