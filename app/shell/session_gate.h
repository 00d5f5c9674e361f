// The session gate around the app's content: while the session's first load runs (no value, no
// error) it shows a plain area in the page background colour; otherwise the content.
#pragma once

#include "platform/provider_container.h"

#include <QStackedWidget>

namespace velto::shell {

class SessionGate : public QStackedWidget
{
public:
    SessionGate(platform::ProviderContainer &container, QWidget *content,
                QWidget *parent = nullptr);
    [[nodiscard]] bool showsContent() const { return currentWidget() == m_content; }

private:
    void apply(bool waiting);

    QWidget *m_placeholder;
    QWidget *m_content;
    platform::ProviderSubscription m_subscription;
};

} // namespace velto::shell
