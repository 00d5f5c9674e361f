/*
 * Decodes a document with rlottie's C functions and draws one frame at a time into an image that
 * paintEvent() copies to the widget. setDocument(), setPlaying(), step() and a resize redraw that
 * image through render(), so painting itself does not call the player. updateTimer() alone starts
 * and stops the timer, so a change to one of its conditions takes effect when it is next called.
 * Holding an animation implies the functions were found, so code that has one uses lottieApi()
 * without a null check.
 */
#include "kit/lottie.h"

#include "design/tokens/motion.h"
#include "platform/opened_library.h"

#include <QCryptographicHash>
#include <QPainter>
#include <QResizeEvent>

#include <rlottie_capi.h>

#include <algorithm>
#include <cmath>

namespace velto::kit {

namespace {

// The vector player's parser recurses per level; hostile nesting is refused before it runs.
constexpr int kMaxNesting = 64;

// The player's C functions, from the library opened on first use: few screens animate, and
// loading it with the program held up every start.
struct LottieApi
{
    decltype(&lottie_animation_from_data) fromData = nullptr;
    decltype(&lottie_animation_destroy) destroy = nullptr;
    decltype(&lottie_animation_get_totalframe) totalFrame = nullptr;
    decltype(&lottie_animation_get_framerate) frameRate = nullptr;
    decltype(&lottie_animation_render) render = nullptr;
};

// Null when the library or one of its functions is missing.
const LottieApi *lottieApi()
{
    // Runs once, on first use, and keeps the answer: a failed load is not tried again. The table
    // is static too, since the pointer handed out outlives the lambda.
    static const LottieApi *const api = []() -> const LottieApi * {
        platform::OpenedLibrary library(VELTO_RLOTTIE_SONAME);
        static LottieApi loaded;
        library.find(loaded.fromData, "lottie_animation_from_data");
        library.find(loaded.destroy, "lottie_animation_destroy");
        library.find(loaded.totalFrame, "lottie_animation_get_totalframe");
        library.find(loaded.frameRate, "lottie_animation_get_framerate");
        library.find(loaded.render, "lottie_animation_render");
        return library.complete() ? &loaded : nullptr;
    }();
    return api;
}

} // namespace

void DashLottieView::Release::operator()(Lottie_Animation_S *animation) const
{
    // Only an animation the library made reaches here, so the library is open.
    lottieApi()->destroy(animation);
}

// One pass with a depth count. Brackets inside strings are skipped, and a backslash there hides
// the next character, so an escaped quote does not end the string. With a limit of 2, "[[1]]"
// passes and "[[[" is refused at its third bracket.
bool dashJsonNestsDeeperThan(const QByteArray &text, int limit)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if (c == ']' || c == '}') {
            // A stray closing bracket cannot take the depth below zero, where it would hide later
            // nesting.
            depth = std::max(0, depth - 1);
        }
    }
    return false;
}

DashLottieView::DashLottieView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { step(); });
}

DashLottieView::~DashLottieView() = default;

void DashLottieView::setDocument(const QByteArray &document)
{
    // Bytes that gave no animation are tried again when set again.
    if (document == m_document && (m_animation || document.isEmpty()))
        return;
    m_document = document;
    m_animation.reset();
    m_frame = 0;
    if (!document.isEmpty() && document.size() <= kMaxDocumentBytes
        && !dashJsonNestsDeeperThan(document, kMaxNesting)) {
        if (const LottieApi *api = lottieApi()) {
            // The player keeps decoded documents by key: the bytes' digest, so a key never
            // names other bytes.
            const QByteArray key
                = QCryptographicHash::hash(document, QCryptographicHash::Sha256).toHex();
            m_animation.reset(api->fromData(document.constData(), key.constData(), ""));
            // An animation without frames counts as none, so hasAnimation() does not promise a
            // picture that is not there.
            if (m_animation && api->totalFrame(m_animation.get()) == 0)
                m_animation.reset();
        }
    }
    render();
    updateTimer();
}

void DashLottieView::setPlaying(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    if (!playing)
        m_frame = 0;
    render();
    updateTimer();
}

int DashLottieView::frameCount() const
{
    return m_animation ? int(lottieApi()->totalFrame(m_animation.get())) : 0;
}

void DashLottieView::step()
{
    const int count = frameCount();
    if (count == 0)
        return;
    m_frame = (m_frame + 1) % count;
    render();
}

void DashLottieView::render()
{
    // The image is sized in device pixels: 100 by 50 at a ratio of 2 gives 200 by 100, and the
    // ratio set on it below makes it paint at 100 by 50 again.
    const QSize pixels = size() * devicePixelRatioF();
    if (!m_animation || pixels.isEmpty()) {
        m_image = QImage();
        update();
        return;
    }
    if (m_image.size() != pixels) {
        m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_image.setDevicePixelRatio(devicePixelRatioF());
    }
    m_image.fill(Qt::transparent);
    lottieApi()->render(m_animation.get(), size_t(m_frame),
                        reinterpret_cast<uint32_t *>(m_image.bits()), size_t(pixels.width()),
                        size_t(pixels.height()), size_t(m_image.bytesPerLine()));
    update();
}

void DashLottieView::updateTimer()
{
    const bool run = m_animation && m_playing && isVisible() && !design::DashMotion::reduced()
                     && frameCount() > 1;
    if (!run) {
        m_timer.stop();
        return;
    }
    const double rate = lottieApi()->frameRate(m_animation.get());
    // Milliseconds a frame: 60 frames a second gives 17, 240 gives 4 and is raised to 8, and a
    // rate of zero or less falls back to 33.
    const int interval = rate > 0 ? std::clamp(int(std::lround(1000.0 / rate)), 8, 1000) : 33;
    m_timer.setInterval(interval);
    if (!m_timer.isActive())
        m_timer.start();
}

void DashLottieView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_image);
}

void DashLottieView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    render();
}

void DashLottieView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateTimer();
}

// The frame is left where it is, so a view shown again goes on from there.
void DashLottieView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateTimer();
}

} // namespace velto::kit
