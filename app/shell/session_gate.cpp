/*
 * Stacks a blank page and the content and shows the one that fits the session: a change of
 * sessionProvider goes through sessionFirstLoad to apply, which turns the page.
 */
#include "shell/session_gate.h"

#include "state/session/state.h"

#include "design/tokens/colors.h"

namespace velto::shell {

namespace {
bool sessionFirstLoad(const platform::AsyncValue<state::SessionValue> &value)
{
    // A reload with a value or an error at hand does not count, so the content stays up.
    return value.isLoading() && !value.hasValue() && !value.hasError();
}
} // namespace

SessionGate::SessionGate(platform::ProviderContainer &container, QWidget *content, QWidget *parent)
    : QStackedWidget(parent)
    , m_placeholder(new QWidget(this))
    , m_content(content)
{
    m_placeholder->setObjectName(QStringLiteral("SessionGatePlaceholder"));
    m_placeholder->setAutoFillBackground(true);
    QPalette palette = m_placeholder->palette();
    palette.setColor(QPalette::Window, design::VeltoColors::of(this).canvas);
    m_placeholder->setPalette(palette);
    addWidget(m_placeholder);
    addWidget(m_content);
    // Subscribed after both pages are added, since the listener's first call comes at once and
    // turns to one of them.
    m_subscription = container.listen(
        state::sessionProvider,
        [this](const platform::AsyncValue<state::SessionValue> *,
               const platform::AsyncValue<state::SessionValue> &next) {
            apply(sessionFirstLoad(next));
        },
        platform::ListenOptions::firingImmediately());
}

void SessionGate::apply(bool waiting)
{
    setCurrentWidget(waiting ? m_placeholder : m_content);
}

} // namespace velto::shell
