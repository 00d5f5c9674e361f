#include "offers/combo_editor.h"
#include "offers/combo_editor_steps.h"

#include "offers/combo_form.h"
#include "offers/combo_price_check.h"
#include "offers/combo_slot_specs.h"
#include "offers/data/combo_economics.h"
#include "offers/data/combo_queries.h"
#include "offers/data/combo_slot_lines.h"
#include "offers/data/combo_validation.h"
#include "offers/data/deal_queries.h"
#include "offers/sale_window_lines.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/page.h"
#include "kit/save_bar.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "pages/confirm.h"
#include "pages/form_view.h"
#include "platform/future.h"
#include "shell/services.h"
#include "state/authz/authz.h"
#include "state/authz/gates.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/memory/list_memory.h"
#include "state/scope/state.h"

#include <QCoroTask>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace velto::offers {

namespace {

const QString kEditRight = QStringLiteral("menu.combos.edit");
constexpr int kEconomicsWaitMs = 450;

} // namespace

ComboEditor::ComboEditor(platform::ProviderContainer &container,
                         std::shared_ptr<platform::widgets::PageNavigator> navigator,
                         QString comboId, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { apply(); })
    , m_comboId(std::move(comboId))
    , m_formDraft(std::make_unique<state::FormDraft>(comboForm(), container.read(state::tProvider)))
    , m_menu(std::make_shared<MenuOptions>())
    , m_econTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("combo-editor"));
    // Leaving the page with unsaved edits asks first.
    auto *content = new QWidget;
    m_layout = new QVBoxLayout(content);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_leaveGuard
        = new shell::DashLeaveGuard(content, pages::leavingQuestion(this, m_container), this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_leaveGuard);
    m_econTimer->setSingleShot(true);
    m_econTimer->setInterval(kEconomicsWaitMs);
    connect(m_econTimer, &QTimer::timeout, this, [this] {
        m_econBody = draft().economicsBody(*m_formDraft);
        refreshPriceCheck();
    });
    apply();
}

ComboEditor::~ComboEditor() = default;

bool ComboEditor::isNew() const
{
    return m_comboId == QLatin1String("new");
}

bool ComboEditor::dirty() const
{
    return m_pendingImage.has_value() || m_formDraft->dirty();
}

bool ComboEditor::saving() const
{
    return m_formDraft->submitting();
}

QString ComboEditor::title() const
{
    const state::Translator t = m_container.read(state::tProvider);
    const QString name = m_formDraft->text(QStringLiteral("name")).trimmed();
    if (!name.isEmpty())
        return name;
    return t(isNew() ? QStringLiteral("combos.new") : QStringLiteral("combos.untitled"));
}

QString ComboEditor::statusText() const
{
    const state::Translator t = m_container.read(state::tProvider);
    if (dirty())
        return t(QStringLiteral("combos.unsaved"));
    return t(isNew() ? QStringLiteral("combos.notSavedYet") : QStringLiteral("combos.allSaved"));
}

QString ComboEditor::backPath() const
{
    return m_container.read(state::dashListMemoryProvider)
        ->backTarget(comboListPath() + QLatin1Char('/') + m_comboId, comboListPath());
}

ComboDraft ComboEditor::draft() const
{
    return comboDraftOf(*m_formDraft);
}

void ComboEditor::fillSizeLines()
{
    // Filled in, not typed: a blank extra is no edit, and an amount typed or saved stays.
    (void)m_formDraft->assign(slotKeys::slotList,
                              withSizeLines(m_formDraft->value(slotKeys::slotList), *m_menu));
}

bool ComboEditor::takeMenu(const MenuOptions &options)
{
    QStringList key;
    for (const ItemOption &item : options.items()) {
        key << item.id << item.name << item.categoryId.value_or(QString())
            << QString::number(item.isActive);
        for (const SizeOption &size : item.sizes)
            key << size.label << QString::number(size.price.value());
    }
    for (const auto &[id, name] : options.categories())
        key << id << name;
    const QString signature = key.join(QChar(0x1f));
    if (signature == m_menuSignature)
        return false;
    m_menuSignature = signature;
    *m_menu = options;
    return true;
}

void ComboEditor::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    m_formDraft->setTranslator(t);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    m_canEdit = authz.can(kEditRight);
    m_branchId = m_watcher.watch(state::currentScopeProvider).branchId;
    const bool menuArrived = takeMenu(m_watcher.watch(menuOptionsProvider));
    (void)m_watcher.watch(state::formatProvider);

    if (!isNew()) {
        const auto answer = m_watcher.watch(comboProvider(m_comboId));
        const api::Combo *combo = answer.value();
        if (!combo && answer.isLoading() && !answer.hasError()) {
            buildSkeleton();
            return;
        }
        if (!combo || (answer.hasError() && !answer.isLoading())) {
            if (!combo || !m_seededId) {
                buildLoadError(answer.error(), answer.isLoading());
                return;
            }
        }
        if (combo) {
            if (m_seededId && *m_seededId == combo->id) {
                if (combo != m_loaded.value()) {
                    m_loaded = answer;
                    // With nothing unsaved, the page is made again for the newer record (its
                    // picture too).
                    if (!dirty()) {
                        m_frameSignature.clear();
                        m_formDraft->reset();
                    }
                    // The form (windows too) refills while untouched and keeps its typing
                    // otherwise; the slots likewise, compared with the newer record.
                    loadOfferRecord(*m_formDraft, combo->toJson(), t);
                    fillSizeLines();
                    m_econBody = draft().economicsBody(*m_formDraft);
                }
            } else {
                seed(*combo);
                m_loaded = answer;
                m_frameSignature.clear();
            }
        }
    }
    if (menuArrived) {
        fillSizeLines();
        m_slotsShown.clear();
    }
    buildForm();
}

void ComboEditor::seed(const api::Combo &combo)
{
    m_formDraft->reset();
    m_formDraft->load(combo.toJson());
    fillSizeLines();
    m_pendingImage.reset();
    m_seededId = combo.id;
    m_econTimer->stop();
    m_econBody = draft().economicsBody(*m_formDraft);
}

void ComboEditor::discard()
{
    const api::Combo *combo = m_loaded.value();
    if (!combo)
        return;
    m_econTimer->stop();
    seed(*combo);
    ++m_imageTick;
    m_showErrors = false;
    m_frameSignature.clear();
    buildForm();
}

void ComboEditor::goBack()
{
    m_navigator->go(backPath());
}

void ComboEditor::setPendingImage(std::optional<kit::DashPickedFile> file)
{
    m_pendingImage = std::move(file);
    refresh();
}

void ComboEditor::setFrame(QWidget *frame)
{
    if (m_frame) {
        m_frame->hide();
        m_frame->deleteLater();
    }
    m_frame = frame;
    m_layout->addWidget(frame);
    frame->show();
}

void ComboEditor::buildSkeleton()
{
    const QString signature = QStringLiteral("skeleton");
    if (m_frameSignature == signature)
        return;
    m_frameSignature = signature;
    m_scaffold = nullptr;
    QWidget *body = comboSkeletonBody();
    kit::DashPageHeaderSpec header;
    header.subtitleWidget = new kit::DashSkeleton(224, 28);
    header.onBack = [this] { goBack(); };
    header.onBackIntent = [this] { warmCombosList(m_container); };
    auto *frame = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Full);
    frame->setObjectName(QStringLiteral("combo-skeleton"));
    setFrame(frame);
}

void ComboEditor::buildLoadError(std::exception_ptr error, bool retrying)
{
    const state::Translator t = m_container.read(state::tProvider);
    const QString signature = QStringLiteral("error|%1|%2").arg(retrying).arg(t.language());
    if (m_frameSignature == signature)
        return;
    m_frameSignature = signature;
    m_scaffold = nullptr;
    auto *panel = new kit::DashErrorState(
        error ? state::errorMessage(error, t) : QString(),
        [this] { m_container.invalidate(comboProvider(m_comboId)); }, retrying, true, nullptr,
        t(QStringLiteral("combos.loadError")), t(QStringLiteral("common.retry")));
    panel->setObjectName(QStringLiteral("combo-load-error"));
    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("combos.title"));
    header.onBack = [this] { goBack(); };
    header.onBackIntent = [this] { warmCombosList(m_container); };
    setFrame(new kit::DashPageScaffold(std::move(header), panel, kit::DashPageWidth::Full));
}

void ComboEditor::formChanged()
{
    m_econTimer->start();
    refresh();
}

void ComboEditor::refresh()
{
    if (!m_scaffold)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    m_scaffold->setTitle(title());

    // Pills.
    while (QLayoutItem *item = m_pills->layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto pill = [this](const QString &text, design::DashTone tone) {
        auto *badge = new kit::DashBadge(text, tone);
        badge->setAccessibleName(text);
        m_pills->layout()->addWidget(badge);
    };
    pill(t(isFixedDraft(draft().slots_) ? QStringLiteral("combos.fixedBundle")
                                        : QStringLiteral("combos.mealDeal")),
         design::DashTone::Info);
    if (!m_formDraft->flag(QStringLiteral("active")))
        pill(t(QStringLiteral("common.inactive")), design::DashTone::Neutral);
    if (!m_canEdit)
        pill(t(QStringLiteral("combos.readOnly")), design::DashTone::Neutral);
    static_cast<QHBoxLayout *>(m_pills->layout())->addStretch(1);

    // The form's fields with an error are marks the first-invalid scroll finds, in form order.
    for (const state::FormField &field : m_formDraft->spec().fields)
        if (QWidget *widget = m_formView->fieldWidget(field.key))
            markInvalid(widget, m_formDraft->error(field.key).has_value());
    refreshEditors();
    refreshPriceCheck();
    refreshBar();
}

void ComboEditor::refreshEditors()
{
    const MenuOptions options = m_container.read(menuOptionsProvider);
    const state::Translator t = m_container.read(state::tProvider);

    // The category select follows the menu's categories.
    QStringList categoryKey{t.language()};
    for (const auto &[id, name] : options.categories())
        categoryKey << id << name;
    const QString categorySignature = categoryKey.join(QChar(0x1f));
    if (categorySignature != m_categorySignature) {
        m_categorySignature = categorySignature;
        std::vector<kit::DashOption> choices{
            kit::dashOption(QString(), t(QStringLiteral("combos.noCategory")))};
        for (const auto &[id, name] : options.categories())
            choices.push_back(kit::dashOption(id, name));
        m_formView->setOptions(QStringLiteral("category"), std::move(choices));
    }

    // The lines' choices follow the menu; they are given again only when it changed.
    const QString slotsShown = m_menuSignature + QChar(0x1e) + t.language();
    if (slotsShown != m_slotsShown) {
        m_slotsShown = slotsShown;
        setComboSlotOptions(*m_slotLines, *m_menu, m_container.read(state::formatProvider));
        m_slotLines->refresh();
    }
    m_slotLines->setEditable(m_canEdit);
    // Only a refusal of the list itself (no slot) marks the section: a line's stands under its
    // field, which the form view brings into sight.
    markInvalid(m_slotsBox, m_formDraft->error(slotKeys::slotList).has_value()
                                && !m_formDraft->firstEntryError(slotKeys::slotList));
    setWindowBranches(*m_windowLines, options.branches(), t);
    m_windowLines->setEditable(m_canEdit);
    markInvalid(m_windowsBox, m_formDraft->error(QStringLiteral("windows")).has_value());
}

void ComboEditor::refreshPriceCheck()
{
    if (!m_priceCheck)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    const MenuOptions options = m_container.read(menuOptionsProvider);
    QString scope;
    if (!m_branchId)
        scope = t(QStringLiteral("combos.econ.orgPrices"));
    else
        scope = options.branchName(m_branchId).value_or(QStringLiteral("—"));
    const std::optional<QString> key
        = m_econBody ? std::optional(comboEconomicsKey(*m_econBody, m_branchId)) : std::nullopt;
    const ComboDraft shown = draft();
    const QList<SlotDraft> slotList = shown.slots_;
    m_priceCheck->check(
        key, !key && shown.figuresRefused(*m_formDraft), scope,
        [options](const QString &id) { return options.itemName(id); },
        [slotList](const QString &id) -> std::optional<QString> {
            for (const SlotDraft &slot : slotList) {
                if (slot.id && *slot.id == id && !slot.name.isEmpty())
                    return slot.name;
            }
            return std::nullopt;
        });
}

void ComboEditor::refreshBar()
{
    m_leaveGuard->setDirty(m_canEdit && !m_deleted && dirty());
    if (m_saveBar)
        m_saveBar->setState(isNew(), dirty(), saving());
}

bool ComboEditor::guardsLeaving() const
{
    return m_leaveGuard->dirty();
}

kit::DashButton *ComboEditor::saveButton() const
{
    return m_saveBar ? m_saveBar->saveButton() : nullptr;
}

kit::DashButton *ComboEditor::discardButton() const
{
    return m_saveBar ? m_saveBar->discardButton() : nullptr;
}

QWidget *ComboEditor::saveBar() const
{
    return m_saveBar;
}

void ComboEditor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void ComboEditor::arrange(bool rebuilt)
{
    if (!m_scaffold || !m_priceCheck)
        return;
    const bool wide = width() >= kWideBreak;
    // A rebuilt form holds the price check in neither column yet.
    if (rebuilt || wide != m_wide) {
        m_wide = wide;
        m_sideScroll->setVisible(wide);
        auto *sideColumn = static_cast<QVBoxLayout *>(m_sideScroll->widget()->layout());
        if (wide) {
            m_sections->removeWidget(m_priceCheck);
            sideColumn->insertWidget(0, m_priceCheck);
        } else {
            sideColumn->removeWidget(m_priceCheck);
            // Before the closing room at the end of the sections.
            m_sections->insertWidget(m_sections->count() - 1, m_priceCheck);
        }
        m_priceCheck->show();
    }
}

void ComboEditor::submit()
{
    const bool canEditNow = m_container.read(state::authzProvider).can(kEditRight);
    if (!canEditNow || saving() || !m_formView)
        return;
    if (!isNew() && !dirty())
        return;
    m_showErrors = true;
    // The form's checks show under its fields, the slots' under theirs; a second press while a
    // save runs sends nothing.
    if (!m_formView->submit()) {
        const state::Translator t = m_container.read(state::tProvider);
        kit::DashToast::error(this, t(QStringLiteral("combos.fixErrors")));
        refresh();
        // The form view brought its first refusal into sight; the marks of the fields beside it
        // (the windows, a slot list without a slot) are found next.
        if (m_formDraft->firstError() != slotKeys::slotList.name()
            || !m_formDraft->firstEntryError(slotKeys::slotList)) {
            QPointer<ComboEditor> self(this);
            QTimer::singleShot(0, this, [self] {
                if (self)
                    scrollToFirstInvalid(self);
            });
        }
        return;
    }
    refresh();
    platform::runDetached(runComboSave(QPointer<ComboEditor>(this), &m_container, m_navigator,
                                       comboToastContext(this), m_comboId,
                                       draft().toWire(*m_formDraft), draft(), m_pendingImage),
                          "save the combo");
}

void ComboEditor::remove()
{
    if (isNew() || !m_canEdit)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    state::TranslateOptions options;
    options.args["name"] = m_formDraft->text(QStringLiteral("name")).toStdString();
    pages::confirmThen(this, t(QStringLiteral("combos.deleteTitle"), options),
                       t(QStringLiteral("combos.deleteBody")), t(QStringLiteral("common.delete")),
                       t(QStringLiteral("common.cancel")), true, [this] {
                           QPointer<ComboEditor> self(this);
                           platform::runDetached(runComboDelete(self, &m_container,
                                                                comboToastContext(self), m_comboId),
                                                 "delete the combo");
                       });
}

} // namespace velto::offers
