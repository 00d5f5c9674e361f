/*
 * Builds the parts of a list page: rows with edit and delete buttons, a bordered notice, a folding
 * section, and a frame whose body changes between error, loading, empty and list. A page calls
 * build() once to lay out the scaffold, then show() whenever its state changes; show() needs the
 * body layout that build() makes. The state name comes from modelingListState(), and show() picks
 * the widget by comparing that name. The frame remembers the shown widget and its rows, and both
 * are replaced at each show().
 */
#include "menu/modeling.h"

#include "kit/overlays.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/press.h"
#include "kit/icon.h"
#include "kit/page.h"

#include "design/clipped_text.h"
#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace velto::menu {

// The spec is read once, here; an item that changes gets a new row, as show() does by making them
// all again. A button exists only when its callback is set.
ModelingRow::ModelingRow(ModelingRowSpec spec, QWidget *parent)
    : QWidget(parent)
    , m_spec(std::move(spec))
{
    setMinimumHeight(56);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 8, 8);
    row->setSpacing(4);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *first = new QHBoxLayout;
    first->setSpacing(8);
    auto *title = new design::VeltoClippedText(m_spec.title);
    title->setObjectName(QStringLiteral("title"));
    title->setTextStyle(design::DashType::bodyMedium());
    first->addWidget(title);
    // The pill follows the title; the title still gives way to it when cut.
    if (!m_spec.active) {
        m_pill = new kit::DashStatusPill(m_spec.inactiveLabel, design::DashTone::Neutral);
        first->addWidget(m_pill, 0, Qt::AlignVCenter);
    }
    // Takes the spare width, so the pill stays beside the title and isn't pushed to the far edge.
    first->addStretch(1);
    texts->addLayout(first);
    auto *subtitle = new design::VeltoClippedText(m_spec.subtitle);
    subtitle->setObjectName(QStringLiteral("subtitle"));
    subtitle->setTextStyle(design::DashType::meta());
    subtitle->setColor(design::VeltoTheme::of(this).colors().textMuted);
    subtitle->setMaxLines(m_spec.oneLineSubtitle ? 1 : 3);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    if (m_spec.onEdit) {
        m_edit = new kit::DashIconButton(QStringLiteral("pencil"), m_spec.editLabel);
        m_edit->setVariant(kit::DashButtonVariant::Ghost);
        m_edit->setIconSizePx(16);
        m_edit->setShowTooltip(true);
        m_edit->setAction(m_spec.onEdit);
        // The intent callback belongs to the edit button, so without onEdit it is never attached.
        if (m_spec.onEditIntent)
            m_edit->setOnIntent(m_spec.onEditIntent);
        row->addWidget(m_edit);
    }
    if (m_spec.onDelete) {
        m_delete = new kit::DashIconButton(QStringLiteral("trash-2"), m_spec.deleteLabel);
        m_delete->setVariant(kit::DashButtonVariant::Ghost);
        m_delete->setIconSizePx(16);
        m_delete->setShowTooltip(true);
        m_delete->setIconColor(design::VeltoTheme::of(this).colors().danger);
        m_delete->setAction(m_spec.onDelete);
        row->addWidget(m_delete);
    }
}

QWidget *modelingSkeleton()
{
    return kit::dashSkeleton(std::nullopt, 160, 12);
}

ModelingAlert::ModelingAlert(const QString &title, const QString &body, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(4);
    m_title = new QLabel;
    m_title->setFont(design::DashType::bodyMedium().font());
    m_title->setWordWrap(true);
    m_body = new QLabel;
    m_body->setFont(design::DashType::body().font());
    m_body->setWordWrap(true);
    column->addWidget(m_title);
    column->addWidget(m_body);
    // The labels start empty and are filled here, so the first texts are announced by the same
    // path as later ones.
    setTexts(title, body);
}

void ModelingAlert::setTexts(const QString &title, const QString &body)
{
    m_title->setText(title);
    m_body->setText(body);
    // A new apply's counts are announced under their own title, not the first one's.
    setAccessibleName(title);
    // Name and description are set before the event goes out, because a screen reader asks for
    // them when it arrives. Equal texts aren't filtered, so each call announces again.
    setAccessibleDescription(body);
    QAccessibleEvent event(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

QString ModelingAlert::body() const
{
    return m_body->text();
}

void ModelingAlert::paintEvent(QPaintEvent *)
{
    // Colours are read at each paint, so a repaint is enough to pick up a changed theme.
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colors.border, 1));
    painter.setBrush(colors.surface);
    // The half-pixel inset puts the 1 px pen on whole pixels: at a width of 200 the outline runs
    // from 0.5 to 199.5, and its stroke covers 0 to 1 and 199 to 200. Without it half the stroke
    // would fall outside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

ModelingDisclosure::ModelingDisclosure(const QString &title, QWidget *child, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_header = new kit::DashPressable;
    m_header->setObjectName(QStringLiteral("disclosure-header"));
    m_header->setMinimumHeight(44);
    m_header->setSemanticLabel(title);
    m_header->setButtonRole(true);
    auto *line = new QHBoxLayout(m_header);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    // Made without a glyph; the refresh() at the end of the constructor sets it from m_open.
    m_icon = new kit::DashIcon(QString(), 16);
    line->addWidget(m_icon);
    auto *label = new QLabel(title);
    label->setFont(design::DashType::body().font());
    // Lets a press on the title reach the header, which does the toggling.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(label);
    line->addStretch(1);
    m_header->setOnTap([this] { toggle(); });
    // Aligned to the leading edge, the header is only as wide as its content, and the empty space
    // beside it doesn't toggle.
    column->addWidget(m_header, 0, Qt::AlignLeading);
    column->addWidget(child);
    refresh();
}

void ModelingDisclosure::toggle()
{
    m_open = !m_open;
    refresh();
}

QString ModelingDisclosure::glyph() const
{
    return m_icon->name();
}

// Brings chevron, selected state and child in line with m_open, so any change of m_open must be
// followed by this call. The child is hidden, not destroyed, and keeps its contents while folded.
void ModelingDisclosure::refresh()
{
    if (m_open)
        m_icon->setName(QStringLiteral("chevron-down"));
    else
        m_icon->setName(kit::DashDirectionalIcon::forward());
    m_header->setSelected(m_open);
    m_child->setVisible(m_open);
}

void ModelingListFrame::build(QWidget *page, kit::DashPageHeaderSpec header,
                              platform::ProviderContainer *container,
                              std::function<std::vector<pages::ShownRead>()> reads)
{
    // The old body is destroyed with the page's widgets below, so it is forgotten first and the
    // next show() has nothing to retire.
    m_state.clear();
    m_shown = nullptr;
    m_rows.clear();
    // The page must already have a layout. takeAt() hands over the item but not its widget, so
    // both are deleted; this happens at once, so build() must not be called from a handler of a
    // widget inside the page.
    while (QLayoutItem *item = page->layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    if (container && reads)
        column->addWidget(new pages::ReadMarkLine(*container, std::move(reads)));
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    // Fills the height under a body inserted before it, which keeps a short list at the top.
    m_body->addStretch(1);
    column->addLayout(m_body, 1);
    page->layout()->addWidget(
        new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Reading));
}

// Rows destroyed since the last show() are left out, so the result may be shorter than m_rows.
QList<ModelingRow *> ModelingListFrame::rows() const
{
    QList<ModelingRow *> out;
    for (const QPointer<ModelingRow> &row : m_rows) {
        if (row)
            out << row;
    }
    return out;
}

void ModelingListFrame::show(const QString &state, ModelingListBodySpec spec, int index)
{
    m_state = state;
    // Deleted later because show() may be reached from a button inside this widget, such as retry,
    // which must outlive its own handler. Until then it still counts in the body layout: with
    // index 0 the new widget goes in above the old one.
    if (m_shown)
        m_shown->deleteLater();
    // The old rows live until the deferred delete, so their pointers aren't null yet; without this
    // rows() would mix old and new.
    m_rows.clear();
    if (state == u"error") {
        m_shown = new kit::DashErrorState(spec.errorText, std::move(spec.onRetry), spec.retrying,
                                          true, nullptr, spec.errorTitle, spec.retryLabel);
    } else if (state == u"loading") {
        m_shown = modelingSkeleton();
    } else if (state == u"empty") {
        m_shown = new kit::DashEmptyState(spec.emptyTitle, spec.emptyHint, spec.emptyIcon);
    } else {
        // Any state name other than the three above ends up here as a list.
        auto *card = new kit::DashListCard;
        for (auto &[name, rowSpec] : spec.rows) {
            auto *row = new ModelingRow(std::move(rowSpec));
            row->setObjectName(name);
            card->addRow(row);
            m_rows << row;
        }
        m_shown = card;
    }
    // The name carries the state: a spec named "items" in state "empty" gives "items-empty".
    m_shown->setObjectName(spec.name + QLatin1Char('-') + state);
    m_body->insertWidget(index, m_shown);
}

// The order of the checks decides. No organisation gives "empty" even during a load; a failed read
// that is being retried with no value gives "loading"; a failed read with an earlier value still
// gives "list" or "empty". `value` is only tested for null, and isEmpty counts only once there is
// a value.
QString modelingListState(bool hasOrg, bool failed, bool loading, const void *value, bool isEmpty)
{
    if (!hasOrg)
        return QStringLiteral("empty");
    // Rows read again in vain stay under the frame's mark.
    if (failed && !loading && !value)
        return QStringLiteral("error");
    if (!value)
        return QStringLiteral("loading");
    return isEmpty ? QStringLiteral("empty") : QStringLiteral("list");
}

} // namespace velto::menu
