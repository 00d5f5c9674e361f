/*
 * Builds the parts of the preview that frame the links: the cover band, the thin rule and the
 * footer. The band gets its controls from linksPreviewControls, and the footer starts with
 * linksRule and then stacks the signature pill over the legal lines. Widgets that paint themselves
 * look the theme up at each paint, while the rule and the labels take their colours once, when
 * they are built. The dark flag is also fixed at construction, so a change of theme needs these
 * widgets built again.
 */
#include "settings/links_preview_frame.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/foundation/press.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"
#include "shell/brand.h"
#include "shell/services.h"
#include "state/i18n/providers.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace velto::settings {

namespace {

// The tile's 14 pixel icon is centred by hand in this side: 11 + 14 + 11 = 36. A new side needs a
// new icon rectangle in ControlTile::paintEvent.
constexpr int kControlSide = 36;
constexpr int kShadeHeight = 96;
constexpr int kSignatureHeight = 48;
constexpr double kSignatureRadius = 11;

// One of the public page's round controls, pictured only.
class ControlTile : public QWidget
{
public:
    ControlTile(QString icon, QWidget *parent)
        : QWidget(parent)
        , m_icon(std::move(icon))
    {
        setFixedSize(kControlSide, kControlSide);
        // Uses the member, because the parameter was moved from in the initialiser list and no
        // longer holds the name.
        setObjectName(QStringLiteral("links-preview-control-") + m_icon);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(c.border, 1));
        painter.setBrush(c.surface);
        // The one pixel pen is centred on the outline, so the circle is drawn from 0.5 to 35.5 and
        // its stroke fills 0 to 36. Without the inset the outer half of the stroke would be cut
        // off at the widget's edge.
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        const QRectF icon(11, 11, 14, 14);
        design::paintVeltoIcon(painter, icon, m_icon, c.text, c.surface,
                               layoutDirection() == Qt::RightToLeft);
    }

private:
    QString m_icon;
};

// An icon that faces the reading direction by mirroring (the arrow has no mirrored twin).
class MirroredIcon : public QWidget
{
public:
    MirroredIcon(QString icon, double size, QColor colour, QWidget *parent)
        : QWidget(parent)
        , m_icon(std::move(icon))
        , m_colour(std::move(colour))
    {
        // The size is cut to whole pixels, and the icon is later drawn into rect(), so a
        // fractional size would lose its fraction.
        setFixedSize(int(size), int(size));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (layoutDirection() == Qt::RightToLeft) {
            // Together the two steps map x to width - x: in a 16 pixel icon, 0 lands on 16 and 16
            // on 0. The flip alone would put the drawing at negative x, outside the widget.
            painter.translate(width(), 0);
            painter.scale(-1, 1);
        }
        // The last argument stays false in right-to-left too, unlike in ControlTile, because the
        // painter itself has already been flipped.
        design::paintVeltoIcon(painter, QRectF(rect()), m_icon, m_colour, Qt::transparent, false);
    }

private:
    QString m_icon;
    QColor m_colour;
};

// The product's signature: its reversed symbol and wordmark on the theme's signature colour.
class SignaturePill : public kit::DashPressable
{
public:
    SignaturePill(bool dark, QWidget *parent)
        : kit::DashPressable(parent)
        , m_dark(dark)
    {
        setFixedHeight(kSignatureHeight);
        setObjectName(QStringLiteral("links-preview-signature"));
    }

protected:
    // Paints only the ground and the focus ring; the symbol, words and arrow are child widgets
    // that linksPreviewFooter lays out on the pill. The ring comes after the fill so that the fill
    // can't cover it.
    void paintFace(QPainter &painter, const QRectF &rect, const kit::DashPressState &state) override
    {
        const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
        painter.setRenderHint(QPainter::Antialiasing);
        // The raised shadow falls 24 below with a blur of 60, far outside the pill: not drawn.
        const QRectF face = rect;
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_dark ? c.sidebarActive : c.sidebar);
        painter.drawRoundedRect(face, kSignatureRadius, kSignatureRadius);
        kit::dashFocusRing(painter, face, state, kSignatureRadius, c);
    }

private:
    bool m_dark;
};

} // namespace

QWidget *linksRule(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setObjectName(QStringLiteral("links-preview-rule"));
    line->setFixedHeight(1);
    // A plain child widget leaves its background unpainted unless this is set, and the palette
    // colour below would then never show.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, design::VeltoTheme::of(parent).colors().border);
    line->setPalette(palette);
    return line;
}

QWidget *linksPreviewControls(bool dark, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("links-preview-controls"));
    // A picture of the public page's controls: no press reaches them, no reader announces them.
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->setFocusPolicy(Qt::NoFocus);
    row->setAccessibleDescription(QStringLiteral("hidden"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addStretch(1);
    // A dark preview shows the sun in the middle, a light one the moon. The stretch before the
    // tiles pushes them to the end side, which is the left in a right-to-left layout. Three tiles
    // and two gaps take 3 * 36 + 2 * 8 = 124 pixels.
    for (const QString &icon :
         {QStringLiteral("share-2"), dark ? QStringLiteral("sun") : QStringLiteral("moon"),
          QStringLiteral("languages")})
        layout->addWidget(new ControlTile(icon, row));
    return row;
}

// The controls are a child widget, so Qt paints them after the band's own paintEvent and they
// stand on top of the image and its shade. The stretch under them keeps them at the top whatever
// the height.
LinksCoverBand::LinksCoverBand(int height, QMargins controlsInset, bool dark, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("links-preview-cover"));
    setFixedHeight(height);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(controlsInset);
    column->addWidget(linksPreviewControls(dark, this));
    column->addStretch(1);
}

void LinksCoverBand::setImage(const QImage &image)
{
    m_image = image;
    // A repaint is enough, since the band's height is fixed and doesn't depend on the image. A
    // null image brings the plain surface back.
    update();
}

void LinksCoverBand::paintEvent(QPaintEvent *)
{
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    QPainter painter(this);
    painter.fillRect(rect(), c.surfaceMuted);
    if (!m_image.isNull()) {
        // Covering: the image fills the band, cut at its longer sides.
        const QSizeF scaled = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
        // Centres the overflow, so both sides lose the same amount. An 800 by 400 image in a 400
        // by 100 band scales to 400 by 200 and starts at y = (100 - 200) / 2 = -50, losing 50
        // pixels above and 50 below.
        const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2,
                            scaled.width(), scaled.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_image);
    }
    // The shade is drawn with or without an image. Its black starts at alpha 89 (0.35 * 255, cut
    // to a whole number) and is fully clear 96 pixels down.
    QLinearGradient shade(0, 0, 0, kShadeHeight);
    shade.setColorAt(0, QColor(0, 0, 0, int(0.35 * 255)));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    painter.fillRect(QRect(0, 0, width(), kShadeHeight), shade);
}

QWidget *linksPreviewFooter(platform::ProviderContainer &container, bool dark,
                            std::function<void(const QUrl &)> open, QWidget *parent)
{
    const state::Translator t = container.read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(parent).colors();
    const design::VeltoColors &reversed = design::VeltoColors::dark();
    auto *footer = new QWidget(parent);
    footer->setObjectName(QStringLiteral("links-preview-footer"));
    auto *outer = new QVBoxLayout(footer);
    outer->setContentsMargins(0, 48, 0, 40);
    outer->setSpacing(32);
    outer->addWidget(linksRule(footer));

    auto *column = new QVBoxLayout;
    column->setSpacing(20);
    auto *pill = new SignaturePill(dark, footer);
    auto *pillRow = new QHBoxLayout(pill);
    // Qt's layout margins are physical left and right, so the 14 at the start and the 16 at the
    // end have to be turned by the language's direction.
    pillRow->setContentsMargins(kit::dashDirectionalMargins(14, 0, 16, 0, t.textDirection()));
    pillRow->setSpacing(10);
    auto *symbol = new shell::VeltoSymbol(26, true, pill);
    // A press on the symbol has to reach the pill beneath, which holds the tap action. The arrow
    // needs no such flag: MirroredIcon handles no mouse events, so Qt passes them on to its
    // parent.
    symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    pillRow->addWidget(symbol, 0, Qt::AlignVCenter);
    auto *words = new QVBoxLayout;
    words->setSpacing(4);
    const QString by = t(QStringLiteral("publicShell.signature.by.generic"));
    QLabel *byLabel = kit::styledLabel(by, design::VeltoType::labelSm().withWeight(500),
                                       reversed.sidebarText, pill);
    byLabel->setTextFormat(Qt::PlainText);
    words->addWidget(byLabel);
    auto *wordmark = new shell::ShellWordmark(container, 16, false, true, pill);
    wordmark->setAttribute(Qt::WA_TransparentForMouseEvents);
    words->addWidget(wordmark, 0, Qt::AlignLeading);
    pillRow->addLayout(words);
    pillRow->addWidget(
        new MirroredIcon(QStringLiteral("arrow-up-right"), 16, reversed.sidebarText, pill), 0,
        Qt::AlignVCenter);
    // Gives the whole pill one spoken phrase: the byline, the product's name and the notice about
    // the new tab, with single spaces between them.
    pill->setSemanticLabel(by + QLatin1Char(' ') + t(QStringLiteral("publicShell.signature.name"))
                           + QLatin1Char(' ') + t(QStringLiteral("common.opensInNewTab")));
    // In the language the preview is drawn in.
    const QUrl site = shell::veltoSiteHref(container.read(shell::shellLinksProvider), t.language(),
                                           QStringLiteral("shop_page"));
    // The tap comes after this function has returned, so the pill keeps its own opener and the
    // finished address. Pass a callable `open`: an empty std::function throws when it is called.
    pill->setOnTap([open = std::move(open), site] { open(site); });
    column->addWidget(pill, 0, Qt::AlignHCenter);

    auto *legal = new QVBoxLayout;
    legal->setSpacing(6);
    QLabel *copyright
        = kit::styledLabel(shell::copyrightLine(container),
                           design::VeltoType::labelSm().withWeight(400), c.textFaint, footer);
    copyright->setObjectName(QStringLiteral("links-preview-copyright"));
    copyright->setTextFormat(Qt::PlainText);
    copyright->setAlignment(Qt::AlignCenter);
    copyright->setWordWrap(true);
    legal->addWidget(copyright);
    legal->addWidget(new shell::DashLegalLinks(container, true, std::nullopt, footer));
    column->addLayout(legal);
    outer->addLayout(column);
    return footer;
}

} // namespace velto::settings
