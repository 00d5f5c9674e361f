#pragma once
// Floating content anchored to a control: a surface on the window's overlay layer below or above
// the anchor with an 8-pixel gap, kept on screen and within its dialog's sides, closed by a click
// outside or Escape. DashMenu is the popover with a list of rows.

#include "kit/foundation/overlay_layer.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <optional>
#include <vector>

namespace velto::kit {

class DashOverlayEntry;

class DashPopoverController : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    [[nodiscard]] bool isOpen() const { return m_open; }
    void open();
    void close();
    void toggle();

signals:
    void changed();

private:
    bool m_open = false;
};

enum class DashPopoverAlign { Start, Center, End };

struct DashPopoverGeometry
{
    QRectF anchor;  // in overlay coordinates
    QSizeF screen;  // the window's size
    QRectF overlay; // the overlay's rectangle
    std::optional<double> width;
    bool matchAnchorWidth = false;
    DashPopoverAlign align = DashPopoverAlign::Start;
    double maxHeight = 360;
    bool rightToLeft = false;
    // The screen's area left to windows, in overlay coordinates (none: all of the window shows).
    std::optional<QRectF> available;
    // The dialog or panel the anchor stands in, in overlay coordinates.
    std::optional<QRectF> container;
};

struct DashPopoverPlacement
{
    QRectF surface;       // where the surface goes
    double heightCap = 0; // the most the surface may be tall
};

// Places a surface of natural height `contentHeight` next to the anchor, within the part of the
// window the screen shows and, when it fits there, within the sides of the anchor's dialog.
[[nodiscard]] DashPopoverPlacement dashPlacePopover(const DashPopoverGeometry &geometry,
                                                    double contentHeight);

struct DashShadows
{
    [[nodiscard]] static std::vector<design::VeltoShadow> popover(bool dark);
    [[nodiscard]] static std::vector<design::VeltoShadow> modal(bool dark);
};

// Binds floating content to an anchor widget. Lives as a child of the anchor.
class DashPopover : public QObject
{
    Q_OBJECT
public:
    using ContentBuilder = std::function<QWidget *(DashPopoverController *controller)>;

    DashPopover(QWidget *anchor, ContentBuilder contentBuilder,
                DashPopoverController *controller = nullptr);
    ~DashPopover() override;

    void setWidth(std::optional<double> width) { m_width = width; }
    void setMatchAnchorWidth(bool match) { m_matchAnchorWidth = match; }
    void setAlign(DashPopoverAlign align) { m_align = align; }
    void setMaxHeight(double maxHeight) { m_maxHeight = maxHeight; }
    void setAutofocus(bool autofocus) { m_autofocus = autofocus; }
    // A press outside closes the popover and still reaches what it falls on.
    void setPassOutsideClicks(bool pass) { m_passOutsideClicks = pass; }
    void setContentBuilder(ContentBuilder builder) { m_builder = std::move(builder); }

    [[nodiscard]] DashPopoverController *controller() const { return m_controller; }
    [[nodiscard]] double maxHeight() const { return m_maxHeight; }
    [[nodiscard]] QWidget *surface() const;
    [[nodiscard]] bool isShown() const { return bool(m_entry); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();
    [[nodiscard]] DashPopoverGeometry currentGeometry() const;
    void watchAnchor(bool watch);

    std::vector<QPointer<QWidget>> m_watched;
    QPointer<QWidget> m_anchor;
    ContentBuilder m_builder;
    DashPopoverController *m_controller;
    QPointer<DashOverlayEntry> m_entry;
    std::optional<double> m_width;
    bool m_matchAnchorWidth = false;
    DashPopoverAlign m_align = DashPopoverAlign::Start;
    double m_maxHeight = 360;
    bool m_autofocus = true;
    bool m_passOutsideClicks = false;
};

struct DashMenuItem
{
    QString label;
    // The row's element name, where something finds the row by it.
    QString name;
    std::function<void()> onTap;
    std::function<void()> onIntent;
    QString icon;
    bool destructive = false;
    bool enabled = true;
    std::optional<bool> checked;
    bool keepOpen = false;
    QString trailing;
    bool divider = false;

    [[nodiscard]] static DashMenuItem separator()
    {
        DashMenuItem item;
        item.divider = true;
        item.enabled = false;
        return item;
    }
};

// A popover holding menu rows, 360 high at most, focus moved into it when it opens.
class DashMenu : public DashPopover
{
    Q_OBJECT
public:
    DashMenu(QWidget *anchor, std::vector<DashMenuItem> items,
             DashPopoverController *controller = nullptr);

    void setItems(std::vector<DashMenuItem> items)
    {
        m_items = std::move(items);
        m_source = nullptr;
    }
    // The items made each time the menu opens, for a menu that may never open (a list row's):
    // made for every row, they cost each list answer a menu per row.
    void setItemsSource(std::function<std::vector<DashMenuItem>()> source)
    {
        m_source = std::move(source);
    }
    // The items given, or those made at the last open.
    [[nodiscard]] const std::vector<DashMenuItem> &items() const { return m_items; }

private:
    QWidget *buildContent(DashPopoverController *controller);

    std::vector<DashMenuItem> m_items;
    std::function<std::vector<DashMenuItem>()> m_source;
};

} // namespace velto::kit
