/*
 * Keeps the combo editing page in step with the providers it watches. apply() runs once at
 * construction and again as the watcher's callback, and shows one of three frames: skeleton, load
 * error or form. A signature string records what the current frame was built for, so an unchanged
 * state rebuilds nothing, while newer records and menus go into the form already shown. The width
 * comes separately, from the editor's own layout, and decides in arrange() whether the price check
 * stands beside the form or inside it.
 */
#include "offers/combo_editor.h"
#include "offers/combo_editor_steps.h"

#include "offers/combo_form.h"
#include "offers/combo_price_check.h"
#include "offers/data/combo_queries.h"
#include "offers/data/combo_validation.h"
#include "offers/data/deal_queries.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/page.h"
#include "kit/toast.h"
#include "pages/confirm.h"
#include "pages/read_mark.h"
#include "platform/future.h"
#include "shell/services.h"
#include "state/authz/authz.h"
#include "state/authz/gates.h"
#include "state/authz/state.h"
#include "state/catalog/menu_items.h"
#include "state/data/core_providers.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/memory/list_memory.h"
#include "state/scope/state.h"

#include <QCoroTask>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace velto::offers {

namespace {

QScrollArea *comboScroller(QWidget *content)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so the form lays itself out for its column rather
    // than for its own size hint.
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    // The scroll area becomes the content's parent and deletes it with itself.
    scroll->setWidget(content);
    return scroll;
}

// The editor's column: tells the editor the width it is about to lay out before anything inside is
// placed, so the columns are chosen for that width at the first layout as at each resize.
class WidthFirstLayout : public QVBoxLayout
{
public:
    WidthFirstLayout(QWidget *parent, std::function<void(int)> given)
        : QVBoxLayout(parent)
        , m_given(std::move(given))
    {}

    void setGeometry(const QRect &rect) override
    {
        m_given(rect.width());
        QVBoxLayout::setGeometry(rect);
    }

private:
    std::function<void(int)> m_given;
};

} // namespace

ComboEditor::ComboEditor(platform::ProviderContainer &container,
                         std::shared_ptr<platform::widgets::PageNavigator> navigator,
                         QString comboId, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { apply(); })
    , m_comboId(std::move(comboId))
    , m_menu(std::make_shared<MenuOptions>())
{
    setObjectName(QStringLiteral("combo-editor"));
    // Called at each layout pass, also while the skeleton or the error is shown. arrange() then
    // does nothing, but the width is kept for the form made later.
    m_layout = new WidthFirstLayout(this, [this](int width) {
        m_givenWidth = width;
        arrange();
    });
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Over the form: the combo and the menu's prices kept from an earlier answer; the price
    // check marks its own figures.
    m_readMark = new pages::ReadMarkLine(container, [this] {
        std::vector<pages::ShownRead> reads{state::menuOptionItemsProvider,
                                            offersCategoriesProvider};
        // A new combo has no stored record to read, so only the two menu reads count.
        if (!isNew())
            reads.emplace_back(comboProvider(m_comboId));
        return reads;
    });
    m_layout->addWidget(m_readMark);
    // Has to come last: setFrame() adds the frame to m_layout, below the read mark.
    apply();
}

ComboEditor::~ComboEditor() = default;

bool ComboEditor::isNew() const
{
    return m_comboId == QLatin1String("new");
}

QString ComboEditor::title() const
{
    // buildForm() sets m_form before it asks for the header, so a form's header starts with the
    // form's own title. The general words serve only while there is no form.
    if (m_form)
        return m_form->title();
    const state::Translator t = m_container.read(state::tProvider);
    return t(isNew() ? QStringLiteral("combos.new") : QStringLiteral("combos.title"));
}

QString ComboEditor::backPath() const
{
    return m_container.read(state::dashListMemoryProvider)
        ->backTarget(comboListPath() + QLatin1Char('/') + m_comboId, comboListPath());
}

// Compares menus by a string joined from the fields listed here, so a menu answered again with the
// same content does not disturb the form. A field left out of the key changes without the form
// being told. An empty first menu joins to an empty string, equal to the initial signature, and
// answers false.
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
    // The separator keeps neighbouring fields apart: without it "ab", "c" and "a", "bc" would give
    // the same key.
    const QString signature = key.join(QChar(0x1f));
    if (signature == m_menuSignature)
        return false;
    // The menu is then copied into the shared object instead of swapping the pointer, because the
    // form holds the same object. It sees the new content at once, but needs menuChanged() to
    // follow it.
    m_menuSignature = signature;
    *m_menu = options;
    return true;
}

void ComboEditor::apply()
{
    (void)m_watcher.watch(state::tProvider);
    // The watches whose result is dropped are there only so that a change of language, scope or
    // format runs apply() again.
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    m_canEdit = authz.can(comboEditRight());
    (void)m_watcher.watch(state::currentScopeProvider);
    const bool menuArrived = takeMenu(m_watcher.watch(menuOptionsProvider));
    (void)m_watcher.watch(state::formatProvider);

    bool newer = false;
    if (!isNew()) {
        const auto answer = m_watcher.watch(comboProvider(m_comboId));
        const api::Combo *combo = answer.value();
        // Only a first load shows the skeleton. A retry after a failure is loading and still has
        // its error, so it falls through to the error panel, marked as retrying.
        if (!combo && answer.isLoading() && !answer.hasError()) {
            buildSkeleton();
            return;
        }
        // A failed refresh of a combo already shown keeps the form.
        if (!combo || (answer.hasError() && !answer.isLoading() && !m_form)) {
            buildLoadError(answer.error(), answer.isLoading());
            return;
        }
        // Compares addresses, not contents: a record at another address counts as newer.
        if (combo != m_loaded.value()) {
            m_loaded = answer;
            newer = true;
        }
    }
    // A form just made has already taken the record and the menu, so only a form that was kept is
    // handed them below. m_loaded must be set before this call, since buildForm() fills the form
    // from it.
    const bool made = buildForm();
    if (!made && newer)
        m_form->take(*m_loaded.value());
    if (!made && menuArrived)
        m_form->menuChanged();
    m_form->refreshEditors();
    m_form->refreshPriceCheck();
    refreshHeader();
}

void ComboEditor::goBack()
{
    m_navigator->go(backPath());
}

void ComboEditor::deleted()
{
    // Gone from the service: its edits are no longer worth asking about.
    if (m_form)
        m_form->discard();
    goBack();
}

void ComboEditor::setFrame(QWidget *frame)
{
    // The old frame is hidden at once, so that two frames never share the column, but deleted only
    // from the event loop: the call may come from a control inside it, such as the retry button.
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
    // Without a scaffold refreshHeader() and arrange() return early, so neither touches the form's
    // frame while it waits to be deleted.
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
    // Retrying is part of the signature, so pressing retry makes the panel again in its busy
    // state, and once more if the retry fails.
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

bool ComboEditor::buildForm()
{
    const state::Translator t = m_container.read(state::tProvider);
    const QString signature = QStringLiteral("form|%1|%2").arg(t.language()).arg(m_canEdit);
    if (m_frameSignature == signature && m_form)
        return false;
    m_frameSignature = signature;
    // A form made again (other words, other rights) keeps the typing and the place the user was
    // at instead of jumping to the top.
    const int keptScroll = m_mainScroll && m_form ? m_mainScroll->verticalScrollBar()->value() : 0;
    // setFrame() only schedules the old frame's deletion, so the form in it can still be read for
    // its edits and silenced afterwards.
    QPointer<ComboForm> before = m_form;
    auto *form = new ComboForm(m_container, m_navigator, m_comboId, m_menu, m_canEdit);
    // The record goes in first and the edits over it; the other way round the stored values would
    // arrive after the typing.
    if (const api::Combo *combo = m_loaded.value())
        form->take(*combo);
    if (before)
        form->takeEdits(*before);
    form->setOnShown([this] { refreshHeader(); });
    // Set before the header and the columns are built, as both read m_form.
    m_form = form;

    kit::DashPageHeaderSpec header = formHeader();
    QWidget *body = buildColumns();
    m_scaffold = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Full, true);
    m_scaffold->setObjectName(QStringLiteral("combo-frame"));
    setFrame(m_scaffold);
    // The form made before is gone with its frame; it asks nothing from now on.
    if (before)
        before->setOnShown({});
    // The new form has a new price check that is in neither column, so the placement remembered
    // for the old one must not count.
    arrange(true);
    if (keptScroll > 0)
        comboScrollBackTo(m_mainScroll->verticalScrollBar(), keptScroll);
    return true;
}

kit::DashPageHeaderSpec ComboEditor::formHeader()
{
    const state::Translator t = m_container.read(state::tProvider);
    m_pills = new QWidget;
    // The new pill row is empty. With the old signature kept, refreshHeader() would find nothing
    // changed and leave it so.
    m_pillsSignature.clear();
    m_pills->setObjectName(QStringLiteral("combo-pills"));
    auto *pillRow = new QHBoxLayout(m_pills);
    pillRow->setContentsMargins(0, 0, 0, 0);
    pillRow->setSpacing(6);

    kit::DashPageHeaderSpec header;
    header.title = title();
    header.subtitleWidget = m_pills;
    header.onBack = [this] { goBack(); };
    header.onBackIntent = [this] { warmCombosList(m_container); };
    // The old button goes with its frame, so the pointer is cleared even when no new button
    // follows.
    m_delete = nullptr;
    if (!isNew() && m_canEdit) {
        m_delete = new kit::DashButton(t(QStringLiteral("common.delete")));
        m_delete->setObjectName(QStringLiteral("combo-delete"));
        m_delete->setIcon(QStringLiteral("trash-2"));
        m_delete->setVariant(kit::DashButtonVariant::OutlineDanger);
        m_delete->setButtonSize(kit::DashButtonSize::Compact);
        m_delete->setAction([this] { remove(); });
        header.actions = {m_delete};
    }
    return header;
}

// The form becomes a descendant of m_mainScroll. That is why buildForm() may follow this plain
// pointer as long as m_form, which clears itself, is still set.
QWidget *ComboEditor::buildColumns()
{
    auto *sideBox = new QWidget;
    auto *sideColumn = new QVBoxLayout(sideBox);
    sideColumn->setContentsMargins(0, 0, 0, kit::DashSaveBar::reservedHeight());
    // Keeps the price check at the top: arrange() inserts it at index 0, before this stretch.
    sideColumn->addStretch(1);
    // The form scrolls in the sections' column: its save bar floats over that column, clear of
    // its scrollbar and of the price check beside it.
    m_mainScroll = comboScroller(m_form);
    m_sideScroll = comboScroller(sideBox);
    m_sideScroll->setFixedWidth(320);
    auto *body = new QWidget;
    auto *columns = new QHBoxLayout(body);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(24);
    columns->addWidget(m_mainScroll, 1);
    columns->addWidget(m_sideScroll, 0);
    return body;
}

void ComboEditor::refreshHeader()
{
    if (!m_scaffold || !m_form)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    m_scaffold->setTitle(title());
    // The kind comes first and is always there. An inactive combo opened without the edit right
    // shows three pills: kind, inactive, read-only.
    std::vector<std::pair<QString, design::DashTone>> pills{
        {t(isFixedDraft(m_form->slotsDraft().slots_) ? QStringLiteral("combos.fixedBundle")
                                                     : QStringLiteral("combos.mealDeal")),
         design::DashTone::Info}};
    if (!m_form->draft().flag(comboKeys::active.name()))
        pills.emplace_back(t(QStringLiteral("common.inactive")), design::DashTone::Neutral);
    if (!m_canEdit)
        pills.emplace_back(t(QStringLiteral("combos.readOnly")), design::DashTone::Neutral);
    // Told at every value and state change: pills made again each time would show a turn later
    // and lay the header (and all under it) out and paint it twice.
    QStringList key;
    for (const auto &[text, tone] : pills)
        key << text << QString::number(int(tone));
    const QString signature = key.join(QChar(0x1f));
    if (signature == m_pillsSignature)
        return;
    m_pillsSignature = signature;
    // takeAt() gives up ownership, so item and badge are both deleted here. The closing stretch is
    // an item without a widget, and deleting null does nothing.
    while (QLayoutItem *item = m_pills->layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const auto &[text, tone] : pills) {
        auto *badge = new kit::DashBadge(text, tone);
        badge->setAccessibleName(text);
        m_pills->layout()->addWidget(badge);
    }
    static_cast<QHBoxLayout *>(m_pills->layout())->addStretch(1);
}

// Moves the single price check between the side column and the form, and only when the width
// crosses kWideBreak. From 1300 to 1100 nothing happens; from 1100 to 1000 the check moves into
// the form and the side column is hidden.
void ComboEditor::arrange(bool rebuilt)
{
    if (!m_scaffold || !m_form)
        return;
    ComboPriceCheck *check = m_form->priceCheck();
    if (rebuilt)
        m_placed = false;
    // A page is made before it is placed: until the editor is given its width the price check
    // waits, hidden, in neither column, so that no layout is spent on a guess.
    if (m_givenWidth < 0) {
        if (!m_placed) {
            m_sideScroll->hide();
            check->hide();
            // A parent but no layout: the check has an owner and cannot show as a window of its
            // own while it waits.
            check->setParent(m_sideScroll->widget());
        }
        return;
    }
    // The break itself counts as wide: 1024 gives two columns, 1023 one.
    const bool wide = m_givenWidth >= kWideBreak;
    if (m_placed && wide == m_wide)
        return;
    m_placed = true;
    m_wide = wide;
    m_sideScroll->setVisible(wide);
    auto *sideColumn = static_cast<QVBoxLayout *>(m_sideScroll->widget()->layout());
    if (wide) {
        // The holder gives the check up before the other takes it, in both branches. On a first
        // narrow placement it is in no layout yet, and removeWidget() changes nothing.
        m_form->holdPriceCheck(false);
        sideColumn->insertWidget(0, check);
    } else {
        sideColumn->removeWidget(check);
        m_form->holdPriceCheck(true);
    }
    // Needed after the moves: the waiting branch hid the check, and setParent() hides a widget as
    // well.
    check->show();
}

void ComboEditor::remove()
{
    // The delete button exists only under these conditions, but remove() is public and checks them
    // itself.
    if (isNew() || !m_canEdit || !m_form)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    state::TranslateOptions options;
    // The question names the combo as the form's draft has it, which may differ from the stored
    // record.
    options.args["name"] = m_form->draft().text(comboKeys::name.name()).toStdString();
    pages::confirmThen(this, t(QStringLiteral("combos.deleteTitle"), options),
                       t(QStringLiteral("combos.deleteBody")), t(QStringLiteral("common.delete")),
                       t(QStringLiteral("common.cancel")), true, [this] {
                           // The deletion runs detached and may outlast the editor, so it gets a
                           // pointer that clears itself. The container is handed over separately
                           // and need not be reached through the editor.
                           QPointer<ComboEditor> self(this);
                           platform::runDetached(runComboDelete(self, &m_container,
                                                                comboToastContext(self), m_comboId),
                                                 "delete the combo");
                       });
}

} // namespace velto::offers
