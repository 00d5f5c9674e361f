// The published links page's header and footer as the preview draws them: the cover band with its
// shade, the public page's share, theme and language controls (pictured only: they take no press
// and are hidden from accessibility), and the footer with the product's signature, the copyright
// line and the legal links.
#pragma once

#include "platform/widgets/providers.h"

#include <QImage>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace velto::settings {

// A line one pixel high across its parent in the border colour, between the page's parts.
[[nodiscard]] QWidget *linksRule(QWidget *parent);

// A row of three round tiles at the end side: share, the theme's other look, languages.
[[nodiscard]] QWidget *linksPreviewControls(bool dark, QWidget *parent = nullptr);

// The cover: the secondary surface, the image covering it once loaded, a shade along the top,
// and the controls at the top with the given start, top and end insets.
// No Q_OBJECT: moc cannot read the <concepts> the provider headers include. Find it by its
// object name and dynamic_cast: a lookup by its type alone takes any widget.
class LinksCoverBand : public QWidget
{
public:
    LinksCoverBand(int height, QMargins controlsInset, bool dark, QWidget *parent = nullptr);
    void setImage(const QImage &image);
    [[nodiscard]] bool hasImage() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

// The footer: the signature opening the product's site through `open`, then the copyright line
// and the legal links.
[[nodiscard]] QWidget *linksPreviewFooter(platform::ProviderContainer &container, bool dark,
                                          std::function<void(const QUrl &)> open,
                                          QWidget *parent = nullptr);

} // namespace velto::settings
