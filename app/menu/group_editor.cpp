/*
 * Runs the dialog in which a modifier group is created, edited or just read. The form host holds
 * the group's own fields, while m_draft holds the options as well as a copy of those fields.
 * build() watches the providers and seeds both sides; edit() carries changes from the custom
 * controls to them, changed() takes over what the form reports, and both end in refresh(), which
 * redraws from m_draft. On save, prepare() checks fields and options, then saving() packs copies
 * for a task that runs without the dialog. m_refreshing keeps controls that are being updated from
 * reporting edits.
 */
#include "menu/group_editor.h"
#include "menu/group_editor_form.h"

#include "menu/data/group_queries.h"
#include "menu/data/menu_queries.h"
#include "menu/label_grid.h"
#include "menu/menu_controls.h"

#include "pages/form_view.h"
#include "state/errors/request_error.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/press.h"
#include "kit/foundation/scroll_ancestor.h"
#include "kit/foundation/styled_label.h"
#include "kit/info_note.h"
#include "kit/overlays.h"
#include "kit/spinner_block.h"
#include "kit/toast.h"
#include "state/data/query_cache.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/theme.h"
#include "design/tokens/typography.h"
#include "pages/declared_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>

#include <cmath>

namespace velto::menu {

namespace {

using group_form::smallText;
using group_form::syncInput;

// A bordered box with rounded corners.
class Box : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_selected ? colors.accent : colors.border, 1));
        painter.setBrush(m_selected ? colors.infoSoft : colors.surface);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }

public:
    void setSelected(bool selected)
    {
        if (selected != m_selected) {
            m_selected = selected;
            update();
        }
    }

private:
    bool m_selected = false;
};

// An effect choice: a radio dot and its content; a tap picks it.
class EffectRow : public kit::DashPressable
{
public:
    // The content goes into the row's layout and so becomes the row's child; the row owns it from
    // then on.
    EffectRow(QWidget *content)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(12, 10, 12, 10);
        // A touch target's height, whatever its label's type.
        setMinimumHeight(44);
        dot = new kit::DashRadioDot;
        layout->addWidget(dot);
        layout->addWidget(content, 1);
    }
    // The two states are separate: a disabled row still shows whether it is the chosen one, which
    // a read-only group needs, but takes no taps.
    void setChosen(bool chosen, bool enabled)
    {
        m_chosen = chosen;
        dot->setState(chosen, enabled, false);
        setPressEnabled(enabled);
        update();
    }
    kit::DashRadioDot *dot;

protected:
    // The press state is left aside: the face depends on the choice alone.
    void paintFace(QPainter &painter, const QRectF &rect, const kit::DashPressState &) override
    {
        const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_chosen ? colors.accent : colors.border, 1));
        painter.setBrush(m_chosen ? colors.infoSoft : colors.surface);
        painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }

private:
    bool m_chosen = false;
};

// A coroutine that can outlast the dialog, so it takes its data by value or shared pointer and
// does not touch the dialog. The container is a plain pointer and has to live until the save ends.
QCoro::Task<pages::FormSaved> sendGroup(platform::ProviderContainer *container,
                                        std::shared_ptr<api::DashboardApi> api,
                                        GroupSaveInput input,
                                        std::shared_ptr<GroupSaveProgress> progress,
                                        std::function<void(const api::GroupOut &)> onSaved)
{
    // If the save throws, nothing below runs: no onSaved, no success message. progress is shared
    // with the dialog, so a second attempt from the same dialog gets the same object.
    const api::GroupOut saved
        = co_await saveGroupDraft(*container, std::move(api), std::move(input), progress);
    // The caller hears of the saved group even when the dialog has closed meanwhile.
    if (onSaved)
        onSaved(saved);
    // Read after the wait, so the message uses the language in force when the save ends.
    const state::Translator t = container->read(state::tProvider);
    state::TranslateOptions named;
    named.args["name"] = saved.name.toStdString();
    // The id goes along as a valid QVariant, which is what the opener's helper counts as saved.
    co_return pages::FormSaved{
        std::nullopt, t(QStringLiteral("menu.groups.saved"), named), {}, QVariant(saved.id)};
}

pages::FormHostSpec groupHost()
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("group-editor");
    host.fieldPrefix = QStringLiteral("group");
    return host;
}

// The constructor calls this for its base class while args is still whole; moving args into m_args
// comes afterwards. Title and button label follow from the arguments: a given group means "edit",
// read-only turns "cancel" into "close".
pages::FormDialogSpec groupFrame(const state::Translator &t, const GroupEditorArgs &args)
{
    pages::FormDialogSpec frame;
    frame.title = t(args.group ? QStringLiteral("menu.groups.editor.editTitle")
                               : QStringLiteral("menu.groups.editor.newTitle"));
    frame.description = t(QStringLiteral("menu.groups.editor.desc"));
    frame.cancelLabel
        = t(args.readOnly ? QStringLiteral("common.close") : QStringLiteral("common.cancel"));
    frame.saveKey = QStringLiteral("group-editor-save");
    frame.spacing = 20;
    return frame;
}

} // namespace

// The dialog.

GroupEditorDialog::GroupEditorDialog(platform::ProviderContainer &container, GroupEditorArgs args,
                                     kit::DashOverlayRoute *route, QWidget *parent)
    : FormDialog(container, route, groupForm(), groupHost(),
                 groupFrame(container.read(state::tProvider), args), parent)
    , m_args(std::move(args))
{
    const state::Translator t = container.read(state::tProvider);
    // Put first in the column, where it stands in for the form until buildForm() hides it.
    m_spinner = new kit::DashSpinnerBlock;
    column()->insertWidget(0, m_spinner);
    // The form shows once the group is seeded; the options and usage follow it.
    form()->hide();
    m_form = new QWidget;
    m_form->hide();
    column()->addWidget(m_form);
    column()->addStretch(1);
    // A read-only group has nothing to send; prepare() refuses as well, so another way of
    // submitting does not get through.
    if (m_args.readOnly)
        saveButton()->hide();
    // Last, because with cached answers it can seed and show the whole form at once, and for that
    // it needs the spinner and m_form made above.
    build();
}

GroupEditorDialog::~GroupEditorDialog() = default;

state::ScaleQty GroupEditorDialog::scaleQty() const
{
    // The caller's rule comes first. The fallback is a plain product without rounding: 30 by 1.5
    // gives 45.
    if (m_args.scaleQty)
        return m_args.scaleQty;
    // Without the native rule the grid shows quantities as they are.
    return [](double quantity, double factor) { return quantity * factor; };
}

// Reads the translator on every call, so errors are worded in the current language. It uses read,
// not watch, as it is also called outside build().
GroupMessages GroupEditorDialog::messages() const
{
    const state::Translator t = m_container.read(state::tProvider);
    GroupMessages m;
    m.required = t(QStringLiteral("common.requiredField"));
    m.swapNeedsIngredient = t(QStringLiteral("menu.groups.editor.swapNeedsIngredient"));
    m.duplicateIngredient = t(QStringLiteral("menu.groups.editor.duplicateIngredient"));
    m.qtyPositive = t(QStringLiteral("menu.groups.editor.qtyPositive"));
    m.priceMin = t(QStringLiteral("menu.groups.editor.priceMin"));
    m.notANumber = t(QStringLiteral("menu.groups.editor.notANumber"));
    m.commaDecimal = t(QStringLiteral("common.forms.commaDecimal"));
    m.priceTooLarge = t(QStringLiteral("menu.priceTooLarge"));
    return m;
}

GroupErrors GroupEditorDialog::shownErrors() const
{
    // Nothing is marked before the first attempt to save. After prepare() sets m_submitted, each
    // refresh validates anew, so an error goes away as soon as its cause is mended.
    if (!m_submitted || !m_draft)
        return {};
    return validateGroup(*m_draft, messages());
}

bool GroupEditorDialog::editsToLose() const
{
    if (!m_draft || m_args.readOnly)
        return false;
    // Looks at both stores: the form's own dirty mark, then the options against those they were
    // seeded with. The check for a missing base also guards the dereference after it.
    return draft().dirty() || !m_baseDraft || !sameOptions(m_draft->options, m_baseDraft->options);
}

kit::DashBilingualField *GroupEditorDialog::nameField() const
{
    // Null until buildForm() has set m_built. The cast relies on the form declaring "name" as a
    // bilingual field.
    return m_built
               ? static_cast<kit::DashBilingualField *>(form()->fieldWidget(QStringLiteral("name")))
               : nullptr;
}

// Goes from a position in the draft to the option's key and from there to its card, since
// positions shift when an option is removed and keys do not. Null for an index out of range and
// for an option whose card is not made yet.
OptionCard *GroupEditorDialog::card(int index) const
{
    if (!m_draft || index < 0 || index >= m_draft->options.size())
        return nullptr;
    return m_cardsByKey.value(m_draft->options[index].key);
}

void GroupEditorDialog::edit(const std::function<void(GroupDraft &)> &change)
{
    // Controls updated to show the draft report no edit.
    if (!m_draft || m_args.readOnly || m_refreshing)
        return;
    // The change is made on a copy, so that its parts can be sorted afterwards: options and the
    // active state go straight into m_draft, the group's own fields through the form.
    GroupDraft next = *m_draft;
    change(next);
    editedBeside();
    m_draft->options = next.options;
    m_draft->isActive = next.isActive;
    // The group's own fields are the form's: a change there is the user's edit of that field.
    const QVariantMap values = groupFormValues(next);
    for (auto it = values.begin(); it != values.end(); ++it) {
        // Just the values that differ are set. Adding an option changes no field, so no field gets
        // marked as edited by it.
        if (draft().value(it.key()) != it.value())
            draft().setValue(it.key(), it.value());
    }
    // Read back from the form, so m_draft holds what the form accepted and the two do not drift
    // apart.
    takeGroupForm(draft(), *m_draft);
    refresh();
}

// The way from the form to m_draft, for edits in the form's own fields. The key is not needed,
// since the fields are taken over together.
void GroupEditorDialog::changed(const QString &)
{
    if (!m_draft)
        return;
    takeGroupForm(draft(), *m_draft);
    refresh();
}

// Has to bear being run again with newer answers: the checks on m_draft and m_built tell the first
// pass from later ones. Everything is watched on every pass, before the early return.
void GroupEditorDialog::build()
{
    // The form's messages follow a language switch.
    draft().setTranslator(m_watcher.watch(state::tProvider));
    const QString org = m_args.orgId;
    // The group passed in serves until the list has answered; the entry with the same id then
    // replaces it.
    std::optional<api::GroupOut> group = m_args.group;
    // The address of the answer, used just to tell one answer from the next. It stays null while
    // the list has none.
    const void *currentAnswer = nullptr;
    if (m_args.group) {
        const auto all = m_watcher.watch(modifierGroupsProvider(GroupsKey{true, org}));
        if (const auto *groups = all.value()) {
            for (const api::GroupOut &candidate : *groups) {
                if (candidate.id == m_args.group->id) {
                    group = candidate;
                    break;
                }
            }
        }
        currentAnswer = all.value();
        const auto usage = m_watcher.watch(groupUsageProvider(m_args.group->id));
        // A count is kept when the caller gave a number or a way to manage items. The fetched list
        // wins over the number: with 4 passed in and 6 items fetched, 6 is shown. With neither at
        // hand it stays unset and the footer stays hidden.
        if (m_args.usedOn || m_args.onManageItems)
            m_usage
                = usage.value() ? std::optional<int>(int(usage.value()->size())) : m_args.usedOn;
        m_sizeLabels = m_watcher.watch(groupSizeLabelsProvider(m_args.group->id));
    }
    const auto active = m_watcher.watch(modifierGroupsProvider(GroupsKey{false, org}));
    // Unset means the list has not answered, which is different from an empty list; the save is
    // given this distinction too.
    m_activeGroups
        = active.value() ? std::optional<QList<api::GroupOut>>(*active.value()) : std::nullopt;
    const auto ingredients = m_watcher.watch(state::inventoryCatalogProvider(org));
    m_ingredients = ingredients.value() ? *ingredients.value() : QList<api::OrgIngredient>();
    // Tells "no answer yet" from "no ingredients", as the list is empty in both cases. An error
    // ends the waiting.
    m_ingredientsAwaiting = !ingredients.value() && !ingredients.hasError();
    const auto categories = m_watcher.watch(state::ingredientCategoriesProvider(org));
    // Stays unset while the categories are on their way. A failed read that is no longer loading
    // counts as an empty list, and seedGroupDraft is given the difference.
    std::optional<QList<api::IngredientCategory>> seedCategories;
    if (categories.value())
        seedCategories = *categories.value();
    else if (categories.hasError() && !categories.isLoading())
        seedCategories = QList<api::IngredientCategory>();
    m_categories = seedCategories.value_or(QList<api::IngredientCategory>());
    // Later passes renew the choices here; the first time, buildEffect() fills the select from
    // m_categories.
    if (m_built) {
        std::vector<kit::DashOption> options;
        for (const api::IngredientCategory &category : m_categories)
            options.push_back(kit::dashOption(category.id, category.name));
        m_swapCategory->setOptions(std::move(options));
    }

    // A fresh answer of the group list refills the form where the user has not typed, and the
    // options while they are as seeded; edited options stay against the group they came from.
    const void *answer = m_args.group ? currentAnswer : nullptr;
    // A new group is seeded once. An existing one is seeded again when the list's answer is
    // another object than the one last used.
    if (!m_draft || (m_args.group && answer != m_seededAnswer)) {
        // When no draft can be made yet, m_seededAnswer stays as it was, so the next pass tries
        // again.
        if (std::optional<GroupDraft> seeded = seedGroupDraft(group, seedCategories)) {
            const bool first = !m_draft;
            // The order matters: on the first pass there is no m_draft, and the comparison on the
            // right would dereference it. Later, edited fields alone do not stop the options from
            // being replaced, but edited options do.
            if (first || !editsToLose() || sameOptions(m_draft->options, m_baseDraft->options)) {
                // New options get new keys, not those of the options they replace: after k0 to k2
                // come k3 to k5. refresh() therefore drops the old cards and makes new ones.
                for (OptionDraft &option : seeded->options)
                    option.key = QStringLiteral("k%1").arg(m_nextKey++);
                if (!m_draft)
                    m_draft = seeded;
                m_draft->options = seeded->options;
                m_draft->isActive = seeded->isActive;
                // Draft and base both come from seeded after the keys were given, so they start
                // out equal. m_seededFrom has to move along with them, because the save takes the
                // base and its source as a pair.
                m_baseDraft = seeded;
                m_seededFrom = group;
            }
            // Noted even when edited options were kept, so the same answer is not worked through
            // again on the next pass.
            m_seededAnswer = answer;
            // The first load fills the form outright; later ones spare the fields the user has
            // changed. For a new group neither runs, and the form's own starting values reach
            // m_draft through takeGroupForm below.
            if (m_args.group && first)
                refill(groupFormRecord(*seeded));
            else if (m_args.group)
                draft().loadKeepingEdits(groupFormRecord(*seeded));
            takeGroupForm(draft(), *m_draft);
        }
    }
    // Still no draft, so the spinner stays up until a later pass brings the missing answer.
    if (!m_draft)
        return;
    if (!m_built)
        buildForm();
    refresh();
}

void GroupEditorDialog::buildForm()
{
    const state::Translator t = m_container.read(state::tProvider);
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    const bool enabled = !m_args.readOnly;
    auto *below = new QVBoxLayout(m_form);
    below->setContentsMargins(0, 0, 0, 0);
    below->setSpacing(20);

    // Set before the lines below, because nameField() returns null while it is false and its
    // result is used unchecked.
    m_built = true;
    form()->layout()->setSpacing(20);
    kit::DashBilingualField *names = nameField();
    for (kit::DashTextField *field : {names->english(), names->arabic()}) {
        field->input()->setInputEnabled(enabled);
        // Submitting from a name field takes the same way as the save button.
        field->input()->setOnSubmitted([this](const QString &) { save(); });
    }

    // Made without a parent here; buildEffect() and buildPick() hand the sections to the form as
    // the editors of "effect" and "pick".
    m_effectSection = new QWidget;
    auto *effect = new QVBoxLayout(m_effectSection);
    effect->setContentsMargins(0, 0, 0, 0);
    effect->setSpacing(8);
    buildEffect(effect);
    m_pickSection = new QWidget;
    auto *pick = new QVBoxLayout(m_pickSection);
    pick->setContentsMargins(0, 0, 0, 0);
    pick->setSpacing(8);
    buildPick(pick);

    auto *options = new QWidget;
    auto *optionsLayout = new QVBoxLayout(options);
    optionsLayout->setContentsMargins(0, 0, 0, 0);
    optionsLayout->setSpacing(10);
    optionsLayout->addWidget(kit::styledLabel(t(QStringLiteral("menu.groups.editor.optionsLabel")),
                                              design::DashType::bodyStrong()));
    // Created without text, like the hint under it: refresh() words both by the chosen effect.
    m_optionsHelp = new kit::DashInfoNote;
    m_optionsHelp->setObjectName(QStringLiteral("group-options-help"));
    optionsLayout->addWidget(m_optionsHelp);
    m_swapHint = smallText(QString(), colors.danger);
    optionsLayout->addWidget(m_swapHint);
    auto *cards = new QWidget;
    // Holds nothing but option cards, so that an index in this layout can be compared with an
    // index in the draft.
    m_cards = new QVBoxLayout(cards);
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(10);
    optionsLayout->addWidget(cards);
    m_addOption = new kit::DashButton(t(QStringLiteral("menu.groups.editor.addOption")));
    m_addOption->setObjectName(QStringLiteral("group-add-option"));
    m_addOption->setVariant(kit::DashButtonVariant::Outline);
    m_addOption->setButtonSize(kit::DashButtonSize::Compact);
    m_addOption->setIcon(QStringLiteral("plus"));
    m_addOption->setAction([this] {
        // Drawn from the same counter as the seeded keys, so a new option cannot share a key with
        // one already there. If edit() refuses, a number is skipped, which does no harm.
        const QString key = QStringLiteral("k%1").arg(m_nextKey++);
        edit([&](GroupDraft &d) {
            OptionDraft option;
            option.key = key;
            d.options << option;
        });
    });
    m_addOption->setEnabled(enabled);
    optionsLayout->addWidget(m_addOption, 0, Qt::AlignLeading);
    below->addWidget(options);

    m_footer = new QWidget;
    auto *footer = new QHBoxLayout(m_footer);
    footer->setContentsMargins(0, 12, 0, 0);
    m_usedOn = new QLabel;
    footer->addWidget(m_usedOn);
    // Without a callback there is no button, so m_manage is set just in this case.
    if (m_args.onManageItems) {
        m_manage = new kit::DashButton(t(QStringLiteral("menu.groups.manage")));
        m_manage->setVariant(kit::DashButtonVariant::Link);
        m_manage->setButtonSize(kit::DashButtonSize::Compact);
        m_manage->setAction([this] { m_args.onManageItems(); });
        // Starts reading the items as soon as the user seems about to press, ahead of the press
        // itself.
        m_manage->setOnIntent([this] {
            state::DashPrefetcher(m_container).warm(state::orgMenuItemsProvider(m_args.orgId));
        });
        footer->addWidget(m_manage);
    }
    footer->addStretch(1);
    below->addWidget(m_footer);
    // The spinner gives way after everything is in place; build() then calls refresh(), which
    // fills in the texts and cards.
    m_spinner->hide();
    form()->setVisible(true);
    m_form->show();
}

// The effect's choices, the swapped category inside the swap choice, and its error and note.
void GroupEditorDialog::buildEffect(QVBoxLayout *effect)
{
    const state::Translator t = m_container.read(state::tProvider);
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    const bool enabled = !m_args.readOnly;
    effect->addWidget(kit::styledLabel(t(QStringLiteral("menu.groups.editor.effectLabel")),
                                       design::DashType::bodyStrong()));
    // Rows are appended to m_effectRows in the order of these calls. The effect editor below finds
    // them by index, so a new row has to be added in both places.
    const auto addRow = [&](QWidget *content, GroupEffect value) {
        auto *row = new EffectRow(content);
        // The value is captured by copy because the tap comes long after this function has
        // returned. The inner function may use references, as edit() calls it at once.
        row->setOnTap([this, value] { edit([&](GroupDraft &d) { d.effect = value; }); });
        effect->addWidget(row);
        m_effectRows << row;
    };
    addRow(new QLabel(t(QStringLiteral("menu.groups.effect.none"))), GroupEffect::None);
    addRow(new QLabel(t(QStringLiteral("menu.groups.effect.adds"))), GroupEffect::Adds);
    auto *swapContent = new QWidget;
    auto *swapLine = new QHBoxLayout(swapContent);
    swapLine->setContentsMargins(0, 0, 0, 0);
    swapLine->addWidget(new QLabel(t(QStringLiteral("menu.groups.effect.swapsPrefix"))));
    m_swapCategory
        = new kit::DashSelect({}, t(QStringLiteral("menu.groups.editor.swapCategoryPh")));
    m_swapCategory->setPlaceholder(t(QStringLiteral("menu.groups.editor.swapCategoryPh")));
    m_swapCategory->setSearchable(true, t(QStringLiteral("common.search")));
    m_swapCategory->setEmptyText(t(QStringLiteral("common.noResults")));
    m_swapCategory->setTriggerWidth(192);
    m_swapCategory->setObjectName(QStringLiteral("grp-swap-category"));
    std::vector<kit::DashOption> categories;
    for (const api::IngredientCategory &category : m_categories)
        categories.push_back(kit::dashOption(category.id, category.name));
    m_swapCategory->setOptions(std::move(categories));
    m_swapCategory->setSelectEnabled(enabled);
    // Choosing a category also chooses the swap effect, so the user need not tap the row first.
    // When the value is set from code, m_refreshing makes edit() return before that happens.
    m_swapCategory->setOnChanged([this](const QVariant &value) {
        edit([&](GroupDraft &d) {
            d.swapCategoryId = value.toString();
            d.effect = GroupEffect::Swaps;
        });
    });
    addRow(swapContent, GroupEffect::Swaps);
    m_swapCategoryError = smallText(QString(), colors.danger);
    effect->addWidget(m_swapCategoryError);
    m_noneClears = smallText(t(QStringLiteral("menu.groups.editor.noneClears")), colors.textMuted);
    effect->addWidget(m_noneClears);

    pages::FormEditor effectEditor;
    effectEditor.widget = m_effectSection;
    effectEditor.show = [this, enabled](const QVariant &value) {
        // In the order in which the rows were added: index 0 is "none", 1 is "adds", 2 is "swaps".
        // The value "swaps" therefore marks the third row and clears the other two.
        const QString chosen[]
            = {QStringLiteral("none"), QStringLiteral("adds"), QStringLiteral("swaps")};
        for (int i = 0; i < 3; ++i)
            static_cast<EffectRow *>(m_effectRows[i])
                ->setChosen(value.toString() == chosen[i], enabled);
    };
    form()->setEditor(QStringLiteral("effect"), std::move(effectEditor));
    // The category is its own field, shown inside the swap choice.
    pages::FormEditor categoryEditor;
    categoryEditor.widget = m_swapCategory;
    categoryEditor.show = [this](const QVariant &value) {
        // Showing a value must not count as an edit, which would turn the effect to swaps. The
        // rollback restores the earlier value instead of clearing it, so within a running
        // refresh() the flag stays set.
        const QScopedValueRollback<bool> showing(m_refreshing, true);
        // No category is stored as an empty string, while the select gets an invalid value for it,
        // so that nothing is chosen.
        const QVariant shown = value.toString().isEmpty() ? QVariant() : value;
        if (m_swapCategory->value() != shown)
            m_swapCategory->setValue(shown);
    };
    categoryEditor.showError = [this](const std::optional<QString> &error) {
        m_swapCategory->setInvalid(error.has_value());
        m_swapCategoryError->setVisible(error.has_value());
        m_swapCategoryError->setText(error.value_or(QString()));
    };
    // The editor is set before the field is taken, so what moves into the swap line is this
    // select. The line already sits inside its row by now, and a layout can still be added to.
    form()->setEditor(QStringLiteral("swap_category_id"), std::move(categoryEditor));
    swapLine->addWidget(form()->takeField(QStringLiteral("swap_category_id")));
    swapLine->addWidget(new QLabel(t(QStringLiteral("menu.groups.effect.swapsSuffix"))));
    swapLine->addStretch(1);
}

// The pick rule's choices and, for an up-to pick, its count and error.
void GroupEditorDialog::buildPick(QVBoxLayout *pick)
{
    const state::Translator t = m_container.read(state::tProvider);
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    const bool enabled = !m_args.readOnly;
    pick->addWidget(kit::styledLabel(t(QStringLiteral("menu.groups.editor.pickLabel")),
                                     design::DashType::bodyStrong()));
    // Takes the place of the pick controls while the effect is a swap; refresh() shows one or the
    // other.
    m_swapExactlyOne
        = new kit::DashInfoNote(t(QStringLiteral("menu.groups.editor.swapExactlyOne")));
    m_swapExactlyOne->setObjectName(QStringLiteral("group-swap-exactly-one"));
    pick->addWidget(m_swapExactlyOne);
    m_pickControls = new QWidget;
    auto *pickLine = new QHBoxLayout(m_pickControls);
    pickLine->setContentsMargins(0, 0, 0, 0);
    // The segments carry the PickKind values as integers, and the change handler casts them back,
    // so both sides have to use the same enum.
    m_pick = new kit::DashSegmentedControl(
        {kit::dashOption(int(PickKind::ExactlyOne),
                         t(QStringLiteral("menu.groups.pick.exactlyOne"))),
         kit::dashOption(int(PickKind::UpTo), t(QStringLiteral("menu.groups.pick.upTo"))),
         kit::dashOption(int(PickKind::Any), t(QStringLiteral("menu.groups.pick.any")))});
    m_pick->setLabel(t(QStringLiteral("menu.groups.editor.pickLabel")));
    m_pick->setControlEnabled(enabled);
    m_pick->setOnChanged([this](const QVariant &value) {
        edit([&](GroupDraft &d) { d.pick = PickKind(value.toInt()); });
    });
    pickLine->addWidget(m_pick);
    m_upTo = new kit::DashTextInput;
    m_upTo->setFixedWidth(80);
    m_upTo->setObjectName(QStringLiteral("grp-up-to"));
    m_upTo->setPlaceholder(t(QStringLiteral("menu.groups.editor.upToCount")));
    m_upTo->setLabel(t(QStringLiteral("menu.groups.editor.upToCount")));
    // The figure is typed left to right in a right-to-left language too.
    m_upTo->setTextDirection(Qt::LeftToRight);
    m_upTo->setInputEnabled(enabled);
    // Every key stays; a count that does not read is refused under the pick (m_upToError).
    m_upTo->setOnChanged(
        [this](const QString &typed) { edit([&](GroupDraft &d) { d.upTo = typed; }); });
    m_upTo->setOnSubmitted([this](const QString &) { save(); });
    m_upToError = smallText(QString(), colors.danger);
    pick->addWidget(m_pickControls);

    pages::FormEditor pickEditor;
    pickEditor.widget = m_pickSection;
    // Leaves the given value aside and reads the pick through takeGroupForm into a scratch draft,
    // so the translation from field value to PickKind is not repeated here.
    pickEditor.show = [this](const QVariant &) {
        const QScopedValueRollback<bool> showing(m_refreshing, true);
        GroupDraft shown;
        takeGroupForm(draft(), shown);
        m_pick->setValue(int(shown.pick));
    };
    form()->setEditor(QStringLiteral("pick"), std::move(pickEditor));
    pages::FormEditor countEditor;
    countEditor.widget = m_upTo;
    // Puts the form's count into the input under the m_refreshing flag, so the text does not come
    // back through edit() as typing.
    countEditor.show = [this](const QVariant &value) {
        const QScopedValueRollback<bool> showing(m_refreshing, true);
        syncInput(m_upTo, value.toString());
    };
    countEditor.showError = [this](const std::optional<QString> &error) {
        m_upTo->setInvalid(error.has_value());
        m_upToError->setVisible(error.has_value());
        m_upToError->setText(error.value_or(QString()));
    };
    // As with the swap category, the editor comes first; then the field is taken out of the form
    // to stand beside the pick.
    form()->setEditor(QStringLiteral("up_to"), std::move(countEditor));
    pickLine->addWidget(form()->takeField(QStringLiteral("up_to")));
    pickLine->addWidget(m_upToError);
    pickLine->addStretch(1);
}

// Brings the controls in line with m_draft and may be called at any time: before the draft or the
// form exists it does nothing.
void GroupEditorDialog::refresh()
{
    if (!m_draft || !m_built)
        return;
    m_refreshing = true;
    // Clears the flag on every way out. Left set, it would make edit() ignore the user from then
    // on.
    const auto done = qScopeGuard([this] { m_refreshing = false; });
    const state::Translator t = m_container.read(state::tProvider);
    const GroupDraft &draft = *m_draft;
    // Worked out once and handed to each card, so the cards agree on what is wrong.
    const GroupErrors errors = shownErrors();

    // Said of an existing group alone, since a new one has nothing to clear.
    m_noneClears->setVisible(m_args.group.has_value() && draft.effect == GroupEffect::None);
    const bool swaps = draft.effect == GroupEffect::Swaps;
    m_swapExactlyOne->setVisible(swaps);
    m_pickControls->setVisible(!swaps);
    m_upTo->setVisible(draft.pick == PickKind::UpTo);

    m_optionsHelp->setText(t(draft.effect == GroupEffect::None
                                 ? QStringLiteral("menu.groups.editor.noneHelp")
                             : swaps ? QStringLiteral("menu.groups.editor.swapHelp")
                                     : QStringLiteral("menu.groups.editor.addsHelp")));
    // Stays false while the ingredients are awaited, so the hint does not flash up early. With no
    // category chosen no ingredient can match, so the hint shows and asks for a category; with one
    // chosen, a single active ingredient in it is enough to hide the hint.
    bool noSwapIngredients = swaps && !m_ingredientsAwaiting;
    if (noSwapIngredients) {
        noSwapIngredients = std::none_of(m_ingredients.begin(), m_ingredients.end(),
                                         [&](const api::OrgIngredient &i) {
                                             return i.isActive && !draft.swapCategoryId.isEmpty()
                                                    && i.categoryId == draft.swapCategoryId;
                                         });
    }
    m_swapHint->setVisible(noSwapIngredients);
    m_swapHint->setText(t(draft.swapCategoryId.isEmpty()
                              ? QStringLiteral("menu.groups.editor.swapPickCategory")
                              : QStringLiteral("menu.groups.editor.noSwapIngredients")));

    // Cards by option key: kept while their option is, made for a new one, in draft order.
    QStringList keys;
    for (const OptionDraft &option : draft.options)
        keys << option.key;
    // erase() returns the next entry, so the iterator moves on by itself there. deleteLater() puts
    // the deletion off, as refresh() can be running from an edit made inside that very card.
    for (auto it = m_cardsByKey.begin(); it != m_cardsByKey.end();) {
        if (keys.contains(it.key())) {
            ++it;
            continue;
        }
        if (it.value())
            it.value()->deleteLater();
        it = m_cardsByKey.erase(it);
    }
    for (int i = 0; i < draft.options.size(); ++i) {
        const OptionDraft &option = draft.options[i];
        OptionCard *card = m_cardsByKey.value(option.key);
        if (!card) {
            card = new OptionCard(this, option.key);
            m_cardsByKey.insert(option.key, card);
        }
        // A removed card stays in the layout until it is deleted, so positions are corrected one
        // by one. With A, B, C and A removed: B is at 1, not 0, and moves to the front, giving B,
        // A, C; C is at 2, not 1, and moves up, giving B, C, A. A new card has index -1 and is
        // inserted the same way.
        if (m_cards->indexOf(card) != i) {
            m_cards->removeWidget(card);
            m_cards->insertWidget(i, card);
        }
        card->update(option, i, draft, errors);
    }

    m_footer->setVisible(m_usage.has_value());
    if (m_usage) {
        state::TranslateOptions count;
        count.count = *m_usage;
        count.args["count"] = *m_usage;
        m_usedOn->setText(t(QStringLiteral("menu.groups.usedOn"), count));
    }
    // Stays enabled in spite of errors: pressing it is what makes prepare() show them.
    saveButton()->setEnabled(true);
    saveButton()->setLoading(busy());
}

// Finds the widget an option error belongs to, scrolls to it and gives it the focus. Keys read
// "options", index, member, and for a line also its number and part: "options.2.lines.0.quantity"
// leads to the amount in the first line of the third card.
void GroupEditorDialog::revealOption(const QString &errorKey)
{
    const QStringList parts = errorKey.split(QLatin1Char('.'));
    // Leaves keys of the group's own fields alone, as well as keys too short to name a member.
    if (parts.size() < 3 || parts.first() != QStringLiteral("options"))
        return;
    OptionCard *optionCard = card(parts[1].toInt());
    // The card itself is the target unless a line is named, so a member not handled below still
    // brings its card into view.
    QWidget *target = optionCard;
    QWidget *focus = nullptr;
    if (optionCard) {
        const QString &member = parts[2];
        if (member == QStringLiteral("lines") && parts.size() >= 5) {
            const int line = parts[3].toInt();
            target = optionCard->lineRow(line);
            if (parts[4] == QStringLiteral("quantity"))
                focus = optionCard->lineAmount(line);
            else if (kit::DashSelect *ingredient = optionCard->lineIngredient(line))
                focus = ingredient->trigger();
        } else if (member == QStringLiteral("name")) {
            focus = optionCard->names()->english()->input();
        } else if (member == QStringLiteral("price")) {
            focus = optionCard->price()->input();
        } else if (member == QStringLiteral("swap_ingredient_id")) {
            focus = optionCard->swapSelect()->trigger();
        } else if (member == QStringLiteral("grid")) {
            focus = optionCard->grid();
        }
    }
    m_revealed = target;
    if (!target)
        return;
    // Guarded, because a refresh may remove the card before the timer fires.
    QPointer<QWidget> guard(target);
    QPointer<QWidget> focusGuard(focus);
    // Put off to the event loop, so that messages refresh() has just shown can be laid out before
    // the position is measured.
    QTimer::singleShot(0, this, [guard, focusGuard] {
        if (!guard)
            return;
        // The dialog's body scrolls: the nearest scroll area holding the field.
        QScrollArea *scroll = nullptr;
        for (QWidget *up = guard->parentWidget(); up && !scroll; up = up->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(up); area && area->widget())
                scroll = area;
        if (scroll) {
            // Measured against the scrolled content, not the viewport, so the value does not
            // depend on how far the body is scrolled now. A tenth of the viewport is left above
            // the field: at y 500 and a height of 600 the bar goes to 440, and at y 30 to 0.
            const int y = guard->mapTo(scroll->widget(), QPoint(0, 0)).y();
            kit::dashGlideBarTo(scroll->verticalScrollBar(),
                                std::max(0, y - int(scroll->viewport()->height() * 0.1)));
        }
        if (focusGuard)
            focusGuard->setFocus(Qt::OtherFocusReason);
    });
}

bool GroupEditorDialog::prepare()
{
    if (!m_draft || !m_built || m_args.readOnly)
        return false;
    // Set before any refresh below, since shownErrors() returns nothing without it.
    m_submitted = true;
    // The form's fields first: the host checks them and focuses the first refused.
    for (const state::FormField &field : draft().spec().fields)
        if (draft().checkMessage(field.key)) {
            m_revealed = form()->fieldWidget(field.key);
            refresh();
            // True does not let the save through here: the host's own check refuses the field next
            // and moves the focus there.
            return true;
        }
    // Then the options.
    const GroupErrors errors = validateGroup(*m_draft, messages());
    refresh();
    if (!errors.isEmpty()) {
        // The first error in the list is the one brought into view; the cards mark the others.
        // False ends the attempt, since the host's check covers the form's fields and not the
        // options.
        revealOption(errors.first().first);
        return false;
    }
    return true;
}

std::optional<pages::FormSave> GroupEditorDialog::saving()
{
    GroupSaveInput input;
    input.orgId = m_args.orgId;
    // Relies on prepare() having passed, which refuses while there is no draft.
    input.draft = *m_draft;
    // What the edits began with goes along with the draft, so the save can tell changed options
    // from untouched ones.
    input.baseDraft = m_baseDraft;
    input.seededFrom = m_seededFrom;
    input.ingredients = m_ingredients;
    input.activeGroups = m_activeGroups;
    // Takes copies of everything but the container, so the task goes on if the dialog closes
    // meanwhile. The JSON body is left unnamed because the draft in input is what gets sent.
    return [container = &m_container, input = std::move(input), progress = m_progress,
            onSaved = m_args.onSaved](std::shared_ptr<api::DashboardApi> api, boost::json::object) {
        // input is const inside this function, so it is copied on each call and a repeated call
        // starts from the same data.
        return sendGroup(container, std::move(api), input, progress, onSaved);
    };
}

void GroupEditorDialog::stateChanged()
{
    // The base class goes first; refresh() then reads busy() for the loading mark on the save
    // button.
    FormDialog::stateChanged();
    refresh();
}

kit::DashOverlayRoute *showGroupEditorDialog(QWidget *context,
                                             platform::ProviderContainer &container,
                                             GroupEditorArgs args)
{
    // The builder keeps its own copy of args and a reference to the container, so the container
    // has to outlive the dialog. The route is returned for callers that wait for the end, such as
    // the opener.
    return pages::showFormDialog(
        context,
        [&container, args](kit::DashOverlayRoute *route) {
            return new GroupEditorDialog(container, args, route);
        },
        768);
}

} // namespace velto::menu

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kGroupEditorOpens("group-editor", "/menu/groups", "");

} // namespace
