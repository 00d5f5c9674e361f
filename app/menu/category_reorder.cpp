/*
 * Shows the categories as rows that can be moved and saves the new order as soon as a row lands.
 * The page feeds lists in through setCategories(); a move goes through move() and commit(), which
 * shows the new order first and then sends it in a detached coroutine. Two lists are kept: m_given
 * is the page's latest, m_order the one on screen. They may differ while a save runs, and a
 * refused save puts m_given back on screen.
 */
#include "menu/category_reorder.h"

#include "kit/image_tile.h"
#include "menu/data/items_data.h"

#include "menu/data/group_model.h"
#include "menu/data/menu_queries.h"
#include "menu/reorder_list.h"

#include "platform/future.h"
#include "state/errors/request_error.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/icon.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/format/menu_text.h"
#include "state/i18n/providers.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::menu {

namespace {

// The Arabic name is used for any language code that starts with "ar", such as "ar-EG"; a category
// without one falls back to its main name.
QString displayName(const api::Category &category, const state::Translator &t)
{
    if (t.language().startsWith(QStringLiteral("ar"))) {
        const QString ar = state::arOf(category.nameTranslations);
        if (!ar.isEmpty())
            return ar;
    }
    return category.name;
}

// A category row: the handle, the image tile, the name and the move buttons in a bordered card.
class CategoryRow : public QWidget
{
public:
    CategoryRow(ReorderList *list, const api::Category &category, const state::Translator &t)
    {
        setObjectName(QStringLiteral("category-row-") + category.id);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(8, 6, 8, 6);
        layout->setSpacing(8);
        const QString name = displayName(category, t);
        state::TranslateOptions named;
        named.args["name"] = name.toStdString();
        // The list makes the handle and the buttons under the category's id, so the row holds no
        // move logic of its own.
        layout->addWidget(list->makeHandle(
            category.id, t(QStringLiteral("menu.categoriesDragToReorder"), named)));
        layout->addWidget(new kit::DashImageTile(menuImageUrl(category.image, category.imageUrl),
                                                 QStringLiteral("tag"), 36));
        auto *text = new design::VeltoClippedText(name);
        text->setTextStyle(design::DashType::body());
        layout->addWidget(text, 1);
        const auto [up, down]
            = list->makeMoveButtons(category.id, t(QStringLiteral("menu.studio.steps.moveUp")),
                                    t(QStringLiteral("menu.studio.steps.moveDown")));
        layout->addWidget(up);
        layout->addWidget(down);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colors.border, 1));
        painter.setBrush(colors.surface);
        // The half-pixel inset keeps the 1-wide outline inside the widget: at width 200 the right
        // edge is drawn at 199.5 and covers 199 to 200, where a line at 200 would be half cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

QCoro::Task<> runCategoryOrder(QPointer<CategoryReorderList> self, std::weak_ptr<bool> alive,
                               platform::ProviderContainer *container, QString orgId,
                               QList<api::Category> order,
                               std::function<void(bool ok, QString error)> done)
{
    const state::Translator t = container->read(state::tProvider);
    api::ReorderCategoriesRequest request;
    // The request carries the id of each category in its new place, not just the one that moved.
    for (const api::Category &category : order)
        request.orderedIds << category.id;
    request.orgId = orgId;
    try {
        (void)co_await container->read(state::apiProvider)->menu().reorderCategories(request);
    } catch (...) {
        const QString error = state::requestErrorText(std::current_exception(), t);
        if (self && alive.lock())
            done(false, error);
        // A refused order leaves the catalog unmarked, since nothing is known to have changed.
        co_return;
    }
    // Comes before the check on the widget: the order is stored by now, so the catalog must be
    // marked stale even when the list has been closed.
    state::markStale(*container, stale::catalog());
    if (self && alive.lock())
        done(true, QString());
}

} // namespace

CategoryReorderList::CategoryReorderList(platform::ProviderContainer &container, QString orgId,
                                         QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_orgId(std::move(orgId))
{
    setObjectName(QStringLiteral("category-reorder"));
    const state::Translator t = container.read(state::tProvider);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_empty = new kit::DashEmptyState(t(QStringLiteral("menu.noCategories")), QString(),
                                      QStringLiteral("tag"));
    column->addWidget(m_empty);
    auto *hint = new QLabel(t(QStringLiteral("menu.categoriesReorderHint")));
    hint->setWordWrap(true);
    hint->setFont(design::DashType::small().font());
    m_hint = hint;
    column->addWidget(m_hint);
    m_list = new ReorderList;
    m_list->setOnMove([this](int from, int to) { move(from, to); });
    column->addWidget(m_list);
    column->addStretch(1);
    showOrder(m_order);
}

CategoryReorderList::~CategoryReorderList()
{
    m_alive.reset();
}

void CategoryReorderList::setCategories(const QList<api::Category> &categories, bool loading)
{
    m_loading = loading;
    // Kept even during a save, so that a failure falls back to the newest list rather than the one
    // from before the move.
    m_given = categories;
    // While a save runs the page's list is the stale one; the moved order stays.
    if (!m_committing)
        m_order = categories;
    showOrder(m_order);
}

void CategoryReorderList::move(int from, int to)
{
    // Both places are indexes into m_order. With three categories, moving the last one down asks
    // for 3, which is outside 0 to 2 and is dropped, as is a move onto its own place; neither
    // sends a request.
    if (to < 0 || to >= m_order.size() || from < 0 || from >= m_order.size() || from == to)
        return;
    commit(arrayMove(m_order, from, to));
}

void CategoryReorderList::commit(QList<api::Category> order)
{
    m_committing = true;
    // Copied before order is moved into the coroutine below, and shown without waiting for the
    // answer.
    m_order = order;
    showOrder(m_order);
    QPointer<CategoryReorderList> self(this);
    const state::Translator t = m_container.read(state::tProvider);
    platform::runDetached(runCategoryOrder(self, m_alive, &m_container, m_orgId, std::move(order),
                                           [self, t](bool ok, QString error) {
                                               // self needs no check here, because runCategoryOrder
                                               // calls back only while the widget is alive. From
                                               // now on setCategories() replaces the shown order
                                               // again.
                                               self->m_committing = false;
                                               if (ok) {
                                                   kit::DashToast::success(
                                                       self,
                                                       t(QStringLiteral("common.savedChanges")));
                                                   // The moved order stays on screen until the page
                                                   // hands in its next list.
                                                   return;
                                               }
                                               // If the page last gave A, B, C and the order C, A,
                                               // B is refused, the rows return to A, B, C.
                                               self->m_order = self->m_given;
                                               self->showOrder(self->m_order);
                                               kit::DashToast::error(self, error);
                                           }),
                          "reorder the categories");
}

void CategoryReorderList::showOrder(const QList<api::Category> &order)
{
    // While loading, the empty state, the hint and the list are all hidden, so an empty list that
    // is still on its way is not announced as "no categories".
    m_empty->setVisible(!m_loading && order.isEmpty());
    m_hint->setVisible(!m_loading && !order.isEmpty());
    m_list->setVisible(!m_loading && !order.isEmpty());
    const state::Translator t = m_container.read(state::tProvider);
    QStringList ids;
    for (const api::Category &category : order)
        ids << category.id;
    m_list->setRows(ids, [this, &order, &t](const QString &id) -> QWidget * {
        // The ids handed to the list come from this same order, so looking one of them up finds
        // its category and the result is used without an end check.
        const auto found = std::find_if(order.begin(), order.end(),
                                        [&](const api::Category &c) { return c.id == id; });
        return new CategoryRow(m_list, *found, t);
    });
}

} // namespace velto::menu
