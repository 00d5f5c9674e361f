/*
 * Shows the waiting transfers as a column of cards and carries out the two things a user can do
 * with one. TransferQueue::apply takes the three lists, makes a text key of what would show and
 * redraws only when that key changes. A card's buttons lead to cancel, which asks first and then
 * starts runCancel, or to fulfil, which opens FulfillDialog on copies of the lists. In the dialog,
 * choose writes the picked table id into the form's draft, and saving turns that draft into a
 * request through runFulfil. Both requests can outlast the call that starts them, so they hold
 * copies and no bare pointer to a widget.
 */
#include "floor/transfers.h"

#include "floor/chrome.h"
#include "pages/declared_dialogs.h"

#include "floor/data/floor_queries.h"
#include "floor/data/forms.h"

#include "kit/equal_row.h"
#include "kit/more_row.h"
#include "platform/future.h"
#include "selling/data/labels.h"

#include "kit/form_fields.h"
#include "pages/form_view.h"
#include "state/errors/request_error.h"
#include "state/forms/form_body.h"

#include "api/client/facade.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/press.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/icon.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/clipped_text.h"
#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::floor {

namespace {

QColor mutedText()
{
    return design::VeltoTheme::current().colors().textMuted;
}

// Returns a row without a parent, so the caller has to place it in a layout, which then takes it
// over. An empty text leaves the icon alone in the row.
QWidget *iconText(const QString &icon, const QString &text, const QString &accessible = {})
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto *mark = new design::VeltoIcon(icon, 14);
    if (!accessible.isEmpty())
        mark->setAccessibleName(accessible);
    row->addWidget(mark);
    if (!text.isEmpty()) {
        // Cut with an ellipsis only where a line is narrower than the text (a long area name).
        auto *label = new design::VeltoClippedText(text);
        label->setTextStyle(design::DashType::small());
        label->setColor(design::VeltoTheme::of(box).colors().textMuted);
        row->addWidget(label);
    }
    return box;
}

// Only a missing label falls back to the general wording; a label that is present but empty is
// used as it stands. The card has its own fallback text for the same case.
QString partyName(const state::Translator &t, const api::TransferView &transfer)
{
    return transfer.occupantLabel.value_or(t(QStringLiteral("floor.aParty")));
}

// Parameters are taken by value because the coroutine goes on after the caller's frame is gone.
// The queue is a QPointer, since the widget can be destroyed while the request is under way; it is
// tested again before each toast.
QCoro::Task<> runCancel(QPointer<TransferQueue> queue, platform::ProviderContainer *container,
                        QString id)
{
    // The translator and the marker are made before the request is awaited, so the code after it
    // does not have to read the container again.
    const state::Translator t = container->read(state::tProvider);
    const state::StaleMarker floorStale(*container, stale::tickets());
    try {
        (void)co_await container->read(state::apiProvider)->floorTransfers().cancelTransfer(id);
    } catch (...) {
        // A failed request ends here: the error becomes a toast if the queue still exists, and the
        // co_return skips the marker below, as nothing has changed on the server's side of this
        // call.
        if (queue)
            kit::DashToast::error(queue, state::requestErrorText(std::current_exception(), t));
        co_return;
    }
    // Runs after a successful cancel whether or not the queue widget is still there; only the
    // toast depends on the widget.
    floorStale();
    if (queue)
        kit::DashToast::success(queue, t(QStringLiteral("floor.transferCancelled")));
}

// Sends the move and gives the form host its success message. Nothing is caught here, so a failed
// request leaves as an exception to whoever awaits the save. The table label comes in from the
// caller, because the body holds only the table's id.
QCoro::Task<pages::FormSaved> runFulfil(std::shared_ptr<api::DashboardApi> api,
                                        platform::ProviderContainer *container, QString id,
                                        QString tableLabel, boost::json::object body)
{
    // The name in the message is taken from this answer, not from the transfer the dialog was
    // opened with.
    const api::TransferView moved = co_await api->floorTransfers().fulfillTransfer(
        id, state::requestOf<api::FulfillTransferRequest>(body));
    const state::Translator t = container->read(state::tProvider);
    co_return pages::FormSaved{
        std::nullopt,
        selling::translateWith(t, QStringLiteral("floor.transferFulfilled"),
                               {{"name", partyName(t, moved)}, {"table", tableLabel}}),
        {}};
}

// The dialog name is spelled again in kFulfilTransferOpens at the end of the file, so the two have
// to change together. The opener is the queue, held as a QPointer because it may be gone by the
// time a toast is wanted.
pages::FormHostSpec fulfilHost(QPointer<QWidget> opener)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("floor-fulfil-dialog");
    host.fieldPrefix = QStringLiteral("floor-fulfil");
    host.stale = stale::tickets();
    host.toastFallback = std::move(opener);
    return host;
}

pages::FormDialogSpec fulfilFrame(const state::Translator &t, const api::TransferView &transfer)
{
    pages::FormDialogSpec frame;
    frame.title = selling::translateWith(t, QStringLiteral("floor.moveParty"),
                                         {{"name", partyName(t, transfer)}});
    frame.description = t(QStringLiteral("floor.moveDescription"));
    frame.saveLabel = t(QStringLiteral("floor.confirmMove"));
    frame.saveKey = QStringLiteral("floor-confirm-move");
    return frame;
}

// One table to pick. Whether it is chosen is fixed when the tile is made; a pick does not update a
// tile but makes FulfillDialog::refresh build a new set.
class CandidateTile : public kit::DashPressable
{
public:
    CandidateTile(const QString &label, const QString &line, bool selected,
                  std::function<void()> onTap)
        : m_label(label)
        , m_line(line)
        , m_chosen(selected)
    {
        setFixedHeight(60);
        setSemanticLabel(label + QStringLiteral(", ") + line);
        setChecked(selected);
        setOnTap(std::move(onTap));
    }
    [[nodiscard]] QSize sizeHint() const override { return {120, 60}; }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const kit::DashPressState &state) override
    {
        const design::VeltoColors &c = colors();
        // The inset of 1 leaves room for the border: the pen is centred on the edge, so the 2 wide
        // border of a chosen tile reaches 1 outwards and stays just inside the face.
        const QRectF box = rect.adjusted(1, 1, -1, -1);
        painter.setPen(QPen(m_chosen ? c.ink : c.border, m_chosen ? 2 : 1));
        painter.setBrush(m_chosen || state.highlighted() ? c.inkSoft : c.surface);
        painter.drawRoundedRect(box, 8, 8);
        kit::dashFocusRing(painter, box, state, 8, c);
        const QRectF text = box.adjusted(10, 8, -10, -8);
        // Painter coordinates are not mirrored for right-to-left widgets, so the side is chosen by
        // hand.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const Qt::Alignment side = rtl ? Qt::AlignRight : Qt::AlignLeft;
        const QFont strong = design::DashType::bodyStrong().font();
        painter.setFont(strong);
        painter.setPen(c.text);
        painter.drawText(QRectF(text.left(), text.top(), text.width(), text.height() / 2),
                         side | Qt::AlignVCenter,
                         QFontMetricsF(strong).elidedText(m_label, Qt::ElideRight, text.width()));
        const QFont small = design::DashType::small().font();
        painter.setFont(small);
        painter.setPen(c.textMuted);
        painter.drawText(QRectF(text.left(), text.center().y(), text.width(), text.height() / 2),
                         side | Qt::AlignVCenter,
                         QFontMetricsF(small).elidedText(m_line, Qt::ElideRight, text.width()));
    }

private:
    QString m_label;
    QString m_line;
    bool m_chosen;
};

} // namespace

int fulfilColumns(int windowWidth)
{
    return windowWidth >= 640 ? 3 : 2;
}

// Only the empty layout is made here; the queue shows nothing until the first apply.
TransferQueue::TransferQueue(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
{
    setObjectName(QStringLiteral("floor-transfers"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(16, 16, 16, 16);
    m_layout->setSpacing(10);
}

// Gives nothing both for a missing id and for an id that is not in the last applied tables, so
// each caller picks its own fallback. The same holds for sectionName.
std::optional<QString> TransferQueue::tableLabel(const std::optional<QString> &id) const
{
    if (id)
        for (const api::FloorTable &table : m_tables)
            if (table.id == *id)
                return table.label;
    return std::nullopt;
}

std::optional<QString> TransferQueue::sectionName(const std::optional<QString> &id) const
{
    if (id)
        for (const api::FloorSection &section : m_sections)
            if (section.id == *id)
                return section.name;
    return std::nullopt;
}

// Can be called as often as data arrives. The members are replaced first, before the key is
// compared, so waiting() and a dialog opened later use the newest lists even when the cards are
// left as they are.
void TransferQueue::apply(const QList<api::TransferView> &transfers,
                          const QList<api::FloorTable> &tables,
                          const QList<api::FloorSection> &sections)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    m_waiting = waitingTransfers(transfers);
    m_tables = tables;
    m_sections = sections;
    // The language and a sample duration stand first in the key, so a change of language or of
    // duration wording redraws the queue even when no transfer is waiting.
    QStringList shown{t.language(), format.fmtDuration(format.now())};
    // The count and the rows that show: a long answer shows its first and tells the rest.
    shown << QString::number(m_waiting.size());
    // Each listed transfer adds its own text, the names looked up for it and its waiting time. A
    // renamed table therefore redraws the cards although the transfer is the same, and so does a
    // waiting time whose text has moved on since the last call.
    for (const api::TransferView &transfer : m_waiting.mid(0, kit::dashRowsShown(m_waiting.size())))
        shown << transfer.toString() << tableLabel(transfer.fromTableId).value_or(QString())
              << tableLabel(transfer.targetTableId).value_or(QString())
              << sectionName(transfer.targetSectionId).value_or(QString())
              << format.fmtDuration(state::Instant(transfer.createdAt));
    // The separator is a control character that is not expected in the texts, so neighbouring
    // parts cannot run together: "1" and "23" give another key than "12" and "3".
    const QString key = shown.join(QChar(0x1F));
    // Leaving the cards alone when nothing visible changed also keeps the buttons a user may be
    // pressing or have focused.
    if (key == m_shown)
        return;
    m_shown = key;
    // takeAt hands over the layout item but not its widget, so both are disposed of. The widget
    // goes by deleteLater, which lets a handler still running inside it return first.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    setAccessibleName(t(QStringLiteral("floor.transferQueue")));
    auto *header = new QWidget;
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(
        kit::styledLabel(t(QStringLiteral("floor.transferQueue")), design::DashType::bodyStrong()));
    // The badge counts all waiting transfers, including those past the listed ones.
    if (!m_waiting.isEmpty()) {
        auto *badge = new kit::DashBadge(format.fmtNumber(double(m_waiting.size())),
                                         design::DashTone::Neutral);
        badge->setObjectName(QStringLiteral("floor-transfers-count"));
        headerRow->addWidget(badge);
    }
    headerRow->addStretch(1);
    m_layout->addWidget(header);
    if (m_waiting.isEmpty()) {
        auto *empty = iconText(QStringLiteral("list-x"), t(QStringLiteral("floor.noTransfers")));
        empty->setObjectName(QStringLiteral("floor-no-transfers"));
        m_layout->addWidget(empty);
        return;
    }
    // Has to be the same limit as in the key above: a card listed but left out of the key would
    // not be redrawn when its transfer changes. If 20 of 23 were listed, the closing row would
    // tell of 3 more.
    const qsizetype listed = kit::dashRowsShown(m_waiting.size());
    for (const api::TransferView &transfer : m_waiting.mid(0, listed))
        m_layout->addWidget(card(transfer));
    if (listed < m_waiting.size())
        m_layout->addWidget(
            new kit::DashMoreRow(state::moreRowsText(format, t, m_waiting.size() - listed)));
}

// Builds one card from the transfer and the names in m_tables and m_sections, so apply must have
// set those before calling it. The card has no parent until apply adds it to the layout.
QWidget *TransferQueue::card(const api::TransferView &transfer)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Every other occupant kind is drawn as a held order.
    const bool ticket = transfer.occupantKind == QLatin1String("open_ticket");
    auto *first = new QHBoxLayout;
    auto *kind = new design::VeltoIcon(
        ticket ? QStringLiteral("receipt-text") : QStringLiteral("circle-pause"), 14);
    kind->setAccessibleName(
        t(ticket ? QStringLiteral("floor.openTicket") : QStringLiteral("floor.heldOrder")));
    first->addWidget(kind);
    // A long party name is cut with an ellipsis (its whole text on hover) rather than widening
    // the side panel.
    auto *name = new design::VeltoClippedText(
        transfer.occupantLabel.value_or(t(QStringLiteral("floor.unnamedParty"))));
    name->setTextStyle(design::DashType::bodyStrong());
    name->setObjectName(QStringLiteral("floor-transfer-name"));
    first->addWidget(name, 1);
    column->addLayout(first);

    // From, arrow, target and time waited wrap where the panel is too narrow for them.
    auto *second = new QWidget;
    auto *runs = new kit::DashWrapLayout(second, 6, 2);
    runs->addWidget(kit::styledLabel(
        tableLabel(transfer.fromTableId).value_or(t(QStringLiteral("floor.noTable"))),
        design::DashType::small(), mutedText(), nullptr));
    auto *arrow = new kit::DashIcon(kit::DashDirectionalIcon::arrowForward(), 12);
    arrow->setObjectName(QStringLiteral("floor-transfer-arrow"));
    runs->addWidget(arrow);
    // The target goes from the exact to the general: the table's label if the id is found, else
    // the section's name, else the text for any free table. A target table missing from m_tables
    // is thus shown by its section, if it has one.
    QWidget *target = nullptr;
    if (const auto label = tableLabel(transfer.targetTableId))
        target = iconText(QStringLiteral("armchair"), *label);
    else
        target = iconText(QStringLiteral("layout-grid"),
                          sectionName(transfer.targetSectionId)
                              .value_or(t(QStringLiteral("floor.anyFreeTable"))));
    target->setObjectName(QStringLiteral("floor-transfer-target"));
    runs->addWidget(target);
    // The duration is worked out once, when the card is built; it moves on with a later apply, not
    // by itself.
    auto *waited = iconText(QStringLiteral("timer"),
                            state::ltr(format.fmtDuration(state::Instant(transfer.createdAt))));
    waited->setObjectName(QStringLiteral("floor-transfer-waited"));
    waited->setToolTip(t(QStringLiteral("floor.waitingFor")));
    runs->addWidget(waited);
    column->addWidget(second);
    if (transfer.note && !transfer.note->isEmpty()) {
        auto *note
            = kit::styledLabel(*transfer.note, design::DashType::small(), mutedText(), nullptr);
        note->setWordWrap(true);
        // Room for two lines and a little over: with a line height of 18 the limit is 38. A longer
        // note does not make the card taller.
        note->setMaximumHeight(int(2 * design::DashType::small().lineHeight()) + 2);
        column->addWidget(note);
    }

    auto *card = new kit::DashCard(nullptr, nullptr, 12);
    card->setObjectName(QStringLiteral("floor-transfer-") + transfer.id);
    auto *row = new QHBoxLayout;
    row->addWidget(body, 1);
    auto *actions = new QVBoxLayout;
    auto *fulfil = new kit::DashButton(t(QStringLiteral("floor.fulfill")));
    // The same name is spelled in kFulfilTransferOpens at the end of the file; renaming one means
    // renaming the other.
    fulfil->setObjectName(QStringLiteral("floor-fulfil"));
    fulfil->setVariant(kit::DashButtonVariant::Primary);
    fulfil->setButtonSize(kit::DashButtonSize::Compact);
    // Both buttons keep a copy of the transfer, because the reference passed in belongs to a list
    // that the next apply replaces.
    QPointer<TransferQueue> self(this);
    fulfil->setAction([self, transfer] {
        if (self)
            self->fulfil(transfer);
    });
    actions->addWidget(fulfil, 0, Qt::AlignTrailing);
    auto *cancel = new DangerGhostButton(t(QStringLiteral("common.cancel")), [self, transfer] {
        if (self)
            self->cancel(transfer);
    });
    cancel->setObjectName(QStringLiteral("floor-transfer-cancel"));
    actions->addWidget(cancel, 0, Qt::AlignTrailing);
    row->addLayout(actions);
    auto *holder = new QWidget;
    holder->setLayout(row);
    card->setChild(holder);
    return card;
}

// Only asks; the request starts from the answer, after this method has returned.
void TransferQueue::cancel(const api::TransferView &transfer)
{
    const state::Translator t = m_container.read(state::tProvider);
    auto *confirm = kit::showDashConfirm(
        this, t(QStringLiteral("floor.cancelTransferTitle")),
        selling::translateWith(t, QStringLiteral("floor.cancelTransferDescription"),
                               {{"name", partyName(t, transfer)}}),
        t(QStringLiteral("floor.cancelTransfer")), t(QStringLiteral("floor.keepWaiting")), true);
    QPointer<TransferQueue> self(this);
    // Only the id is kept for later, as the transfer reference need not last until the user
    // answers.
    const QString id = transfer.id;
    // No result and a false result both leave the transfer waiting. The queue is tested last and
    // before its container is reached through it, since it can go away while the question is open.
    confirm->onFinished([self, id](const std::optional<QVariant> &result) {
        if (result && result->toBool() && self)
            platform::runDetached(runCancel(self, &self->m_container, id), "cancel the transfer");
    });
}

// Opens the dialog on the lists as they are now. They are copied, so an apply that runs while the
// dialog is open does not change the tiles under the user's hand.
void TransferQueue::fulfil(const api::TransferView &transfer)
{
    platform::ProviderContainer *container = &m_container;
    const QList<api::FloorTable> tables = m_tables;
    const QList<api::FloorSection> sections = m_sections;
    QPointer<QWidget> opener(this);
    pages::showFormDialog(
        this, [container, transfer, tables, sections, opener](kit::DashOverlayRoute *route) {
            return new FulfillDialog(*container, transfer, tables, sections, route, opener);
        });
}

// The base is built before the members, so the frame's title can still read transfer here; only
// afterwards is it moved into m_transfer. The body must use m_transfer, not the parameter.
FulfillDialog::FulfillDialog(platform::ProviderContainer &container, api::TransferView transfer,
                             QList<api::FloorTable> tables, QList<api::FloorSection> sections,
                             kit::DashOverlayRoute *route, QPointer<QWidget> opener)
    : FormDialog(container, route, fulfilForm(), fulfilHost(std::move(opener)),
                 fulfilFrame(container.read(state::tProvider), transfer))
    , m_transfer(std::move(transfer))
    , m_tables(std::move(tables))
    , m_sections(std::move(sections))
{
    const state::Translator t = container.read(state::tProvider);
    // The save captures copies and the container's address, not this. It is a plain function that
    // calls the coroutine, which takes its arguments by value, so the request does not lean on the
    // closure's captures.
    m_spec.save = [container = &container, id = m_transfer.id, tables = m_tables](
                      std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
        // Finds the label for the success message. A body with table_id "t4" and a table t4
        // labelled "12" gives "12"; a missing or unknown id leaves the label empty and does not
        // stop the request.
        QString label;
        if (const auto *table = body.if_contains("table_id"); table && table->is_string())
            for (const api::FloorTable &entry : tables)
                if (entry.id.toStdString() == std::string_view(table->as_string()))
                    label = entry.label;
        return runFulfil(std::move(api), container, id, label, std::move(body));
    };
    // The tiles are the field's editor, under its label and over its refusal.
    auto *frame = new kit::DashFormField;
    frame->setLabel(t(QStringLiteral("floor.freeTable")));
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Past this height the tiles scroll within the field.
    scroll->setMaximumHeight(288);
    m_grid = new QWidget;
    // The layout installs itself on m_grid. refresh reaches it through m_grid->layout(), so it has
    // to exist before the call at the end of the constructor.
    new QVBoxLayout(m_grid);
    m_grid->layout()->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(m_grid);
    frame->setInput(scroll, [](bool) {});
    // The field name table_id is also used in the save above and in choose; the three must agree
    // for the pick to reach the request and a refusal to reach the tiles.
    form()->setEditor(QStringLiteral("table_id"),
                      pages::FormEditor{frame, {}, [frame](const std::optional<QString> &error) {
                                            frame->setErrorText(error);
                                        }});
    refresh();
}

// Tapping works as a toggle. With nothing chosen, "t1" sets m_chosen and the draft to "t1";
// tapping "t1" again clears m_chosen and writes an empty string to the draft; tapping "t2" instead
// replaces the pick.
void FulfillDialog::choose(const QString &tableId)
{
    m_chosen = m_chosen == tableId ? std::nullopt : std::optional<QString>(tableId);
    // The user's pick: the draft holds it, so leaving asks and the check reads it.
    (void)draft().setValue(QStringLiteral("table_id"), m_chosen.value_or(QString()));
    refresh();
}

// Rebuilds all tiles from m_chosen, first from the constructor and then after each pick.
void FulfillDialog::refresh()
{
    const state::Translator t = m_container.read(state::tProvider);
    // A tap reaches this point from inside the tile's own handler, so the tile must not be deleted
    // at once; choose is also still holding a reference to the id stored in that handler.
    while (QLayoutItem *item = m_grid->layout()->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    const QList<api::FloorTable> candidates = transferCandidates(m_transfer, m_tables);
    if (candidates.isEmpty()) {
        auto *none = new kit::DashEmptyState(t(QStringLiteral("floor.noMatchingTables")), {}, {},
                                             nullptr, true);
        none->setObjectName(QStringLiteral("floor-no-candidates"));
        m_grid->layout()->addWidget(none);
    } else {
        std::vector<QWidget *> tiles;
        QPointer<FulfillDialog> self(this);
        for (const api::FloorTable &table : candidates) {
            // Seats come first and the section is added only when the table has one that is in the
            // list: 4 seats in "Terrace" reads as 4, the short word for seats, a dot and
            // "Terrace".
            QString line = QString::number(table.seats) + QLatin1Char(' ')
                           + t(QStringLiteral("floor.seatsShort"));
            for (const api::FloorSection &section : m_sections)
                if (table.sectionId && section.id == *table.sectionId) {
                    line += QStringLiteral(" · ") + section.name;
                    break;
                }
            const QString id = table.id;
            // While nothing is chosen m_chosen is empty and equals no id, so no tile is marked.
            auto *tile = new CandidateTile(table.label, line, m_chosen == id, [self, id] {
                if (self)
                    self->choose(id);
            });
            tile->setObjectName(QStringLiteral("floor-candidate-") + id);
            tiles.push_back(tile);
        }
        // The function is passed rather than a number, so the column count is not fixed here.
        m_grid->layout()->addWidget(new kit::OpsEqualRow(std::move(tiles), fulfilColumns));
    }
}

} // namespace velto::floor

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kFulfilTransferOpens("floor-fulfil-dialog", "/floor",
                                                        "floor-fulfil", "branch");

} // namespace
