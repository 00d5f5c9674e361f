/*
 * Lays a still, blurred picture of a page under a veil, optional confetti and a centred message,
 * as child widgets stacked in the order they are made. The constructor does all of it: it grabs
 * the page while the overlay is still hidden, builds the layers, then shows and raises itself and
 * alerts assistive tools. The confetti keeps only the elapsed time, which its animation updates,
 * and each paint works out the pieces from it. An event filter on the page keeps the overlay and
 * its layers at the page's size.
 */
#include "admin/onboarding_celebration.h"

#include "admin/data/onboarding_steps.h"

#include "design/theme.h"
#include "design/tokens/colors.h"
#include "design/tokens/motion.h"
#include "design/tokens/typography.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"
#include "platform/widgets/providers.h"
#include "state/i18n/providers.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QEvent>
#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace velto::admin {

namespace {

// The page background at 85 % over the blurred page.
class OnbVeil : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(),
                         design::withAlpha(design::VeltoTheme::of(this).colors().canvas, 0.85));
    }
};

// The page's picture blurred once through the blur effect, drawn off screen: a live effect on
// the page would repaint it under every confetti frame.
QPixmap blurredPage(const QPixmap &picture, double radius)
{
    QGraphicsScene scene;
    auto *item = new QGraphicsPixmapItem(picture);
    auto *blur = new QGraphicsBlurEffect;
    blur->setBlurRadius(radius);
    // The item takes ownership of the effect and the scene of the item, so both are freed when the
    // scene goes out of scope.
    item->setGraphicsEffect(blur);
    scene.addItem(item);
    QImage out(picture.size(), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(picture.devicePixelRatio());
    // A new QImage starts with undefined pixels, which would show through wherever the drawing is
    // not opaque.
    out.fill(Qt::transparent);
    QPainter painter(&out);
    scene.render(&painter, QRectF(), QRectF(QPointF(0, 0), QSizeF(picture.size())));
    // Painting has to end before the image is converted, while out is no longer being drawn on.
    painter.end();
    return QPixmap::fromImage(out);
}

} // namespace

OnbConfetti::OnbConfetti(QWidget *parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("onb-confetti"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_animation->setDuration(kOnbConfettiMs);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    // The animation runs evenly from 0 to 1, scaled here to milliseconds: over 3240 ms, a value of
    // 0.25 gives 810. The last value is 1, so later repaints draw the pieces at the full duration.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_elapsed = v.toDouble() * kOnbConfettiMs;
        update();
    });
    m_animation->start();
}

void OnbConfetti::paintEvent(QPaintEvent *)
{
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    const QColor palette[] = {c.accent, c.text, c.success, c.warning};
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < kOnbConfettiPieces; ++i) {
        const OnbConfettiPiece piece = onbConfettiPiece(i, m_elapsed, height());
        const double start = piece.startFraction * width();
        // Right to left mirrors the piece, taking off its width of 8. At a width of 400 and a
        // start of 100, left is 100 or, mirrored, 400 - 100 - 8 = 292, which leaves 100 free on
        // the right.
        const double left = rtl ? width() - start - 8 : start;
        painter.save();
        painter.setOpacity(piece.opacity);
        // Moves the origin to the middle of the 8 by 8 piece, so that it turns about its own
        // centre; the square is then drawn from -4 to 4. The save and restore around it keep one
        // piece's shift, turn and opacity from adding to the next.
        painter.translate(left + 4, piece.top + 4);
        painter.rotate(piece.rotation);
        QPainterPath square;
        square.addRoundedRect(QRectF(-4, -4, 8, 8), 2, 2);
        painter.fillPath(square, palette[piece.colour]);
        painter.restore();
    }
}

OnbCelebration::OnbCelebration(QWidget *page)
    : QWidget(page)
{
    setObjectName(QStringLiteral("onb-celebration"));
    setAttribute(Qt::WA_StyledBackground, false);
    const state::Translator t = platform::widgets::containerOf(page).read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(page).colors();
    // Set before any layer is made, as each takes its size from rect().
    setGeometry(page->rect());

    // The page as it stands, blurred by 4 behind the veil.
    auto *backdrop = new QLabel(this);
    backdrop->setObjectName(QStringLiteral("onb-celebration-backdrop"));
    // The overlay is already a child of the page but not yet shown, so it does not appear in its
    // own picture.
    backdrop->setPixmap(blurredPage(page->grab(), 4));
    backdrop->setGeometry(rect());
    m_backdrop = backdrop;
    auto *veil = new OnbVeil(this);
    veil->setObjectName(QStringLiteral("onb-celebration-veil"));
    veil->setGeometry(rect());

    // With reduced motion m_confetti stays null, so users of confetti() have to check it.
    if (!design::DashMotion::reduced()) {
        m_confetti = new OnbConfetti(this);
        m_confetti->setGeometry(rect());
    }

    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("onb-celebration-content"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 0, 24, 0);
    column->setSpacing(16);
    column->addStretch(1);
    auto *box = new QWidget(content);
    box->setFixedSize(80, 80);
    box->setAttribute(Qt::WA_StyledBackground);
    // HexArgb keeps the alpha in the colour's name; the default form drops it and would give a
    // solid accent box.
    box->setStyleSheet(QStringLiteral("background:%1;border-radius:24px;")
                           .arg(design::withAlpha(c.accent, 0.1).name(QColor::HexArgb)));
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    auto *glyph = new kit::DashIcon(QStringLiteral("party-popper"), 40, box);
    glyph->setColor(c.accent);
    boxLayout->addWidget(glyph, 0, Qt::AlignCenter);
    column->addWidget(box, 0, Qt::AlignHCenter);
    QLabel *title
        = kit::styledLabel(t(QStringLiteral("onboarding.celebrate.title")),
                           design::DashType::pageTitle().withWeight(500), c.text, content);
    title->setObjectName(QStringLiteral("onb-celebration-title"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel *body = kit::styledLabel(t(QStringLiteral("onboarding.celebrate.body")),
                                    design::DashType::body(), c.textMuted, content);
    body->setAlignment(Qt::AlignCenter);
    body->setWordWrap(true);
    column->addWidget(body);
    column->addStretch(1);
    content->setGeometry(rect());
    // Made after the confetti, the message stands over it: the pieces never cover the words.
    setAccessibleName(title->text());
    page->installEventFilter(this);
    show();
    raise();
    // Sent after the accessible name is set and the overlay is shown, so the alert refers to a
    // visible widget that has its title as name.
    if (QAccessible::isActive()) {
        QAccessibleEvent shown(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&shown);
    }
}

bool OnbCelebration::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        // Only the layers are resized by hand; the icon box and the labels sit deeper and follow
        // the content's layout.
        for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            child->setGeometry(rect());
    }
    // The event is watched, not consumed, so the page still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

} // namespace velto::admin
