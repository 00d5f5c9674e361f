/*
 * Runs the editor page of one menu item: follow() reads the item, presets, rights and catalogues
 * and decides whether the page shows an error, a skeleton or the studio. The studio goes up in
 * pieces: buildStudio() makes the header and the basics, and a paced timer then takes the other
 * sections from m_laterSections one at a time. The form draft holds the edits: sections hand their
 * changes to setters, and showSection() puts the draft's values back into the sections. A section
 * pointer is null until its piece has run, so code that touches one checks it first. Newer answers
 * go through seed(), which replaces the draft only for a different item and otherwise keeps edits.
 */
#include "menu/studio_page.h"

#include "kit/save_bar.h"
#include "menu/data/menu_queries.h"
#include "menu/data/studio_form.h"
#include "menu/data/studio_queries.h"
#include "menu/data/studio_steps.h"
#include "menu/studio_grid.h"
#include "menu/studio_meal.h"
#include "menu/studio_modifiers.h"
#include "menu/studio_preview.h"
#include "menu/studio_sections.h"
#include "menu/studio_sizes.h"
#include "menu/studio_steps.h"

#include "pages/form_view.h"
#include "pages/paced_timer.h"
#include "pages/read_mark.h"
#include "platform/future.h"
#include "state/errors/request_error.h"
#include "state/forms/form_draft.h"

#include "api/client/facade.h"
#include "api/client/menu.h"
#include "api/client/recipes.h"
#include "api/client/uploads.h"
#include "api/exception.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/toast.h"
#include "shell/services.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/format/menu_text.h"
#include "state/i18n/providers.h"
#include "state/memory/list_memory.h"
#include "state/routes/navigation.h"
#include "state/session/org_selection.h"

#include "design/theme.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace velto::menu {

namespace {

// An item that is not there ("/menu/items/new", an id since deleted) is said in the user's
// language; the service's own words name it in English.
QString studioLoadErrorText(const std::exception_ptr &error, const state::Translator &t)
{
    // The exception is thrown again to learn its type. Only a 404 gets the page's own text; a 500,
    // another exception type or a null pointer falls through to the general text below.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const api::ApiException &failure) {
        if (failure.status() == 404)
            return t(QStringLiteral("menu.studio.missing"));
    } catch (...) {
    }
    return state::requestErrorText(error, t);
}

// The first right opens the item section and the item's own options, the second the preparation
// steps. A user may hold one without the other, so the sections are locked separately.
const QString kStudioEditItems = QStringLiteral("menu.items.edit");
const QString kStudioEditRecipes = QStringLiteral("recipes.edit");

// A plain widget one pixel high, painted through its palette. Without autoFillBackground the
// window colour set here would not be drawn.
QWidget *studioDivider()
{
    auto *line = new QWidget;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, design::VeltoTheme::of(line).colors().divider);
    line->setPalette(palette);
    return line;
}

// Only the discard text differs from the form page's defaults.
pages::FormPageSpec studioPageSpec(const state::Translator &t)
{
    pages::FormPageSpec page;
    page.texts.discard = t(QStringLiteral("menu.studio.discard"));
    return page;
}

} // namespace

// m_writes is made from the member m_itemId because the parameter has been moved from by then. The
// class must therefore declare m_itemId before m_writes, as members are initialised in order of
// declaration.
MenuStudioPage::MenuStudioPage(platform::ProviderContainer &container,
                               std::shared_ptr<platform::widgets::PageNavigator> navigator,
                               QString itemId, QWidget *parent, std::optional<QString> tab)
    : FormPage(container, studioForm(), studioHost(container),
               studioPageSpec(container.read(state::tProvider)), parent)
    , m_navigator(std::move(navigator))
    , m_itemId(std::move(itemId))
    , m_writes(studioWrites(container.read(state::tProvider), m_itemId))
    , m_tab(std::move(tab))
{
    saveBar()->setObjectName(QStringLiteral("studio-save-bar"));
    // The basics' fields stand in the item section; the sections show the rest.
    m_nameField = form()->takeField(studioKeys::name);
    m_descriptionField = form()->takeField(studioKeys::description);
    m_activeField = form()->takeField(studioKeys::active);
    // The page owns the three fields until an item section takes them in. They are hidden because
    // no layout places them yet, and they would otherwise lie over the page.
    for (QWidget *field : {m_nameField.data(), m_descriptionField.data(), m_activeField.data()}) {
        field->setParent(this);
        field->hide();
    }
    // The editors are set before follow(), so that a value seeded into the draft has a section
    // callback to reach.
    placeEditors();
    form()->hide();
    // The page's state (loading, failed, the studio) takes the column's height; the bar floats
    // over the studio's end, which keeps room for it.
    column()->setStretch(column()->count() - 1, 0);
    column()->setContentsMargins(0, 0, 0, 0);
    // This comes last: it may put a view into the column at once, and showState() needs the three
    // fields and the column as they are set up above.
    follow();
}

MenuStudioPage::~MenuStudioPage() = default;

// Gives each value that a section draws an empty hidden widget in place of a form field. The
// widget shows nothing itself; its callback passes the key to showSection(), which reads the value
// from the draft, and so the value argument is ignored.
void MenuStudioPage::placeEditors()
{
    for (const QString &key :
         {studioKeys::storedDescriptionAr, studioKeys::image, studioKeys::sizes, studioKeys::steps,
          studioKeys::modifiers, studioKeys::options}) {
        pages::FormEditor editor;
        editor.widget = new QWidget;
        editor.widget->hide();
        editor.show = [this, key](const QVariant &) { showSection(key); };
        editor.showError = [](const std::optional<QString> &) {};
        form()->setEditor(key, std::move(editor));
    }
}

// Swaps the page's single view. Fields already inside the new view stay there; the others go back
// to the page first, because deleting the old view would delete them with it as its children.
void MenuStudioPage::showState(QWidget *view)
{
    // The basics' fields outlive the studio built around them.
    for (QWidget *field : {m_nameField.data(), m_descriptionField.data(), m_activeField.data()})
        if (field && !view->isAncestorOf(field)) {
            field->hide();
            field->setParent(this);
        }
    // Deletion waits for the event loop, so a button of the old view may still be on the call
    // stack when its view is replaced.
    if (m_stateView)
        m_stateView->deleteLater();
    m_stateView = view;
    // The view goes in ahead of the column's last item, whose stretch the constructor set to 0, so
    // the view's stretch of 1 takes the free height.
    column()->insertWidget(column()->count() - 1, view, 1);
}

// Brings the whole page up to the current answers and may run any number of times. The order
// matters: the view for the state comes first, then the seeding of the draft, then the sections
// that stand, and the dirty marks last.
void MenuStudioPage::follow()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    // The basics' messages follow a language switch.
    draft().setTranslator(t);
    const std::optional<QString> orgId = m_watcher.watch(state::orgIdProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const bool canEdit = authz.can(kStudioEditItems);
    const bool canEditRecipes = authz.can(kStudioEditRecipes);
    const bool canReadItems = authz.can(QStringLiteral("menu.items.read"));
    const auto studio = m_watcher.watch(menuStudioProvider(m_itemId));
    const auto presets = m_watcher.watch(stepPresetsProvider);
    const auto item = m_watcher.watch(state::menuItemProvider(m_itemId));

    // Null until the first answer. The error state needs a missing answer as well, so a reload
    // that fails keeps the studio and its edits on screen.
    const api::StudioAggregate *answer = studio.value();
    QString stateKey;
    if (!answer && studio.hasError() && !studio.isLoading())
        stateKey = QStringLiteral("error");
    else if (!answer)
        stateKey = QStringLiteral("loading");
    else
        // The rights are followed by each section in place: a change of one keeps what is open
        // (a column's menu, a field's caret).
        stateKey = QStringLiteral("studio|") + t.language();
    // Only a change into the studio is put off. m_stateKey is still the old one on this return, so
    // the pass started by the timer finds the same difference and builds then.
    if (stateKey != m_stateKey && stateKey.startsWith(u"studio|") && studioWaits())
        return;
    // A permission the timer gave is used up by this pass even when it ended in another state,
    // such as an error. Left set, it would let a later studio skip its rest.
    m_studioDue = false;
    if (stateKey != m_stateKey) {
        m_stateKey = stateKey;
        // These point into the view that showState() is about to delete. Set to null, they also
        // tell the rest of this pass, and later ones, which sections do not stand yet.
        m_scaffold = nullptr;
        m_itemSection = nullptr;
        m_grid = nullptr;
        m_sizesSection = nullptr;
        m_optionsSection = nullptr;
        m_stepsSection = nullptr;
        m_modifiersSection = nullptr;
        m_mealSection = nullptr;
        m_previewPanel = nullptr;
        m_previewSlot = nullptr;
        m_sizesFrame = nullptr;
        m_stepsFrame = nullptr;
        m_modifiersFrame = nullptr;
        m_optionsFrame = nullptr;
        // Pieces still queued for the old studio must not run against its column, which goes away
        // with it.
        m_laterSections.clear();
        if (stateKey == u"error") {
            showLoadError(studioLoadErrorText(studio.error(), t));
        } else if (stateKey == u"loading") {
            showLoading();
        } else {
            // buildStudio() reads the title from m_studio, and the queued pieces read it too, so
            // it is set first.
            m_studio = *answer;
            buildStudio();
        }
    }
    // Clean steps are made again against a newer library, so a preset's own note shows empty.
    if (presets.value() && presets.value() != m_presetsAnswer) {
        // Answers are compared by address: a fetched library is a new object even if its content
        // is equal.
        m_presetsAnswer = presets.value();
        m_presets = *presets.value();
        // When the item's answer is new as well, the seeding further down already uses the new
        // presets, so the draft is not seeded twice in one pass.
        if (m_studio && m_seededId && answer == m_answer)
            seed(*m_studio, false);
    }
    if (m_stepsSection)
        m_stepsSection->setReadOnly(!canEditRecipes);
    followPreviewRight(canReadItems);
    if (m_mealSection && m_studio)
        m_mealSection->setCategoryId(m_studio->categoryId);
    // Everything below needs an answer; the rights and presets above are followed without one.
    if (!answer)
        return;

    // A reload delivers the same answer again: nothing to seed.
    if (answer != m_answer) {
        // Taken before m_answer is replaced, since a null m_answer is what marks the first answer.
        const bool first = m_answer == nullptr;
        m_answer = answer;
        m_studio = *answer;
        // The preview prices the saved item: a newer answer is asked about after its pause.
        if (m_previewPanel && !first)
            m_previewPanel->setStudio(*answer);
        // The id decides how to seed. The first answer, or one with another id, replaces the
        // draft; a reload of the same item only updates what the user has not touched.
        seed(*answer, m_seededId != answer->id);
        // The route's section may be one built after the first frame.
        if (built())
            scrollToTab();
    }
    // The Arabic text comes from a second query that may answer before or after the studio's. This
    // stands after seed() because nothing is taken over until an item is seeded; later passes
    // offer the text again.
    if (const api::MenuItemFull *full = item.value())
        seedArabicDescription(state::arOf(boost::json::value(full->descriptionTranslations)));

    // Without an organisation, or until its categories have loaded, the section gets an empty list
    // and is filled by a later pass.
    if (m_itemSection) {
        QList<api::Category> categories;
        if (orgId) {
            const auto loaded = m_watcher.watch(menuCategoriesProvider(*orgId));
            if (loaded.value())
                categories = *loaded.value();
        }
        m_itemSection->setCategories(orgId, categories, t.language());
        m_itemSection->setRights(canEdit, authz.can(QStringLiteral("menu.categories.create")));
    }
    // A copy is a new item: without the right to make one it is not offered (it was refused).
    // Until the header is built the button has no parent, and showing it would make it a window.
    if (m_duplicate && !authz.can(QStringLiteral("menu.items.create")))
        m_duplicate->hide();
    else if (m_duplicate && m_duplicate->parentWidget())
        m_duplicate->show();
    if (m_scaffold) {
        QList<api::OrgIngredient> ingredients;
        const void *identity = nullptr;
        if (orgId) {
            const auto loaded = m_watcher.watch(state::inventoryCatalogProvider(*orgId));
            if (loaded.value()) {
                ingredients = *loaded.value();
                identity = loaded.value();
            }
        }
        // Kept in members too, because sections built in later runs missed this pass and take the
        // ingredients from there.
        m_ingredients = ingredients;
        // The answer's address, as a number, serves as the list's revision; 0 means no catalogue
        // has loaded.
        m_ingredientsRevision = qint64(reinterpret_cast<quintptr>(identity));
        // The answer object changes with every fetch of the catalogue.
        if (m_grid)
            m_grid->setIngredients(ingredients, m_ingredientsRevision);
        if (m_sizesSection)
            m_sizesSection->setStudio(*m_studio);
        if (m_optionsSection) {
            m_optionsSection->setIngredients(ingredients);
            m_optionsSection->setReadOnly(!canEdit);
        }
    }
    if (m_scaffold && m_inactive) {
        // The header is built when first shown, from the spec's title.
        if (m_scaffold->header() && m_scaffold->header()->titleLabel())
            m_scaffold->header()->titleLabel()->setText(title());
        m_inactive->setVisible(!m_studio->isActive);
    }
    // New answers and newly built frames can both change what counts as edited, so the marks are
    // set at the end of each full pass.
    markSections();
}

// Retry only invalidates the query. While it loads again without an answer, the state key turns to
// loading and follow() replaces this view.
void MenuStudioPage::showLoadError(const QString &text)
{
    const state::Translator t = m_container.read(state::tProvider);
    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("menu.studio.itemTitle"));
    header.onBack = [this] { goBack(); };
    auto *error = new kit::DashErrorState(
        text, [this] { m_container.invalidate(menuStudioProvider(m_itemId)); }, false, true,
        nullptr, t(QStringLiteral("menu.studio.loadError")), t(QStringLiteral("common.retry")));
    error->setObjectName(QStringLiteral("studio-error"));
    showState(new kit::DashPageScaffold(std::move(header), error, kit::DashPageWidth::Reading));
}

// The title is not known yet, so a skeleton stands in the subtitle's place and the header title
// stays empty. Back works while the item loads.
void MenuStudioPage::showLoading()
{
    kit::DashPageHeaderSpec header;
    header.subtitleWidget = kit::dashSkeleton(224, 28, 8);
    header.subtitleWidget->setObjectName(QStringLiteral("studio-title-skeleton"));
    header.onBack = [this] { goBack(); };
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(32);
    for (int height : {176, 288, 160})
        column->addWidget(kit::dashSkeleton(std::nullopt, height, 16));
    body->setObjectName(QStringLiteral("studio-loading"));
    showState(new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Reading));
}

// Tells whether the studio must still wait. The first call starts the timer and returns true; the
// timer sets m_studioDue and calls follow(), and the call made from there takes the flag back and
// returns false, once.
bool MenuStudioPage::studioWaits()
{
    if (std::exchange(m_studioDue, false))
        return false;
    // The studio is built after a rest: the loading state's frame, or the page's entrance,
    // is painted in a run of its own.
    if (!m_studioTimer) {
        m_studioTimer = new QTimer(this);
        m_studioTimer->setSingleShot(true);
        m_studioTimer->setInterval(pages::kRestPause);
        pages::pacedOn(m_studioTimer, this, [this] {
            m_studioDue = true;
            follow();
        });
    }
    // A running timer is left alone: restarting it on every update would let a stream of answers
    // keep pushing the build back.
    if (!m_studioTimer->isActive())
        m_studioTimer->start();
    return true;
}

// Scrolls once to the section the route names. It is called from several places, since the answer,
// the grid or the last section may be the one that completes the page.
void MenuStudioPage::scrollToTab()
{
    if (m_scrolledToTab)
        return;
    // Set before the tab is looked up, so a page without a tab, or with an unknown one, is settled
    // as well and is never scrolled later.
    m_scrolledToTab = true;
    // Maps route tabs to section names. The recipe grid stands within the sizes section, so the
    // tab "recipe" leads to "studio-section-sizes".
    static const QMap<QString, QString> sections{
        {QStringLiteral("basics"), QStringLiteral("item")},
        {QStringLiteral("sizes"), QStringLiteral("sizes")},
        {QStringLiteral("recipe"), QStringLiteral("sizes")},
        {QStringLiteral("steps"), QStringLiteral("steps")},
        {QStringLiteral("modifiers"), QStringLiteral("modifiers")},
        {QStringLiteral("options"), QStringLiteral("options")}};
    const auto section = m_tab ? sections.constFind(*m_tab) : sections.constEnd();
    if (section == sections.constEnd())
        return;
    const QString name = QStringLiteral("studio-section-") + *section;
    // After the next frames, once the page is laid out and the section has its place.
    // The page's entrance moves its content for a moment: the section is followed until its
    // place holds still.
    auto attempt = std::make_shared<std::function<void(int, int, int)>>();
    *attempt = [self = QPointer<MenuStudioPage>(this), name, attempt](int left, int last,
                                                                      int placed) {
        // The page may be closed between two attempts; the guarded pointer is then null and the
        // chain ends.
        if (!self)
            return;
        // Looked up anew at each attempt, because a language switch may have replaced the scaffold
        // since the last one.
        QScrollArea *scroll = self->m_scaffold ? self->m_scaffold->scrollArea() : nullptr;
        QWidget *target
            = scroll && scroll->widget() ? scroll->widget()->findChild<QWidget *>(name) : nullptr;
        // Stays -1 while the section is hidden, not built or the page cannot scroll, so the next
        // attempt does not take its place for settled.
        int top = -1;
        if (target && self->isVisible() && target->isVisibleTo(scroll->widget())
            && scroll->verticalScrollBar()->maximum() > 0) {
            QScrollBar *bar = scroll->verticalScrollBar();
            // Scrolled by the user meanwhile: theirs stands.
            if (placed >= 0 && bar->value() != placed)
                return;
            // Two attempts in a row at the same place end the chain. With the section at 420 and
            // then 432, the page scrolls twice, and it stops when 432 is read again.
            top = target->mapTo(scroll->widget(), QPoint(0, 0)).y();
            if (top == last)
                return;
            bar->setValue(top);
            // Read back because the bar limits the value to its range. With a top of 900 and a
            // maximum of 700 the bar stands at 700; comparing it with 900 next time would look
            // like a scroll by the user.
            placed = bar->value();
        }
        // The first attempt starts with 60 left and each repeat waits 16 ms, so the search gives
        // up after about a second.
        if (left > 0) {
            QTimer::singleShot(16, self,
                               [attempt, left, top, placed] { (*attempt)(left - 1, top, placed); });
        }
    };
    QTimer::singleShot(0, this, [attempt] { (*attempt)(60, -1, -1); });
}

// True when nothing is left to make. A missing grid counts as unfinished, because the sizes
// section is itself a queued piece; the other sections may be null here, as the empty queue shows
// that none is still to come.
bool MenuStudioPage::built() const
{
    return m_grid && m_grid->built() && m_laterSections.empty()
           && (!m_stepsSection || m_stepsSection->built())
           && (!m_modifiersSection || m_modifiersSection->built())
           && (!m_optionsSection || m_optionsSection->built());
}

// Empty before the item has loaded, and the "untitled" text for an item whose name is blank.
QString MenuStudioPage::title() const
{
    if (!m_studio)
        return QString();
    const state::Translator t = m_container.read(state::tProvider);
    const QString name
        = state::translatedName(m_studio->name, m_studio->nameTranslations, t.language());
    return name.isEmpty() ? t(QStringLiteral("menu.studio.untitled")) : name;
}

// Builds only the header and the basics in this run and queues the rest, so the first frame does
// not wait for the grid and the cards.
void MenuStudioPage::buildStudio()
{
    const state::Translator t = m_container.read(state::tProvider);
    kit::DashPageHeaderSpec header;
    header.title = title();
    header.onBack = [this] { goBack(); };
    header.onBackIntent
        = [this] { shell::prefetchRoute(m_container, QStringLiteral("/menu/items")); };
    // The pill is made for active items too; follow() shows or hides it, so a change of the item's
    // state needs no new header.
    m_inactive
        = new kit::DashStatusPill(t(QStringLiteral("common.inactive")), design::DashTone::Neutral);
    m_inactive->setObjectName(QStringLiteral("studio-inactive"));
    auto *pillRow = new QWidget;
    auto *pillLine = new QHBoxLayout(pillRow);
    pillLine->setContentsMargins(0, 0, 0, 0);
    pillLine->addWidget(m_inactive);
    // The stretch takes the rest of the row, so the pill keeps its own width.
    pillLine->addStretch(1);
    header.subtitleWidget = pillRow;

    auto *pricing = new kit::DashButton(t(QStringLiteral("menu.studio.pricingLink")));
    pricing->setObjectName(QStringLiteral("studio-pricing-link"));
    pricing->setVariant(kit::DashButtonVariant::Ghost);
    pricing->setButtonSize(kit::DashButtonSize::Compact);
    pricing->setDirectionalTrailingIcon(kit::DashDirectionalIcon::arrowForward());
    pricing->setAction([this] { m_navigator->go(keepingQuery(QStringLiteral("/menu/pricing"))); });
    pricing->setOnIntent([this] {
        shell::prefetchRoute(m_container, keepingQuery(QStringLiteral("/menu/pricing")));
    });
    auto *copy = new kit::DashButton(t(QStringLiteral("menu.grid.duplicate")));
    copy->setObjectName(QStringLiteral("studio-duplicate"));
    copy->setButtonSize(kit::DashButtonSize::Compact);
    copy->setIcon(QStringLiteral("copy"));
    copy->setAction([this] { duplicate(); });
    // Kept so that follow() can show or hide the button by the right to create items.
    m_duplicate = copy;
    header.actions = {pricing, copy};

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Over the sections: their costs and prices kept from an earlier answer.
    column->addWidget(new pages::ReadMarkLine(
        m_container, [this] { return studioReads(); }, body));
    const QString unsaved = t(QStringLiteral("menu.studio.unsaved"));

    // The section takes over the page's three form fields, so typing in them goes straight to the
    // draft.
    m_itemSection = new StudioItemSection(
        m_container, *form(),
        {m_nameField.data(), m_descriptionField.data(), m_activeField.data()});
    m_itemSection->setOnImagePicked(
        [this](kit::DashPickedFile file) { pickImage(std::move(file)); });
    m_itemSection->setOnImageRemoved([this] { removeImage(); });
    m_itemFrame = new StudioSection(
        QStringLiteral("item"), t(QStringLiteral("menu.studio.basics.title")),
        t(QStringLiteral("menu.studio.basics.desc")), unsaved, m_itemSection, true);
    column->addWidget(m_itemFrame);
    column->addWidget(studioDivider());

    // The room for the save bar and the stretch must stay the column's last two items: sections
    // added later are inserted by counting back over them.
    column->addSpacing(kit::DashSaveBar::reservedHeight());
    column->addStretch(1);

    m_scaffold = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Reading);
    // Called once the basics' fields are inside the new scaffold. Otherwise showState() would take
    // them for left behind, hide them and move them back to the page.
    showState(m_scaffold);
    queueLaterSections(column);

    // A rebuilt page (language, rights) shows what the form holds.
    if (m_seededId) {
        // Only the item section stands at this point. Each queued piece calls showSection() for
        // its own key when it is built.
        m_shownSteps.clear();
        m_shownModifiers.clear();
        m_shownOptions.clear();
        for (const QString &key : {studioKeys::image, studioKeys::sizes, studioKeys::steps,
                                   studioKeys::modifiers, studioKeys::options})
            showSection(key);
    }
}

// Queues the sections in the order they appear on the page. Each piece makes its section, wires it
// to its setter and places it. With the mark line, basics, divider, room and stretch in the
// column, count() is 5 and the first piece goes in at index 3, just after the divider.
void MenuStudioPage::queueLaterSections(QVBoxLayout *column)
{
    // Each is placed before the save bar's room and the closing stretch.
    const auto place
        = [column](QWidget *widget) { column->insertWidget(column->count() - 2, widget); };
    const QString unsaved
        = m_container.read(state::tProvider)(QStringLiteral("menu.studio.unsaved"));
    m_sectionColumn = column;
    // Drops pieces left from a studio that was replaced before all its sections were built.
    m_laterSections.clear();
    // The sizes and their recipe grid stand under the basics, the first piece after the first
    // frame; the grid then builds its rows a batch a rest.
    m_laterSections.push_back([this, place, unsaved] {
        const state::Translator t = m_container.read(state::tProvider);
        m_sizesSection = new StudioSizesSection(m_container, m_navigator, m_itemId);
        // The grid belongs to the sizes section and goes away with it, which is why follow()
        // resets both pointers together.
        m_grid = m_sizesSection->grid();
        m_grid->setOnChanged([this](GridBlocks blocks) { setSizes(std::move(blocks)); });
        // The route's section has its place once the grid and every section stand.
        m_grid->setOnBuilt([this] {
            // The sections waiting for the grid's rows come on, one a rest.
            if (!m_laterSections.empty() && m_sectionTimer && !m_sectionTimer->isActive())
                m_sectionTimer->start();
            if (m_answer && built())
                scrollToTab();
        });
        m_sizesFrame = new StudioSection(
            QStringLiteral("sizes"), t(QStringLiteral("menu.studio.sections.sizesTitle")),
            t(QStringLiteral("menu.studio.sections.sizesDesc")), unsaved, m_sizesSection, false);
        place(m_sizesFrame);
        place(studioDivider());
        // The pass that brought these values ran before the section existed, so it is given the
        // kept ones now.
        m_grid->setIngredients(m_ingredients, m_ingredientsRevision);
        if (m_studio)
            m_sizesSection->setStudio(*m_studio);
        if (m_seededId)
            showSection(studioKeys::sizes);
    });
    m_laterSections.push_back([this, place, unsaved] {
        const state::Translator t = m_container.read(state::tProvider);
        m_stepsSection = new StudioStepsSection(m_container);
        m_stepsSection->setOnChanged(
            [this](QList<StepDraft> steps) { setSteps(std::move(steps)); });
        // The right is read as it stands when the piece runs; follow() passes later changes on to
        // the section.
        m_stepsSection->setReadOnly(
            !m_container.read(state::authzProvider).can(kStudioEditRecipes));
        m_stepsFrame = new StudioSection(
            QStringLiteral("steps"), t(QStringLiteral("menu.studio.sections.stepsTitle")),
            t(QStringLiteral("menu.studio.sections.stepsDesc")), unsaved, m_stepsSection, false);
        place(m_stepsFrame);
        place(studioDivider());
        m_shownSteps.clear();
        if (m_seededId)
            showSection(studioKeys::steps);
    });
    m_laterSections.push_back([this, place, unsaved] {
        const state::Translator t = m_container.read(state::tProvider);
        m_modifiersSection = new StudioModifiersSection(m_container, m_navigator);
        m_modifiersSection->setOnChanged(
            [this](QList<AttachDraft> modifiers) { setModifiers(std::move(modifiers)); });
        m_modifiersFrame = new StudioSection(
            QStringLiteral("modifiers"), t(QStringLiteral("menu.studio.tabs.modifiers")),
            t(QStringLiteral("menu.studio.modifiers.desc")), unsaved, m_modifiersSection, false);
        place(m_modifiersFrame);
        place(studioDivider());
        m_shownModifiers.clear();
        if (m_seededId)
            showSection(studioKeys::modifiers);
    });
    m_laterSections.push_back([this, place, unsaved] {
        const state::Translator t = m_container.read(state::tProvider);
        m_optionsSection = new StudioOptionsSection(m_container);
        m_optionsSection->setOnChanged(
            [this](QList<OptionRow> rows) { setOptions(std::move(rows)); });
        // A change of ingredients or of the read-only flag rebuilds the section's rows. Both are
        // set before showSection(), while there are no rows to make again.
        m_optionsSection->setIngredients(m_ingredients);
        m_optionsSection->setReadOnly(
            !m_container.read(state::authzProvider).can(kStudioEditItems));
        m_optionsFrame = new StudioSection(
            QStringLiteral("options"), t(QStringLiteral("menu.studio.tabs.options")),
            t(QStringLiteral("menu.studio.options.desc")), unsaved, m_optionsSection, false);
        place(m_optionsFrame);
        place(studioDivider());
        m_shownOptions.clear();
        if (m_seededId)
            showSection(studioKeys::options);
    });
    m_laterSections.push_back([this, place, unsaved] {
        const state::Translator t = m_container.read(state::tProvider);
        // The meal link saves on its own and never counts as unsaved.
        m_mealSection = new StudioMealSection(m_container, m_navigator, m_itemId);
        m_mealSection->setCategoryId(m_studio->categoryId);
        place(new StudioSection(QStringLiteral("meal"), t(QStringLiteral("menu.studio.meal.title")),
                                t(QStringLiteral("menu.studio.meal.desc")), unsaved, m_mealSection,
                                false));
    });
    // Without the read right no preview is queued; if the right comes later, followPreviewRight()
    // adds the piece.
    if (m_container.read(state::authzProvider).can(QStringLiteral("menu.items.read")))
        m_laterSections.push_back([this] { placePreview(); });
    // buildNextSection() takes pieces from the back, so the list is turned round to have the sizes
    // come first and the preview last.
    std::reverse(m_laterSections.begin(), m_laterSections.end());
    // One timer serves all rebuilds; connecting it again each time would run several pieces per
    // rest.
    if (!m_sectionTimer) {
        m_sectionTimer = new QTimer(this);
        m_sectionTimer->setSingleShot(true);
        m_sectionTimer->setInterval(pages::kRestPause);
        pages::pacedOn(m_sectionTimer, this, [this] { buildNextSection(); });
    }
    m_sectionTimer->start();
}

void MenuStudioPage::placePreview()
{
    // An existing slot is kept, so a second call adds no second preview. The panel also needs the
    // column and a loaded item.
    if (m_previewSlot || !m_sectionColumn || !m_studio)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    // The divider and the section in one slot, which the read right's loss takes away whole.
    m_previewSlot = new QWidget;
    m_previewSlot->setObjectName(QStringLiteral("studio-preview-slot"));
    auto *slot = new QVBoxLayout(m_previewSlot);
    slot->setContentsMargins(0, 0, 0, 0);
    slot->setSpacing(0);
    // The meal section above has no divider after it, so the slot brings its own.
    slot->addWidget(studioDivider());
    m_previewPanel = new StudioPreviewPanel(m_container, *m_studio);
    slot->addWidget(
        new StudioSection(QStringLiteral("preview"), t(QStringLiteral("modeling.preview.title")),
                          t(QStringLiteral("modeling.preview.desc")),
                          t(QStringLiteral("menu.studio.unsaved")), m_previewPanel, false));
    m_sectionColumn->insertWidget(m_sectionColumn->count() - 2, m_previewSlot);
}

void MenuStudioPage::followPreviewRight(bool canReadItems)
{
    // While the later sections come, the preview's piece is among them (or left out) as the
    // right stood when they were queued: it is followed here once they stand.
    if (!m_scaffold || !m_laterSections.empty())
        return;
    // The late preview goes through the queue as well, so it gets a run of its own. The timer is
    // started because it rests once the queue has run empty.
    if (canReadItems && !m_previewSlot) {
        m_laterSections.push_back([this] { placePreview(); });
        if (m_sectionTimer && !m_sectionTimer->isActive())
            m_sectionTimer->start();
    } else if (!canReadItems && m_previewSlot) {
        // Its rows may be the ones a press came from: gone once the press has returned.
        m_previewSlot->hide();
        m_previewSlot->deleteLater();
        // Cleared at once, though the widget lives until the event loop deletes it. If the right
        // returns before that, a new slot can be made, and answers no longer go to the old panel.
        m_previewSlot = nullptr;
        m_previewPanel = nullptr;
    }
}

// Builds one queued piece and starts the timer for the next. When it returns because the grid is
// still busy it does not start the timer; the grid's onBuilt callback does that.
void MenuStudioPage::buildNextSection()
{
    if (m_laterSections.empty() || !m_sectionColumn)
        return;
    // One piece a rest: while the grid builds its rows the sections wait for it, or a section
    // and a batch of rows would share a run.
    if (m_grid && !m_grid->built())
        return;
    // The piece leaves the queue before it runs, so a callback fired during the build sees only
    // what is still to come.
    const std::function<void()> build = std::move(m_laterSections.back());
    m_laterSections.pop_back();
    build();
    // The new frame has missed earlier marks and must show edits already in the draft.
    markSections();
    if (!m_laterSections.empty())
        m_sectionTimer->start();
    else if (m_answer && built())
        scrollToTab();
}

// Loads an answer into the draft. A fresh seed replaces all values and drops edits; any other one
// moves the baseline and keeps the sections the user has changed.
void MenuStudioPage::seed(const api::StudioAggregate &answer, bool fresh)
{
    // The stored Arabic text belongs to the item seeded before. Emptied, it lets
    // seedArabicDescription() take the new item's text even if the two are equal.
    if (fresh)
        m_storedDescriptionAr.reset();
    // The counter gives each record a number of its own, so two seeds from equal answers still
    // differ in it.
    const boost::json::object record
        = studioRecord(answer, m_presets, m_storedDescriptionAr, ++m_seeds);
    m_seededId = answer.id;
    if (fresh) {
        refill(record);
        discard();
    } else {
        // Each section the user has not changed takes the newer answer; a changed one keeps its
        // edits against the answer it was changed from.
        (void)draft().loadKeepingEdits(record);
    }
    markSections();
}

// Takes the stored Arabic description into the baseline when its query answers. The draft holds
// the description as a list, with the Arabic text at index 1.
void MenuStudioPage::seedArabicDescription(const QString &text)
{
    // follow() offers the same text on each pass, so a known one ends here. Before the first seed
    // there is no draft to put it in.
    if (m_storedDescriptionAr == text || !m_seededId || !m_studio)
        return;
    // Compared before the baseline moves. With nothing stored and an empty field, the Arabic
    // counts as untyped and takes the new text; if the user has typed there, the typing stays and
    // only the baseline changes.
    const QString before = m_storedDescriptionAr.value_or(QString());
    const bool arabicUntyped
        = draft().value(studioKeys::description).toStringList().value(1) == before;
    m_storedDescriptionAr = text;
    // The baseline is what is stored, edited or not; untyped, the field shows it, beside English
    // typing too.
    (void)draft().loadKeepingEdits(
        studioRecord(*m_studio, m_presets, m_storedDescriptionAr, ++m_seeds));
    if (arabicUntyped) {
        QStringList both = draft().value(studioKeys::description).toStringList();
        // The list may be shorter than two, and writing to index 1 needs both entries.
        while (both.size() < 2)
            both << QString();
        // If neither language was edited, the load above has already put the text in. It is still
        // missing when English typing made the whole description count as edited.
        if (both[1] != text) {
            both[1] = text;
            fill(studioKeys::description, both);
        }
    }
}

// Writes only the values that differ, so fields the item leaves as they were are not set again.
void MenuStudioPage::setItem(const ItemDraft &item)
{
    const QVariantMap values = studioItemValues(item);
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (draft().value(it.key()) != it.value())
            draft().setValue(it.key(), it.value());
    }
}

// The marks are worked out from the whole draft, so it does not matter which key changed.
void MenuStudioPage::changed(const QString &key)
{
    (void)key;
    markSections();
}

void MenuStudioPage::markSections()
{
    // follow() does not reset m_itemFrame with the other pointers, so m_scaffold is what tells
    // that a studio stands.
    if (m_itemFrame && m_scaffold) {
        m_itemFrame->setDirty(itemDirty());
        // Frames not built yet are null and are skipped here; buildNextSection() marks them once
        // they stand. The meal and the preview hold nothing of the draft and have no entry.
        for (auto [frame, dirty] :
             {std::pair{m_sizesFrame, sizesSectionDirty()}, std::pair{m_stepsFrame, stepsDirty()},
              std::pair{m_modifiersFrame, modifiersDirty()},
              std::pair{m_optionsFrame, optionsDirty()}})
            if (frame)
                frame->setDirty(dirty);
    }
}

void MenuStudioPage::stateChanged()
{
    FormPage::stateChanged();
    if (!saveBar())
        return;
    // The bar counts the sections with edits to save.
    const int count = dirtyCount();
    const state::Translator t = m_container.read(state::tProvider);
    state::TranslateOptions counted;
    // The count is passed twice: once to choose the plural form and once as the number shown in
    // the text.
    counted.count = count;
    counted.args["count"] = count;
    // Busy is shown only together with unsaved sections, so work on a page without edits does not
    // bring up the bar.
    saveBar()->setState(false, count > 0, busy() && count > 0,
                        count > 0
                            ? std::optional(t(QStringLiteral("menu.studio.unsavedN"), counted))
                            : std::nullopt);
    // A page that is not on screen keeps its bar hidden, whatever state was just set.
    if (!isVisible())
        saveBar()->hide();
}

// Asks first and then starts the copy detached. The page may close while the question is open, so
// the answer counts only if it is a yes and the page still exists.
void MenuStudioPage::duplicate()
{
    const state::Translator t = m_container.read(state::tProvider);
    kit::DashOverlayRoute *route = kit::showDashConfirm(
        this, t(QStringLiteral("menu.studio.duplicateTitle")),
        t(QStringLiteral("menu.studio.duplicateDesc")), t(QStringLiteral("menu.grid.duplicate")),
        t(QStringLiteral("common.cancel")));
    QPointer<MenuStudioPage> self(this);
    route->onFinished([self](const std::optional<QVariant> &result) {
        if (result && result->toBool() && self)
            platform::runDetached(runDuplicate(self, &self->m_container, self->m_itemId),
                                  "duplicate the item");
    });
}

// Takes the container and the id as its own arguments, because the page may be gone when the
// request returns. After the await, self is checked before each use.
QCoro::Task<> MenuStudioPage::runDuplicate(QPointer<MenuStudioPage> self,
                                           platform::ProviderContainer *container, QString itemId)
{
    // Read before the await, so the failure text does not depend on the page.
    const state::Translator t = container->read(state::tProvider);
    const std::shared_ptr<api::DashboardApi> api = container->read(state::apiProvider);
    QString copyId;
    try {
        const api::StudioAggregate copy = co_await api->menu().duplicateItem(itemId);
        copyId = copy.id;
    } catch (...) {
        if (self)
            kit::DashToast::error(self, state::requestErrorText(std::current_exception(), t));
        co_return;
    }
    // Stands before the check of self: the copy exists on the server, so the catalogue must be
    // fetched again even if the page has closed. A failed request has returned above and marks
    // nothing.
    state::markStale(*container, stale::catalog());
    if (!self)
        co_return;
    kit::DashToast::success(self, t(QStringLiteral("menu.studio.duplicated")));
    const QString path = QStringLiteral("/menu/items/") + copyId;
    // Records the present location as the place the copy was opened from, under the path goBack()
    // will look up there. It must come before go(), which changes the location.
    container->read(state::dashListMemoryProvider)
        ->openedFrom(path, state::DashLocation::parse(self->m_navigator->location().toString()));
    self->m_navigator->go(path);
}

// Replaces the path, drops the fragment and keeps the query: from "/menu/items/42?branch=3#top"
// the path "/menu/pricing" gives "/menu/pricing?branch=3".
QString MenuStudioPage::keepingQuery(const QString &path) const
{
    const platform::Location here = m_navigator->location();
    state::DashLocation next = state::DashLocation::parse(here.toString());
    next.path = path;
    next.fragment.clear();
    return next.toString();
}

// Returns to the location remembered for this item's path. If none is remembered, as after opening
// a link directly, it goes to the item list with the current query.
void MenuStudioPage::goBack()
{
    const QString fallback = keepingQuery(QStringLiteral("/menu/items"));
    m_navigator->go(m_container.read(state::dashListMemoryProvider)
                        ->backTarget(QStringLiteral("/menu/items/") + m_itemId, fallback));
}

} // namespace velto::menu
