// One employee's payslip in the shown period, in a side panel named by the address ("?slip="):
// its lines with their notes, the net and what carries over, the PDF, and while the current
// period is open the changes to its lines (a bonus or a deduction added, a rule's deduction
// waived, restored or overridden, a manual line deleted). It follows the shown period and closes
// itself once when a settled read of it no longer has its employee; meanwhile it keeps what it
// shows.
#pragma once

#include "team/data/payroll_lines.h"

#include "platform/widgets/providers.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace velto::kit {
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::team {

class PayslipSheet : public QWidget
{
public:
    PayslipSheet(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                 QString employeeId, const QString &title, QWidget *parent = nullptr);

    // Who may change which line, while the sheet is editable.
    [[nodiscard]] static bool mayTouch(const PayLine &line, bool mayBonus, bool mayDeduct);
    void remove(const PayLine &line);
    void downloadPdf();
    [[nodiscard]] bool closing() const { return m_closing; }

private:
    void apply();
    [[nodiscard]] QWidget *lineRow(const PayLine &line, bool mayBonus, bool mayDeduct);

    platform::ProviderContainer &m_container;
    QPointer<kit::DashOverlayRoute> m_route;
    QString m_employeeId;
    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_column = nullptr;
    QString m_signature;
    bool m_closing = false;
};

} // namespace velto::team
