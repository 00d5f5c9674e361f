/*
 * Builds the card that shows how far a pay period has come: three steps side by side, a line under
 * them and one sentence saying what comes next. payrollSteps lays it out and asks payrollStepState
 * for the state of each step, which sets the marker's look, the label's muting and the selected
 * mark. payrollNextKey chooses the closing sentence from the phase and the head counts. The card
 * keeps no link to the period, so a change of phase or counts needs a new card.
 */
#include "team/payroll_steps.h"

#include "team/rules_cards.h"

#include "kit/display.h"
#include "kit/selected_part.h"
#include "state/i18n/strings.h"

#include "design/clipped_text.h"
#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/colors.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velto::team {

namespace {

// A step's 24-pixel circle: done filled with a check, current in the accent with its number, to
// come ringed with its number. Drawn only: the step itself is what is read aloud.
class PayrollStepMarker : public QWidget
{
public:
    PayrollStepMarker(int number, StepState state, QWidget *parent)
        : QWidget(parent)
        , m_number(number)
        , m_state(state)
    {
        setFixedSize(kSize, kSize);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    static constexpr int kSize = 24;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side, so the one-pixel ring of a step to come falls inside the
        // widget and isn't clipped: 24 wide becomes 0.5 to 23.5.
        const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        switch (m_state) {
        case StepState::Done: {
            painter.setPen(Qt::NoPen);
            // Three tenths of the way from the success colour to the text colour. The icon painter
            // is given the same fill, so the two must change together.
            const QColor fill = design::lerpColor(c.success, c.text, 0.3);
            painter.setBrush(fill);
            painter.drawEllipse(circle);
            design::paintVeltoIcon(painter, QRectF(6, 6, 12, 12), QStringLiteral("check"), c.onInk,
                                   fill, layoutDirection() == Qt::RightToLeft);
            // A done step shows no number, so it leaves before the text below; the other two cases
            // choose the pen for that text.
            return;
        }
        case StepState::Current:
            painter.setPen(Qt::NoPen);
            painter.setBrush(c.accent);
            painter.drawEllipse(circle);
            painter.setPen(c.onAccent);
            break;
        case StepState::ToCome:
            painter.setPen(QPen(c.border, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(circle);
            painter.setPen(c.textMuted);
            break;
        }
        painter.setFont(design::DashType::smallStrong().font());
        painter.drawText(rect(), Qt::AlignCenter, QString::number(m_number));
    }

private:
    int m_number;
    StepState m_state;
};

} // namespace

// With 10 people, an approved period asks for the first payment at 0 paid, for the rest at 4, and
// reports done at 10. The blocked count matters only while the period is open.
QString payrollNextKey(PayPhase phase, qint64 blocked, qint64 paid, qint64 people)
{
    switch (phase) {
    case PayPhase::Open:
        return blocked < 1 ? QStringLiteral("sulvaneOps.payNextApprove")
                           : QStringLiteral("sulvaneOps.payNextBlocked");
    case PayPhase::Approved:
        // Tested before the comparison with people, or an approved period with nobody in it (0 of
        // 0) would be told as done.
        if (paid == 0)
            return QStringLiteral("sulvaneOps.payNextPayFirst");
        return paid < people ? QStringLiteral("sulvaneOps.payNextPayRest")
                             : QStringLiteral("sulvaneOps.payNextDone");
    case PayPhase::Paid:
        break;
    }
    return QStringLiteral("sulvaneOps.payNextClosed");
}

// Compares the step with the phase's number, so PayPhase must count from 0 in the order of the
// steps. In the approved phase (1), step 0 is done, 1 is current and 2 is to come. In the paid
// phase step 2 equals the phase and would read as current; the extra test makes it done.
StepState payrollStepState(int step, PayPhase phase)
{
    const int p = int(phase);
    if (step < p || (step == 2 && phase == PayPhase::Paid))
        return StepState::Done;
    return step == p ? StepState::Current : StepState::ToCome;
}

// Not the dialogs' row of steps (pages/form_step_row.h): these carry a line each and are all
// done once the period is paid.
QWidget *payrollSteps(const state::Translator &t, PayPhase phase, qint64 blocked, qint64 paid,
                      qint64 people)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *steps = new QHBoxLayout;
    steps->setSpacing(8);
    const char *labels[]
        = {"sulvaneOps.stepEstimate", "sulvaneOps.stepApproved", "sulvaneOps.stepPaid"};
    const char *lines[]
        = {"sulvaneOps.stepEstimateSub", "sulvaneOps.stepApprovedSub", "sulvaneOps.stepPaidSub"};
    for (int i = 0; i < 3; ++i) {
        const StepState state = payrollStepState(i, phase);
        auto *step = new QWidget(content);
        step->setObjectName(state == StepState::Current ? QStringLiteral("payroll-step-current")
                                                        : QStringLiteral("payroll-step-%1").arg(i));
        auto *box = new QHBoxLayout(step);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(8);
        auto *marker = new PayrollStepMarker(i + 1, state, step);
        marker->setObjectName(QStringLiteral("payroll-step-marker-%1").arg(i));
        box->addWidget(marker, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        const QString label = t(QString::fromLatin1(labels[i]));
        texts->addWidget(rulesText(label, state == StepState::ToCome, false));
        // Once the period has left the open phase the third step counts payments, such as 4 of 10,
        // instead of showing its fixed line.
        const QString sub
            = i == 2 && phase != PayPhase::Open ? t(
                  QStringLiteral("sulvaneOps.paidOf"),
                  textArgs({{"paid", QString::number(paid)}, {"people", QString::number(people)}}))
                                                : t(QString::fromLatin1(lines[i]));
        texts->addWidget(rulesText(sub, true, true));
        box->addLayout(texts, 1);
        kit::dashSelectedPart(step, state == StepState::Current,
                              label + QStringLiteral(", ") + sub);
        steps->addWidget(step, 1);
    }
    column->addLayout(steps);
    auto *line = new design::VeltoHairline(true, content);
    line->setObjectName(QStringLiteral("payroll-steps-line"));
    column->addWidget(line);
    QLabel *next = rulesText(t(QStringLiteral("sulvaneOps.nextLabel")) + u' '
                                 + t(payrollNextKey(phase, blocked, paid, people)),
                             false, false);
    next->setObjectName(QStringLiteral("payroll-next"));
    column->addWidget(next);
    auto *card = new kit::DashCard(content, nullptr, 16);
    card->setObjectName(QStringLiteral("payroll-steps"));
    card->setAccessibleName(t(QStringLiteral("sulvaneOps.payrollSteps")));
    return card;
}

} // namespace velto::team
