#include "design/fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <future>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

static void initVeltoDesignFonts()
{
    Q_INIT_RESOURCE(velto_design_fonts);
}

namespace velto::design {

QByteArray sfntFromWoff(const QByteArray &woff)
{
    // WOFF 1.0: a 44-byte header, 20-byte table entries, each table zlib-compressed unless its
    // compressed length equals its original length.
    constexpr qsizetype kHeader = 44;
    constexpr qsizetype kEntry = 20;
    constexpr quint32 kMaxFont = 32u << 20;
    const auto *bytes = reinterpret_cast<const uchar *>(woff.constData());
    if (woff.size() < kHeader || qFromBigEndian<quint32>(bytes) != 0x774F4646u)
        return {};
    const quint32 flavor = qFromBigEndian<quint32>(bytes + 4);
    const quint16 tables = qFromBigEndian<quint16>(bytes + 12);
    if (tables == 0 || kHeader + qsizetype(tables) * kEntry > woff.size())
        return {};
    quint16 power = 1;
    quint16 log = 0;
    while (power * 2 <= tables) {
        power *= 2;
        ++log;
    }
    QByteArray out(12 + 16 * qsizetype(tables), '\0');
    // Room for every table at once (bounded like the loop's own check), not a copy per table.
    quint64 unpackedSize = quint64(out.size());
    for (quint16 i = 0; i < tables; ++i)
        unpackedSize
            += (quint64(qFromBigEndian<quint32>(bytes + kHeader + qsizetype(i) * kEntry + 12)) + 3)
               & ~quint64(3);
    out.reserve(qsizetype(std::min<quint64>(unpackedSize, kMaxFont)));
    auto *head = reinterpret_cast<uchar *>(out.data());
    qToBigEndian<quint32>(flavor, head);
    qToBigEndian<quint16>(tables, head + 4);
    qToBigEndian<quint16>(quint16(power * 16), head + 6);
    qToBigEndian<quint16>(log, head + 8);
    qToBigEndian<quint16>(quint16(tables * 16 - power * 16), head + 10);
    for (quint16 i = 0; i < tables; ++i) {
        const uchar *entry = bytes + kHeader + qsizetype(i) * kEntry;
        const quint32 offset = qFromBigEndian<quint32>(entry + 4);
        const quint32 compressed = qFromBigEndian<quint32>(entry + 8);
        const quint32 original = qFromBigEndian<quint32>(entry + 12);
        if (quint64(offset) + compressed > quint64(woff.size()) || compressed > original
            || original > kMaxFont || quint64(out.size()) + original > kMaxFont)
            return {};
        QByteArray table;
        if (compressed == original) {
            table = woff.mid(offset, compressed);
        } else {
            // qUncompress wants the original length as a 4-byte big-endian prefix.
            QByteArray packed(4, '\0');
            qToBigEndian<quint32>(original, packed.data());
            packed.append(woff.constData() + offset, compressed);
            table = qUncompress(packed);
            if (table.size() != qsizetype(original))
                return {};
        }
        const quint32 at = quint32(out.size());
        // out may have grown: write the directory entry through a fresh pointer.
        auto *dir = reinterpret_cast<uchar *>(out.data()) + 12 + qsizetype(i) * 16;
        std::memcpy(dir, entry, 4);
        qToBigEndian<quint32>(qFromBigEndian<quint32>(entry + 16), dir + 4);
        qToBigEndian<quint32>(at, dir + 8);
        qToBigEndian<quint32>(original, dir + 12);
        out.append(table);
        while (out.size() % 4 != 0)
            out.append('\0');
    }
    return out;
}

namespace {

struct FontState
{
    std::once_flag unpackOnce;
    std::vector<std::shared_future<QByteArray>> faces; // the sans ones
    std::shared_future<QByteArray> icons;
    std::once_flag sansOnce;
    std::once_flag monoOnce;
    bool sansOk = false;
    bool monoOk = false;
    QString lucide = QStringLiteral("lucide");
};

FontState &fontState()
{
    static FontState state;
    return state;
}

// The sans faces come first: every screen's text draws them; the mono faces only figures.
constexpr std::size_t kSansFaces = 4;
constexpr const char *kPackedFaces[]
    = {"IBMPlexSansArabic-Regular.woff",  "IBMPlexSansArabic-Medium.woff",
       "IBMPlexSansArabic-SemiBold.woff", "IBMPlexSansArabic-Bold.woff",
       "IBMPlexMono-Regular.woff",        "IBMPlexMono-Medium.woff",
       "IBMPlexMono-SemiBold.woff",       "IBMPlexMono-Bold.woff"};

// A bundled font file's bytes; empty when it cannot be read.
QByteArray readFontFile(const char *file)
{
    QFile resource(QStringLiteral(":/velto/fonts/") + QLatin1String(file));
    return resource.open(QIODevice::ReadOnly) ? resource.readAll() : QByteArray();
}

std::shared_future<QByteArray> unpackFace(const char *file)
{
    return std::async(std::launch::async, [file] { return sfntFromWoff(readFontFile(file)); });
}

void startUnpacking(FontState &state)
{
    std::call_once(state.unpackOnce, [&state] {
        initVeltoDesignFonts();
        // Registered unpacked, so neither registering nor each face's first use inflates it. The
        // sans faces inflate side by side: that is most of their registration's time, and the
        // first page's first text waits for it. The mono faces unpack when they register.
        for (std::size_t i = 0; i < kSansFaces; ++i)
            state.faces.push_back(unpackFace(kPackedFaces[i]));
        // The icon font is read beside them too (its resource is stored packed).
        state.icons = std::async(std::launch::async, [] { return readFontFile("lucide.ttf"); });
    });
}

bool registerFaces(const std::vector<std::shared_future<QByteArray>> &faces)
{
    bool ok = true;
    for (const auto &face : faces) {
        const QByteArray &sfnt = face.get();
        const int id = sfnt.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(sfnt);
        ok = ok && id >= 0;
    }
    return ok;
}

void registerSansFonts(FontState &state)
{
    startUnpacking(state);
    bool ok = registerFaces(state.faces);
    const QByteArray &iconFont = state.icons.get();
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
    std::call_once(state.sansOnce, [&state] { registerSansFonts(state); });
    return state.sansOk;
}

bool ensureVeltoFonts()
{
    FontState &state = fontState();
    if (!ensureVeltoSansFonts())
        return false;
    std::call_once(state.monoOnce, [&state] {
        std::vector<std::shared_future<QByteArray>> mono;
        for (std::size_t i = kSansFaces; i < std::size(kPackedFaces); ++i)
            mono.push_back(unpackFace(kPackedFaces[i]));
        state.monoOk = registerFaces(mono);
    });
    return state.sansOk && state.monoOk;
}

void startUnpackingVeltoFonts()
{
    startUnpacking(fontState());
}

void loadVeltoFontsInBackground()
{
    if (!QGuiApplication::instance())
        return;
    // The font database locks itself, so the faces can unpack and register beside the UI thread.
    std::thread([] { (void)ensureVeltoSansFonts(); }).detach();
}

void loadRemainingVeltoFontsInBackground()
{
    if (!QGuiApplication::instance())
        return;
    std::thread([] { (void)ensureVeltoFonts(); }).detach();
}

QString lucideFamily()
{
    ensureVeltoSansFonts();
    return fontState().lucide;
}

} // namespace velto::design
