// The dashboard preview beside the set-up steps: the business's name and logo, a tile per set-up
// area (locked and dashed until its step is done, then live with a count that counts up), the
// recipe coverage ring and the sales tile; and the small parts the steps reuse: the image with a
// store fallback, the dashed note and outline, and the count-up.
#pragma once

#include "admin/data/onboarding_steps.h"

#include "platform/widgets/providers.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <map>

class QGridLayout;
class QLabel;
class QVariantAnimation;
class QVBoxLayout;

namespace velto::admin {

// A dashed rounded outline: 4 px dashes every 7 px, 1 px wide, inset by half a pixel.
void onbPaintDashed(QPainter &painter, const QRectF &rect, const QColor &colour,
                    double radius = 12);

// Moves a shown fraction to its target: at once for a zero duration, else animated from where it
// is.
void onbMoveTo(QVariantAnimation &animation, double &shown, double target,
               std::chrono::milliseconds duration, QWidget &widget);

class OnbDashedNote : public QWidget
{
    Q_OBJECT

public:
    OnbDashedNote(const QString &text, bool warning, QWidget *parent = nullptr);
    [[nodiscard]] bool warning() const { return m_warning; }
    [[nodiscard]] QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_warning;
    QLabel *m_label;
};

// An image from a web or "data:" address; the store glyph when there is none or it fails.
class OnbImage : public QWidget
{
    Q_OBJECT

public:
    // A square of `side`, decoded at that size.
    OnbImage(const QString &source, int side, QWidget *parent = nullptr);
    [[nodiscard]] bool showsFallback() const { return m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

// An integer that counts from the shown value to a new one over 1100 ms; shown at once the
// first time and under reduced motion.
class OnbAnimatedCount : public QWidget
{
    Q_OBJECT

public:
    explicit OnbAnimatedCount(qint64 value, QWidget *parent = nullptr);
    void setValue(qint64 value);
    [[nodiscard]] qint64 shown() const { return m_shown; }
    [[nodiscard]] qint64 value() const { return m_value; }
    [[nodiscard]] QVariantAnimation *animation() const { return m_animation; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 m_value;
    qint64 m_from;
    qint64 m_shown;
    QVariantAnimation *m_animation;
};

// Fades, grows from 0.9 and rises 8 px into place once, on an overshooting curve; at once under
// reduced motion.
class OnbReveal : public QWidget
{
    Q_OBJECT

public:
    explicit OnbReveal(QWidget *child, QWidget *parent = nullptr);
    [[nodiscard]] double progress() const { return m_value; }
    [[nodiscard]] QVariantAnimation *animation() const { return m_animation; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void apply(double value);

    QWidget *m_child;
    QWidget *m_veil = nullptr;
    QVariantAnimation *m_animation;
    double m_value = 0;
    bool m_started = false;
};

// The coverage ring: a track and an arc from 12 o'clock, counter-clockwise in right-to-left
// text; a change moves over 700 ms, at once under reduced motion.
class OnbCoverageRing : public QWidget
{
    Q_OBJECT

public:
    explicit OnbCoverageRing(QWidget *parent = nullptr);
    void setFraction(double fraction);
    [[nodiscard]] double drawn() const { return m_drawn; }
    // Degrees swept, negative counter-clockwise (Qt's angles: positive is counter-clockwise).
    [[nodiscard]] double sweepDegrees() const;
    [[nodiscard]] QVariantAnimation *animation() const { return m_animation; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<double> m_target;
    double m_drawn = 0;
    QVariantAnimation *m_animation;
};

class OnbDashboardMirror : public QWidget
{
    Q_OBJECT

public:
    OnbDashboardMirror(platform::ProviderContainer &container, QString orgId,
                       QWidget *parent = nullptr);

    void setSteps(const OnbStepMap &steps, double coverage);

    [[nodiscard]] int columns() const { return m_columns; }
    [[nodiscard]] QString shownName() const;
    [[nodiscard]] OnbCoverageRing *ring() const { return m_ring; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void update();
    void layoutTiles();
    QWidget *tile(int row, bool live);
    QWidget *salesTile(bool live);

    platform::ProviderContainer &m_container;
    QString m_orgId;
    OnbStepMap m_steps;
    std::map<QString, QPointer<QWidget>> m_tiles;
    std::map<QString, bool> m_tileLive;
    std::map<QString, QPointer<OnbAnimatedCount>> m_counts;
    QPointer<QWidget> m_sales;
    std::optional<bool> m_salesLive;
    QGridLayout *m_grid = nullptr;
    QVBoxLayout *m_salesBox = nullptr;
    QWidget *m_mark = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_percent = nullptr;
    OnbCoverageRing *m_ring = nullptr;
    QWidget *m_header = nullptr;
    int m_columns = 0;
    std::optional<QString> m_markFor;
    platform::widgets::ProviderWatcher m_watcher;
};

} // namespace velto::admin
