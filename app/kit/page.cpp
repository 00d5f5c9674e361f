/*
 * Lays out an application page: a header with title, subtitle and actions, a body under it, and
 * around both a width cap, padding and, outside fill mode, a scroll area. Page and header are put
 * together late, because they look up their parents for the embedded mark and the refresh in
 * scope. Setters called before that only change the stored spec; later ones also update the built
 * widgets, or rebuild the header where its structure changes. A refresh runs one action at a time
 * and reports through changed(), which the refresh button and the pull indicator follow.
 */
#include "kit/page.h"
#include "kit/heading_role.h"

#include "kit/foundation/wrap_layout.h"

#include "kit/breakpoints.h"
#include "kit/buttons.h"
#include "kit/entrance.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/overlay_layer.h"
#include "kit/foundation/page_storage.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"

#include "design/states.h"
#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace velto::kit {

using design::VeltoSize;
using design::VeltoSpace;

namespace {

const char *const kEmbeddedProperty = "dashEmbeddedPages";

// A header's actions replaced: those left out leave `owner` (and its row), which would otherwise
// show or delete them with its own; the new ones without a parent are owner's until laid out.
void replaceActions(std::vector<QWidget *> &held, std::vector<QWidget *> actions, QWidget *owner,
                    const QWidget *row)
{
    // Only an action still under the owner or its row is detached; one the caller has since placed
    // elsewhere stays there. A detached action has no parent, so from then on it is the caller's
    // to delete. The old pointers are read here, so a replaced action must still be alive at this
    // call.
    for (QWidget *old : held)
        if (old && std::find(actions.begin(), actions.end(), old) == actions.end()
            && (old->parentWidget() == owner || (row && old->parentWidget() == row)))
            old->setParent(nullptr);
    held = std::move(actions);
    for (QWidget *action : held)
        if (action && !action->parentWidget())
            action->setParent(owner);
}
const QString kScrollIdentifier = QStringLiteral("dash.page.scroll");

// The subtitle, held narrower than a wide header: the layout asks its height at the header's
// width but sets it at its own maximum, so the height is that width's, or lines that wrap inside
// the cap are drawn cut under the title.
class CappedSubtitle : public DashLabel
{
public:
    using DashLabel::DashLabel;

    [[nodiscard]] int heightForWidth(int width) const override
    {
        return DashLabel::heightForWidth(std::min(width, maximumWidth()));
    }
};

// Ties a refresh to a widget by being that widget's child, so it goes when the widget does. It
// does not own the refresh: the pointer turns null when the refresh is deleted, while the holder
// stays.
class RefreshHolder : public QObject
{
public:
    RefreshHolder(QWidget *parent, DashPageRefresh *value)
        : QObject(parent)
        , refresh(value)
    {}
    QPointer<DashPageRefresh> refresh;
};

RefreshHolder *refreshOn(const QWidget *widget)
{
    for (QObject *child : widget->children())
        if (auto *holder = dynamic_cast<RefreshHolder *>(child))
            return holder;
    return nullptr;
}

// The system back action (the Back key, the mouse back button, Alt+Left) runs the page's back
// button, unless a dialog or another overlay is open: that one goes first. The newest mounted
// hook takes priority.
class SystemBackHook : public QObject
{
public:
    SystemBackHook(QWidget *owner, std::function<void()> onBack)
        : QObject(owner)
        , m_owner(owner)
        , m_onBack(std::move(onBack))
    {
        hooks().push_back(this);
        qApp->installEventFilter(this);
    }
    ~SystemBackHook() override
    {
        auto &all = hooks();
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the last hook in the list may act, so one press runs one back action however many
        // pages are mounted.
        if (hooks().empty() || hooks().back() != this || !m_owner || !m_owner->isVisible())
            return false;
        bool back = false;
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            back = key->key() == Qt::Key_Back
                   || (key->key() == Qt::Key_Left && key->modifiers() == Qt::AltModifier);
        } else if (event->type() == QEvent::MouseButtonPress) {
            back = static_cast<QMouseEvent *>(event)->button() == Qt::BackButton;
        }
        // An application filter also sees events sent to objects that are not widgets, such as the
        // window handle, which gets a key before the focused widget does. Those are let through,
        // and so are events for another window.
        auto *target = qobject_cast<QWidget *>(watched);
        if (!back || !target || target->window() != m_owner->window())
            return false;
        if (DashOverlayLayer *layer = DashOverlayLayer::of(m_owner); layer->count() > 0)
            return false;
        m_onBack();
        return true;
    }

private:
    static std::vector<SystemBackHook *> &hooks()
    {
        static std::vector<SystemBackHook *> all;
        return all;
    }

    QPointer<QWidget> m_owner;
    std::function<void()> m_onBack;
};

// The caller's widgets in a header spec without a parent yet become `owner`'s.
void adoptHeaderWidgets(const DashPageHeaderSpec &spec, QWidget *owner)
{
    std::vector<QWidget *> widgets = spec.actions;
    widgets.insert(widgets.end(), {spec.subtitleWidget, spec.tabs, spec.filters});
    for (QWidget *widget : widgets) {
        // A widget that has a parent is left alone. So in a page the scaffold adopts these first,
        // and the header, made later from a copy of the spec, finds them taken until its build()
        // moves them into place.
        if (widget && !widget->parentWidget())
            widget->setParent(owner);
    }
}

} // namespace

DashPageRefresh::DashPageRefresh(Action action, QObject *parent)
    : QObject(parent)
    , m_action(std::move(action))
{}

// An action can finish after the refresh is gone; its callback reads this flag and then does
// nothing.
DashPageRefresh::~DashPageRefresh()
{
    *m_alive = false;
}

void DashPageRefresh::refresh()
{
    DashPullIndicator *indicator = nullptr;
    while (!m_indicators.empty() && !indicator) {
        indicator = m_indicators.back();
        if (!indicator)
            m_indicators.pop_back();
    }
    // With an indicator and nothing running, play() shows it and calls go() itself; otherwise go()
    // runs directly, and returns at once when a run is under way.
    if (!indicator || m_inFlight) {
        go();
        return;
    }
    indicator->play();
}

void DashPageRefresh::go()
{
    if (m_inFlight)
        return;
    // Set before changed() goes out, so listeners find the run already started. The action has to
    // call its callback in the end: until then the flag stays set and further calls to go() do
    // nothing.
    m_inFlight = true;
    std::weak_ptr<bool> alive = m_alive;
    QPointer<DashPageRefresh> self(this);
    emit changed();
    m_action([alive, self] {
        const auto living = alive.lock();
        if (!living || !*living || !self)
            return;
        self->m_inFlight = false;
        // After dispose() a run that ends still clears the flag, but listeners are not told.
        if (!self->m_disposed)
            emit self->changed();
    });
}

void DashPageRefresh::dispose()
{
    m_disposed = true;
}

void DashPageRefresh::install(QWidget *root, DashPageRefresh *refresh)
{
    // Installing twice on one root swaps the pointer in the holder it has, since refreshOn() stops
    // at the first holder and would not see a second.
    if (RefreshHolder *holder = refreshOn(root))
        holder->refresh = refresh;
    else
        new RefreshHolder(root, refresh);
}

DashPageRefresh *DashPageRefresh::maybeOf(const QWidget *widget)
{
    // The nearest holder decides, even when its pointer is null: a null refresh installed on a
    // root hides one further up from the widgets below.
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (const RefreshHolder *holder = refreshOn(w))
            return holder->refresh;
    return nullptr;
}

void DashPageRefresh::attachIndicator(DashPullIndicator *indicator)
{
    m_indicators.emplace_back(indicator);
}

void DashPageRefresh::detachIndicator(DashPullIndicator *indicator)
{
    m_indicators.erase(std::remove_if(m_indicators.begin(), m_indicators.end(),
                                      [indicator](const QPointer<DashPullIndicator> &p) {
                                          return !p || p == indicator;
                                      }),
                       m_indicators.end());
}

DashPullIndicator::DashPullIndicator(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, VeltoSpace::md, 0, VeltoSpace::md);
    row->addStretch();
    row->addWidget(
        new design::VeltoSpinner(VeltoSize::pill, design::VeltoColors::of(parent).ink, this));
    row->addStretch();
    hide();
}

DashPullIndicator::~DashPullIndicator()
{
    if (m_refresh)
        m_refresh->detachIndicator(this);
}

void DashPullIndicator::bind(DashPageRefresh *refresh)
{
    if (m_refresh == refresh)
        return;
    if (m_refresh) {
        m_refresh->detachIndicator(this);
        disconnect(m_refresh, nullptr, this, nullptr);
    }
    m_refresh = refresh;
    if (!refresh)
        return;
    refresh->attachIndicator(this);
    connect(refresh, &DashPageRefresh::changed, this, [this] {
        // changed() comes at the start of a run as well as at its end; only the end hides the
        // indicator.
        if (m_refresh && !m_refresh->refreshing()) {
            m_playing = false;
            hide();
        }
    });
}

void DashPullIndicator::play()
{
    if (!m_refresh)
        return;
    m_playing = true;
    show();
    m_refresh->go();
    // An action that finishes inside go() leaves nothing running. Its end hides the indicator
    // through changed(), but not after dispose(), when that signal is held back; this check covers
    // both.
    if (!m_refresh->refreshing()) {
        m_playing = false;
        hide();
    }
}

int dashPageWidthMax(DashPageWidth width)
{
    switch (width) {
    case DashPageWidth::Full:
        return VeltoSize::pageFull;
    case DashPageWidth::Reading:
        return VeltoSize::pageReading;
    case DashPageWidth::Narrow:
        return VeltoSize::pageNarrow;
    }
    return VeltoSize::pageFull;
}

DashPagePadding dashPagePadding(double windowWidth, bool embedded)
{
    if (embedded)
        return {};
    DashPagePadding padding;
    // Each limit belongs to the wider step: a window exactly windowLg wide gets section at the
    // sides, one pixel less gets xxxl. The top has two steps only, so a window between windowSm
    // and windowLg pairs xxxl sides with the lg top of the smallest ones.
    padding.side = windowWidth >= VeltoSize::windowLg   ? VeltoSpace::section
                   : windowWidth >= VeltoSize::windowSm ? VeltoSpace::xxxl
                                                        : VeltoSpace::xl;
    padding.top = windowWidth >= VeltoSize::windowLg ? VeltoSpace::xl : VeltoSpace::lg;
    padding.bottom = VeltoSpace::section;
    return padding;
}

void DashEmbeddedPages::mark(QWidget *root)
{
    root->setProperty(kEmbeddedProperty, true);
}

bool DashEmbeddedPages::of(const QWidget *widget)
{
    // The widget itself counts, then each parent up to the window. The answer depends on where the
    // widget sits at the call, which is why build() asks and the constructors don't.
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (w->property(kEmbeddedProperty).toBool())
            return true;
    return false;
}

DashPageHeader::DashPageHeader(DashPageHeaderSpec spec, bool showRefresh, QWidget *parent)
    : QWidget(parent)
    , m_spec(std::move(spec))
    , m_showRefresh(showRefresh)
{
    // Built when first shown, once the page sits under its scopes; it owns the caller's widgets
    // already.
    adoptHeaderWidgets(m_spec, this);
}

void DashPageHeader::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_built)
        build();
}

void DashPageHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_built && DashBreakpoints::isPhone(this) != m_phone) {
        rebuild();
        return;
    }
    // A cap exists only where build() set one; on a phone and in an embedded header the width is
    // still Qt's no-limit value and stays so. Elsewhere the cap follows the header: at 1000 wide
    // it is 600, but never less than headerLine.
    if (m_actionBox && m_actionBox->maximumWidth() != QWIDGETSIZE_MAX)
        m_actionBox->setMaximumWidth(std::max(VeltoSize::headerLine, int(width() * 0.6)));
}

void DashPageHeader::setTitle(const QString &title)
{
    m_spec.title = title;
    if (m_title)
        m_title->setText(title);
}

void DashPageHeader::setSubtitle(const QString &subtitle)
{
    if (subtitle == m_spec.subtitle)
        return;
    // Read before the spec changes. Text to text reuses the label, while from or to an empty
    // subtitle the label has to be made or removed, so that no empty line takes up room.
    const bool shown = !m_spec.subtitle.isEmpty();
    m_spec.subtitle = subtitle;
    if (!m_built)
        return;
    // A text in place of a text; a subtitle coming or going changes the title block.
    if (m_subtitle && shown && !subtitle.isEmpty())
        m_subtitle->setText(subtitle);
    else
        rebuild();
}

void DashPageHeader::setActions(std::vector<QWidget *> actions)
{
    replaceActions(m_spec.actions, std::move(actions), this, m_actionBox);
    if (!m_built)
        return;
    auto *row = m_actionBox ? static_cast<DashWrapLayout *>(m_actionBox->layout()) : nullptr;
    // A header gaining its first action, or losing its last, lays out again.
    if (!row || m_spec.actions.empty()) {
        rebuild();
        return;
    }
    // Deleting a layout item leaves its widget alone, so the actions can be added again in their
    // new order, with the refresh button last as in build().
    while (QLayoutItem *item = row->takeAt(0))
        delete item;
    for (QWidget *action : m_spec.actions)
        row->addWidget(action);
    if (m_refresh)
        row->addWidget(m_refresh);
}

void DashPageHeader::rebuild()
{
    // The caller's widgets stay; everything the header made for itself goes.
    std::vector<QWidget *> kept = m_spec.actions;
    for (QWidget *widget : {m_spec.subtitleWidget, m_spec.tabs, m_spec.filters})
        if (widget)
            kept.push_back(widget);
    std::vector<QWidget *> hidden;
    for (QWidget *widget : kept) {
        // setParent() hides a widget, so what the caller hid is noted before it. isHidden() alone
        // is also true for a widget not shown yet; the attribute tells that an explicit call set
        // the state.
        if (widget->testAttribute(Qt::WA_WState_ExplicitShowHide) && widget->isHidden())
            hidden.push_back(widget);
        // Moved up to the header first, out of the title and action boxes that are deleted below
        // and would take their children with them.
        widget->setParent(this);
    }
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (std::find(kept.begin(), kept.end(), child) != kept.end())
            continue;
        // Deletion waits for the event loop, so the old parts are hidden now. The old back
        // button's hook stays listed until then, but build() may add a newer one, which takes
        // priority.
        child->hide();
        child->deleteLater();
    }
    // A widget takes one layout at a time: with the old one still set, the one build() makes would
    // be refused.
    delete layout();
    // build() sets some of these only when the spec asks for them; left as they were, a later
    // setter would write to a widget on its way out.
    m_back = nullptr;
    m_refresh = nullptr;
    m_title = nullptr;
    m_subtitle = nullptr;
    m_actionBox = nullptr;
    build();
    for (QWidget *widget : kept)
        if (std::find(hidden.begin(), hidden.end(), widget) == hidden.end())
            widget->show();
}

void DashPageHeader::build()
{
    m_built = true;
    const design::VeltoColors &c = design::VeltoColors::of(this);
    const DashKitStrings strings = dashStrings(this);
    const bool embedded = DashEmbeddedPages::of(this);
    const bool phone = DashBreakpoints::isPhone(this);
    m_phone = phone;
    DashPageRefresh *refresh = DashPageRefresh::maybeOf(this);

    std::vector<QWidget *> actions = m_spec.actions;
    // The scaffold passes its fill flag here: a filling page has no scroll area and so no pull
    // indicator, and shows this button instead.
    if (m_showRefresh && !embedded && refresh) {
        m_refresh = new DashIconButton("refresh-cw", strings.refresh(), this);
        m_refresh->setVariant(DashButtonVariant::Outline);
        m_refresh->setShowTooltip(true);
        QPointer<DashPageRefresh> target(refresh);
        const auto sync = [this, target] {
            const bool busy = target && target->refreshing();
            m_refresh->setLoading(busy);
        };
        m_refresh->setAction([target] {
            if (target)
                target->refresh();
        });
        // The button is the connection's context, so the link ends when it is deleted. sync() then
        // runs once by hand, as a run may already be under way when the header is built.
        connect(refresh, &DashPageRefresh::changed, m_refresh, sync);
        sync();
        // Added to the local list only: the spec keeps the caller's widgets, and rebuild()
        // discards whatever is not among them.
        actions.push_back(m_refresh);
    }

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(VeltoSpace::lg);

    auto *titleBlock = new QWidget(this);
    auto *titleColumn = new QVBoxLayout(titleBlock);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(embedded ? VeltoSpace::xs : 0);
    const design::VeltoTextStyle titleStyle = embedded ? design::DashType::paneTitle()
                                              : phone  ? design::DashType::pageTitlePhone()
                                                       : design::DashType::pageTitle();
    // One line cut with an ellipsis: a long unbroken name (an item's) never widens the header.
    m_title = new DashElidedLabel(m_spec.title, titleBlock);
    styleLabel(m_title, titleStyle, c.text);
    dashHeading(m_title);
    // A title in the other script (a Latin name on an Arabic page) still starts beside the back
    // control, at the page's reading start.
    m_title->setAlignment(Qt::AlignVCenter | dashStartEdge(layoutDirection()));
    if (!embedded)
        m_title->setMinimumHeight(VeltoSize::headerLine);
    titleColumn->addWidget(m_title);
    if (m_spec.subtitleWidget) {
        m_spec.subtitleWidget->setParent(titleBlock);
        titleColumn->addWidget(m_spec.subtitleWidget);
    } else if (!m_spec.subtitle.isEmpty()) {
        auto *subtitle = new CappedSubtitle(m_spec.subtitle, titleBlock);
        m_subtitle = subtitle;
        styleLabel(subtitle, design::DashType::body(), c.textMuted);
        subtitle->setWordWrap(true);
        subtitle->setMaximumWidth(VeltoSize::subtitleText);
        if (m_spec.subtitleIcon.isEmpty()) {
            titleColumn->addWidget(subtitle);
        } else {
            auto *line = new QWidget(titleBlock);
            line->setObjectName(QStringLiteral("dashPageSubtitle"));
            auto *row = new QHBoxLayout(line);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(VeltoSpace::xs);
            auto *mark = new DashIcon(m_spec.subtitleIcon, 14, line);
            mark->setColor(c.textMuted);
            mark->setFixedSize(14, 14);
            row->addWidget(mark, 0, Qt::AlignVCenter);
            subtitle->setParent(line);
            row->addWidget(subtitle);
            row->addStretch(1);
            titleColumn->addWidget(line);
        }
    }

    QWidget *actionBox = nullptr;
    if (!actions.empty()) {
        actionBox = new QWidget(this);
        actionBox->setObjectName("dashPageActions");
        auto *row = new DashWrapLayout(actionBox, VeltoSpace::md, VeltoSpace::md);
        row->setEndAligned(!phone || embedded);
        for (QWidget *action : actions) {
            action->setParent(actionBox);
            row->addWidget(action);
        }
        QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        // Wrapping makes the box taller as it gets narrower; the flag makes the layouts around it
        // ask for the height at a given width.
        policy.setHeightForWidth(true);
        actionBox->setSizePolicy(policy);
        m_actionBox = actionBox;
    }

    if (!embedded && m_spec.onBack) {
        m_back = new DashIconButton(DashDirectionalIcon::backward(), strings.back(), this);
        m_back->setVariant(DashButtonVariant::Outline);
        m_back->setIconSizePx(VeltoSize::iconLg);
        m_back->setShowTooltip(true);
        m_back->setAction(m_spec.onBack);
        if (m_spec.onBackIntent)
            m_back->setOnIntent(m_spec.onBackIntent);
        // Owned by the button, so the hook goes when a rebuild deletes it.
        new SystemBackHook(m_back, m_spec.onBack);
    }

    if (phone && !embedded) {
        auto *top = new QHBoxLayout;
        top->setSpacing(VeltoSpace::lg);
        if (m_back)
            top->addWidget(m_back, 0, Qt::AlignVCenter);
        top->addWidget(titleBlock, 1);
        column->addLayout(top);
        if (actionBox)
            column->addWidget(actionBox, 0, Qt::AlignLeading);
    } else {
        auto *row = new QHBoxLayout;
        row->setSpacing(embedded ? VeltoSpace::xl : VeltoSpace::lg);
        if (m_back)
            row->addWidget(m_back, 0, Qt::AlignTop);
        row->addWidget(titleBlock, 1, Qt::AlignTop);
        if (actionBox) {
            actionBox->setMinimumHeight(VeltoSize::headerLine);
            row->addWidget(actionBox, 0, Qt::AlignTop);
            // The actions take at most 60 % of the header and wrap inside that.
            if (!embedded)
                actionBox->setMaximumWidth(std::max(VeltoSize::headerLine, int(width() * 0.6)));
        }
        column->addLayout(row);
    }
    if (m_spec.tabs) {
        m_spec.tabs->setParent(this);
        column->addWidget(m_spec.tabs);
    }
    if (m_spec.filters) {
        m_spec.filters->setParent(this);
        column->addWidget(m_spec.filters);
    }
}

DashPageScaffold::DashPageScaffold(DashPageHeaderSpec header, QWidget *body, DashPageWidth width,
                                   bool fill, QWidget *parent)
    : QWidget(parent)
    , m_spec(std::move(header))
    , m_body(body)
    , m_width(width)
    , m_fill(fill)
{
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    body->setParent(this);
    body->hide();
    // The header's widgets are the page's from the start: a page never shown (one showing
    // something else) still owns them, and showing one meanwhile makes no window of it.
    adoptHeaderWidgets(m_spec, this);
}

void DashPageScaffold::setTitle(const QString &title)
{
    m_spec.title = title;
    if (m_header)
        m_header->setTitle(title);
}

void DashPageScaffold::setSubtitle(const QString &subtitle)
{
    m_spec.subtitle = subtitle;
    if (m_header)
        m_header->setSubtitle(subtitle);
}

void DashPageScaffold::setActions(std::vector<QWidget *> actions)
{
    // The header goes first, with a copy: it detaches the actions left out and takes the new ones.
    // The second call then brings the page's own list in line; before the build, when there is no
    // header, it does the whole job.
    if (m_header)
        m_header->setActions(actions);
    replaceActions(m_spec.actions, std::move(actions), this, nullptr);
}

void DashPageScaffold::showEvent(QShowEvent *event)
{
    if (!m_built)
        build();
    QWidget::showEvent(event);
}

void DashPageScaffold::build()
{
    m_built = true;
    const bool embedded = DashEmbeddedPages::of(this);
    DashPageRefresh *refresh = DashPageRefresh::maybeOf(this);
    m_column = new QWidget;
    m_column->setMaximumWidth(dashPageWidthMax(m_width));
    auto *content = new QVBoxLayout(m_column);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    // The header gets its own copy of the spec, so from here on the setters have to change both.
    m_header = new DashPageHeader(m_spec, m_fill, m_column);
    content->addWidget(m_header);
    content->addSpacing(VeltoSpace::xxxl);
    m_body->setParent(m_column);
    // Shown, a widget lays itself out at the size it has: the body's is not yet the column's, and
    // its texts wrapped at that width cost as much as the real layout, which follows when it
    // becomes visible.
    QLayout *bodyLayout = m_body->layout();
    const bool bodyLayoutOn = bodyLayout && bodyLayout->isEnabled();
    if (bodyLayoutOn)
        bodyLayout->setEnabled(false);
    m_body->show();
    if (bodyLayoutOn)
        bodyLayout->setEnabled(true);
    content->addWidget(m_body, m_fill ? 1 : 0);
    if (!m_fill)
        content->addStretch(1);

    auto *padded = new QWidget;
    auto *paddedLayout = new QHBoxLayout(padded);
    // The column grows up to its cap; the stretch after it takes what is left, at the end side.
    paddedLayout->addWidget(m_column, 1);
    paddedLayout->addStretch(0);

    if (m_fill) {
        m_outer->addWidget(padded);
    } else {
        m_scroll = new QScrollArea(this);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_scroll->viewport()->setAutoFillBackground(false);
        padded->setAutoFillBackground(false);
        auto *holder = new QWidget;
        auto *holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        holderLayout->setSpacing(0);
        if (refresh) {
            m_pull = new DashPullIndicator(holder);
            m_pull->bind(refresh);
            holderLayout->addWidget(m_pull);
        }
        holderLayout->addWidget(padded);
        m_scroll->setWidget(holder);
        m_outer->addWidget(m_scroll);
        // The content has not been laid out yet, so the offset only waits here and rangeChanged
        // tries it as the content grows. Zero is where the bar starts, so it needs no restoring.
        if (const auto bucket = DashPageStorage::bucketOf(this)) {
            const QVariant stored = bucket->read(kScrollIdentifier);
            bool ok = false;
            const double offset = stored.toDouble(&ok);
            if (ok && stored.canConvert<double>() && offset > 0)
                m_pending = int(offset);
        }
        QScrollBar *bar = m_scroll->verticalScrollBar();
        connect(bar, &QScrollBar::rangeChanged, this, [this] { restoreOffset(); });
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (m_restoring)
                return;
            // A scroll by the user drops the offset waiting to be restored.
            m_pending.reset();
            saveOffset();
        });
    }
    // By now the column hangs under the page, so the header's lookups up its parents reach the
    // embedded mark and the refresh. Built earlier, it would find neither.
    m_header->ensureBuilt();
    m_padding = dashPagePadding(window()->width(), embedded);
    applyPadding();
    if (!embedded)
        DashEntrance::play(this);
}

void DashPageScaffold::applyPadding()
{
    if (!m_column || !m_column->parentWidget())
        return;
    m_padding = dashPagePadding(window()->width(), DashEmbeddedPages::of(this));
    m_column->parentWidget()->layout()->setContentsMargins(m_padding.side, m_padding.top,
                                                           m_padding.side, m_padding.bottom);
}

void DashPageScaffold::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyPadding();
}

void DashPageScaffold::restoreOffset()
{
    if (!m_pending || !m_scroll)
        return;
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // Too short still: with 800 waiting and a maximum of 300 the bar would stop at 300. The offset
    // stays until the range reaches 800, or until a scroll drops it.
    if (*m_pending > bar->maximum())
        return;
    const int offset = *m_pending;
    // Cleared before the bar moves, because saveOffset() writes nothing while an offset is
    // waiting; m_restoring keeps the valueChanged handler out meanwhile.
    m_pending.reset();
    m_restoring = true;
    if (std::abs(bar->value() - offset) > 0)
        bar->setValue(offset);
    m_restoring = false;
    saveOffset();
}

void DashPageScaffold::saveOffset()
{
    // While an offset waits, the bar stands short of it, and writing that value would overwrite
    // the stored one.
    if (!m_scroll || m_pending)
        return;
    if (const auto bucket = DashPageStorage::bucketOf(this))
        bucket->write(kScrollIdentifier, double(m_scroll->verticalScrollBar()->value()));
}

} // namespace velto::kit
