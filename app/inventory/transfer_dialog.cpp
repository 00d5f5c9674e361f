/*
 * Builds the dialog that creates, edits or accepts a stock transfer between two branches, either
 * as a send or as a request. The sides, the mode and the receive-now choice live in the dialog,
 * while the lines and the note live in the form's draft. A change of sides goes through apply,
 * which watches the providers the new sides need, and then rebuild, which makes the parts around
 * the line editor again and ends in refresh for the buttons. A save runs from prepare through
 * saving to sendTransfer. The dialog and its host share one progress object, so what the service
 * has already taken locks the sides and decides how a failure is worded.
 */
#include "inventory/transfer_dialog.h"

#include "inventory/data/ingredients_data.h"
#include "inventory/data/inventory_queries.h"
#include "inventory/data/transfers_data.h"
#include "pages/declared_dialogs.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/l10n.h"
#include "kit/icon.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "pages/dialog_frame.h"
#include "pages/form_lines.h"
#include "pages/form_rows.h"
#include "pages/form_view.h"
#include "state/authz/gates.h"
#include "state/authz/state.h"
#include "state/catalog/ingredients.h"
#include "state/data/core_providers.h"
#include "state/data/header_transport.h"
#include "state/data/query_cache.h"
#include "state/data/stale_paths.h"
#include "state/errors/request_error.h"
#include "state/format/dash_format.h"
#include "state/format/typed_number.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/scope/state.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto::inventory {

// What the line editor's callbacks need to know about the chosen source. The dialog and those
// callbacks hold the same object: showLines rewrites its contents on each rebuild, and the
// callbacks read whatever stands there when they run.
struct TransferLineContext
{
    // Empty while no source is chosen or its id matches no offered branch; the on-hand hint is
    // then left out.
    QString sourceName;
    // True as soon as a source id is set, even while its stock is still loading or has failed to
    // load.
    bool sourceChosen = false;
    QHash<QString, QString> units; // by ingredient: the stock's unit, or the catalogue's
    QHash<QString, double> onHand; // the source's stock by ingredient; none for a request
};

namespace {

kit::DashOption option(const QVariant &value, const QString &label, const QString &detail = {},
                       const QString &keywords = {})
{
    kit::DashOption out;
    out.value = value;
    out.label = label;
    out.detail = detail;
    out.keywords = keywords;
    return out;
}

// The label is a child of the frame's body, so a note goes away with the part it was added to on
// the next rebuild and needs no clearing of its own.
void addNote(const pages::DialogFrame &frame, const char *key, const QString &text,
             const QColor &color)
{
    auto *label = new design::VeltoClippedText(text, frame.body);
    label->setObjectName(QString::fromLatin1(key));
    label->setTextStyle(design::DashType::small());
    label->setColor(color);
    frame.column->addWidget(label);
}

// The opening's steps, each under the host's key of its request (the save marks the stock reads
// it changed); the success names the transfer by what it now is.
QCoro::Task<pages::FormSaved> sendTransfer(std::shared_ptr<api::DashboardApi> api,
                                           platform::ProviderContainer *container,
                                           std::shared_ptr<TransferSaveProgress> progress,
                                           TransferSavePlan plan)
{
    // The coroutine takes its arguments by value because it outlives the call that started it; a
    // reference could dangle once this wait suspends. The container is a plain pointer and has to
    // outlive the save.
    const api::StockTransfer answer
        = co_await saveTransfer(std::move(api), container, std::move(progress), std::move(plan));
    const QString status = answer.status.value();
    // The words follow the status the service answered with, not what the plan asked for: a save
    // that planned to receive but came back "dispatched" says dispatched. A status outside these
    // three reads as a saved draft.
    const QString toast
        = status == u"requested"    ? QStringLiteral("inventory.transfers.requestedToast")
          : status == u"received"   ? QStringLiteral("inventory.transfers.receivedToast")
          : status == u"dispatched" ? QStringLiteral("inventory.transfers.dispatchedToast")
                                    : QStringLiteral("inventory.transfers.savedDraft");
    state::TranslateOptions named;
    named.args["ref"] = answer.reference.toStdString();
    // Read after the wait, so the toast uses the translator in force when the save ends.
    const state::Translator t = container->read(state::tProvider);
    co_return pages::FormSaved{std::nullopt, t(toast, named), {}, QVariant::fromValue(answer)};
}

// Tells the form host how to name the dialog, which reads a save makes stale and how to word a
// failure. It holds the progress object itself, so the error text sees what was saved up to the
// moment of the failure.
pages::FormHostSpec transferHost(platform::ProviderContainer &container,
                                 std::shared_ptr<TransferSaveProgress> progress)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("transfer-dialog");
    host.fieldPrefix = QStringLiteral("transfer");
    host.stale = stale::stock();
    // Someone else moved the stock first: what the reads show is out of date.
    host.staleAfter
        = [](const std::exception_ptr &failure) { return state::isStaleRefusal(failure); };
    // "May exist" fits only a create whose answer was lost. Once progress holds a saved transfer,
    // its existence is known, so a later step that loses its answer gets the ordinary error text.
    host.errorText
        = [t = container.read(state::tProvider), progress](const std::exception_ptr &failure) {
              // A create whose answer never came may have been taken: the lists were refreshed.
              return !progress->saved && transferAnswerLost(failure)
                         ? t(QStringLiteral("inventory.transfers.mayExist"))
                         : state::requestErrorText(failure, t);
          };
    return host;
}

// A line offers what the source holds (or the catalogue for a request), says under it what the
// source has on hand, in the danger tone while it asks for more, and types its quantity in the
// ingredient's unit.
pages::FormLinesSpec transferLines(platform::ProviderContainer &container,
                                   std::shared_ptr<TransferLineContext> context)
{
    const state::Translator t = container.read(state::tProvider);
    const state::DashFormat format = container.read(state::formatProvider);
    pages::FormLinesSpec spec;
    spec.addLabel = t(QStringLiteral("inventory.transfers.addItem"));
    // Matches the constructor, which adds one blank line when the dialog opens with none.
    spec.keepAtLeast = 1;
    spec.checksAsTyped = true;
    spec.searchable = {transferLineKeys::ingredient.name()};
    // The ingredient waits for a source because its options come from that source; the line's
    // other fields stay open.
    spec.enabled = [context](const pages::FormLine &, const QString &key) {
        return key != transferLineKeys::ingredient || context->sourceChosen;
    };
    // The quantity shows the chosen ingredient's unit. With no ingredient yet, or one the context
    // has no unit for, the lookup gives an empty text and the word for quantity stands in.
    spec.placeholder = [context, t](const pages::FormLine &line, const QString &key) {
        if (key != transferLineKeys::quantity)
            return QString();
        const QString unit
            = unitLabel(t, context->units.value(line.value(transferLineKeys::ingredient)));
        return unit.isEmpty() ? t(QStringLiteral("inventory.transfers.quantity")) : unit;
    };
    // No mark means nothing is known about the stock, which differs from a mark saying 0. A
    // request gets none, since showLines fills the on-hand table just for a send.
    spec.mark
        = [context, t, format](const pages::FormLine &line) -> std::optional<pages::FormLineMark> {
        const QString ingredient = line.value(transferLineKeys::ingredient);
        const auto held = context->onHand.constFind(ingredient);
        if (held == context->onHand.constEnd() || context->sourceName.isEmpty())
            return std::nullopt;
        state::TranslateOptions args;
        args.args["branch"] = context->sourceName.toStdString();
        args.args["qty"] = format.fmtNumber(*held).toStdString();
        args.args["unit"] = unitLabel(t, context->units.value(ingredient)).toStdString();
        pages::FormLineMark mark;
        mark.text = kit::dashFigure(t(QStringLiteral("inventory.transfers.onHandHint"), args));
        // The same check that anyOver makes, so a line marked short here is also what holds Send
        // back.
        if (transferLineOver(line.value(transferLineKeys::quantity), *held)) {
            mark.tone = design::DashTone::Danger;
            mark.shortage = true;
        }
        return mark;
    };
    return spec;
}

// The Save draft button is made here, before the dialog exists, so it has no action yet; the
// constructor finds it as the first leading action and wires it. Another action put ahead of it
// would be taken for the draft button.
pages::FormDialogSpec transferFrame(const state::Translator &t)
{
    pages::FormDialogSpec frame;
    // Both lines stand from the start; the dialog names its mode once it is built.
    frame.title = t(QStringLiteral("inventory.transfers.createTitle"));
    frame.description = t(QStringLiteral("inventory.transfers.sendHint"));
    frame.spacing = 12;
    // Shown while the dialog sends (it has a draft and a send); its action is the dialog's.
    auto *draft = new kit::DashButton(t(QStringLiteral("inventory.transfers.saveDraft")));
    draft->setObjectName(QStringLiteral("transfer-save-draft"));
    draft->setVariant(kit::DashButtonVariant::Outline);
    frame.leadingActions.push_back(draft);
    return frame;
}

} // namespace

// Delegates so that one progress object and one frame exist before the base class is built: the
// host and the dialog must share the progress, and the draft button has to be picked out of the
// very frame the base class was given.
TransferDialog::TransferDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                               TransferDialogOptions options, QWidget *parent)
    : TransferDialog(container, route, std::move(options), std::make_shared<TransferSaveProgress>(),
                     transferFrame(container.read(state::tProvider)), parent)
{}

// The base class is initialised before the members, so transferHost copies the progress pointer
// before m_progress moves it away.
TransferDialog::TransferDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                               TransferDialogOptions options,
                               std::shared_ptr<TransferSaveProgress> progress,
                               const pages::FormDialogSpec &frame, QWidget *parent)
    : FormDialog(container, route, transferForm(), transferHost(container, progress), frame, parent)
    , m_options(std::move(options))
    , m_progress(std::move(progress))
    // transferFrame's one action: Save draft.
    , m_draft(static_cast<kit::DashButton *>(frame.leadingActions.front()))
{
    // Needed before the mode is worked out below, which asks whether the source is one of the
    // viewer's own branches. apply fills the list again later, this time under watch.
    if (const state::BranchList branches = container.read(state::activeBranchesProvider)) {
        for (const api::Branch &branch : *branches)
            m_viewerLocations.append(branch.id);
    }
    const std::optional<api::StockTransfer> &transfer = m_options.transfer;
    m_sides.sourceId = transfer ? transfer->sourceBranchId : m_options.defaultSourceId;
    m_sides.destinationId
        = transfer ? transfer->destinationBranchId : m_options.defaultDestinationId;
    // A new transfer opens as a request when its source is set but is not the viewer's. With
    // viewer branches A and B, a default source of C opens a request, while a source of A, or
    // none, opens a send. An edit keeps what the transfer already is, and an accept leaves the
    // flag at its default.
    if (m_options.mode == TransferDialogMode::Create)
        m_sides.asRequest
            = !m_sides.sourceId.isEmpty() && !m_viewerLocations.contains(m_sides.sourceId);
    else if (m_options.mode == TransferDialogMode::Edit)
        m_sides.asRequest = transfer && transfer->status == "requested";
    // Taken after the defaults are settled, so a prefilled side does not count as an edit in
    // editsToLose.
    m_openedSides = m_sides;
    QString note;
    QList<TransferLineDraft> lines;
    if (transfer) {
        // An existing transfer opens with its sent quantities, written as field text because a
        // draft line holds what is typed rather than a number.
        for (const api::StockTransferLine &line : transfer->lines)
            lines.append({0, line.orgIngredientId, state::numberFieldText(line.qtySent)});
        note = transfer->note.value_or(QString());
    } else {
        for (const api::TransferLineInput &line : m_options.prefillLines)
            lines.append({0, line.orgIngredientId, state::numberFieldText(line.quantity)});
    }
    if (lines.isEmpty())
        lines.append({0, QString(), QString()});

    // Save draft goes through save so that the press is remembered as a draft before the form's
    // own press begins.
    m_draft->setAction([this] { save(false); });
    if (cancelButton())
        cancelButton()->setObjectName(QStringLiteral("transfer-cancel"));
    auto *top = new QWidget;
    // This holder stays for the dialog's whole life; rebuild swaps the content inside it. The line
    // editor stands outside both holders, so a rebuild does not replace it.
    m_topHolder = new QVBoxLayout(top);
    m_topHolder->setContentsMargins(0, 0, 0, 0);
    column()->insertWidget(0, top);
    // Has to exist before the line editor, whose callbacks keep this pointer. From here on its
    // contents are changed, never the object itself.
    m_lineContext = std::make_shared<TransferLineContext>();
    m_lineEditor
        = new pages::FormLines(*form(), transferKeys::lines, container.read(state::tProvider),
                               transferLines(container, m_lineContext));
    auto *extras = new QWidget;
    m_extrasHolder = new QVBoxLayout(extras);
    m_extrasHolder->setContentsMargins(0, 0, 0, 0);
    column()->addWidget(extras);
    // What the dialog opens with is not the user's to lose.
    fill(transferKeys::lines, transferLinesValue(lines));
    fill(transferKeys::note, note);
    // Hidden for an accept but still filled, and the plan still carries its value.
    form()->setFieldVisible(transferKeys::note, m_options.mode != TransferDialogMode::Accept);
    // Comes last: the rebuild it leads to uses both holders, the line editor, the draft button and
    // the lines just filled in.
    apply();
}

TransferDialog::~TransferDialog() = default;

// Reads the lines out of the draft each time instead of keeping a second copy, so checks and
// payload agree with what is typed.
QList<TransferLineDraft> TransferDialog::lines() const
{
    return transferLinesOf(draft().value(transferKeys::lines));
}

// The sides can change only while a create has saved nothing. An edit or an accept is locked from
// the start, and a create locks once its first step is taken, even if a later step then fails.
bool TransferDialog::locked() const
{
    return m_options.mode != TransferDialogMode::Create || m_progress->saved.has_value();
}

// Watches what the current sides and mode depend on, then rebuilds. Most answers are dropped on
// purpose, because the builders and the permission checks read the same providers themselves. A
// provider newly read by those methods needs its watch here too.
void TransferDialog::apply()
{
    const state::Scope scope = m_watcher.watch(state::currentScopeProvider);
    (void)m_watcher.watch(state::tProvider);
    m_viewerLocations.clear();
    if (const state::BranchList branches = m_watcher.watch(state::activeBranchesProvider)) {
        for (const api::Branch &branch : *branches)
            m_viewerLocations.append(branch.id);
    }
    if (scope.orgId)
        (void)m_watcher.watch(transferLocationsProvider(*scope.orgId));
    // A send lists from the source's stock and a request from the catalogue, so only the one in
    // use is watched.
    if (!m_sides.sourceId.isEmpty() && !m_sides.asRequest)
        (void)m_watcher.watch(branchStockProvider(m_sides.sourceId));
    if (m_sides.asRequest && scope.orgId)
        (void)m_watcher.watch(state::inventoryCatalogProvider(*scope.orgId));
    // Both sides' rights matter: a send is judged at the source, a request at the destination, and
    // receiving at once needs both.
    if (!m_sides.sourceId.isEmpty())
        (void)m_watcher.watch(state::authzAtProvider(m_sides.sourceId));
    if (!m_sides.destinationId.isEmpty())
        (void)m_watcher.watch(state::authzAtProvider(m_sides.destinationId));
    rebuild();
}

// Answers no for an empty id, for a branch that is not the viewer's, and for rights that have not
// loaded. A caller that must tell "refused" from "not loaded" has to look at the provider itself,
// as buildSides does.
bool TransferDialog::mayAct(const QString &locationId, const char *capability) const
{
    if (locationId.isEmpty() || !m_viewerLocations.contains(locationId))
        return false;
    const auto authz = m_container.read(state::authzAtProvider(locationId));
    return authz.value() && authz.value()->can(QString::fromLatin1(capability));
}

bool TransferDialog::maySend() const
{
    return mayAct(m_sides.sourceId, "inventory.transfers.create");
}

bool TransferDialog::mayRequest() const
{
    return mayAct(m_sides.destinationId, "inventory.transfers.create");
}

// Receiving at once does the work of both branches, so the viewer needs the create right at the
// source and the edit right at the destination.
bool TransferDialog::mayReceiveNow() const
{
    return maySend() && mayAct(m_sides.destinationId, "inventory.transfers.edit");
}

// No value means the figure is unknown: a request, a missing id, stock that has not loaded, or an
// ingredient the source has no row for. It must not be read as 0, which would make such a line
// count as too much.
std::optional<double> TransferDialog::onHand(const QString &ingredientId) const
{
    if (m_sides.asRequest || m_sides.sourceId.isEmpty() || ingredientId.isEmpty())
        return std::nullopt;
    const auto stock = m_container.read(branchStockProvider(m_sides.sourceId));
    if (!stock.value())
        return std::nullopt;
    for (const api::BranchStockRow &row : *stock.value()) {
        if (row.orgIngredientId == ingredientId)
            return row.onHand;
    }
    return std::nullopt;
}

// A line whose stock is unknown does not count as over.
bool TransferDialog::anyOver() const
{
    for (const TransferLineDraft &line : lines()) {
        const std::optional<double> held = onHand(line.ingredientId);
        if (held && transferLineOver(line.quantity, *held))
            return true;
    }
    return false;
}

// What any press needs: two different sides, valid lines and, for a create, the right at the side
// that acts. Asking for more than is on hand is left out, because such a transfer may still be
// kept as a draft; prepare and refresh add that check for a dispatch.
bool TransferDialog::canSubmit() const
{
    if (m_sides.sourceId.isEmpty() || m_sides.destinationId.isEmpty()
        || m_sides.sourceId == m_sides.destinationId || !transferLinesValid(lines()))
        return false;
    if (m_options.mode != TransferDialogMode::Create)
        return true; // the service judges an edit or an accept
    return m_sides.asRequest ? mayRequest() : maySend();
}

// The sides may change along with the mode, so all three values are compared before anything is
// marked as edited or built again.
void TransferDialog::chooseRequest(bool asRequest)
{
    if (locked() || busy())
        return;
    const TransferSides next = chooseRequestOption(m_sides, asRequest);
    if (next.sourceId == m_sides.sourceId && next.destinationId == m_sides.destinationId
        && next.asRequest == m_sides.asRequest)
        return;
    m_sides = next;
    editedBeside();
    apply();
}

// Goes through apply rather than rebuild alone, because another source brings other stock and
// other rights to watch.
void TransferDialog::setSource(const QString &id)
{
    if (locked() || id == m_sides.sourceId)
        return;
    m_sides.sourceId = id;
    editedBeside();
    apply();
}

void TransferDialog::setDestination(const QString &id)
{
    if (locked() || id == m_sides.destinationId)
        return;
    m_sides.destinationId = id;
    editedBeside();
    apply();
}

// Changes the draft alone and ignores an index outside the current lines. The sides are untouched,
// so nothing is watched again.
void TransferDialog::setLine(int index, const QString &ingredientId, const QString &quantity)
{
    QList<TransferLineDraft> typed = lines();
    if (index < 0 || index >= typed.size())
        return;
    typed[index].ingredientId = ingredientId;
    typed[index].quantity = quantity;
    (void)draft().setValue(transferKeys::lines, transferLinesValue(typed));
}

void TransferDialog::addLine()
{
    m_lineEditor->addLine();
}

void TransferDialog::setNote(const QString &note)
{
    (void)draft().setValue(transferKeys::note, note);
}

// A rebuild is enough here: the choice changes the Send button's label but none of the providers
// being watched.
void TransferDialog::setReceiveNow(bool receiveNow)
{
    m_receiveNow = receiveNow;
    editedBeside();
    rebuild();
}

// Makes the parts above and below the lines again from the current state. The typed lines and the
// note live in the draft, so they survive it.
void TransferDialog::rebuild()
{
    const state::Translator t = m_container.read(state::tProvider);
    // The old parts may be sending the signal that led here: they go once that has returned.
    for (QWidget *old : {m_top.data(), m_extras.data()}) {
        if (old) {
            old->hide();
            old->deleteLater();
        }
    }
    // The switch belonged to the old top part, which is on its way out; an edit or an accept makes
    // no new one.
    m_modeSwitch = nullptr;
    // Records which lock state this build shows, so stateChanged can tell a new lock, which needs
    // a rebuild, from a change that needs only a refresh.
    m_lockedShown = locked();

    const bool create = m_options.mode == TransferDialogMode::Create;
    const bool accept = m_options.mode == TransferDialogMode::Accept;
    const bool edit = m_options.mode == TransferDialogMode::Edit;
    // A request and an edit have a single way to save. A send and an accept offer both a draft and
    // a dispatch.
    const bool oneButton = m_sides.asRequest || edit;
    // The tick can outlast the right it needs, for example after another destination is chosen, so
    // the label follows the two together.
    const bool receiveNow = m_receiveNow && mayReceiveNow();

    if (auto *surface = findChild<kit::DashSurface *>())
        surface->setTitles(t(edit     ? QStringLiteral("inventory.transfers.editTitle")
                             : accept ? QStringLiteral("inventory.transfers.acceptTitle")
                             : m_sides.asRequest
                                 ? QStringLiteral("inventory.transfers.requestTitle")
                                 : QStringLiteral("inventory.transfers.createTitle")),
                           t(accept              ? QStringLiteral("inventory.transfers.acceptHint")
                             : m_sides.asRequest ? QStringLiteral("inventory.transfers.requestHint")
                                                 : QStringLiteral("inventory.transfers.sendHint")));
    // The form has one main button that changes its role. With two buttons it is Send and the
    // draft button saves; with one it is Save itself and there is no Send, so m_send is null and
    // refresh skips it.
    kit::DashButton *submit = FormDialog::saveButton();
    m_draft->setVisible(!oneButton);
    if (!oneButton) {
        submit->setObjectName(QStringLiteral("transfer-send"));
        submit->setLabel(t(receiveNow ? QStringLiteral("inventory.transfers.sendAndReceive")
                                      : QStringLiteral("inventory.transfers.sendNow")));
        m_save = m_draft;
        m_send = submit;
    } else {
        submit->setObjectName(QStringLiteral("transfer-save"));
        submit->setLabel(t(create ? QStringLiteral("inventory.transfers.sendRequest")
                                  : QStringLiteral("common.save")));
        m_save = submit;
        m_send = nullptr;
    }

    // Puts a fresh widget in the holder and keeps a pointer to it, which is how the next rebuild
    // finds what to remove. The QPointer turns null by itself if the widget is destroyed first.
    const auto part = [](QVBoxLayout *holder, QPointer<QWidget> &kept) {
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        holder->addWidget(content);
        kept = content;
        pages::DialogFrame frame;
        frame.body = content;
        frame.column = layout;
        return frame;
    };
    const pages::DialogFrame top = part(m_topHolder, m_top);
    // The request switch.
    if (create) {
        m_modeSwitch = new kit::DashSegmentedControl(
            {option(false, t(QStringLiteral("inventory.transfers.modeSend"))),
             option(true, t(QStringLiteral("inventory.transfers.modeRequest")))},
            top.body);
        m_modeSwitch->setObjectName(QStringLiteral("transfer-mode"));
        m_modeSwitch->setValue(m_sides.asRequest);
        m_modeSwitch->setControlEnabled(!m_progress->saved);
        // Attached after the value is set, so showing the current mode cannot reach chooseRequest.
        m_modeSwitch->setOnChanged(
            [this](const QVariant &value) { chooseRequest(value.toBool()); });
        // Leaning towards a mode warms what it lists from: a request the catalogue, a send the
        // stock of the side the swap makes its source.
        m_modeSwitch->setOnIntent([this](const QVariant &value) {
            state::DashPrefetcher warm(m_container);
            if (value.toBool() == m_sides.asRequest)
                return;
            if (value.toBool()) {
                if (const auto org = m_container.read(state::currentScopeProvider).orgId)
                    warm.warm(state::inventoryCatalogProvider(*org));
            } else if (!m_sides.destinationId.isEmpty()) {
                warm.warm(branchStockProvider(m_sides.destinationId));
            }
        });
        // At its own width from the leading edge, its options stay put when a scroll bar comes.
        top.column->addWidget(m_modeSwitch, 0, Qt::AlignLeading);
    }

    // The sides come first: they stand above any note about the stock, and they yield the source's
    // name for the lines' hints. The buttons are settled last.
    const QString sourceName = buildSides(top);
    showLines(top, sourceName);
    buildExtras(part(m_extrasHolder, m_extras));
    refresh();
}

// Adds the two selects with the arrow between them, then any note on why the pair will not do.
// Returns the source's name, or an empty text when its id is not among the options.
QString TransferDialog::buildSides(const pages::DialogFrame &frame)
{
    const state::Translator t = m_container.read(state::tProvider);
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    const QColor danger = colors.shortageText();
    const bool create = m_options.mode == TransferDialogMode::Create;
    // The two sides.
    std::vector<kit::DashOption> all;
    std::vector<kit::DashOption> mine;
    const state::Scope scope = m_container.read(state::currentScopeProvider);
    const QList<api::TransferLocation> *locations = nullptr;
    // Kept outside the block because the pointer taken from it is used further down.
    std::optional<platform::AsyncValue<QList<api::TransferLocation>>> located;
    if (scope.orgId) {
        located = m_container.read(transferLocationsProvider(*scope.orgId));
        locations = located->value();
    }
    // Until the organisation's locations have loaded, the viewer's active branches fill the lists,
    // so the dialog is usable at once.
    if (locations) {
        for (const api::TransferLocation &location : *locations)
            all.push_back(option(location.id, location.name));
    } else if (const state::BranchList branches = m_container.read(state::activeBranchesProvider)) {
        for (const api::Branch &branch : *branches)
            all.push_back(option(branch.id, branch.name));
    }
    // The viewer acts at one side only. A send limits the source to these branches and leaves the
    // destination open; a request does the reverse.
    for (const kit::DashOption &option : all) {
        if (m_viewerLocations.contains(option.value.toString()))
            mine.push_back(option);
    }
    QString sourceName;
    for (const kit::DashOption &option : all) {
        if (option.value.toString() == m_sides.sourceId)
            sourceName = option.label;
    }
    auto *sidesRow = new QHBoxLayout;
    const bool isLocked = locked();
    const auto side = [&](const char *key, const char *label, bool viewerOnly,
                          std::function<void(const QString &)> choose, const QString &value,
                          const QString &leftOut = {}) {
        // A locked select gets the full list, so a side that is not the viewer's branch can still
        // show its name.
        std::vector<kit::DashOption> options = isLocked || !viewerOnly ? all : mine;
        // The other side's branch is no choice here: offered, it was refused once picked.
        if (!isLocked && !leftOut.isEmpty())
            std::erase_if(options, [&leftOut](const kit::DashOption &option) {
                return option.value.toString() == leftOut;
            });
        auto *select
            = new kit::DashSelect(std::move(options), t(QString::fromLatin1(label)), frame.body);
        select->setObjectName(QString::fromLatin1(key));
        select->setPlaceholder(QStringLiteral("—"));
        select->setValue(value);
        select->setSelectEnabled(!isLocked && !busy());
        // The handler runs long after this lambda has returned, so it copies the function instead
        // of using the enclosing reference capture.
        select->setOnChanged([choose](const QVariant &chosen) { choose(chosen.toString()); });
        // A source a send takes stock from warms that stock too.
        const bool source = QLatin1String(key) == QLatin1String("transfer-source");
        select->setOnIntent([this, source](const QVariant &id) {
            state::DashPrefetcher warm(m_container);
            warm.warm(state::authzAtProvider(id.toString()));
            if (source && !m_sides.asRequest && !id.toString().isEmpty())
                warm.warm(branchStockProvider(id.toString()));
        });
        sidesRow->addWidget(select, 1);
    };
    side(
        "transfer-source", "inventory.transfers.from", !m_sides.asRequest,
        [this](const QString &id) { setSource(id); }, m_sides.sourceId);
    auto *arrow = new kit::DashIcon(kit::DashDirectionalIcon::arrowForward(),
                                    design::VeltoSize::icon, frame.body);
    arrow->setObjectName(QStringLiteral("transfer-sides-arrow"));
    sidesRow->addWidget(arrow, 0, Qt::AlignVCenter);
    // Only the destination leaves out the other side. The source still lists the destination's
    // branch, and choosing it there leads to the note below.
    side(
        "transfer-destination", "inventory.transfers.to", m_sides.asRequest,
        [this](const QString &id) { setDestination(id); }, m_sides.destinationId, m_sides.sourceId);
    frame.column->addLayout(sidesRow);

    // With A as the destination and A then picked as the source, both ids are equal: this note
    // shows, and canSubmit keeps the buttons off.
    if (!m_sides.sourceId.isEmpty() && m_sides.sourceId == m_sides.destinationId)
        addNote(frame, "transfer-same-branch", t(QStringLiteral("inventory.transfers.sameBranch")),
                danger);
    if (create && !m_sides.sourceId.isEmpty() && !m_sides.destinationId.isEmpty()
        && m_sides.sourceId != m_sides.destinationId) {
        // The side whose rights count: for a request from C to A that is A, for a send from A to C
        // it is also A.
        const QString acting = m_sides.asRequest ? m_sides.destinationId : m_sides.sourceId;
        // mayAct says no while the rights are still loading, so the refusal is shown only once
        // they have arrived.
        const bool loaded = m_container.read(state::authzAtProvider(acting)).value() != nullptr;
        const bool may = m_sides.asRequest ? mayRequest() : maySend();
        if (loaded && !may)
            addNote(frame, "transfer-side-check",
                    t(m_sides.asRequest ? QStringLiteral("inventory.transfers.notAtDestination")
                                        : QStringLiteral("inventory.transfers.notAtSource")),
                    colors.textMuted);
    }

    return sourceName;
}

// Refills the shared line context and the ingredient options for the current source, then has the
// line editor refresh. It runs on each rebuild, so newly arrived stock reaches the lines already
// typed.
void TransferDialog::showLines(const pages::DialogFrame &frame, const QString &sourceName)
{
    const state::Translator t = m_container.read(state::tProvider);
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    const QColor danger = colors.shortageText();
    const state::DashFormat format = m_container.read(state::formatProvider);
    const state::Scope scope = m_container.read(state::currentScopeProvider);
    const QList<TransferLineDraft> typed = lines();
    // The source's stock, or the catalogue for a request.
    TransferLineContext &context = *m_lineContext;
    // Assigned in place, because the editor's callbacks hold this same object. Clearing it first
    // keeps one source's stock from lingering after a switch to another source or to a request.
    context = {};
    context.sourceName = sourceName;
    std::vector<kit::DashOption> ingredients;
    bool stockFailed = false;
    bool stockLoading = false;
    if (m_sides.asRequest && scope.orgId) {
        const auto catalog = m_container.read(state::inventoryCatalogProvider(*scope.orgId));
        if (catalog.value()) {
            for (const api::OrgIngredient &item : *catalog.value()) {
                ingredients.push_back(
                    option(item.id, item.name, unitLabel(t, item.unit), item.categoryName));
                context.units.insert(item.id, item.unit);
            }
        }
    } else if (!m_sides.asRequest && !m_sides.sourceId.isEmpty()) {
        const auto stock = m_container.read(branchStockProvider(m_sides.sourceId));
        // Failed means there is nothing to show and no retry under way. An error that still has
        // earlier rows counts as neither failed nor loading, and those rows stay on offer.
        stockFailed = stock.hasError() && !stock.value() && !stock.isRetrying();
        stockLoading = !stock.value() && !stockFailed;
        if (stock.value()) {
            for (const api::BranchStockRow &row : *stock.value()) {
                bool chosen = false;
                for (const TransferLineDraft &line : typed)
                    chosen = chosen || line.ingredientId == row.orgIngredientId;
                // Recorded before the row can be skipped, so unit and stock are known even for an
                // ingredient that is not offered.
                context.units.insert(row.orgIngredientId, row.unit);
                context.onHand.insert(row.orgIngredientId, row.onHand);
                // An ingredient with nothing left is not offered unless a line already has it. A
                // typed line whose stock has fallen to 0 therefore keeps its choice and shows the
                // shortage, while other ingredients at 0 stay out of the list.
                if (row.onHand <= 0 && !chosen)
                    continue;
                QString detail = format.fmtNumber(row.onHand);
                const QString unit = unitLabel(t, row.unit);
                if (!unit.isEmpty())
                    detail += QLatin1Char(' ') + unit;
                ingredients.push_back(option(row.orgIngredientId, row.ingredientName,
                                             kit::dashFigure(detail), row.categoryName));
            }
        }
    }
    if (stockFailed) {
        addNote(frame, "transfer-stock-failed",
                state::requestErrorText(
                    m_container.read(branchStockProvider(m_sides.sourceId)).error(), t),
                danger);
        auto *retry = new kit::DashButton(t(QStringLiteral("common.retry")), frame.body);
        retry->setObjectName(QStringLiteral("transfer-stock-retry"));
        retry->setVariant(kit::DashButtonVariant::Link);
        // Copied so that the retry concerns the source this note was made for.
        const QString source = m_sides.sourceId;
        retry->setAction([this, source] { m_container.invalidate(branchStockProvider(source)); });
        frame.column->addWidget(retry, 0, Qt::AlignLeading);
    }
    context.sourceChosen = !m_sides.sourceId.isEmpty();
    m_lineEditor->setOptions(transferLineKeys::ingredient, std::move(ingredients));
    // The same words for every line's empty list: loading, or nothing on hand to send.
    QString emptyText;
    // Stays empty for a request, without a source, and after a failure, where the note above
    // already gives the reason.
    if (!m_sides.asRequest && context.sourceChosen && !stockFailed)
        emptyText = t(stockLoading ? QStringLiteral("common.loading")
                                   : QStringLiteral("inventory.transfers.nothingToSend"));
    for (int index = 0; index < m_lineEditor->rowCount(); ++index)
        if (auto *pick = dynamic_cast<kit::DashSelectField *>(
                m_lineEditor->field(index, transferLineKeys::ingredient)))
            pick->select()->setEmptyText(emptyText);
    m_lineEditor->addButton()->setPressEnabled(context.sourceChosen);
    // Comes after the context and the options are both in place, so the rows are not brought up to
    // date from a half-filled state.
    m_lineEditor->refresh();
}

// Offers receiving at once, for a send or an accept whose viewer may act at both sides. Otherwise
// the part stays empty.
void TransferDialog::buildExtras(const pages::DialogFrame &frame)
{
    const state::Translator t = m_container.read(state::tProvider);
    const bool edit = m_options.mode == TransferDialogMode::Edit;
    if (!m_sides.asRequest && !edit && mayReceiveNow()) {
        // On a muted panel: a choice about the whole transfer, apart from its lines.
        auto *panel = new pages::FormPanel(frame.body);
        auto *inside = new QVBoxLayout(panel);
        inside->setContentsMargins(12, 10, 12, 10);
        auto *now = new kit::DashCheckboxField(
            t(QStringLiteral("inventory.transfers.receiveNow")),
            t(QStringLiteral("inventory.transfers.receiveNowHint")), panel);
        now->setObjectName(QStringLiteral("transfer-receive-now"));
        // The checkbox is new on each rebuild, so the dialog's own flag is what carries the tick
        // over.
        now->setValue(m_receiveNow);
        now->setOnChanged([this](bool on) { setReceiveNow(on); });
        inside->addWidget(now);
        frame.column->addWidget(panel);
    }
}

void TransferDialog::refresh()
{
    const bool submittable = canSubmit();
    for (kit::DashButton *button : {m_save, m_send}) {
        if (!button)
            continue;
        // The spinner goes to the button that was pressed. On a draft press m_draftPress is true:
        // the draft button compares true with true and spins, Send compares false with true and
        // does not. On a main press the flag is false, so the main button spins, also when it is
        // the only one.
        button->setLoading(busy() && (button == m_draft) == m_draftPress);
        // A quantity above the stock turns off Send alone; saving a draft stays possible.
        button->setPressEnabled(!busy() && submittable && (button != m_send || !anyOver()));
    }
}

// True when the press under way would send stock, so it depends on m_draftPress having been set
// before the form asks.
bool TransferDialog::dispatching() const
{
    return !m_draftPress && !(m_sides.asRequest || m_options.mode == TransferDialogMode::Edit);
}

// The flag is set before press because prepare and saving read it through dispatching. If the
// press starts nothing, the flag is cleared, or a later main press would be taken for a draft.
void TransferDialog::save(bool dispatch)
{
    if (busy())
        return;
    // Send is the dialog's main press; Save draft the one beside it.
    m_draftPress = !dispatch;
    press();
    if (!busy())
        m_draftPress = false;
}

// Repeats at the press what refresh showed on the buttons, so a submission that does not come from
// a click is held to the same rules.
bool TransferDialog::prepare()
{
    return canSubmit() && !(dispatching() && anyOver());
}

// Takes a snapshot of the dialog as a plan. The returned function captures the plan, the shared
// progress and the container but not the dialog, so later typing does not alter a save under way.
std::optional<pages::FormSave> TransferDialog::saving()
{
    TransferSavePlan plan;
    plan.mode = m_options.mode;
    plan.transferId = m_options.transfer ? m_options.transfer->id : QString();
    plan.sides = m_sides;
    plan.lines = transferPayload(lines()).value_or(QList<api::TransferLineInput>{});
    plan.note = draft().value(transferKeys::note);
    plan.dispatch = dispatching();
    // Checked again because the tick may remain from an earlier pair of sides: ticked for a
    // destination where the viewer may receive, then moved to one where they may not, it gives a
    // plan without receiving.
    plan.receive = plan.dispatch && m_receiveNow && mayReceiveNow();
    return [container = &m_container, progress = m_progress,
            plan](std::shared_ptr<api::DashboardApi> api, boost::json::object) {
        return sendTransfer(std::move(api), container, progress, plan);
    };
}

// The form knows about the lines and the note; the sides and the tick are kept outside it and are
// compared here. A side changed and then set back is no loss.
bool TransferDialog::editsToLose() const
{
    return unsaved() || m_sides.sourceId != m_openedSides.sourceId
           || m_sides.destinationId != m_openedSides.destinationId || m_receiveNow;
}

void TransferDialog::stateChanged()
{
    FormDialog::stateChanged();
    if (!m_draft)
        return;
    // Once the save is over the draft mark is dropped, so the next main press counts as a
    // dispatch.
    if (!busy())
        m_draftPress = false;
    // What the service took locks the sides; the lines and note stay as typed.
    if (locked() != m_lockedShown)
        rebuild();
    else
        refresh();
}

kit::DashOverlayRoute *showTransferDialog(QWidget *context, platform::ProviderContainer &container,
                                          TransferDialogOptions options)
{
    // The options are copied into the builder, but the container is held by reference and must
    // outlive the dialog.
    return pages::showFormDialog(context, [&container, options](kit::DashOverlayRoute *route) {
        return new TransferDialog(container, route, options);
    });
}

} // namespace velto::inventory

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kNewTransferOpens("transfer-dialog", "/inventory/transfers",
                                                     "transfers-new", "branch");

} // namespace
