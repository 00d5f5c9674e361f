/*
 * Draws one set-up step at a time and rebuilds its body only when something it shows has changed.
 * OnbStepPanel takes the step and the status through setState, which picks a body: the identity
 * form, the go-live card, the recipe list, or a count line with an add button. Add buttons run an
 * OnbOpenDialog from onbStepOpener, and when the dialog ends the status is read again. The recipes
 * and menu items bodies also follow providers through the watcher. Back, Continue and finish leave
 * through the callbacks, so the panel never changes the step by itself.
 */
#include "admin/onboarding_panel.h"

#include "admin/admin_form_host.h"
#include "admin/branch_dialog.h"
#include "admin/data/branches_queries.h"
#include "admin/data/users_queries.h"
#include "admin/onboarding_identity.h"
#include "admin/onboarding_preview.h"
#include "admin/onboarding_refresh.h"
#include "admin/user_dialog.h"

#include "design/theme.h"
#include "design/tokens/colors.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"
#include "kit/overlays.h"
#include "platform/async_value.h"
#include "platform/provider_container.h"
#include "shell/menu_editor_opener.h"
#include "shell/payment_method_opener.h"
#include "state/catalog/menu_catalog.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"
#include "state/session/state.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace velto::admin {

namespace {

// The recipes step is a sample, not the whole menu: items past the eighth are not listed.
constexpr int kOnbRecipeRows = 8;

// Looks up one text of a step. The key is built from the step's own key and the leaf: go live with
// "heading" reads onboarding.steps.go_live.heading. A count is passed on only when the text speaks
// of a number.
QString onbStepText(const state::Translator &t, OnbStep step, const char *leaf, qint64 count = -1)
{
    const QString key
        = QStringLiteral("onboarding.steps.") + onbStepKey(step) + QLatin1Char('.') + leaf;
    // Negative stands for no count. Zero is a real count and goes through the options below.
    if (count < 0)
        return t(key);
    state::TranslateOptions options;
    options.args["count"] = count;
    options.count = double(count);
    return t(key, options);
}

// The success line with its check, or the dashed note of an empty step.
QWidget *onbCountLine(const QString &countText, const QString &emptyText, QWidget *parent)
{
    // The count text alone decides. Callers leave it empty for a count under one, so 0 records
    // give the dashed note and 3 give the success line.
    if (countText.isEmpty())
        return new OnbDashedNote(emptyText, false, parent);
    const design::VeltoColors &c = design::VeltoTheme::of(parent).colors();
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("onb-count-line"));
    box->setAttribute(Qt::WA_StyledBackground);
    // The rule is tied to the object name, because a bare one would also reach the icon and the
    // label inside. HexArgb keeps the alpha, without which the border at 0.3 would be drawn solid.
    box->setStyleSheet(QStringLiteral("#onb-count-line{background:%1;border:1px solid %2;"
                                      "border-radius:12px;}")
                           .arg(c.successSoft.name(QColor::HexArgb),
                                design::withAlpha(c.success, 0.3).name(QColor::HexArgb)));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(8);
    auto *check = new kit::DashIcon(QStringLiteral("check"), 16, box);
    check->setColor(c.success);
    row->addWidget(check);
    row->addWidget(kit::styledLabel(countText, design::DashType::bodyMedium(), c.success, box), 1);
    return box;
}

// The button for a step's first record is the primary one. Once a record exists, adding another is
// optional and the button steps back to an outline.
kit::DashButton *onbAddButton(const QString &label, bool first, QWidget *parent)
{
    auto *button = new kit::DashButton(label, parent);
    button->setVariant(first ? kit::DashButtonVariant::Primary : kit::DashButtonVariant::Outline);
    button->setIcon(QStringLiteral("plus"));
    return button;
}

// Tells `closed` once the route finishes; false when there is no route.
bool onbWhenRouteCloses(kit::DashOverlayRoute *route, std::function<void()> closed)
{
    // With no route `closed` is dropped uncalled, so whoever gets false must do the follow-up work
    // itself.
    if (!route)
        return false;
    // The route's result is ignored: a cancelled dialog and a saved one both tell `closed`.
    route->onFinished([closed = std::move(closed)](const std::optional<QVariant> &) { closed(); });
    return true;
}

} // namespace

// The answer may be an empty function, meaning the step has nothing to open. Callers test it as a
// bool and lock their button, so a new step without a case here shows a button that cannot be
// pressed.
OnbOpenDialog onbStepOpener(platform::ProviderContainer &container, const QString &orgId,
                            OnbStep step)
{
    // The openers are copied into buttons and called later, so they hold a pointer to the
    // container and their own copy of the organisation's id. The container must outlive them.
    platform::ProviderContainer *home = &container;
    const auto menu = container.read(shell::menuEditorOpenerProvider);
    // Wraps the shell openers that take just a context, the container, the organisation and a
    // callback, as ingredients and categories do. Add-ons and menu items take one argument more
    // and are wrapped in their own cases.
    const auto menuOpen
        = [home, orgId](const shell::MenuEditorOpener::Open &open) -> OnbOpenDialog {
        // An unset opener becomes an empty OnbOpenDialog rather than a lambda that would fail when
        // pressed.
        if (!open)
            return {};
        return [home, orgId, open](QWidget *context, std::function<void()> closed) {
            // The flag given to the callback is dropped, since the status is read again whatever
            // the dialog did.
            open(context, *home, orgId, [closed = std::move(closed)](bool) { closed(); });
            return true;
        };
    };
    switch (step) {
    case OnbStep::branch:
        return [home](QWidget *context, std::function<void()> closed) {
            return onbWhenRouteCloses(
                showBranchDialog(context, *home, std::nullopt, QStringLiteral("branch")),
                std::move(closed));
        };
    case OnbStep::team:
        return [home](QWidget *context, std::function<void()> closed) {
            return onbWhenRouteCloses(showUserDialog(context, *home, std::nullopt),
                                      std::move(closed));
        };
    case OnbStep::paymentMethods: {
        // One dialog for a new payment method, the settings page's: this step takes its subtitle,
        // its toast that names the method and its swatch grid along with its form.
        const auto payment = container.read(shell::paymentMethodOpenerProvider);
        // Both the opener and its `show` may be missing. Only `show` is captured below, so the
        // lambda does not depend on the `payment` object.
        if (!payment || !payment->show)
            return {};
        return [home, show = payment->show](QWidget *context, std::function<void()> closed) {
            show(context, *home, [closed = std::move(closed)](bool) { closed(); });
            return true;
        };
    }
    case OnbStep::ingredients:
        return menu ? menuOpen(menu->createIngredient.open) : OnbOpenDialog();
    case OnbStep::categories:
        return menu ? menuOpen(menu->category.open) : OnbOpenDialog();
    case OnbStep::addons:
        if (!menu || !menu->addon.open)
            return {};
        return
            [home, orgId, open = menu->addon.open](QWidget *context, std::function<void()> closed) {
                open(context, *home, orgId, std::nullopt,
                     [closed = std::move(closed)](bool) { closed(); });
                return true;
            };
    case OnbStep::menuItems:
        if (!menu || !menu->menuItem.open)
            return {};
        // No item id is passed here, so the dialog starts a new item. The recipes list calls the
        // same opener with an id to open an existing one.
        return [home, orgId, open = menu->menuItem.open](QWidget *context,
                                                         std::function<void()> closed) {
            open(context, *home, orgId, std::nullopt,
                 [closed = std::move(closed)](bool) { closed(); });
            return true;
        };
    // The identity, recipes and go-live steps end here too: buildBody gives them bodies of their
    // own and does not ask for an opener.
    default:
        return {};
    }
}

// The count is fixed for the life of this widget; when it changes, the panel builds a new one.
// With count 0 it shows the "empty" note and a primary "cta" button, with count 3 the "added" line
// for 3 and an outlined "addAnother".
OnbAddViaDialog::OnbAddViaDialog(platform::ProviderContainer &container, QString orgId,
                                 OnbStep step, qint64 count, OnbOpenDialog open,
                                 std::function<void()> warm, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_orgId(std::move(orgId))
    , m_open(std::move(open))
{
    setObjectName(QStringLiteral("onb-add-") + onbStepKey(step));
    const state::Translator t = container.read(state::tProvider);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(onbCountLine(count >= 1 ? onbStepText(t, step, "added", count) : QString(),
                                   onbStepText(t, step, "empty"), this));
    m_button
        = onbAddButton(onbStepText(t, step, count < 1 ? "cta" : "addAnother"), count < 1, this);
    m_button->setObjectName(QStringLiteral("onb-add-button"));
    m_button->setAction([this] { add(); });
    if (warm)
        m_button->setOnIntent(std::move(warm));
    // Tests the member, not the parameter: `open` was moved from in the initialiser list and no
    // longer tells whether there is an opener.
    m_button->setPressEnabled(bool(m_open));
    column->addWidget(m_button, 0, Qt::AlignLeading);
}

void OnbAddViaDialog::add()
{
    // add() is public and can be called without the button, so the locked button alone does not
    // cover an empty opener.
    if (!m_open)
        return;
    // Bound to the container: the dialog may outlive this body.
    const std::function<void()> status = onbRefreshers(m_container, m_orgId).status;
    // An opener that answers true tells `status` itself when its dialog closes. On false nobody
    // will, so it is called here.
    if (!m_open(this, status))
        status();
}

// Builds the frame only: the title, the description and the body stay empty until the first
// setState. The callbacks are called without a test, so the owner must set all three.
OnbStepPanel::OnbStepPanel(platform::ProviderContainer &container, QString orgId,
                           Callbacks callbacks, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_orgId(std::move(orgId))
    , m_callbacks(std::move(callbacks))
    , m_watcher(this, container, [this] {
        // Runs when a watched provider changes. Each refresh returns at once unless its own step
        // is shown, so both can be called blindly. The watcher is the last member declared, so it
        // is built after the pointers these methods read and destroyed before them.
        refreshRecipes();
        refreshMenuItems();
    })
{
    setObjectName(QStringLiteral("onb-panel"));
    setMinimumHeight(448);
    const state::Translator t = container.read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(parent).colors();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *title = kit::styledLabel(
        QString(), design::DashType::paneTitle().withSize(design::DashType::paneTitle().size + 2),
        c.text, this);
    title->setObjectName(QStringLiteral("onb-step-title"));
    title->setAccessibleDescription(QStringLiteral("heading"));
    title->setWordWrap(true);
    m_titleLabel = title;
    column->addWidget(title);
    auto *desc = kit::styledLabel(QString(), design::DashType::body(), c.textMuted, this);
    desc->setObjectName(QStringLiteral("onb-step-desc"));
    desc->setWordWrap(true);
    m_descLabel = desc;
    column->addWidget(desc);
    column->addSpacing(16);
    m_bodyBox = new QVBoxLayout;
    m_bodyBox->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_bodyBox);
    // Takes the spare height, so a short body stays at the top and the footer at the bottom of the
    // 448 minimum.
    column->addStretch(1);

    m_footer = new QWidget(this);
    m_footer->setObjectName(QStringLiteral("onb-footer"));
    // A rule over Back and Continue parts them from the step above.
    m_footer->setAttribute(Qt::WA_StyledBackground);
    m_footer->setStyleSheet(QStringLiteral("#onb-footer{border-top:1px solid %1;}")
                                .arg(c.divider.name(QColor::HexArgb)));
    auto *footer = new QHBoxLayout(m_footer);
    footer->setContentsMargins(0, 16, 0, 0);
    m_back = new kit::DashButton(t(QStringLiteral("onboarding.back")), m_footer);
    m_back->setObjectName(QStringLiteral("onb-back"));
    m_back->setVariant(kit::DashButtonVariant::Ghost);
    m_back->setDirectionalIcon(kit::DashDirectionalIcon::arrowBackward());
    m_back->setAction([this] { m_callbacks.back(); });
    // m_step is read when the intent fires, not when the button is made, so the step warmed is
    // always the neighbour of the one shown: at position 3 Back warms 2 and Continue warms 4.
    m_back->setOnIntent([this] { warmOnbStep(m_container, m_orgId, onbPosition(m_step) - 1); });
    m_continue = new kit::DashButton(t(QStringLiteral("onboarding.continue")), m_footer);
    m_continue->setObjectName(QStringLiteral("onb-continue"));
    m_continue->setVariant(kit::DashButtonVariant::Outline);
    m_continue->setDirectionalTrailingIcon(kit::DashDirectionalIcon::arrowForward());
    m_continue->setAction([this] { m_callbacks.next(); });
    m_continue->setOnIntent([this] { warmOnbStep(m_container, m_orgId, onbPosition(m_step) + 1); });
    footer->addWidget(m_back);
    footer->addStretch(1);
    footer->addWidget(m_continue);
    column->addWidget(m_footer);
}

// The title, description and footer are set on every call; the body only when its key differs from
// the one it was built for. It can therefore be called on each status change without resetting
// what the user is doing.
void OnbStepPanel::setState(OnbStep step, const OnbStepMap &steps, bool canComplete, bool finishing)
{
    const state::Translator t = m_container.read(state::tProvider);
    m_step = step;
    static_cast<QLabel *>(m_titleLabel)->setText(t(onbTitleKey(step)));
    // The default is set but empty, so a step with no description gives an empty text and its
    // label is hidden below.
    state::TranslateOptions blank;
    blank.defaultValue
        .emplace(); // assigning a temporary trips a false uninitialised warning under ASan
    const QString desc = t(onbDescKey(step), blank);
    static_cast<QLabel *>(m_descLabel)->setText(desc);
    m_descLabel->setVisible(!desc.isEmpty());
    // The go-live card has its own button, so Back and Continue both go.
    m_footer->setVisible(step != OnbStep::goLive);
    m_back->setPressEnabled(onbPosition(step) >= 1);

    // The identity form keeps its typing while the status moves; other bodies follow it.
    const qint64 count = onbCount(steps, onbStepKey(step));
    QString key = onbStepKey(step);
    // Every value a body is built from must be in this key, or the body goes stale. Go live with
    // count 0, able to complete and not yet finishing, gives go_live/0/1/0, and the start of
    // finishing changes the last part and rebuilds it. Recipes stay out because their rows come
    // from the watched items instead.
    if (step != OnbStep::orgProfile && step != OnbStep::recipes)
        key += QStringLiteral("/%1/%2/%3").arg(count).arg(canComplete).arg(finishing);
    // m_builtFor starts unset, which equals no key, so the first call always builds.
    if (m_builtFor == key)
        return;
    m_builtFor = key;
    // Deleting the body takes its buttons and layouts with it and removes it from m_bodyBox, so
    // the box holds one body at a time. The QPointers to those buttons turn null by themselves.
    delete m_body;
    m_recipeList = nullptr;
    m_menuItemsState = nullptr;
    m_body = buildBody(steps, canComplete, finishing);
    m_body->setObjectName(QStringLiteral("onb-body-") + onbStepKey(step));
    m_bodyBox->addWidget(m_body);
    // The recipes and menu items bodies are built with an empty list and filled here. It must come
    // after m_step and the body are set, because the refreshes check both; this first run also
    // starts their watches.
    refreshRecipes();
    refreshMenuItems();
}

// Null while any other step is shown, since the button dies with the go-live body.
kit::DashButton *OnbStepPanel::goLiveButton() const
{
    return m_goLive;
}

// Makes the body for m_step, so setState must store the step first. The four steps with special
// bodies return early; the rest share OnbAddViaDialog and differ only in their opener and in what
// they warm.
QWidget *OnbStepPanel::buildBody(const OnbStepMap &steps, bool canComplete, bool finishing)
{
    const qint64 count = onbCount(steps, onbStepKey(m_step));
    switch (m_step) {
    case OnbStep::orgProfile:
        return new OnbIdentityStep(m_container, m_orgId, m_callbacks.next, this);
    case OnbStep::menuItems:
        return menuItemsBody(count);
    case OnbStep::recipes:
        return recipesBody();
    case OnbStep::goLive:
        return goLiveBody(canComplete, finishing);
    default:
        break;
    }
    // Stays empty for a step with nothing to load ahead, and OnbAddViaDialog then sets no intent.
    std::function<void()> warm;
    const auto menu = m_container.read(shell::menuEditorOpenerProvider);
    // The warmers capture the container's pointer and a copy of the id instead of `this`, so they
    // do not reach back into the panel.
    platform::ProviderContainer *home = &m_container;
    const QString orgId = m_orgId;
    if (m_step == OnbStep::branch) {
        warm = [home] { state::DashPrefetcher(*home).warm(branchTimezonesProvider); };
    } else if (m_step == OnbStep::team) {
        // The organisation picker of a platform user's new account.
        if (signedInAsPlatform(m_container))
            warm = [home] { state::DashPrefetcher(*home).warm(orgsListProvider); };
    } else if (m_step == OnbStep::ingredients && menu && menu->createIngredient.warm)
        warm = [home, orgId, w = menu->createIngredient.warm] { w(*home, orgId); };
    else if (m_step == OnbStep::addons && menu && menu->addon.warm)
        warm = [home, orgId, w = menu->addon.warm] { w(*home, orgId); };
    // A difference on purpose: the categories' add warms the categories, which the items step
    // after it waits for.
    else if (m_step == OnbStep::categories && menu && menu->category.warm)
        warm = [home, orgId, w = menu->category.warm] { w(*home, orgId); };
    return new OnbAddViaDialog(m_container, m_orgId, m_step, count,
                               onbStepOpener(m_container, m_orgId, m_step), std::move(warm), this);
}

// Lays out the fixed parts only. The line above the button depends on the categories as well as
// the count, so refreshMenuItems fills it and decides whether the button can be pressed.
QWidget *OnbStepPanel::menuItemsBody(qint64 count)
{
    const state::Translator t = m_container.read(state::tProvider);
    auto *body = new QWidget(this);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    const OnbStep step = OnbStep::menuItems;
    // Kept because refreshMenuItems also runs later, from the watcher, when no status is at hand.
    m_menuItemsCount = count;
    m_menuItemsState = new QVBoxLayout;
    m_menuItemsState->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_menuItemsState);
    const OnbOpenDialog open = onbStepOpener(m_container, m_orgId, step);
    auto *button
        = onbAddButton(onbStepText(t, step, count < 1 ? "cta" : "addAnother"), count < 1, body);
    button->setObjectName(QStringLiteral("onb-add-button"));
    // Pressable once the categories read holds one.
    button->setPressEnabled(false);
    platform::ProviderContainer *home = &m_container;
    const QString orgId = m_orgId;
    // The button is a child of `body`, so the bare pointer is valid whenever the action starts. As
    // in OnbAddViaDialog::add, the status is read here only when no dialog opened.
    button->setAction([home, orgId, open, body] {
        if (!open)
            return;
        const std::function<void()> status = onbRefreshers(*home, orgId).status;
        if (!open(body, status))
            status();
    });
    if (const auto menu = m_container.read(shell::menuEditorOpenerProvider);
        menu && menu->menuItem.warm)
        button->setOnIntent(
            [home, orgId, w = menu->menuItem.warm] { w(*home, orgId, std::nullopt); });
    m_menuItemsButton = button;
    // The opener itself lives in the button's action, so whether there is one is remembered for
    // each later refresh.
    m_menuItemsOpens = bool(open);
    column->addWidget(button, 0, Qt::AlignLeading);
    return body;
}

// Replaces the line above the add button with one of four: an error, a skeleton, the note that a
// category is needed, or the count line. The button is settled at the end for all of them.
void OnbStepPanel::refreshMenuItems()
{
    if (m_step != OnbStep::menuItems || !m_menuItemsState)
        return;
    const state::Translator t = m_watcher.watch(state::tProvider);
    const auto categories = m_watcher.watch(state::menuCategoriesProvider(m_orgId));
    // Deleting a layout item does not delete its widget, so both go, widget first.
    while (QLayoutItem *item = m_menuItemsState->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // This layout sits inside the body's column, and parentWidget climbs to the body, which
    // becomes the parent of the new widgets.
    QWidget *host = m_menuItemsState->parentWidget();
    const OnbStep step = OnbStep::menuItems;
    const QList<api::Category> *list = categories.value();
    // A held list is shown even if a later read failed; the error and the skeleton are for having
    // no list at all.
    if (!list) {
        if (state::failedFirst(categories)) {
            // Retry only invalidates the provider. The new read comes back through the watch above
            // and redraws this line.
            platform::ProviderContainer *home = &m_container;
            const QString orgId = m_orgId;
            m_menuItemsState->addWidget(new kit::DashErrorState(
                state::requestErrorText(categories.error(), t),
                [home, orgId] { home->invalidate(state::menuCategoriesProvider(orgId)); },
                categories.isLoading(), false, host, t(QStringLiteral("common.loadFailed")),
                t(QStringLiteral("common.retry"))));
        } else {
            m_menuItemsState->addWidget(kit::dashSkeleton(std::nullopt, 40, 8, host));
        }
    } else if (list->isEmpty()) {
        // Comes before the count: with 3 items but no category left, the note is still shown.
        m_menuItemsState->addWidget(
            new OnbDashedNote(onbStepText(t, step, "needCategory"), true, host));
    } else {
        m_menuItemsState->addWidget(onbCountLine(
            m_menuItemsCount >= 1 ? onbStepText(t, step, "added", m_menuItemsCount) : QString(),
            onbStepText(t, step, "empty"), host));
    }
    // Needs an opener, a loaded list and at least one category in it. While loading or failed
    // `list` is null and the button is locked.
    if (m_menuItemsButton)
        m_menuItemsButton->setPressEnabled(m_menuItemsOpens && list && !list->isEmpty());
}

// Makes the intro and an empty list; refreshRecipes fills the list each time the items change.
QWidget *OnbStepPanel::recipesBody()
{
    const state::Translator t = m_container.read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    auto *body = new QWidget(this);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    QLabel *intro = kit::styledLabel(onbStepText(t, OnbStep::recipes, "intro"),
                                     design::DashType::body(), c.textMuted, body);
    intro->setWordWrap(true);
    column->addWidget(intro);
    m_recipeList = new QVBoxLayout;
    m_recipeList->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_recipeList);
    return body;
}

// Rebuilds the whole list on each change of the watched values. Loading, failure and an empty menu
// each put one widget in the list and return before the rows are made.
void OnbStepPanel::refreshRecipes()
{
    if (m_step != OnbStep::recipes || !m_recipeList)
        return;
    const state::Translator t = m_watcher.watch(state::tProvider);
    const auto items = m_watcher.watch(state::orgMenuItemsProvider(m_orgId));
    // Kept loaded for the item dialog.
    (void)m_watcher.watch(state::menuCategoriesProvider(m_orgId));
    while (QLayoutItem *item = m_recipeList->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QWidget *host = m_recipeList->parentWidget();
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    const QList<api::MenuItem> *list = items.value();
    if (!list) {
        if (state::failedFirst(items)) {
            platform::ProviderContainer *home = &m_container;
            auto *error = new kit::DashErrorState(
                state::requestErrorText(items.error(), t),
                [home, orgId = m_orgId] { home->invalidate(state::orgMenuItemsProvider(orgId)); },
                items.isLoading(), false, host, t(QStringLiteral("common.loadFailed")),
                t(QStringLiteral("common.retry")));
            m_recipeList->addWidget(error);
        } else {
            m_recipeList->addWidget(kit::dashSkeleton(std::nullopt, 40, 8, host));
        }
        return;
    }
    if (list->isEmpty()) {
        m_recipeList->addWidget(
            new OnbDashedNote(onbStepText(t, OnbStep::recipes, "noItems"), false, host));
        return;
    }
    auto *frame = new QWidget(host);
    frame->setObjectName(QStringLiteral("onb-recipe-list"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(QStringLiteral("#onb-recipe-list{border:1px solid %1;border-radius:12px;}")
                             .arg(c.border.name()));
    auto *rows = new QVBoxLayout(frame);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // Matches by prefix, so a regional tag such as ar-EG counts as Arabic too.
    const bool arabic = t.language().startsWith(QLatin1String("ar"));
    const auto menu = m_container.read(shell::menuEditorOpenerProvider);
    platform::ProviderContainer *home = &m_container;
    const QString orgId = m_orgId;
    // 30 items give 8 rows and 3 items give 3. A rule goes before each row but the first, so 8
    // rows have 7 rules.
    for (int i = 0; i < std::min<int>(kOnbRecipeRows, int(list->size())); ++i) {
        const api::MenuItem &item = list->at(i);
        if (i > 0) {
            auto *rule = new QWidget(frame);
            rule->setFixedHeight(1);
            rule->setAttribute(Qt::WA_StyledBackground);
            rule->setStyleSheet(QStringLiteral("background:%1;").arg(c.divider.name()));
            rows->addWidget(rule);
        }
        auto *row = new QWidget(frame);
        row->setObjectName(QStringLiteral("onb-recipe-row"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(14, 10, 14, 10);
        // The Arabic name is used only when it is there, is a string and is not empty; otherwise
        // the row falls back to the item's plain name.
        const boost::json::value *ar = item.nameTranslations.if_contains("ar");
        const QString name = arabic && ar && ar->is_string() && !ar->get_string().empty()
                                 ? QString::fromUtf8(ar->get_string().c_str())
                                 : item.name;
        // One line cut with an ellipsis; the whole name is its hold hint while cut.
        QLabel *label = kit::elidedStyledLabel(name, design::DashType::body(), c.text, row);
        label->setObjectName(QStringLiteral("onb-recipe-name"));
        line->addWidget(label, 1);
        auto *add = new kit::DashButton(onbStepText(t, OnbStep::recipes, "addFor"), row);
        add->setVariant(kit::DashButtonVariant::Outline);
        add->setButtonSize(kit::DashButtonSize::Compact);
        // Without an opener the button is still shown, but locked and with no action.
        const bool opens = menu && menu->menuItem.open;
        add->setPressEnabled(opens);
        if (opens) {
            // The id is copied because `item` refers into a list that ends with this call.
            // `status` is bound to the container, not the row, so it still works if the list is
            // rebuilt while the dialog is open.
            add->setAction([home, orgId, open = menu->menuItem.open, id = item.id, row] {
                const std::function<void()> status = onbRefreshers(*home, orgId).status;
                open(row, *home, orgId, id, [status](bool) { status(); });
            });
            if (menu->menuItem.warm)
                add->setOnIntent(
                    [home, orgId, w = menu->menuItem.warm, id = item.id] { w(*home, orgId, id); });
        }
        line->addWidget(add);
        rows->addWidget(row);
    }
    m_recipeList->addWidget(frame);
}

// Both flags are part of the body's key in setState, so a change of either builds a new card and
// nothing here needs updating in place.
QWidget *OnbStepPanel::goLiveBody(bool canComplete, bool finishing)
{
    const state::Translator t = m_container.read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    auto *body = new QWidget(this);
    // Named as the panel names every body, which the tint below selects.
    body->setObjectName(QStringLiteral("onb-body-go_live"));
    body->setAttribute(Qt::WA_StyledBackground);
    body->setStyleSheet(QStringLiteral("#onb-body-go_live{background:%1;border-radius:16px;}")
                            .arg(c.surfaceMuted.name()));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(24, 32, 24, 32);
    column->setSpacing(12);
    auto *square = new QWidget(body);
    square->setFixedSize(56, 56);
    square->setAttribute(Qt::WA_StyledBackground);
    // HexArgb is needed for the accent at 0.12, which a plain name() would turn into the full
    // colour.
    square->setStyleSheet(QStringLiteral("background:%1;border-radius:16px;")
                              .arg((canComplete ? design::withAlpha(c.accent, 0.12) : c.surface)
                                       .name(QColor::HexArgb)));
    auto *squareLayout = new QVBoxLayout(square);
    squareLayout->setContentsMargins(0, 0, 0, 0);
    auto *rocket = new kit::DashIcon(QStringLiteral("rocket"), 24, square);
    rocket->setColor(canComplete ? c.accent : c.textMuted);
    squareLayout->addWidget(rocket, 0, Qt::AlignCenter);
    column->addWidget(square, 0, Qt::AlignHCenter);
    QLabel *heading = kit::styledLabel(onbStepText(t, OnbStep::goLive, "heading"),
                                       design::DashType::paneTitle(), c.text, body);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    QLabel *text
        = kit::styledLabel(onbStepText(t, OnbStep::goLive, canComplete ? "ready" : "notReady"),
                           design::DashType::body(), c.textMuted, body);
    text->setObjectName(QStringLiteral("onb-go-live-text"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setMaximumWidth(384);
    // Centred between stretches, not by the column's alignment, which would measure its height
    // for the column's whole width and cut the wrapped lines; the words take the row's room first.
    auto *textRow = new QHBoxLayout;
    textRow->addStretch(1);
    // With 600 of width the text stops at its maximum of 384 and the two stretches share the other
    // 216, 108 a side. In a row narrower than 384 the text takes almost all of it.
    textRow->addWidget(text, 1000);
    textRow->addStretch(1);
    column->addLayout(textRow);
    m_goLive = new kit::DashButton(onbStepText(t, OnbStep::goLive, "cta"), body);
    m_goLive->setObjectName(QStringLiteral("onb-go-live-button"));
    m_goLive->setVariant(kit::DashButtonVariant::Primary);
    m_goLive->setIcon(QStringLiteral("rocket"));
    m_goLive->setLoading(finishing);
    // Locked while finishing too, so a second press cannot ask for completion again while the
    // first is under way.
    m_goLive->setPressEnabled(canComplete && !finishing);
    // Locked, it takes no focus.
    if (!canComplete)
        m_goLive->setFocusPolicy(Qt::NoFocus);
    // The panel only passes the press on. Whether set-up is finished comes back later through
    // setState.
    m_goLive->setAction([this] { m_callbacks.finish(); });
    column->addWidget(m_goLive, 0, Qt::AlignHCenter);
    return body;
}

} // namespace velto::admin
