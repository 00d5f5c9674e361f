/*
 * Builds the small widgets that the panels stack up, each made once from the values passed in and
 * told nothing later about the plan. The check row and the problem row have no setters for what
 * they show: a tap goes out through a std::function, and a new state needs a new row. Both rows
 * lay out their children in the constructor and leave paintEvent to draw just the highlight behind
 * them. Text and icon colours are read from the parent while building, so the parent has to be in
 * place first. Highlights and the dashed border read their colours on each paint.
 */
#include "admin/builder/inspector_parts.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/decorative.h"
#include "kit/foundation/styled_label.h"
#include "kit/heading_role.h"
#include "kit/icon.h"

#include "design/clipped_text.h"
#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace velto::admin {

using design::DashType;
using design::VeltoColors;
using design::VeltoSpace;

InspectorScope::InspectorScope(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("bb-inspector-scope"));
}

// Climbs the parent chain from the widget itself. A null pointer skips the loop and gives false.
// parentWidget() also crosses window borders, so a dialog or popup parented to something inside
// the scope counts as inside.
bool InspectorScope::contains(const QWidget *widget)
{
    for (const QWidget *at = widget; at; at = at->parentWidget()) {
        if (dynamic_cast<const InspectorScope *>(at))
            return true;
    }
    return false;
}

QWidget *inspectorHeading(const QString &caption, const QString &name, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(VeltoSpace::xxs);
    const VeltoColors &colors = VeltoColors::of(parent);
    column->addWidget(kit::styledLabel(caption, DashType::smallMedium(), colors.textMuted, box));
    auto *title = new design::VeltoClippedText(name.isEmpty() ? QStringLiteral(u"—") : name, box);
    title->setObjectName(QStringLiteral("bb-heading-name"));
    title->setTextStyle(DashType::sectionTitle());
    // Taken from the title and not from `name`, which may be empty where the title shows the dash.
    title->setAccessibleName(title->text());
    kit::dashHeading(title);
    column->addWidget(title);
    return box;
}

InspectorGroup::InspectorGroup(const QString &title, const QString &hint, QWidget *parent)
    : QWidget(parent)
{
    const VeltoColors &colors = VeltoColors::of(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(VeltoSpace::sm);
    QLabel *heading
        = kit::styledLabel(title.toUpper(), DashType::smallStrong(), colors.textMuted, this);
    // Titles stay literal: a QLabel that detects its format could read a title with tags in it as
    // rich text.
    heading->setTextFormat(Qt::PlainText);
    column->addWidget(heading);
    if (!hint.isEmpty())
        column->addWidget(kit::plainTextLabel(hint, DashType::small(), colors.textMuted, this));
    // The children get a layout of their own, nested below the heading and hint, so add() can
    // append at any time without knowing whether there is a hint.
    m_body = new QVBoxLayout;
    m_body->setSpacing(VeltoSpace::xs);
    column->addLayout(m_body);
    // The title as given, so the upper case remains a matter of looks.
    setAccessibleName(title);
}

// The nested layout belongs to this group, so adding a child also makes the group its parent and
// owner.
void InspectorGroup::add(QWidget *child)
{
    m_body->addWidget(child);
}

InspectorCheckRow::InspectorCheckRow(std::optional<bool> value, const QString &label,
                                     const QString &detail, bool enabled,
                                     std::function<void(bool)> onChanged, bool strong,
                                     QWidget *parent)
    : DashPressable(parent)
    , m_value(value)
    , m_label(label)
    , m_enabled(enabled)
    , m_onChanged(std::move(onChanged))
{
    setMinimumHeight(design::VeltoSize::touch);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(VeltoSpace::sm, 0, VeltoSpace::sm, 0);
    row->setSpacing(VeltoSpace::mdPlus);
    auto *box = new kit::DashCheckbox(this);
    box->setValue(value);
    box->setControlEnabled(enabled);
    // The value the box reports is ignored. Box and row both go through toggle(), which works from
    // m_value, so a click on either asks for the same thing, also from the mixed state.
    box->setOnChanged([this](bool) { toggle(); });
    // The row is the one control a reader meets; it says the state.
    kit::dashDecorative(box);
    // Keeps the box out of the tab order, leaving the row as the single stop.
    box->setFocusPolicy(Qt::NoFocus);
    row->addWidget(box);
    const VeltoColors &colors = VeltoColors::of(parent);
    auto *text = new design::VeltoClippedText(label, this);
    text->setTextStyle(strong ? DashType::bodyMedium() : DashType::body());
    // The label takes the spare width, which pushes the detail to the far end.
    row->addWidget(text, 1);
    if (!detail.isEmpty()) {
        QLabel *end = kit::styledLabel(detail, DashType::small(), colors.textMuted, this);
        end->setTextFormat(Qt::PlainText);
        row->addWidget(end);
    }
    setButtonRole(true);
    setSemanticLabel(label);
    setChecked(value);
    setOnTap([this] { toggle(); });
    setPressEnabled(enabled);
    if (!enabled) {
        // Drawn at 70 %: a locked plan still reads.
        auto *effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(0.7);
        setGraphicsEffect(effect);
    }
}

void InspectorCheckRow::toggle()
{
    if (!m_enabled || !m_onChanged)
        return;
    // m_value stays as it was; the row asks and does not change itself. The dereference is reached
    // only when there is a value: none gives true, false gives true, true gives false. A second
    // call on the same row asks for the same value again.
    m_onChanged(!(m_value.has_value() && *m_value));
}

// The children paint after their parent, so the highlight lies behind the box and the text.
void InspectorCheckRow::paintEvent(QPaintEvent *)
{
    if (!pressState().highlighted())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors().surfaceMuted);
    painter.drawRoundedRect(QRectF(rect()), design::VeltoRadius::sm, design::VeltoRadius::sm);
}

InspectorProblemRow::InspectorProblemRow(const QString &text, const QString &severity,
                                         bool blocking, std::function<void()> onTap,
                                         QWidget *parent)
    : DashPressable(parent)
    , m_tappable(bool(onTap))
{
    const VeltoColors &colors = VeltoColors::of(parent);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(VeltoSpace::xs, VeltoSpace::xs, VeltoSpace::xs, VeltoSpace::xs);
    row->setSpacing(VeltoSpace::md);
    auto *icon = new kit::DashIcon(QStringLiteral("triangle-alert"), design::VeltoSize::icon, this);
    icon->setColor(blocking ? colors.danger : colors.warning);
    icon->setContentsMargins(0, 2, 0, 0);
    // Aligned to the top so that the mark stays by the first line when the text wraps.
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(kit::plainTextLabel(text, DashType::body(), colors.text, this), 1);
    setButtonRole(true);
    // The severity is otherwise told by the icon's colour alone, so it is put into words here.
    setSemanticLabel(severity + QLatin1Char(' ') + text);
    if (onTap)
        setOnTap(std::move(onTap));
    // Uses m_tappable, set before the body ran, because onTap has been moved from by now.
    setPressEnabled(m_tappable);
}

void InspectorProblemRow::paintEvent(QPaintEvent *)
{
    if (!m_tappable || !pressState().highlighted())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors().surfaceMuted);
    painter.drawRoundedRect(QRectF(rect()), design::VeltoRadius::sm, design::VeltoRadius::sm);
}

InspectorEmptyBox::InspectorEmptyBox(const QString &sentence, QWidget *parent)
    : QWidget(parent)
    , m_sentence(sentence)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(VeltoSpace::lg, VeltoSpace::mdPlus, VeltoSpace::lg,
                               VeltoSpace::mdPlus);
    column->addWidget(
        kit::plainTextLabel(sentence, DashType::small(), VeltoColors::of(parent).textMuted, this));
}

QString InspectorEmptyBox::sentence() const
{
    return m_sentence;
}

void InspectorEmptyBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Dashes 4 long every 8: a QPen's pattern is in pen widths, and this pen is 1 wide.
    QPen pen(VeltoColors::of(this).border, 1);
    pen.setDashPattern({4.0, 4.0});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A pen 1 wide is centred on its path, so the path is drawn in by half a pixel. In a box 100
    // wide it runs from 0.5 to 99.5 and the line covers 0 to 100, with nothing cut off at the
    // edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), design::VeltoRadius::sm,
                            design::VeltoRadius::sm);
}

kit::DashButton *inspectorRemoveButton(const QString &label, std::function<void()> action,
                                       QWidget *parent)
{
    auto *button = new kit::DashButton(label, parent);
    button->setObjectName(QStringLiteral("bb-remove"));
    button->setVariant(kit::DashButtonVariant::OutlineDanger);
    button->setIcon(QStringLiteral("trash-2"));
    button->setAction(std::move(action));
    return button;
}

QLabel *inspectorFieldLabel(const QString &text, QWidget *parent)
{
    QLabel *label
        = kit::styledLabel(text, DashType::smallMedium(), VeltoColors::of(parent).text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel *inspectorNote(const QString &text, QWidget *parent)
{
    return kit::plainTextLabel(text, DashType::small(), VeltoColors::of(parent).textMuted, parent);
}

} // namespace velto::admin
