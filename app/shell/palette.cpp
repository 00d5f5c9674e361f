/*
 * Narrows the navigation entries to those matching the typed text and sends the router to the one
 * picked. Typing, arrow keys and provider changes all end in rebuild(), which computes the groups,
 * flattens them into m_items and makes new rows; the active index counts through that flat list.
 * Function-local statics track the showing: a token that stands for "open", and guarded pointers
 * to the widget and its route. The token must be set before the dialog is built, because the
 * constructor copies it and the destructor compares it.
 */
#include "shell/palette.h"

#include "shell/router.h"
#include "shell/services.h"

#include "state/i18n/providers.h"
#include "state/modules/state.h"

#include "design/icons.h"
#include "design/tokens/typography.h"
#include "kit/breakpoints.h"
#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/overlay_layer.h"
#include "kit/foundation/press.h"
#include "kit/foundation/styled_label.h"
#include "kit/heading_role.h"
#include "kit/overlays.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace velto::shell {

namespace d = velto::design;

namespace {

// Empty while no palette is shown.
std::shared_ptr<int> &paletteToken()
{
    // Only the pointer's identity counts; the int behind it is not read. Each showing gets a token
    // of its own, so a late clean-up can tell its own showing from a newer one.
    static std::shared_ptr<int> token;
    return token;
}
QPointer<DashCommandPalette> &shownPalette()
{
    static QPointer<DashCommandPalette> palette;
    return palette;
}
QPointer<kit::DashOverlayRoute> &shownRoute()
{
    static QPointer<kit::DashOverlayRoute> route;
    return route;
}

class PaletteRow : public kit::DashPressable
{
public:
    PaletteRow(const PaletteItem &item, bool active, QWidget *parent)
        : kit::DashPressable(parent)
        , m_item(item)
        , m_active(active)
    {
        setSemanticLabel(item.label);
        setSelected(active);
        setMinimumHeight(44);
        setObjectName(QStringLiteral("palette-row:") + item.path);
    }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const kit::DashPressState &state) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        const auto &colors = d::VeltoColors::of(this);
        if (m_active || state.highlighted()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colors.surfaceMuted);
            painter.drawRoundedRect(rect, 8, 8);
        }
        // Right-to-left mirrors the row. In a rect 500 wide starting at 0 the icon spans 8 to 24
        // and the text 32 to 492; mirrored, the icon spans 476 to 492 and the text 8 to 468. Both
        // leave 460 for the label, and a longer one is elided.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF icon(rtl ? rect.right() - 24 : rect.left() + 8, rect.center().y() - 8, 16, 16);
        d::paintVeltoIcon(painter, icon, m_item.icon, colors.textMuted, Qt::transparent, rtl);
        const QFont font = d::DashType::body().font();
        painter.setFont(font);
        painter.setPen(colors.text);
        const QRectF text = rtl ? QRectF(rect.left() + 8, rect.top(),
                                         icon.left() - 8 - rect.left() - 8, rect.height())
                                : QRectF(icon.right() + 8, rect.top(),
                                         rect.right() - 8 - icon.right() - 8, rect.height());
        painter.drawText(
            text, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft),
            QFontMetrics(font).elidedText(m_item.label, Qt::ElideRight, int(text.width())));
    }

private:
    PaletteItem m_item;
    bool m_active;
};

} // namespace

DashCommandPalette::DashCommandPalette(platform::ProviderContainer &container,
                                       kit::DashOverlayRoute *route, QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, container, [this] { rebuild(); })
    , m_route(route)
    , m_token(paletteToken())
    , m_input(new kit::DashTextInput(QString(), this))
    , m_results(new QScrollArea(this))
{
    setObjectName(QStringLiteral("DashCommandPalette"));
    shownPalette() = this;
    const auto t = container.read(state::tProvider);
    setAccessibleName(tx(t, QStringLiteral("common.search"), QStringLiteral("Search…")));
    setAccessibleDescription(
        tx(t, QStringLiteral("commandPalette.hint"), QStringLiteral("Jump to any page")));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);
    auto *top = new QHBoxLayout;
    m_input->setObjectName(QStringLiteral("palette-input"));
    m_input->setPlaceholder(
        tx(t, QStringLiteral("common.searchPlaceholder"), QStringLiteral("Search…")));
    m_input->setIcon(QStringLiteral("search"));
    m_input->setAutofocus(true);
    m_input->setOnChanged([this](const QString &text) { setQuery(text); });
    m_input->setOnSubmitted([this](const QString &) { openActive(); });
    m_input->setOnKeyEvent([this](QKeyEvent *event) { return handleKey(event); });
    top->addWidget(m_input, 1);
    auto *close = new kit::DashIconButton(
        QStringLiteral("x"), kit::dashStrings(this).lookup(QStringLiteral("common.close")), this);
    close->setVariant(kit::DashButtonVariant::Ghost);
    close->setIconSizePx(16);
    close->setAction([this] {
        if (m_route)
            m_route->pop();
    });
    top->addWidget(close);
    column->addLayout(top);
    m_results->setFrameShape(QFrame::NoFrame);
    m_results->setWidgetResizable(true);
    m_results->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_results, 1);
    rebuild();
}

DashCommandPalette::~DashCommandPalette()
{
    // After closeDashCommandPalette() a new palette can be open before this one is destroyed.
    // Comparing tokens keeps the old one from marking the new one closed.
    if (paletteToken() == m_token)
        paletteToken().reset();
}

void DashCommandPalette::setQuery(const QString &query)
{
    m_query = query;
    // The old index would point at an unrelated item in the new results, so the selection restarts
    // at the first.
    m_active = 0;
    rebuild();
}

// Makes headings and rows anew on each call; the query and the active index carry over.
void DashCommandPalette::rebuild()
{
    const auto visible = m_watcher.watch(state::navLeafVisibleProvider);
    const auto t = m_watcher.watch(state::tProvider);
    m_groups = paletteGroups(visibleNavGroups(visible), t, visible, m_query);
    m_items.clear();
    for (const auto &group : m_groups)
        m_items.insert(m_items.end(), group.items.begin(), group.items.end());
    // A provider change can shorten the list while the index stays: with index 7 and 3 items left
    // it becomes 2, and with none it becomes 0.
    if (m_active >= int(m_items.size()))
        m_active = m_items.empty() ? 0 : int(m_items.size()) - 1;

    const bool phone = kit::DashBreakpoints::isPhone(this);
    m_results->setMaximumHeight(phone ? QWIDGETSIZE_MAX : 360);
    auto *list = new QWidget(m_results);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(0);
    const auto &colors = d::VeltoColors::of(this);
    m_activeRow = nullptr;
    if (m_items.empty()) {
        auto *none = kit::styledLabel(
            tx(t, QStringLiteral("common.noResults"), QStringLiteral("No results found")),
            d::DashType::body(), colors.textMuted, list);
        none->setObjectName(QStringLiteral("palette-empty"));
        none->setAlignment(Qt::AlignCenter);
        none->setContentsMargins(0, 24, 0, 24);
        column->addWidget(none);
    }
    // Counts across groups in the order m_items was filled, so a row and its entry in m_items
    // share one index. With groups of 2 and 3 items, the second group's first row has index 2.
    int index = 0;
    for (const auto &group : m_groups) {
        auto *heading
            = kit::styledLabel(group.title, d::DashType::smallMedium(), colors.textMuted, list);
        kit::dashHeading(heading);
        heading->setContentsMargins(8, 8, 8, 4);
        column->addWidget(heading);
        for (const auto &item : group.items) {
            auto *row = new PaletteRow(item, index == m_active, list);
            if (index == m_active)
                m_activeRow = row;
            row->setOnTap([this, item] { open(item); });
            prefetchOnIntent(row, item.path);
            column->addWidget(row);
            ++index;
        }
    }
    column->addStretch(1);
    // The scroll area takes ownership of the list and deletes the previous one with its rows. The
    // layout has to be in place before this call.
    m_results->setWidget(list);
}

void DashCommandPalette::move(int step)
{
    const int n = int(m_items.size());
    if (n == 0)
        return;
    // Stops at both ends without wrapping: on the last of 3 items, a step of 1 gives clamp(3, 0,
    // 2), which is 2.
    m_active = std::clamp(m_active + step, 0, n - 1);
    rebuild();
    QPointer<DashCommandPalette> self(this);
    // rebuild() has just made new rows that are not laid out yet; waiting for the event loop lets
    // the layout place them before scrolling.
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_activeRow)
            self->m_results->ensureWidgetVisible(self->m_activeRow, 0, 0);
    });
}

void DashCommandPalette::openActive()
{
    if (m_items.empty())
        return;
    open(m_items[std::size_t(m_active)]);
}

void DashCommandPalette::open(const PaletteItem &item)
{
    auto router = m_watcher.container().read(dashRouterProvider);
    if (m_route)
        m_route->pop();
    router->go(item.path);
}

bool DashCommandPalette::handleKey(QKeyEvent *event)
{
    // Other event types, such as key releases, are left alone; acting on them too would move two
    // steps for one keystroke.
    if (event->type() != QEvent::KeyPress)
        return false;
    switch (event->key()) {
    case Qt::Key_Down:
        move(1);
        return true;
    case Qt::Key_Up:
        move(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_items.empty())
            return false;
        openActive();
        return true;
    default:
        return false;
    }
}

bool isDashCommandPaletteOpen()
{
    return bool(paletteToken());
}

DashCommandPalette *currentDashCommandPalette()
{
    return shownPalette().data();
}

kit::DashOverlayRoute *showDashCommandPalette(QWidget *context)
{
    if (paletteToken())
        return nullptr;
    // The token goes in before the dialog is made, so a second call is turned away from here on
    // and the palette's constructor finds it.
    auto token = std::make_shared<int>(0);
    paletteToken() = token;
    auto &container = platform::widgets::containerOf(context);
    auto *route = kit::showDashDialog(
        context,
        [&container](kit::DashOverlayRoute *r) -> QWidget * {
            return new DashCommandPalette(container, r);
        },
        true, 512);
    shownRoute() = route;
    // The handler compares its own copy of the token, so a route that finishes late leaves a newer
    // palette's token in place.
    route->onFinished([token](const std::optional<QVariant> &) {
        if (paletteToken() == token)
            paletteToken().reset();
    });
    return route;
}

void closeDashCommandPalette()
{
    if (shownRoute())
        shownRoute()->pop();
    // Cleared at once instead of waiting for the route to finish, so a new palette may be shown
    // right after this call.
    paletteToken().reset();
}

} // namespace velto::shell
