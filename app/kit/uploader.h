#pragma once
// The image control: the current image or an empty dashed box; choosing a file checks that it is
// an image of at most 5 MiB whose bytes decode within the pixel caps (on a pool thread), hands it
// to the caller's upload routine and previews the result; replace and remove on hover. The caller
// supplies pick, upload and remove; each reports through a completion callback (a failure as an
// exception, turned into text by the kit's error hook).

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QLabel;
class QPainter;

namespace velto::platform::net_fetch {
class FetchCall;
} // namespace velto::platform::net_fetch

namespace velto::kit {

class DashIconButton;
class DashPressable;

struct DashPickedFile
{
    QByteArray bytes;
    QString name;
    QString mimeType;
};

// A file the pick routine found larger than kMaxBytes, refused unread.
struct DashPickTooLarge
{
    QString name;
};

// What a pick routine answers: nothing (cancelled, or the pick failed), the file, or a file over
// the cap.
using DashPickAnswer = std::variant<std::monostate, DashPickedFile, DashPickTooLarge>;
using DashPickRoutine = std::function<void(std::function<void(DashPickAnswer)> done)>;
// Answers the new image address, or none to keep showing the picked bytes.
using DashUploadRoutine = std::function<void(
    DashPickedFile file,
    std::function<void(std::optional<QString> url, std::exception_ptr error)> done)>;
using DashRemoveRoutine = std::function<void(std::function<void(std::exception_ptr error)> done)>;

// The most pixels a picture may declare to be decoded, in all and on a side: a few kilobytes of a
// compressed picture can announce gigabytes of them.
inline constexpr qint64 kDashMaxImagePixels = 50'000'000;
inline constexpr int kDashMaxImageSide = 16384;

struct DashDecodedImage
{
    // Null when the bytes were refused or did not decode.
    QImage image;
    // Why the image is null, for the log.
    QString error;
};

// Decodes a picture's bytes, refusing unread one whose declared size passes the caps; with a
// `cover` box (in device pixels) a larger picture comes scaled down to just cover it, so that it
// is not scaled again at every paint. Slow for a large picture: call it on a pool thread.
[[nodiscard]] DashDecodedImage dashDecodeImage(const QByteArray &bytes, QSize cover = {});

// A box of `logical` size on the screen of `widget`, in device pixels: the cover box to decode a
// picture drawn at that size.
[[nodiscard]] QSize dashDevicePixels(const QWidget &widget, QSize logical);

// Loads the picture of a stored image address, which comes from the service: http and https in
// the background, bounded like an upload (an address can point at anything); a "data:" image
// address within the same cap. Either is decoded as dashDecodeImage does, on a pool thread.
// Anything else (a path, a file address, another scheme) reads nothing and gives the null image at
// once. `done` runs on the UI thread, gets a null image on any failure (logged with its reason)
// and is not called once `guard` is gone. Answers the running load (abort it to drop the answer),
// or null when `done` ran at once.
std::shared_ptr<platform::net_fetch::FetchCall>
dashLoadImage(const QString &url, QObject *guard, std::function<void(const QImage &)> done,
              QSize cover = {});

// Paints a picture over the whole of `widget`, cropped to cover it rather than stretched, inside
// corners of `radius`; a null picture paints the muted fill, with the "image" glyph of side
// `glyph` when that is above 0.
void dashPaintCoverImage(QPainter &painter, const QWidget &widget, const QImage &image,
                         double radius, double glyph);

class DashImageUploader : public QWidget
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxBytes = 5242880;

    explicit DashImageUploader(QWidget *parent = nullptr);
    void setImageUrl(const QString &imageUrl);
    void setOnPick(DashPickRoutine onPick);
    void setOnUpload(DashUploadRoutine onUpload);
    void setOnRemove(DashRemoveRoutine onRemove);
    void setHint(const QString &hint);
    // The message under the control: an error in place of the hint, or none for the hint.
    void setError(const std::optional<QString> &error);
    void setSquare(bool square);
    // The picture's box width (the kit's uploader size unless set).
    void setBoxWidth(int width);
    void setUploaderEnabled(bool enabled);
    void setImageBuilder(std::function<QWidget *(const QString &address)> imageBuilder);
    void setChooseLabel(const QString &label);
    // For tests and devices without a mouse: the overlay always shows.
    void setAlwaysShowOverlay(bool always);

    void choose();
    void remove();

    [[nodiscard]] bool uploading() const { return m_uploading; }
    [[nodiscard]] bool removing() const { return m_removing; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] QString address() const;
    [[nodiscard]] bool hasImage() const;
    [[nodiscard]] bool showsLocalBytes() const { return m_localBytes.has_value(); }
    [[nodiscard]] DashPressable *emptyBox() const { return m_empty; }
    [[nodiscard]] DashIconButton *removeButton() const { return m_remove; }
    [[nodiscard]] QLabel *messageLabel() const { return m_message; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void changeEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void loadImage();
    // Hands decoded bytes to the upload routine; bytes that do not decode are refused.
    void upload(DashPickedFile file, const QImage &decoded);
    [[nodiscard]] QString errorText(std::exception_ptr error) const;

    QString m_imageUrl;
    DashPickRoutine m_onPick;
    DashUploadRoutine m_onUpload;
    DashRemoveRoutine m_onRemove;
    QString m_hint;
    bool m_square = true;
    int m_boxWidth = 0; // 0: the kit's uploader size
    bool m_enabled = true;
    std::function<QWidget *(const QString &)> m_imageBuilder;
    QString m_chooseLabel;
    bool m_alwaysOverlay = false;

    bool m_uploading = false;
    bool m_removing = false;
    std::optional<QString> m_error;
    std::optional<QString> m_uploadedUrl;
    std::optional<QByteArray> m_localBytes;
    QImage m_localImage;
    bool m_hovered = false;

    QWidget *m_box;
    DashPressable *m_empty;
    QWidget *m_image;
    QPointer<QWidget> m_built;
    QWidget *m_overlay;
    DashIconButton *m_replace;
    DashIconButton *m_remove;
    QLabel *m_message;
    std::shared_ptr<platform::net_fetch::FetchCall> m_fetch;
    QString m_loadedAddress;
};

} // namespace velto::kit
