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

// Lays `over` on `table`: its texts replace those of the same keys.
void layOver(state::StringTable &table, state::StringTable over)
{
    table.merge(over);
    for (auto &[key, text] : over)
        table[key] = std::move(text);
}

// The language's core table; empty for a language the core tables do not have.
state::StringTable buildCoreTable(const QString &language, const AssetReader &read)
{
    const bool core
        = std::any_of(std::begin(kLanguages), std::end(kLanguages),
                      [&language](const char *own) { return language == QLatin1String(own); });
    if (!core)
        return {};
    const QString path = stringFilePath(QStringLiteral("core"), language);
    return parseTable(readStringFile(read, path, true), path);
}

// The language's area files laid over one another in order.
state::StringTable buildAreaTable(const QString &language, const std::vector<QString> &files,
                                  const AssetReader &read)
{
    state::StringTable table;
    for (const auto &path : files) {
        if (supplementLanguage(path) == language)
            layOver(table, parseTable(readStringFile(read, path, false), path));
    }
    return table;
}

// One language's table: the core table with the language's area files laid over it in order.
state::StringTable buildLanguageTable(const QString &language, const std::vector<QString> &files,
                                      const AssetReader &read)
{
    state::StringTable table = buildCoreTable(language, read);
    layOver(table, buildAreaTable(language, files, read));
    return table;
}

// Makes the languages' tables; one that cannot be made is left to its first reader, which says so.
void makeEvery(const state::Strings &strings, const std::vector<QString> &languages)
{
    for (const auto &language : languages) {
        try {
            strings.prepare(language);
        } catch (const std::exception &) {
        }
    }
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
    // The core table is a part of its own: the first screen (sign-in, the shell) reads only its
    // texts, so the areas' files are parsed later. Areas own their keys' top-level names, and no
    // area repeats a core key.
    std::map<QString, std::vector<state::TableMaker>> parts;
    for (const auto &language : stringLanguages(*files)) {
        parts[language].push_back([language, read] { return buildCoreTable(language, read); });
        parts[language].push_back(
            [language, files, read] { return buildAreaTable(language, *files, read); });
    }
    return std::make_shared<const state::Strings>(std::move(parts));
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
              QString first;
              try {
                  first = firstLanguage();
                  strings->prepare(first, true);
                  // The areas' texts are made later, but a file missing from the list stops
                  // start-up as it would have with all of them made now.
                  for (const auto &path : files)
                      (void)readStringFile(read, path, false);
                  for (const char *language : kLanguages) {
                      const QString path
                          = stringFilePath(QStringLiteral("core"), QString::fromLatin1(language));
                      if (QString::fromLatin1(language) != first)
                          (void)readStringFile(read, path, true);
                  }
                  promise.addResult(strings);
              } catch (...) {
                  promise.setException(std::current_exception());
                  promise.finish();
                  return;
              }
              promise.finish();
              // The areas' texts of the first language follow at once, for a first screen that is
              // an area's page; a reader meanwhile waits for them here instead of making them too.
              makeEvery(*strings, {first});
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
    m_rest = std::thread([strings = m_strings] { makeEvery(*strings, strings->languages()); });
}

} // namespace velto::shell
