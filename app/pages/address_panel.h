// A side panel or a dialog named by one parameter of the page's address ("?order=", "?edit="): it
// opens when the parameter appears and closing it removes the parameter, keeping the rest of the
// address, so back and forward close and open it again. A panel that follows the selection
// switches ids in place and closes itself when the selection empties; any other is closed and
// opened again for a new id. A dialog of a listed record opens once the record is at hand and
// closes when the record leaves the list. Only a page on screen opens, keeps or lets go of its
// panel: a page left for another still hears the address until it is deleted.
#pragma once

#include "pages/panel_selection.h"

#include <QPointer>
#include <QString>
#include <QStringList>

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

// Whether the record a value names is at hand: still loading, listed (or "new" and allowed), or
// not there.
enum class AddressRecord { Loading, Present, Absent };

struct AddressPanelSpec
{
    QString parameter;
    // Shows the panel for an id; a following panel reads later ids from the selection.
    std::function<kit::DashOverlayRoute *(const QString &id)> open;
    bool followsSelection = false;
    // Sets or removes the parameter; by default on the current location, keeping the rest.
    std::function<void(const std::optional<QString> &id)> write;
    // For a dialog of a listed record: it opens only once the value's record is Present and closes
    // when it is Absent. Unset, every value opens at once.
    std::function<AddressRecord(const QString &id)> record;
};

// The record of a list page's dialog value: "new" is Present when the user may create, an id once
// the list (none while it loads) holds it.
[[nodiscard]] AddressRecord
listedRecord(const QString &value, const std::optional<QStringList> &listedIds, bool mayCreate);

// The same over the listed records themselves, each known by its `id`.
template<typename Row>
[[nodiscard]] AddressRecord listedRecordOf(const QString &value,
                                           const std::optional<QList<Row>> &listed, bool mayCreate)
{
    std::optional<QStringList> ids;
    if (listed) {
        ids.emplace();
        ids->reserve(listed->size());
        for (const Row &row : *listed)
            ids->push_back(row.id);
    }
    return listedRecord(value, ids, mayCreate);
}

class AddressPanel
{
public:
    AddressPanel(QWidget *page, std::shared_ptr<platform::widgets::PageNavigator> navigator,
                 AddressPanelSpec spec);

    // Reads the address (and the records, for a dialog) and opens, switches or closes the panel
    // to match it; a page calls it whenever either changes.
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
    void finished(const QString &id);
    [[nodiscard]] bool present(const QString &id) const;
    // Whether the page is shown: a page left for another, not yet deleted, is not.
    [[nodiscard]] bool onScreen() const;

    QPointer<QWidget> m_page;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    AddressPanelSpec m_spec;
    PanelSelection *m_selection;
    // Held as an object so the route's type need not be complete here.
    QPointer<QObject> m_routeObject;
    kit::DashOverlayRoute *m_route = nullptr;
    // The value shown, or about to be.
    std::optional<QString> m_open;
    // A value whose panel closed by itself while the address still named it: not opened again
    // until the parameter changes, so a refused navigation cannot reopen it at once.
    std::optional<QString> m_handled;
    bool m_closing = false;
    bool m_pending = false;
    // Outlives callbacks queued for a page that is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The "?edit=" dialog of a list page's records, synced whenever the address moves: `record` says
// whether a value's record is at hand (listedRecordOf), `open` shows its dialog. The page still
// calls sync() when its records change.
[[nodiscard]] std::unique_ptr<AddressPanel>
editDialogPanel(QWidget *page, const std::shared_ptr<platform::widgets::PageNavigator> &navigator,
                std::function<AddressRecord(const QString &value)> record,
                std::function<kit::DashOverlayRoute *(const QString &value)> open);

} // namespace velto::pages
