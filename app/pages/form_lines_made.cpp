// The host's lines' rows made a few a turn (pages/form_lines.h): the lines shown from the draft,
// their rows made in order within each stretch's budget, the rest in the turns after.
#include "pages/form_lines.h"

#include "pages/form_lines_row.h"
#include "pages/paced_timer.h"

#include "platform/widgets/turn_clock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <utility>

namespace velto::pages {

using namespace formlines;

namespace {

int g_making = 0;
QElapsedTimer g_makingSince;
// What the stretch's last row took to make: the next is not begun when it would end past the
// budget.
std::chrono::nanoseconds g_lastRow{0};
// Whether the stretch makes rows into lines on screen (the outermost lines' making says).
bool g_onScreen = false;

// Rows made while one is alive share its stretch's budget: lines inside a line are made within
// the outer lines' making.
class MakingRows
{
public:
    explicit MakingRows(bool onScreen)
    {
        if (g_making++ == 0) {
            g_makingSince.start();
            g_lastRow = std::chrono::nanoseconds(0);
            g_onScreen = onScreen;
        }
    }
    ~MakingRows() { --g_making; }
    MakingRows(const MakingRows &) = delete;
    MakingRows &operator=(const MakingRows &) = delete;
};

bool rowsBudgetSpent()
{
    // The run of the loop so far where the app times it, else the making's own time.
    const std::chrono::nanoseconds own{g_makingSince.isValid() ? g_makingSince.nsecsElapsed() : 0};
    // Rows made on screen are shown, laid out and painted in the same run, which costs about
    // what making them did: that is counted too.
    const std::chrono::nanoseconds after = g_onScreen ? own : std::chrono::nanoseconds(0);
    return std::max(own, platform::widgets::TurnClock::runElapsed()) + after + g_lastRow
           >= kRowsBudget;
}

// The rows' column held while rows made on screen show, then laid out once with the layouts
// above it: each row shown on screen would have Qt lay out every layout up to the window again.
class HeldColumn
{
public:
    HeldColumn(QLayout *column, bool hold)
        : m_column(hold && column->isEnabled() && column->parentWidget()->isVisible() ? column
                                                                                      : nullptr)
    {
        if (m_column)
            m_column->setEnabled(false);
    }
    ~HeldColumn()
    {
        if (!m_column)
            return;
        m_column->setEnabled(true);
        m_column->invalidate();
        // As showing a widget does: each layout from the column's up to the window's, in place
        // before the window paints.
        for (QWidget *widget = m_column->parentWidget(); widget && widget->isVisible();
             widget = widget->parentWidget()) {
            if (QLayout *layout = widget->layout())
                layout->activate();
            if (widget->isWindow())
                break;
        }
        // The rows shown asked for their repaint by posted events, served after the frame that
        // paints them anyway: asked now, they fall in that frame.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    }
    HeldColumn(const HeldColumn &) = delete;
    HeldColumn &operator=(const HeldColumn &) = delete;

private:
    QLayout *m_column;
};

} // namespace

bool FormLines::rowsComing() const
{
    for (int index = 0; index < int(m_rows.size()); ++index) {
        if (rowPending(index))
            return true;
        for (const FormLines *inner : std::as_const(m_rows[std::size_t(index)].inner))
            if (inner->rowsComing())
                return true;
    }
    return false;
}

void FormLines::rebuild()
{
    for (std::size_t index = 0; index < m_rows.size(); ++index)
        if (m_rows[index].widget)
            m_remake[index] = 1;
}

void FormLines::fitRows(int count)
{
    if (!m_field || !m_field->subForm)
        count = 0;
    while (int(m_rows.size()) > count) {
        if (QWidget *widget = m_rows.back().widget) {
            m_rowsColumn->removeWidget(widget);
            // Later: the press that removed the line comes from one of its buttons.
            widget->hide();
            widget->deleteLater();
        }
        m_rows.pop_back();
        m_remake.pop_back();
    }
    // The rows kept show the lines now at their places; the new lines' rows are to come.
    m_rows.resize(std::size_t(count));
    m_remake.resize(std::size_t(count), 0);
}

bool FormLines::rowPending(int index) const
{
    return !m_rows[std::size_t(index)].widget || m_remake[std::size_t(index)] != 0;
}

void FormLines::makeRows(bool atLeastOne)
{
    bool made = false;
    for (int index = 0; index < int(m_rows.size()); ++index) {
        if (!rowPending(index))
            continue;
        if (rowsBudgetSpent() && (made || !atLeastOne))
            return;
        makeRow(index);
        made = true;
    }
}

void FormLines::makeRow(int index)
{
    // Off screen, an empty box is shown first, while that costs nothing, and the rows then show
    // with the list.
    if (m_rowsBox->isHidden() && !isVisible())
        m_rowsBox->show();
    QElapsedTimer making;
    making.start();
    Row made = buildRow(index);
    Row &row = m_rows[std::size_t(index)];
    QString focused;
    if (QWidget *old = row.widget) {
        // Made again for the other width: the new row takes the old one's place, and the focus
        // the old one held.
        const QWidget *focus = QApplication::focusWidget();
        for (auto it = row.fields.cbegin(); it != row.fields.cend() && focus; ++it)
            if ((*it)->isAncestorOf(focus))
                focused = it.key();
        delete m_rowsColumn->replaceWidget(old, made.widget);
        old->hide();
        old->deleteLater();
    } else {
        int at = 0;
        for (int before = 0; before < index; ++before)
            at += m_rows[std::size_t(before)].widget ? 1 : 0;
        m_rowsColumn->insertWidget(at, made.widget);
    }
    // Hidden until its line says it shows: a widget made in a box on screen would otherwise show
    // once the layout gets to it, whatever its line says.
    made.widget->hide();
    row = std::move(made);
    m_remake[std::size_t(index)] = 0;
    g_lastRow = std::chrono::nanoseconds(making.nsecsElapsed());
    if (!focused.isEmpty()) {
        const QVariantList lines = current();
        if (index < lines.size()) {
            m_showing = true;
            showRow(row, FormLine(index, lines[index].toMap()), int(lines.size()));
            m_showing = false;
        }
        (void)focusEntry(index, focused);
    }
}

FormLines::Row *FormLines::madeRow(int index)
{
    if (index < 0 || index >= int(m_rows.size()))
        return nullptr;
    Row &row = m_rows[std::size_t(index)];
    if (!rowPending(index))
        return &row;
    const QVariantList lines = current();
    if (index >= lines.size())
        return nullptr;
    {
        const MakingRows making(isVisible());
        const HeldColumn held(m_rowsColumn, true);
        makeRow(index);
        m_showing = true;
        showRow(row, FormLine(index, lines[index].toMap()), int(lines.size()));
        m_showing = false;
        setVisibleIfChanged(m_rowsBox, true);
    }
    showErrors();
    if (!m_more->isActive())
        m_more->start();
    return &row;
}

void FormLines::show(const QVariant &value, bool atLeastOne)
{
    const QVariantList lines = value.toList();
    {
        const MakingRows making(isVisible());
        fitRows(int(lines.size()));
        const int count = int(m_rows.size());
        bool coming = false;
        for (int index = 0; index < count && !coming; ++index)
            coming = rowPending(index);
        const HeldColumn held(m_rowsColumn, coming);
        // Rows already coming are the turns' after this: an edit meanwhile (a key typed) makes
        // none, so its turn stays short.
        const bool rowsHeld = std::exchange(m_rowsHeld, false);
        if (!rowsHeld && (atLeastOne || !m_more->isActive()))
            makeRows(atLeastOne);
        m_showing = true;
        for (int index = 0; index < count; ++index)
            if (Row &row = m_rows[std::size_t(index)]; row.widget)
                showRow(row, FormLine(index, lines[index].toMap()), count);
        m_showing = false;
        // Out of sight while no line shows, as an empty column of lines took no room.
        setVisibleIfChanged(m_rowsBox,
                            std::any_of(m_rows.begin(), m_rows.end(), [](const Row &row) {
                                return row.widget && !row.widget->isHidden();
                            }));
        bool left = false;
        for (int index = 0; index < count && !left; ++index)
            left = rowPending(index);
        if (left && !m_more->isActive())
            m_more->start();
    }
    if (m_footerValue)
        m_footerValue->setText(m_spec.footer(lines));
    if (m_empty)
        m_empty->setVisible(lines.isEmpty());
    const bool adding = !m_spec.fixed && m_editable;
    m_add->setVisible(adding && m_spec.adds.empty() && m_spec.pick.isEmpty());
    for (kit::DashButton *button : m_adds)
        button->setVisible(adding);
    showPicker(lines);
    showErrors();
    // A change of the lines shows their checks from then on (the first lines shown are the
    // record's, or the dialog's own filling).
    const bool changed = m_shown && lines != m_lastShown;
    m_shown = true;
    m_lastShown = lines;
    if (m_spec.checksAsTyped && changed) {
        const FormLines *root = this;
        while (root->m_outer)
            root = root->m_outer;
        (void)m_view.draft().tryFields({root->m_key});
    }
}

} // namespace velto::pages
