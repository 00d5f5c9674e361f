/*
 * A stack of two pages, a blank placeholder and the content, switched by the state of the session
 * provider.
 */
#include "dashboard_core/kit/kit_session_gate.h"

#include "dashboard_core/session/session_state.h"

#include "design_system/tokens/colors.h"

namespace velto::core {

namespace {
bool sessionFirstLoad(const platform::AsyncValue<SessionValue> &value)
{
    // A refresh that still holds an earlier value or error does not count, so content once shown
    // is not hidden again by a reload. A failed first load shows the content too.
    return value.isLoading() && !value.hasValue() && !value.hasError();
}
} // namespace

SessionGate::SessionGate(platform::ProviderContainer &container, QWidget *content, QWidget *parent)
    : QStackedWidget(parent)
    , m_placeholder(new QWidget(this))
    , m_content(content)
{
    m_placeholder->setObjectName(QStringLiteral("SessionGatePlaceholder"));
    // A plain child widget does not paint its window colour by itself, so the palette below needs
    // this.
    m_placeholder->setAutoFillBackground(true);
    QPalette palette = m_placeholder->palette();
    palette.setColor(QPalette::Window, design::VeltoColors::of(this).canvas);
    m_placeholder->setPalette(palette);
    addWidget(m_placeholder);
    addWidget(m_content);
    // Comes last because the listener fires at once, inside the constructor, and setCurrentWidget
    // needs both pages in the stack by then.
    m_subscription = container.listen(
        sessionProvider,
        [this](const platform::AsyncValue<SessionValue> *,
               const platform::AsyncValue<SessionValue> &next) { apply(sessionFirstLoad(next)); },
        platform::ListenOptions::firingImmediately());
}

void SessionGate::apply(bool waiting)
{
    setCurrentWidget(waiting ? m_placeholder : m_content);
}

} // namespace velto::core
