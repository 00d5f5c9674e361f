/*
 * Links a menu item to a slot of a combo, so it can be sold as a meal, and previews the price
 * difference. The constructor builds the widgets once; update() then derives their whole state
 * from the watched providers and from the chosen combo and slot, and it runs again when a watched
 * value changes or the user picks something. The choice stays local until apply() sends it through
 * runApply(), and m_followed holds the last link seen on the item, against which changes are
 * measured. The section shows either a note or the form, not both.
 */
#include "menu/studio_meal.h"

#include "menu/data/studio_meal.h"
#include "menu/data/studio_queries.h"
#include "menu/studio_sections.h"

#include "platform/future.h"
#include "state/errors/request_error.h"

#include "api/client/facade.h"
#include "api/client/menu.h"
#include "kit/buttons.h"
#include "kit/form_fields.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/icon.h"
#include "kit/select.h"
#include "kit/tinted_box.h"
#include "kit/toast.h"
#include "shell/services.h"
#include "state/authz/state.h"
#include "state/catalog/menu_items.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/format/menu_text.h"
#include "state/i18n/providers.h"
#include "state/ports/catalog.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace velto::menu {

namespace {

// Stands for "no combo" in the select. The members use an empty string for the same thing:
// chooseCombo() turns this value into one, and update() turns it back for display.
const QString kMealNone = QStringLiteral("__none__");
constexpr int kMealWide = 640;

QString mealName(const QString &name, const boost::json::object &translations,
                 const QString &language)
{
    return state::translatedName(name, translations, language);
}

} // namespace

// Builds the widgets without state. The buttons get their actions, and the slot list its options,
// in the update() at the end, so that call must come after the last widget is made.
StudioMealSection::StudioMealSection(platform::ProviderContainer &container,
                                     std::shared_ptr<platform::widgets::PageNavigator> navigator,
                                     QString itemId, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_itemId(std::move(itemId))
    , m_watcher(this, container, [this] { update(); })
{
    const state::Translator t = container.read(state::tProvider);
    setObjectName(QStringLiteral("studio-meal-section"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *note = new StudioDashedBox;
    m_noteBox = note;
    m_noteBox->setObjectName(QStringLiteral("studio-meal-note"));
    auto *noteWrap = new kit::DashWrapLayout(m_noteBox, 12, 8);
    noteWrap->setContentsMargins(16, 12, 16, 12);
    m_noteIcon = new kit::DashIcon(QString(), 16);
    m_noteIcon->hide();
    noteWrap->addWidget(m_noteIcon);
    m_noteText = new QLabel;
    m_noteText->setWordWrap(true);
    QPalette muted = m_noteText->palette();
    muted.setColor(QPalette::WindowText, design::VeltoColors::of(this).textMuted);
    m_noteText->setPalette(muted);
    noteWrap->addWidget(m_noteText);
    m_noteLink = new kit::DashButton;
    m_noteLink->setObjectName(QStringLiteral("studio-meal-note-link"));
    m_noteLink->setVariant(kit::DashButtonVariant::Ghost);
    m_noteLink->setButtonSize(kit::DashButtonSize::Compact);
    m_noteLink->setDirectionalIcon(kit::DashDirectionalIcon::arrowForward());
    // m_noteTo is read at the click, so showNote() can change where the link leads without setting
    // a new action.
    m_noteLink->setAction([this] { m_navigator->go(m_noteTo); });
    m_noteLink->setOnIntent([this] { shell::prefetchRoute(m_container, m_noteTo); });
    noteWrap->addWidget(m_noteLink);
    column->addWidget(m_noteBox);

    m_form = new QWidget;
    auto *form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(12);
    m_fields = new QBoxLayout(QBoxLayout::LeftToRight);
    m_fields->setSpacing(16);
    auto *comboField = new kit::DashFormField;
    comboField->setLabel(t(QStringLiteral("menu.studio.meal.combo")));
    m_combo = new kit::DashSelect({}, t(QStringLiteral("menu.studio.meal.combo")));
    m_combo->setObjectName(QStringLiteral("studio-meal-combo"));
    m_combo->setExpand(true);
    m_combo->setOnChanged([this](const QVariant &value) { chooseCombo(value.toString()); });
    // Warms the combo's details before it is chosen, so its slots can appear sooner. The "none"
    // entry has no details to load.
    m_combo->setOnIntent([this](const QVariant &value) {
        const QString id = value.toString();
        if (!id.isEmpty() && id != kMealNone)
            state::DashPrefetcher(m_container).warm(studioComboProvider(id));
    });
    comboField->setInput(m_combo, [this](bool invalid) { m_combo->setInvalid(invalid); });
    m_fields->addWidget(comboField, 1);
    m_slotBox = new QWidget;
    auto *slotColumn = new QVBoxLayout(m_slotBox);
    slotColumn->setContentsMargins(0, 0, 0, 0);
    slotColumn->setSpacing(4);
    auto *slotField = new kit::DashFormField;
    slotField->setLabel(t(QStringLiteral("menu.studio.meal.slot")));
    m_slot = new kit::DashSelect({}, t(QStringLiteral("menu.studio.meal.slot")));
    m_slot->setObjectName(QStringLiteral("studio-meal-slot"));
    m_slot->setExpand(true);
    m_slot->setOnChanged([this](const QVariant &value) { chooseSlot(value.toString()); });
    slotField->setInput(m_slot, [this](bool invalid) { m_slot->setInvalid(invalid); });
    slotColumn->addWidget(slotField);
    m_slotError = new QLabel(t(QStringLiteral("errors.codes.MEAL_TARGET_INVALID")));
    m_slotError->setObjectName(QStringLiteral("studio-meal-slot-error"));
    m_slotError->setWordWrap(true);
    QPalette danger = m_slotError->palette();
    danger.setColor(QPalette::WindowText, design::VeltoColors::of(this).danger);
    m_slotError->setPalette(danger);
    m_slotError->setFont(design::DashType::small().font());
    m_slotError->hide();
    slotColumn->addWidget(m_slotError);
    // Wide, the combo keeps its half while no slot is asked for.
    QSizePolicy keep = m_slotBox->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_slotBox->setSizePolicy(keep);
    m_fields->addWidget(m_slotBox, 1);
    form->addLayout(m_fields);

    // A tinted rounded box around its text.
    m_deltaBox = new kit::DashPaintedBox([](const design::VeltoColors &c) { return c.infoSoft; },
                                         nullptr, 8);
    auto *deltaLine = new QHBoxLayout(m_deltaBox);
    deltaLine->setContentsMargins(12, 8, 12, 8);
    m_deltaText = new QLabel;
    m_deltaText->setObjectName(QStringLiteral("studio-meal-delta"));
    m_deltaText->setWordWrap(true);
    deltaLine->addWidget(m_deltaText);
    form->addWidget(m_deltaBox);

    m_buttons = new QWidget;
    auto *buttons = new QHBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    m_apply = new kit::DashButton;
    m_apply->setObjectName(QStringLiteral("studio-meal-apply"));
    m_apply->setButtonSize(kit::DashButtonSize::Compact);
    buttons->addWidget(m_apply);
    m_discard = new kit::DashButton(t(QStringLiteral("menu.studio.discard")));
    m_discard->setObjectName(QStringLiteral("studio-meal-discard"));
    m_discard->setVariant(kit::DashButtonVariant::Ghost);
    m_discard->setButtonSize(kit::DashButtonSize::Compact);
    buttons->addWidget(m_discard);
    buttons->addStretch(1);
    form->addWidget(m_buttons);
    column->addWidget(m_form);
    update();
}

void StudioMealSection::setCategoryId(const std::optional<QString> &categoryId)
{
    // The category takes part in deciding which slots admit the item, so a new one needs a full
    // update and the same one needs nothing.
    if (categoryId == m_categoryId)
        return;
    m_categoryId = categoryId;
    update();
}

// Gives the saved combo and slot, with an empty string for each missing part. Before the item has
// loaded, both are empty, which reads the same as an item without a link.
std::pair<QString, QString> StudioMealSection::saved() const
{
    if (!m_followed)
        return {};
    return {m_followed->first.value_or(QString()), m_followed->second.value_or(QString())};
}

// Either part is enough: with c1 and s1 saved, choosing c1 and s2 is a change, and so is choosing
// no combo at all.
bool StudioMealSection::hasChange() const
{
    const auto [combo, slot] = saved();
    if (m_comboId != combo)
        return true;
    return m_slotId != slot;
}

QWidget *StudioMealSection::note() const
{
    return m_noteBox->isHidden() ? nullptr : m_noteBox;
}

void StudioMealSection::chooseCombo(const QString &comboId)
{
    const QString id = comboId == kMealNone ? QString() : comboId;
    // Choosing the same combo again must return early, or the slot already picked would be
    // cleared.
    if (id == m_comboId)
        return;
    m_comboId = id;
    // The slot and the loaded details belong to the previous combo. Left in place, its slots would
    // be offered under the new one until that has loaded.
    m_slotId.clear();
    m_loadedCombo.reset();
    update();
}

void StudioMealSection::chooseSlot(const QString &slotId)
{
    m_slotId = slotId;
    update();
}

void StudioMealSection::discard()
{
    // Goes back to the last link seen on the item. The loaded combo is dropped as well, and
    // update() fetches it again from the provider for the restored id.
    const auto [combo, slot] = saved();
    m_comboId = combo;
    m_slotId = slot;
    m_loadedCombo.reset();
    update();
}

void StudioMealSection::showNote(const QString &text, const QString &icon, const QString &link,
                                 QString to)
{
    m_noteIcon->setName(icon);
    m_noteIcon->setVisible(!icon.isEmpty());
    m_noteText->setText(text);
    m_noteLink->setLabel(link);
    m_noteTo = std::move(to);
    // Note and form take turns: this hides the form, and update() hides the note again once
    // neither of its two note cases holds.
    m_noteBox->show();
    m_form->hide();
}

// The order matters. The saved link is adopted first, then the note cases may end the run, then
// the options are filled and a single slot may be taken, and only then are the delta and the
// buttons worked out from the result.
void StudioMealSection::update()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const bool canEdit
        = m_watcher.watch(state::authzProvider).can(QStringLiteral("menu.combos.edit"));
    const auto item = m_watcher.watch(state::menuItemProvider(m_itemId));
    const auto combos = m_watcher.watch(studioCombosProvider);
    const std::optional<QString> orgId = m_watcher.watch(state::orgIdProvider);
    QMap<QString, MealItem> items;
    // Without an organisation the item list stays empty, and the delta preview further down is
    // then not shown.
    if (orgId) {
        const auto loaded = m_watcher.watch(state::menuOptionItemsProvider);
        if (loaded.value())
            items = mealItemsOf(*loaded.value());
    }
    if (!m_comboId.isEmpty()) {
        const auto combo = m_watcher.watch(studioComboProvider(m_comboId));
        // While the provider has no value, the details already held are kept, so a reload does not
        // empty the slot list.
        if (combo.value())
            m_loadedCombo = *combo.value();
    }

    // The saved link, adopted whenever it changes.
    if (const api::MenuItemFull *full = item.value()) {
        std::pair<std::optional<QString>, std::optional<QString>> link;
        // An item without a meal gives a pair of empty optionals. That still differs from an unset
        // m_followed, so the first load counts as a new link even when there is none.
        if (full->meal)
            link = {full->meal->comboId, full->meal->slotId};
        // Comparing with the last link seen protects a choice in progress: a refetch that brings
        // the same link leaves it alone. After an apply, the refetched item brings the new link,
        // m_followed takes it over, and hasChange() becomes false.
        if (!m_followed || *m_followed != link) {
            m_followed = link;
            const QString combo = link.first.value_or(QString());
            if (combo != m_comboId)
                m_loadedCombo.reset();
            m_comboId = combo;
            m_slotId = link.second.value_or(QString());
            // The watch near the top used the combo id from before this change, so the adopted
            // combo has to be watched here to have its slots in the same run.
            if (!m_comboId.isEmpty()) {
                const auto loaded = m_watcher.watch(studioComboProvider(m_comboId));
                if (loaded.value())
                    m_loadedCombo = *loaded.value();
            }
        }
    }

    // Checked before the empty list, because an item that is itself a combo is sent to its own
    // editor whatever other combos exist.
    if (item.value() && item.value()->kind == QStringLiteral("combo")) {
        showNote(t(QStringLiteral("menu.studio.meal.isCombo")), QString(),
                 t(QStringLiteral("menu.studio.meal.openEditor")),
                 QStringLiteral("/menu/combos/") + m_itemId);
        return;
    }
    // Only a list that has loaded and is empty shows the note. While it is loading, the form is
    // shown with the "none" entry alone.
    if (combos.value() && combos.value()->data.isEmpty()) {
        showNote(t(QStringLiteral("menu.studio.meal.noCombos")), QStringLiteral("utensils-crossed"),
                 t(QStringLiteral("menu.studio.meal.combos")), QStringLiteral("/menu/combos"));
        return;
    }
    m_noteBox->hide();
    m_form->show();

    const QString language = t.language();
    // A fingerprint of the language and of each id with its label. The options are handed to the
    // select only when it differs, so an update for some other reason leaves the list alone.
    QString shape = language;
    std::vector<kit::DashOption> options{
        kit::dashOption(kMealNone, t(QStringLiteral("menu.studio.meal.none")))};
    if (combos.value()) {
        for (const api::ComboSummary &combo : combos.value()->data) {
            const QString label = mealName(combo.name, combo.nameTranslations, language);
            shape += QLatin1Char('|') + combo.id + label;
            options.push_back(kit::dashOption(combo.id, label));
        }
    }
    if (shape != m_optionsShape) {
        m_optionsShape = shape;
        m_combo->setOptions(std::move(options));
    }
    m_combo->setValue(m_comboId.isEmpty() ? kMealNone : m_comboId);
    m_combo->setSelectEnabled(canEdit && !m_busy);

    // Stays empty until both a combo is chosen and its details are loaded. The checks below have
    // to tell "still loading" from "no slot admits the item", since the list is empty in both.
    QList<api::ComboSlot> admitting;
    const std::shared_ptr<state::CatalogPort> rules = m_container.read(state::catalogPortProvider);
    if (!m_comboId.isEmpty() && m_loadedCombo)
        admitting = slotsAdmitting(*rules, *m_loadedCombo, m_itemId, m_categoryId);
    // The one slot that admits the item is taken at once.
    if (admitting.size() == 1 && m_slotId.isEmpty())
        m_slotId = admitting.front().id;
    m_slotBox->setVisible(!m_comboId.isEmpty());
    // The combo id is part of this fingerprint, so changing combos replaces the old slots at once,
    // even while the new combo is loading and adds none.
    QString slotShape = language + m_comboId;
    std::vector<kit::DashOption> slotOptions;
    for (const api::ComboSlot &slot : admitting) {
        const QString label = mealName(slot.name, slot.nameTranslations, language);
        slotShape += QLatin1Char('|') + slot.id + label;
        slotOptions.push_back(kit::dashOption(slot.id, label));
    }
    if (slotShape != m_slotsShape) {
        m_slotsShape = slotShape;
        m_slot->setOptions(std::move(slotOptions));
    }
    m_slot->setValue(m_slotId.isEmpty() ? QVariant() : QVariant(m_slotId));
    m_slot->setPlaceholder(!m_loadedCombo ? t(QStringLiteral("common.loading"))
                                          : t(QStringLiteral("menu.studio.meal.pickSlot")));
    m_slot->setSelectEnabled(canEdit && !m_busy && !admitting.isEmpty());
    // Requires the loaded details, so the error does not appear while the combo is still being
    // fetched.
    const bool noSlot = !m_comboId.isEmpty() && m_loadedCombo && admitting.isEmpty();
    // The alert for screen readers goes out only when the error turns from hidden to shown. Later
    // updates with the same error do not announce it again.
    if (noSlot && m_slotError->isHidden()) {
        m_slotError->show();
        QAccessibleEvent alert(m_slotError, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    } else if (!noSlot) {
        m_slotError->hide();
    }

    // Worked out anew on each run, so a delta from an earlier combo or slot cannot stay on screen.
    // It needs the loaded combo, a slot and the studied item in the list.
    m_delta.reset();
    const auto studied = items.constFind(m_itemId);
    if (m_loadedCombo && !m_slotId.isEmpty() && studied != items.constEnd()) {
        try {
            m_delta = mealDelta(*rules, *m_loadedCombo, m_slotId, *studied, items);
        } catch (const std::exception &) {
            // A rule that cannot answer shows no delta.
            m_delta.reset();
        }
    }
    if (m_delta) {
        state::TranslateOptions options;
        state::MoneyOptions money;
        money.signedValue = true;
        options.args["delta"] = format.fmtMoney(m_delta, money).toStdString();
        m_deltaText->setText(t(QStringLiteral("menu.studio.meal.preview"), options));
    }
    m_deltaBox->setVisible(m_delta.has_value());

    // Read after the saved link and the single slot have been settled above, since both can alter
    // the outcome.
    const bool change = hasChange();
    m_buttons->setVisible(canEdit);
    m_apply->setLabel(t(m_comboId.isEmpty() ? QStringLiteral("menu.studio.meal.turnOff")
                                            : QStringLiteral("menu.studio.meal.apply")));
    m_apply->setLoading(m_busy);
    // A combo without a slot cannot be applied, but no combo at all can, as that turns the meal
    // off. With c1 and s1 saved, choosing "none" is ready, while choosing c2 waits for a slot.
    // When not ready, the button gets an empty action.
    const bool ready = change && !m_busy && !(!m_comboId.isEmpty() && m_slotId.isEmpty());
    m_apply->setAction(ready ? std::function<void()>([this] { apply(); })
                             : std::function<void()>());
    m_discard->setVisible(change);
    m_discard->setAction(!m_busy ? std::function<void()>([this] { discard(); })
                                 : std::function<void()>());
}

void StudioMealSection::apply()
{
    if (m_busy)
        return;
    // Set before the update so that the selects and both buttons are blocked while the request
    // runs. runApply() clears it again on success and on failure.
    m_busy = true;
    update();
    platform::runDetached(
        runApply(QPointer<StudioMealSection>(this), &m_container, m_itemId, m_comboId, m_slotId),
        "apply the change");
}

// The section may be destroyed while the request is under way, so the task works on its own copies
// of the ids and reaches the widget only through the guarded pointer. The container is a plain
// pointer and has to outlive the request.
QCoro::Task<> StudioMealSection::runApply(QPointer<StudioMealSection> self,
                                          platform::ProviderContainer *container, QString itemId,
                                          QString comboId, QString slotId)
{
    const state::Translator t = container->read(state::tProvider);
    const std::shared_ptr<api::DashboardApi> api = container->read(state::apiProvider);
    // Both ids are needed to write a link. In the other case both fields are named as explicit
    // nulls, so combo and slot are cleared together.
    const bool link = !comboId.isEmpty() && !slotId.isEmpty();
    api::MealLinkWrite body;
    if (link) {
        body.comboId = comboId;
        body.slotId = slotId;
    } else {
        body.explicitNulls = {QStringLiteral("combo_id"), QStringLiteral("slot_id")};
    }
    try {
        co_await api->menu().putMeal(std::move(body), itemId);
        // Runs even if the section is gone, so other readers of the item also see the new link. A
        // section that is still there adopts it through its watch in update().
        container->invalidate(state::menuItemProvider(itemId));
    } catch (...) {
        // On failure the chosen combo and slot are left as they are, so the user can press apply
        // again.
        if (self) {
            kit::DashToast::error(self, state::requestErrorText(std::current_exception(), t));
            self->m_busy = false;
            self->update();
        }
        co_return;
    }
    // The pointer is checked again after the wait, since the section may have been closed in the
    // meantime. The write has still been made; only the toast and the widget update are skipped.
    if (!self)
        co_return;
    kit::DashToast::success(self, t(link ? QStringLiteral("menu.studio.meal.saved")
                                         : QStringLiteral("menu.studio.meal.cleared")));
    self->m_busy = false;
    self->update();
}

void StudioMealSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // At 640 pixels the combo and slot fields stand side by side; at 639 they are stacked.
    const bool wide = width() >= kMealWide;
    m_fields->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Stacked, a slot field not asked for leaves no gap under the combo.
    QSizePolicy keep = m_slotBox->sizePolicy();
    // The flag starts as true in the constructor, matching the side-by-side layout, and is changed
    // here only when the width crosses the limit.
    if (keep.retainSizeWhenHidden() != wide) {
        keep.setRetainSizeWhenHidden(wide);
        m_slotBox->setSizePolicy(keep);
    }
}

} // namespace velto::menu
