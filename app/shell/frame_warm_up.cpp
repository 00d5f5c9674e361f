#include "shell/frame_warm_up.h"

#include "shell/page_fade.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>

#include <algorithm>

namespace velto::shell {

namespace {

// Paints, while the frame's fade still hides all of it, each part of the frame into a picture
// nobody sees, a few parts per event-loop turn: the font sizes, shaped texts, glyphs and cached
// faces a first paint makes are then there when the fade first shows the frame, instead of all
// made in that one frame. A part under an effect of its own (an entrance) is left to its effect,
// whose first draw is part of the entrance; its children are painted.
class FrameWarmUp : public QObject
{
public:
    FrameWarmUp(QWidget *frame, PageFade *fade, std::vector<QPointer<QWidget>> chrome,
                QWidget *page)
        : QObject(frame)
        , m_frame(frame)
        , m_fade(fade)
        , m_chrome(std::move(chrome))
        , m_page(page)
    {
        QTimer::singleShot(0, this, [this] { step(); });
    }

private:
    // About a quarter of a frame's time per turn.
    static constexpr qint64 kTurnBudgetNs = 4'000'000;
    static constexpr int kPageTries = 3;
    // A card's size or so: a whole bar or page painted at once took most of a frame.
    static constexpr qint64 kWholePartArea = 400 * 300;

    struct Part
    {
        QPointer<QWidget> widget;
        bool withChildren = false;
    };

    [[nodiscard]] bool hidden() const
    {
        return m_frame && m_frame->isVisible() && m_fade && m_fade->opacity() <= 0;
    }

    void step()
    {
        if (!hidden()) {
            deleteLater();
            return;
        }
        if (!m_listed) {
            m_listed = true;
            for (const QPointer<QWidget> &part : m_chrome)
                if (part)
                    list(part);
        }
        // The page's parts show a turn after it is built; a page still without any is left.
        if (!m_pageListed && m_page) {
            const std::size_t before = m_parts.size();
            list(m_page);
            m_pageListed = m_parts.size() > before || ++m_pageTries >= kPageTries;
        }
        QElapsedTimer clock;
        clock.start();
        while (m_next < m_parts.size() && clock.nsecsElapsed() < kTurnBudgetNs) {
            const Part &part = m_parts[m_next++];
            if (part.widget == nullptr || !part.widget->isVisible()
                || part.widget->size().isEmpty())
                continue;
            const QSize size = part.widget->size().boundedTo(QSize(4096, 4096));
            if (m_picture.width() < size.width() || m_picture.height() < size.height())
                m_picture = QImage(size.expandedTo(m_picture.size()), QImage::Format_RGB32);
            part.widget->render(&m_picture, QPoint(), QRegion(QRect(QPoint(), size)),
                                part.withChildren ? QWidget::DrawChildren : QWidget::RenderFlags());
        }
        if (m_next >= m_parts.size() && (m_pageListed || !m_page)) {
            deleteLater();
            return;
        }
        QTimer::singleShot(0, this, [this] { step(); });
    }

    // The widget whole when it is small and nothing inside it has an effect; else itself (unless
    // it has an effect) and then its children, one by one, so no one part takes a long turn.
    void list(QWidget *widget)
    {
        if (!widget->isVisible())
            return;
        const bool ownEffect = widget->graphicsEffect() != nullptr;
        const bool small = qint64(widget->width()) * widget->height() <= kWholePartArea;
        if (!ownEffect && small && !holdsEffect(widget)) {
            m_parts.push_back({widget, true});
            return;
        }
        if (!ownEffect)
            m_parts.push_back({widget, false});
        for (QObject *child : widget->children())
            if (child->isWidgetType() && !static_cast<QWidget *>(child)->isWindow())
                list(static_cast<QWidget *>(child));
    }

    [[nodiscard]] static bool holdsEffect(const QWidget *widget)
    {
        const auto inside = widget->findChildren<QWidget *>();
        return std::any_of(inside.begin(), inside.end(),
                           [](const QWidget *child) { return child->graphicsEffect() != nullptr; });
    }

    QPointer<QWidget> m_frame;
    QPointer<PageFade> m_fade;
    std::vector<QPointer<QWidget>> m_chrome;
    QPointer<QWidget> m_page;
    bool m_pageListed = false;
    int m_pageTries = 0;
    std::vector<Part> m_parts;
    std::size_t m_next = 0;
    bool m_listed = false;
    QImage m_picture;
};

} // namespace

void paintAheadWhileHidden(QWidget *frame, PageFade *fade, std::vector<QPointer<QWidget>> parts,
                           QWidget *page)
{
    new FrameWarmUp(frame, fade, std::move(parts), page);
}

} // namespace velto::shell
