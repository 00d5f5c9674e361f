/*
 * Builds the open-till and cash-movement dialogs, each from a declared form, a host spec and a
 * frame spec. The host's save callback gets the API client and the form's JSON body, and sends the
 * body as a typed request to the branch or till captured when the dialog was made. The open-till
 * dialog also watches the pre-fill query and offers its suggested cash. The cash dialog swaps the
 * direction field for two tiles that write to the draft and are repainted from it. The show
 * functions at the end wrap each dialog in an overlay route.
 */
#include "tills/dialogs.h"

#include "tills/data/forms.h"
#include "tills/data/tills_queries.h"

#include "pages/form_view.h"
#include "state/data/stale_paths.h"

#include "kit/form_fields.h"
#include "state/data/core_providers.h"
#include "state/data/header_transport.h"
#include "state/format/dash_format.h"
#include "state/format/menu_text.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "api/client/facade.h"

#include "design/icons.h"
#include "design/tokens/typography.h"
#include "pages/declared_dialogs.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <QCoroTask>

namespace velto::tills {

namespace {

// The arguments are taken by value because the coroutine has to own them while the request is
// awaited; references could dangle once the caller returns.
QCoro::Task<pages::FormSaved> sendOpenTill(std::shared_ptr<api::DashboardApi> api, QString branchId,
                                           boost::json::object body)
{
    (void)co_await api->tills().openTill(branchId, state::requestOf<api::OpenTillRequest>(body));
    // Reached only when the request did not throw. The service's answer is not used.
    co_return pages::FormSaved{};
}

QCoro::Task<pages::FormSaved> sendCashMovement(std::shared_ptr<api::DashboardApi> api,
                                               QString tillId, boost::json::object body)
{
    (void)co_await api->tills().addCashMovement(tillId,
                                                state::requestOf<api::CashMovementRequest>(body));
    co_return pages::FormSaved{};
}

// Gathers what the form host needs for either dialog. keyMember stays empty for opening a till,
// whose id already goes into the form's declaration, and is "client_ref" for a cash movement.
pages::FormHostSpec tillHost(QString name, QString fieldPrefix, QString successText,
                             QPointer<QWidget> opener, pages::FormSave save, QString keyMember = {})
{
    pages::FormHostSpec host;
    host.name = std::move(name);
    host.fieldPrefix = std::move(fieldPrefix);
    host.stale = stale::tills();
    host.successText = std::move(successText);
    host.toastFallback = std::move(opener);
    host.save = std::move(save);
    // The ledger knows a movement sent again by its reference: one per body, as the key.
    host.keyMember = std::move(keyMember);
    return host;
}

// The title and description come in as translation keys and are translated here, while saveLabel
// must already be translated and saveKey is passed on as it is.
pages::FormDialogSpec tillFrame(const state::Translator &t, const QString &titleKey,
                                const QString &descriptionKey, QString saveLabel, QString saveKey)
{
    pages::FormDialogSpec frame;
    frame.title = t(titleKey);
    frame.description = t(descriptionKey);
    frame.saveLabel = std::move(saveLabel);
    frame.saveKey = std::move(saveKey);
    return frame;
}

} // namespace

// Mints the till's id and delegates, because the form built for the base class and m_tillId both
// need the same value.
OpenTillDialog::OpenTillDialog(platform::ProviderContainer &container, QString branchId,
                               kit::DashOverlayRoute *route, QPointer<QWidget> opener)
    : OpenTillDialog(container, std::move(branchId), state::mintIdempotencyKey(), route,
                     std::move(opener))
{}

// The base class is initialized before the members, so the form and the save callback take their
// copies of tillId and branchId before the two moves at the end of the list empty them.
OpenTillDialog::OpenTillDialog(platform::ProviderContainer &container, QString branchId,
                               QString tillId, kit::DashOverlayRoute *route,
                               QPointer<QWidget> opener)
    : FormDialog(
        container, route, openTillForm(tillId),
        tillHost(QStringLiteral("open-till-dialog"), QStringLiteral("opening"),
                 container.read(state::tProvider)(QStringLiteral("tills.openedToast")),
                 std::move(opener),
                 [branchId](std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
                     return sendOpenTill(std::move(api), branchId, std::move(body));
                 }),
        tillFrame(container.read(state::tProvider), QStringLiteral("tills.openShift"),
                  QStringLiteral("tills.openDesc"),
                  container.read(state::tProvider)(QStringLiteral("tills.openShift")),
                  QStringLiteral("open-till-submit")))
    , m_branchId(std::move(branchId))
    , m_tillId(std::move(tillId))
{
    // Runs the first fill here because a virtual call made by the base constructor would not reach
    // this override. The qualified name says that this class's version is meant.
    OpenTillDialog::follow();
}

kit::DashTextField *OpenTillDialog::cashField() const
{
    return form()->textField(tillKeys::cash);
}

QString OpenTillDialog::cashText() const
{
    return draft().value(tillKeys::cash);
}

// Reads the same draft entry as cashText(), but as a number of piastres instead of the text.
std::optional<std::int64_t> OpenTillDialog::amount() const
{
    return draft().piastres(tillKeys::cash);
}

// The service's suggestion fills the field until the user types, even a cleared field.
void OpenTillDialog::follow()
{
    const state::Translator t = m_container.read(state::tProvider);
    // Watched rather than read, so an answer that arrives after the dialog has opened can still
    // reach the field.
    const auto preFill = m_watcher.watch(tillPreFillProvider(m_branchId));
    // Without an answer a default Piastres stands in. Only a positive amount is offered, so a
    // suggestion of 0 leaves the description empty and puts no "0" in the field.
    m_suggested = preFill.value() ? preFill.value()->suggestedOpeningCash : state::Piastres();
    const bool suggests = m_suggested.isPositive();
    if (!userSet(tillKeys::cash))
        fill(tillKeys::cash, suggests ? state::egpText(m_suggested.value()) : QString());
    // The description is set even when the user has typed, so the suggested amount stays in view
    // beside a different count.
    const state::DashFormat format = m_container.read(state::formatProvider);
    form()->setDescription(tillKeys::cash, suggests ? t(QStringLiteral("tills.suggested"))
                                                          + QStringLiteral(": ")
                                                          + format.fmtMoney(m_suggested)
                                                    : QString());
}

DirectionButton::DirectionButton(const QString &label, const QString &icon, design::DashTone tone,
                                 QWidget *parent)
    : kit::DashPressable(parent)
    , m_label(label)
    , m_icon(icon)
    , m_tone(tone)
{
    setSemanticLabel(label);
    setAccessibleName(label);
    // Keeps the exposed checked state equal to m_selected from the start; both begin as false.
    setChecked(false);
    setFixedHeight(44);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// m_selected decides the painting and setChecked the state exposed to others. Change a tile only
// through here, or the two can disagree.
void DirectionButton::setSelectedTile(bool selected)
{
    m_selected = selected;
    setChecked(selected);
    update();
}

// Icon 16, gap 8 and 32 of side space around the label: a label 60 wide asks for 116 by 44. The
// font has to be the one paintFace draws with, or the width is measured for other text.
QSize DirectionButton::sizeHint() const
{
    const QFontMetrics metrics(design::DashType::bodyMedium().font());
    return {metrics.horizontalAdvance(m_label) + 16 + 8 + 32, 44};
}

// Paints the box, then the icon and label, then the focus ring on top. A selected tile takes its
// tone's strong colour whatever the pointer does; an unselected one shows pressed before hovered.
void DirectionButton::paintFace(QPainter &painter, const QRectF &rect,
                                const kit::DashPressState &state)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &c = colors();
    // Half a pixel in on each side, so the 1-wide border is centred inside the edge and is not cut
    // off by it.
    const QRectF box = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, 10, 10);
    QColor fill;
    QColor ink;
    if (m_selected) {
        fill = design::DashToneColors::strong(m_tone, c);
        ink = c.onInk;
    } else {
        fill = state.pressed ? c.divider : state.hovered ? c.surfaceMuted : c.surface;
        ink = c.text;
        painter.setPen(QPen(c.border, 1));
    }
    // A selected tile is fill only; without this the pen the painter already holds would outline
    // it.
    if (m_selected)
        painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(path);
    const QFont font = design::DashType::bodyMedium().font();
    const QFontMetrics metrics(font);
    // 48 is the icon and gap (24) plus 12 free on each side: in a tile 200 wide the label is cut
    // at 152.
    const QString text = metrics.elidedText(m_label, Qt::ElideRight, int(rect.width()) - 48);
    const double width = 16 + 8 + metrics.horizontalAdvance(text);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Icon and label are centred as one group. In a tile 200 wide starting at 0, a label 60 wide
    // makes width 84 and x 58: the icon covers 58 to 74 and the text starts at 82. Right to left,
    // the text starts at 58 and the icon at 126.
    double x = rect.center().x() - width / 2;
    const QRectF iconRect(rtl ? x + width - 16 : x, rect.center().y() - 8, 16, 16);
    design::paintVeltoIcon(painter, iconRect, m_icon, ink, fill, rtl);
    painter.setFont(font);
    painter.setPen(ink);
    const QRectF textRect(rtl ? x : x + 24, rect.top(), width - 24, rect.height());
    painter.drawText(textRect, int(Qt::AlignVCenter | Qt::AlignHCenter), text);
    kit::dashFocusRing(painter, rect, state, 10, c);
}

// The till's id lives only in the save callback, which keeps its own copy; the dialog has no
// member for it. The body can replace the direction field's editor because the base class is
// already constructed by then.
CashMovementDialog::CashMovementDialog(platform::ProviderContainer &container, QString tillId,
                                       kit::DashOverlayRoute *route, QPointer<QWidget> opener)
    : FormDialog(container, route, cashMovementForm(),
                 tillHost(
                     QStringLiteral("cash-movement-dialog"), QStringLiteral("cash"),
                     container.read(state::tProvider)(QStringLiteral("tills.cashRecorded")),
                     std::move(opener),
                     [tillId](std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
                         return sendCashMovement(std::move(api), tillId, std::move(body));
                     },
                     QStringLiteral("client_ref")),
                 tillFrame(container.read(state::tProvider), QStringLiteral("tills.cashMovement"),
                           QStringLiteral("tills.cashMovementDesc"),
                           container.read(state::tProvider)(QStringLiteral("common.save")),
                           QStringLiteral("cash-submit")))
{
    const state::Translator t = container.read(state::tProvider);
    // The direction is a pair of toned tiles rather than a list to open.
    auto *directions = new QWidget;
    directions->setAccessibleName(t(QStringLiteral("tills.cashDialog.direction")));
    auto *row = new QHBoxLayout(directions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_in = new DirectionButton(t(QStringLiteral("tills.cashIn")), QStringLiteral("arrow-down-left"),
                               design::DashTone::Success);
    m_in->setObjectName(QStringLiteral("cash-in"));
    // A tap only writes the draft. The selected look is set in the editor's show callback below,
    // so the tiles follow the draft and not the tap itself.
    m_in->setOnTap([this] { setDirection(CashDirection::CashIn); });
    m_out = new DirectionButton(t(QStringLiteral("tills.cashOut")),
                                QStringLiteral("arrow-up-right"), design::DashTone::Danger);
    m_out->setObjectName(QStringLiteral("cash-out"));
    m_out->setOnTap([this] { setDirection(CashDirection::CashOut); });
    row->addWidget(m_in, 1);
    row->addWidget(m_out, 1);
    pages::FormEditor editor;
    editor.widget = directions;
    // Anything but "out" selects the cash-in tile, the same reading as direction(), so exactly one
    // tile is selected and an empty value shows as cash in.
    editor.show = [this](const QVariant &value) {
        const bool out = value.toString() == QStringLiteral("out");
        m_in->setSelectedTile(!out);
        m_out->setSelectedTile(out);
    };
    // There is nothing to show: whatever the value is, it reads as one of the two directions.
    editor.showError = [](const std::optional<QString> &) {};
    form()->setEditor(tillKeys::direction, std::move(editor));
}

CashDirection CashMovementDialog::direction() const
{
    return draft().value(tillKeys::direction) == QStringLiteral("out") ? CashDirection::CashOut
                                                                       : CashDirection::CashIn;
}

kit::DashTextField *CashMovementDialog::amountField() const
{
    return form()->textField(tillKeys::amount);
}

kit::DashTextField *CashMovementDialog::noteField() const
{
    return form()->textField(tillKeys::note);
}

// Writes the same "in" and "out" that direction() and the tiles compare with; a new spelling has
// to change in all three places.
void CashMovementDialog::setDirection(CashDirection direction)
{
    (void)draft().setValue(tillKeys::direction, direction == CashDirection::CashOut
                                                    ? QStringLiteral("out")
                                                    : QStringLiteral("in"));
}

kit::DashOverlayRoute *showOpenTillDialog(QWidget *context, platform::ProviderContainer &container,
                                          const QString &branchId)
{
    // Becomes null if the opening widget is destroyed while the dialog is up. The form host
    // receives it as the fallback place for its toast.
    QPointer<QWidget> opener(context);
    return pages::showFormDialog(context,
                                 [&container, branchId, opener](kit::DashOverlayRoute *route) {
                                     return new OpenTillDialog(container, branchId, route, opener);
                                 });
}

kit::DashOverlayRoute *showCashMovementDialog(QWidget *context,
                                              platform::ProviderContainer &container,
                                              const QString &tillId)
{
    // The builder copies tillId but holds the container by reference, so the container has to
    // exist when the route builds the dialog.
    QPointer<QWidget> opener(context);
    return pages::showFormDialog(
        context, [&container, tillId, opener](kit::DashOverlayRoute *route) {
            return new CashMovementDialog(container, tillId, route, opener);
        });
}

} // namespace velto::tills

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kOpenTillOpens("open-till-dialog", "/tills", "open-till",
                                                  "branch");
// The last name is the one the tills page gives the row menu's cash entry, so the two must be
// changed together.
const velto::pages::DeclaredDialog kCashMovementOpens("cash-movement-dialog", "/tills",
                                                      "till-actions", "open-till",
                                                      "till-cash-movement");

} // namespace
