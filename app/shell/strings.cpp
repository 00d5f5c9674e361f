#include "shell/strings.h"

#include <QCoroFuture>
#include <QPromise>
#include <QResource>

#include <boost/json/parse.hpp>

#include <algorithm>
#include <iterator>
#include <map>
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

namespace {

// The languages of the core tables and of every listed file, each once.
std::vector<QString> stringLanguages(const std::vector<QString> &files)
{
    std::vector<QString> languages;
    const auto add = [&languages](const QString &language) {
        if (std::find(languages.begin(), languages.end(), language) == languages.end())
            languages.push_back(language);
    };
    for (const char *language : kLanguages)
        add(QString::fromLatin1(language));
    for (const auto &path : files)
        add(supplementLanguage(path));
    return languages;
}

QByteArray readStringFile(const AssetReader &read, const QString &path, bool core)
{
    auto bytes = read(path);
    // Every listed file is bundled by its area's build; one that is missing is a fault of the
    // area's list, not something to work around.
    if (!bytes && core)
        throw std::runtime_error("Cannot load the app's " + supplementLanguage(path).toStdString()
                                 + " texts: \"" + path.toStdString() + "\" is not in the app");
    if (!bytes)
        throw std::runtime_error("Cannot load an area's texts: \"" + path.toStdString()
                                 + "\" is not in the app");
    return *std::move(bytes);
}

// One language's table: the core table with the language's area files laid over it in order.
state::StringTable buildLanguageTable(const QString &language, const std::vector<QString> &files,
                                      const AssetReader &read)
{
    state::StringTable table;
    const bool core
        = std::any_of(std::begin(kLanguages), std::end(kLanguages),
                      [&language](const char *own) { return language == QLatin1String(own); });
    if (core) {
        const QString path = stringFilePath(QStringLiteral("core"), language);
        table = parseTable(readStringFile(read, path, true), path);
    }
    for (const auto &path : files) {
        if (supplementLanguage(path) != language)
            continue;
        state::StringTable area = parseTable(readStringFile(read, path, false), path);
        table.merge(area);
        for (auto &[key, text] : area)
            table[key] = std::move(text);
    }
    return table;
}

} // namespace

std::shared_ptr<const state::Strings> buildDashStrings(const std::vector<DashArea> &areas,
                                                       const AssetReader &read)
{
    const std::vector<QString> files = areaSupplementAssets(areas);
    state::StringTables tables;
    for (const auto &language : stringLanguages(files))
        tables.emplace(language, buildLanguageTable(language, files, read));
    return std::make_shared<const state::Strings>(std::move(tables));
}

std::shared_ptr<const state::Strings> lazyDashStrings(const std::vector<DashArea> &areas,
                                                      AssetReader read)
{
    auto files = std::make_shared<const std::vector<QString>>(areaSupplementAssets(areas));
    std::map<QString, state::TableMaker> makers;
    for (const auto &language : stringLanguages(*files))
        makers.emplace(language, [language, files, read] {
            return buildLanguageTable(language, *files, read);
        });
    return std::make_shared<const state::Strings>(std::move(makers));
}

QCoro::Task<std::shared_ptr<const state::Strings>>
loadDashStrings(std::shared_ptr<const std::vector<DashArea>> areas)
{
    // The bundled files are in memory: reading them does not wait on the disk.
    co_return buildDashStrings(areas ? *areas : std::vector<DashArea>{}, readBundledAsset);
}

DashStringsPreload::DashStringsPreload(std::shared_ptr<const std::vector<DashArea>> areas,
                                       AssetReader read, FirstLanguage firstLanguage)
{
    const std::vector<DashArea> none;
    const std::vector<QString> files = areaSupplementAssets(areas ? *areas : none);
    m_strings = lazyDashStrings(areas ? *areas : none, read);
    QPromise<std::shared_ptr<const state::Strings>> promise;
    m_built = promise.future();
    promise.start();
    m_thread
        = std::thread([promise = std::move(promise), strings = m_strings, files,
                       read = std::move(read), firstLanguage = std::move(firstLanguage)]() mutable {
              try {
                  const QString first = firstLanguage();
                  strings->prepare(first);
                  // The other languages are made later, but a file missing from the list stops
                  // start-up as it would have with all of them made now.
                  for (const auto &path : files) {
                      if (supplementLanguage(path) != first)
                          (void)readStringFile(read, path, false);
                  }
                  for (const char *language : kLanguages) {
                      const QString path
                          = stringFilePath(QStringLiteral("core"), QString::fromLatin1(language));
                      if (QString::fromLatin1(language) != first)
                          (void)readStringFile(read, path, true);
                  }
                  promise.addResult(strings);
              } catch (...) {
                  promise.setException(std::current_exception());
              }
              promise.finish();
          });
}

DashStringsPreload::~DashStringsPreload()
{
    m_thread.join();
    if (m_rest.joinable())
        m_rest.join();
}

QCoro::Task<std::shared_ptr<const state::Strings>> DashStringsPreload::take() const
{
    // A copy: the awaiter keeps its own handle on the shared state.
    QFuture<std::shared_ptr<const state::Strings>> built = m_built;
    co_return co_await built;
}

void DashStringsPreload::makeRest()
{
    if (m_rest.joinable())
        return;
    m_rest = std::thread([strings = m_strings] {
        for (const auto &language : strings->languages())
            (void)strings->table(language);
    });
}

} // namespace velto::shell
