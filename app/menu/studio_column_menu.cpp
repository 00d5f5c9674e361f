#include "menu/studio_column_menu.h"

#include "menu/data/studio_drafts.h"

#include "pages/dialog_frame.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/popover.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "state/format/menu_text.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace velto::menu {

namespace {

QString columnMenuLabel(const state::Translator &t, const GridBlock &block)
{
    return block.label.isEmpty() ? t(QStringLiteral("modeling.grid.untitledSize")) : block.label;
}

} // namespace

std::optional<double> scaleFactorOf(const QString &text)
{
    const double factor = state::jsNumber(state::latinDigits(text));
    if (!std::isfinite(factor) || factor <= 0)
        return std::nullopt;
    return factor;
}

GridBlocks applyScaleChoice(const GridBlocks &blocks, const QString &targetKey,
                            const ScaleChoice &choice, const state::ScaleQty &scaleQty)
{
    if (choice.from == targetKey)
        return scaleColumn(blocks, targetKey, choice.factor, scaleQty);
    return copyColumn(blocks, choice.from, targetKey, choice.factor, scaleQty);
}

StudioScaleDialog::StudioScaleDialog(const state::Translator &t, const GridBlocks &blocks,
                                     const GridBlockPtr &target, kit::DashOverlayRoute *route,
                                     QWidget *parent)
    : QWidget(parent)
    , m_t(t)
    , m_route(route)
    , m_from(target->key)
{
    setObjectName(QStringLiteral("studio-scale-dialog"));
    pages::DialogFrameSpec spec;
    state::TranslateOptions sized;
    sized.args["size"] = target->label.toStdString();
    spec.title = t(QStringLiteral("modeling.grid.scaleTitle"), sized);
    spec.description = t(QStringLiteral("modeling.grid.scaleDesc"));
    spec.cancelLabel = t(QStringLiteral("common.cancel"));
    spec.submitLabel = t(QStringLiteral("modeling.grid.apply"));
    spec.submitKey = QStringLiteral("studio-scale-apply");
    spec.onSubmit = [this] { apply(); };
    const pages::DialogFrame frame = pages::buildDialogFrame(this, route, std::move(spec));

    std::vector<kit::DashOption> options;
    for (const GridBlockPtr &block : blocks)
        options.push_back(kit::dashOption(block->key, columnMenuLabel(t, *block)));
    m_fromField = new kit::DashSelectField(std::move(options),
                                           t(QStringLiteral("modeling.grid.scaleFrom")));
    m_fromField->select()->setValue(m_from);
    m_fromField->select()->setOnChanged([this](const QVariant &value) {
        m_from = value.toString();
        m_fromField->select()->setValue(m_from);
    });
    frame.column->addWidget(m_fromField);

    m_factorField = new kit::DashTextField;
    m_factorField->setLabel(t(QStringLiteral("modeling.grid.factor")));
    m_factorField->input()->setLabel(t(QStringLiteral("modeling.grid.factor")));
    m_factorField->input()->setTextDirection(Qt::LeftToRight);
    m_factorField->setValue(m_factorText);
    m_factorField->setOnChanged([this](const QString &text) {
        m_factorText = text;
        if (m_error) {
            m_error.reset();
            m_factorField->setErrorText(std::nullopt);
        }
    });
    m_factorField->input()->setOnSubmitted([this](const QString &) { apply(); });
    frame.column->addWidget(m_factorField);
}

void StudioScaleDialog::apply()
{
    const std::optional<double> factor = scaleFactorOf(m_factorText);
    if (!factor) {
        m_error = m_t(QStringLiteral("modeling.grid.factorInvalid"));
        m_factorField->setErrorText(m_error);
        return;
    }
    if (m_route)
        m_route->pop(QVariant(QVariantList{m_from, *factor}));
}

kit::DashOverlayRoute *showScaleDialog(QWidget *context, const state::Translator &t,
                                       const GridBlocks &blocks, const GridBlockPtr &target)
{
    return kit::showDashDialog(context, [t, blocks, target](kit::DashOverlayRoute *route) {
        return new StudioScaleDialog(t, blocks, target, route);
    });
}

std::optional<ScaleChoice> scaleChoiceOf(const std::optional<QVariant> &result)
{
    if (!result)
        return std::nullopt;
    const QVariantList pair = result->toList();
    if (pair.size() != 2)
        return std::nullopt;
    return ScaleChoice{pair[0].toString(), pair[1].toDouble()};
}

StudioColumnMenu::StudioColumnMenu(const state::Translator &t, state::ScaleQty scaleQty,
                                   QWidget *parent)
    : QWidget(parent)
    , m_t(t)
    , m_scaleQty(std::move(scaleQty))
{
    setObjectName(QStringLiteral("studio-column-menu"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_trigger = new kit::DashIconButton(QStringLiteral("more-horizontal"),
                                        t(QStringLiteral("modeling.grid.columnActions")));
    m_trigger->setVariant(kit::DashButtonVariant::Ghost);
    m_trigger->setIconSizePx(16);
    m_trigger->setFixedSize(32, 32);
    m_trigger->setShowTooltip(true);
    row->addWidget(m_trigger);
    m_menu = new kit::DashMenu(m_trigger, {});
    m_menu->setObjectName(QStringLiteral("studio-column-actions"));
    // Both lists open at the same place, at the trigger's end.
    m_copyMenu = new kit::DashMenu(m_trigger, {});
    m_copyMenu->setObjectName(QStringLiteral("studio-column-copy"));
    // The rows are made when the list opens, not at every keystroke that hands new inputs.
    m_trigger->setAction([this] {
        if (!m_menu->controller()->isOpen())
            m_menu->setItems(entries());
        m_menu->controller()->toggle();
    });
}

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
    if (!m_block)
        return {};
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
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
    left.enabled = m_index > 0;
    left.onTap = move(-1);
    items.push_back(left);
    kit::DashMenuItem right;
    right.label = m_t(QStringLiteral("modeling.grid.moveRight"));
    right.icon = kit::DashDirectionalIcon::arrowForward().in(direction);
    right.enabled = m_index < m_blocks.size() - 1;
    right.onTap = move(+1);
    items.push_back(right);
    if (!m_locked) {
        items.push_back(kit::DashMenuItem::separator());
        kit::DashMenuItem copy;
        copy.label = m_t(QStringLiteral("modeling.grid.copyFrom"));
        copy.trailing = QStringLiteral("›");
        copy.icon = QStringLiteral("copy");
        copy.enabled = m_blocks.size() > 1;
        copy.onTap = [self] {
            if (self)
                self->openCopyMenu();
        };
        items.push_back(copy);
        kit::DashMenuItem scale;
        scale.label = m_t(QStringLiteral("modeling.grid.scale"));
        scale.icon = QStringLiteral("scaling");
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
        if (block->key == target)
            continue;
        kit::DashMenuItem item;
        item.label = columnMenuLabel(m_t, *block);
        const QString from = block->key;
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
        if (!self || !self->isVisible() || !self->m_block)
            return;
        const QString target = self->m_block->key;
        self->m_scaleRoute = showScaleDialog(self, self->m_t, self->m_blocks, self->m_block);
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
