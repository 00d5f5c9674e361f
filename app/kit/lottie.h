#pragma once
// A JSON vector animation (Lottie) drawn into an image frame by frame on a timer. A document that
// does not decode, or none, draws nothing; under reduced motion, or when not playing, the first
// frame stands still. The vector player (rlottie) is loaded with the first document, not at the
// program's start; without it nothing draws.

#include <QByteArray>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <memory>

struct Lottie_Animation_S;

namespace velto::kit {

class DashLottieView : public QWidget
{
public:
    // Larger documents are not decoded.
    static constexpr qsizetype kMaxDocumentBytes = 4 * 1024 * 1024;

    explicit DashLottieView(QWidget *parent = nullptr);
    ~DashLottieView() override;

    // Decodes the document again only when the bytes differ from the ones shown.
    void setDocument(const QByteArray &document);
    void setPlaying(bool playing);

    [[nodiscard]] bool hasAnimation() const { return m_animation != nullptr; }
    [[nodiscard]] bool isRunning() const { return m_timer.isActive(); }
    [[nodiscard]] int frameCount() const;
    [[nodiscard]] int currentFrame() const { return m_frame; }
    [[nodiscard]] const QImage &frameImage() const { return m_image; }
    // Moves to the next frame, wrapping at the end (the timer's step).
    void step();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void render();
    void updateTimer();

    QByteArray m_document;
    struct Release
    {
        void operator()(Lottie_Animation_S *animation) const;
    };
    std::unique_ptr<Lottie_Animation_S, Release> m_animation;
    bool m_playing = false;
    int m_frame = 0;
    QImage m_image;
    QTimer m_timer;
};

// Whether the text's brackets nest deeper than the limit, outside its strings.
[[nodiscard]] bool dashJsonNestsDeeperThan(const QByteArray &text, int limit);

} // namespace velto::kit
