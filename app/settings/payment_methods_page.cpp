/*
 * Shows an organisation's payment methods as a searchable list with figures above it, and the
 * branch availability tab beside it. update() drives everything: it watches language, permissions
 * and organisation, folds them into a shape string, and rebuilds the content only when that string
 * changes. Otherwise it applies new rows to the list, refreshes the figures and syncs the edit
 * panel. Edits go through the panel's value, which is "new" or a method's id, while the status
 * switches go through a helper that remembers presses still being written.
 */
#include "settings/payment_methods_page.h"

#include "settings/payment_availability.h"
#include "settings/payment_method_dialog.h"
#include "settings/setup_refusal.h"

#include "design/clipped_text.h"
#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/colors.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/charts.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/page.h"
#include "kit/stats.h"
#include "kit/table_cells.h"
#include "kit/tabs.h"
#include "kit/toast.h"
#include "pages/first_frame.h"
#include "pages/list_export.h"
#include "platform/future.h"
#include "state/authz/state.h"
#include "state/errors/request_error.h"
#include "state/memory/remembered_state.h"
#include "state/providers/export_cover.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedLayout>

namespace velto::settings {

namespace {

constexpr int kDiscSide = 32;
// The window width from which the figures may stand four across; showStats also asks for room in
// the page itself.
constexpr int kWideStats = 1024;
constexpr int kActionsWidth = 60;

// The page's tab is remembered under this key, and the list keeps its own state under the same key
// with ".list" added.
const QString &methodsMemoryKey()
{
    static const QString key = QStringLiteral("setup.paymentMethods");
    return key;
}

// The method's colour (the chart colour when it has none of its own) behind its glyph.
class MethodDisc : public QWidget
{
public:
    explicit MethodDisc(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(kDiscSide, kDiscSide);
    }
    void setMethod(const api::OrgPaymentMethod &method)
    {
        // The colour is settled here and not while painting, so a fallback taken from the theme
        // stays until the cell is bound again.
        m_colour = method.color.startsWith(QLatin1Char('#')) ? design::hexColor(method.color)
                                                             : kit::dashSeriesColor(this, 2);
        m_glyph = pmGlyph(method.icon);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_colour);
        painter.drawEllipse(rect());
        // A 14-pixel glyph set in by 9 is centred on the 32-pixel disc, as 9 + 14 + 9 = 32. Change
        // the disc's side and this rectangle has to follow.
        design::paintVeltoIcon(painter, QRectF(9, 9, 14, 14), m_glyph, Qt::white, Qt::white, false);
    }

private:
    QColor m_colour;
    QString m_glyph;
};

// MethodDisc has no meta-object of its own: a lookup by its type alone would take any child.
MethodDisc *methodDiscOf(const QWidget *cell)
{
    // Gives null for a cell that has no disc. The name column uses the result unchecked, so its
    // cells must come from methodNameCell.
    return dynamic_cast<MethodDisc *>(cell->findChild<QWidget *>(QStringLiteral("pm-disc")));
}

// Builds the empty parts once. The name column's bindCell finds them by their object names and
// fills them for each row, so a renamed part must be renamed there too.
QWidget *methodNameCell(QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    auto *disc = new MethodDisc(cell);
    disc->setObjectName(QStringLiteral("pm-disc"));
    row->addWidget(disc);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    // One line, cut with an ellipsis: a long label never pushes the row taller.
    auto *label = new design::VeltoClippedText({}, cell);
    label->setObjectName(QStringLiteral("pm-label"));
    label->setTextStyle(design::DashType::bodyStrong());
    label->setMaxLines(1);
    auto *system = kit::styledLabel({}, design::DashType::small(),
                                    design::VeltoTheme::of(parent).colors().textMuted, cell);
    system->setTextFormat(Qt::PlainText);
    system->setObjectName(QStringLiteral("pm-system"));
    names->addWidget(label);
    names->addWidget(system);
    row->addLayout(names, 1);
    return cell;
}

// The empty cell shared by the type, partners, status and actions columns. Binders that add a
// stretch cast its layout to QHBoxLayout without a check, so the layout's type must stay.
QWidget *rowCell(QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    return cell;
}

} // namespace

// The edit panel and the switches are made before the first update(), because that call can build
// the list and sync the panel.
PaymentMethodsPage::PaymentMethodsPage(std::shared_ptr<platform::widgets::PageNavigator> navigator,
                                       QWidget *parent)
    : QWidget(parent)
    , m_navigator(std::move(navigator))
    , m_watcher(this, [this] { update(); })
{
    setObjectName(QStringLiteral("pm-page"));
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    // The first callback decides whether an address value names something the viewer may open, and
    // the second opens it. Both read the page's members when called, so they follow later changes
    // of permission and list.
    m_edit = pages::editDialogPanel(
        this, m_navigator,
        [this](const QString &value) {
            // An address does not open a dialog whose save the viewer may not make.
            if (!m_mayEdit && value != QLatin1String("new"))
                return pages::AddressRecord::Absent;
            return pages::listedRecordOf(value, m_listed, m_orgId.has_value() && m_mayCreate);
        },
        [this](const QString &value) { return openEdit(value); });
    // The first event reports a failed write as a toast in the current language; the second runs
    // update() so that the rows show the switch's new state.
    m_switches = std::make_unique<PaymentMethodSwitches>(
        m_watcher.container(),
        PaymentMethodSwitches::Events{
            [this](const std::exception_ptr &failure) {
                kit::DashToast::error(
                    this,
                    state::requestErrorText(failure, m_watcher.container().read(state::tProvider)));
            },
            [this] { update(); }});
    m_frame = new pages::FirstFrame(this, [this] { update(); });
    update();
}

PaymentMethodsPage::~PaymentMethodsPage() = default;

// The value "new" leaves the method empty, which gives the dialog for making one. Any other value
// is looked up in the last applied list and copied, so the dialog does not depend on the list's
// rows staying alive.
kit::DashOverlayRoute *PaymentMethodsPage::openEdit(const QString &value)
{
    std::optional<api::OrgPaymentMethod> method;
    if (value != QLatin1String("new") && m_listed)
        for (const api::OrgPaymentMethod &listed : *m_listed)
            if (listed.id == value)
                method = listed;
    return showPaymentMethodDialog(this, m_watcher.container(), std::move(method));
}

// Once the memory exists, the change is made inside its setState so that it is noted there. Before
// that only the field is set, and build() reads it later.
void PaymentMethodsPage::setTab(PaymentMethodsTab tab)
{
    if (m_memory)
        m_memory->setState([&] { m_tab = tab; });
    else
        m_tab = tab;
    showTab();
}

// The enum's numbers serve as both tab values and stack positions, so Methods must stay 0 and
// Availability 1, in the order build() adds the pages. Both pointers are null while no list is
// shown.
void PaymentMethodsPage::showTab()
{
    if (m_tabs)
        m_tabs->setActive(int(m_tab));
    if (m_stack)
        m_stack->setCurrentIndex(int(m_tab));
}

// Runs when the tab strip reports intent, ahead of a selection, and starts the reads behind the
// availability tab. The methods tab needs none, as its list is already being read.
void PaymentMethodsPage::warmTab(PaymentMethodsTab tab)
{
    if (tab != PaymentMethodsTab::Availability || !m_orgId)
        return;
    state::DashPrefetcher prefetcher(m_watcher.container());
    prefetcher.warm(pmUsersProvider(*m_orgId));
    // Availability and devices belong to a branch, so with no branch in the scope only the
    // organisation's users are warmed.
    if (const auto branch = m_watcher.container().read(state::currentScopeProvider).branchId) {
        prefetcher.warm(pmAvailabilityProvider(*branch));
        prefetcher.warm(pmDevicesProvider(*branch));
    }
}

// Passes the stored state along with the id; the helper weighs it against presses that are still
// on their way.
void PaymentMethodsPage::toggle(const api::OrgPaymentMethod &method)
{
    m_switches->toggle(method.id, method.isActive);
}

pages::ListColumn<api::OrgPaymentMethod>
PaymentMethodsPage::statusColumn(const state::Translator &t)
{
    const QString language = t.language();
    pages::ListColumn<api::OrgPaymentMethod> status;
    status.key = QStringLiteral("is_active");
    status.label = t(QStringLiteral("common.status"));
    // The column's text follows the stored state, while the cell below may already show a pending
    // press.
    status.text = [t](const api::OrgPaymentMethod &method) {
        return t(method.isActive ? QStringLiteral("common.active")
                                 : QStringLiteral("common.inactive"));
    };
    status.minWidth = 160;
    status.searchable = false;
    status.createCell = rowCell;
    status.bindCell = [this, t, language](QWidget *cell, const api::OrgPaymentMethod &method,
                                          const kit::DashCellContext &) {
        // What the cell holds depends on the viewer's rights and the row, so it is emptied and
        // filled again on each bind. Without this a second bind would add a second switch and
        // badge.
        kit::dashClearCell(cell);
        // The switch shows the last press while its writes are on their way.
        const bool on = m_switches->shown(method.id, method.isActive);
        if (m_mayEdit) {
            auto *toggle = new kit::DashSwitch(cell);
            toggle->setObjectName(QStringLiteral("pm-active-") + method.id);
            toggle->setValue(on);
            toggle->setLabel(pmLabelOf(method, language));
            // The switch's new value is ignored: the helper works out the next state from the
            // stored one and its own pending presses. The method is copied because the row may be
            // replaced before the press.
            toggle->setOnChanged([this, method](bool) { this->toggle(method); });
            cell->layout()->addWidget(toggle);
        }
        // Shown to viewers without the edit right too, for whom it is the only sign of the state.
        cell->layout()->addWidget(new kit::DashBadge(
            t(on ? QStringLiteral("common.active") : QStringLiteral("common.inactive")),
            on ? design::DashTone::Success : design::DashTone::Neutral, cell));
        static_cast<QHBoxLayout *>(cell->layout())->addStretch(1);
    };
    status.exportType = state::ExcelColumnType::Text;
    status.exportWidth = 12;
    return status;
}

// Texts are bound to this translator and language by copy, so a language change needs a new spec.
// It gets one because the language is part of the page's shape.
PaymentMethodsPage::List::Spec PaymentMethodsPage::listSpec(const state::Translator &t,
                                                            const QString &orgId)
{
    const QString language = t.language();
    std::vector<pages::ListColumn<api::OrgPaymentMethod>> columns;
    pages::ListColumn<api::OrgPaymentMethod> id;
    id.key = QStringLiteral("identifier");
    id.label = t(QStringLiteral("settings.pm.id"));
    id.text = [](const api::OrgPaymentMethod &method) { return method.name; };
    // The identifier is kept out of the table and given an export type and width, so a sheet
    // carries it beside the readable label.
    id.inTable = false;
    id.exportType = state::ExcelColumnType::Text;
    id.exportWidth = 22;
    columns.push_back(id);

    pages::ListColumn<api::OrgPaymentMethod> name;
    name.key = QStringLiteral("name");
    name.label = t(QStringLiteral("common.name"));
    // Searched and sorted by the identifier, whatever the label shows.
    name.text = [](const api::OrgPaymentMethod &method) { return method.name; };
    name.flex = 3;
    name.minWidth = 200;
    name.phoneRole = kit::DashPhoneRole::Title;
    name.createCell = methodNameCell;
    name.bindCell = [t, language](QWidget *cell, const api::OrgPaymentMethod &method,
                                  const kit::DashCellContext &) {
        methodDiscOf(cell)->setMethod(method);
        auto *label = cell->findChild<design::VeltoClippedText *>(QStringLiteral("pm-label"));
        const QString shown = pmLabelOf(method, language);
        label->setText(shown);
        // Laid out as the label's own text reads, whatever the page's language.
        label->setTextDirection(shown.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        auto *system = cell->findChild<QLabel *>(QStringLiteral("pm-system"));
        system->setText(t(QStringLiteral("settings.pm.system")));
        // Cells are bound to other rows in turn, so the caption is both shown and hidden here;
        // setting it only for system methods would leave it on the next row.
        system->setVisible(isSystemMethod(method));
    };
    name.toggleable = false;
    columns.push_back(name);

    pages::ListColumn<api::OrgPaymentMethod> label;
    label.key = QStringLiteral("label");
    label.label = t(QStringLiteral("common.name"));
    // The name as the screen shows it, in the current language. It is a column apart because the
    // table's name column gives the identifier as its text.
    label.text
        = [language](const api::OrgPaymentMethod &method) { return pmLabelOf(method, language); };
    label.inTable = false;
    label.exportType = state::ExcelColumnType::Text;
    label.exportWidth = 28;
    columns.push_back(label);

    pages::ListColumn<api::OrgPaymentMethod> type;
    type.key = QStringLiteral("is_cash");
    type.label = t(QStringLiteral("common.type"));
    type.text = [t](const api::OrgPaymentMethod &method) {
        return t(method.isCash ? QStringLiteral("settings.pm.cashBase")
                               : QStringLiteral("settings.pm.nonCash"));
    };
    type.minWidth = 120;
    type.searchable = false;
    type.createCell = rowCell;
    type.bindCell
        = [t](QWidget *cell, const api::OrgPaymentMethod &method, const kit::DashCellContext &) {
              kit::dashClearCell(cell);
              auto *badge = new kit::DashBadge(
                  t(method.isCash ? QStringLiteral("settings.pm.cashBase")
                                  : QStringLiteral("settings.pm.nonCash")),
                  method.isCash ? design::DashTone::Success : design::DashTone::Neutral, cell);
              cell->layout()->addWidget(badge);
              static_cast<QHBoxLayout *>(cell->layout())->addStretch(1);
          };
    type.exportType = state::ExcelColumnType::Text;
    type.exportWidth = 14;
    columns.push_back(type);

    pages::ListColumn<api::OrgPaymentMethod> partners;
    partners.key = QStringLiteral("visible_in_integrations");
    partners.label = t(QStringLiteral("settings.pm.partners"));
    partners.text = [t](const api::OrgPaymentMethod &method) {
        // A dash marks the usual case, a method that partners see; only hidden ones get words, and
        // the cell below follows the same rule.
        return method.visibleInIntegrations ? QStringLiteral("—")
                                            : t(QStringLiteral("settings.pm.hiddenFromPartners"));
    };
    partners.minWidth = 120;
    partners.searchable = false;
    partners.createCell = rowCell;
    partners.bindCell
        = [t](QWidget *cell, const api::OrgPaymentMethod &method, const kit::DashCellContext &) {
              kit::dashClearCell(cell);
              if (method.visibleInIntegrations) {
                  cell->layout()->addWidget(
                      kit::styledLabel(QStringLiteral("—"), design::DashType::small(),
                                       design::VeltoTheme::of(cell).colors().textMuted, cell));
              } else {
                  auto *pill
                      = new kit::DashStatusPill(t(QStringLiteral("settings.pm.hiddenFromPartners")),
                                                design::DashTone::Neutral, cell);
                  pill->setIcon(QStringLiteral("eye-off"));
                  pill->setObjectName(QStringLiteral("pm-hidden-") + method.id);
                  cell->layout()->addWidget(pill);
              }
              static_cast<QHBoxLayout *>(cell->layout())->addStretch(1);
          };
    columns.push_back(partners);

    columns.push_back(statusColumn(t));

    List::Spec spec;
    spec.name = QStringLiteral("pm");
    spec.memoryKey = methodsMemoryKey() + QStringLiteral(".list");
    spec.columns = std::move(columns);
    spec.provider = &paymentMethodsProvider;
    // Filters and page number are left out of the key, so searching or turning pages stays on the
    // one read for the organisation.
    spec.key = [orgId](const pages::ListFilters &, int) -> std::optional<QString> { return orgId; };
    spec.rows = [](const QList<api::OrgPaymentMethod> &answer) {
        return std::vector<api::OrgPaymentMethod>(answer.begin(), answer.end());
    };
    spec.rowKey = [](const api::OrgPaymentMethod &method) { return QVariant(method.id); };
    spec.rowLabel
        = [language](const api::OrgPaymentMethod &method) { return pmLabelOf(method, language); };
    // Set for every viewer. The edit panel's first callback turns the value away when the viewer
    // may not edit.
    spec.onRowTap = [this](const api::OrgPaymentMethod &method) { m_edit->set(method.id); };
    // Every method, whatever the table's search shows.
    spec.exportTitle = t(QStringLiteral("settings.pm.title"));
    spec.exportFilePrefix = QStringLiteral("Velto-PaymentMethods");
    spec.exportCover = [this] { return state::organisationCover(m_watcher.container()); };
    spec.emptyTitle = t(QStringLiteral("common.noResults"));
    spec.emptyIcon = QStringLiteral("credit-card");
    spec.emptyName = QStringLiteral("pm-empty");
    spec.pageSize = 10;
    spec.hideColumnMenu = true;
    return spec;
}

// Makes the content for one organisation. The list comes first because its table and export button
// are placed further down, and the memory comes last because restoring it touches the tabs and the
// stack.
void PaymentMethodsPage::build(const state::Translator &t, const QString &orgId)
{
    m_list = std::make_unique<List>(m_watcher.container(), m_watcher, m_navigator,
                                    listSpec(t, orgId), [this] { update(); });
    m_list->table()->setSearchHint(t(QStringLiteral("common.search")));
    m_list->table()->setFramed(true);
    // The edit right is part of the shape, so gaining or losing it builds the page anew and this
    // check need not be repeated later.
    if (m_mayEdit)
        m_list->table()->setActionsCell(
            rowCell,
            [this, t](QWidget *cell, int row, const kit::DashCellContext &) {
                kit::dashClearCell(cell);
                // The cell is bound by row number, and a number with no row behind it gives null;
                // the cell then stays empty.
                const api::OrgPaymentMethod *method = m_list->row(row);
                if (!method)
                    return;
                auto *edit = new kit::DashIconButton(QStringLiteral("pencil"),
                                                     t(QStringLiteral("common.edit")), cell);
                edit->setObjectName(QStringLiteral("pm-edit-") + method->id);
                edit->setVariant(kit::DashButtonVariant::Ghost);
                edit->setShowTooltip(true);
                // Keeps a copy of the id, as the pointer to the row is good only while the list
                // holds that row.
                edit->setAction([this, id = method->id] { m_edit->set(id); });
                cell->layout()->addWidget(edit);
            },
            kActionsWidth);

    auto *methods = new QWidget;
    auto *column = new QVBoxLayout(methods);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    // Left empty here; showStats fills it once the list's rows have been applied.
    m_statRow = new QWidget(methods);
    m_statRow->setObjectName(QStringLiteral("pm-stats"));
    column->addWidget(m_statRow);
    column->addWidget(m_list->table(), 1);

    auto *body = new QWidget(this);
    m_stack = new QStackedLayout(body);
    m_stack->addWidget(methods);
    // Made inside the page: it reads the page's container at once.
    m_availability = new PaymentAvailabilityTab(body);
    m_stack->addWidget(m_availability);

    m_tabs = new kit::DashTabStrip;
    m_tabs->setObjectName(QStringLiteral("pm-tabs"));
    // The strip opens on m_tab, which a rebuild does not reset, so a change of language or rights
    // keeps the chosen tab.
    m_tabs->setTabs(
        {{int(PaymentMethodsTab::Methods), t(QStringLiteral("settings.pm.tabMethods"))},
         {int(PaymentMethodsTab::Availability), t(QStringLiteral("settings.pm.tabAvailability"))}},
        int(m_tab));
    m_tabs->setOnSelect(
        [this](const QVariant &value) { setTab(PaymentMethodsTab(value.toInt())); });
    m_tabs->setOnIntent(
        [this](const QVariant &value) { warmTab(PaymentMethodsTab(value.toInt())); });

    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("settings.pm.title"));
    header.subtitle = t(QStringLiteral("settings.pm.hint"));
    header.actions = {m_list->exportButton()};
    if (m_mayCreate) {
        auto *add = new kit::DashButton(t(QStringLiteral("common.add")));
        add->setObjectName(QStringLiteral("pm-add"));
        add->setIcon(QStringLiteral("plus"));
        add->setVariant(kit::DashButtonVariant::Primary);
        add->setAction([this] { m_edit->set(QStringLiteral("new")); });
        header.actions.push_back(add);
    }
    header.tabs = m_tabs;
    m_content = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Reading,
                                          false, this);
    m_outer->addWidget(m_content);

    // The tab is stored as a word rather than its enum number, and a memo with no known word falls
    // back to Methods. The restore callback ends in showTab, which is why the strip and stack
    // already exist.
    m_memory = std::make_unique<state::DashRememberedState>(
        m_watcher.container(),
        state::DashRememberedState::Page{
            methodsMemoryKey(),
            [this] {
                return QVariantMap{{QStringLiteral("tab"), m_tab == PaymentMethodsTab::Availability
                                                               ? QStringLiteral("availability")
                                                               : QStringLiteral("methods")}};
            },
            [this](const state::DashMemo &memo) {
                m_tab = memo.enumOr(
                    QStringLiteral("tab"),
                    std::vector<std::pair<PaymentMethodsTab, QString>>{
                        {PaymentMethodsTab::Methods, QStringLiteral("methods")},
                        {PaymentMethodsTab::Availability, QStringLiteral("availability")}},
                    PaymentMethodsTab::Methods);
                showTab();
            }});
    m_list->start();
    // Brings the strip and the stack into line with m_tab even when nothing was restored.
    showTab();
}

// Called on each update after the list has been applied, so the counts match its current rows.
void PaymentMethodsPage::showStats(const state::Translator &t)
{
    const std::vector<api::OrgPaymentMethod> &rows = m_list->rows();
    // With 7 rows of which 5 are active, the cards read 7, 5 and 2. System methods are counted
    // separately and also appear in the active or inactive figure.
    const int total = int(rows.size());
    const int active = int(std::count_if(rows.begin(), rows.end(),
                                         [](const auto &method) { return method.isActive; }));
    const int system = int(std::count_if(rows.begin(), rows.end(), isSystemMethod));
    const struct
    {
        const char *label;
        const char *name;
        int value;
        design::DashTone tone;
    } cards[] = {
        {"common.total", "pm-total", total, design::DashTone::Neutral},
        {"common.active", "pm-active", active, design::DashTone::Success},
        {"common.inactive", "pm-inactive", total - active, design::DashTone::Warning},
        {"settings.pm.systemMethods", "pm-system-count", system, design::DashTone::Info},
    };
    // Four across on a wide window, else two rows of two.
    const int columns = window()->width() >= kWideStats && width() >= 640 ? 4 : 2;
    // The same grid takes the new figures in place: made again, the row stood empty for a moment
    // after every switch and the list under it jumped up and back.
    auto *kept = qobject_cast<QGridLayout *>(m_statRow->layout());
    // The grid is kept only while its column count still fits the width; crossing the limit makes
    // it anew below.
    if (kept && kept->columnCount() == columns && kept->count() == int(std::size(cards))) {
        for (const auto &card : cards) {
            auto *stat = m_statRow->findChild<kit::DashStatCard *>(QString::fromLatin1(card.name));
            if (!stat)
                continue;
            // Starts from the card's present spec and changes just the figure and the loading
            // mark. Labels can stay, since a new language rebuilds the whole page.
            kit::DashStatCardSpec spec = stat->spec();
            spec.value = card.value;
            spec.loading = m_list->awaiting();
            stat->setSpec(std::move(spec));
        }
        return;
    }
    if (QLayout *old = m_statRow->layout()) {
        // Deleting a layout does not delete the widgets it arranged, so each card is deleted along
        // with its item. The old layout has to go first, because a widget takes only one at a
        // time.
        while (QLayoutItem *item = old->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        delete old;
    }
    auto *grid = new QGridLayout(m_statRow);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(12);
    int index = 0;
    for (const auto &card : cards) {
        kit::DashStatCardSpec spec;
        spec.label = t(QString::fromLatin1(card.label));
        spec.value = card.value;
        spec.tone = card.tone;
        spec.loading = m_list->awaiting();
        spec.compact = true;
        auto *stat = new kit::DashStatCard(std::move(spec), m_statRow);
        stat->setObjectName(QString::fromLatin1(card.name));
        // With two columns the fourth card has index 3 and lands in row 1, column 1.
        grid->addWidget(stat, index / columns, index % columns);
        ++index;
    }
}

// Runs at construction, on each watched change, after switch events, and when the first frame has
// passed. It must therefore bear being called at any time with nothing changed.
void PaymentMethodsPage::update()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const std::optional<QString> orgId = m_watcher.watch(state::orgIdProvider);
    setLayoutDirection(t.textDirection());
    QString shape;
    // The order matters: until permissions are loaded nothing is refused, and a viewer without the
    // read right is told so before being asked to pick an organisation.
    if (!authz.loaded())
        shape = QStringLiteral("waiting");
    else if (!authz.can(QStringLiteral("payment_methods.read")))
        shape = QStringLiteral("restricted");
    else if (!orgId)
        shape = QStringLiteral("pick-org");
    else
        shape = QStringLiteral("list:") + *orgId;
    m_mayCreate = authz.can(QStringLiteral("payment_methods.create"));
    m_mayEdit = authz.can(QStringLiteral("payment_methods.edit"));
    // For an organisation "o1", language "en" and both rights the shape is
    // "list:o1en+create+edit". Anything build() fixes once must be in this string, or a change of
    // it would not reach the screen.
    shape += t.language() + (m_mayCreate ? QStringLiteral("+create") : QString())
             + (m_mayEdit ? QStringLiteral("+edit") : QString());
    if (m_built != shape) {
        m_built = shape;
        // The list and the memory go before the content, since their callbacks use the widgets in
        // it. The plain pointers are cleared as well, because the widgets they name die with
        // m_content.
        m_list.reset();
        m_memory.reset();
        m_tabs = nullptr;
        m_stack = nullptr;
        m_statRow = nullptr;
        m_availability = nullptr;
        m_listed.reset();
        delete m_content;
        // The organisation is kept only for the list shape. In the others it stays empty, which
        // stops the tab's prefetch and the opening of "new" from an address.
        m_orgId = shape.startsWith(QLatin1String("list:")) ? orgId : std::nullopt;
        if (shape.startsWith(QLatin1String("restricted"))) {
            m_content
                = new SetupRefusalPane({t(QStringLiteral("settings.pm.title")),
                                        t(QStringLiteral("common.restrictedTitle")),
                                        t(QStringLiteral("common.restrictedBody")),
                                        QStringLiteral("lock"), QStringLiteral("pm-restricted")},
                                       this);
            // The refusal replaces the whole page, with no tabs, list or add button.
            m_outer->addWidget(m_content);
        } else if (!m_orgId) {
            // Shared by two shapes: waiting for permissions shows the title alone, and a missing
            // organisation adds a prompt to pick one.
            kit::DashPageHeaderSpec header;
            header.title = t(QStringLiteral("settings.pm.title"));
            QWidget *body = new QWidget;
            if (shape.startsWith(QLatin1String("pick-org"))) {
                body = new kit::DashEmptyState(t(QStringLiteral("settings.pm.pickOrg")), {},
                                               QStringLiteral("credit-card"));
                body->setObjectName(QStringLiteral("pm-pick-org"));
            }
            m_content = new kit::DashPageScaffold(std::move(header), body,
                                                  kit::DashPageWidth::Reading, false, this);
            m_outer->addWidget(m_content);
        } else {
            build(t, *m_orgId);
        }
    }
    // The waiting, refused and pick-organisation shapes have no list, so there is nothing to
    // apply.
    if (!m_list)
        return;
    // The rows' cells are made in the run after the page's first frame, apart from its build.
    if (m_frame && !m_frame->passed()) {
        // Until the first frame has passed the table shows as loading. The frame's callback then
        // calls update() again, which goes on past this point.
        m_list->table()->setLoading(true);
        return;
    }
    // The steps below depend on this order: the figures count the applied rows, and the edit panel
    // looks its value up in m_listed.
    m_list->apply();
    // With no answer to show, the copy is cleared rather than left stale, so an address is not
    // matched against methods of an earlier answer.
    if (const auto &shown = m_list->shown())
        m_listed = *shown;
    else
        m_listed.reset();
    showStats(t);
    // Comes last so that an address naming a method is checked against the list just taken.
    m_edit->sync();
}

} // namespace velto::settings
