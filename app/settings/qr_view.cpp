/*
 * Shows a generated code on screen, as a card in the page and as a larger preview in a dialog.
 * QrResultCard lays out the image, the links and the buttons, and a tap on its image opens
 * showQrPreview with the same answer. Both hand copying, saving and opening to a QrLinkActions of
 * their own, which reports the copied state through a callback that relabels the copy button.
 * Saving and opening run as detached coroutines that may outlast the widgets, so they hold their
 * own copies of the data and check the owner before showing a failure.
 */
#include "settings/qr_view.h"

#include "settings/data/links.h"
#include "settings/data/qr.h"

#include "design/clipped_text.h"
#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/press.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"
#include "kit/overlays.h"
#include "kit/tinted_box.h"
#include "kit/toast.h"
#include "pages/dialog_frame.h"
#include "pages/form_rows.h"
#include "shell/services.h"
#include "state/data/core_providers.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>

#include "platform/future.h"
#include "platform/provider_container.h"

namespace velto::settings {

namespace {

// The parameters are values because the coroutine can go on after the caller has returned. The
// container is a bare pointer and is read before the await only; the translator is taken at the
// start so that the failure branch does not need the container.
QCoro::Task<> saveImage(QPointer<QWidget> owner, platform::ProviderContainer *container,
                        api::QrResponse answer)
{
    const state::Translator t = container->read(state::tProvider);
    try {
        const auto bytes = qrImageBytes(answer.qrDataUrl);
        // Thrown into the catch below, so an unreadable address is told to the user in the same
        // way as a failed save.
        if (!bytes)
            throw std::invalid_argument("not a data address");
        const auto files = container->read(state::fileGatewayProvider);
        (void)co_await files->saveBytes(*bytes, qrFileName(answer),
                                        qrIsSvg(answer.qrDataUrl) ? QStringLiteral("image/svg+xml")
                                                                  : QStringLiteral("image/png"));
    } catch (...) {
        // The owner may have been destroyed while the save was awaited; the failure then goes
        // untold. The result of saveBytes is dropped, so just an exception brings a message.
        if (owner)
            kit::DashToast::error(owner, state::requestErrorText(std::current_exception(), t));
    }
}

// Follows the same pattern as saveImage: the translator and the opener are held in the coroutine
// itself, so they stay alive through the await.
QCoro::Task<> openShort(QPointer<QWidget> owner, platform::ProviderContainer *container,
                        QString address)
{
    const state::Translator t = container->read(state::tProvider);
    const shell::LinkOpener opener = container->read(shell::linkOpenerProvider);
    try {
        co_await opener(QUrl(address));
    } catch (...) {
        if (owner)
            kit::DashToast::error(owner, state::requestErrorText(std::current_exception(), t));
    }
}

QString altOf(const state::Translator &t, const QString &title)
{
    return textWith(t, QStringLiteral("settings.qr.imageAlt"), "title", title);
}

// A long address has few places to break ("-" before a digit is none), so one more after each of
// its separators, or its tail is cut off at the card's edge.
QString breakableLink(const QString &text)
{
    // The added character is the zero-width space, unseen but still part of the string: "/r?t=7"
    // grows from 6 characters to 9. The result is for display alone; copying and opening use the
    // address as it came.
    QString breakable;
    for (const QChar ch : text) {
        breakable += ch;
        if (QStringView(u"/?&=-._").contains(ch))
            breakable += QChar(0x200B);
    }
    return breakable;
}

QLabel *linkLine(const QString &text, const design::VeltoTextStyle &style, const QColor &colour,
                 QWidget *parent)
{
    QLabel *label = kit::styledLabel(breakableLink(text), style, colour, parent);
    // Assistive technology gets the address without the added break characters.
    label->setAccessibleName(text);
    // Otherwise QLabel guesses the format, and an address that looked like markup would be
    // rendered as such.
    label->setTextFormat(Qt::PlainText);
    // An address reads left to right even where the page around it is laid out for Arabic.
    label->setLayoutDirection(Qt::LeftToRight);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

// The short link on a tinted strip, read left to right, underlined under the pointer.
class QrShortLink : public kit::DashPressable
{
public:
    // The icon is given by the caller, and so is the tap: the strip has no action until setOnTap
    // is called on it.
    QrShortLink(const QString &address, const QString &icon, const design::VeltoTextStyle &style,
                double radius, QWidget *parent)
        : kit::DashPressable(parent)
        , m_radius(radius)
    {
        setObjectName(QStringLiteral("qr-short"));
        setLayoutDirection(Qt::LeftToRight);
        // Names the whole address, however much of it the clipped text has room to show.
        setSemanticLabel(address);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 6, 10, 6);
        row->setSpacing(6);
        auto *mark = new kit::DashIcon(icon, 14, this);
        row->addWidget(mark, 0, Qt::AlignVCenter);
        m_text = new design::VeltoClippedText(address, this);
        m_text->setObjectName(QStringLiteral("qr-short-text"));
        m_text->setTextStyle(style);
        m_text->setTextDirection(Qt::LeftToRight);
        row->addWidget(m_text, 1);
        // The text is a child widget with its own painting, so paintFace cannot underline it; it
        // is told at each change of the press state instead.
        connect(this, &kit::DashPressable::pressStateChanged, this,
                [this] { m_text->setUnderline(pressState().highlighted()); });
    }

protected:
    // Paints what lies behind the icon and the text. The focus ring comes last, so the strip does
    // not cover it, and takes the same radius to follow its corners.
    void paintFace(QPainter &painter, const QRectF &rect, const kit::DashPressState &state) override
    {
        const design::VeltoColors &c = colors();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.surfaceMuted);
        painter.drawRoundedRect(rect, m_radius, m_radius);
        kit::dashFocusRing(painter, rect, state, m_radius, c);
    }

private:
    design::VeltoClippedText *m_text = nullptr;
    double m_radius;
};

} // namespace

// Decodes the address once, so that painting does not have to. At most one of m_svg and m_image is
// filled; when the address cannot be read both stay empty and paintEvent draws the placeholder.
QrImage::QrImage(const QString &dataUrl, const QString &alt, QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(alt);
    setObjectName(QStringLiteral("qr-image"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setMinimumSize(96, 96);
    if (const auto bytes = qrImageBytes(dataUrl)) {
        if (qrIsSvg(dataUrl)) {
            // An SVG code is drawn rather than left as the placeholder: it is what the card is
            // for, and the printed sheet draws the same code already.
            m_svg = platform::svg_print::svgDrawing(*bytes);
        } else {
            m_image = QImage::fromData(*bytes);
        }
    }
}

QrImage::~QrImage() = default;

// Draws the first it has of SVG, raster and placeholder, on a white square as large as the widget
// allows and centred in it: at 208 by 150 the square is 150 a side and starts 29 from the left.
void QrImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int side = std::min(width(), height());
    const QRectF square((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    // The code on white whatever the theme, as it is scanned: a dark page would swallow its quiet
    // zone.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(square, 4, 4);
    // Smoothing was for the rounded corners; it is off again for the code, whose edges should not
    // blend into grey.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRectF box = square.adjusted(kInset, kInset, -kInset, -kInset);
    if (m_svg) {
        m_svg->render(painter, box);
        return;
    }
    if (!m_image.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // The image is stretched to the box without regard to its proportions, which suits a
        // square code.
        painter.drawImage(box, m_image);
        return;
    }
    // Reached when there is no drawing and no image: an icon 22 a side, placed 11 from the centre
    // each way.
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    design::paintVeltoIcon(painter, QRectF(box.center().x() - 11, box.center().y() - 11, 22, 22),
                           QStringLiteral("qr-code"), c.textFaint, Qt::white,
                           layoutDirection() == Qt::RightToLeft);
}

// Being a child of the owner, it goes when the owner goes. It keeps its own copy of the answer but
// just a reference to the container, which has to outlive it. The reset time and the words for a
// failed copy differ between the card and the preview, so the caller gives them.
QrLinkActions::QrLinkActions(platform::ProviderContainer &container, api::QrResponse answer,
                             int resetMs, QString copyFailedKey, QWidget *owner)
    : QObject(owner)
    , m_container(container)
    , m_answer(std::move(answer))
    , m_owner(owner)
    , m_copyFailedKey(std::move(copyFailedKey))
{
    m_reset.setSingleShot(true);
    m_reset.setInterval(resetMs);
    // Ends the copied state once the time is up and tells the listener, which puts the button back
    // as it was.
    connect(&m_reset, &QTimer::timeout, this, [this] {
        m_copied = false;
        if (m_changed)
            m_changed();
    });
}

void QrLinkActions::copy()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard)
        clipboard->setText(m_answer.shortUrl);
    // Qt's clipboard tells no failure: a copy that does not read back did not happen.
    if (!clipboard || clipboard->text() != m_answer.shortUrl) {
        // The copied state and its timer are set after this branch, so a failed copy never starts
        // them.
        if (m_owner)
            kit::DashToast::error(m_owner, m_container.read(state::tProvider)(m_copyFailedKey));
        return;
    }
    // Set before the callback is called, because the listener asks copied() which words to show.
    // Starting a running timer begins it anew, so after a second copy the full time counts from
    // that one.
    m_copied = true;
    m_reset.start();
    if (m_changed)
        m_changed();
}

void QrLinkActions::download()
{
    // The task gets the guarded owner, a pointer to the container and a copy of the answer, and
    // nothing of this object itself, so the save can finish after the card or dialog has closed.
    platform::runDetached(saveImage(m_owner, &m_container, m_answer), "save the QR code");
}

void QrLinkActions::open()
{
    platform::runDetached(openShort(m_owner, &m_container, m_answer.shortUrl),
                          "open the short link");
}

// The container is also kept by reference in the tap handler and in the actions, so it must
// outlive the card. The words are read once here, so a change of language needs a new card.
QrResultCard::QrResultCard(platform::ProviderContainer &container, api::QrResponse answer,
                           QString title, QWidget *parent)
    : QWidget(parent)
    , m_answer(std::move(answer))
    , m_title(std::move(title))
{
    const state::Translator t = container.read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(parent).colors();
    // Made without a parent and given to the outer card at the end, once its content is in place.
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_image = new QrImage(m_answer.qrDataUrl, altOf(t, m_title), inner);
    m_image->setMaximumWidth(208);
    auto *enlarge = new kit::DashCard(m_image, inner, 0);
    enlarge->setObjectName(QStringLiteral("qr-enlarge"));
    enlarge->setSemanticLabel(t(QStringLiteral("settings.qr.enlarge")));
    // The handler reads the answer and the title from the card, so it first checks that the card
    // still exists.
    QPointer<QrResultCard> self(this);
    enlarge->setOnTap([self, &container] {
        if (self)
            (void)showQrPreview(self, container, self->m_answer, self->m_title);
    });
    column->addWidget(enlarge, 0, Qt::AlignHCenter);
    // Owned by the card, as are the buttons that call it, so the handlers below can reach it
    // through this.
    m_actions = new QrLinkActions(container, m_answer, kCopiedMs,
                                  QStringLiteral("settings.qr.copyFailed"), this);
    auto *shortLink = new QrShortLink(m_answer.shortUrl, QStringLiteral("link-2"),
                                      design::DashType::mono().withSize(12), 8, inner);
    shortLink->setOnTap([this] { m_actions->open(); });
    column->addWidget(shortLink);
    QLabel *longLink = linkLine(
        m_answer.longUrl, design::DashType::mono().withSize(design::VeltoType::labelSm().size),
        c.textFaint, inner);
    longLink->setObjectName(QStringLiteral("qr-long"));
    column->addWidget(longLink);
    // A plain QBoxLayout, since resizeEvent changes its direction and a QHBoxLayout would say
    // otherwise.
    m_buttons = new QBoxLayout(QBoxLayout::LeftToRight);
    m_buttons->setSpacing(8);
    auto *copy = new kit::DashButton(t(QStringLiteral("settings.qr.copyLink")), inner);
    copy->setObjectName(QStringLiteral("qr-copy"));
    copy->setIcon(QStringLiteral("copy"));
    copy->setSemanticLabel(t(QStringLiteral("common.copy")));
    copy->setButtonSize(kit::DashButtonSize::Compact);
    copy->setExpand(true);
    copy->setAction([this] { m_actions->copy(); });
    QPointer<kit::DashButton> copyButton(copy);
    // The actions and the button are destroyed with the card in an order not fixed here, so the
    // button is checked before use. The callback comes both when the copied state begins and when
    // it ends.
    m_actions->setOnCopiedChanged([this, copyButton, t] {
        if (!copyButton)
            return;
        copyButton->setLabel(t(m_actions->copied() ? QStringLiteral("settings.qr.copied")
                                                   : QStringLiteral("settings.qr.copyLink")));
        copyButton->setIcon(m_actions->copied() ? QStringLiteral("check") : QStringLiteral("copy"));
    });
    auto *download = new kit::DashButton(t(QStringLiteral("common.download")), inner);
    download->setObjectName(QStringLiteral("qr-download"));
    download->setIcon(QStringLiteral("download"));
    download->setVariant(kit::DashButtonVariant::Primary);
    download->setButtonSize(kit::DashButtonSize::Compact);
    download->setExpand(true);
    download->setAction([this] { m_actions->download(); });
    // Equal stretch gives the two buttons the same width when they stand in a row.
    m_buttons->addWidget(copy, 1);
    m_buttons->addWidget(download, 1);
    column->addLayout(m_buttons);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new kit::DashCard(inner, this, kCardInset));
}

void QrResultCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // One row needs a wide window and room for two labels; otherwise one above the other.
    const bool row = window()->width() >= 640 && width() - 2 * kCardInset >= 240;
    m_buttons->setDirection(row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

// The dialog's content is made by a callback, so the answer and the title are captured by value
// and need not outlive this call; the container is captured by reference and must.
kit::DashOverlayRoute *showQrPreview(QWidget *context, platform::ProviderContainer &container,
                                     const api::QrResponse &answer, const QString &title)
{
    // Side by side on a window 640 wide, else one above the other.
    const bool sideBySide = context->window()->width() >= 640;
    return kit::showDashDialog(
        context,
        [&container, answer, title, sideBySide](kit::DashOverlayRoute *route) -> QWidget * {
            const state::Translator t = container.read(state::tProvider);
            // Has no parent yet: it is returned to the route that asked for it. The frame and the
            // actions are built on it.
            auto *owner = new QWidget;
            owner->setObjectName(QStringLiteral("qr-preview"));
            pages::DialogFrameSpec spec;
            spec.title = title;
            // The long address is shown as the description, with places to break so that it wraps
            // within the narrow dialog.
            spec.description = breakableLink(answer.longUrl);
            const pages::DialogFrame frame = pages::buildDialogFrame(owner, route, std::move(spec));
            frame.column->setSpacing(16);
            // The code in a bordered block of its own.
            auto *codeBlock = new pages::FormLineBox(frame.body);
            codeBlock->setObjectName(QStringLiteral("qr-preview-code"));
            auto *codeColumn = new QVBoxLayout(codeBlock);
            codeColumn->setContentsMargins(16, 16, 16, 16);
            auto *image = new QrImage(answer.qrDataUrl, altOf(t, title), codeBlock);
            image->setMaximumWidth(224);
            codeColumn->addWidget(image, 0, Qt::AlignHCenter);
            frame.column->addWidget(codeBlock);
            // A set of actions apart from the card's, so copying here does not change the card's
            // button. The copied state lasts 2000 milliseconds.
            auto *actions = new QrLinkActions(container, answer, 2000,
                                              QStringLiteral("common.copyFailed"), owner);
            // The short link over its code, on a tinted block.
            auto *linkBlock = new kit::DashTintedBox(frame.body);
            linkBlock->setObjectName(QStringLiteral("qr-preview-link"));
            auto *linkColumn = new QVBoxLayout(linkBlock);
            linkColumn->setContentsMargins(4, 4, 4, kit::DashTintedBox::kPadding);
            linkColumn->setSpacing(4);
            auto *shortLink = new QrShortLink(answer.shortUrl, QStringLiteral("external-link"),
                                              design::DashType::body(), 8, linkBlock);
            // The bare pointer is enough, as the link and the actions both belong to the dialog's
            // content.
            shortLink->setOnTap([actions] { actions->open(); });
            linkColumn->addWidget(shortLink);
            linkColumn->addWidget(
                new kit::DashBadge(answer.shortCode, design::DashTone::Neutral, linkBlock), 0,
                Qt::AlignHCenter);
            frame.column->addWidget(linkBlock);
            auto *buttons
                = new QBoxLayout(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
            buttons->setSpacing(8);
            auto *copy = new kit::DashButton(t(QStringLiteral("common.copyLink")), frame.body);
            copy->setIcon(QStringLiteral("copy"));
            copy->setExpand(true);
            copy->setAction([actions] { actions->copy(); });
            QPointer<kit::DashButton> copyButton(copy);
            // The callback is kept inside the very object it points to; a bare pointer makes no
            // cycle of ownership there, and the button is guarded as it may go first.
            actions->setOnCopiedChanged([actions, copyButton, t] {
                if (!copyButton)
                    return;
                copyButton->setLabel(t(actions->copied() ? QStringLiteral("common.copied")
                                                         : QStringLiteral("common.copyLink")));
                copyButton->setIcon(actions->copied() ? QStringLiteral("check")
                                                      : QStringLiteral("copy"));
            });
            auto *download = new kit::DashButton(t(QStringLiteral("common.download")), frame.body);
            download->setIcon(QStringLiteral("download"));
            download->setVariant(kit::DashButtonVariant::Primary);
            download->setExpand(true);
            download->setAction([actions] { actions->download(); });
            buttons->addWidget(copy, 1);
            buttons->addWidget(download, 1);
            frame.column->addLayout(buttons);
            return owner;
        },
        true, 384);
}

} // namespace velto::settings
