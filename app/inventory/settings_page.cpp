/*
 * Builds the inventory settings page: a threshold form whose column also carries the categories
 * card, with a plain no-organisation page shown in place of both when none is selected. apply runs
 * at the end of the constructor and again from the watcher; it stores the organisation, loads the
 * stored settings into the form and has showCategories make the rows. Adding, renaming and
 * switching the packaging run as detached coroutines that come back to the page only if it still
 * exists. The list last read and the rename in progress are kept in the page, not in the row
 * widgets, because the rows are thrown away and made again. The category provider is keyed by
 * m_orgId, so that must be set before showCategories runs.
 */
#include "inventory/settings_page.h"

#include "inventory/data/inventory_queries.h"
#include "inventory/data/settings_data.h"
#include "inventory/no_org_page.h"
#include "inventory/settings_delete_dialog.h"

#include "pages/form_view.h"
#include "pages/read_mark.h"
#include "state/forms/form_body.h"

#include "api/client/facade.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/press.h"
#include "kit/foundation/styled_label.h"
#include "kit/page.h"
#include "kit/save_bar.h"
#include "kit/toast.h"
#include "platform/future.h"
#include "state/authz/state.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/session/org_selection.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::inventory {

namespace {

// A category row is at least this high, whatever it holds.
constexpr int kCategoryRowHeight = 56;
// The rows the list's first load stands for.
constexpr int kCategoryLoadingRows = 4;

// The parameters are values, not references: a coroutine copies them into its frame, so the
// client, the organisation id and the body stay alive while the request is in flight, even if the
// form that started it has moved on.
QCoro::Task<pages::FormSaved> sendThreshold(std::shared_ptr<api::DashboardApi> api, QString orgId,
                                            boost::json::object body)
{
    auto request = state::requestOf<api::UpdateInventorySettingsRequest>(body);
    const api::OrgInventorySettings saved
        = co_await api->inventory().updateInventorySettings(std::move(request), orgId);
    // The form gets back the record the service answered with, not the body that was sent, so a
    // value the service adjusted is the one handed on.
    pages::FormSaved done;
    done.record = saved.toJson();
    co_return done;
}

pages::FormHostSpec thresholdHost(platform::ProviderContainer &container)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("inv-settings-form");
    host.fieldPrefix = QStringLiteral("inv-settings");
    host.stale = stale::stock();
    host.successText = container.read(state::tProvider)(QStringLiteral("inventory.settings.saved"));
    return host;
}

// A row while the list is first read: a name bar over a detail bar, and a control's square.
QWidget *categoryLoadingRow()
{
    // Margins and minimum height equal those of a real row, so the list does not jump when the
    // answer arrives. The bars need 6 + 16 + 6 + 12 + 6 = 46 pixels, which is under 56, so the
    // minimum height decides and the four loading rows take 224.
    auto *row = new QWidget;
    row->setMinimumHeight(kCategoryRowHeight);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(12, 6, 12, 6);
    auto *bars = new QVBoxLayout;
    bars->setSpacing(6);
    bars->addWidget(kit::dashSkeleton(128, 16, 6, row), 0, Qt::AlignLeading);
    bars->addWidget(kit::dashSkeleton(96, 12, 6, row), 0, Qt::AlignLeading);
    line->addLayout(bars);
    line->addStretch(1);
    line->addWidget(kit::dashSkeleton(32, 32, 8, row), 0, Qt::AlignVCenter);
    return row;
}

// Creates the category, then tells the page how it went through `done`. That callback captures the
// page as a raw pointer, so it may run only after the QPointer has been found non-null: the page
// can be closed during the wait. The container is a plain pointer and has to outlive the request.
QCoro::Task<> runAddCategory(QPointer<InventorySettingsPage> page,
                             platform::ProviderContainer *container, QString orgId, QString name,
                             std::function<void(bool)> done)
{
    // Read before the wait, so the error text needs nothing more from the container afterwards.
    const state::Translator t = container->read(state::tProvider);
    try {
        (void)co_await createCategory(*container, orgId, std::move(name));
    } catch (...) {
        // Keeps the exception whatever its type, for requestErrorText to turn into words. Catching
        // everything here also keeps a failed request from leaving the detached task as an
        // exception.
        const auto failure = std::current_exception();
        if (page)
            kit::DashToast::error(page, state::requestErrorText(failure, t));
        if (page)
            done(false);
        co_return;
    }
    if (page)
        done(true);
}

// Follows the same course as adding: `done(false)` after the toast, `done(true)` on success, and
// neither once the page is gone. One of the two must reach a living page, since renameCategory
// clears its busy flag nowhere else.
QCoro::Task<> runRenameCategory(QPointer<InventorySettingsPage> page,
                                platform::ProviderContainer *container, QString orgId,
                                QString categoryId, QString name, std::function<void(bool)> done)
{
    const state::Translator t = container->read(state::tProvider);
    try {
        (void)co_await renameCategory(*container, orgId, std::move(categoryId), std::move(name));
    } catch (...) {
        const auto failure = std::current_exception();
        if (page) {
            kit::DashToast::error(page, state::requestErrorText(failure, t));
            done(false);
        }
        co_return;
    }
    if (page)
        done(true);
}

// No busy state and no local change: the switch shows the refetched value.
QCoro::Task<> runSetPackaging(QPointer<InventorySettingsPage> page,
                              platform::ProviderContainer *container, QString orgId,
                              QString categoryId, bool packaging)
{
    // There is no callback here, unlike adding and renaming: the page holds no flag for this
    // request, so a failure has only its toast to show.
    const state::Translator t = container->read(state::tProvider);
    try {
        (void)co_await setCategoryPackaging(*container, orgId, std::move(categoryId), packaging);
    } catch (...) {
        const auto failure = std::current_exception();
        if (page)
            kit::DashToast::error(page, state::requestErrorText(failure, t));
    }
}

// Wraps a ready-made layout in a titled card. The caller passes `content` without a parent and
// gives it up here. An empty hint or icon leaves that part of the header unset.
QWidget *settingsCard(const QString &title, const QString &hint, QLayout *content,
                      const QString &icon = {})
{
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *header = new kit::DashSectionHeader(title, inner);
    if (!hint.isEmpty())
        header->setSubtitle(hint);
    if (!icon.isEmpty())
        header->setIcon(icon);
    column->addWidget(header);
    // A layout can be installed only on a widget, so the content gets one of its own. setLayout
    // makes `holder` the owner of the layout and the parent of the widgets already placed in it;
    // this is how the form and the category list come to live inside their cards.
    auto *holder = new QWidget(inner);
    holder->setLayout(content);
    column->addWidget(holder);
    return new kit::DashCard(inner);
}

} // namespace

InventoryThresholdForm::InventoryThresholdForm(platform::ProviderContainer &container,
                                               QWidget *parent)
    : FormPage(container, inventory::thresholdForm(), thresholdHost(container), {}, parent)
{
    const state::Translator t = container.read(state::tProvider);
    // The lookup may give null, in which case the percent sign is simply left off.
    if (kit::DashTextField *field
        = form()->textField(stockSettingsKeys::stocktake_variance_threshold_pct))
        field->input()->setSuffix(QStringLiteral("%"));
    // One short percentage: the field stays narrow rather than spanning the card.
    form()->setMaximumWidth(192);
    // The form sits directly in the page's column at first. It is taken out before it joins the
    // card's layout, because a widget belongs to one layout at a time; removeWidget neither
    // deletes nor hides it. The finished card then goes back in at the top.
    column()->removeWidget(form());
    auto *threshold = new QVBoxLayout;
    threshold->setContentsMargins(0, 0, 0, 0);
    threshold->addWidget(form());
    QWidget *toleranceCard
        = settingsCard(t(QStringLiteral("inventory.settings.varianceThreshold")),
                       t(QStringLiteral("inventory.settings.varianceThresholdHint")), threshold);
    toleranceCard->setObjectName(QStringLiteral("inv-settings-tolerance"));
    column()->setSpacing(24);
    column()->insertWidget(0, toleranceCard);
}

void InventoryThresholdForm::addBelow(QWidget *widget)
{
    // Inserts just before the column's last item, which therefore stays last. With three items in
    // the column the index is 2, so the new widget becomes the third and the old third the fourth.
    // Widgets added by several calls keep the order of the calls.
    column()->insertWidget(column()->count() - 1, widget);
}

std::optional<pages::FormSave> InventoryThresholdForm::saving()
{
    if (!m_orgId)
        return std::nullopt;
    // The organisation id is copied into the closure when the save is prepared, so a switch of
    // organisation afterwards does not send this threshold to the new one. The closure is an
    // ordinary function that passes the id on by value; were it a coroutine itself, its captures
    // could be gone by the time it resumed.
    return [orgId = *m_orgId](std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
        return sendThreshold(std::move(api), orgId, std::move(body));
    };
}

InventorySettingsPage::InventorySettingsPage(
    platform::ProviderContainer &container,
    std::shared_ptr<platform::widgets::PageNavigator> /*navigator*/, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("inventory-settings-page"));
    const state::Translator t = container.read(state::tProvider);

    m_threshold = new InventoryThresholdForm(container);
    // The rows in one bordered box, a line between each.
    m_categories = new kit::DashListCard;
    m_categories->setObjectName(QStringLiteral("inv-settings-category-list"));
    auto *list = m_categories;
    m_newName = new kit::DashTextInput;
    m_newName->setObjectName(QStringLiteral("inv-settings-new-name"));
    m_newName->setPlaceholder(t(QStringLiteral("inventory.catalog.newCategoryName")));
    m_newName->setLabel(t(QStringLiteral("inventory.catalog.newCategoryName")));
    m_newName->setMaxLength(80);
    m_newName->setOnSubmitted([this](const QString &) { addCategory(); });
    // m_add is still null at this point and is made just below. The handler looks it up through
    // the page when the text changes, so the field must not be given text before the button
    // exists. A name of spaces alone counts as empty.
    m_newName->setOnChanged(
        [this](const QString &typed) { m_add->setPressEnabled(!typed.trimmed().isEmpty()); });
    m_add = new kit::DashButton(t(QStringLiteral("common.add")));
    m_add->setObjectName(QStringLiteral("inv-settings-add"));
    m_add->setIcon(QStringLiteral("plus"));
    m_add->setVariant(kit::DashButtonVariant::Primary);
    m_add->setPressEnabled(false);
    // The button and the Enter key lead to the same method, which does its own checks; the
    // disabled state of the button does not hold back Enter.
    m_add->setAction([this] { addCategory(); });
    auto *addRow = new QHBoxLayout;
    addRow->setContentsMargins(0, 0, 0, 0);
    addRow->addWidget(m_newName, 1);
    addRow->addWidget(m_add);
    auto *categories = new QVBoxLayout;
    categories->setContentsMargins(0, 0, 0, 0);
    categories->setSpacing(12);
    categories->addWidget(list);
    categories->addLayout(addRow);

    QWidget *categoriesCard = settingsCard(t(QStringLiteral("inventory.settings.categories")),
                                           t(QStringLiteral("inventory.settings.categoriesHint")),
                                           categories, QStringLiteral("tags"));
    categoriesCard->setObjectName(QStringLiteral("inv-settings-categories"));
    // The categories card goes into the form's own column, so the scaffold below needs only
    // m_threshold as its content and one setVisible call covers both cards.
    m_threshold->addBelow(categoriesCard);

    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("inventory.settings.title"));
    header.subtitle = t(QStringLiteral("inventory.settings.subtitle"));
    m_scaffold
        = new kit::DashPageScaffold(std::move(header), m_threshold, kit::DashPageWidth::Reading);
    m_noOrg = inventoryNoOrgPage(t(QStringLiteral("inventory.settings.title")),
                                 QStringLiteral("settings-2"), kit::DashPageWidth::Reading,
                                 t(QStringLiteral("inventory.pickOrg")));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Over the threshold and the categories: kept from an earlier answer once read again in vain.
    outer->addWidget(new pages::ReadMarkLine(container, [this]() -> std::vector<pages::ShownRead> {
        // Both reads are keyed by the organisation id, so without one there is nothing to report
        // on.
        if (!m_orgId)
            return {};
        return {inventorySettingsProvider(*m_orgId), state::ingredientCategoriesProvider(*m_orgId)};
    }));
    // Both pages stay in the layout for good, and apply makes exactly one of them visible. That
    // first call has to come last in the constructor, as it uses the form, the list, the scaffold
    // and the no-organisation page without testing them.
    outer->addWidget(m_scaffold);
    outer->addWidget(m_noOrg);
    apply();
}

InventorySettingsPage::~InventorySettingsPage() = default;

void InventorySettingsPage::addCategory()
{
    // The name is trimmed before the check and is sent trimmed: "  Dairy " goes out as "Dairy".
    // The m_adding test stops a second Enter from creating the category twice while the first
    // request runs.
    const QString name = m_newName->text().trimmed();
    if (!m_orgId || name.isEmpty() || m_adding)
        return;
    m_adding = true;
    m_add->setLoading(true);
    platform::runDetached(runAddCategory(this, &m_container, *m_orgId, name,
                                         [this](bool added) {
                                             // Runs for both outcomes. After a success the field
                                             // is emptied and the button goes off; after a failure
                                             // the typed name stays and the button comes back on,
                                             // ready for another try.
                                             m_adding = false;
                                             m_add->setLoading(false);
                                             if (added)
                                                 m_newName->setValue(QString());
                                             m_add->setPressEnabled(
                                                 !m_newName->text().trimmed().isEmpty());
                                         }),
                          "add the category");
}

void InventorySettingsPage::editCategory(const std::optional<QString> &categoryId)
{
    // Clearing first means at most one row is in rename mode. Opening another row drops what was
    // typed in the earlier one, and an id that is not in the list ends the edit just as no id
    // does. The draft starts from the name last read.
    m_inlineEdit.reset();
    for (const api::IngredientCategory &category : m_listed) {
        if (categoryId && category.id == *categoryId)
            m_inlineEdit = std::make_pair(category.id, category.name);
    }
    showCategories();
}

void InventorySettingsPage::setEditedName(const QString &name)
{
    // Only the draft changes and the rows are not made again, so the input keeps its cursor. Text
    // that arrives after the edit has ended is ignored.
    if (m_inlineEdit)
        m_inlineEdit->second = name;
}

void InventorySettingsPage::renameCategory()
{
    if (!m_orgId || !m_inlineEdit || m_inlineEdit->second.trimmed().isEmpty() || m_renaming)
        return;
    // The flag is set before showCategories so that the rebuilt row shows its save button as
    // loading. It covers the whole list, not one row: while category A is being saved, B can be
    // opened for editing but not saved until A's answer is in.
    m_renaming = true;
    const QString id = m_inlineEdit->first;
    showCategories();
    platform::runDetached(runRenameCategory(this, &m_container, *m_orgId, id, m_inlineEdit->second,
                                            [this, id](bool renamed) {
                                                // After a failure m_inlineEdit is left alone, so the
                                                // row comes back in rename mode with the typed name.
                                                // The rows are made again either way, because the
                                                // loading mark must go.
                                                m_renaming = false;
                                                // An edit of another row begun meanwhile stays.
                                                if (renamed && m_inlineEdit
                                                    && m_inlineEdit->first == id)
                                                    m_inlineEdit.reset();
                                                showCategories();
                                            }),
                          "rename the category");
}

void InventorySettingsPage::deleteCategory(const QString &categoryId)
{
    if (!m_orgId)
        return;
    // The category is looked up in the list last read, so an id that has since gone opens no
    // dialog. The default category is refused here as well as in its row, since this method is
    // public and can be called without the button.
    for (const api::IngredientCategory &category : m_listed) {
        if (category.id == categoryId && !isDefaultCategory(category))
            showDeleteCategoryDialog(this, m_container, *m_orgId, category, m_listed);
    }
}

// Brings the page in line with what it watches. The translator's value is not used here; it is
// watched so that a change of language leads to showCategories, where the language is part of the
// comparison and forces new rows.
void InventorySettingsPage::apply()
{
    (void)m_watcher.watch(state::tProvider);
    // The form is told of the organisation even when there is none, as that is what makes its
    // saving refuse. The return then comes before the two reads that need an id.
    m_orgId = m_watcher.watch(state::orgIdProvider);
    m_scaffold->setVisible(m_orgId.has_value());
    m_noOrg->setVisible(!m_orgId);
    m_threshold->setOrg(m_orgId);
    if (!m_orgId)
        return;
    const auto settings = m_watcher.watch(inventorySettingsProvider(*m_orgId));
    // An untouched form shows the stored value; typing stays over a newer answer.
    if (const auto *stored = settings.value())
        m_threshold->load(stored->toJson());
    showCategories();
}

// Makes the list's content from the current read: placeholder rows, an error with a retry, a hint
// for an empty list, or one row for each category. It needs m_orgId to be set. It may be called
// freely, since it stops early when nothing that shows has changed.
void InventorySettingsPage::showCategories()
{
    const state::Translator t = m_container.read(state::tProvider);
    const auto read = m_watcher.watch(state::ingredientCategoriesProvider(*m_orgId));
    const QList<api::IngredientCategory> categories
        = read.value() ? sortedCategories(*read.value()) : QList<api::IngredientCategory>();
    // Updated before the early return below, so editing and deleting work on the newest read even
    // when the rows are kept. It is empty while there is no value.
    m_listed = categories;
    const bool canAdjust
        = m_watcher.watch(state::authzProvider).can(QStringLiteral("inventory.adjust"));
    // A text standing for all that the rows depend on. With language "en", the permission held, a
    // value read and no edit it begins "ena---", and a category c1 adds "c1\nDairy\ndairy\n3-"
    // when it files 3 ingredients and is not packaging. Anything new that a row displays must be
    // added here, or its changes will not appear. The name being typed is left out on purpose, as
    // each keystroke would otherwise replace the input.
    QString shown = t.language() + (canAdjust ? u'a' : u'-')
                    + (read.hasError() && !read.value() ? u'!' : u'-')
                    + (!read.value() && read.isLoading() ? u'l' : u'-')
                    + (m_inlineEdit ? m_inlineEdit->first : QString()) + (m_renaming ? u'r' : u'-');
    for (const api::IngredientCategory &category : categories)
        shown += category.id + u'\n' + category.name + u'\n' + category.slug + u'\n'
                 + QString::number(category.ingredientCount) + (category.isPackaging ? u'p' : u'-');
    if (shown == m_categoriesShown)
        return;
    // Recorded before the branches below, so the placeholder, error and empty states are also made
    // only once each time they come up.
    m_categoriesShown = shown;
    // A row made in a shown list is shown on its own, and each such show asks the window system
    // where the pointer is: the list is hidden while its rows are made and shown once after. Not
    // with the focus in it, which hiding would hand on to the next control.
    QWidget *list = m_categories;
    const QWidget *focus = QApplication::focusWidget();
    const bool held = list->isVisible() && !(focus && list->isAncestorOf(focus));
    if (held)
        list->hide();
    // The guard shows the list again at whichever return ends this method. A list that was not
    // visible to begin with, as before the page first opens, is neither hidden nor shown here.
    const auto showOnce = qScopeGuard([list, held] {
        if (held)
            list->show();
    });
    m_categories->clear();
    // The first read, or a retry of a failed first read, waits on placeholder rows; a list once
    // shown keeps showing through a reload or a later failure.
    if (!read.value() && (read.isLoading() || read.isRetrying() || !read.hasError())) {
        auto *loading = new QWidget;
        loading->setObjectName(QStringLiteral("inv-settings-categories-loading"));
        auto *rows = new QVBoxLayout(loading);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        for (int i = 0; i < kCategoryLoadingRows; ++i)
            rows->addWidget(categoryLoadingRow());
        m_categories->addRow(loading);
        return;
    }
    // With no value left at this point, the read has failed and is neither loading nor retrying.
    // The retry invalidates the provider, and the watcher then brings the new state back through
    // apply.
    if (!read.value()) {
        auto *failed = new kit::DashErrorState(
            state::requestErrorText(read.error(), t),
            [this] { m_container.invalidate(state::ingredientCategoriesProvider(*m_orgId)); },
            false, true, nullptr, t(QStringLiteral("inventory.settings.categoriesFailed")),
            t(QStringLiteral("common.retry")));
        failed->setObjectName(QStringLiteral("inv-settings-categories-error"));
        m_categories->addRow(failed);
        return;
    }
    const design::VeltoColors &colours = design::VeltoTheme::of(this).colors();
    if (categories.isEmpty()) {
        auto *none = kit::styledLabel(t(QStringLiteral("inventory.settings.noCategoriesHint")),
                                      design::DashType::body(), colours.textMuted, nullptr);
        none->setObjectName(QStringLiteral("inv-settings-categories-empty"));
        none->setAlignment(Qt::AlignCenter);
        none->setWordWrap(true);
        none->setMinimumHeight(kCategoryRowHeight);
        m_categories->addRow(none);
        return;
    }
    for (const api::IngredientCategory &category : categories) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("inv-category-") + category.id);
        row->setMinimumHeight(kCategoryRowHeight);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(12, 6, 12, 6);
        line->setSpacing(8);
        // The row being renamed holds only the input with save and cancel; its switch, edit and
        // delete buttons return when the edit ends.
        if (m_inlineEdit && m_inlineEdit->first == category.id) {
            addRenameRow(line, row, t);
            m_categories->addRow(row);
            continue;
        }
        // The name on one line, and beneath it the slug (mono) and how many it files.
        auto *names = new QWidget(row);
        auto *stack = new QVBoxLayout(names);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(2);
        auto *name = kit::elidedStyledLabel(category.name, design::DashType::bodyMedium(),
                                            colours.text, names);
        name->setObjectName(QStringLiteral("inv-category-name-") + category.id);
        kit::dashKeepAtStart(name);
        stack->addWidget(name);
        auto *detail = new QWidget(names);
        auto *detailLine = new QHBoxLayout(detail);
        detailLine->setContentsMargins(0, 0, 0, 0);
        detailLine->setSpacing(0);
        auto *slug
            = kit::styledLabel(category.slug, design::DashType::mono(), colours.textMuted, detail);
        slug->setObjectName(QStringLiteral("inv-category-slug-") + category.id);
        // The slug keeps its monospaced face but takes the pixel size of the small style, to match
        // the count beside it. The small font must be sized in pixels, as QFont::pixelSize gives
        // -1 for one sized in points.
        QFont slugFont = slug->font();
        slugFont.setPixelSize(design::DashType::small().font().pixelSize());
        slug->setFont(slugFont);
        detailLine->addWidget(slug);
        state::TranslateOptions count;
        count.count = double(category.ingredientCount);
        detailLine->addWidget(kit::styledLabel(
            QStringLiteral(" · ") + t(QStringLiteral("inventory.settings.ingredientCount"), count),
            design::DashType::small(), colours.textMuted, detail));
        detailLine->addStretch(1);
        stack->addWidget(detail);
        line->addWidget(names, 1);
        if (isDefaultCategory(category)) {
            auto *badge
                = new kit::DashBadge(t(QStringLiteral("inventory.settings.defaultCategory")),
                                     design::DashTone::Neutral, row);
            badge->setObjectName(QStringLiteral("inv-category-default-") + category.id);
            line->addWidget(badge);
        }
        addPackagingSwitch(line, row, category, canAdjust, t);
        auto *edit = new kit::DashIconButton(QStringLiteral("pencil"),
                                             t(QStringLiteral("common.edit")), row);
        edit->setObjectName(QStringLiteral("inv-category-edit-") + category.id);
        edit->setVariant(kit::DashButtonVariant::Ghost);
        // The id is copied into the action: `category` refers into a list that is local to this
        // method and gone when the button is pressed.
        edit->setAction([this, id = category.id] { editCategory(id); });
        line->addWidget(edit);
        auto *remove = new kit::DashIconButton(QStringLiteral("trash-2"),
                                               t(QStringLiteral("common.delete")), row);
        remove->setVariant(kit::DashButtonVariant::Ghost);
        if (isDefaultCategory(category)) {
            // Not offered, but its room kept, so every row's switch and edit line up.
            QSizePolicy kept = remove->sizePolicy();
            kept.setRetainSizeWhenHidden(true);
            remove->setSizePolicy(kept);
            remove->hide();
        } else {
            remove->setObjectName(QStringLiteral("inv-category-delete-") + category.id);
            remove->setAction([this, id = category.id] { deleteCategory(id); });
        }
        line->addWidget(remove);
        m_categories->addRow(row);
    }
}

void InventorySettingsPage::addPackagingSwitch(QHBoxLayout *line, QWidget *row,
                                               const api::IngredientCategory &category,
                                               bool canAdjust, const state::Translator &t)
{
    const design::VeltoColors &colours = design::VeltoTheme::of(this).colors();
    // The label is a second way to flip it; the switch alone carries the accessible name.
    // Its words are this area's own keys: the `modeling.*` strings are the menu area's bundle.
    auto *label = new kit::DashPressable(row);
    label->setObjectName(QStringLiteral("inv-category-packaging-label-") + category.id);
    auto *labelLine = new QHBoxLayout(label);
    labelLine->setContentsMargins(0, 0, 0, 0);
    labelLine->addWidget(kit::styledLabel(t(QStringLiteral("inventory.settings.isPackaging")),
                                          design::DashType::small(), colours.textMuted, label));
    // Tab passes over the label and stops at the switch, so the keyboard meets this setting once
    // in each row.
    label->setFocusPolicy(Qt::NoFocus);
    // The tap sends the opposite of the value the row was made with. Two quick taps on a category
    // marked as packaging both send false rather than flipping it twice; a changed value from the
    // service makes the row again and with it this closure.
    label->setOnTap(
        [this, id = category.id, now = category.isPackaging] { setPackaging(id, !now); });
    label->setPressEnabled(canAdjust);
    line->addWidget(label);
    auto *toggle = new kit::DashSwitch(row);
    toggle->setObjectName(QStringLiteral("inv-category-packaging-") + category.id);
    toggle->setValue(category.isPackaging);
    state::TranslateOptions named;
    named.args["name"] = category.name.toStdString();
    toggle->setAccessibleName(t(QStringLiteral("inventory.settings.isPackagingAria"), named));
    toggle->setControlEnabled(canAdjust);
    // Attached after setValue, so filling in the stored value cannot itself send a request.
    toggle->setOnChanged([this, id = category.id](bool on) { setPackaging(id, on); });
    line->addWidget(toggle);
}

void InventorySettingsPage::setPackaging(const QString &categoryId, bool packaging)
{
    if (m_orgId)
        platform::runDetached(runSetPackaging(this, &m_container, *m_orgId, categoryId, packaging),
                              "set the packaging");
}

// Fills the row with the rename controls. m_inlineEdit must be set, as it is read without a test;
// showCategories calls this only for the row whose id it holds.
void InventorySettingsPage::addRenameRow(QHBoxLayout *line, QWidget *row,
                                         const state::Translator &t)
{
    auto *input = new kit::DashTextInput(QString(), row);
    input->setObjectName(QStringLiteral("inv-category-rename"));
    input->setMaxLength(80);
    // Taken from the draft and not from the category, so text already typed survives when the rows
    // are made again, for example because another category changed.
    input->setValue(m_inlineEdit->second);
    input->setAccessibleName(t(QStringLiteral("inventory.catalog.newCategoryName")));
    input->setOnChanged([this](const QString &text) { setEditedName(text); });
    input->setOnSubmitted([this](const QString &) { renameCategory(); });
    // Only the press of Escape is taken; other keys and the release return false and go on to the
    // input. The queued cancel is tied to the page, not to the input, so it is dropped only if the
    // page itself goes first.
    input->setOnKeyEvent([this](QKeyEvent *event) {
        if (event->type() != QEvent::KeyPress || event->key() != Qt::Key_Escape)
            return false;
        // Put off to the next turn: the cancel makes the rows, this input among them, again.
        QMetaObject::invokeMethod(
            this, [this] { editCategory(std::nullopt); }, Qt::QueuedConnection);
        return true;
    });
    line->addWidget(input, 1);
    auto *save
        = new kit::DashIconButton(QStringLiteral("check"), t(QStringLiteral("common.save")), row);
    save->setObjectName(QStringLiteral("inv-category-rename-save"));
    save->setLoading(m_renaming);
    save->setAction([this] { renameCategory(); });
    line->addWidget(save);
    auto *cancel
        = new kit::DashIconButton(QStringLiteral("x"), t(QStringLiteral("common.cancel")), row);
    cancel->setObjectName(QStringLiteral("inv-category-rename-cancel"));
    cancel->setVariant(kit::DashButtonVariant::Ghost);
    cancel->setAction([this] { editCategory(std::nullopt); });
    line->addWidget(cancel);
    // Focus is asked for on the next turn, because the row is not in the list yet and the list may
    // still be hidden. With the input as context, the call is discarded if the input is destroyed
    // before then.
    QMetaObject::invokeMethod(
        input, [input] { input->setFocus(); }, Qt::QueuedConnection);
}

} // namespace velto::inventory
