/*
 * Draws the shell's header, phone bar and bottom bar and the controls that stand in them. A
 * control with a watcher reads its providers in apply() or rebuild(), which runs once from the
 * constructor and again when a watched value changes. A user's choice goes the other way, to a
 * notifier or the router, and the display follows through the watcher. The pickers keep their
 * choice in the container, so the header's row and the phone bar's popover can hold separate
 * copies that agree. The container is held by reference or pointer and must outlive the bars.
 */
#include "shell/bars.h"

#include "shell/brand.h"
#include "shell/controls.h"
#include "shell/palette.h"
#include "shell/router.h"
#include "shell/services.h"

#include "state/i18n/providers.h"
#include "state/modules/state.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"
#include "state/session/state.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/dates.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"
#include "kit/select.h"
#include "platform/future.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace velto::shell {

namespace d = velto::design;

namespace {

// The bars draw on the chrome, dark in both appearances; their popovers follow the page.
void onChrome(QWidget *bar)
{
    d::VeltoTheme::setThemeOverride(bar, true);
}

} // namespace

// ---- Palette button ---------------------------------------------------------------------------

PaletteButton::PaletteButton(platform::ProviderContainer &container, bool wide, QWidget *parent)
    : kit::DashPressable(parent)
    , m_watcher(this, container, [this] { apply(); })
    , m_wide(wide)
{
    setObjectName(QStringLiteral("palette-button"));
    setOnTap([this] { showDashCommandPalette(this); });
    // The size is settled first; apply() then fills in the label and registers what the button
    // watches.
    setWide(wide);
    apply();
}

void PaletteButton::apply()
{
    // One string serves both the accessible label and the painted caption, so the two change
    // together with the language.
    m_label = tx(m_watcher.watch(state::tProvider), QStringLiteral("common.search"),
                 QStringLiteral("Search…"));
    setSemanticLabel(m_label);
    update();
}

void PaletteButton::setWide(bool wide)
{
    m_wide = wide;
    // A fixed size means the header's layout can neither stretch nor squeeze the button: it is 256
    // or 44 px wide, and 44 px high either way.
    setFixedSize(sizeHint());
    update();
}

QSize PaletteButton::sizeHint() const
{
    return m_wide ? QSize(256, 44) : QSize(44, 44);
}

void PaletteButton::paintFace(QPainter &painter, const QRectF &rect,
                              const kit::DashPressState &state)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &colors = d::VeltoColors::of(this);
    // Half a pixel in on each side puts the 1 px pen on whole pixels: in a 44 px box the outline
    // runs from 0.5 to 43.5 and is not cut at the edge.
    const QRectF box = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(colors.border, 1));
    painter.setBrush(state.highlighted() ? d::withAlpha(colors.text, 0.06)
                                         : QColor(Qt::transparent));
    painter.drawRoundedRect(box, 10, 10);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    if (!m_wide) {
        d::paintVeltoIcon(painter, QRectF(rect.center().x() - 8, rect.center().y() - 8, 16, 16),
                          QStringLiteral("search"), colors.textMuted, Qt::transparent, rtl);
        return;
    }
    // The icon leads, the shortcut chip trails and the caption takes what is left, with 8 px gaps.
    // In a 256 px button with a 50 px chip, left to right, the icon spans 12 to 28, the chip 194
    // to 244 and the caption 36 to 186. Right to left mirrors this: icon 228 to 244, chip 12 to
    // 62, caption 70 to 220.
    const QRectF icon(rtl ? rect.right() - 28 : rect.left() + 12, rect.center().y() - 8, 16, 16);
    d::paintVeltoIcon(painter, icon, QStringLiteral("search"), colors.textMuted, Qt::transparent,
                      rtl);
    QFont chipFont = d::DashType::small().font();
    chipFont.setFamily(QString::fromLatin1(d::kMonoFamily));
    const QString chipText = QString::fromLatin1(kPaletteShortcutLabel);
    // The extra 12 is 6 px of room on each side of the centred shortcut text.
    const double chipWidth = QFontMetrics(chipFont).horizontalAdvance(chipText) + 12;
    const QRectF chip(rtl ? rect.left() + 12 : rect.right() - 12 - chipWidth,
                      rect.center().y() - 10, chipWidth, 20);
    painter.setPen(QPen(colors.border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(chip, 4, 4);
    painter.setFont(chipFont);
    painter.setPen(colors.textMuted);
    painter.drawText(chip, Qt::AlignCenter, chipText);
    const QFont font = d::DashType::body().font();
    painter.setFont(font);
    const QRectF text = rtl ? QRectF(chip.right() + 8, rect.top(),
                                     icon.left() - 8 - chip.right() - 8, rect.height())
                            : QRectF(icon.right() + 8, rect.top(),
                                     chip.left() - 8 - icon.right() - 8, rect.height());
    painter.drawText(text, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft),
                     QFontMetrics(font).elidedText(m_label, Qt::ElideRight, int(text.width())));
}

// ---- Organisation picker ----------------------------------------------------------------------

namespace {

// Runs detached, so the id is taken by value: a reference to the handler's string would dangle
// after the first suspension. The container must outlive the task.
QCoro::Task<void> chooseOrg(platform::ProviderContainer *container, QString id)
{
    // The logo comes from the list already loaded. With no list, or for a shop without a logo, it
    // stays empty and the shop is selected all the same.
    std::optional<QString> logo;
    if (const auto orgs = container->read(state::orgsProvider); const auto *list = orgs.value()) {
        for (const auto &org : **list) {
            if (org.id == id)
                logo = org.logoUrl;
        }
    }
    try {
        // The shop goes first, then the branch: a branch picked earlier belongs to the shop being
        // left, so the scope returns to all branches. When select() throws, the second step is
        // skipped, the branch stays as it was and the error ends in the log.
        co_await container->notifier(state::selectedOrgProvider).select(id, logo);
        co_await container->notifier(state::scopeProvider).setBranch(std::nullopt);
    } catch (const std::exception &error) {
        qWarning("Cannot switch to the shop %s: %s", qPrintable(id), error.what());
    }
}

void clearLayout(QLayout *layout)
{
    // takeAt() hands the item over, so it is deleted here, but that leaves its widget alive. The
    // widget goes by deleteLater() because the call can come from within that widget's own tap
    // handler; hide() takes it off the screen until the event loop deletes it.
    while (auto *item = layout->takeAt(0)) {
        if (auto *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

} // namespace

DashOrgPicker::DashOrgPicker(platform::ProviderContainer &container, bool vertical, QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, container, [this] { apply(); })
    , m_vertical(vertical)
{
    setObjectName(QStringLiteral("DashOrgPicker"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    apply();
}

void DashOrgPicker::apply()
{
    auto &container = m_watcher.container();
    // The session is watched before the check, so a change of user or role runs apply() again and
    // the picker appears or goes away.
    const auto session = m_watcher.watch(state::currentSessionProvider);
    if (!session || session->user.role != QLatin1String("super_admin")) {
        clearLayout(layout());
        // clearLayout() has scheduled the select for deletion, so the pointer is dropped with it.
        // A later run then makes a new select instead of writing to a dead one.
        m_select = nullptr;
        hide();
        return;
    }
    show();
    const auto t = m_watcher.watch(state::tProvider);
    const auto orgs = m_watcher.watch(state::orgsProvider);
    const auto selected = m_watcher.watch(state::selectedOrgProvider);
    std::vector<kit::DashOption> options;
    const auto *list = orgs.value();
    // A failed load gives no options even if an older list is still held; the select is then left
    // with its empty text.
    if (list != nullptr && *list && !orgs.hasError()) {
        for (const auto &org : **list) {
            kit::DashOption option;
            option.value = org.id;
            option.label = org.name;
            if (!org.isActive)
                option.detail = tx(t, QStringLiteral("orgs.inactive"), QStringLiteral("Inactive"));
            option.keywords = org.slug.value_or(QString());
            options.push_back(std::move(option));
        }
    }
    // The select is made once and refreshed in place by later runs, so a new list or language does
    // not replace the widget under the user. Its handler holds the container and not the picker,
    // which lets the switch finish even if the picker is gone by then.
    if (m_select == nullptr) {
        m_select = new kit::DashSelect({}, QString(), this);
        m_select->setObjectName(QStringLiteral("org-select"));
        layout()->addWidget(m_select);
        auto *c = &container;
        m_select->setOnChanged([c](const QVariant &value) {
            platform::runDetached(chooseOrg(c, value.toString()), "choose the organisation");
        });
    }
    m_select->setOptions(std::move(options));
    m_select->setPlaceholder(
        tx(t, QStringLiteral("scope.pickOrg"), QStringLiteral("Select a shop")));
    m_select->setAccessibleName(
        tx(t, QStringLiteral("scope.pickOrg"), QStringLiteral("Select a shop")));
    m_select->setSearchable(
        true, tx(t, QStringLiteral("scope.searchOrgs"), QStringLiteral("Search shops…")));
    m_select->setEmptyText(tx(t, QStringLiteral("scope.noOrgs"), QStringLiteral("No shops found")));
    // Disabled during the first load, while there is nothing to choose from. A reload that still
    // holds the previous list leaves it enabled.
    m_select->setSelectEnabled(!(orgs.isLoading() && !orgs.hasValue()));
    m_select->setTriggerWidth(std::nullopt, 160);
    m_select->setBold(!selected);
    m_select->setExpand(m_vertical);
    // With no shop selected the value is an invalid QVariant, which stands for no option.
    m_select->setValue(selected ? QVariant(selected->id) : QVariant());
}

// ---- Branch picker ----------------------------------------------------------------------------

DashBranchPicker::DashBranchPicker(platform::ProviderContainer &container, bool vertical,
                                   QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, container, [this] { apply(); })
    , m_vertical(vertical)
{
    setObjectName(QStringLiteral("DashBranchPicker"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    apply();
}

void DashBranchPicker::apply()
{
    auto &container = m_watcher.container();
    // A run ends in one of three states: hidden when the user cannot pick a branch, a loading
    // label during the first read of the list, or the select. m_select and m_placeholder are never
    // both set, and leaving the label or the select empties the layout first.
    if (!m_watcher.watch(state::canPickBranchProvider)) {
        clearLayout(layout());
        m_select = nullptr;
        m_placeholder = nullptr;
        hide();
        return;
    }
    show();
    const auto t = m_watcher.watch(state::tProvider);
    const auto orgId = m_watcher.watch(state::orgIdProvider);
    const auto branches = m_watcher.watch(state::branchesProvider);
    // Waiting needs a shop: with none chosen the code goes on to the select, as no list is
    // expected. A reload with a list in hand does not count as waiting either, so the select stays
    // usable.
    const bool waiting = orgId && branches.isLoading() && !branches.hasValue();
    if (waiting) {
        // The label is made once per wait; further runs during the same wait leave it in place.
        if (m_placeholder == nullptr) {
            clearLayout(layout());
            m_select = nullptr;
            const QString loading
                = tx(t, QStringLiteral("common.loading"), QStringLiteral("Loading…"));
            m_placeholder = kit::styledLabel(loading, d::DashType::small(),
                                             d::VeltoColors::of(this).textMuted, this);
            m_placeholder->setObjectName(QStringLiteral("branch-loading"));
            m_placeholder->setAccessibleName(loading);
            m_placeholder->setAccessibleDescription(QStringLiteral("live"));
            m_placeholder->setMinimumSize(112, 44);
            m_placeholder->setContentsMargins(12, 0, 12, 0);
            layout()->addWidget(m_placeholder);
        }
        return;
    }
    // The select was dropped when the label came up, so after this it is made anew further down.
    if (m_placeholder != nullptr) {
        clearLayout(layout());
        m_placeholder = nullptr;
    }
    const auto active = m_watcher.watch(state::activeBranchesProvider);
    const auto scope = m_watcher.watch(state::scopeProvider);
    std::vector<kit::DashOption> options;
    kit::DashOption all;
    // The scope has no branch id for "all", so this marker stands in for it inside the select. It
    // must differ from any real branch id, since the handler below turns it back into nullopt.
    all.value = QString::fromLatin1(kAllBranches);
    all.label = tx(t, QStringLiteral("scope.allBranches"), QStringLiteral("All branches"));
    options.push_back(all);
    // A name of the other direction (an Arabic name with a Latin code) reads as the page title
    // and the tables show it: isolated the one way.
    const Qt::LayoutDirection around = t.isRtl() ? Qt::RightToLeft : Qt::LeftToRight;
    if (active) {
        // Two passes keep the selling branches ahead of the warehouses whatever order the list
        // has: A (selling), W (warehouse), B (selling) gives all branches, A, B, W. The braces
        // fill DashOption by position, so a change in the order of its fields must be followed
        // here.
        for (const auto &branch : *active) {
            if (state::isSelling(branch))
                options.push_back(kit::DashOption{
                    branch.id, kit::dashIsolateAgainst(branch.name, around), {}, {}, {}, {}, true});
        }
        const QString warehouses
            = tx(t, QStringLiteral("scope.warehouses"), QStringLiteral("Warehouses"));
        for (const auto &branch : *active) {
            if (!state::isSelling(branch))
                options.push_back(kit::DashOption{branch.id,
                                                  kit::dashIsolateAgainst(branch.name, around),
                                                  warehouses,
                                                  {},
                                                  {},
                                                  QStringLiteral("warehouse"),
                                                  true});
        }
    }
    if (m_select == nullptr) {
        m_select = new kit::DashSelect({}, QString(), this);
        m_select->setObjectName(QStringLiteral("branch-select"));
        layout()->addWidget(m_select);
        // As in the shop picker, the handler holds the container alone, so the detached change
        // does not need the picker to stay alive.
        auto *c = &container;
        m_select->setOnChanged([c](const QVariant &value) {
            const QString id = value.toString();
            platform::runDetached(c->notifier(state::scopeProvider)
                                      .setBranch(id == QLatin1String(kAllBranches)
                                                     ? std::nullopt
                                                     : std::optional<QString>(id)),
                                  "change the branch");
        });
    }
    m_select->setOptions(std::move(options));
    m_select->setAccessibleName(tx(t, QStringLiteral("nav.branches"), QStringLiteral("Branches")));
    m_select->setIcon(QStringLiteral("store"));
    m_select->setTriggerWidth(std::nullopt, 144);
    m_select->setExpand(m_vertical);
    // The reverse of the handler's mapping: a scope without a branch shows the "all" option.
    m_select->setValue(scope.branchId ? *scope.branchId : QString::fromLatin1(kAllBranches));
}

// ---- Period picker ----------------------------------------------------------------------------

namespace {

// The kit works with QDate and the scope with CalendarDay. dateOf() and dayOf() undo each other
// for a valid date, and no time of day or time zone enters into it.
QDate dateOf(const state::CalendarDay &day)
{
    return QDate(day.year, day.month, day.day);
}
state::CalendarDay dayOf(const QDate &date)
{
    return state::CalendarDay{date.year(), date.month(), date.day()};
}

} // namespace

DashPeriodPicker::DashPeriodPicker(platform::ProviderContainer &container, bool vertical,
                                   QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, container, [this] { apply(); })
    , m_picker(new kit::DashDateRangePicker(this))
{
    setObjectName(QStringLiteral("DashPeriodPicker"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_picker);
    m_picker->popover()->setAlign(kit::DashPopoverAlign::End);
    m_picker->setExpand(vertical);
    if (vertical)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Both handlers write to the scope and leave the picker alone; its range and marked preset are
    // set again when apply() runs for the changed scope.
    m_picker->setOnPreset([this](const QString &id) { choosePreset(id); });
    m_picker->setOnRange(
        [this](const QDate &first, const QDate &last) { chooseDays(dayOf(first), dayOf(last)); });
    apply();
}

void DashPeriodPicker::apply()
{
    const auto t = m_watcher.watch(state::tProvider);
    const auto scope = m_watcher.watch(state::currentScopeProvider);
    const auto clock = m_watcher.watch(platform::clockProvider);
    // The clock is read once per run and cut to microseconds for the model, so today is the day as
    // of the latest run of apply().
    const auto now = std::chrono::time_point_cast<std::chrono::microseconds>(clock->now());
    // One call works out the presets, the range and today, so what the picker shows comes from a
    // single instant and a single scope.
    m_model = state::periodPickerModel(t, scope, now, *m_watcher.watch(state::timePortProvider));
    std::vector<kit::DashPeriodPreset> presets;
    for (const auto &preset : m_model.presets)
        presets.push_back({preset.id, preset.label});
    m_picker->setToday(dateOf(m_model.today));
    m_picker->setRange(dateOf(m_model.first), dateOf(m_model.last));
    m_picker->setPresets(std::move(presets), m_model.selectedId);
}

QString DashPeriodPicker::shownText() const
{
    return m_picker->label();
}

void DashPeriodPicker::choosePreset(const QString &id)
{
    // The task works on the container's notifier and a preset id, so it is the container that has
    // to outlive it, not this picker.
    platform::runDetached(
        state::pickPeriodPreset(m_watcher.container().notifier(state::scopeProvider), id),
        "pick the period");
}

void DashPeriodPicker::chooseDays(state::CalendarDay first, state::CalendarDay last)
{
    platform::runDetached(
        m_watcher.container().notifier(state::scopeProvider).setCustomDays(first, last),
        "set the period");
}

// ---- Scope controls ---------------------------------------------------------------------------

DashScopeControls::DashScopeControls(platform::ProviderContainer &container, bool vertical,
                                     QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DashScopeControls"));
    // The casts give both arms of the conditional the same type; the two layout classes are
    // siblings, and their pointers have no common type by themselves.
    QBoxLayout *layout = vertical ? static_cast<QBoxLayout *>(new QVBoxLayout(this))
                                  : static_cast<QBoxLayout *>(new QHBoxLayout(this));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The shop and branch pickers hide themselves when the user may not choose, and a Qt layout
    // gives a hidden widget neither room nor spacing, so the others close up.
    layout->addWidget(new DashOrgPicker(container, vertical, this));
    layout->addWidget(new DashBranchPicker(container, vertical, this));
    layout->addWidget(new DashPeriodPicker(container, vertical, this));
    // In the header the row keeps its content's width, so a narrow header scrolls instead of
    // cutting the pickers' captions.
    if (!vertical)
        layout->setSizeConstraint(QLayout::SetFixedSize);
}

// ---- Header -----------------------------------------------------------------------------------

DashHeader::DashHeader(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_palette(new PaletteButton(container, false, this))
{
    setObjectName(QStringLiteral("DashHeader"));
    onChrome(this);
    setFixedHeight(56);
    // read() takes the translator once and the header has no watcher of its own, so the toggle's
    // label is fixed when the header is built. The pickers inside watch for themselves.
    const auto t = container.read(state::tProvider);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    auto *toggle = new kit::DashIconButton(
        QStringLiteral("panel-left"),
        tx(t, QStringLiteral("ui.sidebar.toggle"), QStringLiteral("Toggle sidebar")), this);
    toggle->setObjectName(QStringLiteral("header-sidebar-toggle"));
    toggle->setVariant(kit::DashButtonVariant::Ghost);
    toggle->setIconSizePx(16);
    toggle->setAction([&container] {
        platform::runDetached(container.notifier(sidebarCollapsedProvider).toggle(),
                              "fold the sidebar");
    });
    row->addWidget(toggle);
    row->addWidget(m_palette);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("header-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // A resizable row fills the viewport while there is room, and its stretch holds the controls
    // at the end. Once the row's minimum width exceeds the viewport it scrolls, with both scroll
    // bars hidden.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setFixedHeight(56);
    auto *end = new QWidget(scroll);
    auto *endRow = new QHBoxLayout(end);
    // 6 px above and below leave 56 - 12 = 44 px, the height of the palette button beside the row.
    endRow->setContentsMargins(0, 6, 0, 6);
    endRow->setSpacing(4);
    endRow->addStretch(1);
    endRow->addWidget(new DashScopeControls(container, false, end));
    endRow->addSpacing(4);
    endRow->addWidget(new ThemeMenu(container, std::nullopt, end));
    endRow->addWidget(new LanguageToggle(container, std::nullopt, end));
    endRow->addWidget(new DashUserMenu(container, end));
    scroll->setWidget(end);
    // The scroll area turns its widget's fill on; the row shows the bar's chrome instead.
    end->setAutoFillBackground(false);
    row->addWidget(scroll, 1);
    // When space runs out the row scrolls from its end, so the account menu stays in view. The
    // scroll area mirrors the offset right to left, so the end is the bar's maximum both ways.
    connect(scroll->horizontalScrollBar(), &QScrollBar::rangeChanged, scroll,
            [scroll](int, int max) { scroll->horizontalScrollBar()->setValue(max); });
}

void DashHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // 24 is the row's two side margins of 12. The button thus becomes the 256 px field from a
    // header width of 1016 (1016 - 24 = 992), and at 1015 it is the 44 px icon.
    m_palette->setWide(contentsRect().width() - 24 >= 992);
}

void DashHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const auto &colors = d::VeltoColors::dark();
    painter.fillRect(rect(), colors.sidebar);
    // The border is the lowest pixel row, drawn over the fill: y = 55 in a bar 56 px high.
    painter.fillRect(QRect(0, height() - 1, width(), 1), colors.border);
}

// ---- Phone bar --------------------------------------------------------------------------------

DashPhoneBar::DashPhoneBar(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DashPhoneBar"));
    onChrome(this);
    setFixedHeight(56);
    // The texts are read once here too, so the labels of the mark, the search and the filters last
    // as long as this bar.
    const auto t = container.read(state::tProvider);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kit::dashDirectionalMargins(12, 0, 4, 0, t.textDirection()));
    row->setSpacing(0);
    auto *mark = new AnimatedBrandMark(28, d::VeltoColors::dark().sidebarText, this);
    mark->setAccessibleName(tx(t, QStringLiteral("app.name"), QStringLiteral("Velto")));
    row->addWidget(mark);
    row->addSpacing(4);
    auto *search = new kit::DashIconButton(
        QStringLiteral("search"), tx(t, QStringLiteral("common.search"), QStringLiteral("Search…")),
        this);
    search->setObjectName(QStringLiteral("phone-search"));
    search->setVariant(kit::DashButtonVariant::Ghost);
    search->setAction([search] { showDashCommandPalette(search); });
    row->addWidget(search);
    row->addStretch(1);
    m_filters = new kit::DashIconButton(
        QStringLiteral("sliders-horizontal"),
        tx(t, QStringLiteral("common.filters"), QStringLiteral("Filters")), this);
    m_filters->setObjectName(QStringLiteral("phone-filters"));
    m_filters->setVariant(kit::DashButtonVariant::Ghost);
    // The function given to the popover builds the content with vertical pickers of its own. The
    // scroll area is made without a parent and handed back for the popover to place; the column
    // inside belongs to the scroll area.
    auto *popover
        = new kit::DashPopover(m_filters, [&container](kit::DashPopoverController *) -> QWidget * {
              auto *scroll = new QScrollArea;
              scroll->setFrameShape(QFrame::NoFrame);
              scroll->setWidgetResizable(true);
              auto *inner = new QWidget(scroll);
              auto *column = new QVBoxLayout(inner);
              column->setContentsMargins(20, 20, 20, 20);
              column->addWidget(new DashScopeControls(container, true, inner));
              scroll->setWidget(inner);
              return scroll;
          });
    // Less the two margins of 20, a width of 288 leaves at most 248 px for the pickers. Content
    // that needs more than the height limit scrolls in the area built above.
    popover->setWidth(288);
    popover->setMaxHeight(360);
    popover->setAlign(kit::DashPopoverAlign::End);
    m_filters->setAction([popover] { popover->controller()->toggle(); });
    row->addWidget(m_filters);
    row->addWidget(new ThemeMenu(container, std::nullopt, this));
    row->addWidget(new LanguageToggle(container, std::nullopt, this));
    row->addWidget(new DashUserMenu(container, this));
}

void DashPhoneBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const auto &colors = d::VeltoColors::dark();
    painter.fillRect(rect(), colors.sidebar);
    painter.fillRect(QRect(0, height() - 1, width(), 1), colors.border);
}

// ---- Bottom bar -------------------------------------------------------------------------------

BottomItem::BottomItem(QString icon, QString label, bool active, QWidget *parent)
    : kit::DashPressable(parent)
    , m_icon(std::move(icon))
    , m_label(std::move(label))
    , m_active(active)
{
    setSemanticLabel(m_label);
    setSelected(active);
    // Expanding both ways lets the items fill the bar's whole width and height, so there is no
    // dead strip between them.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void BottomItem::paintFace(QPainter &painter, const QRectF &rect, const kit::DashPressState &state)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &colors = d::VeltoColors::dark();
    if (state.highlighted())
        painter.fillRect(rect, d::withAlpha(colors.sidebarText, 0.06));
    // Icon and caption are placed as one block around the centre: the icon runs from 18 px above
    // it to 2 px below, the caption from 4 to 20 px below. In an item 55 px high, with its centre
    // at 27.5, that is 9.5 to 29.5 and 31.5 to 47.5.
    const QRectF icon(rect.center().x() - 10, rect.center().y() - 18, 20, 20);
    d::paintVeltoIcon(painter, icon, m_icon, m_active ? colors.accent : colors.sidebarMuted,
                      Qt::transparent, layoutDirection() == Qt::RightToLeft);
    QFont font = d::DashType::small().withWeight(m_active ? 600 : 500).font();
    painter.setFont(font);
    painter.setPen(m_active ? colors.sidebarText : colors.sidebarMuted);
    const QRectF text(rect.left() + 2, icon.bottom() + 2, rect.width() - 4, 16);
    painter.drawText(text, Qt::AlignCenter,
                     QFontMetrics(font).elidedText(m_label, Qt::ElideRight, int(text.width())));
}

DashBottomBar::DashBottomBar(platform::ProviderContainer &container, QString path,
                             std::function<void()> onMore, QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, container, [this] { rebuild(); })
    , m_path(std::move(path))
    , m_onMore(std::move(onMore))
{
    setObjectName(QStringLiteral("DashBottomBar"));
    onChrome(this);
    setFixedHeight(56);
    auto *row = new QHBoxLayout(this);
    // The top pixel is left free for the border that paintEvent() draws there; the items would
    // otherwise paint their highlight over it.
    row->setContentsMargins(0, 1, 0, 0);
    row->setSpacing(0);
    rebuild();
}

void DashBottomBar::setPath(const QString &path)
{
    // An unchanged path ends here, because a rebuild replaces each item and would drop a press or
    // focus in progress.
    if (path == m_path)
        return;
    m_path = path;
    rebuild();
}

std::vector<BottomItem *> DashBottomBar::items() const
{
    std::vector<BottomItem *> result;
    // The layout is asked and not the bar's children: items replaced by a rebuild stay children
    // until the event loop deletes them, but have already left the layout.
    for (int i = 0; i < layout()->count(); ++i) {
        if (auto *item = dynamic_cast<BottomItem *>(layout()->itemAt(i)->widget()))
            result.push_back(item);
    }
    return result;
}

void DashBottomBar::rebuild()
{
    auto &container = m_watcher.container();
    const auto visible = m_watcher.watch(state::navLeafVisibleProvider);
    const auto t = m_watcher.watch(state::tProvider);
    setAccessibleName(t(QStringLiteral("shell.navigation")));
    // The items are made again on each run, after the watched values are read. A tap can lead here
    // through the router while the tapped item's handler is still running, which is why
    // clearLayout() deletes late.
    clearLayout(layout());
    const auto shortcuts = bottomShortcuts(visible);
    // The result is an index into shortcuts, or nothing when no shortcut matches the path. With
    // index 2 the third item is lit and "More" is not; with no match "More" is the one lit.
    const auto active = activeShortcut(shortcuts, m_path);
    for (std::size_t i = 0; i < shortcuts.size(); ++i) {
        const auto &shortcut = shortcuts[i];
        auto *item = new BottomItem(shortcut.glyph, tx(t, shortcut.labelKey, shortcut.label),
                                    active == i, this);
        item->setObjectName(QStringLiteral("bottom-") + shortcut.id);
        // The path is copied into the handler because shortcuts ends with this function. The
        // router is read at the tap, not kept in the item.
        item->setOnTap(
            [&container, path = shortcut.path] { container.read(dashRouterProvider)->go(path); });
        prefetchOnIntent(item, shortcut.path);
        layout()->addWidget(item);
    }
    auto *more = new BottomItem(QStringLiteral("layout-grid"),
                                tx(t, QStringLiteral("common.more"), QStringLiteral("More")),
                                !active, this);
    more->setObjectName(QStringLiteral("bottom-more"));
    // The callback may be empty, in which case a tap on "More" does nothing.
    more->setOnTap([this] {
        if (m_onMore)
            m_onMore();
    });
    layout()->addWidget(more);
}

void DashBottomBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const auto &colors = d::VeltoColors::dark();
    painter.fillRect(rect(), colors.sidebar);
    // This bar sits at the foot of the window, so its border is the topmost pixel row, unlike the
    // two bars above.
    painter.fillRect(QRect(0, 0, width(), 1), colors.border);
}

} // namespace velto::shell
