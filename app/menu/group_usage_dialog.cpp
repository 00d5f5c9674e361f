/*
 * Shows the organisation's menu items as tickable rows and turns the ticks into one attach or
 * detach write per changed item. build() is the single path from data to screen: it watches the
 * group's usage and the item list, reconciles the ticks with a new answer, then filters, sorts and
 * syncs the rows. Ticks live in m_selected, not in the rows, so searching never loses them. The
 * change to send is the difference between m_attached and m_selected. saving() keeps its writes in
 * m_apply, and while they are held a newer answer leaves both lists alone.
 */
#include "menu/group_usage_dialog.h"
#include "pages/declared_dialogs.h"

#include "menu/data/group_model.h"
#include "menu/data/group_queries.h"
#include "menu/data/group_usage.h"
#include "menu/group_badge.h"

#include "pages/dialog_frame.h"
#include "state/errors/request_error.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/overlays.h"
#include "state/i18n/providers.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <QCoroTask>

#include <algorithm>

namespace velto::menu {

namespace {

// The item's write, one of the host's several writes, under the key the host gives it.
QCoro::Task<pages::FormSaved> writeUsage(std::shared_ptr<api::DashboardApi> api, QString itemId,
                                         api::GroupOut group, bool attach)
{
    // The parameters are taken by value because a coroutine may outlive its caller's variables: a
    // reference could dangle once this line suspends.
    co_await writeItemGroups(std::move(api), std::move(itemId), std::move(group), attach);
    co_return pages::FormSaved{};
}

pages::FormHostSpec usageHost(const state::Translator &t)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("group-usage-dialog");
    // Marked once any item's write went through, also when others failed beside it.
    host.stale = stale::groupUsage();
    host.successText = t(QStringLiteral("common.savedChanges"));
    return host;
}

pages::FormDialogSpec usageFrame(const state::Translator &t, const api::GroupOut &group)
{
    state::TranslateOptions named;
    named.args["name"] = shownName(group.name, group.nameTranslations, t.language()).toStdString();
    pages::FormDialogSpec frame;
    frame.title = t(QStringLiteral("menu.groups.usage.title"), named);
    frame.description = t(QStringLiteral("menu.groups.usage.desc"));
    frame.saveLabel = t(QStringLiteral("menu.groups.usage.apply"));
    frame.saveKey = QStringLiteral("group-usage-apply");
    return frame;
}

// An item row: a tick, the shown name, and its badges.
class UsageRow : public QWidget
{
public:
    // The children need no parent here, since adding them to a layout installed on a widget
    // reparents them. Both badges start empty; build() sets their text and visibility.
    UsageRow(const QString &name, QWidget *parent = nullptr)
        : QWidget(parent)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(12, 8, 12, 8);
        layout->setSpacing(8);
        check = new kit::DashCheckbox;
        check->setLabel(name);
        layout->addWidget(check);
        label = new kit::DashPressable;
        auto *labelLayout = new QHBoxLayout(label);
        labelLayout->setContentsMargins(0, 0, 0, 0);
        text = new design::VeltoClippedText(name);
        text->setTextStyle(design::DashType::body());
        // The text lies on top of the pressable, so it lets mouse events through; otherwise a
        // click on the name would not reach the label's tap handler.
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        labelLayout->addWidget(text);
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        layout->addWidget(label, 1);
        inactive = new GroupBadge(QString(), GroupBadgeVariant::Outline);
        usage = new GroupBadge(QString(), GroupBadgeVariant::Secondary);
        layout->addWidget(inactive);
        layout->addWidget(usage);
    }
    kit::DashCheckbox *check;
    kit::DashPressable *label;
    design::VeltoClippedText *text;
    GroupBadge *inactive;
    GroupBadge *usage;
};

} // namespace

// The base is initialised before the members, so usageFrame() still reads the group's name before
// m_group takes the group by move.
GroupUsageDialog::GroupUsageDialog(platform::ProviderContainer &container, api::GroupOut group,
                                   QString orgId, bool readOnly, kit::DashOverlayRoute *route,
                                   QWidget *parent)
    : FormDialog(container, route, state::FormSpec{}, usageHost(container.read(state::tProvider)),
                 usageFrame(container.read(state::tProvider), group), parent)
    , m_group(std::move(group))
    , m_orgId(std::move(orgId))
    , m_readOnly(readOnly)
{
    const state::Translator t = container.read(state::tProvider);
    // The ticks are the dialog's own: the form declares no field.
    form()->hide();
    if (m_readOnly)
        saveButton()->hide();
    QVBoxLayout *const body = column();

    m_search = new kit::DashSearchInput;
    m_search->setPlaceholder(t(QStringLiteral("common.search")));
    m_search->setOnChanged([this](const QString &text) { setQuery(text); });
    body->addWidget(m_search);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("group-usage-box"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::StyledPanel);
    m_box = new QWidget;
    m_boxLayout = new QVBoxLayout(m_box);
    m_boxLayout->setContentsMargins(0, 0, 0, 0);
    m_boxLayout->setSpacing(0);
    // The stretch stays last because content and rows are inserted at indexes before it. It takes
    // the spare height, so a short list sits at the top instead of spreading out.
    m_boxLayout->addStretch(1);
    scroll->setWidget(m_box);
    m_scroll = scroll;
    body->addWidget(scroll, 1);
    // Comes last because build() ends in fitList(), which needs the search field, the scroll area
    // and the box layout.
    build();
}

// Fits again on show, as by now the dialog may sit inside the window it opens over, and window()
// then gives that window's real height.
void GroupUsageDialog::showEvent(QShowEvent *event)
{
    FormDialog::showEvent(event);
    fitList();
}

int GroupUsageDialog::listHeight() const
{
    return m_scroll->minimumHeight();
}

void GroupUsageDialog::setHostHeight(int height)
{
    m_hostHeight = height;
    fitList();
}

// Sets the list's height range from its rows. With a host 800 high and a body that leaves 500, the
// cap is 400: ten rows of 40 in a frame of 1 need 402 and get 400, three need 122 and get 122. A
// nearly empty list gets at least 80. The cap is never below 160, so the minimum cannot exceed it.
void GroupUsageDialog::fitList()
{
    // As tall as its rows up to half the window: inside the dialog's own scroll the list would
    // otherwise shrink to its least height, about two rows.
    // Built before it joins the window it opens over, the dialog asks that window's height.
    const int hostHeight = m_hostHeight > 0 && window() == this ? m_hostHeight : window()->height();
    // Nor taller than the dialog's body leaves it beside the search, or the body scrolls the
    // list's last rows out of view beside the list's own bar.
    int beside = m_search->sizeHint().height();
    if (QWidget *body = m_scroll->parentWidget(); body && body->layout())
        beside += body->layout()->spacing();
    if (QWidget *host
        = m_scroll->parentWidget() ? m_scroll->parentWidget()->parentWidget() : nullptr;
        host && host->layout()) {
        const QMargins padding = host->layout()->contentsMargins();
        beside += padding.top() + padding.bottom();
    }
    const int most
        = std::max(160, std::min(hostHeight / 2, design::VeltoSize::dialogBody - beside));
    // Counted row by row: before the dialog shows, its rows are not yet in the layout's hint.
    int rows = 2 * m_scroll->frameWidth();
    // Goes by m_listed, so build() must update that list before it calls here.
    for (const QString &id : m_listed)
        if (const QWidget *row = m_rows.value(id).data())
            rows += row->sizeHint().height();
    if (m_boxContent)
        rows += m_boxContent->sizeHint().height();
    m_scroll->setMaximumHeight(most);
    m_scroll->setMinimumHeight(std::min(most, std::max(rows, 80)));
}

// Ticking an item and unticking it again leaves no change, because the lists are compared rather
// than edits counted.
bool GroupUsageDialog::changed() const
{
    return !usageChange(m_attached, m_selected).isEmpty();
}

// Null when the item is not listed, which includes items the search filters out. The cast holds
// because build() puts nothing but UsageRow in m_rows.
kit::DashCheckbox *GroupUsageDialog::checkbox(const QString &itemId) const
{
    auto *row = static_cast<UsageRow *>(m_rows.value(itemId).data());
    return row ? row->check : nullptr;
}

QStringList GroupUsageDialog::badgesOf(const QString &itemId) const
{
    QStringList texts;
    auto *row = static_cast<UsageRow *>(m_rows.value(itemId).data());
    if (!row)
        return texts;
    // Asks isHidden() and not isVisible(), which would be false for every badge until the dialog
    // itself is on screen.
    for (const GroupBadge *badge : {row->inactive, row->usage}) {
        if (!badge->isHidden())
            texts << badge->text();
    }
    return texts;
}

// Only the listing depends on the query. An item ticked and then filtered out stays in m_selected
// and is still applied.
void GroupUsageDialog::setQuery(const QString &query)
{
    m_query = query;
    build();
    // A new search starts at its first match.
    m_scroll->verticalScrollBar()->setValue(0);
}

void GroupUsageDialog::rebase()
{
    // Carries the user's own change over to the new answer. With A and B attached, B and C ticked,
    // and a newer answer of A, B and D, the change is plus C and minus A, so B, C and D end up
    // ticked. This must run before m_attached is overwritten, or the change would be measured
    // against the wrong base. On the first answer with no ticks made, the selection is simply what
    // is stored.
    m_selected = withChange(m_stored, usageChange(m_attached, m_selected));
    m_attached = m_stored;
}

void GroupUsageDialog::toggle(const QString &itemId)
{
    // The row controls are disabled too when read-only, but this method is public and can be
    // called without them.
    if (m_readOnly)
        return;
    // Another change than the one that failed: it starts from what the service holds now.
    if (m_apply) {
        // Dropped so that the next saving() builds new writes, and so that build() rebases again
        // on later answers.
        m_apply.reset();
        rebase();
    }
    editedBeside();
    if (m_selected.contains(itemId))
        m_selected.removeAll(itemId);
    else
        m_selected << itemId;
    // Brings the row's tick and the Apply button in line with m_selected, also when the tap came
    // through the label and not the checkbox.
    build();
}

// Runs again on every toggle, search, followed change and form state change, so each step has to
// cope with finding its work already done.
void GroupUsageDialog::build()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const auto usage = m_watcher.watch(groupUsageProvider(m_group.id));
    // A named list on both sides lets the conditional yield a reference, where a temporary would
    // force a copy of the answer.
    static const QList<api::GroupUsageItem> kNone;
    const QList<api::GroupUsageItem> &entries = usage.value() ? *usage.value() : kNone;
    // Compares the address of the answer, not its contents. Toggles and searches run through here
    // with the same answer and must not rebase the ticks.
    if (usage.value() != m_lastUsage) {
        m_lastUsage = usage.value();
        m_stored.clear();
        m_required.clear();
        for (const api::GroupUsageItem &entry : entries) {
            m_stored << entry.itemId;
            m_required.insert(entry.itemId, entry.isRequired);
        }
        // An apply that failed in part is retried as it was sent; otherwise the ticks not yet
        // applied stand on the newer answer.
        if (!m_apply)
            rebase();
    }

    const auto items = m_watcher.watch(state::orgMenuItemsProvider(m_orgId));
    QString boxKey;
    QList<std::pair<QString, api::MenuItem>> shown;
    // The error takes the box only when there is no list at all; a failed refresh keeps showing
    // the items already held.
    if (!items.value() && items.hasError()) {
        // The loading flag is part of the key, so pressing retry turns error|0 into error|1 and
        // the error block is rebuilt in its loading state.
        boxKey = QStringLiteral("error|") + QLatin1Char(items.isLoading() ? '1' : '0');
    } else if (!items.value()) {
        boxKey = QStringLiteral("loading");
    } else {
        for (const api::MenuItem &item : *items.value()) {
            if (item.deletedAt)
                continue;
            shown.append({shownName(item.name, item.nameTranslations, t.language()), item});
            // Recorded before the search filter, so that a failed write can name an item the
            // current search leaves out.
            m_names.insert(item.id, shown.back().first);
        }
        // Stable, so items whose names differ only in case keep the order of the answer.
        std::stable_sort(shown.begin(), shown.end(), [](const auto &a, const auto &b) {
            return a.first.toLower() < b.first.toLower();
        });
        const QString query = m_query.trimmed().toLower();
        if (!query.isEmpty()) {
            // Matches the item's own name as well as the shown translation, so either finds it.
            shown.erase(std::remove_if(shown.begin(), shown.end(),
                                       [&](const auto &entry) {
                                           return !entry.second.name.toLower().contains(query)
                                                  && !entry.first.toLower().contains(query);
                                       }),
                        shown.end());
        }
        boxKey = shown.isEmpty() ? QStringLiteral("none") : QStringLiteral("rows");
    }

    // The content is replaced only when its kind changes, so typing on through an empty result
    // keeps the same label. The key starts unset, which makes the first build always differ.
    if (m_boxKey != boxKey) {
        m_boxKey = boxKey;
        if (m_boxContent) {
            // deleteLater() waits for the event loop, so the old content is hidden at once. The
            // delay also matters when the rebuild starts from this widget's own retry button.
            m_boxContent->hide();
            m_boxContent->deleteLater();
        }
        m_boxContent = nullptr;
        if (boxKey.startsWith(u"error")) {
            m_boxContent = new kit::DashErrorState(
                state::requestErrorText(items.error(), t),
                [this] { m_container.invalidate(state::orgMenuItemsProvider(m_orgId)); },
                items.isLoading(), false, nullptr, t(QStringLiteral("common.loadFailed")),
                t(QStringLiteral("common.retry")));
        } else if (boxKey == u"loading") {
            m_boxContent = kit::dashSkeleton(std::nullopt, 120, 8);
        } else if (boxKey == u"none") {
            auto *none = new QLabel(t(QStringLiteral("common.noResults")));
            none->setAlignment(Qt::AlignCenter);
            none->setFont(design::DashType::body().font());
            QPalette palette = none->palette();
            palette.setColor(QPalette::WindowText, design::VeltoTheme::of(this).colors().textMuted);
            none->setPalette(palette);
            m_boxContent = none;
        }
        // For rows there is no content widget, and m_boxContent stays null.
        if (m_boxContent)
            m_boxLayout->insertWidget(0, m_boxContent);
    }

    // Rows keyed by item id: kept while listed, made when first listed.
    QStringList listed;
    for (const auto &entry : shown)
        listed << entry.second.id;
    // Rows that left the listing are dropped, but their ticks are not: a row made later for the
    // same item reads its tick from m_selected.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (listed.contains(it.key())) {
            ++it;
            continue;
        }
        if (it.value()) {
            it.value()->hide();
            it.value()->deleteLater();
        }
        it = m_rows.erase(it);
    }
    // The content widget, when there is one, holds index 0 and the rows follow it.
    const int offset = m_boxContent ? 1 : 0;
    for (int i = 0; i < shown.size(); ++i) {
        const auto &[name, item] = shown[i];
        auto *row = static_cast<UsageRow *>(m_rows.value(item.id).data());
        if (!row) {
            row = new UsageRow(name);
            // The handlers keep their own copy of the id, as item refers into a list that ends
            // with this call.
            const QString id = item.id;
            // The reported value is ignored: toggle() flips m_selected, and build() writes the
            // result back to the checkbox.
            row->check->setOnChanged([this, id](bool) { toggle(id); });
            row->label->setOnTap([this, id] { toggle(id); });
            m_rows.insert(id, row);
        }
        row->text->setText(name);
        row->check->setLabel(name);
        row->check->setValue(m_selected.contains(item.id));
        row->check->setControlEnabled(!m_readOnly);
        row->label->setPressEnabled(!m_readOnly);
        row->inactive->setText(t(QStringLiteral("common.inactive")));
        row->inactive->setVisible(!item.isActive);
        // The badge tells what the service stores, not what is ticked: a newly ticked item has
        // none until a newer answer includes it.
        const auto required = m_required.find(item.id);
        row->usage->setVisible(required != m_required.end());
        if (required != m_required.end())
            row->usage->setText(t(*required ? QStringLiteral("menu.groups.usage.required")
                                            : QStringLiteral("menu.groups.usage.optional")));
        // Moves only rows that are out of place; removeWidget() takes a row out of the layout
        // without deleting it. If a search drops A from A, B, C, the hidden A still holds index 0
        // until it is deleted, so B moves to 0 and C to 1, and A ends up behind them.
        if (m_boxLayout->indexOf(row) != offset + i) {
            m_boxLayout->removeWidget(row);
            m_boxLayout->insertWidget(offset + i, row);
        }
    }
    m_listed = listed;
    fitList();
    saveButton()->setEnabled(changed());
}

void GroupUsageDialog::applyChanges()
{
    press();
}

// Checked here as well as on the button, since applyChanges() can press while the button is hidden
// or disabled.
bool GroupUsageDialog::prepare()
{
    return !m_readOnly && changed();
}

std::optional<pages::FormSave> GroupUsageDialog::saving()
{
    // One write per item, each on its own: one that fails does not hold back the rest. The same
    // change pressed again is the retry of the same writes: those that went through are not
    // sent again, the others keep their keys.
    const UsageChange change = usageChange(m_attached, m_selected);
    // Equality holds across a partial failure because build() leaves m_attached and m_selected
    // untouched while m_apply is set, even if the newer answer already contains some of the
    // writes.
    if (m_apply && m_apply->first == change)
        return m_apply->second;
    std::vector<pages::FormWrite> writes;
    // Attaching A and B and detaching C gives three writes: A and B with true, then C with false.
    for (const auto &[ids, attach] : {std::pair{change.attach, true}, {change.detach, false}})
        for (const QString &id : ids)
            writes.push_back({{},
                              [id, group = m_group, attach = attach](
                                  std::shared_ptr<api::DashboardApi> api, boost::json::object) {
                                  // The closure holds copies of the id and the group, so it does
                                  // not depend on the loop's variables when the write runs.
                                  return writeUsage(std::move(api), id, group, attach);
                              },
                              m_names.value(id, id)});
    m_apply.emplace(change,
                    pages::severalWrites(std::move(writes), pages::FormWritesMode::EachOnItsOwn));
    // Returns a copy; the kept one is what a retry compares with and sends again.
    return m_apply->second;
}

bool GroupUsageDialog::editsToLose() const
{
    return !m_readOnly && changed();
}

void GroupUsageDialog::stateChanged()
{
    FormDialog::stateChanged();
    // m_boxLayout is null until the constructor has made the list, and build() cannot run without
    // it.
    if (m_boxLayout)
        build();
}

kit::DashOverlayRoute *showGroupUsageDialog(QWidget *context,
                                            platform::ProviderContainer &container,
                                            const api::GroupOut &group, const QString &orgId,
                                            bool readOnly)
{
    // The builder copies the group and the id but holds the container by reference, so the
    // container must outlive the call that builds the dialog. The host window is held weakly in
    // case it is gone by then.
    return pages::showFormDialog(
        context,
        [&container, group, orgId, readOnly,
         host = QPointer<QWidget>(context->window())](kit::DashOverlayRoute *route) {
            auto *dialog = new GroupUsageDialog(container, group, orgId, readOnly, route);
            // The constructor has already fitted the list by the dialog's own height, as no host
            // was known; this fits it again by the real one.
            if (host)
                dialog->setHostHeight(host->height());
            return dialog;
        },
        512);
}

} // namespace velto::menu

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kGroupUsageOpens("group-usage-dialog", "/menu/groups",
                                                    "group-usage-*");

} // namespace
