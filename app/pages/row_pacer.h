// A list's rows made a few a turn: as many as the run so far leaves room for in the rows' budget
// (`kRowsBudget`), the rest in the runs after the loop has rested (pages/paced_timer.h), so a
// list of many rows (or of rows dear to make and lay out) never holds the window past a frame.
// The form host's lines make theirs within the same budget (pages/form_lines_made.cpp). Outside the
// app's turn clock (tests, tools) a run reads as just begun and every row comes at once.
#pragma once

#include <QObject>

#include <chrono>
#include <functional>

class QTimer;

namespace velto::pages {

class RowPacer
{
public:
    // `makeNext` makes the next row still to come and answers whether more are left after it.
    RowPacer(QObject *owner, std::function<bool()> makeNext);

    // Makes rows within the budget (at least one), the rest after rests.
    void run();
    // Makes every row still to come now (a refusal that names a row not made yet).
    void finish();
    // Forgets the rows to come (the section starts over).
    void stop();
    // Rows are still to come.
    [[nodiscard]] bool pending() const { return m_pending; }

private:
    void make(bool all);

    std::function<bool()> m_makeNext;
    QTimer *m_timer;
    bool m_pending = false;
    // What the last row took: the next is not begun when it would end past the budget.
    std::chrono::nanoseconds m_lastRow{0};
};

} // namespace velto::pages
