/*
 * Shows a small warning-coloured pill whose popover takes a cost and saves it to the ingredient
 * catalogue. The popover's content is built on request from the stored ingredient, and the typed
 * text and busy flag live in the button, so they do not depend on that content existing. Saving
 * runs from submit, which reads the text and sets the busy flag, to a detached coroutine that
 * sends the request, marks the cached costs stale and reports back. The coroutine may outlast the
 * button, so it touches it only through a guarded pointer.
 */
#include "menu/studio_cost_fix.h"

#include "platform/future.h"
#include "state/format/dash_format.h"

#include "menu/data/menu_queries.h"
#include "menu/data/studio_links.h"
#include "menu/menu_controls.h"
#include "menu/studio_sections.h"

#include "state/errors/request_error.h"

#include "api/client/facade.h"
#include "api/client/inventory.h"
#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/foundation/popover.h"
#include "kit/icon.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/format/amount_text.h"
#include "state/i18n/providers.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velto::menu {

StudioFixCostButton::StudioFixCostButton(platform::ProviderContainer &container,
                                         api::OrgIngredient ingredient,
                                         std::optional<QString> orgId, QWidget *parent)
    : kit::DashPressable(parent)
    , m_container(container)
    , m_ingredient(std::move(ingredient))
    , m_orgId(std::move(orgId))
{
    setObjectName(QStringLiteral("studio-fix-cost"));
    const state::Translator t = container.read(state::tProvider);
    const QColor warning = design::VeltoTheme::of(this).colors().warning;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 8, 2);
    row->setSpacing(4);
    auto *icon = new kit::DashIcon(QStringLiteral("coins"), 12);
    icon->setColor(warning);
    row->addWidget(icon);
    auto *label = new QLabel(t(QStringLiteral("menu.studio.recipe.setCost")));
    label->setFont(design::DashType::smallMedium().font());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, warning);
    label->setPalette(palette);
    row->addWidget(label);
    // The icon and label let mouse events through, so a press on them lands on the pill itself.
    // This has to come after both are added, since findChildren sees only existing children.
    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSemanticLabel(t(QStringLiteral("menu.studio.recipe.setCost")));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);

    m_popover = new kit::DashPopover(
        this, [this](kit::DashPopoverController *) { return buildContent(); });
    m_popover->setWidth(256);
    m_popover->setMaxHeight(360);
    m_popover->setAlign(kit::DashPopoverAlign::End);
    setOnTap([this] { m_popover->controller()->toggle(); });
}

// Changes what the next content build and the next submit read. A save already under way keeps the
// ids it was started with.
void StudioFixCostButton::setIngredient(const api::OrgIngredient &ingredient,
                                        const std::optional<QString> &orgId)
{
    m_ingredient = ingredient;
    m_orgId = orgId;
}

void StudioFixCostButton::paintFace(QPainter &painter, const QRectF &rect,
                                    const kit::DashPressState &state)
{
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    QColor border = colors.warning;
    border.setAlphaF(0.4);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border, 1));
    painter.setBrush(state.highlighted() ? QBrush(colors.surfaceMuted) : QBrush(Qt::NoBrush));
    // The half-pixel inset keeps the 1-pixel border inside the rect: a left edge at 0 is drawn
    // along 0.5 and covers 0 to 1, where a line along 0 would be half cut off.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

QWidget *StudioFixCostButton::buildContent()
{
    const state::Translator t = m_container.read(state::tProvider);
    const QString unit = state::unitLabel(t, m_ingredient.unit);
    state::TranslateOptions perUnit;
    perUnit.args["unit"] = unit.toStdString();

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("studio-fix-cost-popover"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto *name = new QLabel(m_ingredient.name);
    name->setFont(design::DashType::bodyMedium().font());
    name->setWordWrap(true);
    column->addWidget(name);
    column->addWidget(new StudioHint(t(QStringLiteral("menu.studio.recipe.costPerUnit"), perUnit)));
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    auto *input = new kit::DashTextInput;
    input->setObjectName(QStringLiteral("studio-fix-cost-input"));
    input->setPlaceholder(QStringLiteral("0.00"));
    input->setLabel(t(QStringLiteral("menu.studio.recipe.costPerUnit"), perUnit));
    input->setTextDirection(Qt::LeftToRight);
    input->setMono(true);
    input->setAutofocus(true);
    // Puts back text typed earlier, which the change callback below keeps in the button. The value
    // is set before that callback is attached.
    input->setValue(m_costText);
    input->setOnChanged([this](const QString &text) { m_costText = text; });
    input->setOnSubmitted([this](const QString &) { submit(); });
    row->addWidget(input, 1);
    auto *save = new kit::DashButton(t(QStringLiteral("common.save")));
    save->setObjectName(QStringLiteral("studio-fix-cost-save"));
    save->setVariant(kit::DashButtonVariant::Primary);
    save->setButtonSize(kit::DashButtonSize::Compact);
    // Content built while a save is running must show the loading state from the start, since
    // setBusy reached only the button that existed then.
    save->setLoading(m_busy);
    save->setAction([this] {
        if (!m_busy)
            submit();
    });
    row->addWidget(save);
    column->addLayout(row);
    // Both are QPointers, so they turn null when the content is deleted and the accessors do not
    // return dangling controls.
    m_input = input;
    m_save = save;
    return content;
}

// The flag is set even when there is no save button to update; buildContent picks it up later.
void StudioFixCostButton::setBusy(bool busy)
{
    m_busy = busy;
    if (m_save)
        m_save->setLoading(busy);
}

void StudioFixCostButton::submit()
{
    if (!m_orgId)
        return;
    // Read whole by the one reader of typed pounds ("12abc" is refused, not 12) and kept to four
    // piastre decimals, not rounded to whole piastres: a cost per gram below half a piastre (0.004)
    // stays a cost rather than saving 0.
    const std::optional<double> piastres = state::readFinePiastres(m_costText, 4);
    // Refused text ends here with a toast, before the busy flag is set, so the user can correct it
    // and try again.
    if (!piastres) {
        const state::Translator t = m_container.read(state::tProvider);
        kit::DashToast::error(this, t(QStringLiteral("menu.studio.recipe.invalidCost")));
        return;
    }
    setBusy(true);
    // The ids and the amount are passed by value and belong to this save from here on. The
    // container is passed as a plain pointer and must outlive the request.
    platform::runDetached(runSave(QPointer<StudioFixCostButton>(this), &m_container,
                                  m_ingredient.id, *m_orgId, *piastres),
                          "save");
}

// Static, so that nothing after the await can reach the button through an implicit this; self has
// to be checked first.
QCoro::Task<> StudioFixCostButton::runSave(QPointer<StudioFixCostButton> self,
                                           platform::ProviderContainer *container,
                                           QString ingredientId, QString orgId, double piastres)
{
    // The translator and the shared API handle are taken before the await and stay in the
    // coroutine's frame, so an error can be worded without the button.
    const state::Translator t = container->read(state::tProvider);
    const std::shared_ptr<api::DashboardApi> api = container->read(state::apiProvider);
    api::UpdateCatalogItemRequest request;
    request.costPerUnit = piastres;
    try {
        co_await api->inventory().updateCatalogItem(request, ingredientId, orgId);
    } catch (...) {
        // On failure the popover is not closed and the typed text is kept, so the save can be
        // repeated. A button that is gone gets no toast.
        if (self) {
            kit::DashToast::error(self, state::requestErrorText(std::current_exception(), t));
            self->setBusy(false);
        }
        co_return;
    }
    // Comes before the check on self: the catalogue has changed whether or not the button still
    // exists, and its readers need the new cost.
    state::markStale(*container, stale::ingredientCosts(orgId));
    if (!self)
        co_return;
    kit::DashToast::success(self, t(QStringLiteral("menu.studio.recipe.costSet")));
    self->m_popover->controller()->close();
    self->setBusy(false);
}

} // namespace velto::menu
