/*
 * Centres a spinner across the width with a stretch on either side, and keeps the same space above
 * and below it.
 */
#include "kit/spinner_block.h"

#include "design/states.h"

#include <QHBoxLayout>

namespace velto::kit {

DashSpinnerBlock::DashSpinnerBlock(double size, int space, QWidget *parent)
    : QWidget(parent)
    , m_spinner(new design::VeltoSpinner(size))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, space, 0, space);
    row->addStretch();
    row->addWidget(m_spinner);
    row->addStretch();
}

} // namespace velto::kit
