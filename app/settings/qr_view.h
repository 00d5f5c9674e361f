// One QR answer of the service on screen: the image as it was drawn (a PNG without smoothing, an
// SVG as vectors, a placeholder for anything that does not decode), the result card with the
// short and long links, copy and download, and the preview dialog the table tiles and the links
// page open too.
#pragma once

#include "api/client/qr.h"
#include "platform/svg_print/svg_print.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::platform {
class ProviderContainer;
} // namespace velto::platform

class QBoxLayout;

namespace velto::settings {

class QrImage : public QWidget
{
public:
    QrImage(const QString &dataUrl, const QString &alt, QWidget *parent = nullptr);
    ~QrImage() override;

    // The picture shows (false: the placeholder).
    [[nodiscard]] bool shows() const { return !m_image.isNull() || m_svg != nullptr; }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override { return width; }
    [[nodiscard]] QSize sizeHint() const override { return {208, 208}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The white square's margin around the code.
    static constexpr int kInset = 4;

    QImage m_image;
    std::unique_ptr<platform::svg_print::SvgDrawing> m_svg;
};

// Copies the short link (the flag shows for `resetMs`) and saves the image under qrFileName.
class QrLinkActions : public QObject
{
public:
    // `copyFailedKey` words a copy the clipboard did not keep.
    QrLinkActions(platform::ProviderContainer &container, api::QrResponse answer, int resetMs,
                  QString copyFailedKey, QWidget *owner);

    void copy();
    void download();
    void open();
    [[nodiscard]] bool copied() const { return m_copied; }
    void setOnCopiedChanged(std::function<void()> changed) { m_changed = std::move(changed); }

private:
    platform::ProviderContainer &m_container;
    api::QrResponse m_answer;
    QPointer<QWidget> m_owner;
    QString m_copyFailedKey;
    QTimer m_reset;
    bool m_copied = false;
    std::function<void()> m_changed;
};

class QrResultCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCopiedMs = 1600;

    QrResultCard(platform::ProviderContainer &container, api::QrResponse answer, QString title,
                 QWidget *parent = nullptr);

    [[nodiscard]] QrImage *image() const { return m_image; }
    [[nodiscard]] QrLinkActions *actions() const { return m_actions; }
    [[nodiscard]] QBoxLayout *buttons() const { return m_buttons; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    static constexpr int kCardInset = 16;

    api::QrResponse m_answer;
    QString m_title;
    QrImage *m_image = nullptr;
    QrLinkActions *m_actions = nullptr;
    QBoxLayout *m_buttons = nullptr;
};

// Opens the answer large in a dialog; the route finishes when it closes.
kit::DashOverlayRoute *showQrPreview(QWidget *context, platform::ProviderContainer &container,
                                     const api::QrResponse &answer, const QString &title);

} // namespace velto::settings
