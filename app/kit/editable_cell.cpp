// The in-place cell of an editable card: a field's text shown read-only, edited on a tap, or its
// switch or choice.
#include "kit/editable_cards.h"
#include "kit/table_cells.h"

#include "kit/controls.h"
#include "kit/fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/press.h"
#include "kit/select.h"
#include "kit/table_texts.h"
#include "state/format/amount_text.h"
#include "state/format/menu_text.h"

#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStaticText>
#include <QTextOption>
#include <QTimer>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace velto::kit {

using design::VeltoRadius;
using design::VeltoSize;
using design::VeltoSpace;

namespace {

// An invalid or null value becomes the empty string, so callers can test one thing, isEmpty(), for
// "nothing there". The editor opens on this text and shownText() turns the empty case into a dash.
QString valueText(const QVariant &value)
{
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

// A pressable holding a cell's read-only text, tinted on hover when the field is editable.
class CellFace : public DashPressable
{
public:
    // The face takes its height from its width: the policy below makes the layout ask
    // heightForWidth(), and sizeHint() goes through the same function, so both answers agree. The
    // text, style and line count are set only here, which is what lets the caches further down
    // leave them out of their keys.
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
        // Asked several times for one width in each layout pass: measured once.
        if (width == m_measuredWidth)
            return m_measuredHeight;
        // The cache is keyed by width alone. Code that lets the text, the style or the line count
        // change later must also reset m_measuredWidth and m_laidFor, or the face keeps its old
        // height and its old drawing.
        m_measuredWidth = width;
        m_measuredHeight = measure(width);
        return m_measuredHeight;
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
        // Laid out once per box and direction: each paint (a hover, a card's entrance) drew
        // the text after measuring and shaping it again.
        const Qt::LayoutDirection direction = painter.layoutDirection();
        // The direction is part of the key because the shaped line is built for one direction;
        // after a switch to right-to-left the size alone would still match.
        if (box.size() != m_laidFor || direction != m_laidDirection)
            layOut(box.size(), direction);
        if (!m_oneLine) {
            painter.drawText(box, Qt::TextWordWrap | Qt::AlignVCenter | Qt::AlignLeading, m_shown);
            return;
        }
        const QSizeF size = m_line.size();
        const double x = direction == Qt::RightToLeft ? box.right() - size.width() : box.left();
        painter.drawStaticText(QPointF(x, box.top() + (box.height() - size.height()) / 2.0),
                               m_line);
    }

private:
    [[nodiscard]] int measure(int width) const
    {
        // The lines the text takes at this width, up to its most, and the inset around them: a
        // one-line title stands beside the card's picture instead of in the middle of four lines.
        const QFontMetricsF metrics(m_style.font());
        // At least 1, so a cell narrower than its two insets still gives the metrics a usable
        // width. The height of 1e6 leaves the text free to wrap as far as it needs.
        const double inner = std::max(1, width - 2 * VeltoSpace::xs);
        const double taken
            = metrics.boundingRect(QRectF(0, 0, inner, 1e6), Qt::TextWordWrap, m_text).height();
        // The 0.01 absorbs rounding in the metrics. With a line spacing of 20, a height of 40.1
        // gives 2.005, less 0.01 is 1.995, so two lines and not three. A height of 60 gives three,
        // cut to two when m_lines is 2. Empty text still counts as one line.
        const int lines = std::clamp(int(std::ceil(taken / metrics.lineSpacing() - 0.01)), 1,
                                     std::max(1, m_lines));
        const int text = int(std::ceil(metrics.lineSpacing() * lines));
        return std::max(VeltoSize::editableCell, text + 2 * VeltoSpace::xs);
    }

    // Prepares what paintFace() draws for one box and direction: the cut text, whether it fits one
    // line, and the shaped line if it does. It is const and writes mutable members because it
    // fills a cache during painting.
    void layOut(const QSizeF &size, Qt::LayoutDirection direction) const
    {
        m_laidFor = size;
        m_laidDirection = direction;
        const QRectF box(QPointF(), size);
        const QFontMetricsF metrics(m_style.font());
        // Up to `lines` lines, the last cut with an ellipsis.
        QString shown = m_text;
        // Half a pixel of slack keeps a text that just fits from being cut. With two lines of 20
        // the limit is 40.5, so 40 passes and a third line at 60 does not.
        if (metrics.boundingRect(box, Qt::TextWordWrap, shown).height()
            > metrics.lineSpacing() * m_lines + 0.5) {
            // The ellipsis is measured together with the text, as adding it afterwards could push
            // the last word onto one line more. The loop ends at the latest with an empty text,
            // which leaves the ellipsis alone.
            while (
                !shown.isEmpty()
                && metrics.boundingRect(box, Qt::TextWordWrap, shown + QStringLiteral("…")).height()
                       > metrics.lineSpacing() * m_lines + 0.5)
                shown.chop(1);
            shown += QStringLiteral("…");
        }
        m_shown = shown;
        // A text on one line is kept shaped; a wrapped one is drawn as before.
        m_oneLine
            = !shown.contains(QChar('\n')) && metrics.horizontalAdvance(shown) <= size.width();
        if (!m_oneLine)
            return;
        m_line = dashShapeLine(shown, m_style.font(), direction);
    }

    QString m_text;
    design::VeltoTextStyle m_style;
    int m_lines;
    bool m_editable;
    // No real width is -1, so the first call always measures.
    mutable int m_measuredWidth = -1;
    mutable int m_measuredHeight = 0;
    // Starts as an invalid size, which no box with room for text has, so the first such paint lays
    // the text out.
    mutable QSizeF m_laidFor;
    mutable Qt::LayoutDirection m_laidDirection = Qt::LayoutDirectionAuto;
    mutable QString m_shown;
    mutable bool m_oneLine = false;
    mutable QStaticText m_line;
};

} // namespace

// The members are all set before rebuild(), which reads the field, the index and the title flag to
// choose the widget.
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

// A money value is shown only when it reads as a whole number of minor units, so 0 appears as an
// amount while a missing or unreadable value appears as a dash. Empty text gets the same dash,
// which keeps something visible to tap.
QString DashInlineCell::shownText() const
{
    const QVariant value = m_field.valueOf ? m_field.valueOf(m_index) : QVariant();
    if (m_field.type == DashEditableType::Money) {
        bool ok = false;
        const qint64 minor = value.toLongLong(&ok);
        return value.isValid() && ok ? dashFormat(this).fmtMoney(state::Piastres(minor))
                                     : QStringLiteral("—");
    }
    const QString text = valueText(value);
    return text.isEmpty() ? QStringLiteral("—") : text;
}

// Throws away the cell's widgets and builds them again from the members. Whatever must outlive a
// rebuild, such as the typed text, the refusal and the wish for focus, therefore lives in m_edit,
// m_refusal and m_focusEditor and not in the input.
void DashInlineCell::rebuild()
{
    dashClearCell(this);
    QLayout *column = layout();
    const QVariant value = m_field.valueOf ? m_field.valueOf(m_index) : QVariant();
    switch (m_field.type) {
    case DashEditableType::Boolean: {
        auto *toggle = new DashSwitch(this);
        toggle->setValue(value.toBool());
        toggle->setLabel(m_field.label);
        toggle->setControlEnabled(m_field.editable);
        // Attached after setValue(), so filling in the stored value cannot come back as a commit.
        // The select below keeps the same order.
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
        // Every key stays; a money text that does not read is refused with its reason on commit.
        input->setOnChanged([this](const QString &text) { m_edit = text; });
        input->setOnSubmitted([this](const QString &) { commitEdit(); });
        input->setOnFocusChange([this](bool focused) {
            // Leaving the field commits it, but from the event loop, since commit() rebuilds the
            // cell and replaces the input whose handler is running. commit() tests m_editing again
            // when the timer fires, so an edit that Enter or Escape has ended meanwhile is not
            // committed twice.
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
        // Another rebuild can replace the input before the timer fires; the guarded pointer then
        // turns the call into nothing.
        QPointer<DashTextInput> guard(input);
        QTimer::singleShot(0, this, [guard] {
            if (guard)
                guard->focusEditor(Qt::OtherFocusReason);
        });
        return;
    }
    if (m_field.display) {
        // A display function may return null for a row, which falls through to the plain text
        // face.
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

// Starts only for Text and Money, as a switch and a select change their value directly. It keeps
// the opening text in m_initial, the baseline commit() compares with to tell whether anything
// changed.
void DashInlineCell::startEditing()
{
    if (!m_field.editable || m_field.type == DashEditableType::Boolean
        || m_field.type == DashEditableType::Select)
        return;
    const QVariant value = m_field.valueOf ? m_field.valueOf(m_index) : QVariant();
    bool ok = false;
    const qint64 minor = value.toLongLong(&ok);
    m_initial = m_field.type == DashEditableType::Money && value.isValid() && ok
                    ? state::egpText(minor)
                    : valueText(value);
    m_edit = m_initial;
    m_editing = true;
    m_refusal.clear();
    m_focusEditor = true;
    rebuild();
}

// Replaces the pending text without a rebuild, so an open input keeps showing its own. The next
// commit() reads the new text; outside an edit, startEditing() overwrites it.
void DashInlineCell::setEditText(const QString &text)
{
    m_edit = text;
}

void DashInlineCell::commitEdit()
{
    commit(true);
}

// Ends the edit, or keeps it open with a reason when a money text is refused. `refocus` matters
// only for a refusal: true after a submit puts the focus back in the input, false after a focus
// loss leaves it where the user went.
void DashInlineCell::commit(bool refocus)
{
    if (!m_editing)
        return;
    const QString edited = m_edit.trimmed();
    QVariantMap changes;
    // Spaces around the text do not count as a change, so "Latte " over "Latte" closes the editor
    // and reports nothing. An unchanged money text is not read at all and so cannot be refused.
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
    // Cleared before rebuild(), which would otherwise build the input again. It also makes a
    // focus-loss commit still waiting in the event loop return at once.
    m_editing = false;
    m_refusal.clear();
    rebuild();
    // Called last, with the cell already out of editing and no member touched afterwards, so the
    // callback may change the data or rebuild the card. The rebuild above ran before it and so
    // read the value valueOf gave until then.
    if (!changes.isEmpty() && m_commit)
        m_commit(changes);
}

// Reports nothing and leaves m_edit as it was; the next startEditing() fills it from the stored
// value again.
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
    // Picking the option already stored is no change. Both sides are compared as text, and the
    // value is committed as text too.
    if (valueText(current) == value)
        return;
    if (m_commit)
        m_commit(QVariantMap{{m_field.key, value}});
}

} // namespace velto::kit
