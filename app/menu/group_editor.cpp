#include "menu/group_editor.h"
#include "menu/group_editor_form.h"

#include "menu/data/group_queries.h"
#include "menu/data/menu_queries.h"
#include "menu/label_grid.h"
#include "menu/menu_controls.h"

#include "state/errors/request_error.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/press.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "state/data/query_cache.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>

#include <cmath>

namespace velto::menu {

namespace group_form {

QLabel *smallText(const QString &text, std::optional<QColor> color)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    label->setFont(design::DashType::small().font());
    if (color) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, *color);
        label->setPalette(palette);
    }
    return label;
}

void showError(QLabel *label, const GroupErrors &errors, const QString &key)
{
    const auto found = std::find_if(errors.begin(), errors.end(),
                                    [&](const auto &entry) { return entry.first == key; });
    label->setVisible(found != errors.end());
    if (found != errors.end())
        label->setText(found->second);
}

std::optional<QString> errorOf(const GroupErrors &errors, const QString &key)
{
    for (const auto &[errorKey, message] : errors) {
        if (errorKey == key)
            return message;
    }
    return std::nullopt;
}

// Writes a field's text only when it differs, so the caret stays where the user types.
void syncText(kit::DashTextField *field, const QString &text)
{
    if (field->value() != text)
        field->setValue(text);
}

void syncInput(kit::DashTextInput *input, const QString &text)
{
    if (input->text() != text)
        input->setValue(text);
}
} // namespace group_form

namespace {

using group_form::errorOf;
using group_form::showError;
using group_form::smallText;
using group_form::syncInput;
using group_form::syncText;

QLabel *heading(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFont(design::DashType::bodyStrong().font());
    return label;
}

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
    EffectRow(QWidget *content)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(12, 10, 12, 10);
        dot = new kit::DashRadioDot;
        layout->addWidget(dot);
        layout->addWidget(content, 1);
    }
    void setChosen(bool chosen, bool enabled)
    {
        m_chosen = chosen;
        dot->setState(chosen, enabled, false);
        setPressEnabled(enabled);
        update();
    }
    kit::DashRadioDot *dot;

protected:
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

QCoro::Task<> runSave(QPointer<GroupEditorDialog> dialog, std::weak_ptr<bool> alive,
                      platform::ProviderContainer *container, GroupSaveInput input,
                      std::shared_ptr<GroupSaveProgress> progress,
                      std::function<void(const api::GroupOut &)> onSaved,
                      std::function<void(std::optional<api::GroupOut>, QString)> done)
{
    const state::Translator t = container->read(state::tProvider);
    try {
        const api::GroupOut saved = co_await saveGroupDraft(*container, std::move(input), progress);
        // The caller hears of the saved group even when the dialog has closed meanwhile.
        if (onSaved)
            onSaved(saved);
        if (dialog && alive.lock())
            done(saved, QString());
    } catch (...) {
        const QString error = state::requestErrorText(std::current_exception(), t);
        if (dialog && alive.lock())
            done(std::nullopt, error);
    }
}

} // namespace

// The dialog.

GroupEditorDialog::GroupEditorDialog(platform::ProviderContainer &container, GroupEditorArgs args,
                                     kit::DashOverlayRoute *route, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_args(std::move(args))
    , m_route(route)
    , m_watcher(this, container, [this] { build(); })
{
    setObjectName(QStringLiteral("group-editor"));
    const state::Translator t = container.read(state::tProvider);
    m_scroll = new QScrollArea;
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget;
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_spinner = new QLabel(t(QStringLiteral("common.loading")));
    static_cast<QLabel *>(m_spinner)->setAlignment(Qt::AlignCenter);
    bodyLayout->addWidget(m_spinner);
    m_form = new QWidget;
    m_form->hide();
    bodyLayout->addWidget(m_form);
    bodyLayout->addStretch(1);
    m_scroll->setWidget(body);

    m_cancel = new kit::DashButton(
        t(m_args.readOnly ? QStringLiteral("common.close") : QStringLiteral("common.cancel")));
    m_cancel->setVariant(kit::DashButtonVariant::Outline);
    m_cancel->setAction([this] {
        if (m_route)
            m_route->pop();
    });
    std::vector<QWidget *> actions{m_cancel};
    if (!m_args.readOnly) {
        m_save = new kit::DashButton(t(QStringLiteral("common.save")));
        m_save->setObjectName(QStringLiteral("group-editor-save"));
        m_save->setVariant(kit::DashButtonVariant::Primary);
        m_save->setAction([this] { save(); });
        actions.push_back(m_save);
    }
    kit::DashSurfaceSpec surface;
    surface.title = t(m_args.group ? QStringLiteral("menu.groups.editor.editTitle")
                                   : QStringLiteral("menu.groups.editor.newTitle"));
    surface.subtitle = t(QStringLiteral("menu.groups.editor.desc"));
    surface.body = m_scroll;
    surface.actions = std::move(actions);
    auto *frame = new kit::DashSurface(std::move(surface), route, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    build();
}

GroupEditorDialog::~GroupEditorDialog()
{
    m_alive.reset();
}

state::ScaleQty GroupEditorDialog::scaleQty() const
{
    if (m_args.scaleQty)
        return m_args.scaleQty;
    // Without the native rule the grid shows quantities as they are.
    return [](double quantity, double factor) { return quantity * factor; };
}

GroupMessages GroupEditorDialog::messages() const
{
    const state::Translator t = m_container.read(state::tProvider);
    GroupMessages m;
    m.required = t(QStringLiteral("common.requiredField"));
    m.maxAtLeastOne = t(QStringLiteral("menu.groups.editor.maxAtLeastOne"));
    m.swapNeedsIngredient = t(QStringLiteral("menu.groups.editor.swapNeedsIngredient"));
    m.swapNeedsCategory = t(QStringLiteral("menu.groups.editor.swapNeedsCategory"));
    m.duplicateIngredient = t(QStringLiteral("menu.groups.editor.duplicateIngredient"));
    m.qtyPositive = t(QStringLiteral("menu.groups.editor.qtyPositive"));
    m.priceMin = t(QStringLiteral("menu.groups.editor.priceMin"));
    m.notANumber = t(QStringLiteral("menu.groups.editor.notANumber"));
    return m;
}

GroupErrors GroupEditorDialog::shownErrors() const
{
    if (!m_submitted || !m_draft)
        return {};
    return validateGroup(*m_draft, messages());
}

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
    m_touched = true;
    change(*m_draft);
    refresh();
}

void GroupEditorDialog::build()
{
    (void)m_watcher.watch(state::tProvider);
    const QString org = m_args.orgId;
    std::optional<api::GroupOut> group = m_args.group;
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
        if (m_args.usedOn || m_args.onManageItems)
            m_usage
                = usage.value() ? std::optional<int>(int(usage.value()->size())) : m_args.usedOn;
        m_sizeLabels = m_watcher.watch(groupSizeLabelsProvider(m_args.group->id));
    }
    const auto active = m_watcher.watch(modifierGroupsProvider(GroupsKey{false, org}));
    m_activeGroups
        = active.value() ? std::optional<QList<api::GroupOut>>(*active.value()) : std::nullopt;
    const auto ingredients = m_watcher.watch(state::inventoryCatalogProvider(org));
    m_ingredients = ingredients.value() ? *ingredients.value() : QList<api::OrgIngredient>();
    m_ingredientsAwaiting = !ingredients.value() && !ingredients.hasError();
    const auto categories = m_watcher.watch(state::ingredientCategoriesProvider(org));
    std::optional<QList<api::IngredientCategory>> seedCategories;
    if (categories.value())
        seedCategories = *categories.value();
    else if (categories.hasError() && !categories.isLoading())
        seedCategories = QList<api::IngredientCategory>();
    m_categories = seedCategories.value_or(QList<api::IngredientCategory>());

    // Until the first edit a fresh answer of the group list seeds the drafts again.
    const void *answer = m_args.group ? currentAnswer : nullptr;
    if (!m_draft || (!m_touched && m_args.group && answer != m_seededAnswer)) {
        if (std::optional<GroupDraft> draft = seedGroupDraft(group, seedCategories)) {
            for (OptionDraft &option : draft->options)
                option.key = QStringLiteral("k%1").arg(m_nextKey++);
            m_draft = draft;
            m_baseDraft = draft;
            m_seededFrom = group;
            m_seededAnswer = answer;
        }
    }
    if (!m_draft)
        return;
    if (!m_name)
        buildForm();
    refresh();
}

void GroupEditorDialog::buildForm()
{
    const state::Translator t = m_container.read(state::tProvider);
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    const bool enabled = !m_args.readOnly;
    auto *form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(20);

    m_name = menuNameField(
        t(QStringLiteral("common.name")),
        [this](const QString &text) { edit([&](GroupDraft &d) { d.name = text; }); },
        [this](const QString &text) { edit([&](GroupDraft &d) { d.nameAr = text; }); },
        [this] { save(); });
    m_name->setObjectName(QStringLiteral("group-name"));
    for (kit::DashTextField *field : {m_name->english(), m_name->arabic()})
        field->input()->setInputEnabled(enabled);
    form->addWidget(m_name);

    m_effectSection = new QWidget;
    auto *effect = new QVBoxLayout(m_effectSection);
    effect->setContentsMargins(0, 0, 0, 0);
    effect->setSpacing(8);
    effect->addWidget(heading(t(QStringLiteral("menu.groups.editor.effectLabel"))));
    const auto addRow = [&](QWidget *content, GroupEffect value) {
        auto *row = new EffectRow(content);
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
    m_swapCategory->setOnChanged([this](const QVariant &value) {
        edit([&](GroupDraft &d) {
            d.swapCategoryId = value.toString();
            d.effect = GroupEffect::Swaps;
        });
    });
    swapLine->addWidget(m_swapCategory);
    swapLine->addWidget(new QLabel(t(QStringLiteral("menu.groups.effect.swapsSuffix"))));
    swapLine->addStretch(1);
    addRow(swapContent, GroupEffect::Swaps);
    m_swapCategoryError = smallText(QString(), colors.danger);
    effect->addWidget(m_swapCategoryError);
    m_noneClears = smallText(t(QStringLiteral("menu.groups.editor.noneClears")), colors.textMuted);
    effect->addWidget(m_noneClears);
    form->addWidget(m_effectSection);

    m_pickSection = new QWidget;
    auto *pick = new QVBoxLayout(m_pickSection);
    pick->setContentsMargins(0, 0, 0, 0);
    pick->setSpacing(8);
    pick->addWidget(heading(t(QStringLiteral("menu.groups.editor.pickLabel"))));
    m_swapExactlyOne = smallText(t(QStringLiteral("menu.groups.editor.swapExactlyOne")));
    pick->addWidget(m_swapExactlyOne);
    m_pickControls = new QWidget;
    auto *pickLine = new QHBoxLayout(m_pickControls);
    pickLine->setContentsMargins(0, 0, 0, 0);
    m_pick = new kit::DashSegmentedControl(
        {kit::dashOption(int(PickKind::ExactlyOne),
                         t(QStringLiteral("menu.groups.pick.exactlyOne"))),
         kit::dashOption(int(PickKind::UpTo), t(QStringLiteral("menu.groups.pick.upTo"))),
         kit::dashOption(int(PickKind::Any), t(QStringLiteral("menu.groups.pick.any")))});
    m_pick->setLabel(t(QStringLiteral("menu.groups.editor.pickLabel")));
    m_pick->setOnChanged([this](const QVariant &value) {
        edit([&](GroupDraft &d) { d.pick = PickKind(value.toInt()); });
    });
    pickLine->addWidget(m_pick);
    m_upTo = new kit::DashTextInput;
    m_upTo->setFixedWidth(72);
    m_upTo->setLabel(t(QStringLiteral("menu.groups.editor.upToCount")));
    m_upTo->setOnChanged([this](const QString &typed) {
        QString digits;
        for (const QChar c : state::latinDigits(typed)) {
            if (c.isDigit())
                digits += c;
        }
        edit([&](GroupDraft &d) { d.upTo = digits; });
        if (digits != typed)
            m_upTo->setValue(digits);
    });
    m_upTo->setOnSubmitted([this](const QString &) { save(); });
    pickLine->addWidget(m_upTo);
    m_upToError = smallText(QString(), colors.danger);
    pickLine->addWidget(m_upToError);
    pickLine->addStretch(1);
    pick->addWidget(m_pickControls);
    form->addWidget(m_pickSection);

    auto *options = new QWidget;
    auto *optionsLayout = new QVBoxLayout(options);
    optionsLayout->setContentsMargins(0, 0, 0, 0);
    optionsLayout->setSpacing(10);
    optionsLayout->addWidget(heading(t(QStringLiteral("menu.groups.editor.optionsLabel"))));
    m_optionsHelp = smallText(QString(), colors.textMuted);
    optionsLayout->addWidget(m_optionsHelp);
    m_swapHint = smallText(QString(), colors.danger);
    optionsLayout->addWidget(m_swapHint);
    auto *cards = new QWidget;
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
        const QString key = QStringLiteral("k%1").arg(m_nextKey++);
        edit([&](GroupDraft &d) {
            OptionDraft option;
            option.key = key;
            d.options << option;
        });
    });
    m_addOption->setEnabled(enabled);
    optionsLayout->addWidget(m_addOption, 0, Qt::AlignLeading);
    form->addWidget(options);

    m_footer = new QWidget;
    auto *footer = new QHBoxLayout(m_footer);
    footer->setContentsMargins(0, 12, 0, 0);
    m_usedOn = new QLabel;
    footer->addWidget(m_usedOn);
    if (m_args.onManageItems) {
        m_manage = new kit::DashButton(t(QStringLiteral("menu.groups.manage")));
        m_manage->setVariant(kit::DashButtonVariant::Link);
        m_manage->setButtonSize(kit::DashButtonSize::Compact);
        m_manage->setAction([this] { m_args.onManageItems(); });
        m_manage->setOnIntent([this] {
            state::DashPrefetcher(m_container).warm(groupOrgItemsProvider(m_args.orgId));
        });
        footer->addWidget(m_manage);
    }
    footer->addStretch(1);
    form->addWidget(m_footer);
    m_spinner->hide();
    m_form->show();
}

void GroupEditorDialog::refresh()
{
    if (!m_draft || !m_name)
        return;
    m_refreshing = true;
    const auto done = qScopeGuard([this] { m_refreshing = false; });
    const state::Translator t = m_container.read(state::tProvider);
    const GroupDraft &draft = *m_draft;
    const GroupErrors errors = shownErrors();
    const bool enabled = !m_args.readOnly;

    syncText(m_name->english(), draft.name);
    syncText(m_name->arabic(), draft.nameAr);
    m_name->english()->setErrorText(errorOf(errors, QStringLiteral("name")));

    const GroupEffect effects[] = {GroupEffect::None, GroupEffect::Adds, GroupEffect::Swaps};
    for (int i = 0; i < 3; ++i)
        static_cast<EffectRow *>(m_effectRows[i])->setChosen(draft.effect == effects[i], enabled);
    std::vector<kit::DashOption> categories;
    for (const api::IngredientCategory &category : m_categories)
        categories.push_back(kit::dashOption(category.id, category.name));
    m_swapCategory->setOptions(std::move(categories));
    m_swapCategory->setValue(draft.swapCategoryId.isEmpty() ? QVariant()
                                                            : QVariant(draft.swapCategoryId));
    m_swapCategory->setSelectEnabled(enabled);
    m_swapCategory->setInvalid(errorOf(errors, QStringLiteral("swap_category_id")).has_value());
    showError(m_swapCategoryError, errors, QStringLiteral("swap_category_id"));
    m_noneClears->setVisible(m_args.group.has_value() && draft.effect == GroupEffect::None);

    const bool swaps = draft.effect == GroupEffect::Swaps;
    m_swapExactlyOne->setVisible(swaps);
    m_pickControls->setVisible(!swaps);
    m_pick->setValue(int(draft.pick));
    m_pick->setControlEnabled(enabled);
    m_upTo->setVisible(draft.pick == PickKind::UpTo);
    syncInput(m_upTo, draft.upTo);
    m_upTo->setInputEnabled(enabled);
    m_upTo->setInvalid(errorOf(errors, QStringLiteral("up_to")).has_value());
    showError(m_upToError, errors, QStringLiteral("up_to"));

    m_optionsHelp->setText(t(draft.effect == GroupEffect::None
                                 ? QStringLiteral("menu.groups.editor.noneHelp")
                             : swaps ? QStringLiteral("menu.groups.editor.swapHelp")
                                     : QStringLiteral("menu.groups.editor.addsHelp")));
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
    if (m_save) {
        m_save->setEnabled(true);
        m_save->setLoading(m_saving);
    }
}

void GroupEditorDialog::reveal(const QString &errorKey)
{
    const QStringList parts = errorKey.split(QLatin1Char('.'));
    QWidget *target = nullptr;
    if (parts.first() == QStringLiteral("options") && parts.size() >= 2) {
        const int index = parts[1].toInt();
        OptionCard *optionCard = card(index);
        target = optionCard;
        if (optionCard && parts.size() >= 4 && parts[2] == QStringLiteral("lines"))
            target = optionCard->lineRow(parts[3].toInt());
    } else if (errorKey == QStringLiteral("name")) {
        target = m_name;
    } else if (errorKey == QStringLiteral("swap_category_id")) {
        target = m_effectSection;
    } else if (errorKey == QStringLiteral("up_to")) {
        target = m_pickSection;
    }
    m_revealed = target;
    if (!target)
        return;
    QPointer<QWidget> guard(target);
    QTimer::singleShot(0, this, [this, guard] {
        if (!guard)
            return;
        const int y = guard->mapTo(m_scroll->widget(), QPoint(0, 0)).y();
        m_scroll->verticalScrollBar()->setValue(
            std::max(0, y - int(m_scroll->viewport()->height() * 0.1)));
    });
}

void GroupEditorDialog::save()
{
    if (!m_draft || m_saving || m_args.readOnly)
        return;
    m_submitted = true;
    const GroupErrors errors = validateGroup(*m_draft, messages());
    if (!errors.isEmpty()) {
        refresh();
        reveal(errors.first().first);
        return;
    }
    m_saving = true;
    refresh();
    GroupSaveInput input;
    input.orgId = m_args.orgId;
    input.draft = *m_draft;
    input.baseDraft = m_baseDraft;
    input.seededFrom = m_seededFrom;
    input.ingredients = m_ingredients;
    input.activeGroups = m_activeGroups;
    QPointer<GroupEditorDialog> self(this);
    runSave(self, m_alive, &m_container, std::move(input), m_progress, m_args.onSaved,
            [self](std::optional<api::GroupOut> saved, QString error) {
                self->m_saving = false;
                const state::Translator t = self->m_container.read(state::tProvider);
                if (!saved) {
                    self->refresh();
                    kit::DashToast::error(self, error);
                    return;
                }
                kit::DashToast::success(self, t(QStringLiteral("common.savedChanges")));
                if (self->m_route)
                    self->m_route->pop(QVariant(saved->id));
            });
}

kit::DashOverlayRoute *showGroupEditorDialog(QWidget *context,
                                             platform::ProviderContainer &container,
                                             GroupEditorArgs args)
{
    return kit::showDashDialog(
        context,
        [&container, args](kit::DashOverlayRoute *route) {
            return new GroupEditorDialog(container, args, route);
        },
        true, 768);
}

} // namespace velto::menu
