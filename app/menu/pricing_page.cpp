/*
 * Shows one branch's prices as an editable matrix, or as cards on a phone, for menu items or
 * add-ons, and hands the edits to the form that saves them. What is on screen comes from apply():
 * it watches the queries it needs, runs again when they change, settles on one body state and
 * passes rows to showItems or showAddons. Those make new widgets only when a string describing the
 * layout differs; otherwise they give the kept cells fresh targets. Edits travel the other way:
 * set and clear change a copy of the form's edits and hand it back, and the form asks pendingSave
 * for the cells to send. Page, search and tab are remembered; edits are dropped when the branch
 * changes.
 */
#include "menu/pricing_page.h"

#include "menu/data/price_text.h"
#include "menu/data/studio_queries.h"
#include "menu/menu_controls.h"
#include "menu/pricing_cell.h"
#include "menu/pricing_form.h"

#include "platform/provider.h"
#include "state/errors/request_error.h"

#include "kit/breakpoints.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/icon.h"
#include "kit/page.h"
#include "kit/pagination.h"
#include "kit/pinned_scroller.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "pages/read_mark.h"
#include "state/authz/state.h"
#include "state/data/query_cache.h"
#include "state/format/amount_text.h"
#include "state/format/dash_format.h"
#include "state/format/menu_text.h"
#include "state/format/size_names.h"
#include "state/i18n/providers.h"
#include "state/memory/remembered_state.h"
#include "state/ports/catalog.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velto::menu {

namespace {

// The matrix's width at scale 1.
constexpr int kMatrixWidth = 1056;

// These strings are both the tab control's values and the remembered form of the tab. A remembered
// value that is not kAddons opens the items tab.
const QString kItems = QStringLiteral("items");
const QString kAddons = QStringLiteral("addons");

// The page last made: a language switch makes the page again while the old one still stands, and
// the new one keeps which items the old one had open.
struct LastPricingPage
{
    // A guarded pointer: it turns null when that page is destroyed, so the next page finds either
    // a living page or nothing.
    QPointer<PricingPage> page;
};

// The provider hands out a shared, mutable record, so each page made in the same container can
// read the page before it and then write itself in.
const platform::Provider<std::shared_ptr<LastPricingPage>> lastPricingPageProvider{
    "menuLastPricingPageProvider",
    [](const platform::Ref &) { return std::make_shared<LastPricingPage>(); }};

} // namespace

// The watcher is given apply() as its callback, and the first apply() comes last, once the form,
// the read mark and the remembered state are in place. build(), called from it, already needs the
// form.
PricingPage::PricingPage(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("menu-pricing-page"));
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    // Over the page: the prices kept from an earlier answer once read again in vain.
    m_readMark = new pages::ReadMarkLine(container, [this] { return m_shownReads; });
    m_outer->addWidget(m_readMark);
    // The scaffold's body, kept across its rebuilds: the bar floats over the scaffold's viewport,
    // and leaving the page (or switching the language, which builds it anew) with unsaved prices
    // asks first.
    m_form = new PricingForm(container, PricingFormHooks{[this](bool reset) { formChanged(reset); },
                                                         [this] { return pendingSave(); },
                                                         [this] { revealRefused(); }});
    // The first callback gives the values to store and the second takes them back. Both tabs' page
    // and search are kept, so each tab returns to its own place; which items are open is not
    // stored.
    m_memory = std::make_unique<state::DashRememberedState>(
        container,
        state::DashRememberedState::Page{
            QStringLiteral("menu.pricing"),
            [this] {
                return QVariantMap{
                    {QStringLiteral("tab"), m_tab == PricingTab::Addons ? kAddons : kItems},
                    {QStringLiteral("itemsPage"), m_itemsPage},
                    {QStringLiteral("itemsSearch"), m_itemsSearch},
                    {QStringLiteral("addonsPage"), m_addonsPage},
                    {QStringLiteral("addonsSearch"), m_addonsSearch}};
            },
            [this](const state::DashMemo &memo) {
                m_tab = memo.getOr<QString>(QStringLiteral("tab"), kItems) == kAddons
                            ? PricingTab::Addons
                            : PricingTab::Items;
                // Pages count from 0 in this class and from 1 in the queries, which ask for page +
                // 1. A negative remembered page becomes 0.
                m_itemsPage = std::max(0, memo.getOr<int>(QStringLiteral("itemsPage"), 0));
                m_itemsSearch = memo.getOr<QString>(QStringLiteral("itemsSearch"), QString());
                m_addonsPage = std::max(0, memo.getOr<int>(QStringLiteral("addonsPage"), 0));
                m_addonsSearch = memo.getOr<QString>(QStringLiteral("addonsSearch"), QString());
                // Before the first build there is no scaffold, and setting the fields is enough
                // because the constructor ends with apply(). Values that come later have to be
                // drawn here.
                if (m_content)
                    apply();
            }});
    m_madeIn = container.read(state::tProvider).language();
    // Open items are taken over only when the previous page was made in another language and shows
    // the same tab and branch. This has to happen before the record is pointed at this page, or
    // the page would be compared with itself, and before apply(), which reads the details of the
    // open items.
    const std::shared_ptr<LastPricingPage> last = container.read(lastPricingPageProvider);
    if (const PricingPage *previous = last->page;
        previous && previous->m_madeIn != m_madeIn && previous->m_tab == m_tab
        && previous->m_branchId == container.read(state::currentScopeProvider).branchId)
        m_openItems = previous->m_openItems;
    last->page = this;
    apply();
}

PricingPage::~PricingPage()
{
    m_alive.reset();
    // The form, the scaffold's body, tells the page of its changes: it goes while the page still
    // stands.
    delete m_content;
    // The form was destroyed along with the scaffold holding it, so the pointer is cleared rather
    // than left dangling.
    m_form = nullptr;
}

void PricingPage::remember()
{
    if (m_memory)
        m_memory->rememberNow();
}

// Switches the tab without touching either tab's page or search. The items opened so far are
// closed, so coming back to the items tab starts with closed rows.
void PricingPage::setTab(PricingTab tab)
{
    m_tab = tab;
    m_openItems.clear();
    remember();
    apply();
}

// Changes the search of the tab shown and sends it back to its first page, since page 7 of the old
// result may not exist in the new one. Unchanged text returns early, so the value apply() puts in
// the box cannot reset the page.
void PricingPage::setSearch(const QString &search)
{
    QString &current = m_tab == PricingTab::Items ? m_itemsSearch : m_addonsSearch;
    if (current == search)
        return;
    current = search;
    (m_tab == PricingTab::Items ? m_itemsPage : m_addonsPage) = 0;
    remember();
    apply();
}

void PricingPage::setPage(int page)
{
    (m_tab == PricingTab::Items ? m_itemsPage : m_addonsPage) = std::max(0, page);
    remember();
    apply();
}

// Opening or closing a row only changes the set; apply() then watches the details of each open
// item and brings in its sizes.
void PricingPage::toggle(const QString &itemId)
{
    // QSet::remove tells whether the id was there, so one call both tests and closes: an open item
    // is removed, a closed one is inserted.
    if (!m_openItems.remove(itemId))
        m_openItems.insert(itemId);
    apply();
}

void PricingPage::set(const PricingColumn &column, const PricingTarget &target,
                      std::optional<bool> available, std::optional<QString> price)
{
    // The edit is made on a copy, and the form gets the whole copy back, so the form stays the one
    // holder of the edits. Afterwards only the edited cell and the heads are refreshed; the matrix
    // is not rebuilt, and the field being typed in stays in place.
    PricingEdits edits = m_form->edits();
    m_typing.set(edits, column, target, available, std::move(price));
    m_form->edit(edits);
    // The cell is looked up only after the form took the edit, because the form's callback may
    // refresh all the drafts first. A target that is not on the shown page has no entry and is
    // skipped.
    if (auto found = m_cells.find(pricingCellKey(column, target.targetId)); found != m_cells.end())
        refreshCell(*found);
    refreshHeads(&target.targetId);
}

// Follows the same path as set(): copy, change, hand back, then refresh the one cell. Removing an
// edit also has to go through the form, or its count of unsaved cells would not follow.
void PricingPage::clear(const PricingColumn &column, const PricingTarget &target)
{
    PricingEdits edits = m_form->edits();
    m_typing.clear(edits, column, target);
    m_form->edit(edits);
    if (auto found = m_cells.find(pricingCellKey(column, target.targetId)); found != m_cells.end())
        refreshCell(*found);
    refreshHeads(&target.targetId);
}

// An ordinary edit with no refusal on screen does nothing here, because set() and clear() refresh
// the cell they changed themselves.
void PricingPage::formChanged(bool reset)
{
    // A discard or a save puts every cell back; a refusal shown goes with any change.
    if (reset)
        m_typing.forget();
    if (reset || m_refusalsShown)
        refreshDrafts();
}

// Collects the branch's and every channel's add-on overrides. With `watch` the page is run again
// when they change; without it they are only read, which suits pendingSave, called from the form
// and not from apply().
AddonOverrideMaps PricingPage::addonOverrides(const QString &branchId, bool watch)
{
    // A query without an answer counts as an empty list, so the maps alone cannot tell "no
    // override" from "not read yet". applyAddons checks for missing answers itself before it shows
    // prices.
    const auto valueOf = [&](const auto &provider) {
        if (watch) {
            const auto state = m_watcher.watch(provider);
            // The decay strips reference and const from the value's type, so that an empty one can
            // be constructed when there is no answer.
            return state.value() ? *state.value() : std::decay_t<decltype(*state.value())>();
        }
        const auto state = m_container.read(provider);
        return state.value() ? *state.value() : std::decay_t<decltype(*state.value())>();
    };
    QMap<QString, QList<api::ChannelAddonOverride>> channels;
    for (const QString &channel : pricingChannels())
        channels.insert(channel, valueOf(channelAddonOverridesProvider(
                                     ChannelOverridesKey{branchId, channel})));
    return addonOverrideMaps(valueOf(branchAddonOverridesProvider(branchId)), channels);
}

// Gives the form the cells to send and their branch, or nothing when no branch is chosen, no edit
// is left or a price is refused. One refused price holds back the whole save: of five pending
// cells with one unreadable price, none is sent.
std::optional<std::pair<QList<PendingCell>, QString>> PricingPage::pendingSave()
{
    if (!m_branchId)
        return std::nullopt;
    const QString branchId = *m_branchId;
    const state::Translator t = m_container.read(state::tProvider);
    PricingEdits edits = m_form->edits();
    // The cells are worked out from m_targets, which is filled as pages are shown, and not from
    // the controls, which exist just for the rows on screen. Edits on another page or tab can
    // therefore be saved too.
    const QList<PendingCell> pending
        = m_targets.pending(edits, addonOverrides(branchId, false), t.language());
    // Trimming comes before the test for an empty list, so edits not worth sending leave the form
    // even when nothing remains to be sent.
    if (edits.keepOnly(pending))
        m_form->trim(edits);
    if (pending.isEmpty())
        return std::nullopt;
    if (const std::optional<PendingCell> invalid = firstInvalidCell(pending)) {
        // Each refused price says why under its cell; the toast names the first.
        for (const PendingCell &entry : pending) {
            // A price of only spaces is trimmed to nothing and gets no refusal here; only text
            // that was typed and cannot be read as a price does.
            const QString typed = entry.draft.price.trimmed();
            const state::TypedAmount price = readPrice(typed);
            if (!typed.isEmpty() && !price.ok())
                m_form->refuse(entry.key,
                               t(QString::fromLatin1(state::amountRefusalKey(price.refusal))));
        }
        // The reasons are drawn before the first refused cell is brought into view, so it already
        // shows its reason when it gets there.
        refreshDrafts();
        state::TranslateOptions named;
        named.args["name"] = invalid->label.toStdString();
        kit::DashToast::error(this, t(QStringLiteral("menu.pricing.invalidPriceFor"), named));
        revealCell(invalid->key);
        return std::nullopt;
    }
    return std::pair(pending, branchId);
}

// Redraws the drafts so that refusals show, then walks the edits in their own order and stops at
// the first cell that has one. If no cell was refused, nothing is moved.
void PricingPage::revealRefused()
{
    refreshDrafts();
    for (const QVariant &entry : m_form->edits().entries()) {
        const QString key = entry.toMap().value(pricingCellKeys::cell.name()).toString();
        if (m_form->refusal(key)) {
            revealCell(key);
            return;
        }
    }
}

kit::DashSaveBar *PricingPage::unsavedBar() const
{
    return m_form->saveBar();
}

PricingCellControl *PricingPage::cell(const QString &key) const
{
    const auto found = m_cells.constFind(key);
    return found == m_cells.constEnd() ? nullptr : found->control.data();
}

PricingMatrixCell *PricingPage::cellFrame(const QString &key) const
{
    const auto found = m_cells.constFind(key);
    return found == m_cells.constEnd() ? nullptr : found->frame.data();
}

// A target has an entry under each column, and retarget() gives them all the same target, so
// looking under the default column is enough. Nothing is returned for a target that is not on
// screen.
std::optional<PricingTarget> PricingPage::shownTarget(const QString &targetId) const
{
    const auto found = m_cells.constFind(pricingCellKey(PricingColumn{}, targetId));
    if (found == m_cells.constEnd())
        return std::nullopt;
    return found->target;
}

PricingItemHead *PricingPage::itemHead(const QString &id) const
{
    const auto found = m_heads.constFind(id);
    return found == m_heads.constEnd() ? nullptr : found->head.data();
}

QStringList PricingPage::headTitles() const
{
    return m_headTitles;
}

QString PricingPage::bodyState() const
{
    return m_bodyState;
}

QStringList PricingPage::sizeLabels(const QString &itemId) const
{
    return m_sizeLabels.value(itemId);
}

// How far the matrix is stretched to fill the room, never below 1: 1584 wide gives 1.5, while 900
// wide stays at 1. Until the body's host exists the page's own width stands in.
double PricingPage::widthFactor() const
{
    const int room = m_bodyHost ? m_bodyHost->width() : width();
    return std::max(1.0, room / double(kMatrixWidth));
}

void PricingPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool phone = kit::DashBreakpoints::isPhoneWidth(window()->width());
    // Rounded to steps of 0.05, so dragging the window edge does not rebuild the matrix at every
    // pixel. A room of 1100 gives 1.0417, times 20 is 20.83, rounded to 21, which makes 1.05.
    // apply() rounds the same way, so the two values can be compared.
    const double factor = std::round(widthFactor() * 20) / 20;
    // The factor counts only beside a wide layout. The small tolerance compares the doubles
    // without tripping over rounding noise.
    if (phone != m_phone || (!m_phone && std::abs(factor - m_factor) > 0.001))
        apply();
}

QString PricingPage::sizeText(const api::SizeOut &size) const
{
    const state::Translator t = m_container.read(state::tProvider);
    return state::sizeName(t, size.label);
}

// Makes the toolbar, body host and pager anew and places them in the form. apply() calls it only
// when organization, language, phone width or the right to edit changed; a new tab, page or search
// keeps this frame.
void PricingPage::build(bool hasOrg)
{
    const state::Translator t = m_container.read(state::tProvider);
    // The old frame lives on until the event loop comes round, so every pointer into it is cleared
    // now and not left for later code to find.
    if (m_frame)
        m_frame->deleteLater();
    m_toolbar = nullptr;
    m_tabs = nullptr;
    m_search = nullptr;
    m_branchName = nullptr;
    m_pager = nullptr;
    m_body = nullptr;
    // This has to be cleared with the widgets: apply() skips a message whose name is already here,
    // and the new host would stay empty.
    m_bodyState.clear();
    m_bodyShape.clear();
    m_cells.clear();
    m_heads.clear();

    m_frame = new QWidget;
    auto *column = new QVBoxLayout(m_frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("menu.pricing.title"));
    header.subtitle = t(QStringLiteral("menu.pricing.matrixSubtitle"));
    // Toolbar and pager are made only with an organization. Without one their pointers stay null,
    // which is why apply() returns before using them in that case.
    if (hasOrg) {
        m_toolbar = new QWidget;
        m_toolbar->setObjectName(QStringLiteral("pricing-toolbar"));
        // Beside a sidebar a 700-wide window leaves the page too narrow for the whole bar in one
        // line: it wraps, or the page scrolled sideways and cut its captions mid-word.
        QLayout *bar = nullptr;
        if (m_phone) {
            auto *line = new QHBoxLayout(m_toolbar);
            line->setSpacing(12);
            bar = line;
        } else {
            bar = new kit::DashWrapLayout(m_toolbar, 12, 8);
        }
        bar->setContentsMargins(0, 0, 0, 0);
        m_tabs = new kit::DashSegmentedControl(
            {kit::dashOption(kItems, t(QStringLiteral("menu.pricing.menuItems"))),
             kit::dashOption(kAddons, t(QStringLiteral("menu.pricing.addonItems")))});
        m_tabs->setObjectName(QStringLiteral("pricing-tabs"));
        m_tabs->setOnChanged([this](const QVariant &value) {
            setTab(value.toString() == kAddons ? PricingTab::Addons : PricingTab::Items);
        });
        bar->addWidget(m_tabs);
        m_search = new kit::DashSearchInput;
        m_search->setObjectName(QStringLiteral("pricing-search"));
        m_search->setPlaceholder(t(QStringLiteral("common.search")));
        // A changed text resets the page and starts a new catalog query, so typing is held back a
        // little before it is reported.
        m_search->setDebounce(300);
        if (!m_phone)
            m_search->setFixedBoxWidth(256);
        m_search->setOnChanged([this](const QString &text) { setSearch(text); });
        bar->addWidget(m_search);
        // The cast holds because the layout is a QHBoxLayout exactly when m_phone is set, and
        // m_phone does not change during the build.
        if (m_phone)
            static_cast<QHBoxLayout *>(bar)->setStretchFactor(m_search, 1);
        m_branchName = new QLabel;
        m_branchName->setObjectName(QStringLiteral("pricing-branch"));
        auto *branch = new QWidget;
        auto *branchRow = new QHBoxLayout(branch);
        branchRow->setContentsMargins(0, 0, 0, 0);
        branchRow->setSpacing(4);
        branchRow->addWidget(new kit::DashIcon(QStringLiteral("store"), 16));
        branchRow->addWidget(m_branchName);
        bar->addWidget(branch);
        if (m_phone)
            static_cast<QHBoxLayout *>(bar)->addStretch(1);
        else
            bar->addWidget(legend(t));
        column->addWidget(m_toolbar);
    }
    m_bodyHost = new QWidget;
    m_bodyLayout = new QVBoxLayout(m_bodyHost);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(12);
    column->addWidget(m_bodyHost);
    if (hasOrg) {
        m_pager = new kit::DashPagination;
        m_pager->setObjectName(QStringLiteral("pricing-pager"));
        m_pager->setOnPage([this](int page) { setPage(page); });
        // Reads a page ahead when the pager reports that it may be pressed next. The key has to be
        // made as in applyItems and applyAddons, with page + 1 and an empty search left unset;
        // otherwise the answer would lie under a key the page does not ask for.
        m_pager->setOnIntent([this](int page) {
            state::DashPrefetcher prefetch(m_container);
            if (m_tab == PricingTab::Items) {
                MenuCatalogQuery key;
                key.orgId = m_orgId;
                key.page = page + 1;
                if (!m_itemsSearch.isEmpty())
                    key.search = m_itemsSearch;
                prefetch.warm(menuCatalogProvider(key));
            } else {
                prefetch.warm(pricingAddonCatalogProvider(AddonCatalogKey{
                    m_orgId, page + 1,
                    m_addonsSearch.isEmpty() ? std::nullopt
                                             : std::optional<QString>(m_addonsSearch)}));
            }
        });
        column->addWidget(m_pager, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    // Placed before the scaffold is looked at, because the new frame is needed both when the
    // scaffold is kept and when it is replaced.
    m_form->placeFrame(m_frame);
    // The scaffold holds only the title and subtitle: a new width keeps it, and the form in it.
    if (m_content && m_scaffoldLanguage == t.language())
        return;
    m_scaffoldLanguage = t.language();
    // The form moves to the new scaffold; its bar leaves the old one's viewport before it goes,
    // and floats over the new one's once shown.
    if (kit::DashSaveBar *bar = m_form->saveBar())
        bar->setHost(m_form);
    // The old scaffold is set aside until the new one has taken the form. Deleted first, it would
    // take the form and the unsaved edits with it.
    kit::DashPageScaffold *old = m_content;
    m_content = new kit::DashPageScaffold(std::move(header), m_form);
    m_outer->addWidget(m_content);
    if (old)
        old->deleteLater();
    // A widget added to a parent already on screen is not visible right away, so it is shown here.
    // Before the first show, the page's own show brings it up.
    if (isVisible())
        m_content->show();
}

// Replaces the body and records its state, which is also its object name. Callers empty the cell
// and head maps first, since those point into the body being removed.
void PricingPage::setBody(QWidget *body, const QString &state)
{
    if (m_body)
        m_body->deleteLater();
    m_body = body;
    m_bodyState = state;
    body->setObjectName(state);
    m_bodyLayout->addWidget(body);
}

// Puts a message where the matrix was. Writing the state's name into m_bodyShape makes the next
// list's shape differ, so the matrix is built again even if exactly the same rows return.
void PricingPage::showMessage(const QString &state, QWidget *body)
{
    m_cells.clear();
    m_heads.clear();
    m_bodyShape = state;
    setBody(body, state);
}

// Decides what is shown, in a fixed order: no organization, branches not read, no branch chosen,
// then the tab's own list. Each step returns early, so later code may count on what the earlier
// ones checked. It can run many times in a row, because widgets are made only when the state or
// shape differs.
void PricingPage::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const std::optional<QString> orgId = m_watcher.watch(state::orgIdProvider);
    const std::optional<QString> branchId = m_watcher.watch(state::currentScopeProvider).branchId;
    m_phone = kit::DashBreakpoints::isPhoneWidth(window()->width());
    // The service refuses price writes without the right: the cells then only show.
    m_canEdit = m_watcher.watch(state::authzProvider).can(QStringLiteral("menu.items.edit"));
    // Everything the frame depends on, in one string. Organization o1 in English on a phone
    // without the right to edit gives "o1|en|phone|read", and a change in any part builds the
    // frame again.
    const QString shape = orgId.value_or(QString()) + QLatin1Char('|') + t.language()
                          + (m_phone ? QStringLiteral("|phone") : QString())
                          + (m_canEdit ? QString() : QStringLiteral("|read"));
    if (m_shape != shape) {
        // The separator belongs to the comparison: without it, a shape beginning with "o12|" would
        // pass for organization o1.
        const bool orgChanged
            = !m_shape || !m_shape->startsWith(orgId.value_or(QString()) + QLatin1Char('|'));
        m_shape = shape;
        m_orgId = orgId.value_or(QString());
        // The last answers are kept to bridge loading, but they belong to one organization. Left
        // in place, they would show its items under the next one until the new answer came.
        if (orgChanged) {
            m_lastItemsPage.reset();
            m_lastAddonsPage.reset();
        }
        build(orgId.has_value());
    }
    // A change of branch drops every edit.
    if (m_branchSeen && *m_branchSeen != branchId)
        m_form->discard();
    // An optional within an optional: the outer one is empty only before the first apply(), which
    // therefore discards nothing, while an empty inner one means that no branch was chosen. Going
    // from no branch to a branch counts as a change.
    m_branchSeen = branchId;
    m_branchId = branchId;
    // Returns before the toolbar and pager are touched, since they do not exist without an
    // organization. As with the other messages, the state is tested first so a repeated run keeps
    // the widget already shown.
    if (!orgId) {
        if (m_bodyState != QStringLiteral("pricing-pick-org"))
            showMessage(QStringLiteral("pricing-pick-org"),
                        new kit::DashEmptyState(t(QStringLiteral("menu.pricing.pickOrg")),
                                                QString(), QStringLiteral("store")));
        return;
    }
    m_factor = std::round(widthFactor() * 20) / 20;
    m_currency = m_watcher.watch(state::formatProvider).currencyLabel();
    const auto branches = m_watcher.watch(state::branchesProvider);
    const bool ready = branches.value() && branchId;
    m_toolbar->setVisible(ready);
    // Hidden first, so that every early return leaves no pager under a message. Only a list with
    // at least two pages shows it again.
    m_pager->setVisible(false);
    if (!branches.value()) {
        if (m_bodyState != QStringLiteral("pricing-loading"))
            showMessage(QStringLiteral("pricing-loading"), new kit::DashListLoadingRow);
        return;
    }
    if (!branchId) {
        if (m_bodyState != QStringLiteral("pricing-pick-branch"))
            showMessage(QStringLiteral("pricing-pick-branch"),
                        new kit::DashEmptyState(t(QStringLiteral("menu.pricing.pickBranchTitle")),
                                                t(QStringLiteral("menu.pricing.pickBranchHint")),
                                                QStringLiteral("store")));
        return;
    }
    QString branchName;
    // An answer may hold no list (a branch manager's scope): the name then stays unshown.
    if (const state::BranchList &list = *branches.value(); list) {
        for (const api::Branch &branch : *list) {
            if (branch.id == *branchId)
                branchName = branch.name;
        }
    }
    m_branchName->setText(branchName);
    m_branchName->parentWidget()->setVisible(!branchName.isEmpty());
    m_tabs->setValue(m_tab == PricingTab::Addons ? kAddons : kItems);
    // The box is shared by both tabs, so it gets the text of the tab shown on every run.
    m_search->setValue(m_tab == PricingTab::Items ? m_itemsSearch : m_addonsSearch);

    // Watched on both tabs, not just for the add-ons list: pendingSave only reads these overrides,
    // and a save can be pressed on the items tab while add-on edits are waiting.
    const AddonOverrideMaps maps = addonOverrides(*branchId, true);
    if (m_tab == PricingTab::Items)
        applyItems(*branchId);
    else
        applyAddons(*branchId, maps);
}

void PricingPage::showReads(std::vector<pages::ShownRead> reads)
{
    // The read mark fetches this list through its callback, so the list has to be replaced before
    // the mark is refreshed.
    m_shownReads = std::move(reads);
    m_readMark->refresh();
}

// Reads one page of items, plus the details of those that are open, and turns them into rows with
// a state each. A failure, a wait or an empty page puts a message there instead and returns.
void PricingPage::applyItems(const QString &branchId)
{
    const state::Translator t = m_container.read(state::tProvider);
    MenuCatalogQuery key;
    key.orgId = m_orgId;
    key.page = m_itemsPage + 1;
    if (!m_itemsSearch.isEmpty())
        key.search = m_itemsSearch;
    const auto items = m_watcher.watch(menuCatalogProvider(key));
    // The add-ons query is watched under its key whichever tab shows.
    (void)m_watcher.watch(pricingAddonCatalogProvider(AddonCatalogKey{
        m_orgId, m_addonsPage + 1,
        m_addonsSearch.isEmpty() ? std::nullopt : std::optional<QString>(m_addonsSearch)}));
    // The last answer is kept so that its rows stay in place while another page or search loads.
    if (items.value())
        m_lastItemsPage = *items.value();
    std::vector<pages::ShownRead> reads{menuCatalogProvider(key)};
    for (const QString &id : m_openItems)
        reads.emplace_back(menuStudioProvider(id));
    showReads(std::move(reads));
    // A page read again in vain keeps its prices under the line's mark, where the failure took
    // them away.
    if (items.hasError() && !items.value() && !items.isLoading()) {
        // Reached only when there is no value and no read is running. Pressing retry invalidates
        // the query that failed, whose key was captured by value; once it loads again, this branch
        // is passed over.
        const QString state = QStringLiteral("pricing-load-error");
        if (m_bodyState != state)
            showMessage(state,
                        new kit::DashErrorState(
                            state::requestErrorText(items.error(), t),
                            [this, key] { m_container.invalidate(menuCatalogProvider(key)); },
                            items.isLoading(), false, nullptr,
                            t(QStringLiteral("menu.pricing.loadError")),
                            t(QStringLiteral("common.retry"))));
        return;
    }
    // Both arms give a temporary copy, which the const reference keeps alive to the end of the
    // function.
    const std::optional<api::PaginatedMenuItems> &data
        = items.value() ? std::optional(*items.value()) : m_lastItemsPage;
    // An earlier answer that was empty says nothing about the query now loading. After a search
    // with no hits is cleared, the loading row shows rather than the message for no items.
    if (!data || (!items.value() && data->data.isEmpty())) {
        if (m_bodyState != QStringLiteral("pricing-loading"))
            showMessage(QStringLiteral("pricing-loading"), new kit::DashListLoadingRow);
        return;
    }
    QSet<QString> onPage;
    for (const api::MenuItemWithCosts &item : data->data)
        onPage.insert(item.id);
    // Items that left the page are closed: with a and b open and a page of b and c, only b stays
    // open. While a new page loads, the old rows stand in for it, so nothing closes before the
    // answer is there. Erasing yields the next iterator, so the loop does not step by itself.
    for (auto it = m_openItems.begin(); it != m_openItems.end();)
        it = onPage.contains(*it) ? std::next(it) : m_openItems.erase(it);
    if (data->data.isEmpty()) {
        if (m_bodyState != QStringLiteral("pricing-no-items"))
            showMessage(QStringLiteral("pricing-no-items"),
                        new kit::DashEmptyState(t(QStringLiteral("menu.pricing.noItems")),
                                                QString(), QStringLiteral("utensils-crossed")));
        return;
    }
    const std::shared_ptr<state::CatalogPort> rules = m_container.read(state::catalogPortProvider);
    // The rule holds its own share of the catalog port, so the port lives as long as any copy of
    // the rule.
    const UnitPriceRule unitPrice = [rules](const QString &json, const QString &label) {
        return rules->unitPrice(json, label);
    };
    QList<ShownItem> shown;
    for (const api::MenuItemWithCosts &item : data->data) {
        ShownItem row;
        row.item = item;
        row.name = state::translatedName(item.name, item.nameTranslations, t.language());
        row.open = m_openItems.contains(item.id);
        if (row.open) {
            // Only open rows watch their details, so a closed row costs no read.
            const auto studio = m_watcher.watch(menuStudioProvider(item.id));
            // A value comes before an error, so details read again in vain still show their sizes.
            // Failed is left for a read that ended without any value, and Loading covers the rest.
            if (studio.value()) {
                QList<PricingTarget> targets;
                for (auto &[size, target] : sizeTargets(*studio.value(), branchId, unitPrice)) {
                    targets << target;
                    row.sizes << ShownSize{size, target};
                }
                // Remembered beyond the row's life, so that edits to these sizes can still be
                // saved after the row is closed or the page is turned.
                m_targets.rememberItem(item.id, row.name, targets);
                row.state = row.sizes.isEmpty() ? ItemState::NoSizes : ItemState::Sizes;
            } else if (studio.hasError() && !studio.isLoading()) {
                row.state = ItemState::Failed;
            } else {
                row.state = ItemState::Loading;
            }
        }
        shown << row;
    }
    showItems(shown);
    // At least one page is reported, even when the answer counts 0. The pager itself stays hidden
    // below two.
    m_pager->setPages(m_itemsPage, int(std::max<qint64>(1, data->totalPages)));
    m_pager->setVisible(data->totalPages >= 2);
}

// Shows the add-ons only once the catalog, the branch's overrides and every channel's overrides
// have answered, since each price shown is put together from all of them.
void PricingPage::applyAddons(const QString &branchId, const AddonOverrideMaps &maps)
{
    const state::Translator t = m_container.read(state::tProvider);
    const AddonCatalogKey key{m_orgId, m_addonsPage + 1,
                              m_addonsSearch.isEmpty() ? std::nullopt
                                                       : std::optional<QString>(m_addonsSearch)};
    const auto addons = m_watcher.watch(pricingAddonCatalogProvider(key));
    // The items query stays watched although its answer is not used here, just as applyItems does
    // for the add-ons, so that switching tabs can find an answer already there.
    MenuCatalogQuery itemsKey;
    itemsKey.orgId = m_orgId;
    itemsKey.page = m_itemsPage + 1;
    if (!m_itemsSearch.isEmpty())
        itemsKey.search = m_itemsSearch;
    (void)m_watcher.watch(menuCatalogProvider(itemsKey));
    if (addons.value())
        m_lastAddonsPage = *addons.value();
    const auto branch = m_watcher.watch(branchAddonOverridesProvider(branchId));
    std::vector<pages::ShownRead> reads{pricingAddonCatalogProvider(key),
                                        branchAddonOverridesProvider(branchId)};
    for (const QString &channel : pricingChannels())
        reads.emplace_back(channelAddonOverridesProvider(ChannelOverridesKey{branchId, channel}));
    showReads(std::move(reads));
    // Holds the first failure found, in the order catalog, branch, channels; later ones do not
    // replace it, so one text is shown.
    std::exception_ptr failure;
    bool loading = addons.isLoading() || branch.isLoading();
    // A missing answer would look the same as a price without an override. One channel still
    // unread is therefore enough to keep the whole list on the loading row.
    bool overridesPending = !branch.value();
    // Prices read again in vain stay under the line's mark, as the channels' did.
    if (addons.hasError() && !addons.value() && !addons.isLoading())
        failure = addons.error();
    else if (branch.hasError() && !branch.value() && !branch.isLoading())
        failure = branch.error();
    for (const QString &channel : pricingChannels()) {
        const auto state = m_watcher.watch(
            channelAddonOverridesProvider(ChannelOverridesKey{branchId, channel}));
        loading = loading || state.isLoading();
        overridesPending = overridesPending || !state.value();
        if (!failure && state.hasError() && !state.value() && !state.isLoading())
            failure = state.error();
    }
    if (failure) {
        const QString state = QStringLiteral("pricing-load-error");
        if (m_bodyState != state)
            showMessage(state,
                        new kit::DashErrorState(
                            state::requestErrorText(failure, t),
                            [this, key, branchId] {
                                // Retry invalidates all the queries the list needs and not just
                                // the one named in the message, because more than one may have
                                // failed.
                                m_container.invalidate(pricingAddonCatalogProvider(key));
                                m_container.invalidate(branchAddonOverridesProvider(branchId));
                                for (const QString &channel : pricingChannels())
                                    m_container.invalidate(channelAddonOverridesProvider(
                                        ChannelOverridesKey{branchId, channel}));
                            },
                            loading, false, nullptr, t(QStringLiteral("menu.pricing.loadError")),
                            t(QStringLiteral("common.retry"))));
        return;
    }
    const std::optional<api::PaginatedAddonItems> &data
        = addons.value() ? std::optional(*addons.value()) : m_lastAddonsPage;
    if (!data || overridesPending || (!addons.value() && data->data.isEmpty())) {
        if (m_bodyState != QStringLiteral("pricing-loading"))
            showMessage(QStringLiteral("pricing-loading"), new kit::DashListLoadingRow);
        return;
    }
    // Each add-on is remembered as it is shown, so that its edits can still be turned into
    // requests when another page or tab is on screen.
    for (const api::AddonItem &addon : data->data)
        m_targets.rememberAddon(addon);
    if (data->data.isEmpty()) {
        if (m_bodyState != QStringLiteral("pricing-no-addons"))
            showMessage(QStringLiteral("pricing-no-addons"),
                        new kit::DashEmptyState(t(QStringLiteral("menu.pricing.noAddons")),
                                                QString(), QStringLiteral("tag")));
        return;
    }
    QList<ShownAddon> shown;
    for (const api::AddonItem &addon : data->data)
        shown << ShownAddon{addon,
                            state::translatedName(addon.name, addon.nameTranslations, t.language()),
                            addonTarget(addon, maps.branch, maps.channels)};
    showAddons(shown);
    m_pager->setPages(m_addonsPage, int(std::max<qint64>(1, data->totalPages)));
    m_pager->setVisible(data->totalPages >= 2);
}

// Rebuilds the body only when the rows, their states, their sizes or the layout changed. A changed
// price is not part of the shape, so it reaches the existing controls through retarget(), and the
// field in use is not torn down.
void PricingPage::showItems(const QList<ShownItem> &items)
{
    // At factor 1.05 on a wide window the string starts with "items|1.05w". Names and size labels
    // are included because they are drawn once, when the body is built.
    QString shape = QStringLiteral("items|") + QString::number(m_factor) + (m_phone ? u'p' : u'w');
    for (const ShownItem &row : items) {
        shape += QLatin1Char('\n') + row.item.id + QLatin1Char('|') + row.name + QLatin1Char('|')
                 + QString::number(int(row.state));
        for (const ShownSize &size : row.sizes)
            shape += QLatin1Char('|') + size.size.id + QLatin1Char('/') + size.size.label
                     + (size.size.isActive ? u'1' : u'0');
    }
    if (shape != m_bodyShape) {
        m_bodyShape = shape;
        // The maps are emptied before the new body is made, so that no entry still points to a
        // widget of the old one.
        m_cells.clear();
        m_heads.clear();
        m_sizeLabels.clear();
        setBody(m_phone ? buildCards(&items, nullptr) : buildMatrix(&items, nullptr),
                m_phone ? QStringLiteral("pricing-cards") : QStringLiteral("pricing-matrix"));
    }
    // Runs after a rebuild and also without one. The targets come first, so that the drafts are
    // refreshed against the latest stored prices and not the earlier ones.
    retarget(&items, nullptr);
    refreshDrafts();
}

void PricingPage::showAddons(const QList<ShownAddon> &addons)
{
    // The different opening word keeps this shape from ever equalling one from the items tab, so
    // switching tabs always builds the body again. An add-on is one row without sizes, so id and
    // name are enough.
    QString shape = QStringLiteral("addons|") + QString::number(m_factor) + (m_phone ? u'p' : u'w');
    for (const ShownAddon &row : addons)
        shape += QLatin1Char('\n') + row.addon.id + QLatin1Char('|') + row.name;
    if (shape != m_bodyShape) {
        m_bodyShape = shape;
        m_cells.clear();
        m_heads.clear();
        m_sizeLabels.clear();
        setBody(m_phone ? buildCards(nullptr, &addons) : buildMatrix(nullptr, &addons),
                m_phone ? QStringLiteral("pricing-cards") : QStringLiteral("pricing-matrix"));
    }
    retarget(nullptr, &addons);
    refreshDrafts();
}

// The targets the kept controls stand for, from the latest answers.
void PricingPage::retarget(const QList<ShownItem> *items, const QList<ShownAddon> *addons)
{
    // One target feeds a cell in each column, so its new prices are copied to all of them. A
    // column without a cell for the target is skipped.
    const auto update = [this](const PricingTarget &target) {
        for (const PricingColumn &column : pricingColumns()) {
            auto found = m_cells.find(pricingCellKey(column, target.targetId));
            if (found != m_cells.end())
                found->target = target;
        }
    };
    if (items) {
        for (const ShownItem &row : *items) {
            for (const ShownSize &size : row.sizes)
                update(size.target);
        }
    }
    if (addons) {
        for (const ShownAddon &row : *addons) {
            update(row.target);
            // An add-on's head stands for its single target, so its list is replaced as a whole
            // and not added to.
            if (auto head = m_heads.find(row.addon.id); head != m_heads.end())
                head->targets = {row.target};
        }
    }
}

} // namespace velto::menu
