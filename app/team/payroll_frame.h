// What every payroll money dialog and reason prompt shares on the page layer's form dialog: the
// payroll's error text of a failure, the "/staff" reads made stale once the service took it, the
// ghost cancel and the dialogs' width.
#pragma once

#include "team/data/payroll_errors.h"

#include "pages/form_dialog.h"

namespace velto::team {

[[nodiscard]] pages::FormHostSpec payrollHost(platform::ProviderContainer &container, QString name,
                                              PayrollErrorContext errors = {});
[[nodiscard]] pages::FormDialogSpec payrollFrame(QString title, QString hint,
                                                 QString saveLabel = {}, bool destructive = false);

// Opens a payroll dialog made by `make` in a dialog route.
kit::DashOverlayRoute *showPayrollDialog(QWidget *context,
                                         std::function<QWidget *(kit::DashOverlayRoute *)> make);

} // namespace velto::team
