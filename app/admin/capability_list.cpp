#include "admin/capability_list.h"

#include "admin/admin_widgets.h"
#include "admin/data/capability_groups.h"
#include "pages/paced_timer.h"

#include "kit/buttons.h"
#include "kit/disclosure_line.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/wrap_text.h"
#include "kit/icon.h"

#include "design/clipped_text.h"
#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace velto::admin {

namespace {

constexpr int kRowHeight = 56;
// Wide enough for a word or two: the row wraps its texts rather than widening the page.
constexpr int kTextMinWidth = 120;
// The rows one rest adds: a card of twenty rows laid out and painted at once held the window for
// most of a frame.
constexpr std::size_t kRowsPerRest = 8;

} // namespace

CapabilityText::CapabilityText(QString label, QString hint, QWidget *parent)
    : QWidget(parent)
    , m_label(std::move(label))
    , m_hint(std::move(hint))
    , m_labelLayout(std::make_unique<QTextLayout>(m_label, design::DashType::body().font()))
    , m_hintLayout(std::make_unique<QTextLayout>(m_hint, design::DashType::small().font()))
{
    // Kept whole after each layout: painting then draws the shaped glyphs as they are.
    m_labelLayout->setCacheEnabled(true);
    m_hintLayout->setCacheEnabled(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(m_hint.isEmpty() ? m_label : m_label + QStringLiteral(". ") + m_hint);
}

CapabilityText::~CapabilityText() = default;

int CapabilityText::layOut(QTextLayout &label, QTextLayout &hint, int width, int *hintTop) const
{
    const qreal inner = qreal(std::max(width, 1));
    qreal y = design::VeltoSpace::sm + kit::layOutWrapped(label, inner, layoutDirection());
    *hintTop = int(std::ceil(y));
    if (!m_hint.isEmpty()) {
        *hintTop += design::VeltoSpace::xxs;
        y = *hintTop + kit::layOutWrapped(hint, inner, layoutDirection());
    }
    return int(std::ceil(y)) + design::VeltoSpace::sm;
}

int CapabilityText::heightForWidth(int width) const
{
    if (width == m_laidWidth)
        return m_laidHeight;
    // The layouts ask for several widths, the widget's own last as it is placed: a width not
    // measured yet is laid out in the kept texts, which the paint at that width then draws
    // without shaping them again.
    if (const auto found = m_measured.find(width); found != m_measured.end())
        return found->second;
    m_laidHeight = layOut(*m_labelLayout, *m_hintLayout, width, &m_hintTop);
    m_laidWidth = width;
    if (m_measured.size() >= 8)
        m_measured.clear();
    m_measured.emplace(width, m_laidHeight);
    return m_laidHeight;
}

QSize CapabilityText::sizeHint() const
{
    if (m_naturalWidth < 0)
        m_naturalWidth = std::max(QFontMetrics(m_labelLayout->font()).horizontalAdvance(m_label),
                                  QFontMetrics(m_hintLayout->font()).horizontalAdvance(m_hint));
    const int width = std::max(kTextMinWidth, std::min(m_naturalWidth, 480));
    return {width, heightForWidth(width)};
}

QSize CapabilityText::minimumSizeHint() const
{
    return {kTextMinWidth, heightForWidth(kTextMinWidth)};
}

void CapabilityText::paintEvent(QPaintEvent *)
{
    if (width() != m_laidWidth) {
        m_laidHeight = layOut(*m_labelLayout, *m_hintLayout, width(), &m_hintTop);
        m_laidWidth = width();
    }
    const design::VeltoColors &colors = design::VeltoColors::of(this);
    QPainter painter(this);
    // A row taller than its texts (its control's height) holds them in its middle.
    painter.translate(0, std::max(0, (height() - m_laidHeight) / 2));
    painter.setPen(colors.text);
    m_labelLayout->draw(&painter, QPointF(0, design::VeltoSpace::sm));
    if (!m_hint.isEmpty()) {
        painter.setPen(colors.textMuted);
        m_hintLayout->draw(&painter, QPointF(0, m_hintTop));
    }
}

void CapabilityText::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        m_laidWidth = -1;
        m_naturalWidth = -1;
        m_measured.clear();
        updateGeometry();
        update();
    }
}

AlwaysOnBadge::AlwaysOnBadge(const QString &text, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("always-on"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const design::VeltoColors &colors = design::VeltoColors::of(this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(design::VeltoSpace::md, design::VeltoSpace::xs,
                               design::VeltoSpace::md, design::VeltoSpace::xs);
    layout->setSpacing(design::VeltoSpace::xs);
    layout->addWidget(new kit::DashIcon(QStringLiteral("lock"), 14, this));
    layout->addWidget(kit::styledLabel(text, design::DashType::small(), colors.textMuted, this));
    setAccessibleName(text);
}

// A small rounded pill in the neutral badge's fill.
void AlwaysOnBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(
        design::DashToneColors::soft(design::DashTone::Neutral, design::VeltoColors::of(this)));
    const QRectF edge = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(edge, edge.height() / 2, edge.height() / 2);
}

CapabilityGroupsList::CapabilityGroupsList(ControlMaker control, bool stacked,
                                           const QString &locale, const QString &advancedText,
                                           QWidget *parent)
    : QWidget(parent)
    , m_control(std::move(control))
    , m_stacked(stacked)
    , m_locale(locale)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(design::VeltoSpace::lg);
    std::size_t advanced = 0;
    for (const CatalogGroup &group : catalogGroups()) {
        advanced += group.advanced.size();
        if (!group.standard.empty())
            m_pending.push_back({&group, false});
    }
    m_next = new QTimer(this);
    m_next->setSingleShot(true);
    m_next->setInterval(pages::kRestPause);
    pages::pacedOn(m_next, this, [this] { buildNext(); });
    m_next->start();
    if (advanced == 0)
        return;
    // A full-width bar: the text, the count muted after it, a chevron turning while open.
    m_toggle = new kit::DashDisclosureLine(advancedText, this);
    m_toggle->setObjectName(QStringLiteral("caps-advanced"));
    m_toggle->setAfterLabel(QStringLiteral("(%1)").arg(advanced));
    m_toggle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_toggle->setOnTap([this] { setExpanded(!m_expanded); });
    // Under the last standard card, once it stands: above cards still to come it would move down
    // with each of them.
    m_toggle->setVisible(false);
    column->addWidget(m_toggle);
}

void CapabilityGroupsList::setExpanded(bool expanded)
{
    if (!m_toggle || expanded == m_expanded)
        return;
    m_expanded = expanded;
    m_toggle->setOpen(expanded);
    // The advanced cards are built the first time they show: most visits never open them.
    if (expanded && !m_advanced) {
        m_advanced = new QWidget(this);
        auto *cards = new QVBoxLayout(m_advanced);
        cards->setContentsMargins(0, 0, 0, 0);
        cards->setSpacing(design::VeltoSpace::lg);
        for (const CatalogGroup &group : catalogGroups()) {
            if (!group.advanced.empty())
                m_pending.push_back({&group, true});
        }
        layout()->addWidget(m_advanced);
        if (building() && !m_next->isActive())
            m_next->start();
    }
    if (m_advanced)
        m_advanced->setVisible(expanded);
}

void CapabilityGroupsList::stopBuilding()
{
    m_pending.clear();
    m_next->stop();
    m_control = nullptr;
    m_onBuilt = nullptr;
    // Nothing more comes.
    m_built = true;
}

void CapabilityGroupsList::buildNext()
{
    const bool standardLeft = !m_pending.empty() && !m_pending.front().advanced;
    if (!standardLeft && !m_built) {
        // A rest of its own: what shows once the cards stand (the toggle, what the page puts
        // under the list) is laid out and painted apart from the last card.
        m_built = true;
        if (m_toggle)
            m_toggle->show();
        if (m_onBuilt)
            m_onBuilt();
    } else if (!m_pending.empty()) {
        PendingCard &next = m_pending.front();
        const std::size_t rows
            = next.advanced ? next.group->advanced.size() : next.group->standard.size();
        if (!next.body) {
            QWidget *card = startCard(next);
            nextRows(next);
            // At the width it will have: shown at another, it is laid out twice.
            card->resize(width(), card->height());
            if (next.advanced)
                m_advanced->layout()->addWidget(card);
            else
                static_cast<QVBoxLayout *>(layout())->insertWidget(m_standardShown++, card);
        } else {
            QWidget *more = nextRows(next);
            more->resize(next.body->width(), more->height());
        }
        if (next.made == rows)
            m_pending.pop_front();
    }
    if (building())
        m_next->start();
}

QWidget *CapabilityGroupsList::startCard(PendingCard &pending)
{
    const design::VeltoColors &colors = design::VeltoColors::of(this);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QLabel *title = kit::plainTextLabel(pending.group->label(m_locale),
                                        design::DashType::bodyStrong(), colors.text, body);
    title->setObjectName(QStringLiteral("caps-group-title"));
    title->setAccessibleDescription(QStringLiteral("heading"));
    column->addWidget(title);
    column->addSpacing(design::VeltoSpace::md);
    auto *card = new kit::DashCard(body, this);
    card->setObjectName(QStringLiteral("caps-group-") + pending.group->key);
    pending.body = body;
    return card;
}

QWidget *CapabilityGroupsList::nextRows(PendingCard &pending)
{
    const std::vector<const state::CapabilityMeta *> &entries
        = pending.advanced ? pending.group->advanced : pending.group->standard;
    // Made under the body and shown with it, or shown as one when the body already stands: one
    // show for the piece rather than one for each of its widgets.
    auto *piece = new QWidget(pending.body);
    auto *column = new QVBoxLayout(piece);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const std::size_t end = std::min(entries.size(), pending.made + kRowsPerRest);
    for (; pending.made < end; ++pending.made) {
        if (pending.made > 0)
            column->addWidget(new design::VeltoHairline(true, piece));
        column->addWidget(row(*entries[pending.made], piece));
    }
    pending.body->layout()->addWidget(piece);
    return piece;
}

QWidget *CapabilityGroupsList::row(const state::CapabilityMeta &meta, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("cap-row-") + QString::fromStdString(meta.key));
    row->setMinimumHeight(kRowHeight);
    auto *text
        = new CapabilityText(capabilityLabel(meta, m_locale), capabilityHint(meta, m_locale), row);
    text->setObjectName(QStringLiteral("cap-text-") + QString::fromStdString(meta.key));
    QWidget *control = m_control ? m_control(meta, row) : nullptr;
    if (m_stacked) {
        auto *column = new QVBoxLayout(row);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(text);
        if (control)
            column->addWidget(control, 0, Qt::AlignTrailing);
    } else {
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(design::VeltoSpace::lg);
        line->addWidget(text, 1);
        if (control)
            line->addWidget(control, 0, Qt::AlignVCenter);
    }
    return row;
}

} // namespace velto::admin
