// The builder's header actions and what brings a plan to the service and back: the review before
// a save, the save with the version it started from, the answer to a save another user's save
// overtook, and the saved versions from which an older plan is loaded into the draft.
#include "admin/builder/builder_editor.h"

#include "admin/builder/builder_review.h"
#include "admin/builder/builder_toolbar.h"
#include "admin/data/admin_errors.h"

#include "kit/buttons.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"
#include "kit/live_region.h"
#include "kit/more_row.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "shell/services.h"

#include "admin/data/plan_queries.h"
#include "admin/data/plan_words.h"
#include "api/client/facade.h"
#include "api/exception.h"
#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"
#include "platform/future.h"
#include "state/branch_plan/diff.h"
#include "state/branch_plan/presence.h"
#include "state/branch_plan/presets.h"
#include "state/branch_plan/wire.h"
#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace velto::admin {

namespace {

using design::DashType;
using design::VeltoColors;
using design::VeltoSpace;

// Compared with the width of the whole window, not of the header: at 640 the history button has
// its text, at 639 only its icon.
constexpr int kHistoryLabelWidth = 640;
constexpr int kHistoryMenuWidth = 288;
constexpr int kHistoryMenuMaxHeight = 360;
// Twelve seconds, since this toast carries the action that reloads the other user's plan and has
// to stay long enough to be read and pressed.
constexpr int kPlanChangedToastMs = 12000;

// Turns refs into display names, in the order given and one for each ref. The refs must belong to
// the plan passed with them, because the name is looked up there. A piece with an empty name gets
// the translated word for unnamed, so the review never shows a gap between two commas.
QStringList reviewList(const state::BuilderPlan &plan, const QList<state::PieceRef> &refs,
                       const state::Translator &t)
{
    QStringList names;
    for (const state::PieceRef &ref : refs) {
        const QString name = state::pieceName(plan, ref);
        names << (name.isEmpty() ? t(QStringLiteral("builder.unnamed")) : name);
    }
    return names;
}

// The versions list: the current one marked and not offered, the others picked into the draft;
// it follows the list while it loads.
class VersionsMenu : public QWidget
{
public:
    VersionsMenu(platform::ProviderContainer &container, QString branchId,
                 std::optional<qint64> current,
                 std::function<void(const api::PlanVersionView &)> pick)
        : m_container(container)
        , m_watcher(this, container, [this] { fill(); })
        , m_branchId(std::move(branchId))
        , m_current(current)
        , m_pick(std::move(pick))
        , m_column(new QVBoxLayout(this))
    {
        setObjectName(QStringLiteral("bb-history-menu"));
        m_column->setContentsMargins(VeltoSpace::xs, VeltoSpace::xs, VeltoSpace::xs,
                                     VeltoSpace::xs);
        m_column->setSpacing(0);
        // The first fill also makes the watches; without it the watcher would have nothing to
        // report and the menu would stay empty.
        fill();
    }

private:
    // Builds the whole menu again for each change of language, format or versions list. The
    // watches are taken inside, so each run renews what the next one depends on.
    void fill()
    {
        while (QLayoutItem *item = m_column->takeAt(0)) {
            if (QWidget *widget = item->widget()) {
                widget->hide();
                widget->setParent(nullptr);
                widget->deleteLater();
            }
            delete item;
        }
        const state::Translator t = m_watcher.watch(state::tProvider);
        const state::DashFormat format = m_watcher.watch(state::formatProvider);
        m_column->addWidget(builderMenuLabel(t(QStringLiteral("builder.historyHint")), this));
        m_column->addWidget(builderMenuDivider(this));
        const auto versions = m_watcher.watch(planVersionsProvider(m_branchId));
        // The value is tested before the loading state, so a list already at hand is shown even if
        // the provider is loading at the same time.
        if (const QList<api::PlanVersionView> *list = versions.value()) {
            // Long lists are cut, with a last row for the rest: if 50 of 63 versions are shown,
            // mid(0, 50) gives the rows and the closing row speaks of 13.
            const qsizetype shown = kit::dashRowsShown(list->size());
            for (const api::PlanVersionView &version : list->mid(0, shown)) {
                state::TranslateOptions n;
                n.args["n"] = version.version;
                // Without a current version nothing is marked and every row can be picked.
                const bool isCurrent = m_current && *m_current == version.version;
                QString label = t(QStringLiteral("builder.versionN"), n);
                if (isCurrent)
                    label += QStringLiteral(" · ") + t(QStringLiteral("builder.current"));
                // Joined with a separator only between parts that exist: a version without a
                // saver's name shows just its time stamp.
                QStringList second{
                    format.fmtStamp(state::DateValue(state::Instant(version.savedAt)))};
                if (version.savedByName && !version.savedByName->isEmpty())
                    second << *version.savedByName;
                // The row keeps its own copies of the callback and the version, because the list
                // belongs to this run of fill and the press comes later.
                auto *row = new BuilderMenuRow(
                    QStringLiteral("history"), label, second.join(QStringLiteral(" · ")),
                    !isCurrent, [pick = m_pick, version] { pick(version); }, this);
                row->setObjectName(QStringLiteral("bb-version-")
                                   + QString::number(version.version));
                m_column->addWidget(row);
            }
            if (shown < list->size())
                m_column->addWidget(
                    new kit::DashMoreRow(state::moreRowsText(format, t, list->size() - shown)));
        } else if (versions.isLoading()) {
            m_column->addWidget(new BuilderMenuRow(QStringLiteral("loader"),
                                                   t(QStringLiteral("common.loading")), {}, false,
                                                   {}, this));
        }
    }

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    QString m_branchId;
    std::optional<qint64> m_current;
    std::function<void(const api::PlanVersionView &)> m_pick;
    QVBoxLayout *m_column;
};

} // namespace

// Compares the two plans once and words the result. Added and changed pieces are named from the
// draft, but removed ones from the saved plan, since the draft no longer holds them. routingMode
// is the mode in force before the save.
ReviewContent reviewContent(const state::BuilderPlan &saved, const state::BuilderPlan &draft,
                            bool firstSave, const QString &routingMode,
                            const std::map<QString, qint64> &openItems, const state::Translator &t)
{
    const state::PlanDiff diff = state::diffPlans(saved, draft);
    ReviewContent content;
    content.firstSave = firstSave;
    content.added = reviewList(draft, diff.added, t);
    content.changed = reviewList(draft, diff.changed, t);
    content.removed = reviewList(saved, diff.removed, t);
    // The draft's mode is derived from its pieces, not stored, so an edit elsewhere in the plan
    // can change it. The routing pair is set only when the two modes differ, which is what makes
    // its row appear.
    const QString mode = state::routingModeFor(draft);
    if (mode != routingMode)
        content.routing = std::pair(routingText(t, routingMode), routingText(t, mode));
    QList<state::PieceRef> busy;
    // Only removed sections with a count above zero block. With open items of 3 in section A and 0
    // in section B, removing both lists just A as busy; a section missing from the map counts as
    // having none, and other kinds of piece are passed over.
    for (const state::PieceRef &ref : diff.removed) {
        const auto open = openItems.find(ref.id);
        if (ref.kind == state::PieceKind::Section && open != openItems.end() && open->second > 0)
            busy << ref;
    }
    content.busy = reviewList(saved, busy, t);
    return content;
}

// Brings the open review up to date, then rebuilds the header's buttons if anything they depend on
// has changed. Only blocking problems matter here, as they decide whether save can be pressed.
void BranchBuilder::refreshHeader(const QList<state::Problem> &problems)
{
    const int blocking = int(std::count_if(problems.begin(), problems.end(),
                                           [](const state::Problem &p) { return p.blocking; }));
    // The review is updated before the signature test below, because open item counts can change
    // while every value in the signature stays the same, and the early return would then leave the
    // review outdated.
    const api::BranchPlanView *current = view();
    // An open review follows the service's plan (its open items, its first save) and the draft.
    if (m_review && current)
        m_review->setContent(currentReview());
    // Read before m_shownDirty is overwritten, so the step from clean to edited can be told from
    // staying edited. The draft's dirty state is part of the signature, so that step always gets
    // past the early return.
    const bool dirtyBefore = m_shownDirty;
    m_shownDirty = m_draft.dirty();
    // Laid out again only when what it shows changed, so an open versions menu stays open.
    const QString signature = QStringLiteral("%1%2%3%4%5%6")
                                  .arg(m_draft.dirty())
                                  .arg(m_editing)
                                  .arg(m_saving)
                                  .arg(blocking > 0)
                                  .arg(current && current->saved)
                                  .arg(bbHeaderWide())
                              + QString::number(current ? current->version : -1)
                              + QStringLiteral("/") + QString::number(current != nullptr);
    // Six flags of one character each, then the version and whether a plan is there. An edited,
    // unlocked draft over saved version 7 in a wide window, with no save running and nothing
    // blocking, gives "1100117/1"; with no plan loaded the end is "-1/0". Anything new that the
    // header shows has to join the signature, or its change will not be drawn.
    if (signature == m_headerSignature)
        return;
    m_headerSignature = signature;
    // The old actions go; the new ones stand in the header's own row, beside its refresh.
    for (QWidget *widget : std::exchange(m_headerActions, {})) {
        // Deletion is deferred, as one of these buttons may still be running the action that led
        // here. The exchange has already emptied m_headerActions, which is refilled below through
        // the reference named line.
        widget->hide();
        widget->deleteLater();
    }
    std::vector<QWidget *> &line = m_headerActions;
    const state::Translator t = m_container.read(state::tProvider);
    const VeltoColors &colors = VeltoColors::of(this);
    const bool dirty = m_draft.dirty();
    if (dirty) {
        auto *unsaved = new QWidget;
        unsaved->setObjectName(QStringLiteral("bb-unsaved"));
        auto *mark = new QHBoxLayout(unsaved);
        mark->setContentsMargins(0, 0, 0, 0);
        mark->setSpacing(VeltoSpace::xs);
        auto *dot = new kit::DashIcon(QStringLiteral("circle-dot"), 14, unsaved);
        dot->setColor(colors.warning);
        mark->addWidget(dot);
        mark->addWidget(kit::styledLabel(t(QStringLiteral("builder.unsaved")), DashType::small(),
                                         colors.textMuted, unsaved));
        unsaved->setAccessibleName(t(QStringLiteral("builder.unsaved")));
        unsaved->setAccessibleDescription(QStringLiteral("live"));
        // Told as the first edit makes it, not on each remaking of the header while dirty.
        if (!dirtyBefore)
            kit::dashAnnounce(unsaved);
        line.push_back(unsaved);
    }
    // The camera's three buttons stay together, close as a toolbar's.
    auto *zoom = new QWidget;
    zoom->setObjectName(QStringLiteral("bb-zoom"));
    auto *zoomRow = new QHBoxLayout(zoom);
    zoomRow->setContentsMargins(0, 0, 0, 0);
    zoomRow->setSpacing(VeltoSpace::xs);
    line.push_back(zoom);
    // Makes an icon button whose text is used as its tip. The parent may be null, as for the
    // narrow history button, which is placed with the other actions at the end.
    const auto icon = [](QWidget *parent, const char *key, const char *glyph, const QString &tip,
                         std::function<void()> action) {
        auto *button = new kit::DashIconButton(QString::fromLatin1(glyph), tip, parent);
        button->setObjectName(QString::fromLatin1(key));
        button->setVariant(kit::DashButtonVariant::Ghost);
        button->setAction(std::move(action));
        return button;
    };
    // The two zoom factors are reciprocal: 0.8 × 1.25 = 1.
    zoomRow->addWidget(icon(zoom, "bb-zoom-out", "minus", t(QStringLiteral("floor.zoomOut")),
                            [this] { m_viewport.zoomBy(0.8); }));
    zoomRow->addWidget(
        icon(zoom, "bb-fit", "maximize-2", t(QStringLiteral("floor.fit")), [this] { frame(); }));
    zoomRow->addWidget(icon(zoom, "bb-zoom-in", "plus", t(QStringLiteral("floor.zoomIn")),
                            [this] { m_viewport.zoomBy(1.25); }));

    // Before the first save there are no versions to list. The button is still shown then, but
    // switched off and without a popover.
    const bool historyOn = current && current->saved;
    kit::DashButton *history = nullptr;
    if (bbHeaderWide()) {
        history = new kit::DashButton(t(QStringLiteral("builder.history")));
        history->setVariant(kit::DashButtonVariant::Ghost);
        history->setIcon(QStringLiteral("history"));
    } else {
        history = icon(nullptr, "bb-history", "history", t(QStringLiteral("builder.history")), {});
    }
    line.push_back(history);
    history->setObjectName(QStringLiteral("bb-history"));
    // Made once and owned by the builder, while the history button and its popover are made anew
    // with each header. The version callback below closes the menu through this same controller.
    if (!m_historyController)
        m_historyController = new kit::DashPopoverController(this);
    if (historyOn) {
        history->setAction([this] { m_historyController->toggle(); });
        // Resting on, focusing or pressing it starts the versions' load before the menu opens.
        history->setOnIntent(
            [this] { state::DashPrefetcher(m_container).warm(planVersionsProvider(m_branchId)); });
        auto *popover = new kit::DashPopover(
            history,
            [this](kit::DashPopoverController *) -> QWidget * {
                // Asked for when the menu is built, not when the header is, so the version marked
                // as current is the one held at that moment.
                const api::BranchPlanView *shown = view();
                return new VersionsMenu(
                    m_container, m_branchId, shown ? std::optional(shown->version) : std::nullopt,
                    [self = QPointer(this)](const api::PlanVersionView &version) {
                        if (!self)
                            return;
                        self->m_historyController->close();
                        self->loadVersion(version);
                    });
            },
            m_historyController);
        popover->setWidth(kHistoryMenuWidth);
        popover->setMaxHeight(kHistoryMenuMaxHeight);
        popover->setAlign(kit::DashPopoverAlign::End);
    }
    history->setPressEnabled(historyOn);

    auto *lock = new kit::DashButton(
        t(m_editing ? QStringLiteral("floor.editing") : QStringLiteral("floor.locked")));
    // The button names the present state, editing or locked, and a press switches to the other
    // one.
    lock->setObjectName(QStringLiteral("bb-lock"));
    lock->setVariant(m_editing ? kit::DashButtonVariant::Primary : kit::DashButtonVariant::Outline);
    lock->setIcon(m_editing ? QStringLiteral("lock-open") : QStringLiteral("lock"));
    lock->setChecked(m_editing);
    lock->setAction([this] { setEditing(!m_editing); });
    line.push_back(lock);
    // Discard and save exist only while there are edits. Save needs a loaded plan, no blocking
    // problem and no save in flight; discard only the last of these, so a draft with problems can
    // still be dropped.
    if (dirty) {
        auto *discard = new kit::DashButton(t(QStringLiteral("builder.discard")));
        discard->setObjectName(QStringLiteral("bb-discard"));
        discard->setVariant(kit::DashButtonVariant::Ghost);
        discard->setAction([this] { this->discard(); });
        discard->setPressEnabled(!m_saving);
        line.push_back(discard);
        auto *save = new kit::DashButton(t(QStringLiteral("builder.saveEllipsis")));
        save->setObjectName(QStringLiteral("bb-save"));
        save->setVariant(kit::DashButtonVariant::Primary);
        save->setAction([this] { openReview(); });
        save->setPressEnabled(blocking == 0 && !m_saving && current);
        if (blocking > 0) {
            // A disabled button takes no focus: its reason sits on a focusable holder.
            auto *fixFirst = new QWidget;
            fixFirst->setObjectName(QStringLiteral("bb-fix-first"));
            fixFirst->setToolTip(t(QStringLiteral("builder.fixFirst")));
            fixFirst->setAccessibleDescription(t(QStringLiteral("builder.fixFirst")));
            fixFirst->setFocusPolicy(Qt::TabFocus);
            auto *holder = new QHBoxLayout(fixFirst);
            holder->setContentsMargins(0, 0, 0, 0);
            save->setParent(fixFirst);
            holder->addWidget(save);
            line.push_back(fixFirst);
        } else {
            line.push_back(save);
        }
    }
    m_scaffold->setActions(m_headerActions);
}

// The answer is part of the header signature, so crossing the limit causes a rebuild at the next
// refreshHeader, while resizing on one side of it does not.
bool BranchBuilder::bbHeaderWide() const
{
    return window()->width() >= kHistoryLabelWidth;
}

// Does nothing without a loaded plan, without edits, or while a review is already open, which a
// set m_reviewRoute shows.
void BranchBuilder::openReview()
{
    const api::BranchPlanView *current = view();
    if (!current || m_reviewRoute || !m_draft.dirty())
        return;
    const state::Translator t = m_container.read(state::tProvider);
    QPointer<BranchBuilder> self(this);
    m_reviewRoute = kit::showDashDialog(this, [self, t](kit::DashOverlayRoute *route) -> QWidget * {
        if (!self)
            return new QWidget;
        auto *dialog = new ReviewDialog(self->currentReview(), t, route, [self] {
            if (self)
                self->save();
        });
        self->m_review = dialog;
        // A dialog made while a save is running starts with its buttons off, the same as one that
        // was open when the save began.
        dialog->setSaving(self->m_saving);
        return dialog;
    });
    // Both pointers are cleared together once the dialog has finished. Left set, m_reviewRoute
    // would make openReview refuse from then on, and m_review would go on receiving content from
    // refreshHeader.
    m_reviewRoute->onFinished([self](const std::optional<QVariant> &) {
        if (self) {
            self->m_review = nullptr;
            self->m_reviewRoute = nullptr;
        }
    });
}

// Needs a loaded plan: view() is dereferenced without a test, so callers check it first, as
// openReview and refreshHeader do. It reads the draft and the service's plan afresh each time and
// changes nothing.
ReviewContent BranchBuilder::currentReview() const
{
    const state::Translator t = m_container.read(state::tProvider);
    const api::BranchPlanView *current = view();
    std::map<QString, qint64> open;
    for (const api::SectionCount &count : current->openItems)
        open[count.sectionId] = count.count;
    return reviewContent(*savedOf(*current, t), *plan(), !current->saved, current->routingMode,
                         open, t);
}

// May be called with no review open, as saveTask does without asking. It leaves the pointers
// alone; the onFinished handler clears them.
void BranchBuilder::closeReview()
{
    if (m_reviewRoute)
        m_reviewRoute->pop();
}

// Returns while a save is running, so a second press cannot send the plan twice, and without a
// base, whose version saveTask reads unchecked.
void BranchBuilder::save()
{
    if (m_saving || !m_draft.base())
        return;
    // Set before refresh() and before the task starts: the header's discard and save buttons are
    // built from this flag, and it is what the guard above tests.
    m_saving = true;
    if (m_review)
        m_review->setSaving(true);
    refresh();
    platform::runDetached(saveTask(QPointer(this)), "save the branch plan");
}

// The builder may be destroyed while the request is under way, so it comes as a QPointer, and
// whatever is needed after the wait regardless of it (container, translator, branch id) is taken
// into locals first. After the wait, self has to be tested before it is used.
QCoro::Task<> BranchBuilder::saveTask(QPointer<BranchBuilder> self)
{
    platform::ProviderContainer &container = self->m_container;
    const state::Translator t = container.read(state::tProvider);
    const auto api = container.read(state::apiProvider);
    const QString branchId = self->m_branchId;
    // Taken now: the versions list and every kitchen read reload even when the builder has gone.
    const state::StaleMarker saved(container, stale::planSaved());
    api::SavePlanRequest request;
    request.branchId = branchId;
    // The version the draft started from, not the latest one the page has seen. If editing began
    // at 7 and another user has since saved 8, the request still says 7, which lets the service
    // tell that the plan has moved on.
    request.expectedVersion = self->m_draft.base()->version;
    request.plan = state::toWire(*self->plan());
    std::optional<api::BranchPlanView> answer;
    std::exception_ptr failure;
    // The failure is kept rather than handled in the catch, so that success and failure both pass
    // the same test of self and the same reset of the saving flag.
    try {
        answer = co_await api->branchPlan().savePlan(std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    // Comes before the test of self: the service has accepted the plan even if the builder has
    // gone, so the shared plan is written and its dependent reads are marked stale in either case.
    if (answer) {
        container.notifier(branchPlanProvider(branchId)).write(*answer);
        saved();
    }
    if (!self)
        co_return;
    // Reset for success and failure alike; otherwise save() would return early from then on.
    self->m_saving = false;
    if (self->m_review)
        self->m_review->setSaving(false);
    if (answer) {
        // The draft takes the plan as the service returned it, not as it was sent, together with
        // its new version. After a save from 7 answered with 8, the next save expects 8.
        self->m_draft.adopt(state::sharePlan(state::fromWire(answer->plan)), answer->version);
        self->closeReview();
        kit::DashToast::success(self, t(QStringLiteral("builder.saved")));
        self->refresh();
        co_return;
    }
    bool changed = false;
    // A failure that is not an API exception yields null here, so changed stays false and the
    // ordinary error toast is shown.
    if (const api::ApiException *refusal = api::apiExceptionOf(failure)) {
        changed = api::isPlanChangedConflict(*refusal);
    }
    if (changed) {
        self->closeReview();
        kit::DashToastOptions options;
        options.kind = kit::DashToastKind::Error;
        options.durationMs = kPlanChangedToastMs;
        options.actionLabel = t(QStringLiteral("builder.reloadTheirs"));
        // Runs only if the user presses the toast's button, perhaps seconds later, hence another
        // test of self. Until then the edits remain in the draft; pressing gives them up and has
        // the branch's plan fetched again.
        options.onAction = [self, branchId] {
            if (!self)
                return;
            self->m_draft.discard();
            self->m_container.invalidate(branchPlanProvider(branchId));
        };
        kit::DashToast::show(self, adminErrorText(failure, t), std::move(options));
    } else {
        // Other failures leave the review open with its buttons released, so the same draft can be
        // sent again from there.
        kit::DashToast::error(self, adminErrorText(failure, t));
    }
    self->refresh();
}

// Puts an older version into the draft only. Nothing goes to the service here: the user still has
// to save it through the review like any other edit.
void BranchBuilder::loadVersion(const api::PlanVersionView &version)
{
    const api::BranchPlanView *current = view();
    if (!current)
        return;
    // Printer names as stored; bindings to unlisted devices and deleted categories dropped.
    state::PlanPtr loaded;
    // The conversion can throw. The draft is replaced only after it has succeeded, so a version
    // that cannot be loaded shows an error and leaves the present edits as they were.
    try {
        loaded = versionPlanOf(version, *current);
    } catch (...) {
        const state::Translator t = m_container.read(state::tProvider);
        kit::DashToast::error(this, adminErrorText(std::current_exception(), t));
        return;
    }
    // Unlike adopt in saveTask, replace is given no version number, as loading an old plan is an
    // edit and not an answer from the service.
    m_draft.replace(loaded);
    // Editing is switched on even if the plan was locked, so the loaded version can be changed at
    // once.
    m_editing = true;
    refresh();
}

} // namespace velto::admin
