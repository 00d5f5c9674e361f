#include "shell/strings.h"

#include <QCoroFuture>
#include <QDebug>
#include <QFile>
#include <QPromise>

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

std::optional<QByteArray> readBundledAsset(const QString &path)
{
    QFile file(QStringLiteral(":/") + path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

const state::StringTables &builtInShellStrings()
{
    static const state::StringTables tables = [] {
        state::StringTables t;
        auto &en = t[QStringLiteral("en")];
        auto &ar = t[QStringLiteral("ar")];
        en[QStringLiteral("nav.showMoreCount_one")] = QStringLiteral("{{count}} more");
        en[QStringLiteral("nav.showMoreCount_other")] = QStringLiteral("{{count}} more");
        ar[QStringLiteral("nav.showMoreCount_zero")] = QStringLiteral("لا مزيد");
        ar[QStringLiteral("nav.showMoreCount_one")] = QStringLiteral("عنصر آخر");
        ar[QStringLiteral("nav.showMoreCount_two")] = QStringLiteral("عنصران آخران");
        ar[QStringLiteral("nav.showMoreCount_few")] = QStringLiteral("{{count}} عناصر أخرى");
        ar[QStringLiteral("nav.showMoreCount_many")] = QStringLiteral("{{count}} عنصرًا آخر");
        ar[QStringLiteral("nav.showMoreCount_other")] = QStringLiteral("{{count}} عنصر آخر");
        const auto both = [&](const char *key, const QString &english, const QString &arabic) {
            en[QString::fromLatin1(key)] = english;
            ar[QString::fromLatin1(key)] = arabic;
        };
        both("shell.home", QStringLiteral("Home"), QStringLiteral("الرئيسية"));
        both("shell.navigation", QStringLiteral("Navigation"), QStringLiteral("التنقل"));
        both("shell.pendingTitle", QStringLiteral("This page is on its way"),
             QStringLiteral("هذه الصفحة في الطريق"));
        both(
            "shell.pendingBody",
            QStringLiteral(
                "It hasn't reached the app yet. Until it does, open it on the web dashboard."),
            QStringLiteral("لم تصل إلى التطبيق بعد. إلى أن تصل، افتحها من لوحة التحكم على الويب."));
        both("shell.offlineBanner",
             QStringLiteral(
                 "You're offline. Showing data saved at {{time}}; it may be out of date."),
             QStringLiteral(
                 "أنت غير متصل بالإنترنت. تُعرض بيانات محفوظة في {{time}}، وقد لا تكون محدّثة."));
        both("shell.storeAlert",
             QStringLiteral("This device's local data file failed its check. The changes "
                            "waiting to be sent were saved to {{path}}. No new change is kept on "
                            "this device until the file is moved aside."),
             QStringLiteral("فشل ملف البيانات المحلي على هذا الجهاز في الفحص. حُفظت التغييرات "
                            "التي تنتظر الإرسال في {{path}}. لن يُحفظ أي تغيير جديد على هذا "
                            "الجهاز حتى يُنقل الملف جانبًا."));
        both("shell.storeAlertUnsaved",
             QStringLiteral("This device's local data file failed its check, and the changes "
                            "waiting to be sent could not be saved beside it. No new change is "
                            "kept on this device until the file is moved aside."),
             QStringLiteral("فشل ملف البيانات المحلي على هذا الجهاز في الفحص، وتعذّر حفظ "
                            "التغييرات التي تنتظر الإرسال بجانبه. لن يُحفظ أي تغيير جديد على هذا "
                            "الجهاز حتى يُنقل الملف جانبًا."));
        both("shell.offlineCantSave", QStringLiteral("You're offline, so this can't be saved."),
             QStringLiteral("أنت غير متصل بالإنترنت، لذا لا يمكن حفظ هذا."));
        return t;
    }();
    return tables;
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
    const auto dot = last.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? last : last.mid(dot + 1);
}

std::shared_ptr<const state::Strings> buildDashStrings(const std::vector<DashArea> &areas,
                                                       const AssetReader &read)
{
    state::StringTables core;
    bool coreFromPackage = true;
    for (const char *language : kLanguages) {
        const QString lang = QString::fromLatin1(language);
        const QString packaged
            = QStringLiteral("packages/dashboard_core/assets/i18n/%1.json").arg(lang);
        QString used = packaged;
        auto bytes = read(packaged);
        if (!bytes) {
            used = QStringLiteral("assets/i18n/%1.json").arg(lang);
            bytes = read(used);
            coreFromPackage = false;
            if (!bytes)
                throw std::runtime_error("Cannot load the app's " + lang.toStdString()
                                         + " texts: neither \"" + packaged.toStdString()
                                         + "\" nor \"" + used.toStdString() + "\" could be read");
        }
        core[lang] = parseTable(*bytes, used);
    }
    std::vector<state::StringTables> supplements{builtInShellStrings()};
    for (const auto &path : areaSupplementAssets(areas)) {
        const QString language = supplementLanguage(path);
        QString used = path;
        auto bytes = read(path);
        if (!bytes && coreFromPackage && path.startsWith(QLatin1String("packages/"))) {
            used = QStringLiteral("assets/i18n/%1.json").arg(language);
            bytes = read(used);
        }
        if (!bytes) {
            qDebug().noquote()
                << QStringLiteral("i18n supplement %1 could not be loaded").arg(path);
            continue;
        }
        supplements.push_back(state::StringTables{{language, parseTable(*bytes, used)}});
    }
    return std::make_shared<const state::Strings>(std::move(core), supplements);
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
