// A side panel named by one parameter of the page's address ("?order=", "?report="): it opens
// when the parameter appears and closing it removes the parameter, keeping the rest of the
// address. A panel that follows the selection switches ids in place and closes itself when the
// selection empties; any other panel is closed and opened again for a new id.
#pragma once

#include "pages/panel_selection.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace velto::kit {
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::platform::widgets {
class PageNavigator;
} // namespace velto::platform::widgets

namespace velto::pages {

struct AddressPanelSpec
{
    QString parameter;
    // Shows the panel for an id; a following panel reads later ids from the selection.
    std::function<kit::DashOverlayRoute *(const QString &id)> open;
    bool followsSelection = false;
    // Sets or removes the parameter; by default on the current location, keeping the rest.
    std::function<void(const std::optional<QString> &id)> write;
};

class AddressPanel
{
public:
    AddressPanel(QWidget *page, std::shared_ptr<platform::widgets::PageNavigator> navigator,
                 AddressPanelSpec spec);

    // Reads the address and opens, switches or closes the panel to match it.
    void sync();
    // The parameter's value in the address; empty counts as absent.
    [[nodiscard]] std::optional<QString> named() const;
    void set(const std::optional<QString> &id);

    [[nodiscard]] PanelSelection *selection() const { return m_selection; }
    // The panel on screen, or null.
    [[nodiscard]] kit::DashOverlayRoute *route() const;

private:
    void syncFollowing(const std::optional<QString> &id);
    void syncReopening(const std::optional<QString> &id);
    void show(const QString &id);

    QPointer<QWidget> m_page;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    AddressPanelSpec m_spec;
    PanelSelection *m_selection;
    // Held as an object so the route's type need not be complete here.
    QPointer<QObject> m_routeObject;
    kit::DashOverlayRoute *m_route = nullptr;
    std::optional<QString> m_open;
    bool m_pending = false;
    // Outlives callbacks queued for a page that is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace velto::pages
