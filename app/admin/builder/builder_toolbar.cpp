/*
 * Builds the toolbar's widgets once and routes their presses to the callbacks in
 * BuilderToolbarActions; no undo history or plan is held here. The add button toggles a popover
 * whose content comes from menu(), and a chosen row there ends in addDevice, addPrinter or
 * addSection. State flows the other way through setState, which the owner has to call when the
 * undo, redo or removal possibilities or the window width change. BuilderMenuRow, the heading and
 * the divider take no toolbar state, so other menus can use them too.
 */
#include "admin/builder/builder_toolbar.h"

#include "kit/buttons.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"

#include "design/clipped_text.h"
#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"
#include "state/i18n/strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velto::admin {

namespace {

using design::DashType;
using design::VeltoColors;
using design::VeltoSpace;

constexpr int kAddMenuWidth = 232;
constexpr int kAddMenuMaxHeight = 360;
// Compared with the width of the window that setState receives, not with the toolbar's own width.
constexpr int kToolbarHintWidth = 1024;

// A plain widget painted by its palette: the Window role supplies the fill, and autoFillBackground
// makes Qt paint it. The colour is read from the parent once, when the line is made.
QWidget *toolbarSeparator(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedSize(1, 20);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, VeltoColors::of(parent).divider);
    line->setPalette(palette);
    return line;
}

} // namespace

// The icon, title and second line are children of the row, which itself paints just the highlight
// behind them. Disabling a row mutes its title, leaves its tap handler unset and turns pressing
// off.
BuilderMenuRow::BuilderMenuRow(const QString &icon, const QString &label, const QString &second,
                               bool enabled, std::function<void()> onTap, QWidget *parent)
    : DashPressable(parent)
    , m_label(label)
{
    setMinimumHeight(design::VeltoSize::touch);
    const VeltoColors &colors = VeltoColors::of(parent);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(VeltoSpace::mdPlus, VeltoSpace::sm, VeltoSpace::mdPlus, VeltoSpace::sm);
    row->setSpacing(VeltoSpace::mdPlus);
    auto *glyph = new kit::DashIcon(icon, design::VeltoSize::icon, this);
    row->addWidget(glyph, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    QLabel *title = kit::plainTextLabel(label, DashType::body(),
                                        enabled ? colors.text : colors.textMuted, this);
    texts->addWidget(title);
    // An empty second line adds no label, so a one-line row keeps no blank space under its title.
    if (!second.isEmpty())
        texts->addWidget(kit::plainTextLabel(second, DashType::small(), colors.textMuted, this));
    row->addLayout(texts, 1);
    setButtonRole(true);
    // The two labels are joined into one spoken name: "Lunch" with "Draft" becomes "Lunch, Draft",
    // while an empty second line leaves "Lunch" without a trailing comma.
    setSemanticLabel(second.isEmpty() ? label : label + QStringLiteral(", ") + second);
    // An empty std::function throws when it is called, so it is never installed as the handler.
    if (enabled && onTap)
        setOnTap(std::move(onTap));
    setPressEnabled(enabled);
}

// Paints the rounded highlight while an enabled row is hovered, focused or pressed, and nothing
// otherwise, so the menu's own background shows through. Qt paints child widgets after their
// parent, which keeps the icon and texts on top.
void BuilderMenuRow::paintEvent(QPaintEvent *)
{
    const kit::DashPressState state = pressState();
    if (!state.enabled || !(state.hovered || state.focused || state.pressed))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors().surfaceMuted);
    painter.drawRoundedRect(QRectF(rect()), design::VeltoRadius::sm, design::VeltoRadius::sm);
}

// The side margins match those of BuilderMenuRow, so the heading lines up with the row icons. The
// bottom margin is zero to keep it close to the rows it introduces.
QLabel *builderMenuLabel(const QString &text, QWidget *parent)
{
    QLabel *label = kit::styledLabel(text, DashType::smallMedium(),
                                     VeltoColors::of(parent).textMuted, parent);
    // With plain text set, angle brackets in a translation or name show as typed instead of being
    // read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(VeltoSpace::mdPlus, VeltoSpace::sm, VeltoSpace::mdPlus, 0);
    return label;
}

// Like the toolbar separator but horizontal: the height is fixed at one pixel and the width is
// left to the menu's layout.
QWidget *builderMenuDivider(QWidget *parent)
{
    auto *divider = new QWidget(parent);
    divider->setObjectName(QStringLiteral("bb-menu-divider"));
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, VeltoColors::of(parent).divider);
    divider->setPalette(palette);
    return divider;
}

// The buttons are created in the initializer list with the toolbar as parent, so Qt deletes them
// with it. The popover and the hint are made in the body, the popover because it needs m_add and
// m_menuController to exist first.
BuilderToolbar::BuilderToolbar(const state::Translator &t, BuilderToolbarActions actions,
                               QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
    , m_add(new kit::DashButton(t(QStringLiteral("builder.add")), this))
    , m_undo(
          new kit::DashIconButton(QStringLiteral("undo-2"), t(QStringLiteral("floor.undo")), this))
    , m_redo(
          new kit::DashIconButton(QStringLiteral("redo-2"), t(QStringLiteral("floor.redo")), this))
    , m_remove(new kit::DashIconButton(QStringLiteral("trash-2"),
                                       t(QStringLiteral("builder.removePiece")), this))
    , m_menuController(new kit::DashPopoverController(this))
{
    setObjectName(QStringLiteral("bb-toolbar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(VeltoSpace::md, VeltoSpace::sm, VeltoSpace::lg, VeltoSpace::sm);
    row->setSpacing(VeltoSpace::xs);
    m_add->setObjectName(QStringLiteral("bb-add"));
    m_add->setVariant(kit::DashButtonVariant::Ghost);
    m_add->setButtonSize(kit::DashButtonSize::Compact);
    m_add->setIcon(QStringLiteral("plus"));
    m_add->setTrailingIcon(QStringLiteral("chevron-down"));
    m_add->setAction([this] { m_menuController->toggle(); });
    // The factory keeps its own copy of the translator, since it may run long after the
    // constructor's reference has ended. It captures this as well, because the rows reach
    // m_actions and the menu controller through the toolbar.
    m_popover = new kit::DashPopover(
        m_add, [this, t](kit::DashPopoverController *) { return menu(t); }, m_menuController);
    m_popover->setWidth(kAddMenuWidth);
    m_popover->setMaxHeight(kAddMenuMaxHeight);
    m_popover->setAlign(kit::DashPopoverAlign::Start);
    row->addWidget(m_add);
    row->addWidget(toolbarSeparator(this));
    m_undo->setObjectName(QStringLiteral("bb-undo"));
    // The callback is looked up at the time of the press, and an unset one makes the press do
    // nothing. Redo and remove follow the same pattern.
    m_undo->setAction([this] {
        if (m_actions.undo)
            m_actions.undo();
    });
    m_redo->setObjectName(QStringLiteral("bb-redo"));
    m_redo->setAction([this] {
        if (m_actions.redo)
            m_actions.redo();
    });
    m_remove->setObjectName(QStringLiteral("bb-remove-tool"));
    m_remove->setAction([this] {
        if (m_actions.removeSelected)
            m_actions.removeSelected();
    });
    row->addWidget(m_undo);
    row->addWidget(m_redo);
    row->addWidget(toolbarSeparator(this));
    row->addWidget(m_remove);
    // This stretch has factor 1 and the hint factor 2, so the hint is offered the larger share of
    // the spare width. Once the hint is hidden it leaves the layout, and the stretch keeps the
    // buttons packed at the leading edge.
    row->addStretch(1);
    auto *hint = new design::VeltoClippedText(t(QStringLiteral("builder.hint")), this);
    hint->setObjectName(QStringLiteral("bb-hint"));
    hint->setTextStyle(DashType::small());
    hint->setColor(VeltoColors::of(this).textMuted);
    hint->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    m_hint = hint;
    row->addWidget(m_hint, 2);
}

BuilderToolbar::~BuilderToolbar() = default;

// Applies the given values directly and remembers none of them, so each call must pass all four.
// The hint appears from 1024 upwards: a width of 1023 hides it, 1024 shows it.
void BuilderToolbar::setState(bool canUndo, bool canRedo, bool canRemove, int windowWidth)
{
    m_undo->setPressEnabled(canUndo);
    m_redo->setPressEnabled(canRedo);
    m_remove->setPressEnabled(canRemove);
    m_hint->setVisible(windowWidth >= kToolbarHintWidth);
}

// Builds the whole add menu under a box that has no parent yet; the popover's factory returns it.
// Headings, rows and dividers are children of the box and are deleted with it.
QWidget *BuilderToolbar::menu(const state::Translator &t)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("bb-add-menu"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(VeltoSpace::xs, VeltoSpace::xs, VeltoSpace::xs, VeltoSpace::xs);
    column->setSpacing(0);
    // Choosing a row closes the menu first, then adds the piece.
    const auto row = [this, box, column](const char *key, const char *icon, const QString &label,
                                         std::function<void()> add) {
        // Rows here are always enabled and have no second line; the key becomes the object name by
        // which a row can be found.
        auto *item = new BuilderMenuRow(
            QString::fromLatin1(icon), label, {}, true,
            [this, add = std::move(add)] {
                m_menuController->close();
                if (add)
                    add();
            },
            box);
        item->setObjectName(QString::fromLatin1(key));
        column->addWidget(item);
    };
    // Makes a tap handler for one device kind. The lambda stores the bare pointer, not a copy of
    // the text, so the argument must be a string literal or something else that outlives the menu.
    const auto device = [this](const char *kind) {
        return [this, kind] {
            if (m_actions.addDevice)
                m_actions.addDevice(QString::fromLatin1(kind));
        };
    };
    // Same lifetime rule as for device. The word "kitchen" is used with both helpers: here it is a
    // printer's role, above it is a device's kind, and the callback chosen tells them apart.
    const auto printer = [this](const char *role) {
        return [this, role] {
            if (m_actions.addPrinter)
                m_actions.addPrinter(QString::fromLatin1(role));
        };
    };
    column->addWidget(builderMenuLabel(t(QStringLiteral("builder.frontOfHouse")), box));
    row("bb-add-pos", "monitor", t(QStringLiteral("builder.kind.pos")), device("pos"));
    row("bb-add-waiter", "tablet-smartphone", t(QStringLiteral("builder.kind.waiter")),
        device("waiter"));
    row("bb-add-receipt", "receipt-text", t(QStringLiteral("builder.kind.receiptPrinter")),
        printer("receipt"));
    column->addWidget(builderMenuDivider(box));
    column->addWidget(builderMenuLabel(t(QStringLiteral("builder.kitchenSide")), box));
    row("bb-add-section", "chef-hat", t(QStringLiteral("builder.kind.section")), [this] {
        if (m_actions.addSection)
            m_actions.addSection();
    });
    row("bb-add-kitchen", "layout-grid", t(QStringLiteral("builder.kind.kitchen")),
        device("kitchen"));
    row("bb-add-kitchen-printer", "printer", t(QStringLiteral("builder.kind.kitchenPrinter")),
        printer("kitchen"));
    return box;
}

// Washes the toolbar with the muted surface colour at half opacity, so what lies behind still
// shows. The border is drawn afterwards at its own strength on the last pixel row: at height 44
// that is y = 43.
void BuilderToolbar::paintEvent(QPaintEvent *)
{
    const VeltoColors &colors = VeltoColors::of(this);
    QPainter painter(this);
    QColor fill = colors.surfaceMuted;
    fill.setAlphaF(0.5);
    painter.fillRect(rect(), fill);
    painter.fillRect(QRect(0, height() - 1, width(), 1), colors.border);
}

} // namespace velto::admin
