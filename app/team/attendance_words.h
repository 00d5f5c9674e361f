// The short glossary under the attendance totals: what late, left early, absent and half day
// mean here. Its header opens and closes it; it starts closed and is not remembered.
#pragma once

#include "state/i18n/strings.h"

#include <QWidget>

class QGridLayout;

namespace velto::kit {
class DashButton;
} // namespace velto::kit

namespace velto::team {

class AttendanceWords : public QWidget
{
    Q_OBJECT
public:
    explicit AttendanceWords(const state::Translator &t, QWidget *parent = nullptr);

    [[nodiscard]] bool isOpen() const;
    void toggle();
    [[nodiscard]] kit::DashButton *header() const { return m_header; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();

    kit::DashButton *m_header = nullptr;
    QWidget *m_body = nullptr;
    QGridLayout *m_grid = nullptr;
    std::vector<std::pair<class QLabel *, class QLabel *>> m_pairs;
    int m_columns = 0;
};

} // namespace velto::team
