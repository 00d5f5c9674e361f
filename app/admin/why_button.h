// The "why" of one capability at one place: a small button whose popover asks the service for
// its explanation each time it opens and shows the decision and each step of it.
#pragma once

#include "api/client/authz.h"

#include "kit/buttons.h"
#include "platform/widgets/providers.h"

#include <QWidget>

#include <optional>

namespace velto::kit {
class DashPopover;
} // namespace velto::kit

namespace velto::admin {

class WhyButton : public QWidget
{
public:
    WhyButton(platform::ProviderContainer &container, QString userId, QString capability,
              std::optional<QString> place, QWidget *parent = nullptr);

    void open();
    [[nodiscard]] bool isOpen() const;
    [[nodiscard]] bool loading() const { return m_loading; }
    // The popover's lines once an explanation is at hand.
    [[nodiscard]] QStringList shownLines() const;
    void explained(const std::optional<api::Explanation> &explanation,
                   const std::exception_ptr &failure);

private:
    QWidget *buildContent();

    platform::ProviderContainer &m_container;
    QString m_userId;
    QString m_capability;
    std::optional<QString> m_place;
    kit::DashIconButton *m_button = nullptr;
    kit::DashPopover *m_popover = nullptr;
    std::optional<api::Explanation> m_explanation;
    bool m_loading = false;
};

} // namespace velto::admin
