// The pricing and availability page: for the branch in the scope, the price and availability of
// every menu item size and every add-on in store and in each of the four order channels. Edits
// are the page's form (pricing_form.h), counted in its floating bar, until they are saved or
// discarded. Items and add-ons
// have a tab each with its own search and pages; a matrix with a pinned first column on wide
// windows, cards on a phone. Cell controls are kept by cell key and updated in place: a
// keystroke touches its cell, its item's head and the bar, and rebuilds nothing.
#pragma once

#include "menu/data/pricing_edits.h"
#include "menu/data/pricing_queries.h"

#include "platform/widgets/providers.h"
#include "state/i18n/strings.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace velto::kit {
class DashPagination;
class DashPageScaffold;
class DashSaveBar;
class DashSearchInput;
class DashSegmentedControl;
} // namespace velto::kit

namespace velto::state {
class DashRememberedState;
} // namespace velto::state

namespace velto::pages {
class ReadMarkLine;
class ShownRead;
} // namespace velto::pages

namespace velto::menu {

class PricingCellControl;
class PricingForm;
class PricingItemHead;
class PricingMatrixCell;

enum class PricingTab { Items, Addons };

class PricingPage : public QWidget
{
public:
    explicit PricingPage(platform::ProviderContainer &container, QWidget *parent = nullptr);
    ~PricingPage() override;

    [[nodiscard]] PricingTab tab() const { return m_tab; }
    void setTab(PricingTab tab);
    // The shown tab's search and page.
    void setSearch(const QString &search);
    void setPage(int page);
    [[nodiscard]] int itemsPage() const { return m_itemsPage; }
    [[nodiscard]] int addonsPage() const { return m_addonsPage; }
    void toggle(const QString &itemId);
    [[nodiscard]] bool isOpen(const QString &itemId) const { return m_openItems.contains(itemId); }

    void set(const PricingColumn &column, const PricingTarget &target,
             std::optional<bool> available, std::optional<QString> price);
    void clear(const PricingColumn &column, const PricingTarget &target);
    // The edits and their save bar; none without an organisation.
    [[nodiscard]] PricingForm *form() const { return m_form; }

    // What is on screen, for tests and the benchmark.
    [[nodiscard]] PricingCellControl *cell(const QString &key) const;
    [[nodiscard]] PricingMatrixCell *cellFrame(const QString &key) const;
    [[nodiscard]] std::optional<PricingTarget> shownTarget(const QString &targetId) const;
    [[nodiscard]] PricingItemHead *itemHead(const QString &id) const;
    // The keys of the cells and the ids of the items and add-ons shown now.
    [[nodiscard]] QStringList cellKeys() const { return m_cells.keys(); }
    [[nodiscard]] QStringList shownIds() const { return m_heads.keys(); }
    [[nodiscard]] kit::DashSaveBar *unsavedBar() const;
    [[nodiscard]] QWidget *toolbar() const { return m_toolbar; }
    [[nodiscard]] kit::DashPagination *pager() const { return m_pager; }
    [[nodiscard]] kit::DashSearchInput *searchInput() const { return m_search; }
    // The texts of the matrix's head row, the pinned cell first.
    [[nodiscard]] QStringList headTitles() const;
    // The object name of what the body shows now: "pricing-matrix", "pricing-cards", or the
    // name of its state ("pricing-pick-org", "pricing-loading", ...).
    [[nodiscard]] QString bodyState() const;
    // The size pills' texts of an open item, in order.
    [[nodiscard]] QStringList sizeLabels(const QString &itemId) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct ShownSize
    {
        api::SizeOut size;
        PricingTarget target;
    };
    enum class ItemState { Collapsed, Failed, Loading, NoSizes, Sizes };
    struct ShownItem
    {
        api::MenuItemWithCosts item;
        QString name;
        bool open = false;
        ItemState state = ItemState::Collapsed;
        QList<ShownSize> sizes;
    };
    struct ShownAddon
    {
        api::AddonItem addon;
        QString name;
        PricingTarget target;
    };
    struct CellRef
    {
        QPointer<PricingCellControl> control;
        QPointer<PricingMatrixCell> frame; // the line's frame on a phone
        PricingColumn column;
        PricingTarget target;
        QColor tone;
    };
    struct HeadRef
    {
        QPointer<PricingItemHead> head;
        QList<PricingTarget> targets; // an add-on's own; an item's come from the drafts
        bool item = true;
    };

    void apply();
    void build(bool hasOrg);
    void remember();
    void setBody(QWidget *body, const QString &state);
    void showMessage(const QString &state, QWidget *body);
    void showReads(std::vector<pages::ShownRead> reads);
    void applyItems(const QString &branchId);
    void applyAddons(const QString &branchId, const AddonOverrideMaps &maps);
    // Rebuilds the shown rows when their shape changed, else refreshes them in place.
    void showItems(const QList<ShownItem> &items);
    void showAddons(const QList<ShownAddon> &addons);
    QWidget *buildMatrix(const QList<ShownItem> *items, const QList<ShownAddon> *addons);
    QWidget *buildCards(const QList<ShownItem> *items, const QList<ShownAddon> *addons);
    QWidget *cellControl(const PricingColumn &column, const PricingTarget &target, bool large);
    QWidget *targetLines(const PricingTarget &target);
    // The toolbar's key to the cells' tints (pricing_views.cpp, with the matrix and the cards).
    static QWidget *legend(const state::Translator &t);
    void retarget(const QList<ShownItem> *items, const QList<ShownAddon> *addons);
    // After a change of the edits: the cells' drafts, tones and refusals, and the heads' marks.
    void refreshDrafts();
    // The cells the form's next save sends: none when there is nothing to send or a price does
    // not read (each refused under its cell, the first named and given the keyboard).
    [[nodiscard]] std::optional<std::pair<QList<PendingCell>, QString>> pendingSave();
    void formChanged(bool reset);
    void revealRefused();
    [[nodiscard]] PricingDraft draftFor(const PricingColumn &column,
                                        const PricingTarget &target) const;
    [[nodiscard]] bool anyUnsaved(const QList<PricingTarget> &targets) const;
    // A cell on screen is scrolled to and takes the keyboard; one not shown stays as it is.
    void revealCell(const QString &key);
    void refreshCell(CellRef &ref);
    // With a target, only the heads holding it: a key changes one cell.
    void refreshHeads(const QString *ofTarget = nullptr);
    [[nodiscard]] AddonOverrideMaps addonOverrides(const QString &branchId, bool watch);
    [[nodiscard]] double widthFactor() const;
    [[nodiscard]] QString sizeText(const api::SizeOut &size) const;

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::unique_ptr<state::DashRememberedState> m_memory;

    QString m_orgId;
    std::optional<QString> m_shape;
    std::optional<std::optional<QString>> m_branchSeen;
    std::optional<QString> m_branchId;
    PricingTab m_tab = PricingTab::Items;
    int m_itemsPage = 0;
    QString m_itemsSearch;
    int m_addonsPage = 0;
    QString m_addonsSearch;
    PricingForm *m_form = nullptr;
    PricingTyping m_typing;
    PricingTargets m_targets;
    bool m_refusalsShown = false;
    QSet<QString> m_openItems;
    QString m_madeIn; // the language the page was made in
    std::optional<api::PaginatedMenuItems> m_lastItemsPage;
    std::optional<api::PaginatedAddonItems> m_lastAddonsPage;

    kit::DashPageScaffold *m_content = nullptr;
    QString m_scaffoldLanguage;
    QWidget *m_toolbar = nullptr;
    kit::DashSegmentedControl *m_tabs = nullptr;
    kit::DashSearchInput *m_search = nullptr;
    QLabel *m_branchName = nullptr;
    QWidget *m_bodyHost = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QWidget *m_body = nullptr;
    QString m_bodyState;
    QString m_bodyShape;
    kit::DashPagination *m_pager = nullptr;
    bool m_canEdit = false;
    QVBoxLayout *m_outer = nullptr;
    // The reads the tab was last drawn from, and the line over the page that marks them.
    std::vector<pages::ShownRead> m_shownReads;
    pages::ReadMarkLine *m_readMark = nullptr;
    QWidget *m_frame = nullptr; // the toolbar, the body and the pager, in the form's column
    QHash<QString, CellRef> m_cells;
    QHash<QString, HeadRef> m_heads;
    QHash<QString, QStringList> m_sizeLabels;
    QStringList m_headTitles;
    QString m_currency;
    double m_factor = 1;
    bool m_phone = false;
};

} // namespace velto::menu
