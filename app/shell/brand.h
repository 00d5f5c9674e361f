// The product's marks and the pieces that carry the brand through the shell: the symbol, the
// wordmark, the legal links, the powered-by credit and the footer under wide pages.
#pragma once

#include "design/theme.h"
#include "kit/foundation/press.h"
#include "platform/widgets/providers.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <optional>

class QVariantAnimation;
class QLabel;

namespace velto::shell {

// The product symbol: a rounded tile with the V mark; reversed artwork for dark grounds.
class VeltoSymbol : public QWidget
{
public:
    VeltoSymbol(double size, bool reversed, QWidget *parent = nullptr);
    void setColor(std::optional<QColor> color);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_size;
    bool m_reversed;
    std::optional<QColor> m_color;
};

// The symbol turning slowly; it stands still under reduced motion.
class AnimatedBrandMark : public VeltoSymbol
{
public:
    AnimatedBrandMark(double size, const QColor &color, QWidget *parent = nullptr);
    [[nodiscard]] bool running() const;
    // The breathing dot's alpha step shown now; a repaint happens only when it changes.
    [[nodiscard]] int level() const { return m_level; }
    [[nodiscard]] static int levelAt(double phase);
    // How long from this phase until the dot's step changes, to the search's 10 ms.
    [[nodiscard]] static int msToNextLevel(double phase);
    // The solid colour the mark stands on, painted under it: its steps then repaint the mark
    // alone, not the bar and the window behind it.
    void setBackdrop(const QColor &backdrop);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void syncMotion();
    void tick();

    QTimer *m_tick;
    QElapsedTimer m_clock;
    std::optional<QColor> m_backdrop;
    double m_phaseAtStart = 0;
    double m_phase = 0;
    int m_level = -1;
    QPointer<QWidget> m_watchedWindow;
    // The backdrop and the V, which stay put while the dot breathes, and the colours drawn in it.
    QPixmap m_still;
    QRgb m_stillInk = 0;
    QRgb m_stillBackdrop = 0;
};

// The product name as drawn type, in its light-on-dark or primary colours. The name is narrower
// than the artwork's box: it starts at the box's left, beside a mark, or stands in its middle.
class VeltoWordmark : public QWidget
{
public:
    VeltoWordmark(double width, bool dark, QWidget *parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;
    void setNameCentred(bool centred);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_width;
    bool m_dark;
    bool m_centred = false;
};

// The wordmark of the shell: the image alone in English; the symbol and the name as text in
// Arabic; the animated mark first when animated. One image for accessibility.
class ShellWordmark : public QWidget
{
public:
    ShellWordmark(platform::ProviderContainer &container, double size, bool animated = false,
                  std::optional<bool> dark = std::nullopt, QWidget *parent = nullptr);
    // What the mark is made of now: "wordmark", "symbol+name" or "animated+wordmark" …
    [[nodiscard]] QString composition() const { return m_composition; }

private:
    void rebuild();
    double m_size;
    bool m_animated;
    std::optional<bool> m_dark;
    QString m_composition;
    platform::widgets::ProviderWatcher m_watcher;
};

// Privacy · Terms, opened through the link opener.
class DashLegalLinks : public QWidget
{
public:
    DashLegalLinks(platform::ProviderContainer &container, bool centred,
                   std::optional<QColor> color = std::nullopt, QWidget *parent = nullptr);

private:
    void rebuild();
    bool m_centred;
    std::optional<QColor> m_color;
    platform::widgets::ProviderWatcher m_watcher;
};

// A text link: underlined while hovered or pressed (always when `alwaysUnderlined`).
class ShellTextLink : public kit::DashPressable, public design::VeltoThemedColors
{
public:
    ShellTextLink(const QString &text, const QColor &color, QWidget *parent = nullptr);
    void setAlwaysUnderlined(bool on) { m_always = on; }
    void setHoverColor(std::optional<QColor> color) { m_hover = color; }
    void setTrailingIcon(const QString &icon) { m_icon = icon; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] const QColor &color() const { return m_color; }
    void carryColors(const design::VeltoColors &from, const design::VeltoColors &to) override;

protected:
    void paintFace(QPainter &painter, const QRectF &rect,
                   const kit::DashPressState &state) override;

private:
    QString m_text;
    QColor m_color;
    std::optional<QColor> m_hover;
    QString m_icon;
    bool m_always = false;
};

// "Powered by Velto", opening the product site.
class PoweredByVelto : public ShellTextLink
{
public:
    PoweredByVelto(platform::ProviderContainer &container, const QColor &color,
                   QWidget *parent = nullptr);
};

// The bar under wide pages: copyright, the credit when the organisation has its own branding, and
// the legal links.
class DashFooter : public QWidget
{
public:
    DashFooter(platform::ProviderContainer &container, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    platform::widgets::ProviderWatcher m_watcher;
    QLabel *m_copyright = nullptr;
    QWidget *m_credit = nullptr;
};

} // namespace velto::shell
