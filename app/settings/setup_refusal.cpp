/*
 * Builds a reading-width page from a SetupRefusal: the title goes to the header, the rest into an
 * empty state.
 */
#include "settings/setup_refusal.h"

#include "kit/display.h"

namespace velto::settings {

namespace {

kit::DashPageHeaderSpec refusalHeader(const SetupRefusal &refusal)
{
    kit::DashPageHeaderSpec header;
    header.title = refusal.title;
    return header;
}

QWidget *refusalBody(const SetupRefusal &refusal)
{
    auto *body = new kit::DashEmptyState(refusal.heading, refusal.body, refusal.icon);
    body->setObjectName(refusal.name);
    return body;
}

} // namespace

SetupRefusalPane::SetupRefusalPane(const SetupRefusal &refusal, QWidget *parent)
    : kit::DashPageScaffold(refusalHeader(refusal), refusalBody(refusal),
                            kit::DashPageWidth::Reading, false, parent)
{
    // The pane needs a name apart from the empty state's: "spl-restricted" inside gives
    // "spl-restricted-pane" outside.
    setObjectName(refusal.name + QStringLiteral("-pane"));
}

} // namespace velto::settings
