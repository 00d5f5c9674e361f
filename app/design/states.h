#pragma once
// The design system's stock pieces for the non-content states of a screen: the boot screen's
// failed state, loading (spinner, pulsing skeleton), the notice banner and the phone/tablet layout
// class. Pages take their empty and error states and their scaffold from the kit.

#include "design/tokens/typography.h"

#include <QColor>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace velto::design {

// Paints a circular progress arc; `phase` in [0, 1) turns it.
void paintSpinner(QPainter &painter, const QRectF &rect, const QColor &color, double strokeWidth,
                  double phase);
// Stroke width of a spinner of the given size: 2.5 from 20 up, else 2.
[[nodiscard]] double spinnerStrokeWidth(double size);

enum class VeltoLayout { Phone, Tablet };
[[nodiscard]] VeltoLayout veltoLayoutFromSize(const QSizeF &size);

class VeltoSpinner : public QWidget
{
public:
    explicit VeltoSpinner(double size = 20, std::optional<QColor> color = std::nullopt,
                          QWidget *parent = nullptr);
    // Turning only while shown: a hidden spinner kept the animation clock waking the app.
    [[nodiscard]] bool turning() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    double m_size;
    std::optional<QColor> m_color;
    QVariantAnimation *m_turn;
};

// A pulsing placeholder block (opacity 1.0 → 0.5 → 1.0 every 1.8 s). Without a width it spans its
// parent.
class SkeletonBlock : public QWidget
{
public:
    SkeletonBlock(std::optional<double> width, double height, double radius,
                  QWidget *parent = nullptr);

    [[nodiscard]] double opacity() const { return m_opacity; }
    [[nodiscard]] QVariantAnimation *pulse() const { return m_pulse; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // Pulsing only while shown, as the spinner turns.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    double m_radius;
    double m_opacity = 1.0;
    QVariantAnimation *m_pulse;
};

// The tone of banners; the offline notice uses Warning.
enum class ChipTone { Neutral, Accent, Success, Warning, Danger };

class NoticeBanner : public QWidget
{
public:
    NoticeBanner(const QString &message, ChipTone tone, const QString &icon,
                 QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The failed state with a retry button (press scale 0.97 and a selection haptic).
class ErrorState : public QWidget
{
public:
    ErrorState(const QString &message, std::function<void()> onRetry, const QString &retryLabel,
               QWidget *parent = nullptr);
};

} // namespace velto::design
