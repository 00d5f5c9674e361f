#include "design/fonts.h"

#include "design/mono_fallback.h"
#include "platform/side_thread.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>

#include <atomic>
#include <condition_variable>
#include <future>
#include <iterator>
#include <mutex>
#include <thread>

#if defined(Q_OS_LINUX)
#include <dlfcn.h>
#endif

static void initVeltoDesignFonts()
{
    Q_INIT_RESOURCE(velto_design_fonts);
}

namespace velto::design {

namespace {

struct FontState
{
    std::once_flag prepareOnce;
    std::shared_future<void> configuration;
    // Set once the application object is there (or the faces registered elsewhere): the thread
    // that loaded the configuration goes on to register the faces.
    std::mutex handOverMutex;
    std::condition_variable handOver;
    bool registerNow = false; // guarded by handOverMutex
    std::once_flag sansOnce;
    std::once_flag monoOnce;
    bool sansOk = false;
    bool monoOk = false;
    std::atomic<bool> sansDone = false; // set once sansOnce has run
    QString lucide = QStringLiteral("lucide");
};

FontState &fontState()
{
    // Never destroyed: the configuration's thread may still be finishing as the program exits.
    static FontState *state = new FontState;
    return *state;
}

// The sans faces come first: every screen's text draws them; the mono faces only figures. The
// build unpacks them from their WOFF files.
constexpr std::size_t kSansFaces = 4;
constexpr const char *kFaces[] = {"IBMPlexSansArabic-Regular.ttf",  "IBMPlexSansArabic-Medium.ttf",
                                  "IBMPlexSansArabic-SemiBold.ttf", "IBMPlexSansArabic-Bold.ttf",
                                  "IBMPlexMono-Regular.ttf",        "IBMPlexMono-Medium.ttf",
                                  "IBMPlexMono-SemiBold.ttf",       "IBMPlexMono-Bold.ttf"};

// A bundled font file's bytes; empty when it cannot be read. The files are stored as they are, so
// their bytes are the program's own, not a copy.
QByteArray readFontFile(const char *file)
{
    const QString path = QStringLiteral(":/velto/fonts/") + QLatin1String(file);
    const QResource stored(path);
    if (stored.isValid() && stored.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char *>(stored.data()),
                                       qsizetype(stored.size()));
    QFile resource(path);
    return resource.open(QIODevice::ReadOnly) ? resource.readAll() : QByteArray();
}

// The system's font configuration (fontconfig parses a few dozen XML files on first use). Loaded
// beside the application object's start, the font database finds it ready instead of the first
// registration, which the first screen waits for, loading it. Found at run time: Qt's GUI module
// brings fontconfig in, and without it there is nothing to load.
void loadFontConfiguration()
{
#if defined(Q_OS_LINUX)
    using Init = int (*)();
    if (auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit")))
        (void)init();
#endif
}

void askToRegister(FontState &state)
{
    {
        const std::lock_guard lock(state.handOverMutex);
        state.registerNow = true;
    }
    state.handOver.notify_one();
}

void startPreparing(FontState &state)
{
    std::call_once(state.prepareOnce, [&state] {
        initVeltoDesignFonts();
        auto loaded = std::make_shared<std::promise<void>>();
        state.configuration = loaded->get_future().share();
        // The same thread registers the faces once the configuration is in: a second thread
        // woken for it would first wait for a core, with the first screen waiting on both. Off
        // the caller's processor, as the caller goes on with the application object meanwhile.
        platform::startSideThread([&state, loaded] {
            loadFontConfiguration();
            loaded->set_value();
            std::unique_lock lock(state.handOverMutex);
            state.handOver.wait(lock, [&state] { return state.registerNow; });
            lock.unlock();
            (void)ensureVeltoSansFonts();
        }).detach();
    });
}

// Registers the faces in order; answers whether all of them registered.
bool registerFaces(const char *const *first, const char *const *last)
{
    bool ok = true;
    for (; first != last; ++first) {
        const QByteArray sfnt = readFontFile(*first);
        const int id = sfnt.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(sfnt);
        ok = ok && id >= 0;
    }
    return ok;
}

void registerSansFonts(FontState &state)
{
    startPreparing(state);
    // Loading it twice at once would only waste the time.
    state.configuration.wait();
    // Qt lists the system's fonts on the first question asked of its database and then reads
    // every face registered before it again; listed first, each bundled face is read once.
    (void)QFontDatabase::families();
    bool ok = registerFaces(std::begin(kFaces), std::begin(kFaces) + kSansFaces);
    const QByteArray iconFont = readFontFile("lucide.ttf");
    const int lucide
        = iconFont.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(iconFont);
    if (lucide >= 0) {
        const QStringList families = QFontDatabase::applicationFontFamilies(lucide);
        if (!families.isEmpty())
            state.lucide = families.first();
    } else {
        ok = false;
    }
    state.sansOk = ok;
}

} // namespace

bool ensureVeltoSansFonts()
{
    FontState &state = fontState();
    if (!QGuiApplication::instance())
        return false;
    // A registration already under way on the side thread is waited for, not repeated.
    std::call_once(state.sansOnce, [&state] {
        registerSansFonts(state);
        state.sansDone = true;
        // Done here: the configuration's thread need wait no longer.
        askToRegister(state);
    });
    return state.sansOk;
}

bool veltoSansFontsRegistered()
{
    return fontState().sansDone;
}

bool ensureVeltoFonts()
{
    FontState &state = fontState();
    if (!ensureVeltoSansFonts())
        return false;
    std::call_once(state.monoOnce, [&state] {
        state.monoOk = registerFaces(std::begin(kFaces) + kSansFaces, std::end(kFaces));
    });
    return state.sansOk && state.monoOk;
}

void startPreparingVeltoFonts()
{
    startPreparing(fontState());
}

void loadVeltoFontsInBackground()
{
    if (!QGuiApplication::instance())
        return;
    FontState &state = fontState();
    startPreparing(state);
    // The font database locks itself, so the faces can register beside the UI thread.
    askToRegister(state);
}

void loadRemainingVeltoFontsInBackground()
{
    if (!QGuiApplication::instance())
        return;
    std::thread([] {
        if (ensureVeltoFonts())
            // On the application's thread: Qt's font cache is per thread.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { resolveMonoFallbacksInTurns(); },
                Qt::QueuedConnection);
    }).detach();
}

QString lucideFamily()
{
    ensureVeltoSansFonts();
    return fontState().lucide;
}

} // namespace velto::design
