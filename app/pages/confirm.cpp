#include "pages/confirm.h"

#include "kit/overlays.h"

#include <QPointer>
#include <QWidget>

namespace velto::pages {

void confirmThen(QWidget *page, const QString &title, const QString &description,
                 const QString &confirmLabel, const QString &cancelLabel, bool destructive,
                 std::function<void()> confirmed)
{
    kit::DashOverlayRoute *route
        = kit::showDashConfirm(page, title, description, confirmLabel, cancelLabel, destructive);
    QPointer<QWidget> guard(page);
    route->onFinished(
        [guard, confirmed = std::move(confirmed)](const std::optional<QVariant> &result) {
            if (guard && result && result->toBool())
                confirmed();
        });
}

} // namespace velto::pages
