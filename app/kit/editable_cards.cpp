#include "kit/editable_cards.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/press.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/misc.h"
#include "kit/number_input.h"
#include "kit/overlays.h"
#include "kit/pagination.h"
#include "state/format/amount_text.h"

#include "design/clipped_text.h"
#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace velto::kit {

namespace {
// The narrowest the toolbar's search gets before the row is simply too narrow.
constexpr int kEditableGridSearchFloor = 160;
} // namespace

using design::VeltoRadius;
using design::VeltoSize;
using design::VeltoSpace;

std::vector<QStringList> dashParsePasted(const QString &text)
{
    QString cleaned = text;
    cleaned.remove(QChar('\r'));
    QStringList lines;
    for (const QString &line : cleaned.split(QChar('\n')))
        if (!line.trimmed().isEmpty())
            lines << line;
    bool tabs = false;
    for (const QString &line : lines)
        tabs |= line.contains(QChar('\t'));
    const QChar separator = tabs ? QChar('\t') : QChar(',');
    std::vector<QStringList> rows;
    rows.reserve(std::size_t(lines.size()));
    for (const QString &line : lines) {
        QStringList cells;
        for (const QString &cell : line.split(separator))
            cells << cell.trimmed();
        rows.push_back(cells);
    }
    return rows;
}

std::vector<DashPasteRow> dashPastedRecords(const std::vector<QStringList> &rows,
                                            const QStringList &targets)
{
    std::vector<DashPasteRow> records;
    records.reserve(rows.size());
    for (const QStringList &row : rows) {
        DashPasteRow record;
        for (int j = 0; j < targets.size(); ++j)
            if (targets[j] != QLatin1String(kDashPasteIgnore) && j < row.size())
                record[targets[j]] = row[j];
        records.push_back(std::move(record));
    }
    return records;
}

QStringList dashInitialTargets(const std::vector<QStringList> &rows,
                               const std::vector<DashPasteColumn> &columns)
{
    QStringList targets;
    if (rows.empty())
        return targets;
    for (int i = 0; i < rows.front().size(); ++i)
        targets << (i < int(columns.size()) ? columns[std::size_t(i)].key
                                            : QString::fromLatin1(kDashPasteIgnore));
    return targets;
}

int dashEditableColumns(double width)
{
    if (width >= VeltoSize::cardGridFour)
        return 4;
    if (width >= VeltoSize::cardGridThree)
        return 3;
    if (width >= VeltoSize::cardGridTwo)
        return 2;
    return 1;
}

QString dashMoneyEditText(qint64 minor)
{
    QString text = QString::number(double(minor) / 100.0, 'f', 2);
    while (text.contains('.') && (text.endsWith('0') || text.endsWith('.'))) {
        const bool point = text.endsWith('.');
        text.chop(1);
        if (point)
            break;
    }
    return text;
}

// ---------------------------------------------------------------------------------------------

namespace {

// A record's card: its surface and hairline border painted here. A style sheet on each card made
// every widget under it polished by a style sheet style of its own, some 20 MiB for a page of
// cards.
class CardFrame final : public QWidget
{
public:
    explicit CardFrame(QWidget *parent)
        : QWidget(parent)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        const design::VeltoColors &c = design::VeltoColors::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(c.divider, 1));
        painter.setBrush(c.surface);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), VeltoRadius::card,
                                VeltoRadius::card);
    }
};

QString valueText(const QVariant &value)
{
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

// A pressable holding a cell's read-only text, tinted on hover when the field is editable.
class CellFace : public DashPressable
{
public:
    CellFace(const QString &text, const design::VeltoTextStyle &style, int lines, bool editable,
             QWidget *parent)
        : DashPressable(parent)
        , m_text(text)
        , m_style(style)
        , m_lines(lines)
        , m_editable(editable)
    {
        setMinimumHeight(VeltoSize::editableCell);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setPressScale(false);
    }
    QSize sizeHint() const override
    {
        return QSize(VeltoSize::editableCellWidth, heightForWidth(VeltoSize::editableCellWidth));
    }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // The lines the text takes at this width, up to its most, and the inset around them: a
        // one-line title stands beside the card's picture instead of in the middle of four lines.
        const QFontMetricsF metrics(m_style.font());
        const double inner = std::max(1, width - 2 * VeltoSpace::xs);
        const double taken
            = metrics.boundingRect(QRectF(0, 0, inner, 1e6), Qt::TextWordWrap, m_text).height();
        const int lines = std::clamp(int(std::ceil(taken / metrics.lineSpacing() - 0.01)), 1,
                                     std::max(1, m_lines));
        const int text = int(std::ceil(metrics.lineSpacing() * lines));
        return std::max(VeltoSize::editableCell, text + 2 * VeltoSpace::xs);
    }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state) override
    {
        const design::VeltoColors &c = colors();
        if (m_editable && state.hovered) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(c.surfaceMuted);
            painter.drawRoundedRect(rect, VeltoRadius::xs, VeltoRadius::xs);
        }
        painter.setFont(m_style.font());
        painter.setPen(c.text);
        const QRectF box
            = rect.adjusted(VeltoSpace::xs, VeltoSpace::xs, -VeltoSpace::xs, -VeltoSpace::xs);
        const QFontMetricsF metrics(m_style.font());
        // Up to `lines` lines, the last cut with an ellipsis.
        QString shown = m_text;
        if (metrics.boundingRect(box, Qt::TextWordWrap, shown).height()
            > metrics.lineSpacing() * m_lines + 0.5) {
            while (
                !shown.isEmpty()
                && metrics.boundingRect(box, Qt::TextWordWrap, shown + QStringLiteral("…")).height()
                       > metrics.lineSpacing() * m_lines + 0.5)
                shown.chop(1);
            shown += QStringLiteral("…");
        }
        painter.drawText(box, Qt::TextWordWrap | Qt::AlignVCenter | Qt::AlignLeading, shown);
    }

private:
    QString m_text;
    design::VeltoTextStyle m_style;
    int m_lines;
    bool m_editable;
};

} // namespace

DashInlineCell::DashInlineCell(const DashEditableField &field, int index, bool isTitle,
                               std::function<void(QVariantMap)> commit, QWidget *parent)
    : QWidget(parent)
    , m_field(field)
    , m_index(index)
    , m_isTitle(isTitle)
    , m_commit(std::move(commit))
{
    new QVBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

QString DashInlineCell::shownText() const
{
    const QVariant value = m_field.valueOf ? m_field.valueOf(m_index) : QVariant();
    if (m_field.type == DashEditableType::Money) {
        bool ok = false;
        const qint64 minor = value.toLongLong(&ok);
        return value.isValid() && ok ? dashFormats(this).money(minor) : QStringLiteral("—");
    }
    const QString text = valueText(value);
    return text.isEmpty() ? QStringLiteral("—") : text;
}

void DashInlineCell::rebuild()
{
    QLayout *column = layout();
    while (QLayoutItem *item = column->takeAt(0)) {
        // Hidden at once: the deferred delete may come only after the next paint.
        if (item->widget()) {
            item->widget()->hide();
            item->widget()->deleteLater();
        }
        delete item;
    }
    const QVariant value = m_field.valueOf ? m_field.valueOf(m_index) : QVariant();
    switch (m_field.type) {
    case DashEditableType::Boolean: {
        auto *toggle = new DashSwitch(this);
        toggle->setValue(value.toBool());
        toggle->setLabel(m_field.label);
        toggle->setControlEnabled(m_field.editable);
        toggle->setOnChanged([this](bool on) { this->toggle(on); });
        column->addWidget(toggle);
        return;
    }
    case DashEditableType::Select: {
        auto *select = new DashSelect(m_field.options, m_field.label, this);
        select->setValue(value);
        select->setExpand(true);
        select->setSelectEnabled(m_field.editable);
        select->setOnChanged([this](const QVariant &chosen) { choose(chosen.toString()); });
        column->addWidget(select);
        return;
    }
    case DashEditableType::Text:
    case DashEditableType::Money:
        break;
    }
    if (m_editing) {
        auto *input = new DashTextInput(m_edit, this);
        input->setValue(m_edit);
        input->setLabel(m_field.label);
        input->setMono(m_field.type == DashEditableType::Money);
        input->setOnChanged([this, input](const QString &text) {
            // A money cell holds only what could still read as an amount.
            if (m_field.type == DashEditableType::Money && !state::typableAmount(text, {})) {
                input->setValue(m_edit);
                return;
            }
            m_edit = text;
        });
        input->setOnSubmitted([this](const QString &) { commitEdit(); });
        input->setOnFocusChange([this](bool focused) {
            if (!focused && m_editing)
                QTimer::singleShot(0, this, [this] { commit(false); });
        });
        input->setOnKeyEvent([this](QKeyEvent *event) {
            if (event->type() == QEvent::KeyPress && event->key() == Qt::Key_Escape) {
                QTimer::singleShot(0, this, [this] { cancelEdit(); });
                return true;
            }
            return false;
        });
        column->addWidget(input);
        if (!m_refusal.isEmpty()) {
            input->setInvalid(true);
            auto *reason = new QLabel(m_refusal, this);
            reason->setObjectName(QStringLiteral("inline-cell-refusal"));
            reason->setFont(design::DashType::small().font());
            reason->setWordWrap(true);
            QPalette palette = reason->palette();
            palette.setColor(QPalette::WindowText, design::VeltoColors::of(this).errorText());
            reason->setPalette(palette);
            column->addWidget(reason);
        }
        if (!m_focusEditor)
            return;
        QPointer<DashTextInput> guard(input);
        QTimer::singleShot(0, this, [guard] {
            if (guard)
                guard->focusEditor(Qt::OtherFocusReason);
        });
        return;
    }
    if (m_field.display) {
        if (QWidget *custom = m_field.display(m_index)) {
            column->addWidget(custom);
            return;
        }
    }
    design::VeltoTextStyle style
        = m_isTitle ? design::DashType::bodyStrong() : design::DashType::body();
    if (m_field.type == DashEditableType::Money)
        style.mono = true;
    const QString shown = shownText();
    auto *face = new CellFace(shown, style, m_isTitle ? 4 : 2, m_field.editable, this);
    face->setSemanticLabel(m_field.label + QStringLiteral(": ") + shown);
    if (m_field.editable)
        face->setOnTap([this] { startEditing(); });
    else
        face->setPressEnabled(false);
    column->addWidget(face);
}

void DashInlineCell::startEditing()
{
    if (!m_field.editable || m_field.type == DashEditableType::Boolean
        || m_field.type == DashEditableType::Select)
        return;
    const QVariant value = m_field.valueOf ? m_field.valueOf(m_index) : QVariant();
    bool ok = false;
    const qint64 minor = value.toLongLong(&ok);
    m_initial = m_field.type == DashEditableType::Money && value.isValid() && ok
                    ? dashMoneyEditText(minor)
                    : valueText(value);
    m_edit = m_initial;
    m_editing = true;
    m_refusal.clear();
    m_focusEditor = true;
    rebuild();
}

void DashInlineCell::setEditText(const QString &text)
{
    m_edit = text;
}

void DashInlineCell::commitEdit()
{
    commit(true);
}

void DashInlineCell::commit(bool refocus)
{
    if (!m_editing)
        return;
    const QString edited = m_edit.trimmed();
    QVariantMap changes;
    if (edited != m_initial.trimmed()) {
        if (m_field.type == DashEditableType::Text) {
            changes.insert(m_field.key, edited);
        } else {
            // A text that is no amount stays in the cell with its reason, never read in part.
            const state::TypedAmount amount = state::readAmount(edited);
            if (!amount.ok()) {
                m_refusal = dashStrings(this).lookup(
                    QString::fromLatin1(state::amountRefusalKey(amount.refusal)));
                m_focusEditor = refocus;
                rebuild();
                return;
            }
            changes.insert(m_field.key, qint64(*amount.piastres));
        }
    }
    m_editing = false;
    m_refusal.clear();
    rebuild();
    if (!changes.isEmpty() && m_commit)
        m_commit(changes);
}

void DashInlineCell::cancelEdit()
{
    if (!m_editing)
        return;
    m_editing = false;
    m_refusal.clear();
    rebuild();
}

void DashInlineCell::toggle(bool on)
{
    if (m_commit)
        m_commit(QVariantMap{{m_field.key, on}});
}

void DashInlineCell::choose(const QString &value)
{
    const QVariant current = m_field.valueOf ? m_field.valueOf(m_index) : QVariant();
    if (valueText(current) == value)
        return;
    if (m_commit)
        m_commit(QVariantMap{{m_field.key, value}});
}

// ---------------------------------------------------------------------------------------------

DashEditableCardGrid::DashEditableCardGrid(DashEditableGridSpec spec, QWidget *parent)
    : QWidget(parent)
    , m_spec(std::move(spec))
    , m_search(new DashSearchInput)
    , m_body(new QWidget)
    , m_pagination(new DashPagination)
{
    const DashKitStrings strings = dashStrings(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(VeltoSpace::lg);
    // The search and the owner's filters take the row's start and wrap onto more lines when
    // narrow (the search shrinking first), so the toolbar never asks for more than its width.
    auto *toolbar = new QHBoxLayout;
    toolbar->setSpacing(VeltoSpace::md);
    m_lead = new QWidget;
    m_lead->setObjectName("dashGridToolbarLead");
    auto *lead = new DashWrapLayout(m_lead, VeltoSpace::md, VeltoSpace::md);
    m_leadWrap = lead;
    m_toolbar = toolbar;
    QSizePolicy leadPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    leadPolicy.setHeightForWidth(true);
    m_lead->setSizePolicy(leadPolicy);
    m_lead->setMinimumWidth(kEditableGridSearchFloor);
    m_lead->installEventFilter(this);
    m_search->setPlaceholder(m_spec.searchPlaceholder);
    m_search->setDebounce(300);
    m_search->setFixedBoxWidth(VeltoSize::gridSearch);
    m_search->setOnChanged([this](const QString &query) {
        if (m_spec.onQuery)
            m_spec.onQuery(query);
    });
    lead->addWidget(m_search);
    if (m_spec.toolbar)
        lead->addWidget(m_spec.toolbar);
    toolbar->addWidget(m_lead, 1, Qt::AlignTop);
    if (m_spec.onPaste) {
        m_paste = new DashButton(strings.pasteRows());
        m_paste->setIcon("clipboard-paste");
        m_paste->setVariant(DashButtonVariant::Outline);
        m_paste->setAction([this] { openPaste(); });
        toolbar->addWidget(m_paste, 0, Qt::AlignTop);
    }
    m_add = new DashButton(m_spec.addLabel);
    m_add->setIcon("plus");
    m_add->setVariant(DashButtonVariant::Primary);
    m_add->setAction(m_spec.onAdd);
    m_add->setOnIntent(m_spec.onAddIntent);
    toolbar->addWidget(m_add, 0, Qt::AlignTop);
    column->addLayout(toolbar);
    column->addWidget(m_body);
    column->addWidget(m_pagination, 0, Qt::AlignCenter);
    m_pagination->setOnPage([this](int page) {
        if (m_spec.onPage)
            m_spec.onPage(page);
    });
    m_pagination->setOnIntent([this](int page) {
        if (m_spec.onPageIntent)
            m_spec.onPageIntent(page);
    });
    m_pagination->hide();
    placeToolbarActions();
    rebuildBody();
}

void DashEditableCardGrid::placeToolbarActions()
{
    const bool phone = DashBreakpoints::isPhone(this);
    if (phone == m_actionsWrapped)
        return;
    m_actionsWrapped = phone;
    for (DashButton *button : {m_paste, m_add}) {
        if (!button)
            continue;
        if (phone) {
            m_toolbar->removeWidget(button);
            m_leadWrap->addWidget(button);
        } else {
            m_leadWrap->removeWidget(button);
            m_toolbar->addWidget(button, 0, Qt::AlignTop);
        }
        // A move inside a render of the page (its entrance draws hidden tabs too) reparents the
        // button while Qt holds updates off, and they stayed off: "New add-on" was never painted.
        QTimer::singleShot(0, button, [button] {
            if (button->parentWidget() && button->parentWidget()->updatesEnabled())
                button->setUpdatesEnabled(true);
        });
    }
    fitSearch();
}

void DashEditableCardGrid::fitSearch()
{
    // The search spans the wrap's width on a phone and keeps its own width otherwise, shrinking
    // first when the row is short.
    const int width = m_actionsWrapped ? std::max(m_lead->width(), kEditableGridSearchFloor)
                                       : std::clamp(m_lead->width(), kEditableGridSearchFloor,
                                                    int(VeltoSize::gridSearch));
    if (m_search->width() != width)
        m_search->setFixedBoxWidth(width);
}

std::vector<DashPasteColumn> DashEditableCardGrid::pasteColumns() const
{
    if (m_spec.pasteColumns)
        return *m_spec.pasteColumns;
    std::vector<DashPasteColumn> columns{{m_spec.titleField.key, m_spec.titleField.label}};
    for (const DashEditableField &field : m_spec.fields)
        columns.push_back({field.key, field.label});
    return columns;
}

DashOverlayRoute *DashEditableCardGrid::openPaste()
{
    return showDashDialog(
        this,
        [this](DashOverlayRoute *route) {
            return new DashPasteDialog(pasteColumns(), m_spec.onPaste, m_spec.validateRow, route);
        },
        true, VeltoSize::dialogWide);
}

void DashEditableCardGrid::setItems(int count)
{
    m_count = count;
    rebuildBody();
}

void DashEditableCardGrid::setLoading(bool loading)
{
    // The owner says it after every setItems: the cards just built stand unless it changed.
    if (loading == m_loading)
        return;
    m_loading = loading;
    rebuildBody();
}

void DashEditableCardGrid::setEmpty(QWidget *empty)
{
    const bool shown
        = m_empty && std::find(m_cards.begin(), m_cards.end(), m_empty.data()) != m_cards.end();
    m_empty = empty;
    if (empty)
        empty->setParent(this);
    // A grid showing cards or placeholders keeps them; the new empty state waits hidden.
    if (shown || (!m_loading && m_count == 0))
        rebuildBody();
    else if (empty)
        empty->hide(); // hidden for good: not shown with the grid when a hidden tab opens
}

void DashEditableCardGrid::setPages(int page, int pageCount)
{
    m_page = std::max(0, page);
    m_pageCount = std::max(1, pageCount);
    m_pagination->setPages(m_page, m_pageCount);
    m_pagination->setVisible(!m_loading && m_pageCount > 1);
}

void DashEditableCardGrid::setQuery(const QString &query)
{
    m_search->setValue(query);
}

QWidget *DashEditableCardGrid::buildCard(int index)
{
    const DashKitStrings strings = dashStrings(this);
    auto *card = new CardFrame(m_body);
    card->setObjectName("dashEditableCard");
    const design::VeltoColors &c = design::VeltoColors::of(this);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(VeltoSpace::lg, VeltoSpace::lg, VeltoSpace::lg, VeltoSpace::lg);
    column->setSpacing(VeltoSpace::md);
    auto commit = [this, index](QVariantMap changes) {
        if (m_spec.onCommit)
            m_spec.onCommit(index, std::move(changes));
    };
    auto *top = new QHBoxLayout;
    top->setSpacing(VeltoSpace::md);
    if (m_spec.leading)
        if (QWidget *leading = m_spec.leading(index))
            top->addWidget(leading, 0, Qt::AlignTop);
    // Cells are made under the card, so their first texts read the scope's formats.
    top->addWidget(new DashInlineCell(m_spec.titleField, index, true, commit, card), 1);
    if (m_spec.menuItems) {
        auto *more = new DashIconButton("more-horizontal", strings.moreActions());
        more->setVariant(DashButtonVariant::Ghost);
        more->setIconSizePx(VeltoSize::icon);
        auto *menu = new DashMenu(more, m_spec.menuItems(index));
        menu->setWidth(VeltoSize::menu);
        menu->setAlign(DashPopoverAlign::End);
        more->setAction([menu] { menu->controller()->toggle(); });
        top->addWidget(more, 0, Qt::AlignTop);
    }
    column->addLayout(top);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(VeltoSpace::lg);
    grid->setVerticalSpacing(VeltoSpace::sm);
    for (std::size_t i = 0; i < m_spec.fields.size(); ++i) {
        const DashEditableField &field = m_spec.fields[i];
        auto *box = new QWidget(card);
        auto *boxLayout = field.type == DashEditableType::Boolean
                              ? static_cast<QBoxLayout *>(new QHBoxLayout(box))
                              : static_cast<QBoxLayout *>(new QVBoxLayout(box));
        boxLayout->setContentsMargins(0, 0, 0, 0);
        boxLayout->setSpacing(VeltoSpace::xxs);
        auto *caption = new QLabel(field.label);
        caption->setFont(design::DashType::small().font());
        QPalette palette = caption->palette();
        palette.setColor(QPalette::WindowText, c.textMuted);
        caption->setPalette(palette);
        boxLayout->addWidget(caption, field.type == DashEditableType::Boolean ? 1 : 0);
        boxLayout->addWidget(new DashInlineCell(field, index, false, commit, box));
        grid->addWidget(box, int(i / 2), int(i % 2));
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    if (m_spec.footer) {
        if (QWidget *footer = m_spec.footer(index)) {
            column->addWidget(new design::VeltoHairline(true));
            column->addWidget(footer);
        }
    }
    // A card is stretched to its row's tallest; the spare height goes below its contents so
    // fields and footers in one row stay in line.
    column->addStretch(1);
    if (m_spec.onWarm) {
        // The card's intent: resting the pointer on it or pressing it prefetches the record.
        auto *intent = new QTimer(card);
        intent->setSingleShot(true);
        intent->setInterval(DashPressable::kIntentDwellMs);
        connect(intent, &QTimer::timeout, this, [this, index] { m_spec.onWarm(index); });
        card->setAttribute(Qt::WA_Hover);
        card->installEventFilter(this);
        card->setProperty("dashIntentTimer", QVariant::fromValue(static_cast<QObject *>(intent)));
    }
    return card;
}

void DashEditableCardGrid::rebuildBody()
{
    // A hidden card holding the keyboard makes Qt pass it on to the next field, and a scroll area
    // around the grid scrolls there (a flipped switch moved the page rows down): the grid takes
    // the keyboard first, which moves nothing.
    if (const QWidget *focused = window()->focusWidget()) {
        for (const QWidget *card : m_cards) {
            if (card && (card == focused || card->isAncestorOf(focused))) {
                setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    for (QWidget *card : m_cards) {
        if (card == m_empty.data())
            continue;
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    if (m_empty)
        m_empty->hide();
    if (m_loading) {
        for (int i = 0; i < 8; ++i) {
            auto *placeholder = new DashSkeleton(std::nullopt, VeltoSize::editableCardPlaceholder,
                                                 VeltoRadius::card, m_body);
            placeholder->setMinimumWidth(0);
            m_cards.push_back(placeholder);
        }
    } else if (m_count == 0) {
        if (m_empty) {
            m_empty->setParent(m_body);
            m_cards.push_back(m_empty);
        }
    } else {
        for (int i = 0; i < m_count; ++i)
            m_cards.push_back(buildCard(i));
    }
    m_pagination->setVisible(!m_loading && m_pageCount > 1);
    // Placed before they are shown: a card shown first lays itself out at a made-up size and
    // again at its place, one layout pass a card more than it needs.
    for (QWidget *card : m_cards)
        card->ensurePolished();
    place();
    for (QWidget *card : m_cards)
        card->show();
}

void DashEditableCardGrid::place()
{
    const int w = std::max(0, m_body->width() > 0 ? m_body->width() : width());
    m_columns = dashEditableColumns(w);
    if (m_cards.size() == 1 && m_cards.front() == m_empty.data()) {
        m_empty->setGeometry(0, 0, w, m_empty->sizeHint().height());
        m_body->setMinimumHeight(m_empty->sizeHint().height());
        return;
    }
    constexpr int gap = VeltoSpace::lg;
    const int cardWidth = (w - (m_columns - 1) * gap) / std::max(1, m_columns);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int y = 0;
    for (std::size_t start = 0; start < m_cards.size(); start += std::size_t(m_columns)) {
        int rowHeight = 0;
        for (std::size_t i = start; i < std::min(m_cards.size(), start + std::size_t(m_columns));
             ++i) {
            QWidget *card = m_cards[i];
            const int h = card->hasHeightForWidth() ? card->heightForWidth(cardWidth)
                                                    : card->sizeHint().height();
            rowHeight = std::max(rowHeight, h);
        }
        for (std::size_t i = start; i < std::min(m_cards.size(), start + std::size_t(m_columns));
             ++i) {
            const int logical = int(i - start) * (cardWidth + gap);
            m_cards[i]->setGeometry(rtl ? w - logical - cardWidth : logical, y, cardWidth,
                                    rowHeight);
        }
        y += rowHeight + gap;
    }
    m_body->setMinimumHeight(std::max(0, y - gap));
}

bool DashEditableCardGrid::event(QEvent *event)
{
    // The paste label follows a change of language.
    if (event->type() == QEvent::LocaleChange && m_paste)
        m_paste->setLabel(dashStrings(this).pasteRows());
    return QWidget::event(event);
}

bool DashEditableCardGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lead && event->type() == QEvent::Resize)
        fitSearch();
    auto *timer = qobject_cast<QTimer *>(watched->property("dashIntentTimer").value<QObject *>());
    if (timer && m_spec.onWarm) {
        if (event->type() == QEvent::Enter)
            timer->start();
        else if (event->type() == QEvent::Leave)
            timer->stop();
        else if (event->type() == QEvent::MouseButtonPress) {
            timer->stop();
            const auto found = std::find(m_cards.begin(), m_cards.end(), watched);
            if (found != m_cards.end())
                m_spec.onWarm(int(found - m_cards.begin()));
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DashEditableCardGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeToolbarActions();
    place();
}

} // namespace velto::kit
