// The dialog that makes or edits one kitchen station: its name, its printer and its switches.
// Untouched, it follows the stored station.
#pragma once

#include "settings/data/kitchen.h"

#include "pages/form_dialog.h"

#include <QPointer>

#include <optional>

namespace velto::settings {

class StationDialog : public pages::FormDialog
{
    Q_OBJECT
public:
    StationDialog(platform::ProviderContainer &container, QString branchId,
                  std::optional<api::KitchenStation> station, kit::DashOverlayRoute *route,
                  QPointer<QWidget> opener);

protected:
    void follow() override;
    void stateChanged() override;

private:
    QString m_branchId;
    std::optional<api::KitchenStation> m_station;
};

// Opens the dialog over `context`; none is a new station. The route ends when it closes.
kit::DashOverlayRoute *showStationDialog(QWidget *context, platform::ProviderContainer &container,
                                         QString branchId,
                                         std::optional<api::KitchenStation> station);

} // namespace velto::settings
