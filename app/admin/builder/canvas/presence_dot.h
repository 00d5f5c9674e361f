// A device slot's presence as the cards show it, for panels beside the canvas: the 8 × 8 mark
// (a dot in the success colour, a faded dot, a dashed ring) 4 before its words, which read in
// the success colour while online.
#pragma once

#include "state/branch_plan/model.h"

#include <QString>
#include <QWidget>

class QLabel;

namespace velto::admin::builder {

class PresenceDot : public QWidget
{
    Q_OBJECT
public:
    PresenceDot(state::PresenceTone tone, const QString &label, QWidget *parent = nullptr);

    [[nodiscard]] state::PresenceTone tone() const { return m_tone; }
    [[nodiscard]] QLabel *labelWidget() const { return m_label; }

private:
    state::PresenceTone m_tone;
    QLabel *m_label;
};

} // namespace velto::admin::builder
