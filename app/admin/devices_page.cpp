/*
 * Shows a branch's devices with its activation codes, or the client versions seen, behind two
 * tabs. The address holds the tab, the window and the legacy filter: the controls rewrite its
 * query, the navigator reports the change, and apply() reads it back into the widgets and lists.
 * Watched providers and the lists' answers also run apply(), so it must bear being repeated. A
 * list's key function decides from the page's branch, right and address what to read, and gives no
 * key when there is nothing to read; those fields must therefore be current before the lists are
 * applied.
 */
#include "admin/devices_page.h"

#include "admin/clients_tab_widgets.h"
#include "admin/data/admin_errors.h"
#include "admin/data/admin_params.h"
#include "admin/device_dialogs.h"
#include "admin/row_action.h"

#include "pages/confirm.h"
#include "pages/list_page.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/decorative.h"
#include "kit/display.h"
#include "kit/equal_row.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/page.h"
#include "kit/select.h"
#include "kit/table.h"
#include "kit/table_cells.h"
#include "kit/toast.h"
#include "state/authz/state.h"
#include "state/data/query_cache.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::admin {

namespace {

// The bare cell that the binders below fill. Its layout must remain a box layout, as setCellPill
// and the device code column cast it to QBoxLayout to add a stretch.
QWidget *rowCell(QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(design::VeltoSpace::sm);
    return cell;
}

// Puts one clipped line in a cell. Without a given direction the text's own script decides; codes
// and versions pass left-to-right so that they are not turned around on a right-to-left page.
void setCellText(QWidget *cell, const QString &text, const design::VeltoTextStyle &style,
                 std::optional<QColor> color = std::nullopt,
                 std::optional<Qt::LayoutDirection> direction = std::nullopt)
{
    // A cell is made once and may be bound again, so its earlier content goes first; without this
    // the new line would stand beside the old.
    kit::dashClearCell(cell);
    auto *line = new design::VeltoClippedText(text, cell);
    line->setObjectName(QStringLiteral("cell-text"));
    line->setTextStyle(style);
    // Its own reading direction, at the page's start edge.
    line->setTextDirection(
        direction.value_or(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight));
    if (color)
        line->setColor(*color);
    cell->layout()->addWidget(line);
}

// A cell's text on at most two lines, the second cut with an ellipsis, read in its own direction.
void setCellLines(QWidget *cell, const QString &text, std::optional<QColor> color = std::nullopt,
                  std::optional<Qt::LayoutDirection> direction = std::nullopt)
{
    kit::dashClearCell(cell);
    auto *lines = new kit::DashCellLines(text, design::DashType::body(), cell);
    lines->setObjectName(QStringLiteral("cell-text"));
    lines->setTextDirection(
        direction.value_or(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight));
    if (color)
        lines->setColor(*color);
    cell->layout()->addWidget(lines);
}

// An empty cell's placeholder, the same muted dash in every table of the page.
void setCellDash(QWidget *cell, const kit::DashCellContext &context)
{
    // The table's colours when the context brings them, else the theme's at this cell.
    const design::VeltoColors &colors
        = context.colors ? *context.colors : design::VeltoTheme::of(cell).colors();
    setCellLines(cell, QStringLiteral("—"), colors.textMuted);
}

void setCellPill(QWidget *cell, const QString &text, design::DashTone tone)
{
    kit::dashClearCell(cell);
    cell->layout()->addWidget(new kit::DashStatusPill(text, tone, cell));
    // The stretch takes the spare width, so the pill keeps its own size at the start edge.
    static_cast<QBoxLayout *>(cell->layout())->addStretch(1);
}

// The stamp columns' texts, cells and width measures go through this one function, so a column is
// sized for the very text it shows. A missing moment reads as a dash.
QString stampText(platform::ProviderContainer &container, const std::optional<api::ApiDateTime> &at)
{
    if (!at)
        return QStringLiteral("—");
    return container.read(state::formatProvider).fmtStamp(state::DateValue(state::Instant(*at)));
}

// Joins what is known: platform android and version 2.4 give "android · 2.4", one of them alone
// comes without the separator, and neither gives an empty text that the app column's cell turns
// into a dash.
QString appVersionText(const api::Device &device)
{
    QStringList parts;
    for (const auto &part : {device.platform, device.appVersion}) {
        if (part && !part->isEmpty())
            parts << *part;
    }
    return parts.join(QStringLiteral(" · "));
}

// States other than these three, including ones not known here, get the neutral tone.
design::DashTone stateTone(const QString &state)
{
    if (state == QLatin1String("free"))
        return design::DashTone::Success;
    if (state == QLatin1String("expired"))
        return design::DashTone::Warning;
    if (state == QLatin1String("revoked"))
        return design::DashTone::Danger;
    return design::DashTone::Neutral;
}

// The moment that explains the code's state: its use, else its revocation, else its expiry. The
// order matters for a code that has more than one: used on Monday and expiring on Friday, it shows
// Monday.
std::optional<api::ApiDateTime> codeWhen(const api::ActivationCode &code)
{
    if (code.usedAt)
        return code.usedAt;
    if (code.revokedAt)
        return code.revokedAt;
    return code.expiresAt;
}

// The settings that the columns of the three tables share. `text` is the column's plain value; a
// column with no bindCell of its own, such as the clients' branch, relies on it for display as
// well.
template<typename Row>
pages::ListColumn<Row> deviceColumn(const char *key, const QString &label,
                                    std::function<QString(const Row &)> text, int flex,
                                    double minWidth)
{
    pages::ListColumn<Row> column;
    column.key = QString::fromLatin1(key);
    column.label = label;
    column.text = std::move(text);
    column.flex = flex;
    column.minWidth = minWidth;
    column.createCell = rowCell;
    column.toggleable = false;
    return column;
}

// The page is a QPointer because it may close during the request; a failure is then dropped. The
// container is still used after the await, so it must outlive the request. Success shows no toast
// here.
QCoro::Task<> runRevoke(QPointer<DevicesPage> page, platform::ProviderContainer *container,
                        QString codeId)
{
    try {
        (void)co_await revokeCode(*container, codeId);
    } catch (...) {
        if (page)
            kit::DashToast::error(
                page, adminErrorText(std::current_exception(), container->read(state::tProvider)));
    }
}

} // namespace

// m_watcher is given apply() as its callback while the widgets are not yet built, which is why
// apply() checks for them.
DevicesPage::DevicesPage(platform::ProviderContainer &container,
                         std::shared_ptr<platform::widgets::PageNavigator> navigator,
                         QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("devices-page"));
    // Read before the lists start, so that the first keys follow the right (apply watches it).
    m_canEditBranches = container.read(state::authzProvider).can(QStringLiteral("branches.edit"));
    const state::Translator t = container.read(state::tProvider);
    m_tabs = new kit::DashSegmentedControl(
        {kit::dashOption(QStringLiteral("devices"), t(QStringLiteral("devices.tabDevices"))),
         kit::dashOption(QStringLiteral("clients"), t(QStringLiteral("devices.clients.title")))});
    m_tabs->setObjectName(QStringLiteral("devices-view"));
    m_tabs->setExpand(false);
    m_tabs->setOnChanged(
        [this](const QVariant &value) { chooseTab(value.toString() == QLatin1String("clients")); });
    // Loads a tab's data ahead of the choice. The client key must be built just as in
    // buildClients, from the same branch, days and filter, or the warmed entry would not be the
    // one the tab then asks for.
    m_tabs->setOnIntent([this](const QVariant &value) {
        state::DashPrefetcher prefetcher(m_container);
        const DevicesSearch current = search();
        if (value.toString() == QLatin1String("clients"))
            prefetcher.warm(
                clientVersionsProvider(ClientVersionsKey{m_branchId, current.days, !current.all}));
        else if (m_branchId) {
            prefetcher.warm(devicesListProvider(*m_branchId));
            // The codes under the devices are read only by who may edit branches.
            if (m_container.read(state::authzProvider).can(QStringLiteral("branches.edit")))
                prefetcher.warm(activationCodesProvider(*m_branchId));
        }
    });

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(32);
    buildDevices();
    buildCodes();
    buildClients();
    // The area's own words for the tills' "pick a branch": no area says another's keys.
    m_pickBranch = new kit::DashEmptyState(t(QStringLiteral("devices.pickBranch")),
                                           t(QStringLiteral("devices.pickBranchHint")),
                                           QStringLiteral("tablet"));
    m_pickBranch->setObjectName(QStringLiteral("devices-pick-branch"));
    column->addWidget(m_pickBranch);
    column->addWidget(m_devicesView);
    column->addWidget(m_codes);
    column->addWidget(m_clientsView);
    // The sections above are shown and hidden by apply(); the stretch keeps whatever is visible at
    // the top.
    column->addStretch(1);

    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("devices.title"));
    header.subtitle = t(QStringLiteral("devices.subtitle"));
    // Sized to its two choices at the start edge, not stretched across the header.
    auto *tabsRow = new QWidget;
    m_tabsRow = tabsRow;
    auto *tabsLine = new QHBoxLayout(tabsRow);
    tabsLine->setContentsMargins(0, 0, 0, 0);
    tabsLine->addWidget(m_tabs);
    tabsLine->addStretch(1);
    header.tabs = tabsRow;
    auto *scaffold
        = new kit::DashPageScaffold(std::move(header), content, kit::DashPageWidth::Full);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);
    // The page's own query changes come back through here, so the controls need not update the
    // page themselves.
    m_navigator->onChangedHere(this, [this] { apply(); });
    // Started once the whole page stands, as an answer may call apply() at once; the apply() that
    // follows brings the page to its first full state.
    m_devices->start();
    m_codeList->start();
    m_clients->start();
    apply();
}

DevicesPage::~DevicesPage() = default;

// Builds the devices table. The binders fetch the translator through `tr` at each call, so cell
// texts follow a language change without rebuilding the columns.
void DevicesPage::buildDevices()
{
    const state::Translator t = m_container.read(state::tProvider);
    const auto tr = [this] { return m_container.read(state::tProvider); };
    DeviceList::Spec spec;
    spec.name = QStringLiteral("devices");
    spec.memoryKey = QStringLiteral("admin.devices");
    spec.provider = &devicesListProvider;
    // Each tab reads only what it shows; the other's lists load on intent over its tab.
    spec.key = [this](const pages::ListFilters &, int) {
        // No branch chosen also yields an empty key, so nothing is read until there is one.
        return showsClients() ? std::nullopt : m_branchId;
    };
    spec.rows = [](const QList<api::Device> &answer) {
        return std::vector<api::Device>(answer.begin(), answer.end());
    };
    spec.errorText = adminErrorText;
    spec.rowKey = [](const api::Device &device) { return QVariant(device.id); };
    spec.rowLabel = [](const api::Device &device) {
        return device.label ? device.code + QLatin1Char(' ') + *device.label : device.code;
    };
    spec.onRowTap
        = [this](const api::Device &device) { showDeviceDialog(this, m_container, device); };
    spec.emptyTitle = t(QStringLiteral("devices.empty"));
    spec.emptyBody = t(QStringLiteral("devices.emptyHint"));
    spec.emptyIcon = QStringLiteral("tablet");
    spec.emptyName = QStringLiteral("devices-empty");
    spec.hideColumnMenu = true;

    auto code = deviceColumn<api::Device>(
        "code", t(QStringLiteral("devices.code")), [](const api::Device &d) { return d.code; }, 2,
        72);
    code.phoneRole = kit::DashPhoneRole::Title;
    // setCellText empties the cell, so the conflict pill has to be added after it, and the stretch
    // last to hold both at the start edge.
    code.bindCell = [tr](QWidget *cell, const api::Device &device, const kit::DashCellContext &) {
        setCellText(cell, device.code, design::DashType::monoStrong(), std::nullopt,
                    Qt::LeftToRight);
        // The object name is set at each binding, since the same cell can come to stand for
        // another device.
        cell->setObjectName(QStringLiteral("device-row-") + device.id);
        if (device.codeConflict) {
            auto *pill = new kit::DashStatusPill(tr()(QStringLiteral("devices.codeConflict")),
                                                 design::DashTone::Warning, cell);
            pill->setObjectName(QStringLiteral("code-conflict-") + device.id);
            cell->layout()->addWidget(pill);
        }
        static_cast<QBoxLayout *>(cell->layout())->addStretch(1);
    };
    auto label = deviceColumn<api::Device>(
        "label", t(QStringLiteral("devices.label")),
        [](const api::Device &d) { return d.label.value_or(QString()); }, 1, 96);
    label.bindCell
        = [](QWidget *cell, const api::Device &device, const kit::DashCellContext &context) {
              if (device.label && !device.label->isEmpty())
                  setCellLines(cell, *device.label);
              else
                  setCellDash(cell, context);
          };
    auto kind = deviceColumn<api::Device>(
        "kind", t(QStringLiteral("devices.kind")),
        [tr](const api::Device &d) { return deviceKindLabel(tr(), d.kind.value()); }, 1, 88);
    kind.bindCell = [tr](QWidget *cell, const api::Device &device, const kit::DashCellContext &) {
        setCellLines(cell, deviceKindLabel(tr(), device.kind.value()));
    };
    auto app = deviceColumn<api::Device>("app", t(QStringLiteral("devices.app")), appVersionText, 1,
                                         110);
    app.fitContentUpTo = 200;
    app.bindCell
        = [](QWidget *cell, const api::Device &device, const kit::DashCellContext &context) {
              const design::VeltoColors &colors
                  = context.colors ? *context.colors : design::VeltoTheme::of(cell).colors();
              const QString text = appVersionText(device);
              setCellLines(cell, text.isEmpty() ? QStringLiteral("—") : text, colors.textMuted,
                           Qt::LeftToRight);
          };
    // Shared by the column's text and its pill, so the two cannot disagree. The presence of
    // retiredAt alone decides.
    const auto stateText = [tr](const api::Device &device) {
        return tr()(device.retiredAt ? QStringLiteral("devices.retired")
                                     : QStringLiteral("devices.active"));
    };
    auto status
        = deviceColumn<api::Device>("state", t(QStringLiteral("common.status")), stateText, 1, 96);
    status.bindCell
        = [stateText](QWidget *cell, const api::Device &device, const kit::DashCellContext &) {
              setCellPill(cell, stateText(device),
                          device.retiredAt ? design::DashTone::Neutral : design::DashTone::Success);
          };
    auto seen = deviceColumn<api::Device>(
        "last_seen_at", t(QStringLiteral("devices.lastSeen")),
        [this](const api::Device &d) { return stampText(m_container, d.lastSeenAt); }, 1, 120);
    seen.numeric = true;
    // A stamp of another day ("7 Oct · 08:00 AM") was cut while the row had room for it.
    seen.fitContentUpTo = 200;
    seen.bindCell = [this](QWidget *cell, const api::Device &device, const kit::DashCellContext &) {
        bindDevicesStamp(cell, stampText(m_container, device.lastSeenAt));
    };
    // Measures the same string that bindCell shows; if the two differed, the stamp could be cut.
    seen.cellWidth = [this](const api::Device &device, QWidget *) {
        return devicesStampWidth(stampText(m_container, device.lastSeenAt));
    };
    spec.columns = {code, label, kind, app, status, seen};
    // The list shares the page's watcher and is given apply() as its callback, so the page's
    // sections and figures follow its answers.
    m_devices = std::make_unique<DeviceList>(m_container, m_watcher, m_navigator, std::move(spec),
                                             [this] { apply(); });
    m_devices->table()->setObjectName(QStringLiteral("devices-table"));
    m_devicesView = m_devices->table();
}

// Installs or removes the pencil column. apply() calls this on each full pass, so the remembered
// value keeps the table's actions from being replaced when the right has not changed.
void DevicesPage::offerDeviceEdits(bool offered)
{
    if (m_editsOffered == offered)
        return;
    m_editsOffered = offered;
    // A device is changed with the right to edit branches; without it no pencil is offered.
    if (!offered) {
        // Empty functions and a width of 0 take the column away.
        m_devices->table()->setActionsCell({}, {}, 0);
        return;
    }
    m_devices->table()->setActionsCell(
        adminActionsCell,
        [this](QWidget *cell, int row, const kit::DashCellContext &) {
            const api::Device *device = m_devices->row(row);
            if (!device)
                return;
            AdminRowAction edit;
            edit.icon = QStringLiteral("pencil");
            edit.label = m_container.read(state::tProvider)(QStringLiteral("common.edit"));
            edit.name = QStringLiteral("device-edit-") + device->id;
            // The device is copied: the pointer belongs to the list, which may have replaced its
            // rows by the time of the tap.
            edit.onTap = [this, copy = *device] { showDeviceDialog(this, m_container, copy); };
            bindAdminActions(cell, {edit});
        },
        adminActionsWidth(1));
}

void DevicesPage::buildCodes()
{
    const state::Translator t = m_container.read(state::tProvider);
    const auto tr = [this] { return m_container.read(state::tProvider); };
    CodeList::Spec spec;
    spec.name = QStringLiteral("codes");
    spec.memoryKey = QStringLiteral("admin.codes");
    spec.provider = &activationCodesProvider;
    // Nobody without the right to edit branches reads the codes.
    spec.key = [this](const pages::ListFilters &, int) {
        // Three conditions must hold: the right, the devices tab and a chosen branch. Losing one
        // of them empties the key.
        return m_canEditBranches && !showsClients() ? m_branchId : std::nullopt;
    };
    spec.rows = [](const QList<api::ActivationCode> &answer) {
        return std::vector<api::ActivationCode>(answer.begin(), answer.end());
    };
    spec.errorText = adminErrorText;
    spec.rowKey = [](const api::ActivationCode &code) { return QVariant(code.id); };
    spec.rowLabel = [](const api::ActivationCode &code) { return code.code; };
    spec.emptyTitle = t(QStringLiteral("devices.activation.empty"));
    spec.emptyBody = t(QStringLiteral("devices.activation.emptyHint"));
    spec.emptyIcon = QStringLiteral("key-round");
    spec.emptyName = QStringLiteral("codes-empty");
    spec.pageSize = 10;
    spec.hideColumnMenu = true;

    auto code = deviceColumn<api::ActivationCode>(
        "code", t(QStringLiteral("devices.activation.code")),
        [](const api::ActivationCode &c) { return c.code; }, 1, 120);
    code.phoneRole = kit::DashPhoneRole::Title;
    // The column's plain text is the raw code, while the cell shows it grouped for reading. A free
    // code stands out in size and colour; one in another state is muted and struck through.
    code.bindCell = [](QWidget *cell, const api::ActivationCode &row,
                       const kit::DashCellContext &context) {
        const design::VeltoColors &colors
            = context.colors ? *context.colors : design::VeltoTheme::of(cell).colors();
        const bool free = row.state.value() == QLatin1String("free");
        // A free code, the one still to be typed on a device, at the section title's size.
        setCellText(
            cell, groupActivationCode(row.code),
            free ? design::DashType::monoStrong().withSize(design::DashType::sectionTitle().size)
                 : design::DashType::mono(),
            free ? colors.text : colors.textMuted, Qt::LeftToRight);
        // Finds the line setCellText has just placed, to give it a name per code in place of the
        // general "cell-text".
        if (auto *text = cell->findChild<design::VeltoClippedText *>()) {
            text->setObjectName(QStringLiteral("activation-code-") + row.id);
            if (!free) {
                // The line's current font is altered rather than a new one made, so the face and
                // size from the style stay. Binding again makes a new line, so the strike does not
                // carry over to a free code.
                QFont font = text->font();
                font.setStrikeOut(true);
                text->setFont(font);
            }
        }
    };
    auto label = deviceColumn<api::ActivationCode>(
        "label", t(QStringLiteral("devices.label")),
        [](const api::ActivationCode &c) { return c.label.value_or(QString()); }, 1, 96);
    label.bindCell
        = [](QWidget *cell, const api::ActivationCode &row, const kit::DashCellContext &context) {
              if (row.label && !row.label->isEmpty())
                  setCellLines(cell, *row.label);
              else
                  setCellDash(cell, context);
          };
    auto kind = deviceColumn<api::ActivationCode>(
        "kind", t(QStringLiteral("devices.kind")),
        [tr](const api::ActivationCode &c) { return deviceKindLabel(tr(), c.kind.value()); }, 1,
        88);
    kind.bindCell
        = [tr](QWidget *cell, const api::ActivationCode &row, const kit::DashCellContext &) {
              setCellLines(cell, deviceKindLabel(tr(), row.kind.value()));
          };
    auto status = deviceColumn<api::ActivationCode>(
        "state", t(QStringLiteral("common.status")),
        [tr](const api::ActivationCode &c) { return activationStateLabel(tr(), c.state.value()); },
        1, 110);
    status.bindCell
        = [tr](QWidget *cell, const api::ActivationCode &row, const kit::DashCellContext &) {
              setCellPill(cell, activationStateLabel(tr(), row.state.value()),
                          stateTone(row.state.value()));
          };
    // One column serves three moments, chosen by codeWhen: use, revocation or expiry.
    auto when = deviceColumn<api::ActivationCode>(
        "when", t(QStringLiteral("devices.activation.when")),
        [this](const api::ActivationCode &c) { return stampText(m_container, codeWhen(c)); }, 1,
        120);
    when.numeric = true;
    when.bindCell
        = [this](QWidget *cell, const api::ActivationCode &row, const kit::DashCellContext &) {
              bindDevicesStamp(cell, stampText(m_container, codeWhen(row)));
          };
    when.fitContentUpTo = 200;
    when.cellWidth = [this](const api::ActivationCode &row, QWidget *) {
        return devicesStampWidth(stampText(m_container, codeWhen(row)));
    };
    spec.columns = {code, label, kind, status, when};
    m_codeList = std::make_unique<CodeList>(m_container, m_watcher, m_navigator, std::move(spec),
                                            [this] { apply(); });
    m_codeList->table()->setObjectName(QStringLiteral("codes-table"));
    m_codeList->table()->setActionsCell(
        rowCell,
        [this](QWidget *cell, int row, const kit::DashCellContext &) {
            // Cleared before the check, so a cell rebound from a free code to a spent one loses
            // its button.
            kit::dashClearCell(cell);
            const api::ActivationCode *code = m_codeList->row(row);
            // Revoking is offered for a free code; another state leaves the actions cell empty.
            if (!code || code->state.value() != QLatin1String("free"))
                return;
            auto *revoke = new kit::DashButton(
                m_container.read(state::tProvider)(QStringLiteral("devices.activation.revoke")),
                cell);
            revoke->setObjectName(QStringLiteral("revoke-") + code->id);
            revoke->setVariant(kit::DashButtonVariant::Ghost);
            revoke->setButtonSize(kit::DashButtonSize::Compact);
            // The code is copied, as the row may change before the click, and `this->` is needed
            // because the local button hides the method's name.
            revoke->setAction([this, copy = *code] { this->revoke(copy); });
            cell->layout()->addWidget(revoke);
        },
        88);

    // The header, issue button and table share one widget, so apply() hides them together when the
    // branch or the right is missing.
    m_codes = new QWidget;
    m_codes->setObjectName(QStringLiteral("activation-codes"));
    kit::dashGroup(m_codes, t(QStringLiteral("devices.activation.title")));
    auto *column = new QVBoxLayout(m_codes);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *issue = new kit::DashButton(t(QStringLiteral("devices.activation.issue")));
    issue->setObjectName(QStringLiteral("issue-code"));
    issue->setIcon(QStringLiteral("plus"));
    issue->setVariant(kit::DashButtonVariant::Primary);
    issue->setButtonSize(kit::DashButtonSize::Compact);
    issue->setAction([this] { issueCode(); });
    auto *header = new kit::DashSectionHeader(t(QStringLiteral("devices.activation.title")));
    header->setSubtitle(t(QStringLiteral("devices.activation.subtitle")));
    header->setIcon(QStringLiteral("key-round"));
    header->setTrailing(issue);
    column->addWidget(header);
    column->addWidget(m_codeList->table());
}

// Builds the client versions table with its figures and toolbar. Unlike the devices, it works
// without a chosen branch; the rows can then come from several branches, and the branch column
// appears.
void DevicesPage::buildClients()
{
    const state::Translator t = m_container.read(state::tProvider);
    const auto tr = [this] { return m_container.read(state::tProvider); };
    ClientList::Spec spec;
    spec.name = QStringLiteral("clients");
    spec.memoryKey = QStringLiteral("admin.clients");
    spec.provider = &clientVersionsProvider;
    spec.key = [this](const pages::ListFilters &, int) -> std::optional<ClientVersionsKey> {
        if (!showsClients())
            return std::nullopt;
        const DevicesSearch current = search();
        // The last field asks for legacy clients alone and is the opposite of the address's `all`:
        // when `all` is true it is false, and the other way round.
        return ClientVersionsKey{m_branchId, current.days, !current.all};
    };
    spec.rows = [](const QList<api::ClientSeen> &answer) {
        return std::vector<api::ClientSeen>(answer.begin(), answer.end());
    };
    spec.errorText = adminErrorText;
    // An unregistered client may have no device id, so the key joins device, client and first-seen
    // moment. With no device, client "web" and a count of 500 it is "|web|500"; the separators
    // keep the parts from running together.
    spec.rowKey = [](const api::ClientSeen &row) {
        return QVariant(row.deviceId.value_or(QString()) + QLatin1Char('|')
                        + row.client.value_or(QString()) + QLatin1Char('|')
                        + QString::number(row.firstSeenAt.time_since_epoch().count()));
    };
    spec.rowLabel = [](const api::ClientSeen &row) { return row.deviceCode.value_or(QString()); };
    // The empty state follows the window and the filter (applyClientsEmpty).
    spec.emptyName = QStringLiteral("clients-empty");
    spec.hideColumnMenu = true;

    auto device = deviceColumn<api::ClientSeen>(
        "device", t(QStringLiteral("devices.clients.device")),
        [tr](const api::ClientSeen &row) {
            return row.deviceCode.value_or(tr()(QStringLiteral("devices.clients.unregistered")));
        },
        2, 140);
    device.phoneRole = kit::DashPhoneRole::Title;
    // Two lines: the device's code, or the word for an unregistered one, over the client's name. A
    // code is set in the mono face and the word in the body face.
    device.bindCell = [tr](QWidget *cell, const api::ClientSeen &row,
                           const kit::DashCellContext &context) {
        kit::dashClearCell(cell);
        const design::VeltoColors &colors
            = context.colors ? *context.colors : design::VeltoTheme::of(cell).colors();
        auto *lines = new QWidget(cell);
        auto *column = new QVBoxLayout(lines);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *code = new design::VeltoClippedText(
            row.deviceCode.value_or(tr()(QStringLiteral("devices.clients.unregistered"))), lines);
        code->setTextStyle(row.deviceCode ? design::DashType::monoStrong()
                                          : design::DashType::bodyStrong());
        column->addWidget(code);
        auto *client = clientsLtrLine(row.client.value_or(QStringLiteral("—")),
                                      design::DashType::small(), lines);
        client->setColor(colors.textMuted);
        // Its own width at the start edge, as the legacy path's; cut at the cell's width.
        column->addWidget(client, 0, Qt::AlignLeading);
        cell->layout()->addWidget(lines);
        // Falls back from the device id to the client, so an unregistered row still has a name to
        // be found by; with neither it is the bare prefix.
        cell->setObjectName(QStringLiteral("client-row-")
                            + row.deviceId.value_or(row.client.value_or(QString())));
    };
    // The area's own "Branch" heading, not the tills' key.
    auto branch = deviceColumn<api::ClientSeen>(
        "branch", t(QStringLiteral("devices.branch")),
        [](const api::ClientSeen &row) { return row.branchName.value_or(QStringLiteral("—")); }, 1,
        120);
    // With a branch chosen the column would repeat it row after row, so it appears just for the
    // view across branches.
    branch.shownWhen = [this] { return !m_branchId.has_value(); };
    auto version = deviceColumn<api::ClientSeen>(
        "app_version", t(QStringLiteral("devices.clients.version")),
        [](const api::ClientSeen &row) { return row.appVersion.value_or(QString()); }, 1, 120);
    version.bindCell
        = [](QWidget *cell, const api::ClientSeen &row, const kit::DashCellContext &context) {
              if (row.appVersion && !row.appVersion->isEmpty())
                  setCellText(cell, *row.appVersion, design::DashType::mono(), std::nullopt,
                              Qt::LeftToRight);
              else
                  setCellDash(cell, context);
          };
    auto seen = deviceColumn<api::ClientSeen>(
        "last_seen_at", t(QStringLiteral("devices.lastSeen")),
        [this](const api::ClientSeen &row) { return stampText(m_container, row.lastSeenAt); }, 1,
        120);
    seen.numeric = true;
    seen.fitContentUpTo = 200;
    seen.bindCell
        = [this](QWidget *cell, const api::ClientSeen &row, const kit::DashCellContext &) {
              bindDevicesStamp(cell, stampText(m_container, row.lastSeenAt));
          };
    seen.cellWidth = [this](const api::ClientSeen &row, QWidget *) {
        return devicesStampWidth(stampText(m_container, row.lastSeenAt));
    };
    // The presence of lastLegacyAt decides: a client with one counts as legacy, one without as up
    // to date.
    auto legacy = deviceColumn<api::ClientSeen>(
        "legacy", t(QStringLiteral("devices.clients.lastLegacy")),
        [tr](const api::ClientSeen &row) {
            return tr()(row.lastLegacyAt ? QStringLiteral("devices.clients.legacy")
                                         : QStringLiteral("devices.clients.upToDate"));
        },
        2, 140);
    legacy.bindCell
        = [this, tr](QWidget *cell, const api::ClientSeen &row, const kit::DashCellContext &) {
              bindClientLegacyCell(cell, row, stampText(m_container, row.lastLegacyAt), tr());
          };
    // Kept as wide as the pill and its stamp, up to the path line's cap, so they share a line.
    legacy.cellWidth = [this, tr](const api::ClientSeen &row, QWidget *) {
        return clientLegacyTopWidth(row, stampText(m_container, row.lastLegacyAt), tr());
    };
    legacy.fitContentUpTo = 320;
    spec.columns = {device, branch, version, seen, legacy};
    m_clients = std::make_unique<ClientList>(m_container, m_watcher, m_navigator, std::move(spec),
                                             [this] { apply(); });
    m_clients->table()->setObjectName(QStringLiteral("clients-table"));
    // Every row is as tall as a legacy cell's three lines, which the kit's row would cut.
    m_clients->table()->setRowHeight(clientsLegacyRowHeight());

    m_clientsView = new QWidget;
    auto *column = new QVBoxLayout(m_clientsView);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    // Three cards abreast from a width of 700, one per line below it: 700 gives 3, 699 gives 1.
    m_kpis = new kit::OpsEqualRow(
        {}, [](int width) { return width >= 700 ? 3 : 1; }, m_clientsView);
    m_kpis->setObjectName(QStringLiteral("clients-kpis"));
    column->addWidget(m_kpis);

    column->addWidget(buildClientsToolbar());
    column->addWidget(m_clients->table());
}

// The window and the legacy filter; what either would show next loads on the first sign of
// intent.
QWidget *DevicesPage::buildClientsToolbar()
{
    const state::Translator t = m_container.read(state::tProvider);
    // Warms the entry for the current branch; the days and the filter come from what the user is
    // about to choose.
    const auto warm = [this](int days, bool legacyOnly) {
        state::DashPrefetcher(m_container)
            .warm(clientVersionsProvider(ClientVersionsKey{m_branchId, days, legacyOnly}));
    };
    auto *toolbar = new QWidget;
    toolbar->setObjectName(QStringLiteral("clients-toolbar"));
    // The window and the filter wrap onto a second run in a narrow window.
    auto *bar = new kit::DashWrapLayout(toolbar, 8, 8);
    bar->setContentsMargins(0, 0, 0, 0);
    std::vector<kit::DashOption> windows;
    // The option value is the plain number as text, the same form apply() selects it by; the count
    // lets the translation pick the plural form.
    for (const int days : {7, 14, 30, 90}) {
        state::TranslateOptions options;
        options.count = days;
        windows.push_back(kit::dashOption(QString::number(days),
                                          t(QStringLiteral("devices.clients.lastDays"), options)));
    }
    auto *window
        = new kit::DashSelect(std::move(windows), t(QStringLiteral("devices.clients.window")));
    window->setObjectName(QStringLiteral("clients-window"));
    window->setFixedWidth(132);
    // Reads the option through the address's own parser, so the chosen window and the warmed key
    // get the same number the address will yield later.
    const auto daysOf = [](const QVariant &value) {
        return DevicesSearch::parse(std::nullopt, value.toString(), std::nullopt).days;
    };
    window->setOnChanged([this, daysOf](const QVariant &value) { chooseDays(daysOf(value)); });
    window->setOnIntent(
        [this, warm, daysOf](const QVariant &value) { warm(daysOf(value), !search().all); });
    m_window = window;
    bar->addWidget(window);
    auto *legacyOnly = new ClientsLegacyToggle(t(QStringLiteral("devices.clients.legacyOnly")),
                                               [this](bool on) { chooseLegacyOnly(on); });
    // What the toggle would show next: the present filter is !all, so its opposite is `all`. With
    // `all` false the page shows legacy clients alone, and the wider list is warmed.
    const auto warmOther = [this, warm] {
        const DevicesSearch current = search();
        warm(current.days, current.all);
    };
    // The row and the toggle inside it both report intent, so either one starts the load.
    legacyOnly->setOnIntent(warmOther);
    legacyOnly->toggle()->setOnIntent(warmOther);
    m_legacy = legacyOnly;
    bar->addWidget(legacyOnly);
    return toolbar;
}

kit::DashDataTable *DevicesPage::devicesTable() const
{
    return m_devices->table();
}

kit::DashDataTable *DevicesPage::codesTable() const
{
    return m_codeList->table();
}

kit::DashDataTable *DevicesPage::clientsTable() const
{
    return m_clients->table();
}

// An address asking for the clients is not enough without the right to edit branches. The list
// keys use this too, so the client versions list has no key then either.
bool DevicesPage::showsClients() const
{
    return m_canEditBranches && search().clients;
}

// Parsed anew from the address at each call; the page keeps no copy that could fall behind it.
DevicesSearch DevicesPage::search() const
{
    const platform::Location location = m_navigator->location();
    return DevicesSearch::parse(location.queryValue(QStringLiteral("view")),
                                location.queryValue(QStringLiteral("days")),
                                location.queryValue(QStringLiteral("all")));
}

// Rewrites one parameter of the current location. The choosers below pass no value for a default,
// which keeps it out of the address.
void DevicesPage::setQuery(const QString &key, const std::optional<QString> &value)
{
    m_navigator->go(withQueryParams(m_navigator->location(), {{key, value}}).toString());
}

void DevicesPage::chooseTab(bool clients)
{
    setQuery(QStringLiteral("view"),
             clients ? std::optional<QString>(QStringLiteral("clients")) : std::nullopt);
}

void DevicesPage::chooseDays(int days)
{
    // 14 days is the default window: choosing 14 passes no value, choosing 30 gives `days=30`.
    setQuery(QStringLiteral("days"),
             days == 14 ? std::nullopt : std::optional<QString>(QString::number(days)));
}

void DevicesPage::chooseLegacyOnly(bool legacyOnly)
{
    // Legacy clients alone is the default, so the parameter is written when the filter is switched
    // off.
    setQuery(QStringLiteral("all"),
             legacyOnly ? std::nullopt : std::optional<QString>(QStringLiteral("true")));
}

void DevicesPage::issueCode()
{
    // A code is issued for a branch, so without one the button does nothing.
    if (m_branchId)
        showIssueCodeDialog(this, m_container, *m_branchId);
}

void DevicesPage::revoke(const api::ActivationCode &code)
{
    const state::Translator t = m_container.read(state::tProvider);
    // The id is copied, as the code may be gone from the list once the question is answered.
    // runRevoke starts running when called and deals with its own failure, so its task is not
    // kept.
    pages::confirmThen(
        this, t(QStringLiteral("devices.activation.revokeTitle")),
        t(QStringLiteral("devices.activation.revokeBody")),
        t(QStringLiteral("devices.activation.revoke")), t(QStringLiteral("common.cancel")), true,
        [this, id = code.id] { runRevoke(QPointer<DevicesPage>(this), &m_container, id); });
}

// Brings the page in line with the scope, the rights, the language and the address. Watching the
// providers here makes their later changes call it again; that includes the translator, whose
// value is fetched separately below.
void DevicesPage::apply()
{
    // The lists tell of answers while the page is still being built.
    if (!m_clients || !m_pickBranch)
        return;
    (void)m_watcher.watch(state::tProvider);
    // Refreshed ahead of the rest: showsClients() and the lists' key functions read the branch and
    // the right, so an old value would query the wrong branch or rely on a right since lost.
    m_branchId = m_watcher.watch(state::currentScopeProvider).branchId;
    m_canEditBranches = m_watcher.watch(state::authzProvider).can(QStringLiteral("branches.edit"));
    offerDeviceEdits(m_canEditBranches);
    const DevicesSearch current = search();
    const bool clients = showsClients();
    // The service reads the client versions only for who may edit branches: without that
    // right the clients tab is not offered, and an address naming it shows the devices.
    m_tabsRow->setVisible(m_canEditBranches);
    m_tabs->setValue(clients ? QStringLiteral("clients") : QStringLiteral("devices"));
    // The clients can be seen without a branch, so the hint to pick one belongs to the devices
    // tab.
    m_pickBranch->setVisible(!clients && !m_branchId);
    m_devicesView->setVisible(!clients && m_branchId);
    m_codes->setVisible(!clients && m_branchId && m_canEditBranches);
    m_clientsView->setVisible(clients);
    // The controls are set from the address, not from the last click, so an address opened
    // directly shows its own choice.
    static_cast<kit::DashSelect *>(m_window)->setValue(QString::number(current.days));
    static_cast<ClientsLegacyToggle *>(m_legacy)->setOn(!current.all);
    applyClientsEmpty(m_container.read(state::tProvider), current);
    // With the fields above current, the lists can work out their keys anew; a hidden tab's list
    // gets an empty one.
    m_devices->apply();
    m_codeList->apply();
    m_clients->apply();
    // Last, since the figures are counted from the client rows that the line above has just
    // brought up to date.
    applyKpis();
}

void DevicesPage::applyClientsEmpty(const state::Translator &t, const DevicesSearch &current)
{
    // The inputs of the wording joined into one text: language en, 14 days and legacy clients
    // alone give "en14|0". The same text as last time means there is nothing to rebuild, which
    // matters because apply() runs often.
    const QString shown = t.language() + QString::number(current.days) + QLatin1Char('|')
                          + QString::number(current.all);
    if (shown == m_emptyShown)
        return;
    m_emptyShown = shown;
    const ClientsEmpty empty = clientsEmpty(t, !current.all, current.days);
    auto *state = new kit::DashEmptyState(empty.title, empty.hint, empty.icon);
    state->setObjectName(QStringLiteral("clients-empty"));
    m_clients->table()->setEmpty(state);
}

void DevicesPage::applyKpis()
{
    const state::Translator t = m_container.read(state::tProvider);
    const ClientsKpis kpis = admin::clientsKpis(m_clients->rows());
    // Part of the remembered text too, so the cards are rebuilt when loading ends even if the
    // counts stay the same.
    const bool loading = m_clients->awaiting();
    // The separators matter: seen 1 and legacy 12 read "1|12", seen 11 and legacy 2 read "11|2".
    // Bare digits would read "112" for both, and the cards would not be rebuilt.
    const QString shown = t.language() + QString::number(loading) + QLatin1Char('|')
                          + QString::number(kpis.seen) + QLatin1Char('|')
                          + QString::number(kpis.legacy) + QLatin1Char('|')
                          + QString::number(kpis.versions);
    if (shown == m_kpisShown)
        return;
    m_kpisShown = shown;
    static_cast<kit::OpsEqualRow *>(m_kpis)->setCells(clientsKpiCards(t, kpis, loading));
}

} // namespace velto::admin
