/*
 * Answers a click with a popover that first shows a placeholder and then the explanation fetched
 * for one user, capability and optional place. The click marks the button as loading, opens the
 * popover and starts a detached coroutine, which hands its result or its failure back to the
 * button. The button then closes and reopens a popover that is still open, so that its content is
 * built anew from the stored explanation. The loading flag and that explanation are the state the
 * steps share, and the flag has to change before each rebuild.
 */
#include "admin/why_button.h"

#include "admin/admin_widgets.h"
#include "admin/data/admin_errors.h"
#include "admin/data/capability_groups.h"
#include "admin/data/person_access.h"

#include "kit/display.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/styled_label.h"
#include "kit/toast.h"
#include "platform/future.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"

#include "api/client/facade.h"
#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::admin {

namespace {

// Everything is taken by value or pointer because the coroutine frame outlives the call that
// started it; a reference to a caller's string could dangle after the first suspension. The
// QPointer turns null if the button is destroyed while the request runs, and the result is then
// dropped.
QCoro::Task<> askWhy(QPointer<WhyButton> button, platform::ProviderContainer *container,
                     QString userId, QString capability, std::optional<QString> place)
{
    std::optional<api::Explanation> explanation;
    std::exception_ptr failure;
    try {
        const auto api = container->read(state::apiProvider);
        explanation = co_await api->authz().explain(userId, capability, place);
    } catch (...) {
        failure = std::current_exception();
    }
    if (button)
        button->explained(explanation, failure);
}

} // namespace

WhyButton::WhyButton(platform::ProviderContainer &container, QString userId, QString capability,
                     std::optional<QString> place, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_userId(std::move(userId))
    , m_capability(std::move(capability))
    , m_place(std::move(place))
{
    // Built from the member, since the parameter has already been moved from.
    setObjectName(QStringLiteral("why-") + m_capability);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const state::Translator t = container.read(state::tProvider);
    m_button = new kit::DashIconButton(QStringLiteral("help-circle"),
                                       t(QStringLiteral("access.why")), this);
    m_button->setVariant(kit::DashButtonVariant::Ghost);
    m_button->setIconSizePx(16);
    m_button->setAction([this] { open(); });
    layout->addWidget(m_button);
    m_popover = new kit::DashPopover(
        m_button, [this](kit::DashPopoverController *) { return buildContent(); });
    m_popover->setWidth(320);
    m_popover->setMaxHeight(360);
    m_popover->setAlign(kit::DashPopoverAlign::End);
}

bool WhyButton::isOpen() const
{
    return m_popover->controller()->isOpen();
}

void WhyButton::open()
{
    // Set before the popover opens: the content builder then finds no lines and shows the
    // placeholder, not the explanation of an earlier opening.
    m_loading = true;
    m_popover->controller()->open();
    platform::runDetached(
        askWhy(QPointer<WhyButton>(this), &m_container, m_userId, m_capability, m_place),
        "explain the access");
}

void WhyButton::explained(const std::optional<api::Explanation> &explanation,
                          const std::exception_ptr &failure)
{
    // Cleared before the rebuild below, which would otherwise show the placeholder again.
    m_loading = false;
    if (failure)
        kit::DashToast::error(this, adminErrorText(failure, m_container.read(state::tProvider)));
    else
        m_explanation = explanation;
    // Rebuilt with what is at hand now.
    if (isOpen()) {
        // Goes through the controller because this class's open() would set the loading flag and
        // send another request, whose answer would land here again.
        m_popover->controller()->close();
        m_popover->controller()->open();
    }
}

QStringList WhyButton::shownLines() const
{
    // With an explanation at hand there are at least two lines, the label and the decision; three
    // steps make five. An empty list therefore means there is nothing to show yet, which
    // buildContent relies on.
    if (m_loading || !m_explanation)
        return {};
    const state::Translator t = m_container.read(state::tProvider);
    QStringList lines{bilingual(m_explanation->labelEn, m_explanation->labelAr, t.language()),
                      t(m_explanation->effective ? QStringLiteral("access.resultAllowed")
                                                 : QStringLiteral("access.resultNotAllowed"))};
    for (const api::ExplainStep &step : m_explanation->steps)
        lines << QStringLiteral("• ") + whyStepText(step, t);
    return lines;
}

QWidget *WhyButton::buildContent()
{
    const design::VeltoColors &colors = design::VeltoColors::of(this);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("why-content"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(design::VeltoSpace::lg, design::VeltoSpace::lg,
                               design::VeltoSpace::lg, design::VeltoSpace::lg);
    column->setSpacing(design::VeltoSpace::md);
    const QStringList lines = shownLines();
    if (lines.isEmpty()) {
        column->addWidget(kit::dashSkeleton(std::nullopt, 64, 8, content));
        return content;
    }
    for (qsizetype i = 0; i < lines.size(); ++i)
        column->addWidget(kit::plainTextLabel(
            lines[i], i == 0 ? design::DashType::bodyStrong() : design::DashType::small(),
            i == 0 ? colors.text : colors.textMuted, content));
    return content;
}

} // namespace velto::admin
