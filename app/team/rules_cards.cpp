/*
 * Builds the widgets the rules cards are made of, and a preview that prices a late arrival against
 * a ladder of rungs. The widget-building functions return their result without a parent, for the
 * caller to place in a layout. In the preview, the inputs and setLadder change the held minutes,
 * pay example or tiers and then run refresh, which rewrites the outcome line, the hint under the
 * minutes and the sample rows from that state. Edits to the salary or shift are also reported
 * through a callback just before the refresh. Choosing a rung and pricing it both go through the
 * pay port.
 */
#include "team/rules_cards.h"

#include "team/data/rules_changes.h"
#include "team/data/rules_form.h"
#include "team/data/team_format.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"
#include "kit/live_region.h"
#include "kit/number_input.h"
#include "kit/select.h"
#include "kit/selected_part.h"
#include "state/format/amount_text.h"
#include "state/format/menu_text.h"
#include "state/ports/sulvane.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cmath>

namespace velto::team {

namespace {

void applyTextStyle(QLabel *label, const design::VeltoTextStyle &style)
{
    label->setFont(style.font());
}

// Painted, as the page's banner is: the tint follows the theme.
class RulesNoteBox : public QWidget
{
public:
    RulesNoteBox(bool warning)
        : m_warning(warning)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor border = m_warning ? c.warning : c.border;
        if (m_warning)
            border.setAlphaF(0.4);
        // A one-pixel line is centred on its path, so the rectangle drawn below is pulled in by
        // half a pixel on each side to keep the border whole and inside the widget.
        painter.setPen(QPen(border, 1));
        painter.setBrush(m_warning ? c.warningSoft : c.surfaceMuted);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }

private:
    bool m_warning;
};

// One rung's sample: its range at the start, what it docks at the end; the rung that caught the
// typed minutes is tinted and told as selected.
class RulesSampleRow : public QWidget
{
public:
    RulesSampleRow(const QString &range, const QString &amount, bool selected)
        : m_selected(selected)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 8, 12, 8);
        row->setSpacing(12);
        // Unselected rows are muted and the selected one keeps the full text colour. The selection
        // is fixed at construction: refresh makes new rows instead of changing these.
        m_range = rulesText(range, !selected, false);
        m_amount = rulesText(amount, !selected, false);
        for (QLabel *label : {m_range, m_amount}) {
            // Undoes the wrapping that rulesText turns on, so a range or an amount stays on one
            // line.
            label->setWordWrap(false);
            applyTextStyle(label,
                           selected ? design::DashType::bodyMedium() : design::DashType::body());
        }
        row->addWidget(m_range, 1);
        row->addWidget(m_amount, 0, Qt::AlignTrailing);
        // The row is described as one part, range and amount together, because the tint painted
        // below tells a screen reader nothing.
        kit::dashSelectedPart(this, selected, range + QStringLiteral(", ") + amount);
    }
    [[nodiscard]] QString text() const
    {
        // Read from the labels themselves, so sampleTexts reports what the row really shows.
        return m_range->text() + QStringLiteral("  ·  ") + m_amount->text();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_selected)
            return;
        QPainter painter(this);
        painter.fillRect(rect(), design::VeltoTheme::of(this).colors().infoSoft);
    }

private:
    bool m_selected;
    QLabel *m_range;
    QLabel *m_amount;
};

} // namespace

// Puts a label above a control, 6 pixels apart. The layout makes the control a child of the
// returned box, so the control is destroyed with it.
QWidget *rulesLabelled(const QString &label, QWidget *control, bool smallLabel)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(rulesText(label, false, smallLabel));
    column->addWidget(control);
    return box;
}

QLabel *rulesText(const QString &text, bool muted, bool small)
{
    // Wrapped text inside nested column layouts is asked its height many times a pass.
    auto *label = new kit::DashLabel(text);
    label->setWordWrap(true);
    applyTextStyle(label, small ? design::DashType::small() : design::DashType::body());
    if (muted) {
        QPalette palette = label->palette();
        // Changes the one palette role on a copy of the label's palette, leaving its other colours
        // as they were.
        palette.setColor(QPalette::WindowText, design::VeltoTheme::of(label).colors().textMuted);
        label->setPalette(palette);
    }
    return label;
}

// Makes a note with an icon beside wrapped text. The box itself carries the text as its accessible
// name, and the inner label can be found under the object name with "-text" added: a note named
// "x" has its words in "x-text".
QWidget *rulesNote(const QString &icon, const QString &text, bool warning,
                   const QString &objectName)
{
    auto *note = new RulesNoteBox(warning);
    note->setObjectName(objectName);
    note->setAccessibleName(text);
    auto *row = new QHBoxLayout(note);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(10);
    auto *glyph = new kit::DashIcon(icon, 16, note);
    const design::VeltoColors &c = design::VeltoTheme::of(note).colors();
    glyph->setColor(warning ? c.warning : c.textMuted);
    row->addWidget(glyph, 0, Qt::AlignTop);
    QLabel *label = rulesText(text, false, false);
    label->setObjectName(objectName + QStringLiteral("-text"));
    row->addWidget(label, 1);
    return note;
}

// Comes back empty and hidden, so it takes no room in a layout until its owner gives it text and
// shows it.
QLabel *rulesErrorLabel(const QString &objectName)
{
    auto *label = new kit::DashLabel;
    label->setObjectName(objectName);
    label->setWordWrap(true);
    applyTextStyle(label, design::DashType::small());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, design::VeltoTheme::of(label).colors().danger);
    label->setPalette(palette);
    label->hide();
    return label;
}

// Stacks a heading and then the children, in the order given, inside a card. An empty icon or hint
// adds no widget at all, so it leaves no gap. The children become the content's own through the
// layout, and the title and hint take their object names from the card's, with "-title" and
// "-hint" added.
QWidget *rulesCardFrame(const QString &title, const QString &hint, const QString &icon,
                        const std::vector<QWidget *> &children, const QString &objectName)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    auto *head = new QWidget;
    auto *headColumn = new QVBoxLayout(head);
    headColumn->setContentsMargins(0, 0, 0, 0);
    headColumn->setSpacing(4);
    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(8);
    if (!icon.isEmpty())
        titleLine->addWidget(new kit::DashIcon(icon, 16, head));
    auto *titleLabel = new kit::DashLabel(title, head);
    titleLabel->setObjectName(objectName + QStringLiteral("-title"));
    applyTextStyle(titleLabel, design::DashType::sectionTitle());
    titleLine->addWidget(titleLabel, 1);
    headColumn->addLayout(titleLine);
    if (!hint.isEmpty()) {
        QLabel *hintLabel = rulesText(hint, true, false);
        hintLabel->setObjectName(objectName + QStringLiteral("-hint"));
        headColumn->addWidget(hintLabel);
    }
    column->addWidget(head);
    for (QWidget *child : children)
        column->addWidget(child);
    auto *card = new kit::DashCard(content);
    card->setObjectName(objectName);
    return card;
}

// Takes the number of columns for a medium and for a wide window; a narrow one always gets a
// single column. Cells keep the order in which they were added.
RulesGrid::RulesGrid(int medium, int wide, QWidget *parent)
    : QWidget(parent)
    , m_medium(medium)
    , m_wide(wide)
    , m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(12);
}

void RulesGrid::addCell(QWidget *cell)
{
    m_cells.push_back(cell);
    // Zero matches no real column count, so arrange cannot take its early return and the new cell
    // is placed even when the width has not changed.
    m_columns = 0;
    arrange();
}

void RulesGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void RulesGrid::arrange()
{
    // Measured on the whole window, not on the grid, so grids in cards of different widths change
    // over together. A window 1024 wide takes the wide count, 1023 down to 640 the medium one, and
    // 639 a single column.
    const int width = window() ? window()->width() : this->width();
    const int columns = width >= 1024 ? m_wide : (width >= 640 ? m_medium : 1);
    // Resizing calls this often; the cells are laid out again only when the count changes.
    if (columns == m_columns)
        return;
    m_columns = columns;
    // Takes the cell out of the layout without deleting it or changing its parent, so it can be
    // added again below.
    for (QWidget *cell : m_cells)
        m_grid->removeWidget(cell);
    // Goes past the columns in use so that a column given up loses its stretch; otherwise, going
    // from three columns to one, the two empty ones would still claim width. It covers four
    // columns, so a larger count would need a higher bound here.
    for (int c = 0; c < 4; ++c)
        m_grid->setColumnStretch(c, c < columns ? 1 : 0);
    // Fills row by row: with two columns, the cell at index 3 lands in row 1, column 1.
    for (std::size_t i = 0; i < m_cells.size(); ++i)
        m_grid->addWidget(m_cells[i], int(i) / columns, int(i) % columns, Qt::AlignTop);
}

// Puts a rung into words: its range, the reading arrow, then its cost. A rung without an upper end
// gets the "from" wording. An amount in piastres is rounded to the nearest whole one before it is
// formatted, while day fractions and minutes are written as they stand. A kind that is not known
// is named in the text, so the rung still shows.
QString describeTier(const RuleTier &tier, const state::Translator &t,
                     const state::DashFormat &format)
{
    const QString from = state::jsNumberString(tier.from);
    const QString range
        = tier.to ? t(QStringLiteral("staff.tierRange"),
                      textArgs({{"from", from}, {"to", state::jsNumberString(*tier.to)}}))
                  : t(QStringLiteral("staff.tierFromOnly"), textArgs({{"from", from}}));
    QString cost;
    switch (tier.kind) {
    case TierKind::DayFraction:
        cost = t(QStringLiteral("staff.tierCostDay"),
                 textArgs({{"n", state::jsNumberString(tier.value)}}));
        break;
    case TierKind::Piastres:
        cost = format.fmtMoney(state::Piastres::nearest(tier.value));
        break;
    case TierKind::Minutes:
        cost = t(QStringLiteral("staff.tierCostMinutes"),
                 textArgs({{"n", state::jsNumberString(tier.value)}}));
        break;
    case TierKind::Unknown:
        cost = t(QStringLiteral("staff.kindUnknown"), textArgs({{"kind", tier.unknownKind}}));
        break;
    }
    return range + u' ' + readArrow(t) + u' ' + cost;
}

// Builds the three inputs and the result area, then refreshes once so the card opens with an
// outcome. The input handlers use refresh, which writes to m_result and m_samples, so those two
// must exist before it runs.
RulesPreviewCard::RulesPreviewCard(state::Translator t, state::DashFormat format,
                                   std::shared_ptr<state::SulvanePort> pay,
                                   std::function<void(const PayExample &)> onExample,
                                   QWidget *parent)
    : QWidget(parent)
    , m_t(std::move(t))
    , m_format(std::move(format))
    , m_pay(std::move(pay))
    , m_onExample(std::move(onExample))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *grid = new RulesGrid(3, 3, this);
    m_late = new kit::DashNumberInput;
    m_late->setObjectName(QStringLiteral("rules-preview-late"));
    m_late->setAccessibleName(m_t(QStringLiteral("staff.previewLate")));
    m_late->setRange(0, 1440);
    m_late->setStep(5);
    m_late->setDecimals(0);
    m_late->setSteppers(true);
    m_late->setCentered(true);
    m_late->setSuffix(m_t(QStringLiteral("inputs.unitMin")));
    // Spells a preset of an hour or more as a span and a shorter one in minutes: 45 keeps the
    // minutes unit, 90 goes through formatSpan. The hint set in refresh changes over at the same
    // 60.
    m_late->setPresets({5, 20, 45, 90}, [this](double minutes) {
        return minutes >= 60
                   ? formatSpan(minutes, m_t.language())
                   : state::jsNumberString(minutes) + u' ' + m_t(QStringLiteral("inputs.unitMin"));
    });
    m_late->setValue(m_minutes);
    m_late->setOnChanged([this](std::optional<double> minutes) { setMinutes(minutes); });
    m_salary = new kit::DashTextInput;
    m_salary->setObjectName(QStringLiteral("rules-preview-salary"));
    m_salary->setAccessibleName(m_t(QStringLiteral("staff.previewSalary")));
    m_salary->setValue(state::egpText(m_example.salary));
    m_salary->setSuffix(m_format.currencyLabel());
    // The frame carries the refusal under the input; the label stays the grid's own.
    m_salaryField = new kit::DashFormField;
    m_salaryField->setObjectName(QStringLiteral("rules-preview-salary-field"));
    m_salaryField->setInput(m_salary, [this](bool invalid) { m_salary->setInvalid(invalid); });
    m_salary->setOnChanged([this](const QString &typed) {
        // The sample salary is typed in pounds, read by the one amount reader; every key stays. A
        // text it refuses (a letter, a third decimal, past the largest amount) is told under the
        // field: the preview had gone on pricing the last salary it read beside a figure it never
        // read.
        const state::TypedAmount amount
            = state::readAmount(typed, state::AmountRules{false, true, 2, state::kMaxPiastres});
        // Set before the return below, so that an accepted amount clears an earlier refusal. A
        // blank field shows no error either.
        m_salaryField->setErrorText(amount.ok() || amount.blank()
                                        ? std::nullopt
                                        : std::optional<QString>(m_t(QString::fromLatin1(
                                            state::amountRefusalKey(amount.refusal)))));
        // On refused text the last accepted salary stays in the example, and neither the callback
        // nor the refresh runs.
        if (!amount.ok())
            return;
        // Stored before the callback: if the owner answers with setLadder, the same tiers and this
        // same example, that call finds nothing new and returns.
        m_example.salary = *amount.piastres;
        if (m_onExample)
            m_onExample(m_example);
        refresh();
    });
    m_shift = new kit::DashNumberInput;
    m_shift->setObjectName(QStringLiteral("rules-preview-shift"));
    m_shift->setAccessibleName(m_t(QStringLiteral("staff.previewShift")));
    m_shift->setRange(1, 24);
    m_shift->setStep(0.5);
    m_shift->setDecimals(2);
    m_shift->setSteppers(true);
    m_shift->setCentered(true);
    m_shift->setSuffix(m_t(QStringLiteral("staff.hoursUnit")));
    m_shift->setValue(double(m_example.shiftMinutes) / 60);
    m_shift->setOnChanged([this](std::optional<double> hours) {
        // An emptied field, a value that is not finite or one under an hour leaves the last shift
        // length in force.
        if (!hours || !std::isfinite(*hours) || *hours < 1)
            return;
        // Held in whole minutes: 7.5 hours gives 450, and 8.33 hours gives 499.8, rounded to 500.
        // The input is handed back the typed hours, so it goes on showing 8.33.
        m_example.shiftMinutes = std::llround(*hours * 60);
        m_shift->setValue(hours);
        if (m_onExample)
            m_onExample(m_example);
        refresh();
    });
    grid->addCell(rulesLabelled(m_t(QStringLiteral("staff.previewLate")), m_late, true));
    grid->addCell(rulesLabelled(m_t(QStringLiteral("staff.previewSalary")), m_salaryField, true));
    grid->addCell(rulesLabelled(m_t(QStringLiteral("staff.previewShift")), m_shift, true));
    column->addWidget(grid);
    // The outcome in a tinted box, told as it changes.
    auto *resultBox = new RulesNoteBox(false);
    resultBox->setObjectName(QStringLiteral("rules-preview-result-box"));
    auto *resultRow = new QHBoxLayout(resultBox);
    resultRow->setContentsMargins(12, 10, 12, 10);
    m_result = new QLabel(resultBox);
    m_result->setObjectName(QStringLiteral("rules-preview-result"));
    m_result->setWordWrap(true);
    m_result->setTextFormat(Qt::RichText);
    applyTextStyle(m_result, design::DashType::body());
    resultRow->addWidget(m_result, 1);
    column->addWidget(resultBox);
    m_samples = new kit::DashListCard(this);
    m_samples->setObjectName(QStringLiteral("rules-preview-samples"));
    column->addWidget(m_samples);
    refresh();
}

// Takes the ladder and pay example from the owner. Equal values return early, which spares
// rebuilding the rows and telling the result again.
void RulesPreviewCard::setLadder(const std::vector<RuleTier> &tiers, const PayExample &example)
{
    if (tiers == m_tiers && example.salary == m_example.salary
        && example.workingDays == m_example.workingDays
        && example.shiftMinutes == m_example.shiftMinutes)
        return;
    m_tiers = tiers;
    m_example = example;
    refresh();
}

void RulesPreviewCard::setMinutes(std::optional<double> minutes)
{
    m_minutes = minutes;
    // The input shows what its owner holds: a preset or a step reported here shows only once
    // handed back.
    m_late->setValue(minutes);
    refresh();
}

QString RulesPreviewCard::resultText() const
{
    return m_resultText;
}

QStringList RulesPreviewCard::sampleTexts() const
{
    QStringList texts;
    // By its own type: the row declares no meta-object of its own.
    for (const QWidget *widget : m_samples->findChildren<QWidget *>())
        if (const auto *row = dynamic_cast<const RulesSampleRow *>(widget))
            texts.append(row->text());
    return texts;
}

// Recomputes all that depends on the minutes, tiers and example. The outcome comes first because
// it sets m_selected, which the sample rows read further down.
void RulesPreviewCard::refresh()
{
    // An empty or non-finite entry counts as 0 minutes, and so reads as on time without a rung
    // being looked up.
    const double effective = m_minutes && std::isfinite(*m_minutes) ? *m_minutes : 0;
    QString outcome;
    // The outcome is kept twice: plain for resultText and the accessible name, and escaped with
    // markup for the rich-text label. A change to the wording has to reach both.
    QString outcomeShown;
    m_selected.reset();
    if (effective <= 0) {
        outcome = m_t(QStringLiteral("staff.previewOnTime"));
        outcomeShown = outcome.toHtmlEscaped();
    } else if (const auto caught = selectTier(*m_pay, m_tiers, effective)) {
        // The rung's number is the first equal rung's place.
        std::size_t first = *caught;
        for (std::size_t i = 0; i < m_tiers.size(); ++i)
            if (m_tiers[i] == m_tiers[*caught]) {
                first = i;
                break;
            }
        // The row tinted is the rung actually caught, while the number in the text is that of its
        // first equal. If the second and fourth rungs are equal and the fourth is caught, the text
        // gives number 2 and the fourth row is tinted.
        m_selected = int(*caught);
        const QString rung = m_t(QStringLiteral("staff.previewRung"),
                                 textArgs({{"n", QString::number(first + 1)}}))
                             + QStringLiteral(": ");
        const QString docks
            = m_t(QStringLiteral("staff.previewDocks"),
                  textArgs({{"amount", m_format.fmtMoney(state::Piastres::nearest(
                                           tierPiastres(*m_pay, m_tiers[*caught], m_example)))}}));
        outcome = rung + docks;
        outcomeShown = rung.toHtmlEscaped() + QStringLiteral("<span style=\"font-weight:600\">")
                       + docks.toHtmlEscaped() + QStringLiteral("</span>");
    } else {
        outcome = m_t(QStringLiteral("staff.previewNoRung"));
        outcomeShown = outcome.toHtmlEscaped();
    }
    // The arrow is the reading arrow of the ladder's words (readArrow), a character of the line
    // rather than an icon beside it, so it turns with the language as the words do.
    const QString lead = m_t(QStringLiteral("staff.previewLateN"),
                             textArgs({{"n", state::jsNumberString(effective)}}))
                         + QStringLiteral(" %1 ").arg(readArrow(m_t));
    m_resultText = lead + outcome;
    // The label reads its text as HTML, so translated words and amounts are escaped; a "<" in them
    // would otherwise be taken for markup.
    m_result->setText(lead.toHtmlEscaped() + outcomeShown);
    m_result->setAccessibleName(m_resultText);
    (void)m_told.said(m_result, m_resultText);
    // From 60 minutes up the hint repeats the entry as a span; below that an empty string removes
    // the hint left by an earlier value.
    m_late->setHint(m_minutes && std::isfinite(*m_minutes) && *m_minutes >= 60
                        ? QStringLiteral("= ") + formatSpan(*m_minutes, m_t.language())
                        : QString());

    m_samples->clear();
    m_samples->setVisible(!m_tiers.empty());
    QList<QWidget *> rows;
    for (std::size_t i = 0; i < m_tiers.size(); ++i) {
        const RuleTier &tier = m_tiers[i];
        // Samples the rung at its first minute, but never below 1, as 0 minutes means on time: a
        // rung from 0 is priced at 1 minute, one from 15 at 15. NaN is passed on as it is, because
        // std::max(1.0, NaN) would give 1 and price the row as a real minute.
        const double sample = std::isnan(tier.from) ? tier.from : std::max(1.0, tier.from);
        // Asks the whole ladder instead of pricing this rung directly, so where ranges overlap the
        // row shows what that minute would really cost. If no rung catches it, the amount is a
        // dash.
        const auto caught = selectTier(*m_pay, m_tiers, sample);
        const QString amount = caught ? m_format.fmtMoney(state::Piastres::nearest(
                                   tierPiastres(*m_pay, m_tiers[*caught], m_example)))
                                      : QStringLiteral("—");
        const QString from = state::jsNumberString(tier.from);
        const QString range
            = tier.to ? m_t(QStringLiteral("staff.tierRange"),
                            textArgs({{"from", from}, {"to", state::jsNumberString(*tier.to)}}))
                      : m_t(QStringLiteral("staff.tierFromOnly"), textArgs({{"from", from}}));
        // Compares places in the ladder, not rung values, so at most one row is tinted even when
        // rungs are equal. With nothing caught m_selected is empty and matches no row.
        auto *row = new RulesSampleRow(range, amount, m_selected == std::optional<int>(int(i)));
        row->setObjectName(QStringLiteral("rules-preview-sample-") + QString::number(i));
        rows.append(row);
    }
    m_samples->addRows(rows);
}

} // namespace velto::team
