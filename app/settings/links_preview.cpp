/*
 * Shows the organisation's published links page, as it stands on the service, inside a
 * phone-shaped scrolling frame. update() watches the translator and the public page, and puts up
 * one of three contents: a skeleton, an error with a retry, or the page from buildPage(). A key in
 * m_builtShape names what stands now, so an update that yields the same key leaves the widgets,
 * their images and the scroll alone. The page has a wide and a narrow form, and resizeEvent() asks
 * for a rebuild when the width crosses from one to the other. Links on buttons, chips and branches
 * go through linkFace(), which leads to openLink(), where a failure becomes a toast.
 */
#include "settings/links_preview.h"

#include "pages/first_frame.h"

#include "settings/links_preview_frame.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/icon.h"
#include "kit/toast.h"
#include "kit/uploader.h"
#include "platform/future.h"
#include "shell/services.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTextBoundaryFinder>

#include <boost/json/serialize.hpp>

namespace velto::settings {

namespace {

// The frame keeps this height whatever the page's length; a longer page scrolls inside it.
constexpr int kFrameHeight = 720;
// Used as the pen's width, as the layout's margin inside the frame, and twice over when the inner
// width is worked out: a preview 400 wide leaves 400 - 12 = 388 for the page.
constexpr int kFrameBorder = 6;

// The phone's outline: the page background inside a rounded border of the text colour.
class PhoneFrame : public QWidget
{
public:
    explicit PhoneFrame(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(kFrameHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // A pen straddles its path, so the path lies half of the 6-wide border inside the widget
        // and the stroke covers 0 to 6 from the edge. The 3 has to follow kFrameBorder, or the
        // outline is clipped or stands off the edge.
        shape.addRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 28, 28);
        // Filled before the stroke: the border is a tenth opaque, and its inner half is meant to
        // lie over the canvas colour.
        painter.fillPath(shape, c.canvas);
        painter.setPen(QPen(design::withAlpha(c.text, 0.1), kFrameBorder));
        painter.drawPath(shape);
    }
};

// The logo tile: the brand colour with the name's first letter, or the logo on white.
class LogoTile : public QWidget
{
public:
    // The tile works without an image: it draws the initial until setImage() brings a logo. An
    // empty initial leaves the plain fill.
    LogoTile(QString initial, QColor fill, QColor ink, int side, QWidget *parent)
        : QWidget(parent)
        , m_initial(std::move(initial))
        , m_fill(std::move(fill))
        , m_ink(std::move(ink))
    {
        setFixedSize(side, side);
        setObjectName(QStringLiteral("links-preview-logo"));
    }
    // Called from the image loader's callback, maybe long after the first paint, hence the
    // repaint.
    void setImage(const QImage &image)
    {
        m_image = image;
        update();
    }
    [[nodiscard]] const QString &initial() const { return m_initial; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The tile is made in two sizes, 128 and 96, and the test against 100 tells them apart:
        // the larger takes radius 34 and inset 16, the smaller 28 and 12.
        const double radius = width() > 100 ? 34 : 28;
        shape.addRoundedRect(QRectF(rect()), radius, radius);
        painter.setClipPath(shape);
        if (!m_image.isNull()) {
            painter.fillPath(shape, Qt::white);
            const int inset = width() > 100 ? 16 : 12;
            const QRect box = rect().adjusted(inset, inset, -inset, -inset);
            // Fits the whole logo in the box, then centres what is left over. In the 128 tile the
            // box is 96 by 96, so a 200 by 100 logo becomes 96 by 48 and is drawn at x 16, y 16 +
            // (96 - 48) / 2 = 40.
            const QImage fitted
                = m_image.scaled(box.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
            painter.drawImage(QPoint(box.x() + (box.width() - fitted.width()) / 2,
                                     box.y() + (box.height() - fitted.height()) / 2),
                              fitted);
            return;
        }
        painter.fillPath(shape, m_fill);
        QFont font = design::DashType::pageTitle().font();
        font.setPixelSize(36);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(m_ink);
        painter.drawText(rect(), Qt::AlignCenter, m_initial);
    }

private:
    QString m_initial;
    QColor m_fill;
    QColor m_ink;
    QImage m_image;
};

// A button's icon on its tile: a module's on the accent's tint, a link of the shop's own bare.
class LinkIconTile : public QWidget
{
public:
    // No tint means a bare icon with no tile behind it; the icon's own colour is given apart from
    // the tint, so it is needed in both cases.
    LinkIconTile(QString icon, std::optional<QColor> tint, QColor colour, QWidget *parent)
        : QWidget(parent)
        , m_icon(std::move(icon))
        , m_tint(std::move(tint))
        , m_colour(std::move(colour))
    {
        setFixedSize(44, 44);
        setObjectName(QStringLiteral("links-preview-icon"));
    }
    [[nodiscard]] bool tinted() const { return m_tint.has_value(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_tint) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(design::withAlpha(*m_tint, 0.15));
            painter.drawRoundedRect(QRectF(rect()), 12, 12);
        }
        // The 20-wide icon sits 12 in from each side of the 44-wide tile, tinted or not, so titles
        // line up down a list that mixes both sorts.
        design::paintVeltoIcon(painter, QRectF(12, 12, 20, 20), m_icon, m_colour, Qt::transparent,
                               layoutDirection() == Qt::RightToLeft);
    }

private:
    QString m_icon;
    std::optional<QColor> m_tint;
    QColor m_colour;
};

// The published page: the cover band, when there is one, lies behind the top of the content.
// The content is limited to a width and centred; the band spans the whole width.
class PreviewSheet : public QWidget
{
public:
    // The band stays out of the sheet's layout, so content can overlap it: resizeEvent() places
    // it, and lower() puts it beneath its siblings. Its height is its own and is left as it is.
    void setBand(QWidget *band)
    {
        m_band = band;
        band->lower();
    }
    // Takes effect at the next resize, so it is to be set before the sheet gets its size.
    void setMaxWidth(int width) { m_maxWidth = width; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (m_band)
            m_band->setGeometry(0, 0, width(), m_band->height());
        // Centres the content through the layout's side margins: a sheet 1200 wide with a limit of
        // 1040 gets (1200 - 1040) / 2 = 80 on each side. A sheet narrower than the limit would
        // give a negative margin, which max() turns into 0.
        const int side = std::max(0, (width() - m_maxWidth) / 2);
        if (layout() && layout()->contentsMargins().left() != side)
            layout()->setContentsMargins(side, 0, side, 0);
    }

private:
    QPointer<QWidget> m_band;
    // Without a limit set, the side margins come out as 0 and the content takes the whole width.
    int m_maxWidth = QWIDGETSIZE_MAX;
};

// Takes a whole grapheme, not one QChar, so that a letter with a combining mark or an emoji of
// several code units is not cut apart. A name of spaces alone gives an empty string; " corner"
// gives "C".
QString firstGrapheme(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype end = finder.toNextBoundary();
    // The finder answers -1 when it has no boundary to give; the first code unit then stands in.
    return trimmed.left(end > 0 ? end : 1).toUpper();
}

// Kinds not listed, "custom" among them, fall through to the plain link icon.
QString iconOfKind(const QString &kind)
{
    if (kind == QLatin1String("order"))
        return QStringLiteral("shopping-bag");
    if (kind == QLatin1String("menu"))
        return QStringLiteral("book-open");
    if (kind == QLatin1String("rewards"))
        return QStringLiteral("wallet");
    if (kind == QLatin1String("book"))
        return QStringLiteral("calendar-days");
    return QStringLiteral("link-2");
}

bool safeSocial(const QString &url)
{
    static const QRegularExpression pattern(QStringLiteral("^https://\\S+$"));
    return pattern.match(url).hasMatch();
}

// The parameters are taken by value because the coroutine goes on after its caller has returned.
// The container is read before the wait and not after it, and the text of an error is in the
// language that held at the click.
QCoro::Task<> openLink(QPointer<QWidget> context, platform::ProviderContainer *container,
                       QString href)
{
    const state::Translator t = container->read(state::tProvider);
    const shell::LinkOpener opener = container->read(shell::linkOpenerProvider);
    try {
        co_await opener(QUrl(href));
    } catch (...) {
        // The preview may have been destroyed while the opener ran; the pointer is null then and
        // the failure goes unshown.
        if (context)
            kit::DashToast::error(context, state::requestErrorText(std::current_exception(), t));
    }
}

} // namespace

LinksPreview::LinksPreview(QString orgId, QWidget *parent)
    : QWidget(parent)
    , m_orgId(std::move(orgId))
    , m_watcher(this, [this] { update(); })
{
    setObjectName(QStringLiteral("links-preview"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_frame = new PhoneFrame(this);
    auto *inside = new QVBoxLayout(m_frame);
    inside->setContentsMargins(kFrameBorder, kFrameBorder, kFrameBorder, kFrameBorder);
    m_scroll = new QScrollArea(m_frame);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the viewport's width, which is what drives PreviewSheet::resizeEvent() and
    // its centring.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    inside->addWidget(m_scroll);
    column->addWidget(m_frame);
    // The published page is made once the page's first frame is out, at the width it is laid
    // out at: made with the page, it stood between the click and the screen changing.
    m_firstFrame = new pages::FirstFrame(this, [this] { update(); });
    // Comes last because update() uses m_scroll and m_firstFrame. While the first frame is still
    // to come, this call puts up the skeleton and starts the watches.
    update();
}

void LinksPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Measured inside the border, as in update(); the two must agree, or a resize could ask for a
    // rebuild that update() finds needless. m_builtWide is empty until a page has been reached,
    // since the skeleton and the error look the same at both widths.
    const bool wide = width() - 2 * kFrameBorder >= kWideWidth;
    if (m_builtWide && *m_builtWide != wide)
        update();
}

// Takes ownership of the content and destroys the one before it, so pointers into the old page are
// dead after this call; image callbacks hold QPointers for that reason. On the first call
// takeWidget() returns null, which delete accepts.
void LinksPreview::show(QWidget *content)
{
    m_content = content;
    delete m_scroll->takeWidget();
    m_scroll->setWidget(content);
}

void LinksPreview::update()
{
    // Both providers are watched ahead of the early returns, so the watches are in place even
    // while the skeleton or the error stands.
    const state::Translator t = m_watcher.watch(state::tProvider);
    const auto page = m_watcher.watch(publicLinksProvider(m_orgId));
    setLayoutDirection(t.textDirection());
    const bool wide = width() - 2 * kFrameBorder >= kWideWidth;
    // Made on the first run and found by name later, then set above the frame at index 0. Its text
    // is set on each run, apart from the key, so it follows the language whatever content stands
    // below.
    auto *label = findChild<QLabel *>(QStringLiteral("links-preview-label"));
    if (!label) {
        label = kit::plainTextLabel({}, design::DashType::small(),
                                    design::VeltoTheme::of(this).colors().textMuted, this);
        label->setObjectName(QStringLiteral("links-preview-label"));
        static_cast<QVBoxLayout *>(layout())->insertWidget(0, label);
    }
    label->setText(t(QStringLiteral("settings.links.editor.preview")).toUpper());
    // A page that already has a value stays up while it is loaded again. With no value, an earlier
    // error gives way to the skeleton if a retry is loading; otherwise it falls through to the
    // error state below.
    if (!m_firstFrame->passed()
        || (page.isLoading() && !page.hasValue() && (!page.hasError() || page.isRetrying()))) {
        if (m_builtShape != QStringLiteral("loading")) {
            m_builtShape = QStringLiteral("loading");
            auto *skeleton = new QWidget;
            skeleton->setObjectName(QStringLiteral("links-preview-loading"));
            skeleton->setAccessibleName(t(QStringLiteral("common.loading")));
            auto *column = new QVBoxLayout(skeleton);
            column->setContentsMargins(24, 24, 24, 24);
            column->setSpacing(12);
            // The size and corners of the narrow page's logo tile, so the tile lands where the
            // skeleton stood.
            column->addWidget(kit::dashSkeleton(96, 96, 28), 0, Qt::AlignLeading);
            column->addWidget(kit::dashSkeleton(192, 32, 8), 0, Qt::AlignLeading);
            column->addSpacing(12);
            // Each bar is 72 high, the least height of a button's card on the narrow page.
            for (int i = 0; i < 3; ++i)
                column->addWidget(kit::dashSkeleton(std::nullopt, 72, 16));
            column->addStretch(1);
            show(skeleton);
            // show() has just set m_content to the skeleton; it is cleared because m_content
            // stands for the published page alone, as it is for the error below.
            m_content = nullptr;
        }
        return;
    }
    if (!page.hasValue()) {
        // The key changes when a retry starts or ends, from "failed:en" to "failed:en+" and back,
        // so the error is made again with its retry button in the right state.
        const QString shape = QStringLiteral("failed:") + t.language()
                              + (page.isRetrying() ? QStringLiteral("+") : QString());
        if (m_builtShape != shape) {
            m_builtShape = shape;
            auto &container = m_watcher.container();
            // The handler runs after this method has returned, so it keeps its own copy of the id.
            // Retrying invalidates the provider watched above and loads nothing itself.
            const QString orgId = m_orgId;
            auto *error = new kit::DashErrorState(
                t(QStringLiteral("settings.links.error.body")),
                [&container, orgId] { container.invalidate(publicLinksProvider(orgId)); },
                page.isRetrying(), false, nullptr, t(QStringLiteral("settings.links.error.title")),
                t(QStringLiteral("common.retry")));
            error->setContentsMargins(24, 24, 24, 24);
            error->setObjectName(QStringLiteral("links-preview-error"));
            show(error);
            m_content = nullptr;
        }
        return;
    }
    const bool dark = design::VeltoTheme::of(this).isDark();
    // Holds all that the built page is made from: the language, the width class, the theme and the
    // whole answer as JSON, as in "en|wide|dark|{...}" or "en|{...}". Anything new that
    // buildPage() draws from must join the key, or a change of it would leave the old page
    // standing.
    const QString shape = t.language() + (wide ? QStringLiteral("|wide|") : QStringLiteral("|"))
                          + (dark ? QStringLiteral("dark|") : QString())
                          + QString::fromStdString(boost::json::serialize(page.value()->toJson()));
    // From here on resizeEvent() compares against this width class and calls update() when it is
    // crossed.
    m_builtWide = wide;
    if (m_builtShape == shape)
        return;
    m_builtShape = shape;
    show(buildPage(*page.value(), wide));
}

// Returns the same face, with the link and whether it opens kept as properties. A link that
// linkOpensOutside() turns down leaves the face without an action, so it is seen but does nothing.
QWidget *LinksPreview::linkFace(const QString &href, QWidget *face)
{
    face->setProperty("href", href);
    const bool linked = linkOpensOutside(href);
    face->setProperty("linked", linked);
    if (!linked)
        return face;
    auto *container = &m_watcher.container();
    // Points at the preview, not at the face: a rebuild may destroy the face while the link is
    // opening, and the toast still needs a widget to stand on.
    QPointer<QWidget> context(this);
    const auto open = [context, container, href] {
        platform::runDetached(openLink(context, container, href), "open the link");
    };
    // A button is active through its action; other faces through their tap.
    if (auto *button = dynamic_cast<kit::DashButton *>(face))
        button->setAction(open);
    else if (auto *pressable = dynamic_cast<kit::DashPressable *>(face))
        pressable->setOnTap(open);
    return face;
}

// Returns a widget without a parent, for show() to hand to the scroll area. The order of building
// is the order on the page: cover or controls, identity, buttons and socials with the branches
// beside or below them, footer.
QWidget *LinksPreview::buildPage(const api::PublicLinksPage &page, bool wide)
{
    const state::Translator t = m_watcher.container().read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    const bool dark = design::VeltoTheme::of(this).isDark();
    const bool arabic = t.language() == QLatin1String("ar");
    const QString brandColour = page.brand.backgroundColor.isEmpty() ? QStringLiteral("#0D6273")
                                                                     : page.brand.backgroundColor;
    // The initial is drawn on the brand colour, so the foreground is fitted to that and not to the
    // page.
    const QString ink
        = linksReadableOn(page.brand.foregroundColor.isEmpty() ? QStringLiteral("#FFFFFF")
                                                               : page.brand.foregroundColor,
                          brandColour);
    // The accent colours icons that stand on the page or its cards, so the brand colour is fitted
    // to a dark or a light ground by the theme.
    const QString accent = linksReadableOn(brandColour, dark ? QStringLiteral("#14181E")
                                                             : QStringLiteral("#EFF3F4"));
    const int inset = wide ? 32 : 20;
    // An address of spaces alone counts as no cover, as it does for the logo below.
    const bool hasCover = page.coverImageUrl && !page.coverImageUrl->trimmed().isEmpty();

    auto *sheet = new PreviewSheet;
    sheet->setObjectName(QStringLiteral("links-preview-page"));
    auto *outer = new QVBoxLayout(sheet);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    sheet->setMaxWidth(wide ? 1040 : 480);
    if (hasCover) {
        // The content starts at 240 - 64 = 176 on the wide page and 176 - 48 = 128 on the narrow
        // one. Those overlaps are half of the 128 and 96 logo tiles, so the cover's lower edge
        // runs through the tile's middle; a new tile size needs a new overlap.
        const int height = wide ? 240 : 176;
        auto *band
            = new LinksCoverBand(height,
                                 kit::dashDirectionalMargins(wide ? 32 : 16, wide ? 20 : 14,
                                                             wide ? 32 : 16, 0, t.textDirection()),
                                 dark, sheet);
        sheet->setBand(band);
        // The page may be rebuilt, and the band destroyed, before the image arrives. A null image
        // leaves the band as it was made.
        QPointer<LinksCoverBand> target(band);
        // The band spans the sheet, which may be as wide as the screen.
        const QScreen *screen = QGuiApplication::primaryScreen();
        // The band has not been laid out yet and has no useful width to ask for, so the screen's
        // is used, or 1920 where there is no screen.
        const int across = screen ? screen->size().width() : 1920;
        kit::dashLoadImage(
            *page.coverImageUrl, band,
            [target](const QImage &image) {
                if (target && !image.isNull())
                    target->setImage(image);
            },
            kit::dashDevicePixels(*band, {across, height}));
        // The identity overlaps the cover's lower edge.
        outer->addSpacing(height - (wide ? 64 : 48));
    } else {
        auto *controls = linksPreviewControls(dark, sheet);
        controls->setContentsMargins(
            kit::dashDirectionalMargins(inset, wide ? 24 : 16, inset, 0, t.textDirection()));
        outer->addWidget(controls);
    }

    auto *body = new QWidget(sheet);
    body->setObjectName(QStringLiteral("links-preview-body"));
    outer->addWidget(body);
    outer->addStretch(1);
    auto *column = new QVBoxLayout(body);
    // Over a cover the top margin must be 0, or the overlap worked out above would shift down.
    column->setContentsMargins(inset, hasCover ? 0 : (wide ? 16 : 8), inset, 0);
    column->setSpacing(0);

    auto *identity = new QWidget(body);
    identity->setObjectName(QStringLiteral("links-preview-identity"));
    // The casts give both arms one type; a QHBoxLayout pointer and a QVBoxLayout pointer do not
    // convert to each other.
    auto *identityBox = wide ? static_cast<QBoxLayout *>(new QHBoxLayout(identity))
                             : static_cast<QBoxLayout *>(new QVBoxLayout(identity));
    identityBox->setContentsMargins(0, 0, 0, 0);
    identityBox->setSpacing(wide ? 24 : 14);
    auto *tile = new LogoTile(firstGrapheme(page.brand.name), design::hexColor(brandColour),
                              design::hexColor(ink), wide ? 128 : 96, identity);
    if (page.brand.logoUrl && !page.brand.logoUrl->trimmed().isEmpty()) {
        QPointer<LogoTile> target(tile);
        kit::dashLoadImage(
            *page.brand.logoUrl, tile,
            [target](const QImage &image) {
                if (target && !image.isNull())
                    target->setImage(image);
            },
            kit::dashDevicePixels(*tile, tile->size()));
    }
    // Over a cover the tile is held at the top, where the overlap puts it; centring would move it
    // down whenever the texts are taller.
    identityBox->addWidget(
        tile, 0, Qt::AlignLeading | (wide && !hasCover ? Qt::AlignVCenter : Qt::AlignTop));
    // On the wide page with a cover the texts get a top margin of 76: 64 of it lies over the band,
    // which leaves 12 between the cover's edge and the name.
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    // Wide over a cover, the texts start below the cover's edge.
    if (wide && hasCover)
        texts->setContentsMargins(0, 76, 0, 0);
    // Together with the stretch after the tagline this centres the texts beside the tile. In the
    // other cases the later stretch stands alone and keeps them at the top.
    if (wide && !hasCover)
        texts->addStretch(1);
    QLabel *name
        = kit::plainTextLabel(page.brand.name, design::DashType::pageTitle(), c.text, identity);
    name->setObjectName(QStringLiteral("links-preview-name"));
    QFont nameFont = name->font();
    nameFont.setPixelSize(wide ? 40 : 30);
    nameFont.setWeight(QFont::DemiBold);
    name->setFont(nameFont);
    texts->addWidget(name);
    const QString english = page.taglineEn.value_or(QString()).trimmed();
    const QString arabicTagline = page.taglineAr.value_or(QString()).trimmed();
    // Arabic falls back to the English tagline when its own is blank. It does not work the other
    // way: in another language a page with an Arabic tagline alone shows none.
    const QString tagline = arabic && !arabicTagline.isEmpty() ? arabicTagline : english;
    if (!tagline.isEmpty()) {
        QLabel *line
            = kit::plainTextLabel(tagline, design::DashType::body(), c.textMuted, identity);
        line->setObjectName(QStringLiteral("links-preview-tagline"));
        texts->addWidget(line);
    }
    texts->addStretch(1);
    identityBox->addLayout(texts, 1);
    column->addWidget(identity);
    column->addSpacing(wide ? 40 : 28);

    auto *main = new QVBoxLayout;
    main->setSpacing(28);
    if (!page.items.isEmpty())
        main->addWidget(buildButtons(page, wide, accent));
    // buildSocials() skips links that fail this test, so without one that passes its heading would
    // stand over nothing.
    if (std::any_of(page.socials.begin(), page.socials.end(),
                    [](const api::PublicSocialLink &link) { return safeSocial(link.url); }))
        main->addWidget(buildSocials(page, accent));
    if (wide) {
        auto *row = new QHBoxLayout;
        row->setSpacing(32);
        row->addLayout(main, 1);
        auto *side = new QWidget(body);
        side->setObjectName(QStringLiteral("links-preview-side"));
        // The side column keeps its width even with no branches, so the buttons do not widen: at
        // the full 1040 they have 1040 - 64 of insets - 32 of gap - 360 = 584.
        side->setFixedWidth(360);
        auto *sideColumn = new QVBoxLayout(side);
        sideColumn->setContentsMargins(0, 0, 0, 0);
        if (!page.branches.isEmpty())
            sideColumn->addWidget(buildVisit(page, accent));
        sideColumn->addStretch(1);
        row->addWidget(side, 0, Qt::AlignTop);
        column->addLayout(row);
    } else {
        column->addLayout(main);
        if (!page.branches.isEmpty()) {
            column->addSpacing(28);
            column->addWidget(buildVisit(page, accent));
        }
    }
    QPointer<QWidget> context(this);
    auto *container = &m_watcher.container();
    // The footer hands over its own link when tapped, so it goes straight to openLink() and not
    // through linkFace().
    column->addWidget(linksPreviewFooter(
        *container, dark,
        [context, container](const QUrl &site) {
            platform::runDetached(openLink(context, container, site.toString()), "open the link");
        },
        body));
    return sheet;
}

// Makes one card for each item: rows on the narrow page, pairs on the wide one. The widget
// returned has no parent until a layout takes it.
QWidget *LinksPreview::buildButtons(const api::PublicLinksPage &page, bool wide,
                                    const QString &accent)
{
    const state::Translator t = m_watcher.container().read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    const bool arabic = t.language() == QLatin1String("ar");
    auto *group = new QWidget;
    group->setObjectName(QStringLiteral("links-preview-buttons"));
    group->setAccessibleName(
        textWith(t, QStringLiteral("settings.links.navLabel"), "name", page.brand.name));
    auto *column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // An index of 0 or more marks a card in a pair, and -1 a row that stands alone; the number
    // itself is not used further.
    const auto button = [&](const api::PublicLinksItem &item, int index, bool large) {
        const auto [title, hint] = linksItemText(item, page.loyaltyMode, t, arabic);
        // The shop's own links get a bare, faint icon and the external-link mark; the other kinds
        // get the tinted accent and the forward arrow.
        const bool custom = item.kind.value() == QLatin1String("custom");
        // A pair's card: the icon at the top, the texts at the foot.
        const bool cardShape = large && wide && index >= 0;
        auto *face = new QWidget;
        auto *tile = new LinkIconTile(iconOfKind(item.kind.value()),
                                      custom ? std::optional<QColor>{} : design::hexColor(accent),
                                      custom ? c.textFaint : design::hexColor(accent), face);
        auto *words = new QVBoxLayout;
        words->setSpacing(2);
        design::VeltoTextStyle titleStyle = design::DashType::bodyStrong();
        if (large)
            titleStyle = titleStyle.withSize(17);
        QLabel *titleLabel = kit::plainTextLabel(title, titleStyle, c.text, face);
        titleLabel->setObjectName(QStringLiteral("links-preview-title"));
        words->addWidget(titleLabel);
        if (!hint.isEmpty()) {
            design::VeltoTextStyle hintStyle = design::DashType::small();
            if (large)
                hintStyle = hintStyle.withSize(14);
            QLabel *hintLabel = kit::plainTextLabel(hint, hintStyle, c.textMuted, face);
            hintLabel->setWordWrap(true);
            words->addWidget(hintLabel);
        }
        auto *trailing = custom ? new kit::DashIcon(QStringLiteral("external-link"), 20, face)
                                : new kit::DashIcon(kit::DashDirectionalIcon::forward(), 20, face);
        trailing->setObjectName(QStringLiteral("links-preview-trailing"));
        trailing->setColor(c.textFaint);
        if (cardShape) {
            // This is the face's own column; it hides the group's column of the same name until
            // the block ends.
            auto *column = new QVBoxLayout(face);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(14);
            auto *top = new QHBoxLayout;
            top->addWidget(tile, 0, Qt::AlignLeading | Qt::AlignTop);
            top->addStretch(1);
            top->addWidget(trailing, 0, Qt::AlignTop);
            column->addLayout(top);
            column->addStretch(1);
            column->addLayout(words);
        } else {
            auto *row = new QHBoxLayout(face);
            // A full-width row of the wide page stands 20 in at its sides.
            row->setContentsMargins(large ? 6 : 0, 0, large ? 6 : 0, 0);
            row->setSpacing(14);
            row->addWidget(tile, 0, Qt::AlignVCenter);
            row->addLayout(words, 1);
            row->addWidget(trailing, 0, Qt::AlignVCenter);
        }
        // The row's own side margin of 6 adds to the padding of 14 here, so a lone wide row starts
        // at the same 20 as a pair's card.
        auto *card = new kit::DashCard(face, nullptr, cardShape ? 20 : 14);
        card->setObjectName(QStringLiteral("links-preview-item"));
        // Read out as one phrase, title first; without a hint the comma is left out too.
        card->setSemanticLabel(hint.isEmpty() ? title : title + QStringLiteral(", ") + hint);
        // At least 132 in a pair, 80 for a lone row on the wide page and 72 on the narrow one;
        // longer texts may make a card taller.
        card->setMinimumHeight(large ? (index >= 0 ? 132 : 80) : 72);
        return linkFace(item.href, card);
    };
    if (!wide) {
        for (const auto &item : page.items)
            column->addWidget(button(item, -1, false));
        return group;
    }
    // Takes two items a turn; an odd last one becomes a full-width row. Five items give the pairs
    // 0 and 1, 2 and 3, then item 4 alone.
    for (qsizetype i = 0; i < page.items.size(); i += 2) {
        if (i + 1 >= page.items.size()) {
            column->addWidget(button(page.items[i], -1, true));
            break;
        }
        auto *pair = new QHBoxLayout;
        pair->setSpacing(12);
        // Equal stretch on both cards splits the row in halves, whatever the lengths of their
        // titles.
        pair->addWidget(button(page.items[i], int(i), true), 1);
        pair->addWidget(button(page.items[i + 1], int(i + 1), true), 1);
        column->addLayout(pair);
    }
    return group;
}

QWidget *LinksPreview::buildSocials(const api::PublicLinksPage &page, const QString &accent)
{
    const state::Translator t = m_watcher.container().read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    auto *section = new QWidget;
    section->setObjectName(QStringLiteral("links-preview-socials"));
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(kit::plainTextLabel(t(QStringLiteral("settings.links.findUs")),
                                          design::DashType::sectionTitle(), c.text, section));
    auto *chipsBox = new QWidget(section);
    auto *chips = new kit::DashWrapLayout(chipsBox, 8, 8);
    for (const auto &link : page.socials) {
        if (!safeSocial(link.url))
            continue;
        // The platform's translated name is looked up under this key, with the link's own label
        // passed as the fallback.
        const QString key = QStringLiteral("orgs.social.") + link.key;
        // Stays the globe for a key that socialPlatforms() does not list.
        QString icon = QStringLiteral("globe");
        for (const auto &platform : state::socialPlatforms())
            if (link.key == QLatin1String(platform.key))
                icon = QString::fromLatin1(platform.icon);
        auto *chip = new kit::DashButton(state::textOr(t, key, link.label), section);
        chip->setObjectName(QStringLiteral("links-preview-social"));
        chip->setIcon(icon);
        chip->setIconColor(design::hexColor(accent));
        chip->setVariant(kit::DashButtonVariant::Outline);
        chips->addWidget(linkFace(link.url, chip));
    }
    column->addWidget(chipsBox);
    return section;
}

// Called with at least one branch; with none, the card would hold its title alone. The parts carry
// their own margins because the card around them has none.
QWidget *LinksPreview::buildVisit(const api::PublicLinksPage &page, const QString &accent)
{
    const state::Translator t = m_watcher.container().read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(kit::dashDirectionalMargins(20, 16, 20, 4, t.textDirection()));
    header->setSpacing(12);
    header->addWidget(kit::plainTextLabel(t(QStringLiteral("settings.links.visit.title")),
                                          design::DashType::sectionTitle(), c.text, inner));
    // A count is shown from two branches up. The number goes in twice, as the text to insert and
    // as a value.
    if (page.branches.size() >= 2) {
        QLabel *count = kit::plainTextLabel(
            textWith(t, QStringLiteral("settings.links.visit.count"), "count",
                     QString::number(page.branches.size()), double(page.branches.size())),
            design::DashType::small(), c.textMuted, inner);
        count->setObjectName(QStringLiteral("links-preview-visit-count"));
        header->addWidget(count);
    }
    header->addStretch(1);
    column->addLayout(header);
    bool first = true;
    for (const auto &branch : page.branches) {
        // Every branch after the first stands under a line.
        if (!std::exchange(first, false))
            column->addWidget(linksRule(inner));
        auto *block = new QWidget(inner);
        block->setObjectName(QStringLiteral("links-preview-branch-") + branch.id);
        auto *blockColumn = new QVBoxLayout(block);
        blockColumn->setContentsMargins(20, 16, 20, 16);
        blockColumn->setSpacing(10);
        auto *top = new QHBoxLayout;
        top->setSpacing(12);
        auto *pin = new design::VeltoIcon(QStringLiteral("map-pin"), 20, block);
        pin->setColor(design::hexColor(accent));
        top->addWidget(pin, 0, Qt::AlignTop);
        auto *words = new QVBoxLayout;
        words->setSpacing(2);
        words->addWidget(
            kit::plainTextLabel(branch.name, design::DashType::bodyStrong(), c.text, block));
        // A missing address and an empty one are treated alike, and the dereference is reached
        // only when there is text.
        if (!branch.address.value_or(QString()).isEmpty())
            words->addWidget(kit::plainTextLabel(*branch.address, design::DashType::small(),
                                                 c.textMuted, block));
        top->addLayout(words, 1);
        blockColumn->addLayout(top);
        // The row is made when there is something to put in it, as an empty one would still add
        // the column's spacing. One button fills the row; two share it equally.
        if (branch.directionsUrl || branch.phone) {
            auto *actions = new QHBoxLayout;
            actions->setSpacing(8);
            if (branch.directionsUrl) {
                auto *go = new kit::DashButton(t(QStringLiteral("settings.links.visit.directions")),
                                               block);
                go->setObjectName(QStringLiteral("links-preview-directions"));
                go->setIcon(QStringLiteral("navigation"));
                go->setVariant(kit::DashButtonVariant::Secondary);
                go->setExpand(true);
                actions->addWidget(linkFace(*branch.directionsUrl, go), 1);
            }
            if (branch.phone) {
                // Keeps digits and plus signs for the tel: link, so "+00 (12) 34-56" becomes
                // "+00123456". It works on a copy, since remove() changes the string in place and
                // the page is const.
                const QString digits
                    = QString(*branch.phone).remove(QRegularExpression(QStringLiteral("[^0-9+]")));
                auto *call
                    = new kit::DashButton(t(QStringLiteral("settings.links.visit.call")), block);
                call->setObjectName(QStringLiteral("links-preview-call"));
                call->setIcon(QStringLiteral("phone"));
                call->setVariant(kit::DashButtonVariant::Secondary);
                call->setExpand(true);
                actions->addWidget(linkFace(QStringLiteral("tel:") + digits, call), 1);
            }
            blockColumn->addLayout(actions);
        }
        column->addWidget(block);
    }
    // No padding, so that the rules between branches run from edge to edge of the card.
    auto *card = new kit::DashCard(inner, nullptr, 0);
    card->setObjectName(QStringLiteral("links-preview-visit"));
    return card;
}

} // namespace velto::settings
