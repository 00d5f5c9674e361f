// A waiting body: a spinner centred across its width with room above and below, where a dialog
// or section has nothing to show until its first answer.
#pragma once

#include "design/tokens/spacing.h"

#include <QWidget>

namespace velto::design {
class VeltoSpinner;
}

namespace velto::kit {

class DashSpinnerBlock : public QWidget
{
    Q_OBJECT
public:
    explicit DashSpinnerBlock(double size = 20, int space = design::VeltoSpace::section,
                              QWidget *parent = nullptr);

    [[nodiscard]] design::VeltoSpinner *spinner() const { return m_spinner; }

private:
    design::VeltoSpinner *m_spinner;
};

} // namespace velto::kit
