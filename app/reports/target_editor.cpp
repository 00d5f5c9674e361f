/*
 * Draws the margin target in force as a quiet link and edits it in a popover form. A tap toggles
 * the popover, whose factory builds the form. The form watches the shop's stored targets, refills
 * its draft from them and shows skeleton bars until a first answer or failure. Saving turns the
 * draft's body into target writes and sends them through the provider container, then a toast
 * shows and the popover closes. The link and the form share the provider keyed by shop, which the
 * link warms on intent.
 */
#include "reports/target_editor.h"

#include "reports/data/fin_targets.h"
#include "reports/data/financial.h"

#include "pages/form_view.h"

#include "state/forms/form_draft.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/styled_label.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/icons.h"
#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velto::reports {

namespace {

// The icon's side and its gap to the text enter both the size hint and the painting; a number
// changed in one place alone would cut or misplace the text.
constexpr int kTriggerIcon = 14;
constexpr int kTriggerGap = 6;
constexpr int kTriggerHeight = 44;

// Strings and body come by value because a coroutine's frame outlives the call that starts it; the
// container is held by pointer and must outlive the save. A body that yields no writes sends
// nothing and still ends as saved.
QCoro::Task<pages::FormSaved> saveTargets(platform::ProviderContainer *container, QString orgId,
                                          std::optional<QString> branchId, boost::json::object body)
{
    // Two writes to one address: each goes as its own request, not under one submission's key.
    if (const auto writes = finTargetWritesOf(body); writes && writes->any())
        co_await finSaveTargets(*container, orgId, branchId, *writes);
    co_return pages::FormSaved{};
}

// The save closure keeps its own copies of the shop and branch, so it doesn't depend on the
// caller's references. It ignores the API handed to it, since the writes go through the container.
pages::FormHostSpec targetsHost(platform::ProviderContainer &container, const QString &orgId,
                                const std::optional<QString> &branchId)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("fin-target-form");
    host.fieldPrefix = QStringLiteral("fin-target");
    host.successText = container.read(state::tProvider)(QStringLiteral("common.savedChanges"));
    host.save = [container = &container, orgId, branchId](std::shared_ptr<api::DashboardApi>,
                                                          boost::json::object body) {
        return saveTargets(container, orgId, branchId, std::move(body));
    };
    return host;
}

} // namespace

// The base is built first and reads orgId and branchId before the members move them away. Until an
// answer brings the real default, "60" stands in for it.
FinTargetForm::FinTargetForm(platform::ProviderContainer &container, QString orgId,
                             std::optional<QString> branchId, std::function<void()> close)
    : FormHost(container, finTargetForm(branchId.has_value()),
               targetsHost(container, orgId, branchId), nullptr)
    , m_orgId(std::move(orgId))
    , m_branchId(std::move(branchId))
    , m_close(std::move(close))
    , m_builtin(QStringLiteral("60"))
{
    const state::Translator t = container.read(state::tProvider);
    // Fills the draft from empty targets, so it has a record to compare with before the first
    // answer.
    refill(finTargetRecord({}, m_branchId));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto *title = new QLabel(t(QStringLiteral("reports.target.title")));
    title->setFont(design::DashType::bodyMedium().font());
    column->addWidget(title);
    column->addWidget(kit::wrappedStyledLabel(t(QStringLiteral("reports.target.hint")),
                                              design::DashType::small(),
                                              design::VeltoColors::of(this).textMuted));
    buildForm(column);
    m_loading = new QWidget;
    auto *bars = new QVBoxLayout(m_loading);
    bars->setContentsMargins(0, 0, 0, 0);
    bars->setSpacing(12);
    // One bar for the shop's field, and a second when a branch is in scope.
    for (int i = 0; i < (m_branchId ? 2 : 1); ++i) {
        auto *bar = new kit::DashSkeleton(std::nullopt, 44);
        bar->setObjectName(QStringLiteral("fin-target-loading-bar"));
        bars->addWidget(bar);
    }
    m_loading->setObjectName(QStringLiteral("fin-target-loading"));
    column->addWidget(m_loading);
    m_save = new kit::DashButton(t(QStringLiteral("common.save")));
    m_save->setObjectName(QStringLiteral("fin-target-save"));
    m_save->setVariant(kit::DashButtonVariant::Primary);
    m_save->setButtonSize(kit::DashButtonSize::Compact);
    m_save->setAction([this] { save(); });
    column->addWidget(m_save, 0, Qt::AlignRight);
    // Runs once the form, bars and button exist, because it shows or hides the first two and sets
    // the third. The class name spells out that a constructor's virtual call stays in this class.
    FinTargetForm::follow();
    stateChanged();
}

// An untouched form takes the newest answer; typing stays and compares with it.
void FinTargetForm::follow()
{
    // The pointer is null while there is no answer, and then the draft and the default stay as
    // they were.
    const auto value = m_watcher.watch(finTargetsProvider(m_orgId));
    if (const api::MarginTargets *targets = value.value()) {
        refill(finTargetRecord(*targets, m_branchId));
        // Set before the placeholders are refreshed below, which read it.
        m_builtin = finPctString(targets->builtinDefaultPct);
    }
    // A failed read ends the wait: the fields show as if nothing were stored.
    const bool awaiting = state::awaitingFirst(value);
    if (m_loading)
        m_loading->setVisible(awaiting);
    // The fields and the bars are never shown together: one takes the other's place.
    if (form())
        form()->setVisible(!awaiting);
    showPlaceholders();
    stateChanged();
}

// The shop's text serves as the branch field's placeholder, so typing in one field can alter what
// the other shows.
void FinTargetForm::changed(const QString &)
{
    showPlaceholders();
}

// Each field shows, while empty, the target that holds without it.
void FinTargetForm::showPlaceholders()
{
    if (!form())
        return;
    form()->setPlaceholder(QStringLiteral("org"), m_builtin);
    if (m_branchId) {
        // With a default of 60 and 55 typed for the shop, the empty branch field shows 55; once
        // the shop's field is cleared, or holds just spaces, it shows 60.
        const QString org = draft().text(QStringLiteral("org")).trimmed();
        form()->setPlaceholder(QStringLiteral("branch"), org.isEmpty() ? m_builtin : org);
    }
}

// Pressable while there is a valid change to write.
void FinTargetForm::stateChanged()
{
    // Null until the constructor has made the button.
    if (!m_save)
        return;
    const auto writes = finTargetWritesOf(draft().body());
    // No writes at all or an empty set of them keeps the button off, and so does a running save,
    // so a second press can't start another.
    m_save->setPressEnabled(!busy() && writes && writes->any());
    m_save->setLoading(busy());
}

void FinTargetForm::finished(const QString &toast)
{
    // The toast needs the form as its anchor, so it comes before the close; nothing touches the
    // form after that.
    if (!toast.isEmpty())
        kit::DashToast::success(this, toast);
    if (m_close)
        m_close();
}

FinTargetTrigger::FinTargetTrigger(const QString &text, QWidget *parent)
    : kit::DashPressable(parent)
    , m_text(text)
{
    setObjectName(QStringLiteral("fin-target-trigger"));
    setButtonRole(true);
    setSemanticLabel(text);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QSize FinTargetTrigger::sizeHint() const
{
    const QFontMetrics metrics(design::DashType::body().font());
    // The 2 spare pixels cover the rounding of whole-pixel metrics here against the fractional
    // ones used in painting. Text 100 wide asks for 14 + 6 + 100 + 2 = 122.
    const int width = kTriggerIcon + kTriggerGap + metrics.horizontalAdvance(m_text) + 2;
    return {width,
            std::max(kTriggerHeight, metrics.height() + 2 * design::VeltoSize::figureUnderline)};
}

void FinTargetTrigger::paintFace(QPainter &painter, const QRectF &rect,
                                 const kit::DashPressState &state)
{
    const design::VeltoColors &c = colors();
    const QColor ink = state.highlighted() ? c.text : c.textMuted;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QFont font = design::DashType::body().font();
    const QFontMetricsF metrics(font);
    // Text wider than the room left beside the icon is elided to that room.
    const double textWidth
        = std::min(metrics.horizontalAdvance(m_text), rect.width() - kTriggerIcon - kTriggerGap);
    const double iconX = rtl ? rect.right() - kTriggerIcon : rect.left();
    design::paintVeltoIcon(
        painter, QRectF(iconX, rect.center().y() - kTriggerIcon / 2.0, kTriggerIcon, kTriggerIcon),
        QStringLiteral("target"), ink, c.surface, rtl);
    // In a rect 122 wide with text of 100, the icon stands at 0 and the text at 20; right to left,
    // the icon stands at 108 and the text at 2.
    const double textX
        = rtl ? iconX - kTriggerGap - textWidth : rect.left() + kTriggerIcon + kTriggerGap;
    const QRectF textBox(textX, rect.top(), textWidth, rect.height());
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeading,
                     metrics.elidedText(m_text, Qt::ElideRight, textWidth));
    // One pixel under the text's box: in a rect 44 high with metrics of 20, at 22 + 10 + 1 = 33.
    const double y = rect.center().y() + metrics.height() / 2.0 + 1;
    painter.setPen(QPen(design::withAlpha(c.textMuted, 0.4), 1, Qt::DotLine));
    painter.drawLine(QPointF(textBox.left(), y), QPointF(textBox.right(), y));
    kit::dashFocusRing(painter, rect, state, design::VeltoRadius::md, c);
}

FinTargetEditor::FinTargetEditor(platform::ProviderContainer &container, QString orgId,
                                 std::optional<QString> branchId, double pct, const QString &source,
                                 QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_orgId(std::move(orgId))
    , m_branchId(std::move(branchId))
{
    setObjectName(QStringLiteral("fin-target"));
    const state::Translator t = container.read(state::tProvider);
    const state::DashFormat format = container.read(state::formatProvider);
    auto *row = new QVBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // The percentage and its source go into this text once; a new target in force needs a new
    // editor.
    m_trigger = new FinTargetTrigger(finTargetText(t, format, source, pct));
    m_trigger->setOnTap([this] { toggle(); });
    // Warms the same provider the form watches, so the answer may already be there when the
    // popover opens.
    m_trigger->setOnIntent(
        [this] { state::DashPrefetcher(m_container).warm(finTargetsProvider(m_orgId)); });
    row->addWidget(m_trigger, 0, Qt::AlignLeft);
    // The controller passed in lets the form close its own popover after a save. m_form is a
    // guarded pointer, so form() turns null once that form is deleted.
    m_popover = new kit::DashPopover(m_trigger, [this](kit::DashPopoverController *controller) {
        auto *form = new FinTargetForm(m_container, m_orgId, m_branchId,
                                       [controller] { controller->close(); });
        m_form = form;
        return form;
    });
    m_popover->setWidth(320);
    m_popover->setMaxHeight(360);
    m_popover->setAlign(kit::DashPopoverAlign::Start);
}

void FinTargetEditor::toggle()
{
    m_popover->controller()->toggle();
}

} // namespace velto::reports
