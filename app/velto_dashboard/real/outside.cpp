/*
 * Carries workbooks, files and links between the app and the system around it. An export finds its
 * logo first, folds it into the description, then splits it out again so that the bridge gets JSON
 * text and raw bytes; an import sends bytes to a reader and decodes the reply on the pool. Picks
 * and saves run a dialog on the calling thread, then go through a capped read or a whole-file
 * write. Refusals and failures are thrown, and inside a coroutine they surface when its task is
 * awaited; a cancelled dialog is an ordinary empty result.
 */
#include "velto_dashboard/real/outside.h"

#include "api/parse_options.h"
#include "bridge_client/bridge_api.h"
#include "platform/net_fetch/fetch.h"
#include "platform/pool_job.h"

#include <QApplication>
#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QStandardPaths>

#include <boost/json.hpp>

#include <stdexcept>

namespace velto::app {

namespace {

// The caller checks is_string() first, as get_string() converts nothing. The size is passed along,
// so a text holding a NUL is not cut there.
QString outsideText(const boost::json::value &v)
{
    return QString::fromUtf8(v.get_string().data(), static_cast<qsizetype>(v.get_string().size()));
}

} // namespace

// Not in the anonymous namespace: the frame of the gateway's read holds the awaiter.
namespace detail {

// The pool's work for a workbook read: the reply, up to 64 MiB, goes and is let go with it.
struct SheetsDecodeJob
{
    QByteArray reply;
    QList<state::SheetData> operator()() const { return decodeXlsxReply(reply); }
};

} // namespace detail

// A failure is kept as well: once the artwork could not be read or encoded, later calls return
// nothing without trying again.
std::optional<QByteArray> fallbackLogo()
{
    // The brand lock-up ships as vector artwork; workbooks take a PNG, drawn once and kept.
    static const std::optional<QByteArray> logo = []() -> std::optional<QByteArray> {
        // Qt's SVG image reader loads the SVG module only now, not with the program.
        QImageReader reader(QStringLiteral(":/velto/assets/brand/wordmark_primary.svg"));
        const QImage image = reader.read();
        if (image.isNull())
            return std::nullopt;
        QByteArray png;
        // The buffer writes through this pointer, so the array is declared before it and outlives
        // it.
        QBuffer buffer(&png);
        if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
            return std::nullopt;
        return png;
    }();
    return logo;
}

// Takes the URL by value so that the coroutine owns it across the await. A missing or blank URL
// skips the network, and a reply that fails a check ends at the same built-in logo.
QCoro::Task<std::optional<QByteArray>> exportLogo(std::optional<QString> url)
{
    const QString trimmed = url ? url->trimmed() : QString();
    const QUrl target(trimmed, QUrl::StrictMode);
    // Only https: a logo URL is data from the service and must not reach other schemes.
    if (!trimmed.isEmpty() && target.isValid() && target.scheme() == QLatin1String("https")) {
        platform::net_fetch::FetchRequest request;
        request.url = target;
        request.maxBytes = kLogoMaxBytes;
        request.transferTimeoutMs = 8000;
        // The whole fetch gets 21,000 ms, the sum of its three phases.
        request.deadlineMs = 5000 + 8000 + 8000;
        const platform::net_fetch::FetchResult reply
            = co_await platform::net_fetch::fetchTask(std::move(request));
        // The scheme is checked again on the final URL, since a redirect may have left https. A
        // body of exactly 4,194,304 bytes still passes.
        if (reply.ok && reply.status == 200 && reply.finalUrl.scheme() == QLatin1String("https")
            && reply.body.size() <= kLogoMaxBytes)
            co_return reply.body;
    }
    co_return fallbackLogo();
}

// Works on its own copy, so the erase never reaches the caller's object. A logo that is not an
// array, or holds a non-integer, is removed all the same and gives none; an empty array gives an
// empty logo.
std::pair<QString, std::optional<QByteArray>> splitXlsxSpec(boost::json::object description)
{
    std::optional<QByteArray> logo;
    if (auto *member = description.if_contains("logo")) {
        if (member->is_array()) {
            QByteArray bytes;
            bool allBytes = true;
            for (const auto &e : member->get_array()) {
                // Both kinds occur: buildXlsx pushes uint8_t values, which Boost.JSON stores as
                // unsigned, while parsed numbers that fit are signed.
                if (!e.is_int64() && !e.is_uint64()) {
                    allBytes = false;
                    break;
                }
                // Keeps the low eight bits: 137 becomes 0x89 and 256 becomes 0.
                bytes.append(static_cast<char>(e.to_number<int64_t>() & 0xFF));
            }
            if (allBytes)
                logo = bytes;
        }
        description.erase("logo");
    }
    return {QString::fromStdString(boost::json::serialize(description)), logo};
}

// All or nothing: the first misshapen item throws and the sheets gathered so far are dropped. An
// empty list gives no sheets, and members other than the name and rows are ignored.
QList<state::SheetData> decodeSheets(QByteArrayView json)
{
    boost::json::error_code ec;
    // Boost.JSON's default depth limit bounds a hostile nesting; its reader checks the UTF-8.
    auto v = boost::json::parse(
        boost::json::string_view(json.data(), static_cast<std::size_t>(json.size())), ec, {},
        api::answerParseOptions());
    if (ec)
        throw std::invalid_argument("sheets: " + ec.message());
    if (!v.is_array())
        throw std::invalid_argument("sheets: expected a list");
    QList<state::SheetData> sheets;
    for (const auto &item : v.get_array()) {
        if (!item.is_object())
            throw std::invalid_argument("sheets: expected an object");
        const auto &o = item.get_object();
        const auto *name = o.if_contains("name");
        const auto *rows = o.if_contains("rows");
        if (!name || !name->is_string() || !rows || !rows->is_array())
            throw std::invalid_argument("sheets: a sheet needs a name and rows");
        state::SheetData sheet;
        sheet.name = outsideText(*name);
        for (const auto &row : rows->get_array()) {
            // Only the row's shape is checked; its cells pass on as they are, and an empty row is
            // kept.
            if (!row.is_array())
                throw std::invalid_argument("sheets: a row must be a list");
            sheet.rows.push_back(row);
        }
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

QCoro::Task<QByteArray> CoreExportGateway::buildXlsx(boost::json::object spec)
{
    std::optional<QString> logoUrl;
    // A missing or non-string URL still asks the logo source, whose default then answers with the
    // built-in logo.
    if (auto *u = spec.if_contains("logo_url"); u && u->is_string())
        logoUrl = outsideText(*u);
    auto logo = co_await m_logo(logoUrl);
    boost::json::object description = spec;
    if (logo) {
        boost::json::array bytes;
        // Goes through uint8_t because a plain char may be signed: byte 0x89 must travel as 137,
        // not -119.
        for (char c : *logo)
            bytes.push_back(static_cast<uint8_t>(c));
        // Replaces a logo the description already had; when the source finds none, that earlier
        // one stays and is split out below.
        description["logo"] = std::move(bytes);
    }
    auto [json, logoBytes] = splitXlsxSpec(std::move(description));
    co_return co_await bridge_client::xlsxWrite(m_bridge, json, logoBytes);
}

QList<state::SheetData> decodeXlsxReply(const QByteArray &reply)
{
    return decodeSheets(bridge_client::xlsxReadJson(reply));
}

QCoro::Task<QList<state::SheetData>> CoreExportGateway::readXlsx(QByteArray bytes)
{
    // One await per statement, on a named awaiter: GCC 12 mishandles temporaries there.
    auto reading
        = m_read ? m_read(std::move(bytes)) : bridge_client::xlsxRead(m_bridge, std::move(bytes));
    QByteArray reply = co_await std::move(reading);
    platform::PoolJob decoding(detail::SheetsDecodeJob{std::move(reply)});
    co_return co_await decoding;
}

std::optional<SaveFilter> saveFilterOf(const QString &suggestedName, const QString &mimeType)
{
    // The last dot counts: "report.final.xlsx" gives the label "XLSX" and the extension "xlsx". A
    // MIME type such as "text/csv; charset=utf-8" is cut to "text/csv".
    const qsizetype dot = suggestedName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return std::nullopt;
    const QString extension = suggestedName.mid(dot + 1);
    return SaveFilter{extension.toUpper(), mimeType.section(QLatin1Char(';'), 0, 0).trimmed(),
                      extension};
}

QCoro::Task<state::FilePick> readPickedFile(QString path, qint64 maxBytes)
{
    // Tested before the path, so a wrong cap is reported even when the user cancelled.
    if (maxBytes < 0)
        throw std::invalid_argument("a picked file is read up to a cap of 0 bytes or more");
    if (path.isEmpty())
        co_return state::NothingPicked{};
    const QString name = QFileInfo(path).fileName();
    platform::net_fetch::FetchRequest request;
    request.url = QUrl::fromLocalFile(path);
    request.maxBytes = maxBytes;
    platform::net_fetch::FetchResult read
        = co_await platform::net_fetch::readLocalFileTask(request);
    // A read past the cap stops one byte after it: that byte says the file is too large.
    if (!read.ok && read.body.size() > maxBytes)
        co_return state::PickedTooLarge{name, maxBytes};
    // Must follow the size test, because a read past the cap is not ok either. With a cap of 10,
    // an 11-byte file is too large while a 10-byte one is read whole.
    if (!read.ok)
        throw state::FileReadError(QStringLiteral("Cannot read %1: %2").arg(name, read.error),
                                   name);
    co_return state::PickedFile{name, std::move(read.body)};
}

std::unique_ptr<QFileDialog> fileDialog(QFileDialog::AcceptMode mode, const QString &start,
                                        const QString &filter)
{
    auto dialog = std::make_unique<QFileDialog>(nullptr, QString(), start, filter);
    dialog->setAcceptMode(mode);
    // Saving must accept a name that does not exist yet; opening takes one file that does.
    dialog->setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                        : QFileDialog::ExistingFile);
    // A window of its own takes the application's direction; it reads as the window it serves.
    if (const QWidget *owner = QApplication::activeWindow())
        dialog->setLayoutDirection(owner->layoutDirection());
    return dialog;
}

namespace {

// Blocks its caller in a nested event loop until the dialog closes, while other events go on being
// handled. An empty path means cancelled, which readPickedFile turns into NothingPicked and
// saveBytes into no value.
QString chooseFile(QFileDialog::AcceptMode mode, const QString &start, const QString &filter)
{
    const auto dialog = fileDialog(mode, start, filter);
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return dialog->selectedFiles().value(0);
}

} // namespace

QCoro::Task<state::FilePick> PlatformFileGateway::pickFile(QStringList extensions, qint64 maxBytes)
{
    QStringList patterns;
    // Extensions come without their dot: "csv" and "xlsx" make the filter "*.csv *.xlsx".
    for (const QString &e : extensions)
        patterns << QStringLiteral("*.") + e;
    QString path = chooseFile(QFileDialog::AcceptOpen, QString(), patterns.join(QLatin1Char(' ')));
    co_return co_await readPickedFile(std::move(path), maxBytes);
}

QCoro::Task<state::FilePick> PlatformFileGateway::pickImage(qint64 maxBytes)
{
    QString path = chooseFile(QFileDialog::AcceptOpen, QString(),
                              QStringLiteral("(*.png *.jpg *.jpeg *.webp)"));
    co_return co_await readPickedFile(std::move(path), maxBytes);
}

QString saveDialogStart(const QString &suggestedName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A documents folder that is named but not there would leave the dialog in the working folder.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    // "old/report.xlsx" leaves "report.xlsx", while "old/" leaves nothing and the dialog starts in
    // the bare folder.
    const QString name = QFileInfo(suggestedName).fileName();
    return name.isEmpty() ? folder : QDir(folder).filePath(name);
}

QCoro::Task<std::optional<QString>>
PlatformFileGateway::saveBytes(QByteArray bytes, QString suggestedName, QString mimeType)
{
    QString filter;
    // "report.xlsx" gives "XLSX (*.xlsx)"; a name without a dot leaves the filter empty.
    if (auto f = saveFilterOf(suggestedName, mimeType))
        filter = QStringLiteral("%1 (*.%2)").arg(f->label, f->extension);
    const QString path
        = chooseFile(QFileDialog::AcceptSave, saveDialogStart(suggestedName), filter);
    if (path.isEmpty())
        co_return std::nullopt;
    // Throws when the write fails, so an empty result from this method means only that no file was
    // chosen.
    writeFileWhole(path, bytes);
    co_return path;
}

void writeFileWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile out(path);
    // The order matters: commit() puts the new file in place, so it runs only after a full write.
    // After an earlier failure QSaveFile discards its temporary file when it is destroyed.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw std::runtime_error(
            QStringLiteral("could not write %1: %2").arg(path, out.errorString()).toStdString());
}

// A relative link has an empty scheme and is refused, as is a file URL.
bool isOpenableLink(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https")
           || scheme == QLatin1String("mailto") || scheme == QLatin1String("tel");
}

QCoro::Task<void> openExternal(QUrl url)
{
    if (!isOpenableLink(url))
        throw std::invalid_argument(
            QStringLiteral(
                "links of the kind \"%1\" are not opened; only web, e-mail and phone links are")
                .arg(url.scheme())
                .toStdString());
    QDesktopServices::openUrl(url);
    // Makes this a coroutine although it awaits nothing, so the refusal above is held in the task
    // instead of being raised at the call.
    co_return;
}

} // namespace velto::app
