#include "shell/strings.h"

#include "platform/side_thread.h"

#include <QCoroFuture>
#include <QPromise>
#include <QResource>

#include <boost/json/parse.hpp>

#include <algorithm>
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

// The files of one language's table, in the order they are laid: its core table (none for a
// language the core tables do not have), then its area files, each over the ones before.
struct LanguageFiles
{
    std::optional<QString> core;
    std::vector<QString> areas;
};

// Every language of the core tables and of the areas' files, with the files of each.
std::map<QString, LanguageFiles> stringPlan(const std::vector<DashArea> &areas)
{
    std::map<QString, LanguageFiles> plan;
    for (const char *language : kLanguages) {
        const QString code = QString::fromLatin1(language);
        plan[code].core = stringFilePath(QStringLiteral("core"), code);
    }
    for (const auto &path : areaSupplementAssets(areas))
        plan[supplementLanguage(path)].areas.push_back(path);
    return plan;
}

// One language's table in two parts: the core table, which the first screen (sign-in, the shell)
// reads alone, and the area files laid over one another, parsed later. Areas own their keys'
// top-level names and no area repeats a core key, so the parts never hold the same key.
std::vector<state::TableMaker> languageParts(std::shared_ptr<const LanguageFiles> files,
                                             const AssetReader &read)
{
    auto core = [files, read]() -> state::StringTable {
        if (!files->core)
            return {};
        return parseTable(readStringFile(read, *files->core, true), *files->core);
    };
    auto areas = [files, read] {
        state::StringTable table;
        for (const auto &path : files->areas) {
            state::StringTable over = parseTable(readStringFile(read, path, false), path);
            table.merge(over);
            for (auto &[key, text] : over)
                table[key] = std::move(text);
        }
        return table;
    };
    return {std::move(core), std::move(areas)};
}

std::shared_ptr<const state::Strings> stringsOf(const std::map<QString, LanguageFiles> &plan,
                                                const AssetReader &read)
{
    std::map<QString, std::vector<state::TableMaker>> parts;
    for (const auto &[language, files] : plan)
        parts.emplace(language, languageParts(std::make_shared<const LanguageFiles>(files), read));
    return std::make_shared<const state::Strings>(std::move(parts));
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
    auto strings = stringsOf(stringPlan(areas), read);
    for (const auto &language : strings->languages())
        strings->prepare(language);
    return strings;
}

QCoro::Task<std::shared_ptr<const state::Strings>>
loadDashStrings(std::shared_ptr<const std::vector<DashArea>> areas)
{
    // The bundled files are in memory: reading them does not wait on the disk.
    co_return buildDashStrings(areas ? *areas : std::vector<DashArea>{}, readBundledAsset);
}

DashStringsPreload::DashStringsPreload(std::shared_ptr<const std::vector<DashArea>> areas,
                                       AssetReader read, FirstLanguage firstLanguage,
                                       std::chrono::milliseconds restAfter)
{
    auto plan = stringPlan(areas ? *areas : std::vector<DashArea>{});
    m_strings = stringsOf(plan, read);
    QPromise<std::shared_ptr<const state::Strings>> promise;
    m_built = promise.future();
    promise.start();
    QPromise<QString> named;
    m_language = named.future();
    named.start();
    // Off this processor: the application object is made on it meanwhile.
    m_thread = platform::startSideThread([promise = std::move(promise), named = std::move(named),
                                          strings = m_strings, plan = std::move(plan),
                                          read = std::move(read),
                                          firstLanguage = std::move(firstLanguage), rest = m_rest,
                                          restAfter]() mutable {
        QString first;
        // Named English when naming fails, as the tables fall back to it.
        const auto name = [&named](const QString &language) {
            named.addResult(language);
            named.finish();
        };
        try {
            first = firstLanguage();
            name(first);
            strings->prepare(first, true);
            // The other files are made later, but one missing from the list stops start-up as it
            // would have with all of them made now.
            for (const auto &[language, files] : plan) {
                if (files.core && language != first)
                    (void)readStringFile(read, *files.core, true);
                for (const auto &path : files.areas)
                    (void)readStringFile(read, path, false);
            }
            promise.addResult(strings);
        } catch (...) {
            if (!named.future().isFinished())
                name(QStringLiteral("en"));
            promise.setException(std::current_exception());
            promise.finish();
            return;
        }
        promise.finish();
        // The areas' texts wait for the first screen: made beside it, they would take the
        // processor time its first frame needs. A first screen that never says so (a window never
        // painted, a boot that failed) still gets them once the wait is over.
        {
            std::unique_lock lock(rest->mutex);
            rest->wake.wait_for(lock, restAfter, [&rest] { return rest->asked || rest->stopping; });
            if (!rest->asked && rest->stopping)
                return;
        }
        std::vector<QString> languages = strings->languages();
        std::stable_partition(languages.begin(), languages.end(),
                              [&first](const QString &language) { return language == first; });
        makeEvery(*strings, languages);
    });
}

DashStringsPreload::~DashStringsPreload()
{
    {
        const std::lock_guard lock(m_rest->mutex);
        m_rest->stopping = true;
    }
    m_rest->wake.notify_all();
    m_thread.join();
}

QCoro::Task<std::shared_ptr<const state::Strings>> DashStringsPreload::take() const
{
    // A copy: the awaiter keeps its own handle on the shared state.
    QFuture<std::shared_ptr<const state::Strings>> built = m_built;
    co_return co_await built;
}

QCoro::Task<QString> DashStringsPreload::firstLanguage() const
{
    QFuture<QString> named = m_language;
    co_return co_await named;
}

void DashStringsPreload::makeRest()
{
    {
        const std::lock_guard lock(m_rest->mutex);
        m_rest->asked = true;
    }
    m_rest->wake.notify_all();
}

} // namespace velto::shell
