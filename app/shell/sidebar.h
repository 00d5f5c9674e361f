// The sidebar: the navigation groups the user may see, the active entry marked and scrolled into
// view, long groups folded after four entries, parents that open and close, an icon rail when
// collapsed and the drawer's content on phones; and the edge handle that toggles the collapse.
#pragma once

#include "kit/foundation/press.h"
#include "platform/widgets/providers.h"
#include "state/i18n/strings.h"
#include "state/modules/state.h"
#include "state/routes/navigation.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace velto::shell {

struct VisibleNavGroup;

// One row of the sidebar.
class NavRow : public kit::DashPressable
{
    Q_OBJECT
public:
    NavRow(QString glyph, QString label, bool rail, QWidget *parent = nullptr);
    void setActive(bool active);
    void setMuted(bool muted) { m_muted = muted; }
    void setFlip(bool flip) { m_flip = flip; }
    void setChevron(std::optional<bool> open) { m_chevron = open; }
    void setIndent(int indent) { m_indent = indent; }
    [[nodiscard]] bool active() const { return m_active; }
    [[nodiscard]] const QString &label() const { return m_label; }
    [[nodiscard]] bool flipped() const { return m_flip; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintFace(QPainter &painter, const QRectF &rect,
                   const kit::DashPressState &state) override;

private:
    QString m_glyph;
    QString m_label;
    bool m_rail;
    bool m_active = false;
    bool m_muted = false;
    bool m_flip = false;
    int m_indent = 0;
    std::optional<bool> m_chevron;
};

class DashSidebar : public QWidget
{
    Q_OBJECT
public:
    DashSidebar(platform::ProviderContainer &container, QString path, bool collapsed, bool inDrawer,
                std::function<void()> onNavigate = {}, QWidget *parent = nullptr);

    void setPath(const QString &path);
    void setCollapsed(bool collapsed);
    [[nodiscard]] bool isCollapsed() const { return m_collapsed; }
    [[nodiscard]] bool railMode() const { return m_collapsed && !m_inDrawer; }
    [[nodiscard]] int preferredWidth() const;
    // The row of a path, the toggle row of a group or the row of a parent (by label key).
    [[nodiscard]] NavRow *rowFor(const QString &path) const;
    [[nodiscard]] NavRow *toggleFor(const QString &groupKey) const;
    [[nodiscard]] NavRow *parentRow(const QString &labelKey) const;
    [[nodiscard]] std::vector<NavRow *> rows() const;
    [[nodiscard]] QScrollArea *scrollArea() const { return m_scroll; }
    // The path whose entry was last seen to, brought into view if it was out of it.
    [[nodiscard]] const std::optional<QString> &revealed() const { return m_revealed; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    // The list's rows laid out again for other entries in the same words and look: the rows it
    // shows again are the ones it showed, only the others are made (and the rest go).
    void refill(const std::vector<VisibleNavGroup> &groups, const state::NavLeafVisible &visible,
                const state::Translator &t, bool rail);
    [[nodiscard]] static QString spareKey(const QWidget *widget);
    // The row the list showed under that name and in those words, taken to show again, or null.
    [[nodiscard]] QWidget *takeSpare(const QString &name, const QString &label);
    // The row of a leaf, added to the list's column.
    void addLeafRow(QVBoxLayout *column, const state::NavLeaf &leaf, const state::Translator &t,
                    bool rail, int indent);
    // A shown group's heading, its rows (a folded long group's first four) and its fold toggle.
    void addGroupRows(QVBoxLayout *column, const VisibleNavGroup &group,
                      const state::NavLeafVisible &visible, const state::Translator &t, bool rail);
    // The long groups a path unfolds (a folded group whose hidden tail holds the path).
    [[nodiscard]] std::vector<const state::NavGroup *> unfoldedFor(const QString &path) const;
    // Marks the entries of the path as active, on the rows as they are.
    void markActive();
    // The brand row over the list, which leads home.
    QWidget *buildBrand(const state::Translator &t);
    // The drawer's foot: the copyright line, a custom brand's credit and the legal links.
    QWidget *buildDrawerFoot();
    void go(const QString &path);
    // Once the list is laid out: the place the list had, then the active entry brought into view
    // if it is out of it.
    void settleScroll();
    void placeScroll();
    bool parentOpen(const QString &labelKey, const QString &basePath);

    platform::widgets::ProviderWatcher m_watcher;
    QString m_path;
    bool m_collapsed;
    bool m_inDrawer;
    std::function<void()> m_onNavigate;
    std::map<QString, bool> m_parentOpen;
    std::set<QString> m_expandedGroups;
    std::optional<QString> m_revealed;
    std::optional<int> m_keptScroll;
    QPointer<NavRow> m_activeRow;
    // Each row that marks a path: the entry's path, and whether it is a parent (active for any
    // path under its own).
    struct MarkedRow
    {
        QPointer<NavRow> row;
        QString path;
        bool parent = false;
    };
    std::vector<MarkedRow> m_marked;
    // The folded long groups as the list was built: their tails, by group.
    std::vector<std::pair<const state::NavGroup *, std::vector<const state::NavEntry *>>> m_folds;
    std::vector<const state::NavGroup *> m_unfolded;
    // What the rows were last built for; the same again keeps them.
    struct BuiltFor
    {
        std::vector<const void *> shown;
        std::optional<state::Translator> t;
        bool rail = false;
        std::set<QString> expandedGroups;
        std::map<QString, bool> parentOpen;
        std::vector<const state::NavGroup *> unfolded;
        bool customBrand = false;
        bool operator==(const BuiltFor &) const = default;
    };
    BuiltFor m_built;
    // While the list is laid out again: the rows it showed, by name and words.
    std::map<QString, QPointer<QWidget>> m_spare;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_outer = nullptr;
};

// The 8 px strip over the sidebar's end edge that toggles the collapse.
class SidebarEdge : public kit::DashPressable
{
public:
    explicit SidebarEdge(platform::ProviderContainer &container, QWidget *parent = nullptr);

protected:
    void paintFace(QPainter &painter, const QRectF &rect,
                   const kit::DashPressState &state) override;
};

} // namespace velto::shell
