// The small pieces that dress the floor page: the legend of table states, the translucent box
// that holds overlays over the canvas, the layout save indicator, the area chips and the
// danger-coloured text button of the transfer queue. Each draws what it is given.
#pragma once

#include "floor/data/geometry.h"

#include "kit/foundation/press.h"
#include "kit/live_region.h"
#include "state/i18n/strings.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace velto::design {
class VeltoIcon;
class VeltoSpinner;
} // namespace velto::design

namespace velto::floor {

// The key's plural text for the count.
[[nodiscard]] QString countText(const state::Translator &t, const QString &key, qint64 count);

// The four tones in the order available, held, seated, dirty, each with its swatch and name.
[[nodiscard]] QWidget *statusLegend(const state::Translator &t, QWidget *parent = nullptr);

// The child in a small floating box on the surface colour at 95 %.
class FloorOverlay : public QWidget
{
public:
    explicit FloorOverlay(QWidget *child, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

class SaveIndicator : public QWidget
{
public:
    explicit SaveIndicator(QWidget *parent = nullptr);
    void setState(FloorSaveState state, const state::Translator &t);
    [[nodiscard]] FloorSaveState state() const { return m_state; }
    [[nodiscard]] QString text() const;
    [[nodiscard]] bool textShown() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fit();

    FloorSaveState m_state = FloorSaveState::Idle;
    // The row is a live region: a state in other words is told as it comes.
    kit::DashLiveRegion m_live;
    design::VeltoSpinner *m_spinner = nullptr;
    design::VeltoIcon *m_icon = nullptr;
    QLabel *m_text = nullptr;
};

// Shows its text only from a window 640 wide.
[[nodiscard]] bool saveIndicatorShowsText(int windowWidth);

class AreaChip : public kit::DashPressable
{
public:
    AreaChip(const QString &label, bool selected, std::function<void()> onTap,
             const QString &icon = {}, QWidget *parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool chipSelected() const { return m_selected; }
    [[nodiscard]] const QString &label() const { return m_label; }

protected:
    void paintFace(QPainter &painter, const QRectF &rect,
                   const kit::DashPressState &state) override;

private:
    QString m_label;
    QString m_icon;
    bool m_selected;
};

class DangerGhostButton : public kit::DashPressable
{
public:
    DangerGhostButton(const QString &label, std::function<void()> onTap, QWidget *parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintFace(QPainter &painter, const QRectF &rect,
                   const kit::DashPressState &state) override;

private:
    QString m_label;
};

} // namespace velto::floor
