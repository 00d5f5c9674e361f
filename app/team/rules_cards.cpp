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
#include "kit/number_input.h"
#include "kit/select.h"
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

void rcApplyStyle(QLabel *label, const design::VeltoTextStyle &style)
{
    label->setFont(style.font());
}

QString rcEntryText(const QVariantMap &entry, const char *key)
{
    return entry.value(QString::fromLatin1(key)).toString();
}

kit::DashTextInput *rcRungInput(const QString &label, const QString &name, QWidget *parent)
{
    auto *input = new kit::DashTextInput(QString(), parent);
    input->setObjectName(name);
    input->setLabel(label);
    input->setAccessibleName(label);
    return input;
}

QWidget *rcLabelled(const QString &label, QWidget *control)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(rulesText(label, false, true));
    column->addWidget(control);
    return box;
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
        painter.setPen(QPen(border, 1));
        painter.setBrush(m_warning ? c.warningSoft : c.surfaceMuted);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }

private:
    bool m_warning;
};

} // namespace

QLabel *rulesText(const QString &text, bool muted, bool small)
{
    // Wrapped text inside nested column layouts is asked its height many times a pass.
    auto *label = new kit::DashLabel(text);
    label->setWordWrap(true);
    rcApplyStyle(label, small ? design::DashType::small() : design::DashType::body());
    if (muted) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, design::VeltoTheme::of(label).colors().textMuted);
        label->setPalette(palette);
    }
    return label;
}

QWidget *rulesNote(const QString &icon, const QString &text, bool warning,
                   const QString &objectName)
{
    auto *note = new RulesNoteBox(warning);
    note->setObjectName(objectName);
    note->setAccessibleName(text);
    auto *row = new QHBoxLayout(note);
    row->setContentsMargins(12, 10, 12, 10);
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

QLabel *rulesErrorLabel(const QString &objectName)
{
    auto *label = new kit::DashLabel;
    label->setObjectName(objectName);
    label->setWordWrap(true);
    rcApplyStyle(label, design::DashType::small());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, design::VeltoTheme::of(label).colors().danger);
    label->setPalette(palette);
    label->hide();
    return label;
}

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
    rcApplyStyle(titleLabel, design::DashType::sectionTitle());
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
    const int width = window() ? window()->width() : this->width();
    const int columns = width >= 1024 ? m_wide : (width >= 640 ? m_medium : 1);
    if (columns == m_columns)
        return;
    m_columns = columns;
    for (QWidget *cell : m_cells)
        m_grid->removeWidget(cell);
    for (int c = 0; c < 4; ++c)
        m_grid->setColumnStretch(c, c < columns ? 1 : 0);
    for (std::size_t i = 0; i < m_cells.size(); ++i)
        m_grid->addWidget(m_cells[i], int(i) / columns, int(i) % columns, Qt::AlignTop);
}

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

struct RulesLadderEditor::Row
{
    QWidget *box = nullptr;
    kit::DashTextInput *from = nullptr;
    kit::DashTextInput *to = nullptr;
    kit::DashSelect *kind = nullptr;
    kit::DashTextInput *amount = nullptr;
    QLabel *number = nullptr;
    QLabel *description = nullptr;
};

RulesLadderEditor::RulesLadderEditor(state::Translator t, state::DashFormat format,
                                     std::shared_ptr<state::SulvanePort> pay,
                                     std::function<void(const QVariantList &)> onChanged,
                                     QWidget *parent)
    : QWidget(parent)
    , m_t(std::move(t))
    , m_format(std::move(format))
    , m_pay(std::move(pay))
    , m_onChanged(std::move(onChanged))
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    m_empty = rulesText(m_t(QStringLiteral("staff.noTiers")), true, false);
    m_empty->setObjectName(QStringLiteral("rules-no-tiers"));
    m_column->addWidget(m_empty);
    m_rowsHost = new QWidget(this);
    auto *rows = new QVBoxLayout(m_rowsHost);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    m_column->addWidget(m_rowsHost);
    m_error = rulesErrorLabel(QStringLiteral("rules-tier-problem"));
    m_column->addWidget(m_error);
    m_add = new kit::DashButton(m_t(QStringLiteral("staff.addTier")));
    m_add->setObjectName(QStringLiteral("rules-add-tier"));
    m_add->setVariant(kit::DashButtonVariant::Outline);
    m_add->setButtonSize(kit::DashButtonSize::Compact);
    m_add->setIcon(QStringLiteral("plus"));
    m_add->setAction([this] {
        std::vector<RuleTier> tiers;
        for (const QVariant &entry : m_entries)
            tiers.push_back(tierOf(entry.toMap()));
        QVariantList next = m_entries;
        next.append(tierEntry(nextTier(tiers)));
        m_onChanged(next);
    });
    auto *addLine = new QHBoxLayout;
    addLine->addWidget(m_add);
    addLine->addStretch(1);
    m_column->addLayout(addLine);
    rebuild();
}

QString RulesLadderEditor::structure() const
{
    QString shape = QString::number(m_readOnly) + QLatin1Char(':');
    for (const QVariant &entry : m_entries)
        shape += rcEntryText(entry.toMap(), "kind") + QLatin1Char('|');
    return shape;
}

void RulesLadderEditor::setEntries(const QVariantList &entries)
{
    m_entries = entries;
    if (structure() != m_structure)
        rebuild();
    else
        refresh();
}

void RulesLadderEditor::setContext(const PayExample &example, const std::optional<QString> &problem,
                                   bool readOnly)
{
    m_example = example;
    m_problem = problem;
    m_readOnly = readOnly;
    if (structure() != m_structure)
        rebuild();
    else
        refresh();
}

void RulesLadderEditor::edit(int index, const QString &key, const QString &value)
{
    if (index < 0 || index >= m_entries.size())
        return;
    QVariantMap entry = m_entries.at(index).toMap();
    if (entry.value(key).toString() == value)
        return;
    if (key == u"kind") {
        // A new kind starts from its own default amount.
        const TierKind kind = tierKindFromWire(value);
        entry.insert(QStringLiteral("value"), kind == TierKind::Piastres ? QStringLiteral("50")
                                              : kind == TierKind::DayFraction
                                                  ? QStringLiteral("0.25")
                                                  : QStringLiteral("15"));
    }
    entry.insert(key, value);
    QVariantList next = m_entries;
    next[index] = entry;
    m_entries = next;
    m_onChanged(next);
}

void RulesLadderEditor::rebuild()
{
    m_structure = structure();
    m_rows.clear();
    auto *rows = static_cast<QVBoxLayout *>(m_rowsHost->layout());
    while (QLayoutItem *item = rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const std::vector<kit::DashOption> kinds{
        kit::dashOption(QStringLiteral("minutes"), m_t(QStringLiteral("staff.kindMinutes"))),
        kit::dashOption(QStringLiteral("day_fraction"),
                        m_t(QStringLiteral("staff.kindDayFraction"))),
        kit::dashOption(QStringLiteral("piastres"), m_t(QStringLiteral("staff.kindFixed")))};
    for (int i = 0; i < m_entries.size(); ++i) {
        const QVariantMap entry = m_entries.at(i).toMap();
        const bool known = tierKindFromWire(rcEntryText(entry, "kind")) != TierKind::Unknown;
        const bool locked = m_readOnly || !known;
        const QString key = QStringLiteral("rules-tier-") + QString::number(i);
        auto row = std::make_unique<Row>();
        row->box = new kit::DashCard(nullptr, m_rowsHost, 12);
        row->box->setObjectName(key);
        auto *content = new QWidget;
        auto *line = new QHBoxLayout(content);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        row->number = new QLabel(QString::number(i + 1), content);
        rcApplyStyle(row->number, design::DashType::bodyStrong());
        line->addWidget(row->number, 0, Qt::AlignTop);
        auto *body = new QVBoxLayout;
        body->setSpacing(6);
        auto *grid = new RulesGrid(2, 4);
        row->from = rcRungInput(m_t(QStringLiteral("staff.fromMinutes")),
                                key + QStringLiteral("-from"), grid);
        row->to = rcRungInput(m_t(QStringLiteral("staff.toMinutes")), key + QStringLiteral("-to"),
                              grid);
        row->to->setPlaceholder(m_t(QStringLiteral("staff.noLimit")));
        row->amount = rcRungInput(m_t(QStringLiteral("staff.amount")),
                                  key + QStringLiteral("-amount"), grid);
        if (known) {
            row->kind = new kit::DashSelect(kinds, m_t(QStringLiteral("staff.deduct")), grid);
        } else {
            row->kind = new kit::DashSelect(
                {kit::dashOption(rcEntryText(entry, "kind"),
                                 m_t(QStringLiteral("staff.kindUnknown"),
                                     textArgs({{"kind", rcEntryText(entry, "kind")}})))},
                m_t(QStringLiteral("staff.deduct")), grid);
        }
        row->kind->setObjectName(key + QStringLiteral("-kind"));
        row->kind->setValue(rcEntryText(entry, "kind"));
        const TierKind kind = tierKindFromWire(rcEntryText(entry, "kind"));
        const std::optional<int> decimals
            = kind == TierKind::Piastres ? std::optional(2) : std::nullopt;
        const auto whole = [](const QString &typed) { return state::typableMinutes(typed); };
        const auto bind = [this, i](kit::DashTextInput *input, const char *field,
                                    std::function<bool(const QString &)> accepts) {
            input->setOnChanged([this, i, input, field, accepts](const QString &typed) {
                if (!accepts(typed)) {
                    input->setValue(rcEntryText(m_entries.value(i).toMap(), field));
                    return;
                }
                edit(i, QString::fromLatin1(field), typed);
            });
        };
        bind(row->from, "from_minutes", whole);
        bind(row->to, "to_minutes", whole);
        bind(row->amount, "value", [decimals](const QString &typed) {
            return state::typableAmount(
                typed, state::AmountRules{false, true, decimals, state::kMaxPiastres});
        });
        row->kind->setOnChanged([this, i](const QVariant &value) {
            edit(i, QStringLiteral("kind"), value.toString());
        });
        for (QWidget *cell : std::initializer_list<QWidget *>{
                 rcLabelled(m_t(QStringLiteral("staff.fromMinutes")), row->from),
                 rcLabelled(m_t(QStringLiteral("staff.toMinutes")), row->to),
                 rcLabelled(m_t(QStringLiteral("staff.deduct")), row->kind),
                 rcLabelled(m_t(QStringLiteral("staff.amount")), row->amount)})
            grid->addCell(cell);
        row->from->setInputEnabled(!locked);
        row->to->setInputEnabled(!locked);
        row->amount->setInputEnabled(!locked);
        row->kind->setSelectEnabled(!locked);
        body->addWidget(grid);
        row->description = rulesText(QString(), true, true);
        row->description->setObjectName(key + QStringLiteral("-description"));
        body->addWidget(row->description);
        line->addLayout(body, 1);
        if (!m_readOnly) {
            auto *remove = new kit::DashIconButton(
                QStringLiteral("trash-2"), m_t(QStringLiteral("staff.removeTier")), content);
            remove->setObjectName(key + QStringLiteral("-remove"));
            remove->setVariant(kit::DashButtonVariant::Ghost);
            remove->setIconColor(design::VeltoTheme::of(this).colors().danger);
            remove->setAction([this, i] {
                QVariantList next = m_entries;
                if (i < next.size())
                    next.removeAt(i);
                m_onChanged(next);
            });
            line->addWidget(remove, 0, Qt::AlignTop);
        }
        static_cast<kit::DashCard *>(row->box)->setChild(content);
        rows->addWidget(row->box);
        m_rows.push_back(std::move(row));
    }
    refresh();
}

void RulesLadderEditor::refresh()
{
    m_empty->setVisible(m_entries.isEmpty());
    m_rowsHost->setVisible(!m_entries.isEmpty());
    m_add->setVisible(!m_readOnly);
    m_error->setText(m_problem.value_or(QString()));
    m_error->setVisible(m_problem.has_value());
    for (std::size_t i = 0; i < m_rows.size() && int(i) < m_entries.size(); ++i) {
        Row &row = *m_rows[i];
        const QVariantMap entry = m_entries.at(int(i)).toMap();
        // Only a text the user did not just type is put back, so the caret stays.
        const auto show = [](kit::DashTextInput *input, const QString &text) {
            if (input->text() != text)
                input->setValue(text);
        };
        show(row.from, rcEntryText(entry, "from_minutes"));
        show(row.to, rcEntryText(entry, "to_minutes"));
        show(row.amount, rcEntryText(entry, "value"));
        row.from->setInvalid(m_problem.has_value());
        row.to->setInvalid(m_problem.has_value());
        const RuleTier tier = tierOf(entry);
        QString text = describeTier(tier, m_t, m_format);
        if (tier.kind == TierKind::Minutes || tier.kind == TierKind::DayFraction
            || tier.kind == TierKind::Unknown)
            text += QStringLiteral(" · ")
                    + m_t(QStringLiteral("staff.tierExample"),
                          textArgs({{"amount", m_format.fmtMoney(state::Piastres::nearest(
                                                   tierPiastres(*m_pay, tier, m_example)))}}));
        row.description->setText(text);
    }
}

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
    // The frame carries the refusal under the input; the label stays the grid's own.
    m_salaryField = new kit::DashFormField;
    m_salaryField->setObjectName(QStringLiteral("rules-preview-salary-field"));
    m_salaryField->setInput(m_salary, [this](bool invalid) { m_salary->setInvalid(invalid); });
    m_salary->setOnChanged([this](const QString &typed) {
        if (!state::typableAmount(typed, state::AmountRules{false, true, 2, state::kMaxPiastres})) {
            m_salary->setValue(state::egpText(m_example.salary));
            return;
        }
        // The sample salary is typed in pounds, read by the one amount reader. A text it refuses
        // (past the largest amount, say) is told under the field: the preview had gone on
        // pricing the last salary it read beside a figure it never read.
        const state::TypedAmount amount = state::readAmount(typed);
        m_salaryField->setErrorText(amount.ok() || amount.blank()
                                        ? std::nullopt
                                        : std::optional<QString>(m_t(QString::fromLatin1(
                                            state::amountRefusalKey(amount.refusal)))));
        if (!amount.ok())
            return;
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
        if (!hours || !std::isfinite(*hours) || *hours < 1)
            return;
        m_example.shiftMinutes = std::llround(*hours * 60);
        m_shift->setValue(hours);
        if (m_onExample)
            m_onExample(m_example);
        refresh();
    });
    grid->addCell(rcLabelled(m_t(QStringLiteral("staff.previewLate")), m_late));
    grid->addCell(rcLabelled(m_t(QStringLiteral("staff.previewSalary")), m_salaryField));
    grid->addCell(rcLabelled(m_t(QStringLiteral("staff.previewShift")), m_shift));
    column->addWidget(grid);
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("rules-preview-result"));
    m_result->setWordWrap(true);
    rcApplyStyle(m_result, design::DashType::bodyMedium());
    column->addWidget(m_result);
    m_samples = new QWidget(this);
    m_sampleColumn = new QVBoxLayout(m_samples);
    m_sampleColumn->setContentsMargins(0, 0, 0, 0);
    m_sampleColumn->setSpacing(4);
    column->addWidget(m_samples);
    refresh();
}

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
    return m_result->text();
}

QStringList RulesPreviewCard::sampleTexts() const
{
    QStringList texts;
    for (QLabel *label : m_samples->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        texts.append(label->text());
    return texts;
}

void RulesPreviewCard::refresh()
{
    const double effective = m_minutes && std::isfinite(*m_minutes) ? *m_minutes : 0;
    QString outcome;
    m_selected.reset();
    if (effective <= 0) {
        outcome = m_t(QStringLiteral("staff.previewOnTime"));
    } else if (const auto caught = selectTier(*m_pay, m_tiers, effective)) {
        // The rung's number is the first equal rung's place.
        std::size_t first = *caught;
        for (std::size_t i = 0; i < m_tiers.size(); ++i)
            if (m_tiers[i] == m_tiers[*caught]) {
                first = i;
                break;
            }
        m_selected = int(*caught);
        outcome
            = m_t(QStringLiteral("staff.previewRung"),
                  textArgs({{"n", QString::number(first + 1)}}))
              + QStringLiteral(": ")
              + m_t(QStringLiteral("staff.previewDocks"),
                    textArgs({{"amount", m_format.fmtMoney(state::Piastres::nearest(tierPiastres(
                                             *m_pay, m_tiers[*caught], m_example)))}}));
    } else {
        outcome = m_t(QStringLiteral("staff.previewNoRung"));
    }
    m_result->setText(m_t(QStringLiteral("staff.previewLateN"),
                          textArgs({{"n", state::jsNumberString(effective)}}))
                      + QStringLiteral(" %1 ").arg(readArrow(m_t)) + outcome);
    m_late->setHint(m_minutes && std::isfinite(*m_minutes) && *m_minutes >= 60
                        ? QStringLiteral("= ") + formatSpan(*m_minutes, m_t.language())
                        : QString());

    while (QLayoutItem *item = m_sampleColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_samples->setVisible(!m_tiers.empty());
    for (std::size_t i = 0; i < m_tiers.size(); ++i) {
        const RuleTier &tier = m_tiers[i];
        const double sample = std::isnan(tier.from) ? tier.from : std::max(1.0, tier.from);
        const auto caught = selectTier(*m_pay, m_tiers, sample);
        const QString amount = caught ? m_format.fmtMoney(state::Piastres::nearest(
                                   tierPiastres(*m_pay, m_tiers[*caught], m_example)))
                                      : QStringLiteral("—");
        const QString from = state::jsNumberString(tier.from);
        const QString range
            = tier.to ? m_t(QStringLiteral("staff.tierRange"),
                            textArgs({{"from", from}, {"to", state::jsNumberString(*tier.to)}}))
                      : m_t(QStringLiteral("staff.tierFromOnly"), textArgs({{"from", from}}));
        QLabel *row = rulesText(range + QStringLiteral("  ·  ") + amount,
                                m_selected != std::optional<int>(int(i)), false);
        row->setObjectName(QStringLiteral("rules-preview-sample-") + QString::number(i));
        if (m_selected == std::optional<int>(int(i)))
            rcApplyStyle(row, design::DashType::bodyStrong());
        m_sampleColumn->addWidget(row);
    }
}

} // namespace velto::team
