#include "pages/address_panel.h"

#include "kit/overlays.h"
#include "platform/widgets/page_navigator.h"

#include <QTimer>
#include <QWidget>

namespace velto::pages {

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
        if (const auto current = m_selection->value())
            show(*current);
        else
            m_pending = false;
    });
}

void AddressPanel::syncReopening(const std::optional<QString> &id)
{
    if (id == m_open)
        return;
    const bool hadPrevious = m_open.has_value();
    m_open = id;
    m_selection->setValue(id);
    std::weak_ptr<bool> alive = m_alive;
    QTimer::singleShot(0, m_page, [this, alive, hadPrevious, id] {
        if (!alive.lock())
            return;
        if (hadPrevious && route()) {
            // The next panel opens once the previous one has gone.
            m_route->onFinished([this, alive, id](const std::optional<QVariant> &) {
                if (!alive.lock() || !id || m_open != id)
                    return;
                QTimer::singleShot(0, m_page, [this, alive, next = *id] {
                    if (alive.lock() && m_open == std::optional<QString>(next))
                        show(next);
                });
            });
            m_route->pop();
            return;
        }
        if (id && m_open == id)
            show(*id);
    });
}

kit::DashOverlayRoute *AddressPanel::route() const
{
    return m_routeObject ? m_route : nullptr;
}

void AddressPanel::show(const QString &id)
{
    m_route = m_spec.open(id);
    m_routeObject = m_route;
    std::weak_ptr<bool> alive = m_alive;
    m_route->onFinished([this, alive, id](const std::optional<QVariant> &) {
        if (!alive.lock())
            return;
        if (m_spec.followsSelection) {
            m_pending = false;
            if (named())
                set(std::nullopt);
            return;
        }
        if (m_open != std::optional<QString>(id))
            return;
        m_open.reset();
        if (named() == std::optional<QString>(id))
            set(std::nullopt);
    });
}

} // namespace velto::pages
