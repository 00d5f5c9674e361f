#include "pages/address_panel.h"

#include "kit/overlays.h"
#include "platform/widgets/page_navigator.h"

#include <QTimer>
#include <QWidget>

namespace velto::pages {

AddressRecord listedRecord(const QString &value, const std::optional<QStringList> &listedIds,
                           bool mayCreate)
{
    if (value == QLatin1String("new"))
        return mayCreate ? AddressRecord::Present : AddressRecord::Absent;
    if (!listedIds)
        return AddressRecord::Loading;
    return listedIds->contains(value) ? AddressRecord::Present : AddressRecord::Absent;
}

AddressPanel::AddressPanel(QWidget *page,
                           std::shared_ptr<platform::widgets::PageNavigator> navigator,
                           AddressPanelSpec spec)
    : m_page(page)
    , m_navigator(std::move(navigator))
    , m_spec(std::move(spec))
    , m_selection(new PanelSelection(std::nullopt, page))
{
    m_selection->setValue(named());
}

std::optional<QString> AddressPanel::named() const
{
    const auto value = m_navigator->location().queryValue(m_spec.parameter);
    return value && !value->isEmpty() ? value : std::nullopt;
}

void AddressPanel::set(const std::optional<QString> &id)
{
    if (m_spec.write) {
        m_spec.write(id);
        return;
    }
    const platform::Location location = m_navigator->location();
    m_navigator->go((id ? location.withQueryValue(m_spec.parameter, *id)
                        : location.withoutQueryKey(m_spec.parameter))
                        .toString());
}

void AddressPanel::sync()
{
    const std::optional<QString> id = named();
    if (m_spec.followsSelection)
        syncFollowing(id);
    else
        syncReopening(id);
}

void AddressPanel::syncFollowing(const std::optional<QString> &id)
{
    m_selection->setValue(id);
    if (!id || m_pending)
        return;
    m_pending = true;
    std::weak_ptr<bool> alive = m_alive;
    QTimer::singleShot(0, m_page, [this, alive] {
        if (!alive.lock())
            return;
        if (const auto current = m_selection->value(); current && onScreen())
            show(*current);
        else
            m_pending = false;
    });
}

void AddressPanel::syncReopening(const std::optional<QString> &id)
{
    if (id != m_handled)
        m_handled.reset();
    m_selection->setValue(id);
    if (m_open) {
        // A page left for another keeps nothing open over it.
        const bool stays = id == m_open && onScreen()
                           && (!m_spec.record || present(*m_open)
                               || m_spec.record(*m_open) == AddressRecord::Loading);
        if (stays || m_closing || !route())
            return;
        // A new address, or a record gone from the list: the shown one goes first, and its end
        // reads the address again.
        m_closing = true;
        std::weak_ptr<bool> alive = m_alive;
        QTimer::singleShot(0, m_page, [this, alive] {
            if (alive.lock() && route())
                m_route->pop();
        });
        return;
    }
    if (!id || id == m_handled || !present(*id))
        return;
    m_open = id;
    std::weak_ptr<bool> alive = m_alive;
    QTimer::singleShot(0, m_page, [this, alive, next = *id] {
        if (!alive.lock() || m_open != std::optional<QString>(next))
            return;
        // A page being left still hears the address of the page that replaced it, which may
        // be on the same path: it opens nothing over that page.
        if (!onScreen()) {
            m_open.reset();
            return;
        }
        if (named() == m_open && present(next)) {
            show(next);
            return;
        }
        // The address or the record moved on before the panel could open.
        m_open.reset();
        sync();
    });
}

bool AddressPanel::onScreen() const
{
    return m_page && m_page->isVisible();
}

bool AddressPanel::present(const QString &id) const
{
    return !m_spec.record || m_spec.record(id) == AddressRecord::Present;
}

kit::DashOverlayRoute *AddressPanel::route() const
{
    return m_routeObject ? m_route : nullptr;
}

void AddressPanel::show(const QString &id)
{
    m_route = m_spec.open(id);
    m_routeObject = m_route;
    if (!m_route) {
        finished(id);
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    m_route->onFinished([this, alive, id](const std::optional<QVariant> &) {
        if (alive.lock())
            finished(id);
    });
}

void AddressPanel::finished(const QString &id)
{
    if (m_spec.followsSelection) {
        m_pending = false;
        if (named() && onScreen())
            set(std::nullopt);
        return;
    }
    m_open.reset();
    m_closing = false;
    if (!onScreen())
        return;
    if (named() == std::optional<QString>(id)) {
        // Closed by itself: the address lets it go.
        m_handled = id;
        set(std::nullopt);
        return;
    }
    // Closed for another value: that one opens once this one has gone.
    std::weak_ptr<bool> alive = m_alive;
    QTimer::singleShot(0, m_page, [this, alive] {
        if (alive.lock())
            sync();
    });
}

std::unique_ptr<AddressPanel>
editDialogPanel(QWidget *page, const std::shared_ptr<platform::widgets::PageNavigator> &navigator,
                std::function<AddressRecord(const QString &value)> record,
                std::function<kit::DashOverlayRoute *(const QString &value)> open)
{
    AddressPanelSpec edit;
    edit.parameter = QStringLiteral("edit");
    edit.record = std::move(record);
    edit.open = std::move(open);
    auto panel = std::make_unique<AddressPanel>(page, navigator, std::move(edit));
    // The page owns the panel, and the page's end ends the callback.
    navigator->onChanged(page, [shown = panel.get()] { shown->sync(); });
    return panel;
}

} // namespace velto::pages
