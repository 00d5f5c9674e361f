#pragma once
// The product's marks: the symbol and the wordmark (vector artwork in the design package, drawn
// at any size), the animated brand mark drawn in code (a ring with an orbiting satellite and a
// pulsing core), and the attendance module's symbol, a heavy letter D.

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace velto::design {

struct VeltoBrandColors
{
    // A light teal satellite on a light ring colour, a deep teal one on a dark ring colour.
    [[nodiscard]] static QColor satelliteFor(const QColor &color);
};

// The relative luminance of a colour (0 black … 1 white), from linearised sRGB.
[[nodiscard]] double veltoLuminance(const QColor &color);

// The artwork resource of the symbol ("reversed" for dark backgrounds) and of the wordmark
// ("mono_paper" in the dark theme).
[[nodiscard]] QString veltoSymbolAsset(bool reversed);
[[nodiscard]] QString veltoWordmarkAsset(bool dark);

class VeltoSymbol : public QWidget
{
public:
    VeltoSymbol(double size, bool reversed, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_reversed;
};

class VeltoWordmark : public QWidget
{
public:
    static constexpr double kAspect = 3.292181069958848;
    explicit VeltoWordmark(double width, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Paints the animated mark in `rect` for an orbit and a pulse value (each 0 to 1).
void paintBrandMark(QPainter &painter, const QRectF &rect, double orbit, double pulse,
                    const QColor &color);

class AnimatedBrandMark : public QWidget
{
public:
    AnimatedBrandMark(double size, QColor color, QWidget *parent = nullptr);

    [[nodiscard]] double orbit() const { return m_orbit; }
    [[nodiscard]] double pulse() const { return m_pulse; }
    [[nodiscard]] bool running() const;
    // Follows the reduced-motion switch: stops (freezing the mark) or starts both loops.
    void syncMotion();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QColor m_color;
    double m_orbit = 0;
    double m_pulse = 0;
    QVariantAnimation *m_orbitAnimation;
    QVariantAnimation *m_pulseAnimation;
};

// Paints the heavy letter D on its 100 × 100 grid scaled to `rect`.
void paintHeavyD(QPainter &painter, const QRectF &rect, const QColor &color);

class SulvaneSymbol : public QWidget
{
public:
    explicit SulvaneSymbol(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace velto::design
