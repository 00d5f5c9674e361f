/*
 * Builds a collapsible panel that explains four attendance terms, each paired with its meaning.
 * The constructor makes all labels once, already translated, and leaves the body hidden until the
 * header button's action flips it. Label placement is separate from creation: one routine puts the
 * stored pairs into the grid, first at construction and again whenever a resize crosses the width
 * limit. The rounded card behind them is painted by the widget itself.
 */
#include "team/attendance_words.h"

#include "kit/buttons.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velto::team {

AttendanceWords::AttendanceWords(const state::Translator &t, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("attendance-words"));
    // Its own height, never squeezed by the table under it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    // Made without a parent; adding it to the column layout below gives it to this panel, which
    // then owns it.
    m_header = new kit::DashButton(t(QStringLiteral("records.wordsTitle")));
    m_header->setObjectName(QStringLiteral("attendance-words-toggle"));
    m_header->setVariant(kit::DashButtonVariant::Ghost);
    m_header->setIcon(QStringLiteral("info"));
    m_header->setIconSizePx(16);
    m_header->setFixedHeight(44);
    m_header->setAction([this] { toggle(); });
    column->addWidget(m_header, 0, Qt::AlignLeading);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("attendance-words-body"));
    m_grid = new QGridLayout(m_body);
    m_grid->setContentsMargins(16, 4, 16, 16);
    m_grid->setHorizontalSpacing(16);
    m_grid->setVerticalSpacing(8);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    const std::pair<const char *, const char *> words[] = {
        {"records.late", "records.wordLate"},
        {"records.leftEarly", "records.wordEarly"},
        {"staff.att_absent", "records.wordAbsent"},
        {"staff.att_half_day", "records.wordHalf"},
    };
    for (const auto &[term, meaning] : words) {
        auto *termLabel = new QLabel(t(QString::fromLatin1(term)), m_body);
        QFont strong = design::DashType::body().font();
        strong.setBold(true);
        termLabel->setFont(strong);
        auto *meaningLabel = new QLabel(t(QString::fromLatin1(meaning)), m_body);
        meaningLabel->setWordWrap(true);
        meaningLabel->setFont(design::DashType::body().font());
        QPalette muted = meaningLabel->palette();
        muted.setColor(QPalette::WindowText, c.textMuted);
        meaningLabel->setPalette(muted);
        // Kept in reading order, since arrange() derives grid rows from this order.
        m_pairs.emplace_back(termLabel, meaningLabel);
    }
    column->addWidget(m_body);
    m_body->hide();
    arrange();
}

bool AttendanceWords::isOpen() const
{
    // Asks whether the body is hidden relative to this panel, so the answer holds even while the
    // panel or its window is not on screen.
    return m_body->isVisibleTo(this);
}

void AttendanceWords::toggle()
{
    m_body->setVisible(!isOpen());
    // Read again after the change, so the header gets the new state.
    m_header->setExpanded(isOpen());
}

void AttendanceWords::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

// Two columns, the terms as wide as the widest, from 640 wide; else each term over its meaning.
void AttendanceWords::arrange()
{
    const int columns = width() >= 640 ? 2 : 1;
    // Resizes on the same side of the limit, say 700 to 900, leave the grid untouched.
    if (columns == m_columns)
        return;
    m_columns = columns;
    for (const auto &[term, meaning] : m_pairs) {
        // Removal only takes the labels out of the grid; they remain children of the body and are
        // placed again below.
        m_grid->removeWidget(term);
        m_grid->removeWidget(meaning);
    }
    int row = 0;
    for (const auto &[term, meaning] : m_pairs) {
        if (columns == 2) {
            m_grid->addWidget(term, row, 0, Qt::AlignTop | Qt::AlignLeading);
            m_grid->addWidget(meaning, row, 1);
            ++row;
        } else {
            // Stacked pairs use two rows each: the second pair takes rows 2 and 3, against row 1
            // side by side.
            m_grid->addWidget(term, row++, 0, 1, 2);
            m_grid->addWidget(meaning, row++, 0, 1, 2);
        }
    }
    m_grid->setColumnStretch(0, 0);
    m_grid->setColumnStretch(1, columns == 2 ? 1 : 0);
}

void AttendanceWords::paintEvent(QPaintEvent *)
{
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(c.border, 1));
    painter.setBrush(c.surface);
    // The half-pixel inset keeps the 1-wide stroke inside the widget: at width 100 the outline
    // runs from 0.5 to 99.5 and covers 0 to 100.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

} // namespace velto::team
