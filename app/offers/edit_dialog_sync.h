// The dialog named by the address's "edit" parameter (a record's id or "new") of the offers list
// pages: it opens once the list holds the record, closes when the parameter changes or the
// record leaves the list, and closing it removes the parameter; the same value does not open it
// again until the parameter changes.
#pragma once

#include "platform/widgets/page_navigator.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace velto::kit {
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::offers {

class EditDialogSync
{
public:
    // Shows the dialog of a value ("new" or a listed id); `close` asks the shown one to close.
    using Open = std::function<kit::DashOverlayRoute *(const QString &value)>;

    EditDialogSync(QWidget *page, std::shared_ptr<platform::widgets::PageNavigator> navigator,
                   std::function<void()> rebuild);
    ~EditDialogSync();

    // `listed`: the ids of the list, or none while it has no value.
    void sync(const std::optional<QStringList> &listed, bool mayCreate, const Open &open,
              const std::function<void()> &close);
    // Sets the parameter, or removes it, keeping the rest of the address.
    void set(const std::optional<QString> &value);
    [[nodiscard]] bool showing() const;

private:
    QWidget *m_page;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    std::function<void()> m_rebuild;
    std::optional<QString> m_open;
    std::optional<QString> m_handled;
    QPointer<kit::DashOverlayRoute> m_route;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace velto::offers
