/*
 * Builds the action list of one size column and turns each action into a new list of blocks passed
 * to the owner's callback. The owner pushes the current block, its index and the whole list in
 * through setInputs; the rows are made from these when the trigger opens the list. Moving, copying
 * and removing run straight from a row, while scaling goes through a form dialog whose route
 * result is a two-item list, packed by the form's save step and unpacked by scaleChoiceOf. Actions
 * remember size keys, not positions, and look them up in the blocks held when they run. Callbacks
 * that may run later hold the widget through a QPointer and check it first.
 */
#include "menu/studio_column_menu.h"

#include "menu/data/studio_drafts.h"
#include "pages/declared_dialogs.h"

#include "pages/form_view.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/popover.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "state/format/number_kinds.h"
#include "state/format/size_names.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::menu {

namespace {

// Shared by the copy list and the dialog's source options, so a size reads the same in both. An
// empty label gets a translated placeholder instead of a blank row.
QString columnMenuLabel(const state::Translator &t, const GridBlock &block)
{
    // The reserved one-size label and the common names read as the interface says them.
    return block.label.isEmpty() ? t(QStringLiteral("modeling.grid.untitledSize"))
                                 : state::sizeName(t, block.label);
}

// No upper bound of its own: only the quantity grammar's largest figure.
state::NumberRules scaleFactorRules()
{
    state::NumberRules rules = state::quantityRules();
    // A factor of 0 is refused here, so the value and the refusal below agree on it: both read the
    // text with these same rules.
    rules.allowZero = false;
    return rules;
}

} // namespace

// Gives a number only when the reading succeeded, so a caller never gets a partial value from
// refused text.
std::optional<double> scaleFactorOf(const QString &text)
{
    const state::TypedValue<double> read = state::readQuantity(text, scaleFactorRules());
    return read.ok() ? read.value : std::nullopt;
}

std::optional<QString> scaleFactorRefusal(const QString &text)
{
    const state::TypedValue<double> read = state::readQuantity(text, scaleFactorRules());
    // The result is a translation key, not finished text. The two refusals singled out take the
    // key the quantity grammar has for them; every other one falls to the dialog's general key,
    // including any kind added to the enum later.
    switch (read.refusal) {
    case state::NumberRefusal::None:
        return std::nullopt;
    case state::NumberRefusal::CommaDecimal:
    case state::NumberRefusal::TooLarge:
        // "1,5" is not one and a half here: say so rather than "not a number".
        return QString::fromLatin1(
            state::numberRefusalKey(state::NumberKind::Quantity, read.refusal));
    default:
        return QStringLiteral("modeling.grid.factorInvalid");
    }
}

// Returns a new list and leaves the choice of operation to a key comparison. With target "a", a
// choice of {"a", 2} doubles a's own lines through scaleColumn, while {"b", 0.5} brings b's lines
// into a at half quantity through copyColumn.
GridBlocks applyScaleChoice(const GridBlocks &blocks, const QString &targetKey,
                            const ScaleChoice &choice, const state::ScaleQty &scaleQty)
{
    if (choice.from == targetKey)
        return scaleColumn(blocks, targetKey, choice.factor, scaleQty);
    return copyColumn(blocks, choice.from, targetKey, choice.factor, scaleQty);
}

namespace {

state::FormSpec scaleForm(const state::Translator &t, const GridBlocks &blocks,
                          const GridBlockPtr &target)
{
    // The target is among the sources too. It has to be: the select starts at the target's key,
    // and picking it is how a column is scaled from itself.
    std::vector<state::FieldOption> sources;
    for (const GridBlockPtr &block : blocks)
        sources.push_back(state::FieldOption{block->key, {}, columnMenuLabel(t, *block)});
    state::FormSpec spec;
    // The form opens on the target with factor 1, which is a valid choice as it stands. The factor
    // is read as a quantity under the same rules its check uses, so what passes the check is also
    // what the form can convert.
    spec.fields = {
        state::selectField(scaleKeys::from, QStringLiteral("modeling.grid.scaleFrom"),
                           std::move(sources))
            .startingAt(target->key),
        state::numberField(scaleKeys::factor, QStringLiteral("modeling.grid.factor"))
            .startingAt(QStringLiteral("1"))
            .leftToRight()
            .readsAs(state::NumberKind::Quantity, scaleFactorRules())
            .check([](const QVariant &value, const state::FormDraft &) {
                // The draft is not consulted: the factor's validity does not depend on the chosen
                // source.
                return scaleFactorRefusal(value.toString());
            }),
    };
    return spec;
}

// Nothing is sent: the choice is the route's answer, and the grid applies it to the blocks it
// holds when the dialog closes.
QCoro::Task<pages::FormSaved> scaleChosen(boost::json::object body)
{
    // Null when the key is missing or holds something other than a string. The pointer looks into
    // body, which the coroutine takes by value and so keeps in its own frame until it ends.
    const boost::json::string *from
        = body.if_contains("from") ? body.at("from").if_string() : nullptr;
    // to_number also converts a figure stored as an integer, so 2 and 2.0 both come out as the
    // double 2.0.
    const std::optional<double> factor = body.contains("factor")
                                             ? std::optional(body.at("factor").to_number<double>())
                                             : std::nullopt;
    pages::FormSaved saved;
    // The order matters: source key first, factor second, since scaleChoiceOf reads them by
    // position. If either is missing the result stays unset.
    if (from && factor)
        saved.result
            = QVariantList{QString::fromUtf8(from->data(), qsizetype(from->size())), *factor};
    co_return saved;
}

pages::FormHostSpec scaleHost()
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("studio-scale-dialog");
    host.fieldPrefix = QStringLiteral("studio-scale");
    // The API handle is ignored and the body is moved on to the coroutine, so applying the form
    // makes no request.
    host.save = [](std::shared_ptr<api::DashboardApi>, boost::json::object body) {
        return scaleChosen(std::move(body));
    };
    return host;
}

pages::FormDialogSpec scaleFrame(const state::Translator &t, const GridBlockPtr &target)
{
    pages::FormDialogSpec frame;
    state::TranslateOptions sized;
    sized.args["size"] = state::sizeName(t, target->label).toStdString();
    frame.title = t(QStringLiteral("modeling.grid.scaleTitle"), sized);
    frame.description = t(QStringLiteral("modeling.grid.scaleDesc"));
    frame.saveLabel = t(QStringLiteral("modeling.grid.apply"));
    frame.saveKey = QStringLiteral("studio-scale-apply");
    return frame;
}

} // namespace

// The blocks and the target are used up here, to build the options, the starting value and the
// title. The dialog does not follow later changes to the grid; the menu makes up for that by
// applying the choice to its current blocks.
StudioScaleDialog::StudioScaleDialog(platform::ProviderContainer &container,
                                     const GridBlocks &blocks, const GridBlockPtr &target,
                                     kit::DashOverlayRoute *route, QWidget *parent)
    : FormDialog(container, route, scaleForm(container.read(state::tProvider), blocks, target),
                 scaleHost(), scaleFrame(container.read(state::tProvider), target), parent)
{}

kit::DashSelectField *StudioScaleDialog::fromField() const
{
    return form()->selectField(scaleKeys::from);
}

kit::DashTextField *StudioScaleDialog::factorField() const
{
    return form()->textField(scaleKeys::factor);
}

QString StudioScaleDialog::from() const
{
    return draft().value(scaleKeys::from);
}

std::optional<QString> StudioScaleDialog::factorError() const
{
    return draft().error(scaleKeys::factor);
}

kit::DashOverlayRoute *showScaleDialog(QWidget *context, platform::ProviderContainer &container,
                                       const GridBlocks &blocks, const GridBlockPtr &target)
{
    // The blocks and the target are captured by value, so the builder does not depend on the
    // caller's variables. The container is captured by reference and must outlive the dialog.
    return pages::showFormDialog(context,
                                 [&container, blocks, target](kit::DashOverlayRoute *route) {
                                     return new StudioScaleDialog(container, blocks, target, route);
                                 });
}

// The counterpart of scaleChosen: a result list of "b" and 1.5 becomes ScaleChoice{"b", 1.5}. No
// result means no choice.
std::optional<ScaleChoice> scaleChoiceOf(const std::optional<QVariant> &result)
{
    if (!result)
        return std::nullopt;
    // A variant that holds no list converts to an empty one, so the size check turns that case
    // away as well.
    const QVariantList pair = result->toList();
    if (pair.size() != 2)
        return std::nullopt;
    return ScaleChoice{pair[0].toString(), pair[1].toDouble()};
}

StudioColumnMenu::StudioColumnMenu(platform::ProviderContainer &container, state::ScaleQty scaleQty,
                                   QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_t(container.read(state::tProvider))
    , m_scaleQty(std::move(scaleQty))
{
    setObjectName(QStringLiteral("studio-column-menu"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_trigger = new kit::DashIconButton(QStringLiteral("more-horizontal"),
                                        m_t(QStringLiteral("modeling.grid.columnActions")));
    m_trigger->setVariant(kit::DashButtonVariant::Ghost);
    m_trigger->setIconSizePx(16);
    m_trigger->setFixedSize(32, 32);
    m_trigger->setShowTooltip(true);
    m_trigger->setObjectName(QStringLiteral("studio-column-menu-button"));
    row->addWidget(m_trigger);
    // Both menus start empty and are anchored to the same trigger; their rows are filled in just
    // before each is opened.
    m_menu = new kit::DashMenu(m_trigger, {});
    m_menu->setObjectName(QStringLiteral("studio-column-actions"));
    // Both lists open at the same place, at the trigger's end.
    m_copyMenu = new kit::DashMenu(m_trigger, {});
    m_copyMenu->setObjectName(QStringLiteral("studio-column-copy"));
    for (kit::DashMenu *menu : {m_menu, m_copyMenu}) {
        menu->setWidth(224);
        menu->setAlign(kit::DashPopoverAlign::End);
    }
    // The rows are made when the list opens, not at every keystroke that hands new inputs.
    m_trigger->setAction([this] {
        // A press that closes the list skips the rebuild, so the rows are replaced only on the way
        // to opening.
        if (!m_menu->controller()->isOpen())
            m_menu->setItems(entries());
        m_menu->controller()->toggle();
    });
}

// Qt also sends a hide event when the window is minimised, which is spontaneous, or when a parent
// is hidden, in which case isHidden() stays false for this widget. Neither of those closes
// anything; an explicit hide of this widget closes the lists and the scale dialog.
void StudioColumnMenu::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Only its own hiding: the window or the page going out of sight leaves them as they are.
    if (event->spontaneous() || !isHidden())
        return;
    for (kit::DashMenu *menu : {m_menu, m_copyMenu})
        if (menu->controller()->isOpen())
            menu->controller()->close();
    // The route is held by a QPointer, so one that has already been deleted reads as null and is
    // not popped again.
    if (m_scaleRoute)
        m_scaleRoute->pop();
}

// Stores the inputs without touching a list that is already open. The index must be the block's
// position in blocks, because entries() uses it to decide which moves are possible.
void StudioColumnMenu::setInputs(const GridBlockPtr &block, int index, const GridBlocks &blocks,
                                 bool locked, std::function<void(GridBlocks)> onChanged)
{
    m_block = block;
    m_index = index;
    m_blocks = blocks;
    m_locked = locked;
    m_onChanged = std::move(onChanged);
}

std::vector<kit::DashMenuItem> StudioColumnMenu::entries()
{
    // Before the first setInputs, or with a null block, there is no column to act on and the list
    // is empty.
    if (!m_block)
        return {};
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // The key is copied into each action, so a row keeps acting on the column it was made for even
    // if setInputs has since named another block.
    const QString key = m_block->key;
    QPointer<StudioColumnMenu> self(this);
    // Each action reads the inputs the menu holds when it runs.
    auto move = [self, key](int delta) {
        return [self, key, delta] {
            if (self && self->m_onChanged)
                self->m_onChanged(moveSizeBlock(self->m_blocks, key, delta));
        };
    };
    std::vector<kit::DashMenuItem> items;
    kit::DashMenuItem left;
    left.label = m_t(QStringLiteral("modeling.grid.moveLeft"));
    const Qt::LayoutDirection direction = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    left.icon = kit::DashDirectionalIcon::arrowBackward().in(direction);
    // With three sizes, index 0 can move only by +1 and index 2 only by -1; index 1 can do both. A
    // single size can do neither, as 0 < 0 fails in the check for the other direction.
    left.enabled = m_index > 0;
    left.onTap = move(-1);
    items.push_back(left);
    kit::DashMenuItem right;
    right.label = m_t(QStringLiteral("modeling.grid.moveRight"));
    right.icon = kit::DashDirectionalIcon::arrowForward().in(direction);
    right.enabled = m_index < m_blocks.size() - 1;
    right.onTap = move(+1);
    items.push_back(right);
    // A locked column loses copying and scaling, which change its lines, but can still be moved
    // and removed.
    if (!m_locked) {
        items.push_back(kit::DashMenuItem::separator());
        kit::DashMenuItem copy;
        copy.label = m_t(QStringLiteral("modeling.grid.copyFrom"));
        copy.trailing = QStringLiteral("›");
        copy.icon = QStringLiteral("copy");
        // The column itself is not offered as a source, so copying needs at least one other size.
        copy.enabled = m_blocks.size() > 1;
        copy.onTap = [self] {
            if (self)
                self->openCopyMenu();
        };
        items.push_back(copy);
        kit::DashMenuItem scale;
        scale.label = m_t(QStringLiteral("modeling.grid.scale"));
        scale.icon = QStringLiteral("scaling");
        scale.name = QStringLiteral("studio-column-scale");
        scale.onTap = [self] {
            if (self)
                self->openScale();
        };
        items.push_back(scale);
    }
    items.push_back(kit::DashMenuItem::separator());
    kit::DashMenuItem remove;
    remove.label = m_t(QStringLiteral("menu.removeSize"));
    remove.icon = QStringLiteral("trash-2");
    remove.destructive = true;
    remove.onTap = [self, key] {
        if (!self || !self->m_onChanged)
            return;
        // Built from the blocks held at the time of the tap, keeping their order. Removing the
        // last size hands over an empty list; a key that is already gone hands over the same sizes
        // again.
        GridBlocks rest;
        for (const GridBlockPtr &block : self->m_blocks) {
            if (block->key != key)
                rest << block;
        }
        self->m_onChanged(rest);
    };
    items.push_back(remove);
    return items;
}

std::vector<kit::DashMenuItem> StudioColumnMenu::copyEntries()
{
    std::vector<kit::DashMenuItem> items;
    if (!m_block)
        return items;
    const QString target = m_block->key;
    QPointer<StudioColumnMenu> self(this);
    for (const GridBlockPtr &block : m_blocks) {
        // The target is left out by key. Of sizes "a", "b" and "c" with target "b", the list
        // offers "a" and "c".
        if (block->key == target)
            continue;
        kit::DashMenuItem item;
        item.label = columnMenuLabel(m_t, *block);
        const QString from = block->key;
        // Source and target are fixed when the row is made, the blocks are read at the tap. The 1
        // is the factor: the copy goes through the same function as the dialog's, unscaled.
        item.onTap = [self, from, target] {
            if (self && self->m_onChanged)
                self->m_onChanged(copyColumn(self->m_blocks, from, target, 1, self->m_scaleQty));
        };
        items.push_back(item);
    }
    return items;
}

void StudioColumnMenu::openCopyMenu()
{
    // After the main list has closed, in its place.
    QPointer<StudioColumnMenu> self(this);
    // A zero timer runs once control is back in the event loop, after the tap that asked for it is
    // done. With this widget as its context it does not fire after the widget is destroyed. The
    // rows are built inside it, from the inputs of that moment.
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->m_copyMenu->setItems(self->copyEntries());
        self->m_copyMenu->controller()->open();
    });
}

void StudioColumnMenu::openScale()
{
    QPointer<StudioColumnMenu> self(this);
    QTimer::singleShot(0, this, [self] {
        // The widget may be hidden between the tap and this call. hideEvent would then have found
        // no route to pop, so without the visibility check the dialog would open for a menu that
        // is gone.
        if (!self || !self->isVisible() || !self->m_block)
            return;
        // Kept apart from m_block, which setInputs may replace while the dialog is open; the
        // scaling still lands on the size the user chose.
        const QString target = self->m_block->key;
        self->m_scaleRoute
            = showScaleDialog(self, self->m_container, self->m_blocks, self->m_block);
        // Runs for a dismissed dialog too: scaleChoiceOf then yields nothing and the blocks stay
        // as they are.
        self->m_scaleRoute->onFinished([self, target](const std::optional<QVariant> &result) {
            const std::optional<ScaleChoice> choice = scaleChoiceOf(result);
            // The blocks of this moment, which may be newer than those the dialog showed.
            if (!choice || !self || !self->m_onChanged)
                return;
            self->m_onChanged(applyScaleChoice(self->m_blocks, target, *choice, self->m_scaleQty));
        });
    });
}

} // namespace velto::menu

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kScaleOpens("studio-scale-dialog", "/menu/items/:itemId",
                                               "studio-column-menu-button", "menu-item",
                                               "studio-column-scale");

} // namespace
