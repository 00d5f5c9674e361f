/*
 * Shows what one person may do and sends the administrator's changes to it. Provider answers enter
 * through apply(), which keeps a copy in m_access, chooses between the waiting, failed and loaded
 * views, and builds the capability list when its signature changes. The list calls control() for a
 * row, and what the user picks there goes through writeOverride() to the detached coroutine
 * runOverride(), which finishes with endWriting(). The set m_writing ties these together: a
 * capability is in it from the press until the coroutine ends, and applyControl() disables its
 * controls meanwhile.
 */
#include "admin/person_access_sheet.h"

#include "admin/access_assignments.h"
#include "admin/admin_widgets.h"
#include "admin/capability_list.h"
#include "admin/data/admin_errors.h"
#include "admin/data/capability_groups.h"
#include "admin/data/person_access.h"
#include "admin/data/users_queries.h"
#include "admin/limits_button.h"
#include "admin/why_button.h"
#include "platform/future.h"
#include "state/errors/request_error.h"

#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/icon.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "pages/read_mark.h"
#include "state/authz/state.h"
#include "state/data/query_cache.h"
#include "state/data/stale_paths.h"
#include "state/i18n/providers.h"

#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::admin {

namespace {

// Inclusive lower bound in window width: at 640 the sheet is wide, at 639 it is narrow.
// resizeEvent() and apply() must test it the same way, or a resize would miss the change or lay
// out again for nothing.
constexpr int kSheetWideWindow = 640;

// The locked banner's ground: tinted, edged and rounded, painted as the form's panels are.
class LockedBanner : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Colours are looked up at each paint rather than kept, so a repaint after a theme change
        // uses the new ones.
        const design::VeltoColors &colors = design::VeltoColors::of(this);
        painter.setPen(QPen(colors.border, 1));
        painter.setBrush(colors.surfaceMuted);
        // A 1 wide pen is centred on its path, so the half-pixel inset keeps the whole stroke
        // inside the widget: a 100 by 40 banner is outlined from 0.5,0.5 to 99.5,39.5. Without it
        // the outer half of the edge would be clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                                design::VeltoRadius::md, design::VeltoRadius::md);
    }
};

// Writes one override, then waits for the access to be read again before unlocking the capability.
// Arguments are taken by value because the coroutine outlives the call that started it. The sheet
// is a QPointer since it may be closed during either wait; the container is a raw pointer and has
// to outlive the task.
QCoro::Task<> runOverride(QPointer<PersonAccessSheet> sheet, platform::ProviderContainer *container,
                          QString userId, std::optional<QString> place,
                          api::SetOverrideRequest request)
{
    const state::Translator t = container->read(state::tProvider);
    // Copied out first: the request is moved into the write below, and the name is still needed to
    // unlock the controls.
    const QString capability = request.capability;
    try {
        co_await setUserOverride(*container, userId, std::move(request));
    } catch (...) {
        // After a wait the sheet may be gone; then there is nowhere to show the error and no lock
        // left to release. A failed write skips the reload, so the controls return to the access
        // already held.
        if (sheet) {
            kit::DashToast::error(sheet, adminErrorText(std::current_exception(), t));
            sheet->endWriting(capability);
        }
        co_return;
    }
    // With the sheet closed nobody here needs the new answer, so the reload is not awaited.
    if (!sheet)
        co_return;
    // A named key: GCC 12 destroys an aggregate made inside a co_await expression twice, which
    // released the user's id once more than it was held and freed it under its other holders.
    const UserAccessKey key{place, userId};
    try {
        (void)co_await platform::readFuture(*container, userAccessProvider(key));
    } catch (...) {
        // The page shows the read's own state; the log says why.
        state::logFailure("the person's access did not reload after a change",
                          std::current_exception());
    }
    // Tested again because the reload was another wait. This runs whether the reload succeeded or
    // failed, otherwise the capability would stay locked for as long as the sheet is open.
    if (sheet)
        sheet->endWriting(capability);
}

// Finds the entry by a linear search, giving null both when no access is held and when the
// capability is not listed. The pointer leads into the given access, so it must not be kept past
// the next apply(), which replaces m_access.
const api::CapabilityAccess *entryOf(const std::optional<api::UserAccess> &access,
                                     const QString &capability)
{
    if (!access)
        return nullptr;
    for (const api::CapabilityAccess &entry : access->capabilities) {
        if (entry.capability == capability)
            return &entry;
    }
    return nullptr;
}

} // namespace

// Builds the fixed widgets once; what depends on provider answers is filled in by apply(). The
// watcher is given apply() as its callback, so that method has to cope with being run again at any
// stage of loading.
PersonAccessSheet::PersonAccessSheet(platform::ProviderContainer &container, api::UserPublic user,
                                     kit::DashOverlayRoute *route, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_user(std::move(user))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("person-access"));
    const state::Translator t = container.read(state::tProvider);
    const design::VeltoColors &colors = design::VeltoColors::of(this);
    m_body = new QWidget;
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(design::VeltoSpace::xl);
    // Over the access: kept from an earlier answer once read again in vain.
    m_readMark = new pages::ReadMarkLine(container, [this] {
        return std::vector<pages::ShownRead>{userAccessProvider(UserAccessKey{m_place, m_user.id})};
    });
    column->addWidget(m_readMark);
    m_state = new QWidget(m_body);
    new QVBoxLayout(m_state);
    m_state->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_state);
    m_content = new QWidget(m_body);
    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(design::VeltoSpace::xl);
    m_locked = new LockedBanner(m_content);
    m_locked->setObjectName(QStringLiteral("access-locked"));
    auto *banner = new QHBoxLayout(m_locked);
    banner->setContentsMargins(design::VeltoSpace::lg, design::VeltoSpace::lg,
                               design::VeltoSpace::lg, design::VeltoSpace::lg);
    banner->setSpacing(design::VeltoSpace::md);
    banner->addWidget(new kit::DashIcon(QStringLiteral("lock"), 16, m_locked), 0, Qt::AlignTop);
    m_lockedText
        = kit::plainTextLabel(QString(), design::DashType::small(), colors.textMuted, m_locked);
    banner->addWidget(m_lockedText, 1);
    content->addWidget(m_locked);
    // The callback names the person's own path, for example /authz/users/u1 for the id u1, so that
    // reads made stale by a change of assignments are this person's.
    m_assignments = new AssignmentsEditor(
        container, m_user.id,
        [this] { state::markStale(m_container, {QStringLiteral("/authz/users/") + m_user.id}); },
        m_content);
    content->addWidget(m_assignments);
    auto *where = new QWidget(m_content);
    m_whereRow = new QBoxLayout(QBoxLayout::LeftToRight, where);
    m_whereRow->setContentsMargins(0, 0, 0, 0);
    m_whereRow->setSpacing(design::VeltoSpace::lg);
    // Labelled on screen as the reason beside it is, not only for the screen reader.
    auto *whereField = new kit::DashSelectField({}, t(QStringLiteral("access.where")), where);
    whereField->setObjectName(QStringLiteral("access-where-field"));
    m_where = whereField->select();
    m_where->setObjectName(QStringLiteral("access-where"));
    // The option id "all" stands for the whole organisation and becomes an empty place; another id
    // is passed on as the branch. apply() makes the same translation backwards when it sets the
    // select's value.
    m_where->setOnChanged([this](const QVariant &value) {
        const QString id = value.toString();
        setPlace(id == QLatin1String("all") ? std::nullopt : std::optional<QString>(id));
    });
    // Warms the access for a place the user is only pointing towards, under the same key that
    // apply() will watch if it is chosen. The current place is left alone.
    m_where->setOnIntent([this](const QVariant &value) {
        const QString id = value.toString();
        state::DashPrefetcher(m_container)
            .warm(userAccessProvider(UserAccessKey{
                id == QLatin1String("all") ? std::nullopt : std::optional<QString>(id),
                m_user.id}));
    });
    m_whereRow->addWidget(whereField, 1, Qt::AlignTop);
    m_reasonField = new kit::DashTextField(where);
    m_reasonField->setObjectName(QStringLiteral("access-reason-field"));
    m_reasonField->input()->setObjectName(QStringLiteral("access-reason"));
    m_reasonField->setLabel(t(QStringLiteral("access.reason")));
    m_reasonField->setDescription(t(QStringLiteral("access.reasonHint")));
    m_reasonField->input()->setMaxLength(200);
    // The text is only remembered here. writeOverride() reads it when a control is used, so a
    // reason typed after the press does not join that request, and one left in the field goes with
    // the next.
    m_reasonField->setOnChanged([this](const QString &text) { m_reason = text; });
    m_whereRow->addWidget(m_reasonField, 1, Qt::AlignTop);
    content->addWidget(where);
    column->addWidget(m_content);
    column->addStretch(1);

    state::TranslateOptions name;
    name.args["name"] = m_user.name.toStdString();
    kit::DashSurfaceSpec surface;
    surface.title = t(QStringLiteral("access.personTitle"), name);
    surface.subtitle = t(QStringLiteral("access.personHint"));
    surface.body = m_body;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new kit::DashSurface(std::move(surface), route, this));
    // Comes last because apply() uses the widgets made above without testing them for null.
    apply();
}

PersonAccessSheet::~PersonAccessSheet() = default;

// The window's width decides the layout: crossing 640 lays the sheet out again.
void PersonAccessSheet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Compares with the layout last applied, so dragging from 700 to 900 does nothing here, while
    // going from 640 to 639 runs apply() once, which then updates m_wide.
    if ((window()->width() >= kSheetWideWindow) != m_wide)
        apply();
}

// Null for a capability whose row has no such control: those with the source "core" or "owner",
// those absent from the access, and rows not built yet. The two lookups below can also return
// null.
kit::DashSegmentedControl *PersonAccessSheet::effectControl(const QString &capability) const
{
    const auto found = m_effects.find(capability);
    return found == m_effects.end() ? nullptr : found->second;
}

LimitsButton *PersonAccessSheet::limitsButton(const QString &capability) const
{
    const auto found = m_limits.find(capability);
    return found == m_limits.end() ? nullptr : found->second;
}

WhyButton *PersonAccessSheet::whyButton(const QString &capability) const
{
    const auto found = m_whys.find(capability);
    return found == m_whys.end() ? nullptr : found->second;
}

void PersonAccessSheet::setPlace(const std::optional<QString> &branchId)
{
    // Choosing the place already shown stops here, sparing a refresh and a new pass through
    // apply().
    if (branchId == m_place)
        return;
    // The place is stored before the refresh, since the read mark's callback builds its key from
    // m_place and would otherwise name the former place.
    m_place = branchId;
    m_readMark->refresh();
    apply();
}

void PersonAccessSheet::setReason(const QString &reason)
{
    // Both are set, so the request and the field agree without relying on the field to report a
    // value set from code.
    m_reason = reason;
    m_reasonField->setValue(reason);
}

// Brings the whole sheet in line with the current provider answers, and may be run repeatedly. The
// reads go through the watcher, so a change in one of them leads back here.
void PersonAccessSheet::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const bool authzLoaded = m_watcher.watch(state::authzProvider).loaded();
    QList<api::Branch> branches;
    // A person without an organisation gets no branch read at all, and the select then offers only
    // the entry for all branches.
    if (m_user.orgId && !m_user.orgId->isEmpty()) {
        if (const auto *listed = m_watcher.watch(adminBranchesProvider(*m_user.orgId)).value())
            branches = *listed;
    }
    const auto access = m_watcher.watch(userAccessProvider(UserAccessKey{m_place, m_user.id}));
    // Emptied when there is no value, for instance while a newly chosen place loads. entryOf()
    // then finds nothing, so writeOverride() refuses to send against the former place's rights.
    m_access = access.value() ? std::optional<api::UserAccess>(*access.value()) : std::nullopt;
    // A value wins over an error, so a failed reload keeps the access on screen. The loading flag
    // is part of the error's key: pressing retry turns "error0" into "error1", which rebuilds the
    // error view in its busy form.
    const QString shown = access.hasValue() ? QStringLiteral("value")
                          : access.hasError()
                              ? QStringLiteral("error") + QString::number(access.isLoading())
                              : QStringLiteral("loading");
    // The state view is rebuilt only when its kind changes, so repeated calls while loading do not
    // replace the skeletons.
    if (shown != m_shown) {
        m_shown = shown;
        clearHostLayout(m_state);
        if (!access.hasValue() && access.hasError()) {
            m_state->layout()->addWidget(new kit::DashErrorState(
                adminErrorText(access.error(), t),
                [this] {
                    m_container.invalidate(userAccessProvider(UserAccessKey{m_place, m_user.id}));
                },
                access.isLoading(), true, m_state, t(QStringLiteral("common.loadFailed")),
                t(QStringLiteral("common.retry"))));
        } else if (!access.hasValue()) {
            for (int i = 0; i < 6; ++i)
                m_state->layout()->addWidget(kit::dashSkeleton(std::nullopt, 44, 8, m_state));
        }
    }
    m_state->setVisible(!access.hasValue());
    m_content->setVisible(access.hasValue());
    // The place and the reason stand side by side in a wide window, one under the other else.
    m_wide = window()->width() >= kSheetWideWindow;
    m_whereRow->setDirection(m_wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (!m_access)
        return;
    m_locked->setVisible(!m_access->canEdit);
    m_lockedText->setText(lockedReasonText(m_access->lockedReason, t));
    m_assignments->show(*m_access, branches, !m_access->canEdit);
    std::vector<kit::DashOption> places{
        kit::dashOption(QStringLiteral("all"), t(QStringLiteral("access.allBranches")))};
    // The branches follow the "all" entry, and the options go in before the value so that the
    // chosen id is set against the new list.
    for (const api::Branch &branch : branches)
        places.push_back(kit::dashOption(branch.id, branch.name));
    m_where->setOptions(std::move(places));
    m_where->setValue(m_place.value_or(QStringLiteral("all")));
    // The capability list waits for the authorisation state. It is watched above, so its arrival
    // runs this method again.
    if (!authzLoaded)
        return;
    // Rows are built once per place and language, and again when what a row shows changes kind.
    QString caps = t.language() + QLatin1Char('|') + m_place.value_or(QString()) + QLatin1Char('|')
                   + QString::number(m_wide);
    // The source is included because control() picks the kind of row by it. In English, for branch
    // b1 in a wide window, one core capability named x gives "en|b1|1x:core,". An entry's effect
    // is left out: a changed override alone only needs applyControls().
    for (const api::CapabilityAccess &entry : m_access->capabilities)
        caps += entry.capability + QLatin1Char(':') + entry.source + QLatin1Char(',');
    if (caps != m_capsShown) {
        m_capsShown = caps;
        // These maps hold bare pointers to widgets inside the old list. They are emptied before it
        // goes, so applyControls() cannot reach a deleted control.
        m_effects.clear();
        m_limits.clear();
        m_whys.clear();
        if (m_caps) {
            // The old list's builder also fills the three maps through control(), so it is stopped
            // before its successor starts. deleteLater() waits for the event loop, in case this
            // runs from a handler of one of the list's own widgets.
            m_caps->stopBuilding();
            m_caps->deleteLater();
        }
        m_caps = new CapabilityGroupsList(
            [this](const state::CapabilityMeta &meta, QWidget *parent) {
                return control(QString::fromStdString(meta.key), parent);
            },
            !m_wide, t.language(), t(QStringLiteral("access.advanced")), m_content);
        m_content->layout()->addWidget(m_caps);
    }
    applyControls();
}

// Makes the right-hand part of one capability's row and records its widgets in the maps. Null
// means the access does not mention the capability, so there is nothing to control.
QWidget *PersonAccessSheet::control(const QString &capability, QWidget *parent)
{
    const api::CapabilityAccess *entry = entryOf(m_access, capability);
    if (!entry)
        return nullptr;
    const state::Translator t = m_container.read(state::tProvider);
    const state::CapabilityMeta *meta = state::capabilityByKey(capability.toStdString());
    auto *box = new QWidget(parent);
    // The control's pieces wrap at the row's end, 8 apart and 4 between runs.
    auto *line = new kit::DashWrapLayout(box, design::VeltoSpace::md, design::VeltoSpace::xs);
    line->setContentsMargins(0, 0, 0, 0);
    line->setEndAligned(true);
    // Core and owner rights get a plain mark instead of a choice. They add nothing to m_effects or
    // m_limits, so applyControls() passes them by; they still get the button that explains them.
    if (entry->source == QLatin1String("core")) {
        line->addWidget(new AlwaysOnBadge(t(QStringLiteral("access.alwaysOn")), box));
    } else if (entry->source == QLatin1String("owner")) {
        line->addWidget(kit::plainTextLabel(t(QStringLiteral("access.owner")),
                                            design::DashType::small(),
                                            design::VeltoColors::of(this).textMuted, box));
    } else {
        auto *effect = new kit::DashSegmentedControl(
            {kit::dashOption(QStringLiteral("inherit"),
                             t(entry->fromRoles.isEmpty() ? QStringLiteral("access.inheritOff")
                                                          : QStringLiteral("access.inheritOn"))),
             kit::dashOption(QStringLiteral("allow"), t(QStringLiteral("access.allow"))),
             kit::dashOption(QStringLiteral("deny"), t(QStringLiteral("access.deny")))},
            box);
        effect->setObjectName(QStringLiteral("effect-") + capability);
        if (meta)
            effect->setLabel(capabilityLabel(*meta, t.language()));
        // The capability is captured by value, because the parameter is a reference that ends with
        // this call. A choice of effect carries no limits.
        effect->setOnChanged([this, capability](const QVariant &value) {
            writeOverride(capability, value.toString(), std::nullopt);
        });
        m_effects[capability] = effect;
        line->addWidget(effect);
        if (meta && !meta->limitKinds.empty()) {
            // Saving limits always sends "allow" with them, so limits saved on an inherited right
            // turn it into an explicit override.
            auto *limits = new LimitsButton(
                *meta, t,
                [this, capability](const api::LimitsView &saved) {
                    writeOverride(capability, QStringLiteral("allow"), saved);
                },
                box);
            m_limits[capability] = limits;
            line->addWidget(limits);
        }
        // Made after the sheet last told its controls: it shows the access as it is.
        applyControl(capability, effect);
    }
    // The button is given the place once, when it is made. That is one reason the place belongs in
    // the signature that rebuilds the rows.
    auto *why = new WhyButton(m_container, m_user.id, capability, m_place, box);
    m_whys[capability] = why;
    line->addWidget(why);
    return box;
}

void PersonAccessSheet::applyControls()
{
    for (const auto &[capability, effect] : m_effects)
        applyControl(capability, effect);
}

void PersonAccessSheet::applyControl(const QString &capability, kit::DashSegmentedControl *effect)
{
    const api::CapabilityAccess *entry = entryOf(m_access, capability);
    if (!entry)
        return;
    // Three separate locks: the person as a whole, this capability, and a write of it still under
    // way. One is enough to disable the row.
    const bool disabled = !m_access->canEdit || !entry->editable || m_writing.count(capability);
    // Shows the effect from the last answer, not the one just pressed, so after a failed write the
    // control stands at what the service last reported.
    effect->setValue(effectAt(*entry, m_place));
    effect->setControlEnabled(!disabled);
    if (LimitsButton *limits = limitsButton(capability)) {
        // Limits only matter for a right the person actually has, so the button is hidden while
        // the capability is not effective.
        limits->setVisible(entry->effective);
        limits->setLimits(entry->limits);
        limits->setLocked(disabled);
    }
}

void PersonAccessSheet::writeOverride(const QString &capability, const QString &effect,
                                      const std::optional<api::LimitsView> &limits)
{
    const api::CapabilityAccess *entry = entryOf(m_access, capability);
    // Repeats the locks of applyControl(), since this method is public and can be called without a
    // control. The entry is tested first: having one proves that m_access holds a value, which the
    // next test dereferences.
    if (!entry || !m_access->canEdit || !entry->editable || m_writing.count(capability))
        return;
    // Locked before the task starts, so a second press on the same capability is refused. Other
    // capabilities are not affected.
    m_writing.insert(capability);
    applyControls();
    // The place and reason are taken now. If the user moves to another branch meanwhile, the write
    // and the reload after it still concern the place where the control was pressed.
    platform::runDetached(
        runOverride(QPointer<PersonAccessSheet>(this), &m_container, m_user.id, m_place,
                    overrideRequest(m_place, capability, effect, limits, m_reason)),
        "override the access");
}

void PersonAccessSheet::endWriting(const QString &capability)
{
    // Unlocks first and then refreshes the controls, which read the set. Erasing a capability that
    // is not in it does no harm.
    m_writing.erase(capability);
    applyControls();
}

kit::DashOverlayRoute *showPersonAccessSheet(QWidget *context,
                                             platform::ProviderContainer &container,
                                             api::UserPublic user)
{
    // The person is copied into the builder, while the container is held by reference and must
    // outlive the panel.
    return kit::showDashSidePanel(
        context,
        [&container, user](kit::DashOverlayRoute *route) {
            return new PersonAccessSheet(container, user, route);
        },
        672);
}

} // namespace velto::admin
