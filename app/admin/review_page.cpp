/*
 * Shows the replay flags of the access review and lets a user who holds approvals.review mark them
 * reviewed, singly or in bulk under one note. Handlers change a small shared state (ticked ids,
 * ids in progress, the bulk-busy mark) and then call apply(), which recomputes the toolbar, the
 * bulk bar and the actions column from that state and the list's rows. Requests run as detached
 * coroutines that mark "/authz/flags" stale on success and report back only while the page still
 * exists. Ticks are kept by id and matched against the open rows on each use, so a tick whose row
 * has gone has no effect.
 */
#include "admin/review_page.h"

#include "admin/access_tabs.h"
#include "admin/data/admin_errors.h"
#include "admin/data/capability_groups.h"
#include "admin/data/roles_queries.h"

#include "pages/list_page.h"

#include "kit/breakpoints.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/filters.h"
#include "kit/foundation/press.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/page.h"
#include "kit/table.h"
#include "kit/table_cells.h"
#include "kit/toast.h"
#include "platform/future.h"
#include "state/authz/capability_catalogue.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "api/client/facade.h"
#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::admin {

// Words painted, not a label: assistive technology hears the control beside them instead.
class ReviewBoxWords : public QWidget
{
public:
    ReviewBoxWords(const QString &text, QWidget *parent)
        : QWidget(parent)
        , m_text(text)
    {
        // Mouse events pass through to the pressable box behind, so a tap on the words counts as a
        // tap on the box.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFont(design::DashType::body().font());
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    }
    void setColor(const QColor &color)
    {
        m_color = color;
        update();
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // The horizontal size policy is Fixed, so this is the width the layout gives; the spare
        // pixel is room beyond the text's advance.
        return {metrics.horizontalAdvance(m_text) + 1, metrics.height()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(m_color);
        // AlignLeading follows the layout direction, so the words start on the checkbox's side in
        // a right-to-left layout too.
        painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, m_text);
    }

private:
    QString m_text;
    QColor m_color;
};

// The select-all box: the checkbox, then its words, which a tap anywhere on the box stands for.
class ReviewToolbarBox : public kit::DashPressable
{
public:
    ReviewToolbarBox(QWidget *control, const QString &label)
    {
        setObjectName(QStringLiteral("review-toolbar-box"));
        setFixedHeight(44);
        // The box takes no keyboard focus; the checkbox inside it is the one stop for this action.
        setFocusPolicy(Qt::NoFocus);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(4, 0, 12, 0);
        row->setSpacing(design::VeltoSpace::sm);
        control->setParent(this);
        row->addWidget(control);
        m_words = new ReviewBoxWords(label, this);
        row->addWidget(m_words);
    }

    // Without a tap the words stand muted.
    void setTap(std::function<void()> onTap)
    {
        // Read before the move below, because a moved-from std::function may be empty or not.
        const bool offered = bool(onTap);
        setOnTap(std::move(onTap));
        setPressEnabled(offered);
        // The colour is looked up on each call and handed to the words, which hold no theme link
        // of their own; apply() calls this on every pass and so refreshes it.
        const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
        m_words->setColor(offered ? c.text : c.textMuted);
    }

protected:
    // Boxed as the list's show-reviewed switch beside it is, so the two read as one row.
    void paintFace(QPainter &painter, const QRectF &rect, const kit::DashPressState &state) override
    {
        kit::dashPaintToolbarBox(painter, rect, state, colors());
    }

private:
    ReviewBoxWords *m_words = nullptr;
};

namespace {

// One key for the toggle field, the provider key and the two accessors; a different spelling in
// one of them would cut the switch off from the list it picks.
const char *const kShowReviewed = "showReviewed";

// Pairs the code after the colon of a staff drink capability with the tone of its pill. A code
// without a row here gets no finding text, and the flag's reason is shown instead.
struct FindingTone
{
    const char *code;
    design::DashTone tone;
};

// The findings the service records on a staff drink, with their tones.
const FindingTone kDrinkFindings[] = {
    {"comp_mismatch", design::DashTone::Warning},
    {"overspent", design::DashTone::Warning},
    {"device_overcounted", design::DashTone::Info},
    {"duplicate_id", design::DashTone::Warning},
    {"pool_off", design::DashTone::Danger},
    {"no_eligible_items", design::DashTone::Danger},
    {"item_not_eligible", design::DashTone::Danger},
    {"note_required", design::DashTone::Warning},
};

// A reason not named here comes out Neutral, so a new one from the service still gets a pill.
design::DashTone reasonTone(const QString &reason)
{
    if (reason == QLatin1String("stale_snapshot"))
        return design::DashTone::Info;
    if (reason == QLatin1String("unauthorized_offline"))
        return design::DashTone::Danger;
    if (reason == QLatin1String("pin_wrong_branch"))
        return design::DashTone::Warning;
    return design::DashTone::Neutral;
}

// A known finding in the capability wins over the flag's reason. Otherwise the reason picks both
// the words and the tone, with the raw reason passed as the fallback text.
std::pair<QString, design::DashTone> flagWhat(const api::ReplayFlag &flag,
                                              const state::Translator &t)
{
    const FlagCapability read = readFlagCapability(flag.capability);
    if (!read.detailKey.isEmpty())
        return {t(read.detailKey), design::DashTone(read.tone)};
    const QString key = QStringLiteral("access.review.reasons.") + flag.reason;
    return {state::textOr(t, key, flag.reason), reasonTone(flag.reason)};
}

// The empty holder shared by the reason, permission, pick and actions cells. Bind functions clear
// it and add to its layout again, and the reason cell casts that layout to QBoxLayout, so it must
// stay a box layout.
QWidget *flagCell(QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(design::VeltoSpace::sm);
    return cell;
}

// Arguments are taken by value because the coroutine outlives the call that started it. The
// callback holds a raw page pointer, so it may run only after the QPointer check; the container is
// held by plain pointer and must outlive the request.
QCoro::Task<> reviewOneFlag(QPointer<ReviewPage> page, platform::ProviderContainer *container,
                            qint64 id, std::function<void(const std::exception_ptr &)> ended)
{
    const state::StaleMarker flagsStale(*container, {QStringLiteral("/authz/flags")});
    std::exception_ptr failure;
    try {
        (void)co_await container->read(state::apiProvider)->authz().reviewFlag(id);
        // Reached only when the request did not throw, so a failed review leaves the cached flags
        // as they are.
        flagsStale();
    } catch (...) {
        // Kept instead of rethrown, so that success and failure both end in the one callback
        // below.
        failure = std::current_exception();
    }
    if (page)
        ended(failure);
}

// The bulk twin of reviewOneFlag, with the same lifetime rules. A request that throws leaves the
// result empty and fills the failure.
QCoro::Task<> reviewFlags(
    QPointer<ReviewPage> page, platform::ProviderContainer *container,
    api::BulkReviewRequest request,
    std::function<void(const std::optional<api::BulkReviewResult> &, const std::exception_ptr &)>
        ended)
{
    const state::StaleMarker flagsStale(*container, {QStringLiteral("/authz/flags")});
    std::optional<api::BulkReviewResult> result;
    std::exception_ptr failure;
    try {
        result = co_await container->read(state::apiProvider)->authz().bulkReviewFlags(request);
        // Marked stale even when the answer leaves some ids pending, since others may have been
        // resolved by the same request.
        flagsStale();
    } catch (...) {
        failure = std::current_exception();
    }
    if (page)
        ended(result, failure);
}

// Labels are translated once from t when the page is built, while cells call tr() each time they
// are bound and so use the language current at that moment.
template<typename Words>
std::vector<pages::ListColumn<api::ReplayFlag>> flagColumns(platform::ProviderContainer &container,
                                                            const state::Translator &t, Words tr)
{
    pages::ListColumn<api::ReplayFlag> who;
    who.key = QStringLiteral("who");
    who.label = t(QStringLiteral("access.review.person"));
    who.text
        = [](const api::ReplayFlag &flag) { return flag.authorName.value_or(QStringLiteral("—")); };
    who.flex = 2;
    who.minWidth = 140;
    who.phoneRole = kit::DashPhoneRole::Title;

    pages::ListColumn<api::ReplayFlag> reason;
    reason.key = QStringLiteral("reason");
    reason.label = t(QStringLiteral("access.review.what"));
    reason.text = [tr](const api::ReplayFlag &flag) { return flagWhat(flag, tr()).first; };
    reason.flex = 4;
    reason.minWidth = 220;
    reason.createCell = flagCell;
    reason.bindCell
        = [tr](QWidget *cell, const api::ReplayFlag &flag, const kit::DashCellContext &) {
              kit::dashClearCell(cell);
              const auto [label, tone] = flagWhat(flag, tr());
              auto *pill = new kit::DashStatusPill(label, tone, cell);
              pill->setObjectName(QStringLiteral("review-reason"));
              cell->layout()->addWidget(pill);
              // The stretch takes the spare width, so the pill keeps its own size at the leading
              // edge.
              static_cast<QBoxLayout *>(cell->layout())->addStretch(1);
          };

    pages::ListColumn<api::ReplayFlag> capability;
    capability.key = QStringLiteral("capability");
    capability.label = t(QStringLiteral("access.review.permission"));
    capability.text = [](const api::ReplayFlag &flag) { return flag.capability; };
    capability.flex = 3;
    capability.minWidth = 170;
    capability.createCell = flagCell;
    capability.bindCell
        = [tr](QWidget *cell, const api::ReplayFlag &flag, const kit::DashCellContext &context) {
              // Cells are reused: without the clear, the widgets of the row bound before would
              // remain beside the new ones.
              kit::dashClearCell(cell);
              const design::VeltoColors &colors
                  = context.colors ? *context.colors : design::VeltoTheme::of(cell).colors();
              // The finding code is dropped before the catalogue lookup:
              // "orders.staff_drink.record:pool_off" is looked up as "orders.staff_drink.record".
              const FlagCapability read = readFlagCapability(flag.capability);
              const state::CapabilityMeta *meta = state::capabilityByKey(read.base.toStdString());
              // On purpose every permission the catalogue names shows its label, a finding's or
              // not, the raw one in the hint: a bare key read to a reviewer as no words at all.
              if (meta) {
                  const state::Translator t = tr();
                  auto *text = new design::VeltoClippedText(
                      bilingual(QString::fromStdString(meta->labelEn),
                                QString::fromStdString(meta->labelAr), t.language()),
                      cell);
                  text->setToolTip(flag.capability);
                  cell->layout()->addWidget(text);
                  return;
              }
              auto *raw = new design::VeltoClippedText(flag.capability, cell);
              raw->setTextStyle(design::DashType::mono());
              raw->setColor(colors.textMuted);
              // A raw key is read left to right even on a right-to-left page, where its dots and
              // colons could otherwise be reordered.
              raw->setLayoutDirection(Qt::LeftToRight);
              cell->layout()->addWidget(raw);
          };

    pages::ListColumn<api::ReplayFlag> when;
    when.key = QStringLiteral("when");
    when.label = t(QStringLiteral("access.review.when"));
    // The container is captured by reference and must outlive the table; the format is read on
    // each call, so a changed one applies without rebuilding the column.
    when.text = [&container](const api::ReplayFlag &flag) {
        return container.read(state::formatProvider)
            .fmtStamp(state::DateValue(state::Instant(flag.occurredAt)));
    };
    when.numeric = true;
    when.flex = 2;
    when.minWidth = 120;
    // A stamp of another day ("7 Oct · 07:00 AM") was cut while the row had room for it.
    when.fitContentUpTo = 200;
    return {who, reason, capability, when};
}

// A flag may name its capability as "resource:action" (the device's older form): the catalogue
// key of that spelling or of that legacy permission, else the text as it came.
QString catalogueKeyOf(const QString &capability)
{
    // QString::replace edits in place, hence the copy: "a:b" is tried as "a.b" while the given
    // text stays whole for the legacy search and the final return.
    const std::string colonless
        = QString(capability).replace(QLatin1Char(':'), QLatin1Char('.')).toStdString();
    if (state::capabilityByKey(colonless))
        return QString::fromStdString(colonless);
    // The legacy permission is compared with the colon still in it, entry by entry; the first
    // match gives its current key.
    const std::string legacy = capability.toStdString();
    for (const state::CapabilityMeta &meta : state::capabilityCatalogue())
        if (meta.legacyPermission == legacy)
            return QString::fromStdString(meta.key);
    return capability;
}

} // namespace

// Splits at the first colon and returns the permission, the translation key of a finding and its
// tone as an int. An empty detail key means there is no finding to show, and then the tone of 0
// carries no meaning; flagWhat tests the key before it uses the tone.
FlagCapability readFlagCapability(const QString &capability)
{
    const qsizetype colon = capability.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {capability, {}, 0};
    const QString base = capability.left(colon);
    const QString code = capability.mid(colon + 1);
    // Only this permission carries finding codes after the colon. For others the colon belongs to
    // the name itself, so the whole text goes to the catalogue lookup, not just the part before
    // it.
    if (base != QLatin1String("orders.staff_drink.record"))
        return {catalogueKeyOf(capability), {}, 0};
    // For "orders.staff_drink.record:overspent" the base's dots turn into underscores, giving
    // "access.review.details.orders_staff_drink_record.overspent" with the Warning tone.
    for (const FindingTone &finding : kDrinkFindings) {
        if (code == QLatin1String(finding.code))
            return {base,
                    QStringLiteral("access.review.details.")
                        + QString(base).replace(QLatin1Char('.'), QLatin1Char('_'))
                        + QLatin1Char('.') + code,
                    int(finding.tone)};
    }
    // An unknown code still returns the bare permission, so its catalogue label can be found.
    return {base, {}, 0};
}

// The bar for the ticked flags: their count, the note for all, the review of all and the clear.
QWidget *ReviewPage::buildBulkBar(const state::Translator &t)
{
    // Built without a parent; the constructor's toolbar layout adopts it. It must exist before
    // apply() can do anything, since apply() returns while m_bulkButton is null.
    m_bulkBar = new QWidget;
    m_bulkBar->setObjectName(QStringLiteral("review-bulk-bar"));
    auto *bulk = new QHBoxLayout(m_bulkBar);
    bulk->setContentsMargins(0, 0, 0, 0);
    bulk->setSpacing(8);
    m_selectedCount = new QLabel;
    m_selectedCount->setTextFormat(Qt::PlainText);
    bulk->addWidget(m_selectedCount);
    m_noteInput = new kit::DashTextInput;
    m_noteInput->setObjectName(QStringLiteral("review-bulk-note"));
    m_noteInput->setFixedWidth(224);
    m_noteInput->setPlaceholder(t(QStringLiteral("access.review.notePlaceholder")));
    // The typed text is mirrored into m_note, which is what bulkReview() sends; the input itself
    // is not read back.
    m_noteInput->setOnChanged([this](const QString &note) { m_note = note; });
    bulk->addWidget(m_noteInput);
    // Starts without words because apply() sets a label that carries the number of ticked flags.
    m_bulkButton = new kit::DashButton(QString());
    m_bulkButton->setObjectName(QStringLiteral("review-bulk-resolve"));
    m_bulkButton->setVariant(kit::DashButtonVariant::Primary);
    m_bulkButton->setButtonSize(kit::DashButtonSize::Compact);
    m_bulkButton->setAction([this] { bulkReview(); });
    bulk->addWidget(m_bulkButton);
    auto *clear = new kit::DashButton(t(QStringLiteral("access.review.clearSelection")));
    clear->setObjectName(QStringLiteral("review-bulk-clear"));
    clear->setVariant(kit::DashButtonVariant::Ghost);
    clear->setButtonSize(kit::DashButtonSize::Compact);
    clear->setAction([this] { selectAll(false); });
    bulk->addWidget(clear);
    return m_bulkBar;
}

// Builds the list first, since the toolbar takes its filter bar and the layout its table, and
// starts it only when the widgets that apply() writes to exist. The closing apply() fills them for
// the first time.
ReviewPage::ReviewPage(platform::ProviderContainer &container,
                       std::shared_ptr<platform::widgets::PageNavigator> navigator, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("review-page"));
    const state::Translator t = container.read(state::tProvider);
    const auto tr = [this] { return m_container.read(state::tProvider); };

    List::Spec spec;
    spec.name = QStringLiteral("review");
    spec.memoryKey = QStringLiteral("admin.review");
    // Kept in the list memory as {"showReviewed": bool}; its intent warms the other list.
    pages::ListField showReviewed;
    showReviewed.key = QString::fromLatin1(kShowReviewed);
    showReviewed.kind = pages::ListFieldKind::Toggle;
    showReviewed.asSwitch = true;
    showReviewed.boxed = true;
    showReviewed.label = t(QStringLiteral("access.review.showReviewed"));
    showReviewed.objectName = QStringLiteral("review-show-reviewed");
    spec.fields = {showReviewed};
    spec.provider = &reviewFlagsProvider;
    // The switch alone forms the provider key, so the lists with and without reviewed flags are
    // two separate answers; the int argument is not used.
    spec.key = [](const pages::ListFilters &filters, int) {
        return std::optional(filters.on(QString::fromLatin1(kShowReviewed)));
    };
    spec.rows = [](const QList<api::ReplayFlag> &answer) {
        return std::vector<api::ReplayFlag>(answer.begin(), answer.end());
    };
    spec.errorText = adminErrorText;
    spec.rowKey = [](const api::ReplayFlag &flag) { return QVariant(flag.id); };
    spec.rowLabel
        = [](const api::ReplayFlag &flag) { return flag.authorName.value_or(QStringLiteral("—")); };
    spec.emptyTitle = t(QStringLiteral("access.review.empty"));
    spec.emptyBody = t(QStringLiteral("access.review.emptyHint"));
    spec.emptyIcon = QStringLiteral("shield-check");
    spec.emptyName = QStringLiteral("review-empty");
    spec.hideColumnMenu = true;

    pages::ListColumn<api::ReplayFlag> pick;
    pick.key = QStringLiteral("pick");
    pick.text = [](const api::ReplayFlag &) { return QString(); };
    pick.minWidth = 56;
    pick.searchable = false;
    pick.toggleable = false;
    pick.phoneRole = kit::DashPhoneRole::Hidden;
    // Read from the page's field, so apply() has to refresh m_canReview before it applies the
    // list.
    pick.shownWhen = [this] { return m_canReview; };
    pick.createCell = flagCell;
    pick.bindCell
        = [this, tr](QWidget *cell, const api::ReplayFlag &flag, const kit::DashCellContext &) {
              kit::dashClearCell(cell);
              // A reviewed flag gets an empty cell, as only open flags can be ticked.
              if (flag.reviewedAt)
                  return;
              auto *box = new kit::DashCheckbox(cell);
              box->setObjectName(QStringLiteral("review-pick-") + QString::number(flag.id));
              box->setLabel(tr()(QStringLiteral("access.review.selectOne")));
              // Set before the handler is attached, so filling a cell cannot reach toggle() and
              // flip the tick it is showing.
              box->setValue(m_selected.contains(flag.id));
              // The id is copied because the flag reference is only lent for the bind. The new
              // value is ignored: toggle() flips what m_selected holds.
              box->setOnChanged([this, id = flag.id](bool) { toggle(id); });
              cell->layout()->addWidget(box);
          };

    spec.columns = {pick};
    for (pages::ListColumn<api::ReplayFlag> &column : flagColumns(container, t, tr))
        spec.columns.push_back(std::move(column));

    m_list = std::make_unique<List>(container, m_watcher, m_navigator, std::move(spec),
                                    [this] { apply(); });
    m_list->table()->setObjectName(QStringLiteral("review-table"));

    auto *toolbar = new QWidget;
    toolbar->setObjectName(QStringLiteral("review-toolbar"));
    auto *bar = new kit::DashWrapLayout(toolbar, design::VeltoSpace::md, design::VeltoSpace::md);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(m_list->filterBar());
    m_selectAll = new kit::DashCheckbox;
    m_selectAll->setObjectName(QStringLiteral("review-select-all"));
    m_selectAll->setLabel(t(QStringLiteral("access.review.selectAll")));
    m_selectAll->setOnChanged([this](bool on) { selectAll(on); });
    // The box takes the checkbox as its child; both get the same text, one as the control's label
    // and one as painted words.
    m_selectAllBox
        = new ReviewToolbarBox(m_selectAll, t(QStringLiteral("access.review.selectAll")));
    bar->addWidget(m_selectAllBox);
    bar->addWidget(buildBulkBar(t));

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(design::VeltoSpace::lg);
    column->addWidget(toolbar);
    // The stretch factor gives the table the height that the toolbar leaves.
    column->addWidget(m_list->table(), 1);
    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("access.review.title"));
    header.subtitle = t(QStringLiteral("access.review.subtitle"));
    header.tabs = new AccessSectionTabs(container, m_navigator);
    auto *scaffold
        = new kit::DashPageScaffold(std::move(header), content, kit::DashPageWidth::Full);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);
    m_list->start();
    apply();
}

ReviewPage::~ReviewPage() = default;

kit::DashDataTable *ReviewPage::table() const
{
    return m_list->table();
}

int ReviewPage::shownRows() const
{
    return int(m_list->rows().size());
}

// Keeps the list's order, which is therefore also the order of the ids in a bulk request.
std::vector<api::ReplayFlag> ReviewPage::openFlags() const
{
    std::vector<api::ReplayFlag> open;
    for (const api::ReplayFlag &flag : m_list->rows()) {
        if (!flag.reviewedAt)
            open.push_back(flag);
    }
    return open;
}

// Ids ticked that no open flag of the list holds count nowhere.
std::vector<qint64> ReviewPage::selectedOpen() const
{
    std::vector<qint64> ids;
    for (const api::ReplayFlag &flag : openFlags()) {
        if (m_selected.contains(flag.id))
            ids.push_back(flag.id);
    }
    return ids;
}

// Switching off removes the filter's value instead of storing an "off" one.
void ReviewPage::setShowReviewed(bool on)
{
    m_list->set(QString::fromLatin1(kShowReviewed),
                on ? std::optional<QString>(pages::kListToggleOn) : std::nullopt);
}

bool ReviewPage::showsReviewed() const
{
    return m_list->filters().on(QString::fromLatin1(kShowReviewed));
}

// The test is true exactly when the box's present visibility differs from what apply() would set,
// so an ordinary resize costs no refresh. For a reviewer whose window narrows to a phone, visible
// (true) equals isPhone (true) and apply() hides the box. isVisibleTo() ignores whether the page
// itself is on screen yet.
void ReviewPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The window crossing the phone width shows or hides the select-all box.
    if (m_selectAllBox
        && m_selectAllBox->isVisibleTo(this)
               == (!m_canReview || kit::DashBreakpoints::isPhone(this)))
        apply();
}

void ReviewPage::selectAll(bool on)
{
    // Cleared in both directions, which also drops ticks whose rows have left the list.
    m_selected.clear();
    if (on) {
        for (const api::ReplayFlag &flag : openFlags())
            m_selected.insert(flag.id);
    }
    apply();
}

void ReviewPage::toggle(qint64 id)
{
    // remove() tells whether the id was there, so a tick that was not removed is added.
    if (!m_selected.remove(id))
        m_selected.insert(id);
    apply();
}

void ReviewPage::review(const api::ReplayFlag &flag)
{
    // A second press while the request for this flag runs is dropped; reviewEnded() opens the flag
    // to another try.
    if (m_inProgress.contains(flag.id))
        return;
    m_inProgress.insert(flag.id);
    apply();
    // The lambda holds a raw this, which reviewOneFlag calls only after finding the page alive.
    // Only the id goes along, not the flag reference.
    platform::runDetached(reviewOneFlag(QPointer<ReviewPage>(this), &m_container, flag.id,
                                        [this, id = flag.id](const std::exception_ptr &failure) {
                                            reviewEnded(id, failure);
                                        }),
                          "review the flag");
}

void ReviewPage::reviewEnded(qint64 id, const std::exception_ptr &failure)
{
    if (failure)
        kit::DashToast::error(this, adminErrorText(failure, m_container.read(state::tProvider)));
    // Done after success and failure alike; an id left in the set would keep its button loading
    // and make review() return early from then on.
    m_inProgress.remove(id);
    apply();
}

void ReviewPage::bulkReview()
{
    // Takes the ticked flags that are still open, not m_selected itself, so ids that have left the
    // list are not sent.
    const std::vector<qint64> ids = selectedOpen();
    if (m_bulkBusy || ids.empty())
        return;
    api::BulkReviewRequest request;
    request.flagIds = QList<qint64>(ids.begin(), ids.end());
    // A note of spaces only trims to nothing and leaves the request's note unset.
    const QString note = m_note.trimmed();
    if (!note.isEmpty())
        request.note = note;
    // Set before apply(), which shows it as the button's loading state, and checked above, so one
    // bulk request runs at a time.
    m_bulkBusy = true;
    apply();
    platform::runDetached(
        reviewFlags(QPointer<ReviewPage>(this), &m_container, std::move(request),
                    [this](const std::optional<api::BulkReviewResult> &result,
                           const std::exception_ptr &failure) { bulkEnded(result, failure); }),
        "review the flags");
}

// A failed request keeps the ticks and the note, so the user can press again. A full or partial
// answer clears both, and flags left pending have to be ticked anew.
void ReviewPage::bulkEnded(const std::optional<api::BulkReviewResult> &result,
                           const std::exception_ptr &failure)
{
    const state::Translator t = m_container.read(state::tProvider);
    m_bulkBusy = false;
    if (failure || !result) {
        kit::DashToast::error(this, adminErrorText(failure, t));
        apply();
        return;
    }
    state::TranslateOptions counts;
    counts.args["ok"] = result->resolved.size();
    // With 3 ids resolved and 2 pending, the warning gets ok 3 and failed 2, and below it two
    // lines of the form "#41: reason".
    if (!result->pending.isEmpty()) {
        counts.args["failed"] = result->pending.size();
        // Matches a reason made of ASCII characters alone. On an Arabic page such text cannot be
        // Arabic, so a general message replaces it, while a reason with even one other character
        // is shown as it came. An empty reason does not match and stays empty. Static, so the
        // pattern is built once.
        static const QRegularExpression ascii(QStringLiteral("^[\\x00-\\x7F]+$"));
        QStringList lines;
        for (const api::BulkReviewPending &pending : result->pending) {
            QString why = pending.reason;
            if (why == QLatin1String("no such open flag in this org"))
                why = t(QStringLiteral("access.review.pendingNotOpen"));
            else if (t.language().startsWith(QLatin1String("ar")) && ascii.match(why).hasMatch())
                why = t(QStringLiteral("errors.unknown"));
            lines << QLatin1Char('#') + QString::number(pending.id) + QStringLiteral(": ") + why;
        }
        kit::DashToast::warning(this, t(QStringLiteral("access.review.bulkPartial"), counts),
                                lines.join(QLatin1Char('\n')));
    } else {
        kit::DashToast::success(this, t(QStringLiteral("access.review.bulkDone"), counts));
    }
    m_selected.clear();
    m_note.clear();
    // The field holds its own text, so clearing m_note alone would leave the old note on screen.
    m_noteInput->setValue(QString());
    apply();
}

// The actions column stands while a flag can be marked here or one of the list is reviewed.
void ReviewPage::offerActions(bool offered)
{
    // apply() runs on each change of state, so the column is set up again only when the offer
    // itself changes.
    if (m_actionsOffered == offered)
        return;
    m_actionsOffered = offered;
    if (!offered) {
        m_list->table()->setActionsCell({}, {}, 0);
        return;
    }
    const auto tr = [this] { return m_container.read(state::tProvider); };
    m_list->table()->setActionsCell(
        flagCell,
        [this, tr](QWidget *cell, int row, const kit::DashCellContext &) {
            kit::dashClearCell(cell);
            // The row is looked up at each bind, not captured, so a reused cell shows the flag
            // that now stands at that index; an index without a row leaves the cell empty.
            const api::ReplayFlag *flag = m_list->row(row);
            if (!flag)
                return;
            if (flag->reviewedAt) {
                cell->layout()->addWidget(
                    new kit::DashStatusPill(tr()(QStringLiteral("access.review.reviewed")),
                                            design::DashTone::Success, cell));
                return;
            }
            // Checked after the reviewed pill, so users without the permission still see which
            // flags are done but get no button.
            if (!m_canReview)
                return;
            auto *mark
                = new kit::DashButton(tr()(QStringLiteral("access.review.markReviewed")), cell);
            mark->setObjectName(QStringLiteral("review-mark-") + QString::number(flag->id));
            mark->setVariant(kit::DashButtonVariant::Ghost);
            mark->setButtonSize(kit::DashButtonSize::Compact);
            mark->setLoading(m_inProgress.contains(flag->id));
            // The button keeps its own copy of the flag, because the pointer belongs to the list's
            // rows and a refresh may replace them.
            mark->setAction([this, copy = *flag] { review(copy); });
            cell->layout()->addWidget(mark);
        },
        160);
}

// The single place where state reaches the widgets. It runs from the watcher, the list and the
// page's own handlers, and can be repeated freely because it derives everything anew.
void ReviewPage::apply()
{
    // The list is handed this method as a callback while the page is still being built, so early
    // calls must end here.
    if (!m_list || !m_bulkButton)
        return;
    // watch() instead of read() ties the page to these providers: a change of language or
    // permissions runs apply() again.
    const state::Translator t = m_watcher.watch(state::tProvider);
    // Comes before m_list->apply(), whose pick column asks m_canReview whether to show itself.
    m_canReview = m_watcher.watch(state::authzProvider).can(QStringLiteral("approvals.review"));
    m_list->apply();
    const std::vector<api::ReplayFlag> open = openFlags();
    // These are a subset of the open flags, so equal sizes mean all are ticked. Of 4 open flags, 0
    // ticked gives an empty box, 2 a mixed one and 4 a full one; with no open flags both sizes are
    // 0 and the box is kept empty.
    const std::vector<qint64> chosen = selectedOpen();
    bool anyReviewed = false;
    for (const api::ReplayFlag &flag : m_list->rows())
        anyReviewed = anyReviewed || flag.reviewedAt.has_value();
    offerActions(m_canReview || anyReviewed);
    // A phone's cards carry no ticks, so there is nothing to select all of.
    m_selectAllBox->setVisible(m_canReview && !kit::DashBreakpoints::isPhone(this));
    // Some ticked, not all: mixed, not empty.
    m_selectAll->setValue(!open.empty() && chosen.size() == open.size() ? std::optional<bool>(true)
                          : chosen.empty()                              ? std::optional<bool>(false)
                                                                        : std::nullopt);
    m_selectAll->setPressEnabled(!open.empty());
    // Counted at the time of the tap, not now. With 2 of 4 ticked the sizes differ and the tap
    // ticks all; with 4 of 4 they match and it clears them.
    m_selectAllBox->setTap(open.empty() ? std::function<void()>() : [this] {
        selectAll(selectedOpen().size() != openFlags().size());
    });
    // The bar shows only while there is something to act on, so clearing the last tick hides it
    // together with its note field.
    m_bulkBar->setVisible(m_canReview && !chosen.empty());
    state::TranslateOptions count;
    count.count = double(chosen.size());
    count.args["count"] = chosen.size();
    m_selectedCount->setText(t(QStringLiteral("access.review.selectedCount"), count));
    m_bulkButton->setLabel(t(QStringLiteral("access.review.bulkResolve"), count));
    m_bulkButton->setLoading(m_bulkBusy);
}

} // namespace velto::admin
