#include "settings/qr_view.h"

#include "settings/data/links.h"
#include "settings/data/qr.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "pages/dialog_frame.h"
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

QCoro::Task<> saveImage(QPointer<QWidget> owner, platform::ProviderContainer *container,
                        api::QrResponse answer)
{
    const state::Translator t = container->read(state::tProvider);
    try {
        const auto bytes = qrImageBytes(answer.qrDataUrl);
        if (!bytes)
            throw std::invalid_argument("not a data address");
        const auto files = container->read(state::fileGatewayProvider);
        (void)co_await files->saveBytes(*bytes, qrFileName(answer),
                                        qrIsSvg(answer.qrDataUrl) ? QStringLiteral("image/svg+xml")
                                                                  : QStringLiteral("image/png"));
    } catch (...) {
        if (owner)
            kit::DashToast::error(owner, state::requestErrorText(std::current_exception(), t));
    }
}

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
    label->setAccessibleName(text);
    label->setTextFormat(Qt::PlainText);
    label->setLayoutDirection(Qt::LeftToRight);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

QrImage::QrImage(const QString &dataUrl, const QString &alt, QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(alt);
    setObjectName(QStringLiteral("qr-image"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setMinimumSize(96, 96);
    if (const auto bytes = qrImageBytes(dataUrl)) {
        if (qrIsSvg(dataUrl)) {
            m_svg = platform::svg_print::svgDrawing(*bytes);
        } else {
            m_image = QImage::fromData(*bytes);
        }
    }
}

QrImage::~QrImage() = default;

void QrImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int side = std::min(width(), height());
    const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    if (m_svg) {
        m_svg->render(painter, box);
        return;
    }
    if (!m_image.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(box, m_image);
        return;
    }
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    design::paintVeltoIcon(painter, QRectF(box.center().x() - 11, box.center().y() - 11, 22, 22),
                           QStringLiteral("qr-code"), c.textFaint, c.canvas,
                           layoutDirection() == Qt::RightToLeft);
}

QrLinkActions::QrLinkActions(platform::ProviderContainer &container, api::QrResponse answer,
                             int resetMs, QWidget *owner)
    : QObject(owner)
    , m_container(container)
    , m_answer(std::move(answer))
    , m_owner(owner)
{
    m_reset.setSingleShot(true);
    m_reset.setInterval(resetMs);
    connect(&m_reset, &QTimer::timeout, this, [this] {
        m_copied = false;
        if (m_changed)
            m_changed();
    });
}

void QrLinkActions::copy()
{
    QGuiApplication::clipboard()->setText(m_answer.shortUrl);
    m_copied = true;
    m_reset.start();
    if (m_changed)
        m_changed();
}

void QrLinkActions::download()
{
    platform::runDetached(saveImage(m_owner, &m_container, m_answer), "save the QR code");
}

void QrLinkActions::open()
{
    platform::runDetached(openShort(m_owner, &m_container, m_answer.shortUrl),
                          "open the short link");
}

QrResultCard::QrResultCard(platform::ProviderContainer &container, api::QrResponse answer,
                           QString title, QWidget *parent)
    : QWidget(parent)
    , m_answer(std::move(answer))
    , m_title(std::move(title))
{
    const state::Translator t = container.read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(parent).colors();
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_image = new QrImage(m_answer.qrDataUrl, altOf(t, m_title), inner);
    m_image->setMaximumWidth(208);
    auto *enlarge = new kit::DashCard(m_image, inner, 0);
    enlarge->setObjectName(QStringLiteral("qr-enlarge"));
    enlarge->setSemanticLabel(t(QStringLiteral("settings.qr.enlarge")));
    QPointer<QrResultCard> self(this);
    enlarge->setOnTap([self, &container] {
        if (self)
            (void)showQrPreview(self, container, self->m_answer, self->m_title);
    });
    column->addWidget(enlarge, 0, Qt::AlignHCenter);
    m_actions = new QrLinkActions(container, m_answer, kCopiedMs, this);
    auto *shortLink = new kit::DashButton(m_answer.shortUrl, inner);
    shortLink->setObjectName(QStringLiteral("qr-short"));
    shortLink->setIcon(QStringLiteral("link-2"));
    shortLink->setVariant(kit::DashButtonVariant::Ghost);
    shortLink->setLayoutDirection(Qt::LeftToRight);
    shortLink->setAction([this] { m_actions->open(); });
    column->addWidget(shortLink, 0, Qt::AlignHCenter);
    QLabel *longLink = linkLine(m_answer.longUrl, design::DashType::mono(), c.textFaint, inner);
    longLink->setObjectName(QStringLiteral("qr-long"));
    column->addWidget(longLink);
    m_buttons = new QBoxLayout(QBoxLayout::LeftToRight);
    m_buttons->setSpacing(8);
    auto *copy = new kit::DashButton(t(QStringLiteral("settings.qr.copyLink")), inner);
    copy->setObjectName(QStringLiteral("qr-copy"));
    copy->setIcon(QStringLiteral("copy"));
    copy->setExpand(true);
    copy->setAction([this] { m_actions->copy(); });
    QPointer<kit::DashButton> copyButton(copy);
    m_actions->setOnCopiedChanged([this, copyButton, t] {
        if (!copyButton)
            return;
        copyButton->setLabel(t(m_actions->copied() ? QStringLiteral("settings.qr.copied")
                                                   : QStringLiteral("settings.qr.copyLink")));
        copyButton->setIcon(m_actions->copied() ? QStringLiteral("check") : QStringLiteral("copy"));
    });
    auto *download = new kit::DashButton(t(QStringLiteral("settings.qr.download")), inner);
    download->setObjectName(QStringLiteral("qr-download"));
    download->setIcon(QStringLiteral("download"));
    download->setVariant(kit::DashButtonVariant::Primary);
    download->setExpand(true);
    download->setAction([this] { m_actions->download(); });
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

kit::DashOverlayRoute *showQrPreview(QWidget *context, platform::ProviderContainer &container,
                                     const api::QrResponse &answer, const QString &title)
{
    // Side by side on a window 640 wide, else one above the other.
    const bool sideBySide = context->window()->width() >= 640;
    return kit::showDashDialog(
        context,
        [&container, answer, title, sideBySide](kit::DashOverlayRoute *route) -> QWidget * {
            const state::Translator t = container.read(state::tProvider);
            auto *owner = new QWidget;
            owner->setObjectName(QStringLiteral("qr-preview"));
            pages::DialogFrameSpec spec;
            spec.title = title;
            spec.description = breakableLink(answer.longUrl);
            const pages::DialogFrame frame = pages::buildDialogFrame(owner, route, std::move(spec));
            auto *image = new QrImage(answer.qrDataUrl, altOf(t, title), frame.body);
            image->setMaximumWidth(224);
            frame.column->addWidget(image, 0, Qt::AlignHCenter);
            auto *actions = new QrLinkActions(container, answer, 2000, owner);
            auto *shortLink = new kit::DashButton(answer.shortUrl, frame.body);
            shortLink->setIcon(QStringLiteral("external-link"));
            shortLink->setVariant(kit::DashButtonVariant::Ghost);
            shortLink->setLayoutDirection(Qt::LeftToRight);
            shortLink->setAction([actions] { actions->open(); });
            frame.column->addWidget(shortLink, 0, Qt::AlignHCenter);
            frame.column->addWidget(
                new kit::DashBadge(answer.shortCode, design::DashTone::Neutral, frame.body), 0,
                Qt::AlignHCenter);
            auto *buttons
                = new QBoxLayout(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
            buttons->setSpacing(8);
            auto *copy = new kit::DashButton(t(QStringLiteral("settings.qr.copyLink")), frame.body);
            copy->setIcon(QStringLiteral("copy"));
            copy->setExpand(true);
            copy->setAction([actions] { actions->copy(); });
            QPointer<kit::DashButton> copyButton(copy);
            actions->setOnCopiedChanged([actions, copyButton, t] {
                if (!copyButton)
                    return;
                copyButton->setLabel(t(actions->copied() ? QStringLiteral("settings.qr.copied")
                                                         : QStringLiteral("settings.qr.copyLink")));
                copyButton->setIcon(actions->copied() ? QStringLiteral("check")
                                                      : QStringLiteral("copy"));
            });
            auto *download
                = new kit::DashButton(t(QStringLiteral("settings.qr.download")), frame.body);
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
