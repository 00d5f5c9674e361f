/*
 * Shows how evenly a month's shifts fall between genders and branches, followed by the audits of
 * past months, in one card. apply() is the way in for the constructor, a change of month and every
 * change of a watched provider: it watches the data, sums up its state in a signature and calls
 * rebuild() when that differs from the last one. rebuild() throws the old card away and makes a
 * new one from the same providers, ending with addAudits(). The two sets of data load and fail
 * separately, so one can show figures while the other shows an error or a skeleton.
 */
#include "team/schedule_fairness_card.h"

#include "team/data/schedule_panels.h"
#include "team/data/team_errors.h"
#include "team/data/team_format.h"
#include "team/refresh_toast.h"

#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/heading_role.h"
#include "kit/icon.h"
#include "kit/more_row.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/scope/state.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velto::team {

namespace {

// A table row: a hairline on top of every body row.
class HairlineRow : public QWidget
{
public:
    // `body` is false for the heading row, which then draws no line.
    HairlineRow(bool body, QWidget *parent)
        : QWidget(parent)
        , m_body(body)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_body)
            return;
        // The colour is looked up at each paint, so a repaint after a change of theme uses the new
        // divider.
        QPainter painter(this);
        painter.setPen(QPen(design::VeltoTheme::of(this).colors().divider, 1));
        painter.drawLine(0, 0, width(), 0);
    }

private:
    bool m_body;
};

// A wrapped line of the card's tables. Laying out the card asks each line's height at a width
// many times over (rows in a card in the page's column); the line keeps what it worked out for
// its text, font and margins as they stand.
class FairnessLabel : public QLabel
{
public:
    using QLabel::QLabel;

    // The cached heights hold for one text, font and set of margins. Anything else that alters the
    // height, such as word wrap, isn't compared here and has to be set before the first height is
    // asked, as fairnessText does.
    [[nodiscard]] int heightForWidth(int width) const override
    {
        // The check is made on asking, not on setting, so no setter needs overriding. A difference
        // in one of the three drops the heights of every width, as they were all measured with the
        // old values.
        if (m_text != text() || m_font != font() || m_margins != contentsMargins()) {
            m_heights.clear();
            m_text = text();
            m_font = font();
            m_margins = contentsMargins();
        }
        // Asked for width 300 twice, the label measures its text once and finds the second answer
        // here.
        const auto found = m_heights.constFind(width);
        if (found != m_heights.constEnd())
            return *found;
        const int height = QLabel::heightForWidth(width);
        m_heights.insert(width, height);
        return height;
    }

private:
    // Mutable because heightForWidth() is const and still has to fill the cache.
    mutable QString m_text;
    mutable QFont m_font;
    mutable QMargins m_margins;
    mutable QHash<int, int> m_heights;
};

// The parent may be null for a label that goes into a table: fairnessTableRow gives it its row as
// parent.
QLabel *fairnessText(const QString &text, const design::VeltoTextStyle &style, const QColor &colour,
                     QWidget *parent)
{
    auto *label = new FairnessLabel(text, parent);
    kit::styleLabel(label, style, colour);
    label->setWordWrap(true);
    return label;
}

// Marked left to right, so that the figure keeps its reading order inside right-to-left text.
QString fairnessNumber(qint64 value)
{
    return state::ltr(QString::number(value));
}

// One row of cells: the first at the start, the others at the end, widths by weight.
QWidget *fairnessTableRow(const std::vector<QWidget *> &cells, const std::vector<int> &weights,
                          bool body, QWidget *parent)
{
    // `parent` must not be null, since the layout direction is read from it below. The row takes
    // over the cells, which may come without a parent.
    auto *row = new HairlineRow(body, parent);
    auto *layout = new QHBoxLayout(row);
    // A body row has 8 above and below, the first 8 keeping the text off its hairline; the heading
    // row has none above and 4 below.
    layout->setContentsMargins(0, body ? 8 : 0, 0, body ? 8 : 4);
    layout->setSpacing(8);
    // Cells and weights are read by the same index, so there must be at least as many weights as
    // cells, and no cell may be null.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cells[i]->setParent(row);
        // Each row is a layout of its own, so columns line up only if no cell's content affects
        // its width. Ignored drops the width hint and leaves the split to the weights; with
        // Preferred, a long branch name would widen the first column of its own row alone.
        cells[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // A label resolves "leading" and "trailing" by its own text's direction, so a figure on an
        // Arabic page would go to the wrong side: the side comes from the row's direction.
        if (auto *label = dynamic_cast<QLabel *>(cells[i]))
            label->setAlignment(Qt::AlignVCenter
                                | (i == 0 ? kit::dashStartEdge(parent->layoutDirection())
                                          : kit::dashEndEdge(parent->layoutDirection())));
        // Only a vertical alignment is given, so the cell fills its column's width and the label's
        // own alignment decides the side. A cell of one line stands in the middle beside one that
        // wraps.
        layout->addWidget(cells[i], weights[i], Qt::AlignVCenter);
    }
    return row;
}

} // namespace

ScheduleFairnessCard::ScheduleFairnessCard(platform::ProviderContainer &container, QString month,
                                           QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_month(std::move(month))
    , m_watcher(this, container, [this] { apply(); })
{
    // The column has to exist before apply() runs, because rebuild() adds the card to layout().
    setObjectName(QStringLiteral("fairness-card"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    apply();
}

void ScheduleFairnessCard::setMonth(const QString &month)
{
    // The same month again does nothing, so a caller may set it on every refresh of its own.
    if (month == m_month)
        return;
    // Set before apply(), which asks for the provider of m_month.
    m_month = month;
    apply();
}

void ScheduleFairnessCard::apply()
{
    // What is watched here makes apply() run again on a change; rebuild() and addAudits() only
    // read the same providers.
    const state::Translator t = m_watcher.watch(state::tProvider);
    (void)m_watcher.watch(state::formatProvider);
    const auto fairness = m_watcher.watch(scheduleFairnessProvider(m_month));
    const auto audits = m_watcher.watch(scheduleFairnessAuditsProvider);
    // apply() runs on every change, so a listener added without this check would pile up and tell
    // one failure several times. The month is remembered because each month has a provider of its
    // own.
    if (m_listened != m_month) {
        m_listened = m_month;
        listenStaffRefreshFailure(m_watcher, this, scheduleFairnessProvider(m_month));
    }
    // The audits don't depend on the month, so one listener does for the card's whole life.
    if (!m_auditsListened) {
        m_auditsListened = true;
        listenStaffRefreshFailure(m_watcher, this, scheduleFairnessAuditsProvider);
    }
    // Values go in by address, not by content: a new result is a new object, and a run that finds
    // the same objects leaves the widgets alone. In English, "en|00|00" is both still loading, and
    // "en|01|00" is the month's figures failed with nothing to show.
    const QString signature
        = t.language() + QLatin1Char('|') + QString::number(quintptr(fairness.value()))
          + QString::number(fairness.hasError()) + QLatin1Char('|')
          + QString::number(quintptr(audits.value())) + QString::number(audits.hasError());
    if (signature != m_signature) {
        // Stored before the rebuild, so that the next run compares with what is on screen.
        m_signature = signature;
        rebuild();
    }
}

void ScheduleFairnessCard::rebuild()
{
    // Read from the container and not watched: the subscriptions belong to apply(), which has
    // already made them.
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    const auto fairness = m_container.read(scheduleFairnessProvider(m_month));
    // Deleted at once and not later, so the old and the new card never stand in the layout
    // together. The layout lets go of a deleted widget by itself, and on the first run there is
    // none, which delete allows.
    delete m_shown;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_shown = new kit::DashCard(content, this);
    layout()->addWidget(m_shown);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(new kit::DashIcon(QStringLiteral("scale"), 18, content));
    auto *title = new design::VeltoClippedText(t(QStringLiteral("sulvane.fairnessTitle")), content);
    title->setTextStyle(design::DashType::sectionTitle());
    kit::dashHeading(title);
    heading->addWidget(title, 1);
    column->addLayout(heading);
    column->addWidget(fairnessText(t(QStringLiteral("sulvane.fairnessHint")),
                                   design::DashType::body(), c.textMuted, content));
    const auto subheading = [&](const QString &key) {
        auto *label = fairnessText(t(key), design::DashType::smallStrong(), c.textMuted, content);
        kit::dashHeading(label);
        column->addWidget(label);
    };

    // The error takes the card's place only when there is no value. After a failed refresh the
    // earlier figures stay, and the listener set in apply() reports the failure.
    if (!fairness.value() && fairness.hasError()) {
        auto *error = fairnessText(teamErrorText(fairness.error(), t, format),
                                   design::DashType::body(), c.errorText(), content);
        error->setObjectName(QStringLiteral("fairness-error"));
        column->addWidget(error);
    } else if (!fairness.value()) {
        // Neither a value nor an error: the first load is still running.
        column->addWidget(kit::dashSkeleton(std::nullopt, 96, 12, content));
    } else {
        const api::FairnessView &view = *fairness.value();
        auto *genders = new QWidget(content);
        genders->setObjectName(QStringLiteral("fairness-genders"));
        auto *rows = new QVBoxLayout(genders);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        // Shared by the heading and every body row, or the columns would not line up. They add up
        // to 54: in a table 572 wide, the four gaps of 8 leave 540, so the first column gets 140
        // and the others 100 each.
        const std::vector<int> weights{14, 10, 10, 10, 10};
        const auto head
            = [&](const std::vector<QString> &keys, const std::vector<int> &w, QWidget *table) {
                  // The labels are made without a parent, as fairnessTableRow adopts them. An
                  // empty key gives an empty heading cell, used above the pills of the branch
                  // table.
                  std::vector<QWidget *> cells;
                  for (const QString &key : keys)
                      cells.push_back(fairnessText(key.isEmpty() ? QString() : t(key),
                                                   design::DashType::smallStrong(), c.textMuted,
                                                   nullptr));
                  return fairnessTableRow(cells, w, false, table);
              };
        rows->addWidget(head({QStringLiteral("sulvane.gender"), QStringLiteral("sulvane.people"),
                              QStringLiteral("sulvane.willing"), QStringLiteral("sulvane.shifts"),
                              QStringLiteral("sulvane.nightShifts")},
                             weights, genders));
        for (const api::FairnessRow &row : view.rows) {
            // Only "m" and "f" have names; any other value, an empty one included, reads as not
            // set, so no row is dropped.
            const QString gender
                = row.gender == QStringLiteral("m")   ? t(QStringLiteral("sulvane.gender_m"))
                  : row.gender == QStringLiteral("f") ? t(QStringLiteral("sulvane.gender_f"))
                                                      : t(QStringLiteral("sulvane.notSet"));
            // The order must follow the heading above: gender, people, willing, shifts, night
            // shifts.
            std::vector<QWidget *> cells{
                fairnessText(gender, design::DashType::body(), c.text, nullptr),
                fairnessText(fairnessNumber(row.people), design::DashType::body(), c.text, nullptr),
                fairnessText(fairnessNumber(row.willing), design::DashType::body(), c.text,
                             nullptr),
                fairnessText(fairnessNumber(row.shifts), design::DashType::body(), c.text, nullptr),
                fairnessText(fairnessNumber(row.nightShifts), design::DashType::body(), c.text,
                             nullptr)};
            rows->addWidget(fairnessTableRow(cells, weights, true, genders));
        }
        column->addWidget(genders);
        QString decided = t(QStringLiteral("sulvane.fairnessDecided"),
                            textArgs({{"accepted", fairnessNumber(view.accepted4w)},
                                      {"decided", fairnessNumber(view.decided4w)}}));
        // Added to the same line as a second sentence, not as a label of its own.
        if (view.learningFrozen)
            decided += QLatin1Char(' ') + t(QStringLiteral("sulvane.learningFrozen"));
        auto *decidedLine = fairnessText(decided, design::DashType::body(), c.textMuted, content);
        decidedLine->setObjectName(QStringLiteral("fairness-decided"));
        column->addWidget(decidedLine);
        // Without branches the subheading goes too, so no empty table is left under a title.
        if (!view.branches.isEmpty()) {
            subheading(QStringLiteral("sulvane.byBranch"));
            auto *branches = new QWidget(content);
            branches->setObjectName(QStringLiteral("fairness-branches"));
            branches->setAccessibleName(t(QStringLiteral("sulvane.byBranch")));
            auto *branchRows = new QVBoxLayout(branches);
            branchRows->setContentsMargins(0, 0, 0, 0);
            branchRows->setSpacing(0);
            // The last column holds up to two pills and gets the most room. The weights add up to
            // 60: at a width of 632, less 32 for the gaps, it gets 160 against 140 for the branch
            // name and 100 for each figure.
            const std::vector<int> branchWeights{14, 10, 10, 10, 16};
            branchRows->addWidget(
                head({QStringLiteral("sulvane.branch"), QStringLiteral("sulvane.gapPoints"),
                      QStringLiteral("sulvane.accepted"),
                      QStringLiteral("sulvane.byDefaultDecided"), QString()},
                     branchWeights, branches));
            for (const api::BranchFairness &branch : view.branches) {
                // Made for every branch, even one with no pill to show, because the row needs its
                // fifth cell for the other columns to keep their widths.
                auto *pills = new QWidget;
                pills->setAccessibleName(t(QStringLiteral("sulvane.state")));
                auto *pillRow = new QHBoxLayout(pills);
                pillRow->setContentsMargins(0, 0, 0, 0);
                pillRow->setSpacing(4);
                // The stretch comes first and pushes the pills to the end edge. fairnessTableRow
                // sets the side for labels alone, and this cell is a plain widget.
                pillRow->addStretch(1);
                if (branch.flagged) {
                    auto *pill = new kit::DashStatusPill(t(QStringLiteral("sulvane.flagged")),
                                                         design::DashTone::Danger, pills);
                    pill->setObjectName(QStringLiteral("fairness-flagged"));
                    pill->setDense(true);
                    pillRow->addWidget(pill);
                }
                // Independent of the flag above: a branch can carry both pills, one of them or
                // none.
                if (branch.learningFrozen) {
                    auto *pill = new kit::DashStatusPill(t(QStringLiteral("sulvane.frozen")),
                                                         design::DashTone::Warning, pills);
                    pill->setObjectName(QStringLiteral("fairness-frozen"));
                    pill->setDense(true);
                    pillRow->addWidget(pill);
                }
                // The accepted and decided counts are joined before being marked left to right, so
                // 7 of 9 reads "7/9" on a right-to-left page as well, where two separate marks
                // could let the numbers change places.
                std::vector<QWidget *> cells{
                    fairnessText(branch.branchName, design::DashType::body(), c.text, nullptr),
                    fairnessText(fairnessNumber(branch.gapPoints), design::DashType::body(), c.text,
                                 nullptr),
                    fairnessText(state::ltr(QString::number(branch.accepted) + QLatin1Char('/')
                                            + QString::number(branch.decided)),
                                 design::DashType::body(), c.text, nullptr),
                    fairnessText(fairnessNumber(branch.byDefaultDecided), design::DashType::body(),
                                 c.text, nullptr),
                    pills};
                branchRows->addWidget(fairnessTableRow(cells, branchWeights, true, branches));
            }
            column->addWidget(branches);
        }
    }

    // Added whatever the state of the month's figures, so the audits still show when those are
    // loading or have failed.
    addAudits(column, content);
}

// The audits of the past months, each with its branch, month, gap and verdict.
void ScheduleFairnessCard::addAudits(QVBoxLayout *column, QWidget *content)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    const auto audits = m_container.read(scheduleFairnessAuditsProvider);
    auto *heading = fairnessText(t(QStringLiteral("sulvane.audits")),
                                 design::DashType::smallStrong(), c.textMuted, content);
    kit::dashHeading(heading);
    column->addWidget(heading);
    // The order of the cases matters: an error counts only without a value, then an empty list is
    // told apart from a filled one, and what remains is still loading.
    if (!audits.value() && audits.hasError()) {
        column->addWidget(fairnessText(teamErrorText(audits.error(), t, format),
                                       design::DashType::body(), c.errorText(), content));
    } else if (audits.value() && audits.value()->isEmpty()) {
        // An empty list is an answer, so it gets a sentence of its own and not the skeleton.
        auto *none = fairnessText(t(QStringLiteral("sulvane.noAudits")), design::DashType::body(),
                                  c.textMuted, content);
        none->setObjectName(QStringLiteral("fairness-no-audits"));
        column->addWidget(none);
    } else if (audits.value()) {
        auto *list = new QWidget(content);
        list->setObjectName(QStringLiteral("fairness-audits"));
        list->setAccessibleName(t(QStringLiteral("sulvane.audits")));
        auto *entries = new QVBoxLayout(list);
        entries->setContentsMargins(0, 0, 0, 0);
        entries->setSpacing(0);
        // Limits how many audits get widgets; the remainder is only counted, in the row at the
        // end.
        const qsizetype shown = kit::dashRowsShown(audits.value()->size());
        // Takes the first entries in the order they came; nothing is sorted here.
        for (const api::FairnessAudit &audit : audits.value()->mid(0, shown)) {
            // Made as a body row, so the first entry has a hairline too and is set off from the
            // heading.
            auto *entry = new HairlineRow(true, list);
            // One line that wraps when the card is narrow: the branch, month, gap and verdict.
            auto *line = new kit::DashWrapLayout(entry, 8, 4);
            line->setContentsMargins(0, 8, 0, 8);
            const auto part = [&](const QString &text, const design::VeltoTextStyle &style,
                                  const QColor &colour) {
                QLabel *label = kit::styledLabel(text, style, colour, entry);
                // A QLabel otherwise guesses whether its text is rich text; a branch name that
                // holds something like a tag is shown as it was typed.
                label->setTextFormat(Qt::PlainText);
                line->addWidget(label);
            };
            part(audit.report.branchName, design::DashType::bodyMedium(), c.text);
            // The month arrives as text and is read into a date first, so that it is written in
            // the user's own format.
            part(format.fmtDate(state::readDateText(audit.month)), design::DashType::body(),
                 c.textMuted);
            part(t(QStringLiteral("sulvane.gapOf"),
                   textArgs({{"n", fairnessNumber(audit.report.gapPoints)}})),
                 design::DashType::body(), c.textMuted);
            // Every audit has a verdict pill, fair or flagged, unlike the branch table, where a
            // pill appears only for a branch that stands out.
            auto *pill = new kit::DashStatusPill(
                t(audit.flagged ? QStringLiteral("sulvane.flagged")
                                : QStringLiteral("sulvane.fair")),
                audit.flagged ? design::DashTone::Danger : design::DashTone::Success, entry);
            pill->setObjectName(audit.flagged ? QStringLiteral("audit-flagged")
                                              : QStringLiteral("audit-fair"));
            pill->setDense(true);
            line->addWidget(pill);
            entries->addWidget(entry);
        }
        // Only when something was left out: with 14 audits and 10 shown the row speaks of 4, and
        // with all of them shown there is no such row.
        if (shown < audits.value()->size())
            entries->addWidget(new kit::DashMoreRow(
                state::moreRowsText(format, t, audits.value()->size() - shown)));
        column->addWidget(list);
    } else {
        column->addWidget(kit::dashSkeleton(std::nullopt, 32, 8, content));
    }
}

} // namespace velto::team
