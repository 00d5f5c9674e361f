/*
 * Builds the settings navigation around a page host, as a rail or a picker chosen by window width,
 * and hands one rail from frame to frame. Construction, provider changes, showing and some resizes
 * all lead to rebuild(), which does nothing more than refresh direction and title until the frame
 * is visible. It compares a text key of the whole navigation with the last one built, then either
 * moves the active mark or lays out the body anew. Frames meet through a remembered pointer in the
 * provider container: a newly shown wide frame takes the rail from the hidden one before it. Taps
 * and picks go to the page navigator by path.
 */
#include "settings/settings_shell.h"

#include "settings/data/settings_nav.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/foundation/styled_label.h"
#include "kit/page.h"
#include "kit/select.h"
#include "platform/provider.h"
#include "shell/services.h"
#include "state/authz/state.h"
#include "state/i18n/providers.h"
#include "state/modules/state.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

namespace velto::settings {

namespace {

constexpr int kRailSide = 232;
constexpr int kRailGap = 32;
constexpr int kPickerGap = 24;
constexpr int kPageWidthMax = 880;
constexpr int kPickerTriggerWidth = 320;

QString leafTitle(const state::Translator &t, const state::SettingsNavLeaf &leaf)
{
    state::TranslateOptions options;
    options.defaultValue = leaf.label;
    return t(leaf.labelKey, options);
}

QString groupTitle(const state::Translator &t, const state::SettingsNavGroup &group)
{
    state::TranslateOptions options;
    options.defaultValue = group.label;
    return t(group.labelKey, options);
}

// The frame that last laid out a rail, whose rail the next frame may take over.
struct RailMemory
{
    // A QPointer turns null when that frame is destroyed, so takeRail() can test it without the
    // frame having to sign off.
    QPointer<SettingsShell> last;
};

// The value is a shared pointer so that a frame can write `last` through something it only reads
// from the container.
const platform::Provider<std::shared_ptr<RailMemory>> railMemoryProvider{
    "settingsRailMemoryProvider",
    [](const platform::Ref &) { return std::make_shared<RailMemory>(); }};

// Builds the key that decides whether the built navigation still fits: language and heading colour
// first, then a line per group with path, glyph and title of its leaves. The heading colour
// belongs in it because headings receive their colour when they are built, while the entries look
// theirs up on each paint. Anything new that the rail or picker shows from the groups must be
// added here, or a change to it will not cause a new build.
QString listingOf(const state::Translator &t, const std::vector<state::SettingsNavGroup> &groups,
                  const QColor &headingColor)
{
    QString listing = t.language() + QLatin1Char('|') + headingColor.name(QColor::HexArgb);
    for (const auto &group : groups) {
        listing += QLatin1Char('\n') + groupTitle(t, group);
        for (const auto &leaf : group.leaves)
            listing += QLatin1Char('|') + leaf.path + QLatin1Char('|') + leaf.railGlyph
                       + QLatin1Char('|') + leafTitle(t, leaf);
    }
    return listing;
}

} // namespace

SettingsRailEntry::SettingsRailEntry(QString icon, QString label, bool active, QWidget *parent)
    : kit::DashPressable(parent)
    , m_icon(std::move(icon))
    , m_label(std::move(label))
    , m_active(active)
{
    // The full label goes to the semantic label, since the painted one may be cut short.
    setSemanticLabel(m_label);
    setSelected(m_active);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SettingsRailEntry::setActive(bool active)
{
    // markEntries() calls this for every entry, so the unchanged ones leave here without a
    // repaint.
    if (active == m_active)
        return;
    m_active = active;
    setSelected(active);
    update();
}

QSize SettingsRailEntry::sizeHint() const
{
    return {kRailSide, 44};
}

void SettingsRailEntry::paintFace(QPainter &painter, const QRectF &rect,
                                  const kit::DashPressState &state)
{
    const design::VeltoColors &c = colors();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, 8, 8);
    if (m_active)
        painter.fillPath(shape, c.inkSoft);
    else if (state.highlighted())
        painter.fillPath(shape, design::withAlpha(c.inkSoft, 0.5));
    // Everything below is placed by hand from `rect`, so each x position needs its mirrored twin
    // for right-to-left languages.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    if (m_active) {
        const double x = rtl ? rect.right() - 3 : rect.left();
        QPainterPath bar;
        bar.addRoundedRect(QRectF(x, rect.top() + 8, 3, rect.height() - 16), 1.5, 1.5);
        painter.fillPath(bar, c.accent);
    }
    const QColor ink = m_active ? c.text : c.textMuted;
    const double iconX = rtl ? rect.right() - 12 - 16 : rect.left() + 12;
    design::paintVeltoIcon(painter, QRectF(iconX, rect.center().y() - 8, 16, 16), m_icon, ink,
                           c.canvas, rtl);
    QFont font = design::DashType::body().font();
    font.setWeight(m_active ? QFont::DemiBold : QFont::Normal);
    painter.setFont(font);
    painter.setPen(ink);
    // The 50 pixels taken off are 12 before the icon, 16 for the icon, 10 between icon and text,
    // and 12 at the far edge. An entry 232 wide leaves 182 for the label, starting at 38 from the
    // left, or at 12 when mirrored.
    const QRectF textRect
        = rtl ? QRectF(rect.left() + 12, rect.top(), rect.width() - 50, rect.height())
              : QRectF(rect.left() + 38, rect.top(), rect.width() - 50, rect.height());
    const QString shown
        = painter.fontMetrics().elidedText(m_label, Qt::ElideRight, int(textRect.width()));
    painter.drawText(textRect, int(Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft)),
                     shown);
    if (state.focused) {
        painter.setPen(QPen(c.ring(), 2));
        painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), 8, 8);
    }
}

SettingsShell::SettingsShell(std::shared_ptr<platform::widgets::PageNavigator> navigator,
                             QString path, QWidget *parent)
    : pages::SectionFrame(std::move(path), parent)
    , m_navigator(std::move(navigator))
    , m_watcher(this, [this] { rebuild(); })
{
    setObjectName(QStringLiteral("settings-shell"));
    m_body = new QWidget;
    m_frame = new QWidget(m_body);
    kit::DashEmbeddedPages::mark(m_frame);
    auto *frameLayout = new QVBoxLayout(m_frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    m_frame->setMaximumWidth(kPageWidthMax);
    // The frame fills the window and each page scrolls inside its own scaffold, so the rail keeps
    // its place beside a scrolling page without a side column that follows the scroll.
    auto *scaffold = new kit::DashPageScaffold({}, m_body, kit::DashPageWidth::Full, true, this);
    // rebuild() finds the scaffold by this name among the direct children in order to set its
    // title, so the two strings must match.
    scaffold->setObjectName(QStringLiteral("settings-scaffold"));
    // The frame has no actions: the app's header already offers the refresh.
    kit::DashPageRefresh::install(this, nullptr);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);
    setPageHost(m_frame);
    // The frame is not visible yet, so this call sets up the watches, the direction and the title;
    // the navigation follows from showEvent().
    rebuild();
}

bool SettingsShell::wideWindow() const
{
    // The window's width decides, not the frame's own, so the rail's space does not count against
    // the limit: 1024 gives the rail, 1023 the picker.
    return window()->width() >= kRailWidth;
}

void SettingsShell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool wide = wideWindow();
    // Zero stands for a picker without a fixed width, matching value_or(0) below. Going from 700
    // to 600 changes 320 to 0 and rebuilds; going from 700 to 800 changes nothing.
    const int pickerWidth = window()->width() >= kPickerWidth ? kPickerTriggerWidth : 0;
    if (m_builtWide != wide || (!wide && m_builtPickerWidth.value_or(0) != pickerWidth))
        rebuild();
}

void SettingsShell::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt marks a widget visible before it sends the show event, so this call gets past the
    // visibility check in rebuild().
    rebuild();
}

void SettingsShell::rebuild()
{
    // The watches stand before the visibility check so that they are made on the very first call,
    // from the constructor, when the frame is still hidden.
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const state::OrgModulesState modules = m_watcher.watch(state::orgModulesProvider);
    setLayoutDirection(t.textDirection());
    if (auto *scaffold = findChild<kit::DashPageScaffold *>(QStringLiteral("settings-scaffold"),
                                                            Qt::FindDirectChildrenOnly))
        scaffold->setTitle(t(QStringLiteral("nav.settings")));
    // Laid out once shown: the app makes the frame under a host outside any window, whose width
    // is not the window's, and a frame set aside waits for its next show.
    if (!isVisible())
        return;
    const auto groups = settingsGroupsFor(authz, modules);
    const QString listing = listingOf(t, groups, design::VeltoTheme::of(this).colors().textFaint);
    const bool wide = wideWindow();
    const std::optional<int> pickerWidth = window()->width() >= kPickerWidth
                                               ? std::optional<int>(kPickerTriggerWidth)
                                               : std::nullopt;
    // The picker's width counts only in the narrow layout. The last test catches a rail that
    // another frame has taken: the key and width may still fit, but there is nothing left to show.
    if (listing == m_listing && m_builtWide == wide && (wide || m_builtPickerWidth == pickerWidth)
        && (wide ? bool(m_rail) : bool(m_picker))) {
        markEntries();
        return;
    }
    // A widget holds one layout at a time, so the old one must go before a new one is made on
    // m_body. Deleting a layout leaves its widgets alive, which keeps m_frame and the page in it.
    delete m_body->layout();
    if (!wide || listing != m_listing)
        delete m_rail;
    delete m_picker;
    // Must be set before takeRail(), which compares this key with that of the other frame.
    m_listing = listing;
    m_builtWide = wide;
    if (wide) {
        auto *row = new QHBoxLayout(m_body);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(kRailGap);
        if (!m_rail)
            m_rail = takeRail();
        if (!m_rail)
            m_rail = buildRail(groups, t);
        row->addWidget(m_rail, 0);
        row->addWidget(m_frame, 1);
        // Once the page frame reaches its 880 maximum, this takes up the rest: in a body 1400
        // wide, rail, gap and frame use 232 + 32 + 880 = 1144.
        row->addStretch(0);
        // Qt hides a widget when its parent changes, so a rail taken over has to be shown again.
        m_rail->show();
        markEntries();
        m_watcher.container().read(railMemoryProvider)->last = this;
        return;
    }
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kPickerGap);
    m_picker = buildPicker(groups, t);
    // buildPicker() has just set m_builtPickerWidth, so it must run first. With a fixed width the
    // picker sits at the start edge; without one it has no alignment and fills the row.
    column->addWidget(m_picker, 0, m_builtPickerWidth ? Qt::AlignLeading : Qt::Alignment{});
    column->addWidget(m_frame, 1);
}

// Moves the rail out of the last frame that laid one out, or returns null so that the caller
// builds its own. Both frames must read the same container and have equal keys.
QWidget *SettingsShell::takeRail()
{
    SettingsShell *last = m_watcher.container().read(railMemoryProvider)->last;
    // Only from a frame no longer shown: the one this frame replaces.
    if (!last || last == this || last->isVisible() || !last->m_rail || last->m_listing != m_listing)
        return nullptr;
    QWidget *rail = last->m_rail;
    // The old frame gives up its pointer and key, so on its next show it cannot mistake its
    // navigation for complete and lays itself out again.
    last->m_rail = nullptr;
    last->m_listing.clear();
    rail->setParent(m_body);
    for (auto *entry : rail->findChildren<SettingsRailEntry *>()) {
        const QString path = entry->property("path").toString();
        // The tap handlers still hold the old frame's navigator, so each is replaced with one that
        // uses this frame's.
        entry->setOnTap([navigator = m_navigator, path] { navigator->go(path); });
    }
    return rail;
}

void SettingsShell::markEntries()
{
    if (!m_rail)
        return;
    for (auto *entry : m_rail->findChildren<SettingsRailEntry *>())
        entry->setActive(settingsLeafActive(entry->property("path").toString(), path()));
}

QWidget *SettingsShell::buildRail(const std::vector<state::SettingsNavGroup> &groups,
                                  const state::Translator &t)
{
    // The rail scrolls on its own: a long one must not make the frame taller than the window,
    // which cut the bottom of the page off.
    auto *scroller = new QScrollArea(m_body);
    scroller->setObjectName(QStringLiteral("settings-rail"));
    scroller->setAccessibleName(t(QStringLiteral("nav.settings")));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    // With a resizable inner widget and no horizontal bar, entries follow the viewport's width and
    // shorten their labels instead of scrolling sideways.
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->viewport()->setAutoFillBackground(false);
    scroller->setFixedWidth(kRailSide);
    auto *rail = new QWidget;
    rail->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(rail);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    bool first = true;
    for (const auto &group : groups) {
        if (!first)
            column->addSpacing(20);
        first = false;
        QLabel *heading = kit::styledLabel(groupTitle(t, group).toUpper(),
                                           design::DashType::tableHeader(), c.textFaint, rail);
        heading->setContentsMargins(12, 0, 12, 4);
        kit::dashKeepAtStart(heading);
        column->addWidget(heading);
        for (std::size_t i = 0; i < group.leaves.size(); ++i) {
            const auto &leaf = group.leaves[i];
            auto *entry = new SettingsRailEntry(leaf.railGlyph, leafTitle(t, leaf),
                                                settingsLeafActive(leaf.path, path()), rail);
            entry->setObjectName(QStringLiteral("settings-rail-entry"));
            // markEntries() and takeRail() read the path back from this property, as the entry
            // itself has no path member.
            entry->setProperty("path", leaf.path);
            const QString path = leaf.path;
            // Captures the navigator and a copy of the path, not `this`: the rail can move to
            // another frame and outlive this one, and `groups` is local to rebuild().
            entry->setOnTap([navigator = m_navigator, path] { navigator->go(path); });
            shell::prefetchOnIntent(entry, path);
            if (i > 0)
                column->addSpacing(2);
            column->addWidget(entry);
        }
    }
    column->addStretch(1);
    scroller->setWidget(rail);
    return scroller;
}

kit::DashSelect *SettingsShell::buildPicker(const std::vector<state::SettingsNavGroup> &groups,
                                            const state::Translator &t)
{
    std::vector<kit::DashOption> options;
    for (const auto &group : groups) {
        for (const auto &leaf : group.leaves) {
            kit::DashOption option = kit::dashOption(leaf.path, leafTitle(t, leaf));
            option.icon = leaf.railGlyph;
            option.group = groupTitle(t, group);
            options.push_back(std::move(option));
        }
    }
    auto *picker
        = new kit::DashSelect(std::move(options), t(QStringLiteral("settings.pickPane")), m_body);
    picker->setObjectName(QStringLiteral("settings-picker"));
    picker->setPlaceholder(t(QStringLiteral("nav.settings")));
    // When no leaf matches the path, no value is set.
    if (const auto *active = activeSettingsLeaf(groups, path()))
        picker->setValue(active->path);
    const bool roomy = window()->width() >= kPickerWidth;
    m_builtPickerWidth = roomy ? std::optional<int>(kPickerTriggerWidth) : std::nullopt;
    if (roomy)
        picker->setTriggerWidth(kPickerTriggerWidth);
    else
        picker->setExpand(true);
    // Capturing `this` is fine here because the picker, unlike the rail, stays a child of this
    // frame's body and is destroyed with it.
    picker->setOnChanged([this](const QVariant &value) {
        const QString path = value.toString();
        // Picking the page already open does not navigate.
        if (state::normalizePath(this->path()) != path)
            m_navigator->go(path);
    });
    picker->setOnIntent([this](const QVariant &value) {
        shell::prefetchRoute(m_watcher.container(), value.toString());
    });
    return picker;
}

} // namespace velto::settings
