// The paste dialog of an editable card grid: rows pasted from a sheet, read against the grid's
// columns, shown with what is wrong in each before they are created.
#include "kit/editable_cards.h"
#include "kit/table_cells.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/overlays.h"

#include "design/clipped_text.h"
#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>

#include <algorithm>

namespace velto::kit {

using design::VeltoSize;
using design::VeltoSpace;

DashPasteDialog::DashPasteDialog(
    std::vector<DashPasteColumn> columns, DashPasteHandler onPaste,
    std::function<std::optional<QString>(const DashPasteRow &)> validateRow,
    DashOverlayRoute *route, QWidget *parent)
    : QWidget(parent)
    , m_columns(std::move(columns))
    , m_onPaste(std::move(onPaste))
    , m_validate(std::move(validateRow))
    , m_route(route)
{
    new QVBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

// Runs on each change of the input, so it updates only the button and does not rebuild, which
// would replace the input being typed in. An empty function leaves the button without an action
// while no row can be read.
void DashPasteDialog::setText(const QString &text)
{
    m_text = text;
    if (m_primary)
        m_primary->setAction(canGoNext() ? std::function<void()>([this] { next(); })
                                         : std::function<void()>());
}

bool DashPasteDialog::canGoNext() const
{
    return !dashParsePasted(m_text).empty();
}

// Moves from the text step to the mapping step. The targets are guessed from the rows before
// rebuild(), because the selects and the preview are both drawn from m_targets.
void DashPasteDialog::next()
{
    const auto rows = dashParsePasted(m_text);
    if (rows.empty())
        return;
    m_targets = dashInitialTargets(rows, m_columns);
    m_mapping = true;
    rebuild();
}

void DashPasteDialog::setTarget(int column, const QString &key)
{
    // Fills the gap with ignored columns so the index exists: with no targets yet, setting column
    // 2 gives ignore, ignore, key. The rebuild then brings the verdicts, the summary and the
    // button's count in line with the new mapping.
    while (m_targets.size() <= column)
        m_targets << QString::fromLatin1(kDashPasteIgnore);
    m_targets[column] = key;
    rebuild();
}

int DashPasteDialog::rowCount() const
{
    return int(dashParsePasted(m_text).size());
}

// Reads the text afresh with the current targets, so the result cannot lag behind either. The
// validator returns an error text or nothing, and nothing means the row is good; without a
// validator every record passes. A record is moved out only after it has been checked.
std::vector<DashPasteRow> DashPasteDialog::validRecords() const
{
    std::vector<DashPasteRow> valid;
    for (DashPasteRow &record : dashPastedRecords(dashParsePasted(m_text), m_targets))
        if (!m_validate || !m_validate(record))
            valid.push_back(std::move(record));
    return valid;
}

// Good rows against all rows: five pasted rows with two refused give 3 and 5.
QString DashPasteDialog::summary() const
{
    return dashStrings(this).pasteSummary(qint64(validRecords().size()), rowCount());
}

// Hands the good rows to the handler and waits for its `finish` call. Rows with an error are left
// out and do not stop the others. With no good row it returns before going busy, so the button is
// not left loading.
void DashPasteDialog::create()
{
    if (m_busy)
        return;
    const auto rows = validRecords();
    if (rows.empty())
        return;
    // Set before the handler runs, since the handler may call `finish` at once; set afterwards,
    // the flag would stay on for good.
    m_busy = true;
    if (m_primary)
        m_primary->setLoading(true);
    // The handler may finish after the dialog has been closed, so the callback holds a guarded
    // pointer and does nothing once the dialog is gone.
    QPointer<DashPasteDialog> self(this);
    auto finish = [self](std::exception_ptr error) {
        if (!self)
            return;
        self->m_busy = false;
        if (self->m_primary)
            self->m_primary->setLoading(false);
        // Only success closes the dialog. After an error it stays open with its text and mapping,
        // and the button can be pressed again.
        if (!error && self->m_route)
            self->m_route->pop();
    };
    if (m_onPaste)
        m_onPaste(rows, finish);
    else
        finish(nullptr);
}

// Builds the step that m_mapping selects, inside a new surface with new buttons. It runs when the
// step or a target changes, not while typing, and it replaces m_primary, so the button's label,
// action and loading state are all set again here.
void DashPasteDialog::rebuild()
{
    const DashKitStrings strings = dashStrings(this);
    const design::VeltoColors &c = design::VeltoColors::of(this);
    dashClearCell(this);
    QLayout *column = layout();
    auto *content = new QWidget;
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(VeltoSpace::lg);
    if (!m_mapping) {
        auto *input = new DashTextInput(m_text);
        input->setMaxLines(12);
        input->setMono(true);
        input->setLabel(strings.pasteTitle());
        input->setPlaceholder(QStringLiteral("Latte\t45\nCappuccino\t40"));
        input->setValue(m_text);
        input->setOnChanged([this](const QString &text) { setText(text); });
        input->setMinimumHeight(VeltoSize::pasteText);
        contentColumn->addWidget(input);
    } else {
        const auto rows = dashParsePasted(m_text);
        // The first row decides how many columns can be mapped: three cells in it give three
        // selects.
        const int count = rows.empty() ? 0 : int(rows.front().size());
        auto *blocks = new QWidget;
        auto *wrap = new DashWrapLayout(blocks, VeltoSpace::md, VeltoSpace::md);
        std::vector<DashOption> options;
        DashOption ignore;
        ignore.value = QString::fromLatin1(kDashPasteIgnore);
        ignore.label = strings.lookup("grid.ignore");
        options.push_back(ignore);
        for (const DashPasteColumn &target : m_columns) {
            DashOption option;
            option.value = target.key;
            option.label = target.label;
            options.push_back(option);
        }
        for (int i = 0; i < count; ++i) {
            auto *block = new QWidget;
            block->setFixedWidth(VeltoSize::pasteColumn);
            auto *blockColumn = new QVBoxLayout(block);
            blockColumn->setContentsMargins(0, 0, 0, 0);
            blockColumn->setSpacing(VeltoSpace::xs);
            const QString caption = strings.lookup("grid.column", {{"n", i + 1}});
            auto *label = new QLabel(caption);
            label->setFont(design::DashType::small().font());
            blockColumn->addWidget(label);
            auto *select = new DashSelect(options, caption);
            // A column past the end of m_targets shows as ignored, the same value setTarget() pads
            // with.
            select->setValue(i < m_targets.size() ? m_targets[i]
                                                  : QString::fromLatin1(kDashPasteIgnore));
            select->setExpand(true);
            select->setOnChanged([this, i](const QVariant &value) {
                // Deferred because setTarget() rebuilds the dialog and with it this select, whose
                // handler is still running. The column and value are captured by copy, as both
                // must last until then.
                QTimer::singleShot(0, this, [this, i, value] { setTarget(i, value.toString()); });
            });
            blockColumn->addWidget(select);
            wrap->addWidget(block);
        }
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // The blocks wrap, so their height depends on the width; without this the layout would not
        // ask for the height of the wrapped rows.
        policy.setHeightForWidth(true);
        blocks->setSizePolicy(policy);
        contentColumn->addWidget(blocks);

        // The preview: every row with its verdict.
        auto *preview = new QScrollArea;
        preview->setMaximumHeight(VeltoSize::pastePreview);
        preview->setWidgetResizable(true);
        auto *list = new QWidget;
        auto *listColumn = new QVBoxLayout(list);
        listColumn->setContentsMargins(0, 0, 0, 0);
        listColumn->setSpacing(0);
        const auto records = dashPastedRecords(rows, m_targets);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // Records and rows are matched by index, so this needs dashPastedRecords() to give one
            // record for each row, in the same order.
            const std::optional<QString> error = m_validate ? m_validate(records[r]) : std::nullopt;
            auto *line = new QWidget;
            line->setObjectName(error ? "dashPasteRowBad" : "dashPasteRowGood");
            if (error) {
                // A plain widget paints its Window colour only with this on; the palette alone
                // would leave the row untinted.
                line->setAutoFillBackground(true);
                QPalette palette = line->palette();
                palette.setColor(QPalette::Window, design::withAlpha(c.dangerSoft, 0.4));
                line->setPalette(palette);
            }
            auto *lineRow = new QHBoxLayout(line);
            lineRow->setContentsMargins(VeltoSpace::md, VeltoSpace::xs, VeltoSpace::md,
                                        VeltoSpace::xs);
            auto *number = new QLabel(QString::number(r + 1));
            number->setFixedWidth(VeltoSize::pasteRowNumber);
            number->setFont(design::DashType::mono().withSize(12).font());
            lineRow->addWidget(number);
            for (int j = 0; j < rows[r].size(); ++j) {
                auto *cell = new design::VeltoClippedText(rows[r][j]);
                cell->setTextStyle(design::DashType::small());
                // The bounds test comes first, as a row may hold more cells than there are
                // targets; such a cell is drawn in the normal colour.
                const bool ignored
                    = j < m_targets.size() && m_targets[j] == QLatin1String(kDashPasteIgnore);
                cell->setColor(ignored ? c.textFaint : c.text);
                if (ignored)
                    cell->setObjectName("dashPasteIgnored");
                lineRow->addWidget(cell, 1);
            }
            if (error) {
                auto *message = new QLabel(*error);
                message->setFont(design::DashType::small().font());
                QPalette palette = message->palette();
                palette.setColor(QPalette::WindowText, c.errorText());
                message->setPalette(palette);
                lineRow->addWidget(message);
            }
            listColumn->addWidget(line);
        }
        // Takes up the spare height, so a few rows stay together at the top of the preview.
        listColumn->addStretch(1);
        preview->setWidget(list);
        contentColumn->addWidget(preview);
        auto *summaryLabel = new QLabel(summary());
        summaryLabel->setObjectName("dashPasteSummary");
        summaryLabel->setFont(design::DashType::small().font());
        contentColumn->addWidget(summaryLabel);
    }

    DashSurfaceSpec spec;
    spec.title = strings.pasteTitle();
    spec.subtitle = strings.pasteHint();
    spec.body = content;
    auto *cancel = new DashButton(strings.cancel());
    cancel->setVariant(DashButtonVariant::Outline);
    cancel->setAction([this] {
        if (m_route)
            m_route->pop();
    });
    m_primary = new DashButton;
    m_primary->setVariant(DashButtonVariant::Primary);
    if (!m_mapping) {
        m_primary->setLabel(strings.next());
        m_primary->setAction(canGoNext() ? std::function<void()>([this] { next(); })
                                         : std::function<void()>());
    } else {
        // The button's count comes from the same validRecords() that create() sends, so the label
        // states what will be created. With none valid the button gets no action.
        const qint64 valid = qint64(validRecords().size());
        m_primary->setLabel(strings.createN(valid));
        m_primary->setAction(valid > 0 ? std::function<void()>([this] { create(); })
                                       : std::function<void()>());
        // The button is new, so a rebuild while a paste is running must put its loading state
        // back.
        m_primary->setLoading(m_busy);
    }
    spec.actions = {cancel, m_primary};
    column->addWidget(new DashSurface(spec, m_route));
}

} // namespace velto::kit
