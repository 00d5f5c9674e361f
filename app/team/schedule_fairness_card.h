// How evenly night work falls on women and men in the month of the shown week, how often the
// schedule's suggestions are taken, the branches flagged or frozen, and the monthly audits. The
// service works out every figure; the card only lays two answers out.
#pragma once

#include "platform/widgets/providers.h"

#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace velto::team {

class ScheduleFairnessCard : public QWidget
{
public:
    // `month`: the first day of the month, "YYYY-MM-01".
    ScheduleFairnessCard(platform::ProviderContainer &container, QString month,
                         QWidget *parent = nullptr);

    void setMonth(const QString &month);

private:
    void apply();
    void rebuild();
    void addAudits(QVBoxLayout *column, QWidget *content);

    platform::ProviderContainer &m_container;
    QString m_month;
    platform::widgets::ProviderWatcher m_watcher;
    QString m_signature;
    QString m_listened;
    bool m_auditsListened = false;
    QWidget *m_shown = nullptr;
};

} // namespace velto::team
