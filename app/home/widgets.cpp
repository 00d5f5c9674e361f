/*
 * Builds the small widgets the home page is made of: links, the scope line, equal-height rows, and
 * the pieces that stagger and reveal cards. HomeEqualRow and HomeReveal place their children by
 * hand without a QLayout, so they forward size hints and layout requests themselves. HomeHold
 * delays a card until its timer fires, homeSettleNow shows and lays out a late body within the
 * same turn, and HomeReveal plays the entrance on first show. Colours are set through label
 * palettes, which HomeLink renews whenever the theme or palette changes.
 */
#include "home/widgets.h"

#include "design/theme.h"
#include "design/tokens/colors.h"
#include "design/tokens/motion.h"
#include "kit/decorative.h"
#include "kit/entrance.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "kit/foundation/wrap_layout.h"

#include <algorithm>

namespace velto::home {

namespace {

constexpr std::chrono::milliseconds kRevealLength{160};
constexpr double kRevealRise = 6;
// Deeper than the page's nesting of laid-out widgets from a card's body up to the scroll area.
constexpr int kSettlePasses = 12;

// Only WindowText, the role a QLabel draws its text with, changes; the rest of the label's palette
// is kept.
void colorLabel(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

// Equal stretches above and below centre the child vertically, and the minimum height keeps the
// box from collapsing around a short child.
HomeStateBox::HomeStateBox(QWidget *child, int minimumHeight, QWidget *parent)
    : QWidget(parent)
{
    setMinimumHeight(minimumHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(child, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

HomeSkeleton::HomeSkeleton(double height, QWidget *parent)
    : kit::DashSkeleton(std::nullopt, height, 12, parent)
    , m_height(height)
{
    setObjectName(QStringLiteral("home-skeleton"));
}

HomeLink::HomeLink(HomeLinkSpec spec, QWidget *parent)
    : kit::DashPressable(parent)
    , m_spec(std::move(spec))
{
    setButtonRole(true);
    setSemanticLabel(m_spec.label);
    setMinimumHeight(44);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_label = kit::styledLabel(m_spec.label, m_spec.style.value_or(design::DashType::bodyMedium()),
                               this);
    // Mouse events pass through the label and the arrow to the link, so hover and press cover its
    // whole area.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_label);
    if (m_spec.arrow) {
        m_arrow = new kit::DashIcon(kit::DashDirectionalIcon::arrowForward(), 14, this);
        m_arrow->setObjectName(QStringLiteral("home-link-arrow"));
        m_arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(m_arrow);
    }
    row->addStretch(1);
    setOnTap(m_spec.onTap);
    if (m_spec.onIntent)
        setOnIntent(m_spec.onIntent);
    // Runs after the label and the optional arrow exist, since recolor() uses both.
    recolor();
    // After the switch has carried the palettes, which read colours by value alone.
    connect(design::VeltoThemeNotifier::instance(), &design::VeltoThemeNotifier::themeChanged, this,
            [this] { recolor(); });
}

void HomeLink::recolor()
{
    const auto &colors = design::VeltoColors::of(this);
    // The spec holds a pointer to a member of VeltoColors, not a colour, so each call reads the
    // current theme's value; without one the plain text colour is used.
    const QColor color = colors.*(m_spec.color ? m_spec.color : &design::VeltoColors::text);
    colorLabel(m_label, color);
    if (m_arrow)
        m_arrow->setColor(color);
}

// Underlines the label while the link is hovered or focused. This runs during painting, so the
// font is set only when the underline differs; setting it on each paint would keep asking for new
// repaints.
void HomeLink::paintFace(QPainter &, const QRectF &, const kit::DashPressState &state)
{
    QFont font = m_label->font();
    const bool underline = state.hovered || state.focused;
    if (font.underline() != underline) {
        font.setUnderline(underline);
        m_label->setFont(font);
    }
}

void HomeLink::changeEvent(QEvent *event)
{
    kit::DashPressable::changeEvent(event);
    // The new palette goes to the child label and not to this widget, so recolor() does not set
    // off this event again.
    if (event->type() == QEvent::PaletteChange)
        recolor();
}

// Non-breaking spaces make the label one unbreakable run, so a narrow line moves the whole item to
// the next row instead of splitting it mid-phrase.
QString keepTogether(const QString &label)
{
    QString out = label;
    out.replace(QLatin1Char(' '), QChar(0x00A0));
    return out;
}

HomeScopeLine::HomeScopeLine(const HomeData &data, const state::Translator &t, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("home-scope-line"));
    auto *wrap = new kit::DashWrapLayout(this, 10, 4);
    wrap->setContentsMargins(0, 0, 0, 0);
    const auto &colors = design::VeltoColors::of(parent ? parent : this);
    const QStringList texts = textsFor(data, t);
    const struct
    {
        QString text;
        QString glyph;
    } parts[] = {
        {texts[0], QStringLiteral("store")},
        {texts[1], QStringLiteral("calendar-range")},
        {texts[2], QString()},
    };
    bool first = true;
    for (const auto &part : parts) {
        if (!first) {
            // The dot is a wrap item of its own, placed before each part except the first.
            auto *dot = kit::styledLabel(QStringLiteral("·"), design::DashType::body(), this);
            colorLabel(dot, colors.border);
            kit::dashDecorative(dot);
            dot->setAttribute(Qt::WA_TransparentForMouseEvents);
            wrap->addWidget(dot);
        }
        first = false;
        auto *item = new QWidget(this);
        auto *row = new QHBoxLayout(item);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        if (!part.glyph.isEmpty()) {
            auto *icon = new kit::DashIcon(part.glyph, 14, item);
            icon->setColor(colors.textMuted);
            row->addWidget(icon, 0, Qt::AlignVCenter);
        }
        auto *label = kit::styledLabel(part.text, design::DashType::body(), item);
        colorLabel(label, colors.textMuted);
        row->addWidget(label, 0, Qt::AlignVCenter);
        m_labels.push_back(label);
        wrap->addWidget(item);
    }
}

// The constructor indexes this list as 0, 1 and 2 to pair texts with icons, so it must keep three
// entries in this order.
QStringList HomeScopeLine::textsFor(const HomeData &data, const state::Translator &t)
{
    return {keepTogether(data.branchLabel(t)),
            keepTogether(t(state::presetLabelKey(data.scope().preset))),
            keepTogether(timezoneLabel(data.scope().timezone, t))};
}

// Gives the parts in display order without the dots. The texts still contain non-breaking spaces,
// so compare them with textsFor() and not with the plain strings.
QStringList HomeScopeLine::texts() const
{
    QStringList out;
    for (const QLabel *label : m_labels)
        out << label->text();
    return out;
}

// Splits the width left after the gaps by weight and gives each rect the tallest height. Weights 2
// and 1 in width 310 with gap 10 leave 300: widths 200 and 100, at x 0 and 210, or at 110 and 0
// right to left. The number of heights sets the number of rects; a missing weight counts as 0, and
// a total of 0 makes every width 0.
std::vector<QRect> homeEqualRowGeometry(const std::vector<int> &weights,
                                        const std::vector<int> &heights, int width, int gap,
                                        Qt::LayoutDirection direction)
{
    const std::size_t n = heights.size();
    std::vector<QRect> out;
    if (n == 0)
        return out;
    int total = 0;
    for (std::size_t i = 0; i < n; ++i)
        total += i < weights.size() ? weights[i] : 0;
    // Clamped, so a row narrower than its gaps gets zero widths and not negative ones.
    const double free = std::max(0, width - int(n - 1) * gap);
    const int height = *std::max_element(heights.begin(), heights.end());
    double offset = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double w = total > 0 ? (i < weights.size() ? weights[i] : 0) * free / total : 0;
        const double x = direction == Qt::RightToLeft ? width - offset - w : offset;
        // Rounding happens only here while offset stays fractional, so errors do not add up: three
        // equal parts of 100 without a gap start at 0, 33 and 67.
        out.push_back(QRect(int(std::lround(x)), 0, int(std::lround(w)), height));
        offset += w + gap;
    }
    return out;
}

HomeEqualRow::HomeEqualRow(std::vector<QWidget *> children, std::vector<int> weights, int gap,
                           QWidget *parent)
    : QWidget(parent)
    , m_weights(std::move(weights))
    , m_gap(gap)
{
    for (QWidget *child : children) {
        // Reparenting hands the children to the row, which deletes them with itself.
        child->setParent(this);
        m_children.emplace_back(child);
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a parent layout would not ask for heightForWidth(), and wrapped text would
    // be cut or leave empty space.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

std::vector<int> HomeEqualRow::widthsFor(int width) const
{
    // Only the widths are wanted here, so zeros stand in for the heights; their count still has to
    // match the children.
    std::vector<int> heights(m_children.size(), 0);
    std::vector<int> widths;
    for (const QRect &rect :
         homeEqualRowGeometry(m_weights, heights, width, m_gap, layoutDirection()))
        widths.push_back(rect.width());
    return widths;
}

std::vector<int> HomeEqualRow::childHeights(int width) const
{
    const std::vector<int> widths = widthsFor(width);
    std::vector<int> heights;
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        const QWidget *child = m_children[i];
        if (!child) {
            // A child that is gone still takes an entry, so heights, widths and children keep the
            // same indexes.
            heights.push_back(0);
            continue;
        }
        const int h = child->hasHeightForWidth() ? child->heightForWidth(widths[i])
                                                 : child->sizeHint().height();
        // A child's height for a width can be below its minimum, so the largest wins: 80 against a
        // minimum height of 120 gives 120.
        heights.push_back(std::max({h, child->minimumSizeHint().height(), child->minimumHeight()}));
    }
    return heights;
}

int HomeEqualRow::heightForWidth(int width) const
{
    const auto heights = childHeights(width);
    return heights.empty() ? 0 : *std::max_element(heights.begin(), heights.end());
}

QSize HomeEqualRow::sizeHint() const
{
    // A row not yet laid out may be very narrow, and measuring there would wrap the text into a
    // far too tall hint; hence the floor of 600.
    const int width = std::max(this->width(), 600);
    return QSize(width, heightForWidth(width));
}

QSize HomeEqualRow::minimumSizeHint() const
{
    // Width 0 lets the row shrink freely, while the height is what the children need at the
    // current width.
    return QSize(0, heightForWidth(std::max(width(), 1)));
}

void HomeEqualRow::place()
{
    const auto rects
        = homeEqualRowGeometry(m_weights, childHeights(width()), width(), m_gap, layoutDirection());
    for (std::size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i])
            m_children[i]->setGeometry(rects[i]);
}

void HomeEqualRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
    // The needed height depends on the width, so the parent layout has to ask again after a
    // resize.
    updateGeometry();
}

bool HomeEqualRow::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // With no layout installed, a child's size change arrives here as a LayoutRequest, and the row
    // must place the children and pass the change upward itself.
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::LayoutRequest) {
        place();
        updateGeometry();
    }
    return handled;
}

namespace {
std::chrono::milliseconds g_homeHoldStep = HomeHold::kStep;
} // namespace

void HomeHold::setStep(std::chrono::milliseconds step)
{
    // Applies to holds created afterwards; an existing hold took its interval in its constructor.
    g_homeHoldStep = step;
}

// The wait is slot steps but at least one, so slots 0 and 1 both wait one step and slot 3 waits
// three. The timer belongs to owner, and its callback uses this, so the hold must stay in place
// for as long as the timer can fire.
HomeHold::HomeHold(QObject *owner, int slot, std::function<void()> release)
    : m_timer(new QTimer(owner))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(g_homeHoldStep * std::max(1, slot));
    QObject::connect(m_timer, &QTimer::timeout, owner, [this, release = std::move(release)] {
        // Set before release() runs, so a rebuild started from it already gets true from ready().
        m_released = true;
        release();
    });
}

// The first call starts the timer, not the constructor. Further calls while it runs return false
// without restarting it, so repeated builds do not push the release back.
bool HomeHold::ready()
{
    if (m_released)
        return true;
    if (!m_timer->isActive())
        m_timer->start();
    return false;
}

// False before the first ready() call as well as after the release.
bool HomeHold::holding() const
{
    return !m_released && m_timer->isActive();
}

// Acts only on a body that is hidden merely because it is new under a visible parent. One that was
// shown or hidden explicitly carries the attribute and is left as it is.
void homeSettleNow(QWidget *body)
{
    QWidget *parent = body ? body->parentWidget() : nullptr;
    if (!parent || !parent->isVisible() || !body->isHidden()
        || body->testAttribute(Qt::WA_WState_ExplicitShowHide))
        return;
    body->show();
    // Each pass delivers the requests the one before posted, one level up the page each.
    for (int pass = 0; pass < kSettlePasses; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

kit::DashEntranceMotion homeRevealMotion(int index, std::chrono::milliseconds step)
{
    kit::DashEntranceMotion motion;
    // Staggers the cards: index 3 with a step of 40 ms starts after 120 ms and, at 160 ms long,
    // ends at 280 ms.
    motion.delay = index * step;
    motion.offset = kRevealRise;
    motion.length = kRevealLength;
    motion.curve = design::DashMotion::cubic(0.22, 1.0, 0.36, 1.0);
    motion.withinOwnRect = true;
    motion.drawsLive = true;
    return motion;
}

// Uses the motion that showEvent() plays, so a computed value matches the entrance for the same
// index and step.
double homeRevealValue(std::chrono::milliseconds elapsed, int index, std::chrono::milliseconds step)
{
    return kit::DashEntrance::valueAt(elapsed, homeRevealMotion(index, step));
}

HomeReveal::HomeReveal(QWidget *child, int index, std::chrono::milliseconds step, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
    , m_index(index)
    , m_step(step)
{
    child->setParent(this);
    // Copied once; a size policy the child gets later is not followed.
    setSizePolicy(child->sizePolicy());
}

kit::DashEntrance *HomeReveal::entrance() const
{
    return static_cast<kit::DashEntrance *>(m_entrance.data());
}

// 0 before the first show, the running opacity during the entrance, and 1 once there is no
// entrance any more or none was played.
double HomeReveal::value() const
{
    if (const kit::DashEntrance *running = entrance())
        return running->currentOpacity();
    return m_started ? 1.0 : 0.0;
}

void HomeReveal::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The exchange marks the reveal as started on the first show, so hiding and showing the widget
    // again does not replay it.
    if (std::exchange(m_started, true) || !m_child)
        return;
    // The child gets its full size first, so the entrance starts from its final place.
    m_child->setGeometry(rect());
    // Under reduced motion no entrance plays and the child shows at once.
    m_entrance = kit::DashEntrance::play(m_child, homeRevealMotion(m_index, m_step));
}

void HomeReveal::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_child)
        m_child->setGeometry(rect());
}

bool HomeReveal::event(QEvent *event)
{
    // The child has no layout above it: pass its size changes on.
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::event(event);
}

// Asked of the child, because without a layout QWidget would answer from the copied size policy
// alone.
bool HomeReveal::hasHeightForWidth() const
{
    return m_child && m_child->hasHeightForWidth();
}

int HomeReveal::heightForWidth(int width) const
{
    return m_child ? m_child->heightForWidth(width) : 0;
}

QSize HomeReveal::sizeHint() const
{
    return m_child ? m_child->sizeHint() : QSize();
}

QSize HomeReveal::minimumSizeHint() const
{
    return m_child ? m_child->minimumSizeHint() : QSize();
}

} // namespace velto::home
