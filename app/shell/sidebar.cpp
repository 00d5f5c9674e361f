/*
 * Builds the sidebar's rows from the visible navigation and keeps them standing through as many
 * changes as it can. Provider changes, taps on folds and parents, and the collapse lead to
 * rebuild, which compares what is wanted with m_built and then keeps the list, refills it with
 * reused rows or makes it anew. A route change enters by setPath, which just marks the rows again
 * unless another set of groups unfolds. A new or refilled list is marked from m_path, and the
 * scroll position follows on a queued call, when the rows can be measured. m_marked and m_folds
 * describe the standing list and are filled along with its rows.
 */
#include "shell/sidebar.h"

#include "shell/brand.h"
#include "shell/nav_model.h"
#include "shell/router.h"
#include "shell/services.h"

#include "state/i18n/providers.h"
#include "state/modules/state.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/foundation/styled_label.h"
#include "kit/heading_role.h"
#include "kit/icon.h"
#include "platform/future.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <variant>

namespace velto::shell {

namespace d = velto::design;

namespace {

QString cssColor(const QColor &color)
{
    // The style sheet takes the alpha on QColor's own scale of 0 to 255, so an opacity of 0.18
    // goes in as about 46.
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// A thin bar on the sidebar's own surface: no track, a faint light handle.
void styleSidebarScrollBar(QScrollBar *bar)
{
    const auto &colors = d::VeltoColors::dark();
    bar->setObjectName(QStringLiteral("sidebar-scrollbar"));
    bar->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 3px;"
                       " min-height: 24px; }"
                       "QScrollBar::handle:vertical:hover { background: %2; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
                       " { height: 0; border: none; background: none; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
                       " { background: none; }")
            .arg(cssColor(d::withAlpha(colors.sidebarText, 0.18)),
                 cssColor(d::withAlpha(colors.sidebarText, 0.32))));
}

// Whether a folded group's hidden entries hold the path.
bool tailHolds(const std::vector<const state::NavEntry *> &tail, const QString &path)
{
    return std::any_of(tail.begin(), tail.end(), [&path](const state::NavEntry *entry) {
        return entryContains(*entry, path);
    });
}

// Whether the organisation's public brand is its own (the drawer's foot then credits Velto).
template<typename Brand> bool customBranded(const Brand &brand)
{
    // No value yet and an empty value both count as not custom, so the credit stays out until the
    // brand is known.
    const auto *value = brand.value();
    return value && *value && (*value)->customBranding;
}

// What the list shows: each shown group and entry, and each shown child of a parent, in order.
std::vector<const void *> shownEntries(const std::vector<VisibleNavGroup> &groups,
                                       const state::NavLeafVisible &visible)
{
    // The addresses stand for the entries and are only compared. Children are listed under a
    // closed parent too, and the entries of a folded group as well: BuiltFor compares open parents
    // and folds in fields of their own.
    std::vector<const void *> shown;
    for (const VisibleNavGroup &group : groups) {
        shown.push_back(group.group);
        for (const state::NavEntry *entry : group.entries) {
            shown.push_back(entry);
            if (const auto *parent = std::get_if<state::NavParent>(entry))
                for (const state::NavLeaf &child : parent->children)
                    if (visible(child))
                        shown.push_back(&child);
        }
    }
    return shown;
}

} // namespace

// ---- Row --------------------------------------------------------------------------------------

NavRow::NavRow(QString glyph, QString label, bool rail, QWidget *parent)
    : kit::DashPressable(parent)
    , m_glyph(std::move(glyph))
    , m_label(std::move(label))
    , m_rail(rail)
{
    // Taken from m_label, since label has been moved from by now.
    setSemanticLabel(m_label);
    setFixedHeight(44);
    // The rail paints the glyph alone, so the words are given as the hint.
    if (rail)
        setHint(m_label);
}

void NavRow::setActive(bool active)
{
    m_active = active;
    setSelected(active);
    update();
}

QSize NavRow::sizeHint() const
{
    // 40 is what the 56 px rail leaves between the sidebar's side margins of 8. The 200 is a mere
    // wish: in the full sidebar the column stretches the row to 240.
    return QSize(m_rail ? 40 : 200, 44);
}

void NavRow::paintFace(QPainter &painter, const QRectF &rect, const kit::DashPressState &state)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &colors = d::VeltoColors::of(this);
    // One pixel off the top and bottom: with the column's spacing of 2, the fills of two
    // neighbouring rows stand 4 px apart.
    const QRectF box = rect.adjusted(0, 1, 0, -1);
    if (m_active || state.highlighted()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_active ? colors.sidebarActive : d::withAlpha(colors.sidebarText, 0.06));
        painter.drawRoundedRect(box, 8, 8);
    }
    if (state.focused) {
        // The 2 px pen is centred on its path, so the inset of 1 below keeps the ring inside the
        // box.
        painter.setPen(QPen(colors.sidebarMuted, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 8, 8);
    }
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QColor glyphColor = m_active  ? colors.accent
                              : m_muted ? colors.sidebarMuted
                                        : colors.sidebarText;
    // The glyph keeps 12 px from the start edge, plus the indent. In a box 240 wide with an indent
    // of 16 it begins at 28 left to right, and at 196 right to left, where its far side is again
    // 28 from the edge.
    const double glyphX
        = m_rail ? box.center().x() - 8
                 : (rtl ? box.right() - 12 - 16 - m_indent : box.left() + 12 + m_indent);
    const QRectF glyphRect(glyphX, box.center().y() - 8, 16, 16);
    painter.save();
    // Half a turn about the glyph's own centre, which makes the toggle's down chevron point up.
    // The save and restore around it keep the text below upright.
    if (m_flip) {
        painter.translate(glyphRect.center());
        painter.rotate(180);
        painter.translate(-glyphRect.center());
    }
    d::paintVeltoIcon(painter, glyphRect, m_glyph, glyphColor, Qt::transparent, rtl);
    painter.restore();
    if (m_rail)
        return;
    QFont font = d::DashType::body().withWeight(m_active ? 600 : 400).font();
    painter.setFont(font);
    painter.setPen(m_muted ? colors.sidebarMuted : colors.sidebarText);
    // An empty m_chevron means no chevron at all, while its value tells open from closed. In a box
    // 240 wide without indent the text then runs from 36 to 204 and the chevron from 212 to 228,
    // so 8 px stay free between them; right to left is the mirror image.
    const double chevron = m_chevron ? 24 : 0;
    const QRectF text
        = rtl ? QRectF(box.left() + 12 + chevron, box.top(),
                       glyphRect.left() - 8 - box.left() - 12 - chevron, box.height())
              : QRectF(glyphRect.right() + 8, box.top(),
                       box.right() - 12 - chevron - glyphRect.right() - 8, box.height());
    painter.drawText(text, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft),
                     QFontMetrics(font).elidedText(m_label, Qt::ElideRight, int(text.width())));
    if (m_chevron) {
        const QRectF c(rtl ? box.left() + 12 : box.right() - 28, box.center().y() - 8, 16, 16);
        painter.save();
        painter.translate(c.center());
        // A quarter turn towards the reading direction when open.
        painter.rotate(*m_chevron ? (rtl ? -90 : 90) : 0);
        painter.translate(-c.center());
        // The icon is already picked for the layout direction, so the last argument is false here,
        // where the row's glyph passes rtl; mirroring it as well would turn it back.
        d::paintVeltoIcon(painter, c, kit::DashDirectionalIcon::forward().in(layoutDirection()),
                          colors.sidebarMuted, Qt::transparent, false);
        painter.restore();
    }
}

// ---- Sidebar ----------------------------------------------------------------------------------

DashSidebar::DashSidebar(platform::ProviderContainer &container, QString path, bool collapsed,
                         bool inDrawer, std::function<void()> onNavigate, QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, container, [this] { rebuild(); })
    , m_path(std::move(path))
    , m_collapsed(collapsed)
    , m_inDrawer(inDrawer)
    , m_onNavigate(std::move(onNavigate))
{
    setObjectName(QStringLiteral("DashSidebar"));
    // Set before the first rebuild makes any rows: they take their colours from VeltoColors::of on
    // themselves, while the headings, the foot and the scroll bar name the dark palette outright.
    d::VeltoTheme::setThemeOverride(this, true);
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(8, 0, 8, 0);
    m_outer->setSpacing(0);
    rebuild();
}

int DashSidebar::preferredWidth() const
{
    // The drawer comes first and railMode is false in it, so a drawer keeps its full width and
    // words even when collapsed is set.
    return m_inDrawer ? 288 : railMode() ? 56 : 256;
}

void DashSidebar::setPath(const QString &path)
{
    if (path == m_path)
        return;
    // Stored before anything else runs, as rebuild, markActive and placeScroll work from m_path
    // and not from the argument.
    m_path = path;
    // A route change mostly moves the mark: the list is built again only when the path unfolds
    // another group, since building it again on every change was a good part of the switch.
    if (!m_list || unfoldedFor(path) != m_unfolded) {
        rebuild();
        return;
    }
    markActive();
    settleScroll();
}

std::vector<const state::NavGroup *> DashSidebar::unfoldedFor(const QString &path) const
{
    // m_folds also holds the groups that a path has unfolded, with the tail they would hide. So
    // when the path moves from a group's sixth entry to its first, the result goes from that group
    // to nothing, differs from m_unfolded, and setPath rebuilds to fold the group again.
    std::vector<const state::NavGroup *> unfolded;
    for (const auto &[group, tail] : m_folds)
        if (tailHolds(tail, path))
            unfolded.push_back(group);
    return unfolded;
}

void DashSidebar::markActive()
{
    m_activeRow = nullptr;
    for (const auto &[row, path, parent] : m_marked) {
        // The pointer clears itself when its row is deleted, so an entry may outlive its row.
        if (!row)
            continue;
        const bool active = parent ? m_path.startsWith(path) : navActive(path, m_path);
        // Rows whose state stays the same are not touched, which spares them a repaint.
        if (row->active() != active)
            row->setActive(active);
        // Parents are marked but never become the row to scroll to. If several leaves match, the
        // last one in the list stays.
        if (active && !parent)
            m_activeRow = row;
    }
}

void DashSidebar::setCollapsed(bool collapsed)
{
    // A parent tapped on the rail calls this itself; when the frame then passes the same state in,
    // the call ends here without a second build.
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    rebuild();
}

void DashSidebar::go(const QString &path)
{
    // The callback is optional and runs before the route changes.
    if (m_onNavigate)
        m_onNavigate();
    m_watcher.container().read(dashRouterProvider)->go(path);
}

bool DashSidebar::parentOpen(const QString &labelKey, const QString &basePath)
{
    // The path decides only when a parent is first met. From then on the stored state stands, so a
    // parent the user closed does not spring open when the list is built again on a path below it.
    const auto found = m_parentOpen.find(labelKey);
    if (found != m_parentOpen.end())
        return found->second;
    const bool open = m_path.startsWith(basePath);
    m_parentOpen[labelKey] = open;
    return open;
}

void DashSidebar::rebuild()
{
    // Watched rather than read: a change in either calls the rebuild handed to m_watcher in the
    // constructor.
    const auto visible = m_watcher.watch(state::navLeafVisibleProvider);
    const auto t = m_watcher.watch(state::tProvider);
    const bool rail = railMode();
    // The width and the accessible names are set ahead of the early returns below, so they follow
    // even when the rows are kept.
    setFixedWidth(preferredWidth());
    setAccessibleName(m_inDrawer ? tx(t, QStringLiteral("ui.sidebar.title"), QStringLiteral("Menu"))
                                 : t(QStringLiteral("shell.navigation")));
    if (m_inDrawer)
        setAccessibleDescription(t(QStringLiteral("ui.sidebar.description")));

    // The rights, the modules and the set-up land one by one after sign-in, each showing other
    // entries: the rows wait for the last of them, so they are made once, not per answer.
    const std::vector<VisibleNavGroup> groups = m_watcher.watch(state::navVisibilitySettledProvider)
                                                    ? visibleNavGroups(visible)
                                                    : std::vector<VisibleNavGroup>{};
    // The session's reads come in one by one after sign-in, each making the visibility anew, and
    // most leave the same entries shown: the rows stand, as made again they cost the frame a
    // repaint of the whole sidebar.
    BuiltFor built{shownEntries(groups, visible),
                   t,
                   rail,
                   m_expandedGroups,
                   m_parentOpen,
                   unfoldedFor(m_path),
                   m_inDrawer && customBranded(m_watcher.watch(publicBrandProvider))};
    // The unfolded groups in built come from the folds of the list still standing. That is enough
    // here: if the groups themselves have changed, the shown entries differ already.
    if (m_list && m_built == built)
        return;
    // Other entries in the same words and look (the session's reads coming in after sign-in):
    // the list stands and takes the rows it shows again, in their new order; only the rows
    // it did not show are made.
    if (m_list && m_built.t == built.t && m_built.rail == built.rail
        && m_built.customBrand == built.customBrand) {
        // The three fields compared are those a refill cannot carry over: kept rows have their
        // words and rail layout fixed, and the brand credit sits in the foot, outside the list.
        refill(groups, visible, t, rail);
        // Both were taken before the refill, which may meet new parents and fold other groups.
        // Left as they were, they would differ at the next rebuild and cause a refill for nothing.
        built.parentOpen = m_parentOpen;
        built.unfolded = m_unfolded;
        m_built = std::move(built);
        return;
    }

    // A list not laid out yet still owes the place it took over.
    const int scrollValue
        = m_keptScroll.value_or(m_scroll ? m_scroll->verticalScrollBar()->value() : 0);
    while (auto *item = m_outer->takeAt(0)) {
        if (auto *w = item->widget()) {
            // Hidden at once, because the deletion waits for the event loop and the old widgets
            // would show until then.
            w->hide();
            // Not deleted on the spot: on the rail a parent's tap gets here through setCollapsed
            // while the handler of that very row is still running.
            w->deleteLater();
        }
        // takeAt hands over the layout item; deleting it leaves the widget alone.
        delete item;
    }
    m_activeRow = nullptr;
    m_marked.clear();
    // Cleared before the rows are made, as addGroupRows appends to it and to m_marked.
    m_folds.clear();
    if (rail) {
        m_outer->addSpacing(8);
    } else {
        m_outer->addWidget(buildBrand(t));
    }
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    styleSidebarScrollBar(m_scroll->verticalScrollBar());
    m_list = new QWidget(m_scroll);
    auto *column = new QVBoxLayout(m_list);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(2);
    for (const auto &group : groups)
        addGroupRows(column, group, visible, t, rail);
    // The list is resized to fill the viewport, so a short one needs the stretch to keep its rows
    // at the top.
    column->addStretch(1);
    // Worked out after the rows, since it reads the folds that addGroupRows has just recorded.
    m_unfolded = unfoldedFor(m_path);
    markActive();
    m_scroll->setWidget(m_list);
    // The scroll area turns its widget's fill on; the list shows the sidebar's surface instead.
    m_list->setAutoFillBackground(false);
    m_outer->addWidget(m_scroll, 1);
    if (m_inDrawer)
        m_outer->addWidget(buildDrawerFoot());
    m_keptScroll = scrollValue; // set once the list is laid out: until then there is no range
    settleScroll();
    // The parents' state as the build left it (it opens those it meets for the first time).
    built.parentOpen = m_parentOpen;
    built.unfolded = m_unfolded;
    m_built = std::move(built);
}

void DashSidebar::refill(const std::vector<VisibleNavGroup> &groups,
                         const state::NavLeafVisible &visible, const state::Translator &t,
                         bool rail)
{
    // The list's layout is the QVBoxLayout that rebuild gave it, and refill is reached only when
    // m_list is set.
    auto *column = static_cast<QVBoxLayout *>(m_list->layout());
    // Hidden while its rows change, so the rows made show in the list's one pass: each shown
    // on its own laid out every layout up to the window and asked the display for the pointer.
    const bool listShown = m_list->isVisible();
    if (listShown)
        m_list->hide();
    m_spare.clear();
    // The widgets stay children of m_list while they are out of the column. Gaps and the stretch
    // have no widget and simply go, to be added again with the rows.
    while (QLayoutItem *item = column->takeAt(0)) {
        if (QWidget *widget = item->widget())
            m_spare.emplace(spareKey(widget), widget);
        delete item;
    }
    m_activeRow = nullptr;
    m_marked.clear();
    m_folds.clear();
    for (const auto &group : groups)
        addGroupRows(column, group, visible, t, rail);
    column->addStretch(1);
    // What is left was not taken by any row of the new list. It goes later rather than now, as a
    // tapped row may be among it.
    for (auto &[key, widget] : m_spare) {
        if (!widget)
            continue;
        widget->hide();
        widget->deleteLater();
    }
    m_spare.clear();
    // Shown again only if it was hidden above; a list that was not visible is left as it was.
    if (listShown)
        m_list->show();
    m_unfolded = unfoldedFor(m_path);
    markActive();
    settleScroll();
}

QString DashSidebar::spareKey(const QWidget *widget)
{
    // A row's words are fixed when it is made: a fold's toggle says how many it hides.
    const auto *row = qobject_cast<const NavRow *>(widget);
    // The line break parts name from words, as in nav-row:/orders, then Orders. A heading is no
    // NavRow and gets an empty second part, which matches the empty label addGroupRows asks with.
    return widget->objectName() + QLatin1Char('\n') + (row ? row->label() : QString());
}

QWidget *DashSidebar::takeSpare(const QString &name, const QString &label)
{
    // Outside a refill m_spare is empty, so a full build finds nothing here and makes all its
    // rows.
    const auto found = m_spare.find(name + QLatin1Char('\n') + label);
    if (found == m_spare.end())
        return nullptr;
    QWidget *widget = found->second;
    // Taken out so that it is used once, and so that the clean-up at the end of refill does not
    // delete a row in use.
    m_spare.erase(found);
    return widget;
}

void DashSidebar::addLeafRow(QVBoxLayout *column, const state::NavLeaf &leaf,
                             const state::Translator &t, bool rail, int indent)
{
    const QString name = QStringLiteral("nav-row:") + leaf.path;
    const QString label = tx(t, leaf.labelKey, leaf.label);
    // The nav-row: prefix is given to NavRow objects alone, which the cast relies on; a null stays
    // null.
    auto *row = static_cast<NavRow *>(takeSpare(name, label));
    if (!row) {
        row = new NavRow(leaf.glyph, label, rail, m_list);
        row->setObjectName(name);
        // The path is copied into the handler, which lives as long as the row and may be called
        // long after leaf has gone out of reach.
        row->setOnTap([this, path = leaf.path] { go(path); });
        prefetchOnIntent(row, leaf.path);
    }
    // Set on reused rows too, and m_marked is filled for them as well, since refill has emptied
    // it.
    row->setIndent(indent);
    m_marked.push_back({row, leaf.path, false});
    column->addWidget(row);
}

void DashSidebar::addGroupRows(QVBoxLayout *column, const VisibleNavGroup &group,
                               const state::NavLeafVisible &visible, const state::Translator &t,
                               bool rail)
{
    const auto &colors = d::VeltoColors::dark();
    const auto &entries = group.entries;
    // Four entries show without a toggle; with five, four show and the toggle stands for the
    // fifth.
    const bool longGroup = entries.size() > 4;
    bool expanded = !longGroup || m_expandedGroups.contains(group.group->labelKey);
    if (longGroup && !expanded) {
        // Recorded even if the next line unfolds the group for the path: unfoldedFor needs the
        // tail to notice when the path leaves it.
        m_folds.emplace_back(group.group, std::vector(entries.begin() + 4, entries.end()));
        expanded = tailHolds(m_folds.back().second, m_path);
    }
    if (rail) {
        column->addSpacing(4);
    } else {
        const QString name = QStringLiteral("nav-heading:") + group.group->labelKey;
        QWidget *heading = takeSpare(name, QString());
        if (!heading) {
            heading = kit::styledLabel(tx(t, group.group->labelKey, group.group->label),
                                       d::DashType::smallMedium(), colors.sidebarMuted, m_list);
            heading->setObjectName(name);
            kit::dashHeading(heading);
            heading->setContentsMargins(12, 12, 12, 4);
        }
        column->addWidget(heading);
    }
    // A group that is not expanded has at least five entries, so the index stays within them.
    const std::size_t shown = expanded ? entries.size() : 4;
    for (std::size_t i = 0; i < shown; ++i) {
        const auto &entry = *entries[i];
        if (const auto *leaf = std::get_if<state::NavLeaf>(&entry)) {
            addLeafRow(column, *leaf, t, rail, 0);
            continue;
        }
        const auto &parent = std::get<state::NavParent>(entry);
        // Asked on the rail as well, which stores the parent's first state there; its children
        // still wait for the full sidebar.
        const bool open = parentOpen(parent.labelKey, parent.path);
        const QString name = QStringLiteral("nav-parent:") + parent.labelKey;
        const QString label = tx(t, parent.labelKey, parent.label);
        auto *row = static_cast<NavRow *>(takeSpare(name, label));
        if (!row) {
            row = new NavRow(parent.glyph, label, rail, m_list);
            row->setObjectName(name);
            prefetchOnIntent(row, parent.path);
            // The captured rail holds for the row's whole life, as a change of it leads to a full
            // build with new rows.
            row->setOnTap([this, key = parent.labelKey, rail] {
                if (rail) {
                    // Set before setCollapsed, whose rebuild reads it: the sidebar unfolds with
                    // this parent already open.
                    m_parentOpen[key] = true;
                    platform::runDetached(
                        m_watcher.container().notifier(sidebarCollapsedProvider).set(false),
                        "unfold the sidebar");
                    // The frame passes the new state in; a sidebar on its own follows at once.
                    setCollapsed(false);
                } else {
                    m_parentOpen[key] = !m_parentOpen[key];
                    // Queued, so that the rows change after the tap's handler has returned.
                    QTimer::singleShot(0, this, [this] { rebuild(); });
                }
            });
        }
        m_marked.push_back({row, parent.path, true});
        // Set on every pass, because a reused row may come back with the parent opened or closed
        // since.
        row->setExpanded(open);
        if (!rail)
            row->setChevron(open);
        column->addWidget(row);
        if (open && !rail) {
            for (const auto &child : parent.children) {
                // The same test as in shownEntries, so the entries compared there and the rows
                // made here agree.
                if (visible(child))
                    addLeafRow(column, child, t, false, 16);
            }
        }
    }
    if (longGroup) {
        const QString key = group.group->labelKey;
        QString label;
        if (expanded) {
            label = tx(t, QStringLiteral("nav.showLess"), QStringLiteral("Show less"));
        } else {
            state::TranslateOptions options;
            // With seven entries the count is 3, and the default text gives 3 more.
            options.count = double(entries.size() - 4);
            options.args["count"] = std::int64_t(entries.size() - 4);
            options.defaultValue = QStringLiteral("{{count}} more");
            label = t(QStringLiteral("nav.showMoreCount"), options);
        }
        const QString name = QStringLiteral("nav-toggle:") + key;
        // The words differ between folded and expanded, so a toggle found under the same name and
        // words already has the right flip, hint and muted look. Its handler knows just the
        // group's key and needs no change.
        if (QWidget *kept = takeSpare(name, label)) {
            column->addWidget(kept);
            return;
        }
        auto *toggle = new NavRow(QStringLiteral("chevron-down"), label, rail, m_list);
        toggle->setObjectName(name);
        toggle->setMuted(true);
        toggle->setFlip(expanded);
        // Replaces the hint the constructor took from the label.
        if (rail)
            toggle->setHint(
                expanded ? tx(t, QStringLiteral("nav.showLess"), QStringLiteral("Show less"))
                         : tx(t, QStringLiteral("nav.showMore"), QStringLiteral("Show more")));
        toggle->setOnTap([this, key] {
            if (m_expandedGroups.contains(key))
                m_expandedGroups.erase(key);
            else
                m_expandedGroups.insert(key);
            // Queued like the parents' rebuild: the new words make the tapped toggle itself one of
            // the rows to go.
            QTimer::singleShot(0, this, [this] { rebuild(); });
        });
        column->addWidget(toggle);
    }
}

QWidget *DashSidebar::buildBrand(const state::Translator &t)
{
    auto *brand = new kit::DashPressable(this);
    brand->setObjectName(QStringLiteral("sidebar-brand"));
    brand->setSemanticLabel(tx(t, QStringLiteral("app.name"), QStringLiteral("Velto")));
    brand->setFixedHeight(48);
    auto *brandRow = new QHBoxLayout(brand);
    brandRow->setContentsMargins(8, 0, 8, 0);
    auto *mark = new ShellWordmark(m_watcher.container(), 28, true, true, brand);
    // Lets clicks on the wordmark through to the pressable around it, which holds the tap handler.
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    brandRow->addWidget(mark);
    brandRow->addStretch(1);
    brand->setOnTap([this] { go(QStringLiteral("/")); });
    prefetchOnIntent(brand, QStringLiteral("/"));
    return brand;
}

QWidget *DashSidebar::buildDrawerFoot()
{
    auto &container = m_watcher.container();
    const auto &colors = d::VeltoColors::dark();
    auto *foot = new QWidget(this);
    foot->setObjectName(QStringLiteral("drawer-foot"));
    auto *footColumn = new QVBoxLayout(foot);
    auto *copyright = kit::styledLabel(copyrightLine(container), d::DashType::small(),
                                       colors.sidebarMuted, foot);
    copyright->setAlignment(Qt::AlignCenter);
    footColumn->addWidget(copyright);
    // The same test goes into BuiltFor as customBrand, so a change of it forces a full build and
    // with it a new foot.
    if (customBranded(m_watcher.watch(publicBrandProvider))) {
        auto *credit = new PoweredByVelto(container, colors.sidebarMuted, foot);
        credit->setHoverColor(colors.sidebarText);
        footColumn->addWidget(credit, 0, Qt::AlignHCenter);
    }
    footColumn->addWidget(new DashLegalLinks(container, true, colors.sidebarMuted, foot));
    return foot;
}

void DashSidebar::settleScroll()
{
    // The new rows show on queued calls made while building, which run before this one.
    QPointer<DashSidebar> self(this);
    // Several of these may be queued at once. After the first that gets through, the others find
    // no kept scroll and the path already revealed, and change nothing.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->placeScroll();
    });
}

void DashSidebar::placeScroll()
{
    // Leaves m_keptScroll and m_revealed as they are, so the call queued by showEvent can finish
    // the work.
    if (!m_scroll || !m_list || !m_scroll->isVisible())
        return;
    // Laid out now rather than on the pending layout request: until then the rows stand where
    // the old list's did and the scroll range is empty.
    m_outer->activate();
    // After the outer layout, which gives the scroll area its size.
    m_list->layout()->activate();
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // The old place comes first, so that whether the active row is in view is judged from there.
    if (m_keptScroll) {
        bar->setValue(*m_keptScroll);
        m_keptScroll.reset();
    }
    // A path is revealed once: later rebuilds on it do not pull the list back after the user has
    // scrolled away. Without an active row nothing is noted, so the reveal still happens when the
    // row arrives.
    if (!m_activeRow || m_revealed == m_path)
        return;
    m_revealed = m_path;
    const QRect row(m_activeRow->mapTo(m_list, QPoint(0, 0)), m_activeRow->size());
    // Both rectangles are in the list's coordinates. With the bar at 100 and a viewport 400 high,
    // 100 to 499 is in view: a row at 440 ends at 483 and stays put, while one at 470 ends at 513
    // and is scrolled to.
    const QRect shown(0, bar->value(), m_list->width(), m_scroll->viewport()->height());
    if (shown.top() <= row.top() && row.bottom() <= shown.bottom())
        return;
    m_scroll->ensureWidgetVisible(m_activeRow, 0, 0);
}

void DashSidebar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Catches up on a placement that was skipped while the sidebar was hidden.
    settleScroll();
}

NavRow *DashSidebar::rowFor(const QString &path) const
{
    // Finds a row by the object name addLeafRow gave it; null when the leaf has no row, as in a
    // closed parent or a folded tail.
    return m_list ? m_list->findChild<NavRow *>(QStringLiteral("nav-row:") + path) : nullptr;
}

NavRow *DashSidebar::toggleFor(const QString &groupKey) const
{
    return m_list ? m_list->findChild<NavRow *>(QStringLiteral("nav-toggle:") + groupKey) : nullptr;
}

NavRow *DashSidebar::parentRow(const QString &labelKey) const
{
    return m_list ? m_list->findChild<NavRow *>(QStringLiteral("nav-parent:") + labelKey) : nullptr;
}

std::vector<NavRow *> DashSidebar::rows() const
{
    std::vector<NavRow *> result;
    if (!m_list)
        return result;
    // Leaves, parents and toggles alike, in the order of the list's child objects. After a refill
    // that need not be the order on screen, and rows waiting for deletion still count.
    for (auto *row : m_list->findChildren<NavRow *>())
        result.push_back(row);
    return result;
}

void DashSidebar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const auto &colors = d::VeltoColors::dark();
    painter.fillRect(rect(), colors.sidebar);
    if (!m_inDrawer) {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // A hairline on the end edge: at x 255 in a sidebar 256 wide, or at 0 right to left. The
        // drawer goes without it.
        painter.fillRect(QRect(rtl ? 0 : width() - 1, 0, 1, height()),
                         d::withAlpha(colors.sidebarText, 0.08));
    }
}

SidebarEdge::SidebarEdge(platform::ProviderContainer &container, QWidget *parent)
    : kit::DashPressable(parent)
{
    setObjectName(QStringLiteral("sidebar-edge"));
    setFocusPolicy(Qt::NoFocus);
    const auto t = container.read(state::tProvider);
    const QString label
        = tx(t, QStringLiteral("ui.sidebar.toggle"), QStringLiteral("Toggle sidebar"));
    setSemanticLabel(label);
    setHint(label);
    // The handler keeps a reference, so the container must outlive the edge.
    setOnTap([&container] {
        platform::runDetached(container.notifier(sidebarCollapsedProvider).toggle(),
                              "fold the sidebar");
    });
    setFocusPolicy(Qt::NoFocus);
}

void SidebarEdge::paintFace(QPainter &painter, const QRectF &rect, const kit::DashPressState &state)
{
    // Nothing is painted at rest, so the strip stays unseen until it is highlighted.
    if (!state.highlighted())
        return;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The line runs along the strip's start side, which is its right side when the layout is right
    // to left.
    painter.fillRect(QRectF(rtl ? rect.right() - 2 : rect.left(), rect.top(), 2, rect.height()),
                     d::VeltoColors::of(this).accent);
}

} // namespace velto::shell
