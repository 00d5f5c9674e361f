// The floor page's drawing surface: the shown tables through the page's viewport, painted in one
// pass. In view mode every press pans; while editing a press selects, drags, resizes or rotates
// the one selected table by its handles, or draws a marquee. Geometry goes to the store through
// the callbacks (one gesture start per press, then every move); wheel, trackpad and two-finger
// pinches drive the viewport.
#pragma once

#include "floor/painter.h"

#include "floor/data/floor_queries.h"
#include "floor/data/geometry.h"
#include "floor/data/interaction.h"
#include "floor/data/viewport.h"

#include "kit/painted_items.h"

#include "api/client/reservations.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QTimer>
#include <QTouchEvent>
#include <QWidget>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace velto::floor {

// Each shown table is a child for assistive technology: its title and tone, selected or not.
class FloorCanvas : public QWidget, public kit::DashPaintedItems
{
public:
    struct Inputs
    {
        QList<api::FloorTable> tables; // paint order: a later table lies over an earlier one
        std::function<GeoItem(const api::FloorTable &)> geoOf;
        QHash<QString, QString> occupants;
        QHash<QString, BookingHint> hints;
        QSet<QString> selected;
        bool editing = false;
        QString seatsShort;
        std::function<QString(TableTone)> toneText;
    };
    struct Callbacks
    {
        std::function<void(QSet<QString>)> onSelect;
        std::function<void()> onGestureStart;
        std::function<void(std::vector<GeoItem>)> onGeometry;
        std::function<void(const QString &)> onWarm;
    };

    FloorCanvas(FloorViewport &viewport, Callbacks callbacks, QWidget *parent = nullptr);

    void setInputs(Inputs inputs);
    [[nodiscard]] const Inputs &inputs() const { return m_inputs; }
    [[nodiscard]] std::optional<FloorRect> marquee() const { return m_marquee; }
    [[nodiscard]] FloorScene scene() const;
    // The table's screen-reader text: its title and its tone; its tooltip is the title alone.
    [[nodiscard]] std::optional<QString> tableDescription(const QString &id) const;
    // Where the table stands on screen: the upright box around it as turned.
    [[nodiscard]] QRect tableBox(const api::FloorTable &table) const;

    [[nodiscard]] int itemCount() const override { return int(m_inputs.tables.size()); }
    [[nodiscard]] QString itemName(int item) const override;
    [[nodiscard]] QRect itemRect(int item) const override;
    [[nodiscard]] bool itemPressable(int) const override { return false; }
    [[nodiscard]] bool itemFocused(int) const override { return false; }
    void pressItem(int) override {}
    [[nodiscard]] bool itemSelected(int item) const override;

    // Pointer handling, also driven by tests; `touch` for a finger.
    void press(const QPointF &position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
               bool touch = false);
    void move(const QPointF &position, Qt::KeyboardModifiers modifiers);
    void release(Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Pan
    {
        QPointF last;
    };
    struct Marquee
    {
        QPointF start;
    };
    struct Drag
    {
        QPointF start;
        std::vector<GeoItem> atPress;
    };
    using Gesture = std::variant<Pan, Marquee, Drag, ResizeHandle, RotateHandle>;

    [[nodiscard]] std::vector<HitTable> hitTables() const;
    [[nodiscard]] std::optional<GeoItem> geoById(const QString &id) const;
    [[nodiscard]] const api::FloorTable *sole() const;
    [[nodiscard]] FloorTableVisual visualOf(const api::FloorTable &table) const;
    void hover(const QPointF &position);
    void touchEvent(QTouchEvent *event);

    FloorViewport &m_viewport;
    Callbacks m_callbacks;
    Inputs m_inputs;
    std::optional<Gesture> m_gesture;
    std::optional<FloorRect> m_marquee;
    PinchTracker m_pinch;
    FloorGlyphCache m_cache;
    QTimer m_intent;
    QString m_hovered;
};

} // namespace velto::floor
