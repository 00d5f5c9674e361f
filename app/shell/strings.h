// Loading the app's texts at start: the core tables and the string files of every feature area,
// laid over one another in that order.
#pragma once

#include "shell/area.h"
#include "state/i18n/strings.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace velto::shell {

// The bundle path of a string file, "i18n/<owner>/<language>.json": <owner> is an area's id, or
// "core" for the shell's tables of shared words.
[[nodiscard]] QString stringFilePath(const QString &owner, const QString &language);

// Reads an asset by its bundle path ("i18n/orders/en.json"); none when it cannot be read.
using AssetReader = std::function<std::optional<QByteArray>(const QString &path)>;
// The app's resources (":/" + path).
[[nodiscard]] std::optional<QByteArray> readBundledAsset(const QString &path);

// Every area's string files, in the areas' order (an area without a list gets its own pair).
[[nodiscard]] std::vector<QString> areaSupplementAssets(const std::vector<DashArea> &areas);

// The language of a string file: "i18n/tills/en.json" → "en".
[[nodiscard]] QString supplementLanguage(const QString &path);

// Builds the app's strings, every language's table made now. Each table is made as start-up
// makes it (see DashStringsPreload): the core table, then the language's area files laid over one
// another; no area repeats a core key. Throws std::runtime_error when a core table or a listed
// area file is missing or a file is not valid JSON.
[[nodiscard]] std::shared_ptr<const state::Strings>
buildDashStrings(const std::vector<DashArea> &areas, const AssetReader &read);
[[nodiscard]] QCoro::Task<std::shared_ptr<const state::Strings>>
loadDashStrings(std::shared_ptr<const std::vector<DashArea>> areas);

// Names the language the first screen speaks; may read the disk, as it runs on the preload's own
// thread.
using FirstLanguage = std::function<QString()>;

// The app's strings, made on a thread of their own from construction on, so that the parse runs
// beside the application object's start instead of on the UI thread. take() answers once the core
// texts of the first screen's language are made and every listed file is checked to be bundled.
// The areas' texts and the other languages follow on the same thread, the first screen's language
// first, once makeRest() says the first screen is up or restAfter has passed without it; a reader
// that asks earlier makes the table it needs itself. Every take() answers the same strings, or
// rethrows the same failure.
class DashStringsPreload
{
public:
    explicit DashStringsPreload(
        std::shared_ptr<const std::vector<DashArea>> areas, AssetReader read = readBundledAsset,
        FirstLanguage firstLanguage = [] { return QStringLiteral("en"); },
        std::chrono::milliseconds restAfter = std::chrono::seconds(1));
    // Waits for its thread; what makeRest() did not ask for yet is left to its readers.
    ~DashStringsPreload();
    DashStringsPreload(const DashStringsPreload &) = delete;
    DashStringsPreload &operator=(const DashStringsPreload &) = delete;

    // Awaits the first language without blocking the calling thread's event loop.
    [[nodiscard]] QCoro::Task<std::shared_ptr<const state::Strings>> take() const;
    // The first screen's language as named on the preload's thread ("en" when naming it failed);
    // answers even when take() fails.
    [[nodiscard]] QCoro::Task<QString> firstLanguage() const;
    // Makes the texts still to be made on the preload's thread now; for once the first screen is
    // up.
    void makeRest();

private:
    struct RestGate
    {
        std::mutex mutex;
        std::condition_variable wake;
        bool asked = false;
        bool stopping = false;
    };

    std::shared_ptr<const state::Strings> m_strings;
    QFuture<std::shared_ptr<const state::Strings>> m_built;
    QFuture<QString> m_language;
    std::shared_ptr<RestGate> m_rest = std::make_shared<RestGate>();
    std::thread m_thread;
};

} // namespace velto::shell
