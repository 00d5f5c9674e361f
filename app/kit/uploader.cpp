/*
 * Shows one picture in a box and lets the user choose, replace or remove it through routines the
 * caller supplies. The state is a few members (the caller's address, an uploaded address, picked
 * bytes, the busy flags, the error), and refresh() derives the look from them, so a change to one
 * is followed by a refresh(). A picked file goes from choose() to a pool thread for decoding, back
 * to the UI thread into upload(), and on to the caller's routine, whose answer decides what
 * loadImage() shows. The pick, upload and remove callbacks hold a QPointer, since the control may
 * be gone when they come.
 */
#include "kit/uploader.h"

#include "kit/buttons.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/press.h"

#include "platform/data_address.h"
#include "platform/net_fetch/fetch.h"

#include "design/icons.h"
#include "design/tokens/colors.h"
#include "design/tokens/motion.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QBoxLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QImageReader>
#include <QInputDevice>
#include <QLabel>
#include <QMetaObject>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QThreadPool>
#include <QUrl>
#include <QtDebug>

#include <atomic>

namespace velto::kit {

using design::VeltoRadius;
using design::VeltoSize;

using design::VeltoSpace;

using namespace std::chrono_literals;

namespace {

// The empty box: a dashed outline, the "image" icon (or progress) and the choose text.
class EmptyBox : public DashPressable
{
public:
    // The owner is the first parent too; the uploader then moves this widget into its picture box,
    // while m_owner goes on pointing at the uploader.
    explicit EmptyBox(DashImageUploader *owner)
        : DashPressable(owner)
        , m_owner(owner)
    {
        setPressScale(false);
        setButtonRole(true);
    }
    void setTexts(const QString &choose, const QString &uploading)
    {
        m_choose = choose;
        m_uploadingText = uploading;
        update();
    }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state) override
    {
        const design::VeltoColors &c = colors();
        painter.setRenderHint(QPainter::Antialiasing);
        // A box that cannot be pressed is filled and outlined solid, as a disabled field is, and
        // does not answer the pointer: faded dashes alone still read as a drop zone.
        const bool hovered = state.highlighted();
        if (hovered || !state.enabled) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(state.enabled ? design::withAlpha(c.surfaceMuted, 0.3)
                                           : c.surfaceMuted);
            painter.drawRoundedRect(rect, VeltoRadius::lg, VeltoRadius::lg);
        }
        // Dashes 6 long every 10 along the outline, inset by 1.
        QPen outline(c.border, 2);
        // Qt counts a dash pattern in pen widths: at width 2, {3, 2} gives dashes of 6 and gaps of
        // 4. Another pen width would change both.
        if (state.enabled)
            outline.setDashPattern({3, 2});
        painter.setPen(outline);
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so half of its width falls outside; the inset of 1 keeps
        // the whole outline within `rect`.
        painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), VeltoRadius::lg, VeltoRadius::lg);
        // Read from the owner at paint time, not stored here: a change of m_uploading shows only
        // at the next repaint, which refresh() asks for.
        const bool busy = m_owner->uploading();
        const QColor ink = hovered ? c.text : c.textMuted;
        const QFont font = design::DashType::smallMedium().font();
        const QFontMetricsF metrics(font);
        const QString text = busy ? m_uploadingText : m_choose;
        // The icon, a gap and the text, centred as one block.
        constexpr int icon = VeltoSize::iconLg;
        constexpr int textTop = icon + VeltoSpace::md;
        const double total = textTop + metrics.height();
        // For a block 60 high in a box from 0 to 200, the top is 100 - 30 = 70.
        const double top = rect.center().y() - total / 2;
        const QRectF iconBox(rect.center().x() - icon / 2.0, top, icon, icon);
        if (busy) {
            painter.setPen(QPen(c.textMuted, 2));
            // Angles are in sixteenths of a degree, counted from three o'clock: the arc starts at
            // the top (90) and runs 270 clockwise, which leaves the upper left quarter open. The
            // inset keeps the pen of 2 inside the icon's box.
            painter.drawArc(iconBox.adjusted(1, 1, -1, -1), 90 * 16, -270 * 16);
        } else {
            design::paintVeltoIcon(painter, iconBox, "image", ink, c.surface,
                                   layoutDirection() == Qt::RightToLeft);
        }
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(QRectF(rect.left(), top + textTop, rect.width(), metrics.height()),
                         Qt::AlignCenter, text);
    }

private:
    DashImageUploader *m_owner;
    QString m_choose;
    QString m_uploadingText;
};

} // namespace

void dashPaintCoverImage(QPainter &painter, const QWidget &widget, const QImage &image,
                         double radius, double glyph)
{
    // The clip and the render hints would otherwise stay on the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(widget.rect());
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    // Set before the branches, so that the muted fill and the picture both get the rounded
    // corners.
    painter.setClipPath(clip);
    if (image.isNull()) {
        const design::VeltoColors &c = design::VeltoColors::of(&widget);
        painter.fillRect(box, c.surfaceMuted);
        if (glyph > 0)
            design::paintVeltoIcon(
                painter,
                QRectF(box.center().x() - glyph / 2, box.center().y() - glyph / 2, glyph, glyph),
                "image", c.textFaint, c.surface, false);
    } else {
        // Scaled until both sides reach the box, then centred so that the excess is cut evenly. A
        // 100 x 100 picture in a 160 x 90 box becomes 160 x 160 and is drawn at y = (90 - 160) / 2
        // = -35.
        const QSizeF scaled
            = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF((box.width() - scaled.width()) / 2,
                                 (box.height() - scaled.height()) / 2, scaled.width(),
                                 scaled.height()),
                          image);
    }
    painter.restore();
}

namespace {

// Draws an image covering its box, clipped to the box's rounded corners; a failed load shows the
// "image" icon.
class ImageView : public QWidget
{
public:
    explicit ImageView(QWidget *parent)
        : QWidget(parent)
    {}
    // A null image with `failed` false means the picture is still loading: paintEvent() passes a
    // glyph of 0 and only the muted fill shows. With `failed` true the icon is added.
    void setImage(const QImage &image, bool failed)
    {
        m_image = image;
        m_failed = failed;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        dashPaintCoverImage(painter, *this, m_image, VeltoRadius::lg,
                            m_failed ? VeltoSize::iconLg : 0);
    }

private:
    QImage m_image;
    bool m_failed = false;
};

} // namespace

// Builds the parts once and leaves their sizes, texts and visibility to refresh(). That call comes
// last because it touches all of them.
DashImageUploader::DashImageUploader(QWidget *parent)
    : QWidget(parent)
    , m_box(new QWidget(this))
    , m_message(new QLabel(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(VeltoSpace::md);
    column->addWidget(m_box, 0, Qt::AlignLeading);
    // The message takes the column's width: held to its own hint, a wrapped line past the first
    // was cut off ("The picture is uploaded when").
    column->addWidget(m_message);
    m_message->setFont(design::DashType::small().font());
    m_message->setWordWrap(true);
    m_empty = new EmptyBox(this);
    // Inside m_box the empty box is dimmed together with it when the control is disabled.
    m_empty->setParent(m_box);
    m_empty->setOnTap([this] { choose(); });
    m_image = new ImageView(m_box);
    m_overlay = new QWidget(m_box);
    m_overlay->setObjectName("dashUploaderOverlay");
    // The fill uses the palette's Window colour, which refresh() makes translucent; without the
    // auto fill that colour would not be painted over the picture.
    m_overlay->setAutoFillBackground(true);
    auto *overlayRow = new QHBoxLayout(m_overlay);
    overlayRow->setSpacing(VeltoSpace::xs);
    overlayRow->addStretch(1);
    m_replace = new DashIconButton("upload", QString(), m_overlay);
    m_replace->setVariant(DashButtonVariant::Secondary);
    m_replace->setShowTooltip(true);
    m_replace->setAction([this] { choose(); });
    m_remove = new DashIconButton("x", QString(), m_overlay);
    m_remove->setVariant(DashButtonVariant::Destructive);
    m_remove->setShowTooltip(true);
    m_remove->setAction([this] { remove(); });
    overlayRow->addWidget(m_replace);
    overlayRow->addWidget(m_remove);
    overlayRow->addStretch(1);
    // Starts fully clear. refresh() finds this effect again through graphicsEffect() and changes
    // its opacity, so the overlay has to keep an effect of this type.
    auto *fade = new QGraphicsOpacityEffect(m_overlay);
    fade->setOpacity(0);
    m_overlay->setGraphicsEffect(fade);
    setAttribute(Qt::WA_Hover);
    // Without any mouse the hover never comes: the buttons stay in view.
    bool mouse = false;
    for (const QInputDevice *device : QInputDevice::devices())
        mouse |= device->type() == QInputDevice::DeviceType::Mouse;
    // An empty device list tells nothing about a mouse, so it leaves the overlay to hover. A list
    // with a touch screen alone turns it on for good.
    m_alwaysOverlay = !mouse && !QInputDevice::devices().isEmpty();
    refresh();
}

void DashImageUploader::setImageUrl(const QString &imageUrl)
{
    // Only a different address drops the result of the last upload. After an upload answered U,
    // setting U here clears m_uploadedUrl, but address() still gives U, so loadImage() finds it
    // already loaded and does not fetch it again.
    if (imageUrl != m_imageUrl) {
        m_uploadedUrl.reset();
        m_localBytes.reset();
        m_localImage = QImage();
    }
    m_imageUrl = imageUrl;
    refresh();
}

void DashImageUploader::setOnPick(DashPickRoutine onPick)
{
    m_onPick = std::move(onPick);
}

void DashImageUploader::setOnUpload(DashUploadRoutine onUpload)
{
    m_onUpload = std::move(onUpload);
}

void DashImageUploader::setOnRemove(DashRemoveRoutine onRemove)
{
    m_onRemove = std::move(onRemove);
    // The remove button is shown only while a routine is set, so this setter refreshes where those
    // for pick and upload need not.
    refresh();
}

void DashImageUploader::setHint(const QString &hint)
{
    m_hint = hint;
    refresh();
}

void DashImageUploader::setError(const std::optional<QString> &error)
{
    if (m_error == error)
        return;
    m_error = error;
    refresh();
}

void DashImageUploader::setBoxWidth(int width)
{
    if (width == m_boxWidth)
        return;
    m_boxWidth = width;
    refresh();
}

void DashImageUploader::setSquare(bool square)
{
    m_square = square;
    refresh();
}

void DashImageUploader::setUploaderEnabled(bool enabled)
{
    m_enabled = enabled;
    refresh();
}

void DashImageUploader::setImageBuilder(std::function<QWidget *(const QString &)> imageBuilder)
{
    m_imageBuilder = std::move(imageBuilder);
    // With the address forgotten, loadImage() runs again for the same one. Otherwise it would
    // return early and the preview made without the new builder would stay.
    m_loadedAddress.clear();
    refresh();
}

void DashImageUploader::setChooseLabel(const QString &label)
{
    m_chooseLabel = label;
    refresh();
}

void DashImageUploader::setAlwaysShowOverlay(bool always)
{
    m_alwaysOverlay = always;
    refresh();
}

// An uploaded address goes before the caller's until setImageUrl() brings a different one or a
// removal succeeds.
QString DashImageUploader::address() const
{
    return m_uploadedUrl.value_or(m_imageUrl);
}

// Picked bytes count without any address, as an upload may succeed and answer none.
bool DashImageUploader::hasImage() const
{
    return !address().isEmpty() || m_localBytes.has_value();
}

QString DashImageUploader::errorText(std::exception_ptr error) const
{
    return DashKitLocalizations::errorTextOf(this, error);
}

// Asks the caller for a file and checks it cheapest first: the stated type, the byte count, then
// the decoding. m_uploading is set once the first two pass, and from then on another choose()
// returns at once until the upload has ended.
void DashImageUploader::choose()
{
    if (!m_enabled || m_uploading || !m_onPick)
        return;
    QPointer<DashImageUploader> self(this);
    m_onPick([self](DashPickAnswer answer) {
        // A cancelled pick returns before m_error is cleared, so an earlier message stays in view.
        if (!self || std::holds_alternative<std::monostate>(answer))
            return;
        const DashKitStrings strings = dashStrings(self);
        self->m_error.reset();
        if (std::holds_alternative<DashPickTooLarge>(answer)) {
            self->m_error = strings.imageTooLarge();
            self->refresh();
            return;
        }
        // Not null here: the other two alternatives of the variant have returned above.
        const DashPickedFile *file = std::get_if<DashPickedFile>(&answer);
        if (!file->mimeType.startsWith(QLatin1String("image/"))) {
            self->m_error = strings.notAnImage();
            self->refresh();
            return;
        }
        // A file of exactly 5242880 bytes still passes.
        if (file->bytes.size() > kMaxBytes) {
            self->m_error = strings.imageTooLarge();
            self->refresh();
            return;
        }
        // With no upload routine the file is dropped, and the refresh only takes the old error
        // away.
        if (!self->m_onUpload) {
            self->refresh();
            return;
        }
        // The name and the size say nothing of the bytes: a text file named ".png" would be
        // saved and then drawn as a broken picture. Up to 5 MiB to decode: never on the UI
        // thread.
        self->m_uploading = true;
        self->refresh();
        // Decoded at the size the box shows it, which the preview of the picked bytes keeps.
        const QSize box = dashDevicePixels(*self, self->m_box->size());
        QObject *context = QCoreApplication::instance();
        // Without an application object there is nothing to post the result back to, so the
        // picture is decoded in place.
        if (!context) {
            self->upload(*file, dashDecodeImage(file->bytes, box).image);
            return;
        }
        // The application waits for the global pool before it goes, so the context outlives it.
        QThreadPool::globalInstance()->start([self, context, box, picked = *file]() mutable {
            // Works on its own copy of the file, because `answer` ends with the pick callback.
            // `self` is only carried along on this thread and not looked into.
            QImage decoded = dashDecodeImage(picked.bytes, box).image;
            // Posted to the application object and not to the uploader, which may be destroyed
            // during the decoding. `self` is tested inside the posted call, back on the UI thread,
            // so the widget cannot vanish between the test and the use.
            QMetaObject::invokeMethod(
                context,
                [self = std::move(self), picked = std::move(picked),
                 decoded = std::move(decoded)]() mutable {
                    if (self)
                        self->upload(std::move(picked), decoded);
                },
                Qt::QueuedConnection);
        });
    });
}

void DashImageUploader::upload(DashPickedFile file, const QImage &decoded)
{
    const bool decodes = !decoded.isNull();
    // The routine is tested again because setOnUpload() may have changed it while the file was
    // being decoded. Either way out has to clear m_uploading, or the control would stay busy.
    if (!decodes || !m_onUpload) {
        if (!decodes)
            m_error = dashStrings(this).notAnImage();
        m_uploading = false;
        refresh();
        return;
    }
    QPointer<DashImageUploader> self(this);
    // Taken before `file` is moved away, for the case that no address is answered. QByteArray
    // shares its data, so this does not duplicate the picture's bytes.
    const QByteArray bytes = file.bytes;
    // m_uploading is cleared only when the routine calls back, so it has to do so on failure as
    // well.
    m_onUpload(std::move(file),
               [self, bytes, decoded](std::optional<QString> url, std::exception_ptr error) {
                   if (!self)
                       return;
                   // A failure changes the message alone; the picture shown before stays.
                   if (error) {
                       self->m_error = self->errorText(error);
                   } else {
                       // With an address the bytes and the decoded picture are let go. Without one
                       // they become the preview, which loadImage() puts before any address.
                       self->m_uploadedUrl = url;
                       self->m_localBytes = url ? std::nullopt : std::optional<QByteArray>(bytes);
                       self->m_localImage = url ? QImage() : decoded;
                   }
                   self->m_uploading = false;
                   self->refresh();
               });
}

// Runs one removal at a time: m_removing turns away a second press until the routine calls back. A
// failure keeps the picture and shows its text. Success drops what was uploaded here, while
// m_imageUrl stays the caller's to change through setImageUrl().
void DashImageUploader::remove()
{
    if (!m_onRemove || m_removing)
        return;
    m_removing = true;
    m_error.reset();
    refresh();
    QPointer<DashImageUploader> self(this);
    m_onRemove([self](std::exception_ptr error) {
        if (!self)
            return;
        if (error) {
            self->m_error = self->errorText(error);
        } else {
            self->m_uploadedUrl.reset();
            self->m_localBytes.reset();
            self->m_localImage = QImage();
        }
        self->m_removing = false;
        self->refresh();
    });
}

// Picks the source in a fixed order: the picked bytes, then a widget from the caller's builder,
// then a load of the address.
void DashImageUploader::loadImage()
{
    // The cast is unchecked and relies on the constructor having made m_image as an ImageView.
    auto *view = static_cast<ImageView *>(m_image);
    const auto dropBuilt = [this] {
        if (m_built) {
            // Hidden at once, as deleteLater() leaves the widget alive until the event loop comes
            // round.
            m_built->hide();
            m_built->deleteLater();
        }
    };
    if (m_localBytes) {
        dropBuilt();
        // Lets an address load afresh once the picked bytes are gone, even the one shown before
        // them.
        m_loadedAddress.clear();
        // Decoded on the pool thread when they were picked.
        view->setImage(m_localImage, m_localImage.isNull());
        view->show();
        return;
    }
    const QString url = address();
    // Hover and texts refresh too: what the address shows stays, a built preview included.
    if (url == m_loadedAddress)
        return;
    m_loadedAddress = url;
    dropBuilt();
    if (m_imageBuilder) {
        // A builder may answer null for an address, which then loads in the usual way below.
        if (QWidget *custom = m_imageBuilder(url)) {
            custom->setParent(m_box);
            custom->setGeometry(m_image->geometry());
            custom->show();
            m_built = custom;
            view->hide();
            return;
        }
    }
    view->show();
    // Blanked first, so that the previous picture does not stand for the new address while it
    // loads.
    view->setImage(QImage(), false);
    // m_fetch has to be null before the new load starts. dashLoadImage() may call back at once,
    // when *call is still null, and the comparison in the callback then holds.
    if (m_fetch) {
        m_fetch->abort();
        m_fetch.reset();
    }
    // The callback needs the handle of its own load, which is known only after dashLoadImage()
    // returns. This shared slot is filled then and read when the picture arrives.
    auto call = std::make_shared<std::shared_ptr<platform::net_fetch::FetchCall>>();
    *call = dashLoadImage(
        url, this,
        [this, view, call](const QImage &image) {
            // A newer address may have replaced this one meanwhile.
            if (m_fetch != *call)
                return;
            m_fetch.reset();
            view->setImage(image, image.isNull());
        },
        dashDevicePixels(*this, m_box->size()));
    m_fetch = *call;
}

// Brings the parts in line with the members. It runs for hover, language and data changes alike,
// so each step has to bear being repeated.
void DashImageUploader::refresh()
{
    const DashKitStrings strings = dashStrings(this);
    const design::VeltoColors &c = design::VeltoColors::of(this);
    const int width = m_boxWidth > 0 ? m_boxWidth : VeltoSize::uploader;
    // Otherwise 16 to 9, cut down to a whole pixel: a width of 320 gives 180, a width of 100 gives
    // 56.
    const int height = m_square ? width : int(width * 9.0 / 16.0);
    m_box->setFixedSize(width, height);
    const bool image = hasImage();
    m_empty->setVisible(!image);
    m_empty->setGeometry(0, 0, width, height);
    static_cast<EmptyBox *>(m_empty)->setTexts(strings.uploadChoose(), strings.uploading());
    m_empty->setSemanticLabel(m_chooseLabel.isEmpty() ? strings.uploadChoose() : m_chooseLabel);
    // The same two flags make choose() return.
    m_empty->setPressEnabled(m_enabled && !m_uploading);
    m_image->setGeometry(0, 0, width, height);
    // Comes before loadImage(), which may hide the view again in favour of a built preview.
    m_image->setVisible(image);
    if (image)
        loadImage();
    else
        m_loadedAddress.clear();
    m_overlay->setGeometry(0, 0, width, height);
    QPalette overlayPalette = m_overlay->palette();
    overlayPalette.setColor(QPalette::Window, design::withAlpha(c.text, 0.4));
    m_overlay->setPalette(overlayPalette);
    m_overlay->setVisible(image && m_enabled);
    // A preview just built by loadImage() is the newest child of m_box and lies on top; raising
    // the overlay keeps its buttons above it.
    m_overlay->raise();
    m_replace->setHint(strings.uploadReplace());
    m_replace->setSemanticLabel(strings.uploadReplace());
    m_replace->setLoading(m_uploading);
    m_remove->setHint(strings.uploadRemove());
    m_remove->setSemanticLabel(strings.uploadRemove());
    m_remove->setLoading(m_removing);
    m_remove->setVisible(bool(m_onRemove));
    if (auto *fade = qobject_cast<QGraphicsOpacityEffect *>(m_overlay->graphicsEffect())) {
        const double target = (m_hovered || m_alwaysOverlay) ? 1.0 : 0.0;
        const int duration = int(design::DashMotion::of(160ms).count());
        // With no motion wanted, or while the control is not on show, the opacity jumps to its
        // target.
        if (duration <= 0 || !isVisible()) {
            fade->setOpacity(target);
        } else if (fade->opacity() != target) {
            // No start value is set, so the fade begins at the present opacity: a pointer leaving
            // halfway turns it back from there. The animation deletes itself when it stops.
            auto *animation = new QPropertyAnimation(fade, "opacity", fade);
            animation->setDuration(duration);
            animation->setEndValue(target);
            animation->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }
    // Half opacity when disabled.
    if (!m_enabled) {
        // The effect sits on m_box alone, so the message below keeps its full strength. An effect
        // already there is used again.
        auto *dim = qobject_cast<QGraphicsOpacityEffect *>(m_box->graphicsEffect());
        if (!dim) {
            dim = new QGraphicsOpacityEffect(m_box);
            m_box->setGraphicsEffect(dim);
        }
        dim->setOpacity(0.5);
    } else if (m_box->graphicsEffect()) {
        // Qt deletes the effect when it is replaced, so nothing is left to free.
        m_box->setGraphicsEffect(nullptr);
    }
    QPalette palette = m_message->palette();
    if (m_error) {
        m_message->setText(*m_error);
        palette.setColor(QPalette::WindowText, c.errorText());
        m_message->setAccessibleDescription(*m_error);
    } else {
        m_message->setText(m_hint);
        palette.setColor(QPalette::WindowText, c.textMuted);
    }
    m_message->setPalette(palette);
    // A hidden label takes no room in the column, nor the spacing above it.
    m_message->setVisible(!m_message->text().isEmpty());
    m_empty->update();
}

// Hover is kept only as a flag; refresh() turns it into the fade of the overlay.
void DashImageUploader::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    refresh();
}

void DashImageUploader::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Texts follow the language of the page the uploader lands in.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::LocaleChange
        || event->type() == QEvent::LanguageChange
        || event->type() == QEvent::LayoutDirectionChange)
        refresh();
}

void DashImageUploader::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    refresh();
}

// The picture box has the fixed size given by refresh(), so a resize of the control calls for
// nothing more.
void DashImageUploader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}

void DashImageUploader::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Made in a box that joined the page later, it read the words of no scope until now.
    refresh();
}

} // namespace velto::kit
