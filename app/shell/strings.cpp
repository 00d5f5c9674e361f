#include "shell/strings.h"

#include <QCoroFuture>
#include <QPromise>
#include <QResource>

#include <boost/json/parse.hpp>

#include <stdexcept>

namespace velto::shell {

namespace {

const char *const kLanguages[] = {"en", "ar"};

state::StringTable parseTable(const QByteArray &bytes, const QString &path)
{
    boost::system::error_code error;
    const auto value
        = boost::json::parse(std::string_view(bytes.constData(), std::size_t(bytes.size())), error);
    if (error)
        throw std::runtime_error("Cannot read the string file \"" + path.toStdString()
                                 + "\": " + error.message());
    return state::flattenStrings(value);
}

} // namespace

QString stringFilePath(const QString &owner, const QString &language)
{
    return QStringLiteral("i18n/%1/%2.json").arg(owner, language);
}

std::optional<QByteArray> readBundledAsset(const QString &path)
{
    const QResource resource(QStringLiteral(":/") + path);
    // A folder is valid too, and has no data.
    if (!resource.isValid() || resource.data() == nullptr)
        return std::nullopt;
    // Stored as they are, the bytes are the program's own: no copy.
    if (resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()),
                                       qsizetype(resource.size()));
    return resource.uncompressedData();
}

std::vector<QString> areaSupplementAssets(const std::vector<DashArea> &areas)
{
    std::vector<QString> paths;
    for (const auto &area : areas) {
        for (const auto &file : area.stringFiles())
            paths.push_back(file);
    }
    return paths;
}

QString supplementLanguage(const QString &path)
{
    QString last = path.section(QLatin1Char('/'), -1);
    if (last.endsWith(QLatin1String(".json")))
        last.chop(5);
    return last;
}

std::shared_ptr<const state::Strings> buildDashStrings(const std::vector<DashArea> &areas,
                                                       const AssetReader &read)
{
    state::StringTables core;
    for (const char *language : kLanguages) {
        const QString lang = QString::fromLatin1(language);
        const QString path = stringFilePath(QStringLiteral("core"), lang);
        const auto bytes = read(path);
        if (!bytes)
            throw std::runtime_error("Cannot load the app's " + lang.toStdString() + " texts: \""
                                     + path.toStdString() + "\" is not in the app");
        core[lang] = parseTable(*bytes, path);
    }
    // Every listed file is bundled by its area's build; one that is missing is a fault of the
    // area's list, not something to work around.
    std::vector<state::StringTables> supplements;
    for (const auto &path : areaSupplementAssets(areas)) {
        const auto bytes = read(path);
        if (!bytes)
            throw std::runtime_error("Cannot load an area's texts: \"" + path.toStdString()
                                     + "\" is not in the app");
        // Emplaced: a braced list would copy the table.
        state::StringTables tables;
        tables.emplace(supplementLanguage(path), parseTable(*bytes, path));
        supplements.push_back(std::move(tables));
    }
    return std::make_shared<const state::Strings>(std::move(core), std::move(supplements));
}

QCoro::Task<std::shared_ptr<const state::Strings>>
loadDashStrings(std::shared_ptr<const std::vector<DashArea>> areas)
{
    // The bundled files are in memory: reading them does not wait on the disk.
    co_return buildDashStrings(areas ? *areas : std::vector<DashArea>{}, readBundledAsset);
}

DashStringsPreload::DashStringsPreload(std::shared_ptr<const std::vector<DashArea>> areas,
                                       AssetReader read)
{
    QPromise<std::shared_ptr<const state::Strings>> promise;
    m_built = promise.future();
    promise.start();
    m_thread = std::thread(
        [promise = std::move(promise), areas = std::move(areas), read = std::move(read)]() mutable {
            try {
                promise.addResult(buildDashStrings(areas ? *areas : std::vector<DashArea>{}, read));
            } catch (...) {
                promise.setException(std::current_exception());
            }
            promise.finish();
        });
}

DashStringsPreload::~DashStringsPreload()
{
    m_thread.join();
}

QCoro::Task<std::shared_ptr<const state::Strings>> DashStringsPreload::take() const
{
    // A copy: the awaiter keeps its own handle on the shared state.
    QFuture<std::shared_ptr<const state::Strings>> built = m_built;
    co_return co_await built;
}

} // namespace velto::shell
