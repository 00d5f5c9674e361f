// The integrations page's parts that show the list: the frame, the stat row and the table.
#include "settings/integrations_page.h"

#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/page.h"
#include "kit/stats.h"
#include "kit/table_cells.h"
#include "pages/read_mark.h"
#include "shell/services.h"
#include "state/data/query_cache.h"
#include "state/format/dash_format.h"
#include "state/format/time_zones.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"

#include <QBoxLayout>
#include <QLabel>

namespace velto::settings {

namespace {

// The value the last-use column works with is the ISO text, while its cell draws the formatted
// time. A credential that was never used gives an empty string here, not the word the cell shows.
QString lastUsedText(const api::CredentialSummary &row)
{
    return row.lastUsedAt ? state::isoString(*row.lastUsedAt) : QString();
}

// Builds the two lines empty; the name column's bindCell finds each label by its object name and
// fills it. A name changed here must be changed there too, since the result of findChild is used
// without a null check.
QWidget *credentialLabelCell(QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(2);
    const design::VeltoColors &c = design::VeltoColors::of(parent);
    // One line each, cut with an ellipsis; an Arabic name reads right to left within it.
    QLabel *name = kit::elidedStyledLabel({}, design::DashType::bodyStrong(), c.text, cell);
    name->setObjectName(QStringLiteral("credential-name"));
    // The monospace face at the size of small text, so that the second line stays lighter than the
    // name above it.
    QLabel *username = kit::elidedStyledLabel(
        {}, design::DashType::mono().withSize(design::DashType::small().size), c.textMuted, cell);
    username->setObjectName(QStringLiteral("credential-username"));
    // Latin names and user names start under the column's heading in Arabic too.
    kit::dashKeepAtStart(name);
    kit::dashKeepAtStart(username);
    column->addWidget(name);
    column->addWidget(username);
    return cell;
}

// The stat row, which says when its width changes: the skeletons it shows while loading depend
// on it.
class StatRow : public QWidget
{
public:
    // The function is called on each resize without a check, so it must not be empty.
    StatRow(std::function<void()> resized, QWidget *parent)
        : QWidget(parent)
        , m_resized(std::move(resized))
    {}

protected:
    // The widget already has its new width when this runs, so the function may measure it. It may
    // also replace the row's children, as build() lets it do.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        m_resized();
    }

private:
    std::function<void()> m_resized;
};

// Three cards narrower than this each would not hold a stat card's loading look.
constexpr int kNarrowStatWidth = 136;

// The card is returned without a parent. Adding it to the stat row's layout gives it one, so a
// caller that doesn't add it must delete it.
QWidget *narrowStatSkeleton()
{
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(kit::dashSkeleton(std::nullopt, 20, 8, inner));
    column->addWidget(kit::dashSkeleton(std::nullopt, 32, 8, inner));
    auto *card = new kit::DashCard(inner, nullptr, 16);
    card->setObjectName(QStringLiteral("integrations-stat-skeleton"));
    return card;
}

} // namespace

// Makes the frame with an empty stat row and an empty table; showStats() and showRows() fill them
// and so may run only after this. It adds the frame to m_outer without removing an earlier one,
// which is left to the caller.
void IntegrationsPage::build(const state::Translator &t, bool manage)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // Over the counts and the table, which keep the rows of an earlier answer when a read fails.
    column->addWidget(new pages::ReadMarkLine(
        m_watcher.container(),
        [container = &m_watcher.container()]() -> std::vector<pages::ShownRead> {
            // The organisation is read at each call, not captured, so the line follows a change of
            // organisation. With none chosen there is no query to name and the list is empty.
            const std::optional<QString> orgId = container->read(state::orgIdProvider);
            if (!orgId)
                return {};
            return {integrationCredentialsProvider(*orgId)};
        },
        body));
    m_statRow = new StatRow(
        [this] {
            // Rebuilds only while loading and only when the width has crossed the limit.
            // showStats() stores the new answer in m_statsNarrow, so further resizes on the same
            // side of the limit change nothing.
            if (m_statsLoading && m_statsNarrow != statsNarrow())
                showStats(m_watcher.container().read(state::tProvider), m_statTotals, true);
        },
        body);
    // showStats() empties and refills this layout and casts it to QHBoxLayout, so it has to stay
    // one.
    auto *stats = new QHBoxLayout(m_statRow);
    stats->setContentsMargins(0, 0, 0, 0);
    stats->setSpacing(12);
    column->addWidget(m_statRow);
    m_table = new kit::DashDataTable(body);
    // Binds the typed rows to the table just made. A new table needs a new binding, which emplace
    // puts in place of the old one.
    m_tableRows.emplace(m_table);
    m_table->setObjectName(QStringLiteral("integrations-table"));
    m_table->setPageSize(10);
    m_table->setFramed(true);
    m_table->setHideColumnMenu(true);
    m_table->setSearchHint(t(QStringLiteral("common.search")));
    auto *empty = new kit::DashEmptyState(t(QStringLiteral("settings.integrations.emptyTitle")),
                                          t(QStringLiteral("settings.integrations.emptyHint")),
                                          QStringLiteral("key-round"));
    m_table->setEmpty(empty);
    // The row number indexes m_rows without a bounds check, here and in the cells below. The table
    // must therefore hold the same rows in the same order, and a change to m_rows has to be
    // followed by showRows().
    m_table->setRowLabel([this](int row) { return m_rows[std::size_t(row)].name; });
    column->addWidget(m_table, 1);

    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("settings.integrations.title"));
    // The argument decides the subtitle and the issue button, while showRows() looks at m_manage
    // for the row actions. The two have to agree, or the header and the rows would offer different
    // rights.
    header.subtitle = t(manage ? QStringLiteral("settings.integrations.hint")
                               : QStringLiteral("settings.integrations.hintReadOnly"));
    if (manage) {
        auto *issue = new kit::DashButton(t(QStringLiteral("settings.integrations.issue")));
        issue->setObjectName(QStringLiteral("integrations-issue"));
        issue->setIcon(QStringLiteral("plus"));
        // m_edit is looked up at the click, so it need not exist yet while the frame is built.
        issue->setAction([this] { m_edit->set(QStringLiteral("new")); });
        // The dialog's branch list, ready by the time it opens.
        issue->setOnIntent(
            [this] { state::DashPrefetcher(m_watcher.container()).warm(state::branchesProvider); });
        header.actions = {issue};
    }
    m_content = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Reading,
                                          false, this);
    m_outer->addWidget(m_content);
}

bool IntegrationsPage::statsNarrow() const
{
    // The 24 is the two gaps of 12 between three cards. A row 432 wide leaves 136 for each card
    // and is not narrow; at 431 the whole-number division gives 135 and it is.
    return (m_statRow->width() - 24) / 3 < kNarrowStatWidth;
}

// Throws away the cards and makes them again from its arguments. It keeps those arguments so that
// the resize function in build() can repeat the call with the same totals.
void IntegrationsPage::showStats(const state::Translator &t, const std::array<int, 3> &totals,
                                 bool loading)
{
    // Stored before the cards are touched, so that a resize arriving while they change is compared
    // with the new state.
    m_statTotals = totals;
    m_statsLoading = loading;
    m_statsNarrow = statsNarrow();
    QLayout *row = m_statRow->layout();
    // takeAt() gives up the item but deletes neither it nor its widget, so both are deleted here.
    // The widget goes first, because it is reached through the item.
    while (QLayoutItem *item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Narrowness matters only to the loading look; once the totals are in, the ordinary cards are
    // used at any width.
    if (loading && *m_statsNarrow) {
        for (int i = 0; i < 3; ++i)
            static_cast<QHBoxLayout *>(row)->addWidget(narrowStatSkeleton(), 1);
        return;
    }
    // Each pair is a translation key and an object name. The order is total, active, revoked, and
    // totals must come in the same order because both are read with one index.
    const std::pair<const char *, const char *> cards[]
        = {{"common.total", "integrations-total"},
           {"common.active", "integrations-active"},
           {"settings.integrations.revokedStatus", "integrations-revoked"}};
    for (std::size_t i = 0; i < 3; ++i) {
        kit::DashStatCardSpec spec;
        spec.label = t(QString::fromLatin1(cards[i].first));
        spec.value = totals[i];
        spec.loading = loading;
        spec.compact = true;
        auto *card = new kit::DashStatCard(std::move(spec), m_statRow);
        card->setObjectName(QString::fromLatin1(cards[i].second));
        row->addWidget(card);
    }
}

// Makes the columns again and then hands over the rows. The translator and the time format are
// copied into the cells' functions, so a new language or format reaches the cells only when this
// runs again.
void IntegrationsPage::showRows(const state::Translator &t)
{
    kit::DashDataTableOf<api::CredentialSummary> &of = *m_tableRows;
    std::vector<kit::DashColumn> columns;
    kit::DashColumn name
        = of.column(QStringLiteral("name"), t(QStringLiteral("settings.integrations.label")),
                    [](const api::CredentialSummary &row) { return row.name; });
    name.flex = 2;
    name.minWidth = 180;
    name.phoneRole = kit::DashPhoneRole::Title;
    name.createCell = credentialLabelCell;
    // Reads the row from m_rows at the time of drawing, so the cell needs no copy of the
    // credential.
    name.bindCell = [this](QWidget *cell, int row, const kit::DashCellContext &) {
        const api::CredentialSummary &credential = m_rows[std::size_t(row)];
        cell->findChild<QLabel *>(QStringLiteral("credential-name"))->setText(credential.name);
        cell->findChild<QLabel *>(QStringLiteral("credential-username"))
            ->setText(credential.username);
    };
    columns.push_back(std::move(name));
    kit::DashColumn branch = of.column(
        QStringLiteral("branch_name"), t(QStringLiteral("settings.integrations.branch")),
        [](const api::CredentialSummary &row) { return row.branchName; });
    branch.minWidth = 120;
    columns.push_back(std::move(branch));
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const QString never = t(QStringLiteral("settings.integrations.never"));
    kit::DashColumn used
        = of.column(QStringLiteral("last_used_at"),
                    t(QStringLiteral("settings.integrations.lastUsed")), lastUsedText);
    used.minWidth = 190;
    // Worked out from the rows of this call, so the answer can change when the list does.
    used.searchable
        = lastUsedSearchable(QList<api::CredentialSummary>(m_rows.begin(), m_rows.end()));
    // A label rather than a painter: the phone cards give a painted cell no width of its own.
    used.createCell = [](QWidget *parent) {
        auto *label = new QLabel(parent);
        label->setObjectName(QStringLiteral("credential-last-used"));
        label->setTextFormat(Qt::PlainText);
        return label;
    };
    // Font, colour and text are set for both cases, used and never used. Otherwise a label bound
    // to another row would keep the look of the one before. The cast relies on createCell above
    // returning a QLabel.
    used.bindCell = [this, format, never](QWidget *cell, int row, const kit::DashCellContext &) {
        const api::CredentialSummary &credential = m_rows[std::size_t(row)];
        const bool usedOnce = credential.lastUsedAt.has_value();
        auto *label = static_cast<QLabel *>(cell);
        label->setFont(usedOnce ? design::DashType::mono().font()
                                : design::DashType::body().font());
        QPalette palette = label->palette();
        const design::VeltoColors &c = design::VeltoColors::of(label);
        palette.setColor(QPalette::WindowText, usedOnce ? c.text : c.textMuted);
        label->setPalette(palette);
        label->setText(usedOnce ? format.fmtDateTime(state::Instant(*credential.lastUsedAt))
                                : never);
    };
    columns.push_back(std::move(used));
    kit::DashColumn status
        = of.column(QStringLiteral("status"), t(QStringLiteral("common.status")),
                    [t](const api::CredentialSummary &row) {
                        // The date of revocation alone decides the status. The words are the same
                        // as on the pill below, so the column's value and what is seen agree.
                        return row.revokedAt
                                   ? t(QStringLiteral("settings.integrations.revokedStatus"))
                                   : t(QStringLiteral("common.active"));
                    });
    status.minWidth = 120;
    status.searchable = false;
    status.createCell = [](QWidget *parent) {
        auto *cell = new QWidget(parent);
        auto *row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 0, 0);
        return cell;
    };
    status.bindCell = [this, t](QWidget *cell, int row, const kit::DashCellContext &) {
        // A bind adds a new pill, so the old one has to go first or a second bind would put two
        // side by side. The layout made in createCell is used again just below and has to survive
        // the clearing.
        kit::dashClearCell(cell);
        const bool revoked = m_rows[std::size_t(row)].revokedAt.has_value();
        auto *pill = new kit::DashStatusPill(
            revoked ? t(QStringLiteral("settings.integrations.revokedStatus"))
                    : t(QStringLiteral("common.active")),
            revoked ? design::DashTone::Neutral : design::DashTone::Success, cell);
        pill->setObjectName(QStringLiteral("credential-status"));
        cell->layout()->addWidget(pill);
        // The stretch takes the spare width, which keeps the pill at the start of the cell.
        static_cast<QHBoxLayout *>(cell->layout())->addStretch(1);
    };
    columns.push_back(std::move(status));
    m_table->setColumns(std::move(columns));
    // Only those who manage credentials get the rotate and revoke buttons.
    if (m_manage) {
        m_table->setActionsCell(
            [](QWidget *parent) {
                auto *cell = new QWidget(parent);
                auto *row = new QHBoxLayout(cell);
                row->setContentsMargins(0, 0, 0, 0);
                return cell;
            },
            [this, t](QWidget *cell, int row, const kit::DashCellContext &) {
                kit::dashClearCell(cell);
                // The buttons' actions carry their own copy, so a click acts on the credential
                // that was drawn even if m_rows has been replaced since.
                const api::CredentialSummary credential = m_rows[std::size_t(row)];
                // Tested after the clearing, so a row that has become revoked loses the buttons of
                // its earlier bind and its cell stays empty.
                if (credential.revokedAt)
                    return;
                auto *rotateButton = new kit::DashIconButton(
                    QStringLiteral("refresh-cw"), t(QStringLiteral("settings.integrations.rotate")),
                    cell);
                rotateButton->setObjectName(QStringLiteral("integrations-rotate-") + credential.id);
                rotateButton->setVariant(kit::DashButtonVariant::Ghost);
                rotateButton->setAction([this, credential] { rotate(credential); });
                auto *revokeButton = new kit::DashIconButton(
                    QStringLiteral("trash-2"), t(QStringLiteral("settings.integrations.revoke")),
                    cell);
                revokeButton->setObjectName(QStringLiteral("integrations-revoke-") + credential.id);
                revokeButton->setVariant(kit::DashButtonVariant::Ghost);
                revokeButton->setIconColor(design::VeltoColors::of(cell).danger);
                revokeButton->setAction([this, credential] { revoke(credential); });
                cell->layout()->addWidget(rotateButton);
                cell->layout()->addWidget(revokeButton);
            },
            96);
    }
    // Comes last, when the columns that read these rows are in place. The id stands for the row
    // because it stays the same when the list is read again in another order.
    of.setRows(m_rows, [](const api::CredentialSummary &row) { return QVariant(row.id); });
}

} // namespace velto::settings
