#include "inventory/replenish_dialog.h"

#include "inventory/data/ingredients_data.h"
#include "inventory/data/inventory_queries.h"
#include "inventory/data/transfers_data.h"
#include "inventory/po_number_input.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/errors/request_error.h"
#include "state/format/dash_format.h"
#include "state/format/typed_number.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/colors.h"
#include "design/tokens/typography.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace velto::inventory {

namespace {

constexpr int kTableMinWidth = 480;
constexpr int kFigureWidth = 80;
constexpr int kSendWidth = 96;
constexpr int kTickWidth = 44;

ReplenishmentKey suggestionKey(const QString &branchId, const QString &warehouseId)
{
    ReplenishmentKey key;
    key.branchId = branchId;
    key.warehouseId = warehouseId;
    return key;
}

design::VeltoClippedText *replenishFigure(const QString &text, QWidget *parent, bool muted = false)
{
    auto *label = new design::VeltoClippedText(kit::dashFigure(text), parent);
    design::VeltoTextStyle style = design::DashType::body();
    style.mono = true;
    label->setTextStyle(style);
    label->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    if (muted)
        label->setColor(design::VeltoTheme::of(parent).colors().textMuted);
    return label;
}

state::TranslateOptions lineCount(qsizetype count)
{
    state::TranslateOptions options;
    options.count = double(count);
    return options;
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, design::VeltoTheme::of(parent).colors().border);
    line->setPalette(palette);
    return line;
}

pages::FormHostSpec replenishHost()
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("replenish-dialog");
    host.fieldPrefix = QStringLiteral("replenish");
    return host;
}

pages::FormDialogSpec replenishFrame(const state::Translator &t, const QString &warehouse)
{
    pages::FormDialogSpec frame;
    frame.title = t(QStringLiteral("inventory.transfers.replenishTitle"));
    state::TranslateOptions hint;
    hint.args["warehouse"] = warehouse.toStdString();
    frame.description = t(QStringLiteral("inventory.transfers.replenishHint"), hint);
    frame.saveKey = QStringLiteral("replenish-review");
    frame.saveLabel = t(QStringLiteral("inventory.transfers.reviewTransfer"), lineCount(0));
    frame.spacing = 12;
    return frame;
}

} // namespace

ReplenishDialog::ReplenishDialog(platform::ProviderContainer &container,
                                 kit::DashOverlayRoute *route, ReplenishLocation warehouse,
                                 std::vector<ReplenishLocation> branches, QWidget *parent)
    : pages::FormDialog(container, route, state::FormSpec{}, replenishHost(),
                        replenishFrame(container.read(state::tProvider), warehouse.name), parent)
    , m_warehouse(std::move(warehouse))
    , m_branches(std::move(branches))
{
    if (m_branches.size() == 1)
        m_branchId = m_branches.front().id;
    const state::Translator t = container.read(state::tProvider);
    if (cancelButton())
        cancelButton()->setObjectName(QStringLiteral("replenish-cancel"));
    column()->setSpacing(12);
    saveButton()->setOnIntent([this] {
        state::DashPrefetcher warm(m_container);
        warm.warm(branchStockProvider(m_warehouse.id));
        warm.warm(state::authzAtProvider(m_branchId));
    });

    std::vector<kit::DashOption> options;
    for (const ReplenishLocation &branch : m_branches) {
        kit::DashOption option;
        option.value = branch.id;
        option.label = branch.name;
        options.push_back(std::move(option));
    }
    m_select = new kit::DashSelect(std::move(options), t(QStringLiteral("inventory.transfers.to")),
                                   this);
    m_select->setObjectName(QStringLiteral("replenish-branch"));
    m_select->setPlaceholder(t(QStringLiteral("inventory.transfers.pickBranch")));
    m_select->setValue(m_branchId);
    m_select->setOnChanged([this](const QVariant &id) { chooseBranch(id.toString()); });
    m_select->setOnIntent([this](const QVariant &id) {
        state::DashPrefetcher(m_container)
            .warm(replenishmentProvider(suggestionKey(id.toString(), m_warehouse.id)));
    });
    column()->addWidget(m_select);
    auto *area = new QWidget(this);
    m_area = new QVBoxLayout(area);
    m_area->setContentsMargins(0, 0, 0, 0);
    column()->addWidget(area);
    apply();
}

ReplenishDialog::~ReplenishDialog() = default;

ReplenishLines ReplenishDialog::lines() const
{
    const QList<api::ReplenishmentRow> *rows = m_seeded.value();
    return rows ? replenishLines(*rows, m_form) : ReplenishLines{};
}

void ReplenishDialog::chooseBranch(const QString &id)
{
    if (id == m_branchId)
        return;
    m_branchId = id;
    m_select->setValue(id);
    apply();
}

void ReplenishDialog::setTicked(const QString &ingredientId, bool ticked)
{
    m_form.ticked.insert(ingredientId, ticked);
    m_touched = true;
    shape();
}

void ReplenishDialog::setQuantity(const QString &ingredientId, const QString &typed)
{
    m_form.quantities.insert(ingredientId, typed);
    m_touched = true;
    shape();
}

void ReplenishDialog::review()
{
    press();
}

bool ReplenishDialog::prepare()
{
    return lines().sendable();
}

// Nothing is written here: the choice is the route's answer, which the new-transfer dialog
// opens with.
std::optional<pages::FormSave> ReplenishDialog::saving()
{
    const QVariant choice = QVariant::fromValue(ReplenishChoice{m_branchId, lines().lines});
    return [choice](std::shared_ptr<api::DashboardApi>,
                    boost::json::object) -> QCoro::Task<pages::FormSaved> {
        pages::FormSaved saved;
        saved.result = choice;
        co_return saved;
    };
}

void ReplenishDialog::stateChanged()
{
    pages::FormDialog::stateChanged();
    if (saveButton() && m_area)
        shape();
}

void ReplenishDialog::apply()
{
    (void)m_watcher.watch(state::tProvider);
    (void)m_watcher.watch(state::formatProvider);
    if (!m_branchId.isEmpty()) {
        const auto answer
            = m_watcher.watch(replenishmentProvider(suggestionKey(m_branchId, m_warehouse.id)));
        const QList<api::ReplenishmentRow> *rows = answer.value();
        // Another branch always refills the form; a fresh list of the same branch only while
        // the user has changed nothing.
        if (rows && (m_branchId != m_seededBranch || (!m_touched && rows != m_seeded.value()))) {
            if (m_branchId != m_seededBranch)
                m_touched = false;
            m_seededBranch = m_branchId;
            m_seeded = answer;
            m_form = replenishSeed(*rows);
        }
    }
    rebuild();
}

void ReplenishDialog::rebuild()
{
    if (m_content)
        m_content->deleteLater();
    m_unreadMarks.clear();
    const state::Translator t = m_container.read(state::tProvider);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_content = content;
    m_area->addWidget(content);
    if (m_branchId.isEmpty()) {
        shape();
        return;
    }
    const auto answer
        = m_container.read(replenishmentProvider(suggestionKey(m_branchId, m_warehouse.id)));
    if (state::awaitingFirst(answer)) {
        auto *loading = new QWidget(content);
        loading->setObjectName(QStringLiteral("replenish-loading"));
        auto *bars = new QVBoxLayout(loading);
        bars->setContentsMargins(0, 0, 0, 0);
        for (int n = 0; n < 3; ++n)
            bars->addWidget(new kit::DashSkeleton(std::nullopt, 40, design::VeltoRadius::sm));
        column->addWidget(loading);
    } else if (state::failedFirst(answer)) {
        const QString branch = m_branchId;
        auto *error = new kit::DashErrorState(
            state::requestErrorText(answer.error(), t),
            [this, branch] {
                m_container.invalidate(
                    replenishmentProvider(suggestionKey(branch, m_warehouse.id)));
            },
            answer.isRetrying(), false, content);
        error->setObjectName(QStringLiteral("replenish-error"));
        column->addWidget(error);
    } else if (m_seeded.value() && m_seeded.value()->isEmpty()) {
        auto *empty
            = new kit::DashEmptyState(t(QStringLiteral("inventory.transfers.nothingLow")),
                                      t(QStringLiteral("inventory.transfers.nothingLowHint")),
                                      QStringLiteral("package"), nullptr, false, content);
        empty->setObjectName(QStringLiteral("replenish-empty"));
        column->addWidget(empty);
    } else if (m_seeded.value()) {
        column->addWidget(buildTable(*m_seeded.value()));
    }
    shape();
}

QWidget *ReplenishDialog::buildTable(const QList<api::ReplenishmentRow> &rows)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    // Below the table's least width it scrolls sideways rather than squeezing its figures.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("replenish-table"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *table = new QWidget;
    table->setMinimumWidth(kTableMinWidth);
    auto *grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    grid->setColumnMinimumWidth(0, kTickWidth);
    grid->setColumnStretch(1, 1);
    for (int c = 2; c <= 4; ++c)
        grid->setColumnMinimumWidth(c, kFigureWidth);
    grid->setColumnMinimumWidth(5, kSendWidth);
    const auto header = [&](int column, const char *key) {
        auto *label = new design::VeltoClippedText(t(QString::fromLatin1(key)), table);
        design::VeltoTextStyle style = design::DashType::small();
        style.weight = 500;
        label->setTextStyle(style);
        label->setColor(colors.textMuted);
        if (column > 1)
            label->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        grid->addWidget(label, 0, column);
    };
    header(1, "inventory.transfers.ingredient");
    header(2, "inventory.transfers.branchOnHand");
    header(3, "inventory.transfers.coming");
    header(4, "inventory.transfers.inWarehouse");
    header(5, "inventory.transfers.send");
    grid->addWidget(divider(table), 1, 0, 1, 6);
    int at = 2;
    for (int n = 0; n < rows.size(); ++n) {
        const api::ReplenishmentRow &row = rows.at(n);
        const QString id = row.orgIngredientId;
        auto *tick = new kit::DashCheckbox(table);
        tick->setObjectName(QStringLiteral("replenish-tick-") + id);
        tick->setValue(m_form.ticked.value(id));
        tick->setAccessibleName(row.ingredientName);
        tick->setOnChanged([this, id](bool ticked) { setTicked(id, ticked); });
        grid->addWidget(tick, at, 0, Qt::AlignVCenter);
        auto *names = new QWidget(table);
        names->setObjectName(QStringLiteral("replenish-row-") + id);
        auto *nameColumn = new QVBoxLayout(names);
        nameColumn->setContentsMargins(0, 0, 0, 0);
        nameColumn->setSpacing(2);
        auto *name = new design::VeltoClippedText(row.ingredientName, names);
        name->setTextStyle(design::DashType::bodyMedium());
        nameColumn->addWidget(name);
        state::TranslateOptions range;
        range.args["min"] = kit::dashFigure(format.fmtNumber(row.parMin)).toStdString();
        range.args["max"]
            = kit::dashFigure(format.fmtNumber(row.parMax.value_or(row.parMin))).toStdString();
        auto *par = new design::VeltoClippedText(
            t(QStringLiteral("inventory.transfers.parRange"), range), names);
        par->setTextStyle(design::DashType::small());
        par->setColor(colors.textMuted);
        nameColumn->addWidget(par);
        auto *unread = new design::VeltoClippedText(
            t(QStringLiteral("inventory.transfers.qtyUnread")), names);
        unread->setObjectName(QStringLiteral("replenish-unread-") + id);
        unread->setTextStyle(design::DashType::small());
        unread->setColor(design::lerpColor(colors.danger, colors.text, 0.5));
        unread->hide();
        nameColumn->addWidget(unread);
        m_unreadMarks.insert(id, unread);
        grid->addWidget(names, at, 1);
        grid->addWidget(replenishFigure(quantityText(format, t, row.onHand, row.unit), table), at,
                        2);
        grid->addWidget(
            replenishFigure(format.fmtNumber(row.inTransit + row.openInbound), table, true), at, 3);
        grid->addWidget(replenishFigure(format.fmtNumber(row.available), table), at, 4);
        auto *qty = new PoNumberInput(m_form.quantities.value(id), t, table);
        qty->setObjectName(QStringLiteral("replenish-qty-") + id);
        qty->setFixedWidth(kSendWidth);
        qty->setAccessibleName(t(QStringLiteral("inventory.transfers.send")));
        qty->setOnChanged([this, id](const QString &typed) { setQuantity(id, typed); });
        grid->addWidget(qty, at, 5, Qt::AlignVCenter);
        ++at;
        if (n + 1 < rows.size())
            grid->addWidget(divider(table), at++, 0, 1, 6);
    }
    scroll->setWidget(table);
    scroll->setMinimumHeight(std::min(table->sizeHint().height(), 360));
    return scroll;
}

void ReplenishDialog::shape()
{
    const state::Translator t = m_container.read(state::tProvider);
    const ReplenishLines chosen = lines();
    for (auto it = m_unreadMarks.cbegin(); it != m_unreadMarks.cend(); ++it)
        it.value()->setVisible(chosen.unread.contains(it.key()));
    saveButton()->setLabel(
        t(QStringLiteral("inventory.transfers.reviewTransfer"), lineCount(chosen.lines.size())));
    saveButton()->setPressEnabled(chosen.sendable() && !busy());
}

kit::DashOverlayRoute *showReplenishDialog(QWidget *context, platform::ProviderContainer &container,
                                           ReplenishLocation warehouse,
                                           std::vector<ReplenishLocation> branches)
{
    return pages::showFormDialog(
        context,
        [&container, warehouse, branches](kit::DashOverlayRoute *route) {
            return new ReplenishDialog(container, route, warehouse, branches);
        },
        2048 / 3);
}

} // namespace velto::inventory
