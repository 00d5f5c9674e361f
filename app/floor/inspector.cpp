/*
 * Shows the floor's selected tables with their label, seats, shape and rotation, sends the edits,
 * and draws a table's history. `FloorInspector::apply` stores a new spec, folds what it shows into
 * one string and rebuilds only when that string differs; the two history widgets guard their
 * redraws the same way. Label, seats and shape edits end in `patch`, which sends a request
 * detached from the widget, hands on the new `updatedAt` and then marks the floor stale, while
 * rotation goes to the spec's callback. A history can also be opened by section and label:
 * `floorTableIdOf` finds the id first, then a `TableHistoryPanel` watches that table's history.
 */
#include "floor/inspector.h"

#include "floor/chrome.h"

#include "floor/data/floor_queries.h"
#include "floor/data/forms.h"
#include "floor/data/layout.h"

#include "platform/future.h"
#include "selling/data/labels.h"
#include "selling/data/tables.h"
#include "selling/people.h"

#include "pages/read_mark.h"

#include "state/errors/request_error.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/foundation/styled_label.h"
#include "kit/more_row.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/data/stale_paths.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QAccessible>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <QCoroTask>

#include <cmath>

namespace velto::floor {

namespace {

QLabel *plainLabel(const QString &text, const design::VeltoTextStyle &style, bool muted = false,
                   QWidget *parent = nullptr)
{
    // Without a parent the label belongs to nobody until a layout with a parent widget takes it
    // in, so a caller must place each label it makes.
    auto *label = new QLabel(text, parent);
    label->setFont(style.font());
    // A table or section named in Latin starts where an Arabic inspector reads from.
    kit::dashKeepAtStart(label);
    if (muted) {
        QPalette palette = label->palette();
        // `QLabel` paints its text in the `WindowText` role, so this one role is enough to mute
        // it.
        palette.setColor(QPalette::WindowText, design::VeltoTheme::of(label).colors().textMuted);
        label->setPalette(palette);
    }
    return label;
}

QFrame *rule()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setObjectName(QStringLiteral("floor-rule"));
    return line;
}

// Puts a small muted caption over `child`. The returned box becomes the child's parent through the
// layout, so deleting the box deletes the child too.
QWidget *labelled(const QString &label, QWidget *child)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *text = plainLabel(label, design::DashType::small(), true);
    text->setAccessibleName(QString());
    column->addWidget(text);
    column->addWidget(child);
    return box;
}

// Halves go up, also below zero: 2.5 gives floor(3.0) = 3 and -2.5 gives floor(-2.0) = -2, where
// `std::round` would give -3. Half a unit thus shifts the same way on both sides of zero.
qint64 roundHalfUp(double value)
{
    return qint64(std::floor(value + 0.5));
}

// Runs apart from the inspector, which may be gone before the answer comes: hence the `QPointer`,
// and arguments taken by value, which the coroutine keeps across the wait. A refusal ends in a
// toast and leaves the floor unmarked; success marks it stale even without an inspector.
QCoro::Task<> runPatch(QPointer<FloorInspector> inspector, platform::ProviderContainer *container,
                       QString tableId, api::UpdateFloorTableRequest request,
                       std::function<void(const QString &, const api::ApiDateTime &)> adoptToken)
{
    // The translator and the marker are made before the wait, so the code after `co_await` no
    // longer goes through the `container` pointer itself.
    const state::Translator t = container->read(state::tProvider);
    const state::StaleMarker floorStale(*container, stale::floor());
    try {
        const api::FloorTable updated = co_await container->read(state::apiProvider)
                                            ->reservations()
                                            .updateFloorTable(tableId, std::move(request));
        // The new `updatedAt` is handed over before the floor is marked stale, so the holder has
        // it before the marking can set off a new read.
        if (adoptToken)
            adoptToken(updated.id, updated.updatedAt);
    } catch (...) {
        // The toast needs a living widget to attach to; once the inspector is gone the failure is
        // dropped in silence.
        if (inspector)
            kit::DashToast::error(inspector, state::requestErrorText(std::current_exception(), t));
        co_return;
    }
    floorStale();
}

} // namespace

// A text input that reports its text on Enter or on losing focus rather than at each key.
// `m_value` is the last value given from outside, `m_draft` what is typed, and `m_committed` the
// draft last reported, which stops the same draft from being sent twice.
CommitInput::CommitInput(const QString &value, std::function<void(const QString &)> onCommit,
                         const QString &accessibleLabel, bool numeric, QWidget *parent)
    : QWidget(parent)
    , m_value(value)
    , m_draft(value)
    , m_onCommit(std::move(onCommit))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_input = new kit::DashTextInput(value);
    m_input->setLabel(accessibleLabel);
    m_input->setAccessibleName(accessibleLabel);
    // Digits keep their left-to-right order in a right-to-left layout as well.
    if (numeric)
        m_input->setTextDirection(Qt::LeftToRight);
    m_input->setOnChanged([this](const QString &text) {
        m_draft = text;
        if (m_onChange)
            m_onChange();
    });
    m_input->setOnSubmitted([this](const QString &) { commit(); });
    // Gaining focus forgets the last report, so a draft that was refused can be sent again by
    // entering the input and leaving it, with no retyping. Losing focus commits.
    m_input->setOnFocusChange([this](bool focused) {
        if (focused)
            m_committed.reset();
        else
            commit();
    });
    layout->addWidget(m_input);
}

void CommitInput::setValue(const QString &value)
{
    // The same value again leaves the draft alone, so a rebuild with unchanged data does not wipe
    // what the user is typing. A different value replaces the draft, typed or not.
    if (value == m_value)
        return;
    m_value = value;
    m_draft = value;
    m_committed.reset();
    m_input->setValue(value);
}

void CommitInput::setInvalid(bool invalid)
{
    m_input->setInvalid(invalid);
}

void CommitInput::commit()
{
    // Enter followed by a loss of focus would otherwise report twice. With the value "4" and "6"
    // typed, Enter reports "6" and stores it in `m_committed`; the focus loss then finds the draft
    // equal to it and stops. A draft typed back to "4" is not reported at all.
    if (m_draft == m_value || m_draft == m_committed)
        return;
    // Stored before the callback runs, so a commit set off from inside the callback, such as by a
    // focus change, finds the draft already reported.
    m_committed = m_draft;
    if (m_onCommit)
        m_onCommit(m_draft);
}

TableHistoryPanel::TableHistoryPanel(platform::ProviderContainer &container, FloorHistoryKey key,
                                     selling::CustomerLinkControl control, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_key(std::move(key))
    , m_control(std::move(control))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("floor-history"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(8);
    // Over the figures: kept from an earlier answer once read again in vain.
    outer->addWidget(new pages::ReadMarkLine(
        container,
        [this] { return std::vector<pages::ShownRead>{floorTableHistoryProvider(m_key)}; }, this));
    // The changing content has a layout of its own inside `outer`, so clearing it in `apply`
    // leaves the read mark above in place.
    m_layout = new QVBoxLayout;
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
    outer->addLayout(m_layout);
    // The watcher's callback runs `apply` on later changes; this first call draws the panel and
    // starts the watching, since the `watch` calls are made in there.
    apply();
}

void TableHistoryPanel::apply()
{
    // Everything is watched before the first early return, so each pass follows the language, the
    // format and the history whichever state it ends up drawing.
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const auto history = m_watcher.watch(floorTableHistoryProvider(m_key));
    // Waiting means a read under way with no value to show, and either no error yet or a retry
    // after one. A refresh over an existing value is not waiting: the old figures stay up
    // meanwhile.
    const bool waiting
        = history.isLoading() && !history.value() && (!history.hasError() || history.isRetrying());
    // An answer read again in vain stays under the line's mark, where the failure took it away.
    const bool failed = !history.value();
    // `failed` only says that there is no value, so it is also true while waiting; that is why the
    // waiting branch below must come before the failed one.
    QString shown = t.language() + QString::number(waiting) + QString::number(failed);
    if (const auto *value = history.value())
        shown += value->toString();
    if (shown == m_shown)
        return;
    m_shown = shown;
    // `takeAt` hands over the layout item, which must be deleted here, while the widget goes
    // through `deleteLater` because this pass may have been started by an event of that very
    // widget. The loop reaches widgets only: whatever is added to `m_layout` must be a widget, not
    // a bare nested layout, whose labels would stay behind.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    // A history over a period the caller chose (the operations report's table sheet) waits in
    // figure-high bars and says its own period when empty; the floor's own is the last 30 days.
    const bool overPeriod = !m_key.from.isEmpty();
    if (waiting) {
        const int high = overPeriod ? 64 : 14;
        m_layout->addWidget(kit::dashSkeleton(std::nullopt, high, overPeriod ? 8 : 4));
        m_layout->addWidget(kit::dashSkeleton(std::nullopt, high, overPeriod ? 8 : 4));
        return;
    }
    if (failed) {
        auto *text = selling::mutedText(t(QStringLiteral("floor.history.failed")));
        text->setObjectName(QStringLiteral("floor-history-failed"));
        m_layout->addWidget(text);
        return;
    }
    const api::TableHistory &value = *history.value();
    if (value.sittings.isEmpty()) {
        auto *text = selling::mutedText(t(overPeriod ? QStringLiteral("floor.history.emptyPeriod")
                                                     : QStringLiteral("floor.history.empty")));
        text->setObjectName(QStringLiteral("floor-history-empty"));
        m_layout->addWidget(text);
        return;
    }
    const auto figure = [](const QString &label, const QString &text) {
        return new selling::StatBox(label, text);
    };
    // The two rows of figures sit in one widget, so that the clearing loop above removes them
    // together.
    auto *grid = new QWidget;
    auto *rows = new QVBoxLayout(grid);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    auto *first = new QHBoxLayout;
    first->setSpacing(8);
    first->addWidget(
        figure(t(QStringLiteral("floor.history.takings")), format.fmtMoney(value.totalMinor)), 1);
    first->addWidget(
        figure(t(QStringLiteral("floor.history.avgBill")), format.fmtMoney(value.averageBillMinor)),
        1);
    auto *second = new QHBoxLayout;
    second->setSpacing(8);
    second->addWidget(figure(t(QStringLiteral("floor.history.avgStay")),
                             selling::fmtStay(format, value.averageMinutes)),
                      1);
    // Two places at most, as the operations report shows a table's turns a day.
    state::NumberOptions twoPlaces;
    twoPlaces.maxDp = 2;
    // The answer carries turns a day in hundredths: 137 is shown as 1.37. The division is done in
    // `double`, as an integer one would cut it to 1.
    second->addWidget(figure(t(QStringLiteral("floor.history.turns")),
                             format.fmtNumber(double(value.turnsPerDayX100) / 100.0, twoPlaces)),
                      1);
    rows->addLayout(first);
    rows->addLayout(second);
    m_layout->addWidget(grid);
    m_layout->addWidget(
        plainLabel(t(QStringLiteral("floor.history.bills")), design::DashType::smallStrong()));
    // The table's first sittings of the answer; the rest are told in one line.
    const qsizetype shownSittings = kit::dashRowsShown(value.sittings.size());
    for (qsizetype i = 0; i < shownSittings; ++i) {
        const api::TableSitting &sitting = value.sittings[i];
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("floor-sitting"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 4, 0, 4);
        auto *who = new QVBoxLayout;
        who->setSpacing(2);
        // A blank or missing customer name falls back to the ticket reference, and a missing
        // reference to a dash, so the row keeps a first line.
        const QString name = sitting.customerName.value_or(QString()).trimmed();
        if (!name.isEmpty())
            // At the start like a ticket reference; the column would centre the link.
            who->addWidget(new selling::CustomerLink(name, sitting.customerId, m_control), 0,
                           Qt::AlignLeading);
        else
            who->addWidget(plainLabel(sitting.ticketRef.value_or(QStringLiteral("—")),
                                      design::DashType::body()));
        QStringList parts{selling::fmtStay(format, sitting.minutes)};
        // Covers are told only above zero. `value_or(0)` also screens out a missing count, which
        // makes the dereference below valid.
        if (sitting.guestCount.value_or(0) > 0)
            parts << countText(t, QStringLiteral("floor.history.covers"), *sitting.guestCount);
        who->addWidget(selling::mutedText(parts.join(QStringLiteral(" · "))));
        line->addLayout(who, 1);
        // A sitting with a total shows the money. Without one its status decides: "open" and
        // "ready" count as still open, and whatever else is shown as voided.
        if (sitting.totalAmount) {
            line->addWidget(plainLabel(state::ltr(format.fmtMoney(*sitting.totalAmount)),
                                       design::DashType::mono()));
        } else {
            const bool live = sitting.status == QLatin1String("open")
                              || sitting.status == QLatin1String("ready");
            line->addWidget(new kit::DashStatusPill(
                t(live ? QStringLiteral("floor.history.stillOpen")
                       : QStringLiteral("floor.history.voided")),
                live ? design::DashTone::Accent : design::DashTone::Danger));
        }
        m_layout->addWidget(row);
        // Rules go between rows, not after the last: with three rows shown, `i + 1 < 3` holds for
        // the first two only.
        if (i + 1 < shownSittings)
            m_layout->addWidget(rule());
    }
    // The line tells how many sittings were left out: if 10 of 12 are shown, it speaks of 2.
    if (shownSittings < value.sittings.size())
        m_layout->addWidget(new kit::DashMoreRow(
            state::moreRowsText(format, t, value.sittings.size() - shownSittings)));
}

FloorInspector::FloorInspector(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
{
    setObjectName(QStringLiteral("floor-inspector"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(16, 16, 16, 16);
    m_layout->setSpacing(12);
}

// The spec is stored even when nothing is redrawn, because the buttons and commits read `m_spec`
// at the moment they run and so use the newest callbacks. Whatever a rebuild displays must also go
// into `shown`, or a change in it would not appear.
void FloorInspector::apply(Spec spec)
{
    m_spec = std::move(spec);
    const state::Translator t = m_container.read(state::tProvider);
    QStringList shown{t.language(), QString::number(m_spec.editing)};
    for (const api::FloorTable &table : m_spec.selected) {
        // `geoOf`, where set, overrides the table's own geometry, so a change it reports alone is
        // enough to redraw the angle and the position. The same fallback is used wherever geometry
        // is shown below.
        const GeoItem g = m_spec.geoOf ? m_spec.geoOf(table) : GeoItem::of(table);
        shown << table.toString() << g.toString();
    }
    for (const api::FloorSection &section : m_spec.sections)
        shown << section.id + section.name;
    if (m_spec.ticket)
        shown << m_spec.ticket->toString();
    shown << QString::number(m_spec.control.enabled) << QString::number(m_seatsError);
    // The separator keeps neighbouring parts apart: without it "ab" and "c" would join to the same
    // key as "a" and "bc".
    const QString key = shown.join(QChar(0x1F));
    if (key == m_shown)
        return;
    m_shown = key;
    rebuild();
}

// The label and seats inputs of the one table selected, with the seats' refusal under them.
void FloorInspector::buildLabelSeatsRow(const api::FloorTable &table, const state::Translator &t)
{
    // Made without a parent on purpose: `rebuild` tells from the parent whether the row still has
    // to be put into the layout.
    m_row = new QWidget;
    m_row->setObjectName(QStringLiteral("floor-label-seats-") + table.id);
    auto *rowColumn = new QVBoxLayout(m_row);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    auto *inputs = new QHBoxLayout;
    m_label = new CommitInput(
        table.label, [this](const QString &text) { commitLabel(text); },
        t(QStringLiteral("floor.tableLabel")), false);
    m_label->setObjectName(QStringLiteral("floor-label-") + table.id);
    inputs->addWidget(labelled(t(QStringLiteral("floor.tableLabel")), m_label), 1, Qt::AlignTop);
    m_seats = new CommitInput(
        QString::number(table.seats), [this](const QString &text) { commitSeats(text); },
        t(QStringLiteral("floor.seats")), true);
    m_seats->setObjectName(QStringLiteral("floor-seats-") + table.id);
    // The first edit after a refusal takes the message away, before the new text is judged at the
    // next commit. Clearing `m_seatsError` also lets a second refusal be announced again.
    m_seats->setOnChange([this] {
        if (!m_seatsError)
            return;
        m_seatsError = false;
        m_seats->setInvalid(false);
        m_seatsMessage->hide();
    });
    auto *seatsBox = labelled(t(QStringLiteral("floor.seats")), m_seats);
    seatsBox->setFixedWidth(72);
    inputs->addWidget(seatsBox, 0, Qt::AlignTop);
    rowColumn->addLayout(inputs);
    auto *message = plainLabel(t(QStringLiteral("floor.errSeats")), design::DashType::small());
    QPalette palette = message->palette();
    palette.setColor(QPalette::WindowText, design::VeltoTheme::of(this).colors().errorText());
    message->setPalette(palette);
    message->setObjectName(QStringLiteral("floor-seats-error"));
    // The message is built once, hidden, and from then on only shown or hidden, so `commitSeats`
    // can bring it up without a rebuild, which would disturb the input in use.
    message->hide();
    m_seatsMessage = message;
    rowColumn->addWidget(message);
}

// The rotation's buttons either side of the angle, which only one table selected has.
QHBoxLayout *FloorInspector::rotationRow(const state::Translator &t, bool one)
{
    auto *rotation = new QHBoxLayout;
    rotation->addWidget(plainLabel(t(QStringLiteral("floor.rotation")), design::DashType::body()),
                        1);
    auto *ccw = new kit::DashIconButton(QStringLiteral("rotate-ccw"),
                                        t(QStringLiteral("floor.rotateCcw")));
    ccw->setObjectName(QStringLiteral("floor-rotate-ccw"));
    // The turn is handed to the spec's `rotate` in steps of 15 degrees, not sent through `patch`.
    // The callback is looked up at the press, so a later spec's one is used.
    ccw->setAction([this] {
        if (m_spec.rotate)
            m_spec.rotate(-15);
    });
    ccw->setPressEnabled(m_spec.editing);
    rotation->addWidget(ccw);
    // The angle is normalized first and then rounded: 44.6 gives floor(45.1) and shows as 45°.
    // Several tables may differ, so they get a dash.
    const QString angle
        = one ? QString::number(
                    roundHalfUp(normalizeAngle((m_spec.geoOf ? m_spec.geoOf(m_spec.selected.front())
                                                             : GeoItem::of(m_spec.selected.front()))
                                                   .rot)))
                    + QStringLiteral("°")
              : QStringLiteral("—");
    auto *angleLabel = plainLabel(state::ltr(angle), design::DashType::mono());
    angleLabel->setObjectName(QStringLiteral("floor-angle"));
    // A fixed width keeps the two buttons from moving as the angle goes from one digit to three.
    angleLabel->setFixedWidth(52);
    angleLabel->setAlignment(Qt::AlignCenter);
    rotation->addWidget(angleLabel);
    auto *cw
        = new kit::DashIconButton(QStringLiteral("rotate-cw"), t(QStringLiteral("floor.rotateCw")));
    cw->setObjectName(QStringLiteral("floor-rotate-cw"));
    cw->setAction([this] {
        if (m_spec.rotate)
            m_spec.rotate(15);
    });
    cw->setPressEnabled(m_spec.editing);
    rotation->addWidget(cw);
    return rotation;
}

// Replaces `m_top` and `m_body` and keeps the label and seats row between them alive for as long
// as the one selected table has the same id. The layout's order is top, row, body, and the insert
// positions below depend on it.
void FloorInspector::rebuild()
{
    const state::Translator t = m_container.read(state::tProvider);
    const bool one = m_spec.selected.size() == 1;
    // The label and seats row keeps its drafts while the same table stays selected.
    const QString rowTable = one ? m_spec.selected.front().id : QString();
    // An empty id stands for none or several selected, so going from one table to several drops
    // the row too. The seats' refusal belongs to the old table and is dropped with it.
    if (rowTable != m_rowTable) {
        if (m_row)
            m_row->deleteLater();
        m_row = nullptr;
        m_label = nullptr;
        m_seats = nullptr;
        m_seatsError = false;
        m_rowTable = rowTable;
    }
    // The row stays where it is, so that an input keeps its focus while the rest is rebuilt.
    for (QWidget *old : {m_top, m_body})
        if (old)
            old->deleteLater();
    m_top = new QWidget;
    auto *column = new QVBoxLayout(m_top);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The old parts leave the layout only when they are really deleted, so the new top goes in at
    // index 0 and the new body at the end, with the kept row still between them.
    m_layout->insertWidget(0, m_top);
    m_body = new QWidget;
    auto *rest = new QVBoxLayout(m_body);
    rest->setContentsMargins(0, 0, 0, 0);
    rest->setSpacing(12);
    m_layout->addWidget(m_body);

    if (m_spec.selected.isEmpty()) {
        auto *hint = plainLabel(t(m_spec.editing ? QStringLiteral("floor.selectHint")
                                                 : QStringLiteral("floor.lockedHint")),
                                design::DashType::body(), true);
        hint->setWordWrap(true);
        hint->setObjectName(QStringLiteral("floor-inspector-hint"));
        column->addWidget(hint);
        return;
    }
    qint64 seats = 0;
    for (const api::FloorTable &table : m_spec.selected)
        seats += table.seats;
    auto *header = new QHBoxLayout;
    auto *title = plainLabel(
        one ? m_spec.selected.front().label
            : countText(t, QStringLiteral("floor.selectedCount"), m_spec.selected.size()),
        design::DashType::bodyStrong());
    title->setObjectName(QStringLiteral("floor-inspector-title"));
    header->addWidget(title, 1, Qt::AlignBaseline);
    auto *total = plainLabel(countText(t, QStringLiteral("floor.seatsTotal"), seats),
                             design::DashType::small(), true);
    total->setObjectName(QStringLiteral("floor-inspector-seats"));
    header->addWidget(total, 0, Qt::AlignBaseline);
    column->addLayout(header);

    if (!one) {
        auto *multi
            = plainLabel(t(QStringLiteral("floor.multiHint")), design::DashType::body(), true);
        multi->setWordWrap(true);
        column->addWidget(multi);
    } else {
        const api::FloorTable table = m_spec.selected.front();
        // The row is made only for a newly selected table. For a kept one, the `setValue` calls
        // below bring in values changed elsewhere and leave the drafts alone when nothing changed.
        if (!m_row)
            buildLabelSeatsRow(table, t);
        m_label->setValue(table.label);
        m_seats->setValue(QString::number(table.seats));
        // The refusal is put back on each pass, so a rebuild for some other reason does not hide
        // it while the count still stands refused.
        m_seats->setInvalid(m_seatsError);
        m_seatsMessage->setVisible(m_seatsError);
        // True only for a row just built. Inserting a kept row again would take it out of its
        // place and could cost the input its focus.
        if (m_row->parentWidget() != this)
            m_layout->insertWidget(1, m_row);
        // From here on things go under the kept row, into the body, instead of into the top part.
        column = rest;

        auto *shape = new kit::DashSegmentedControl(
            {kit::dashOption(QStringLiteral("rect"), t(QStringLiteral("floor.shapeRect"))),
             kit::dashOption(QStringLiteral("circle"), t(QStringLiteral("floor.shapeCircle")))});
        shape->setObjectName(QStringLiteral("floor-shape"));
        shape->setExpand(true);
        shape->setValue(table.shape);
        shape->setControlEnabled(m_spec.editing);
        // The table is captured by copy, as `m_spec` may have been replaced by the time the user
        // picks a shape. Picking the current shape sends nothing.
        shape->setOnChanged([this, table](const QVariant &value) {
            if (value.toString() == table.shape)
                return;
            api::UpdateFloorTableRequest request;
            request.shape = value.toString();
            patch(table, std::move(request));
        });
        column->addWidget(labelled(t(QStringLiteral("floor.shape")), shape));

        const GeoItem g = m_spec.geoOf ? m_spec.geoOf(table) : GeoItem::of(table);
        // Position, then size, each rounded for display only: 120.4, 79.5, 80 and 60 read "120, 80
        // · 80×60". `ltr` keeps that order inside right-to-left text.
        auto *geometry = plainLabel(state::ltr(QStringLiteral("%1, %2 · %3×%4")
                                                   .arg(roundHalfUp(g.x))
                                                   .arg(roundHalfUp(g.y))
                                                   .arg(roundHalfUp(g.w))
                                                   .arg(roundHalfUp(g.h))),
                                    design::DashType::mono(), true);
        geometry->setObjectName(QStringLiteral("floor-geometry"));
        column->addWidget(geometry);
        // The name stays "unassigned" both for a table without a section and for one whose section
        // id is not in the list.
        QString sectionName = t(QStringLiteral("floor.unassigned"));
        for (const api::FloorSection &section : m_spec.sections)
            if (table.sectionId && section.id == *table.sectionId) {
                sectionName = section.name;
                break;
            }
        auto *section = plainLabel(sectionName, design::DashType::small(), true);
        section->setObjectName(QStringLiteral("floor-section-name"));
        column->addWidget(section);
    }

    column = rest;
    column->addWidget(rule());
    auto *rotation = rotationRow(t, one);
    column->addLayout(rotation);

    // The sitting and the history belong to one table, so a selection of several ends with the
    // rotation.
    if (!one)
        return;
    const api::FloorTable &table = m_spec.selected.front();
    // Shown only for a ticket with a customer name that is not empty; the test also makes the
    // dereference of the name below valid.
    if (m_spec.ticket && !m_spec.ticket->customerName.value_or(QString()).isEmpty()) {
        column->addWidget(rule());
        auto *sitting = new QHBoxLayout;
        sitting->addWidget(
            plainLabel(t(QStringLiteral("floor.sittingNow")), design::DashType::body()), 1);
        auto *link = new selling::CustomerLink(*m_spec.ticket->customerName,
                                               m_spec.ticket->customerId, m_spec.control);
        link->setObjectName(QStringLiteral("floor-sitting-now"));
        sitting->addWidget(link);
        column->addLayout(sitting);
    }
    column->addWidget(rule());
    column->addWidget(
        plainLabel(t(QStringLiteral("floor.history.title")), design::DashType::bodyStrong()));
    // Both ends of the period are left empty, which the panel takes as the floor's own history
    // rather than a chosen period.
    column->addWidget(
        new TableHistoryPanel(m_container, FloorHistoryKey{table.id, {}, {}}, m_spec.control));
}

// Finds a table by the names a reader sees, as the caller has no id. A table with no section, or
// with one the list lacks, counts as having an empty section name. If "Terrace" holds two tables
// "T4", `matches` ends at 2 and the result is empty, the same as for no match.
QString floorTableIdOf(const QList<api::FloorTable> &tables,
                       const QList<api::FloorSection> &sections, const QString &section,
                       const QString &label)
{
    QHash<QString, QString> nameOf;
    for (const api::FloorSection &entry : sections)
        nameOf.insert(entry.id, entry.name);
    QString id;
    int matches = 0;
    for (const api::FloorTable &table : tables) {
        const QString named = table.sectionId ? nameOf.value(*table.sectionId) : QString();
        if (table.label == label && named == section) {
            id = table.id;
            ++matches;
        }
    }
    // Two tables of one name in one section cannot be told apart: neither is shown.
    return matches == 1 ? id : QString();
}

void warmFloorTableHistory(platform::ProviderContainer &container,
                           const shell::TableHistoryTarget &target)
{
    // Only what is already read: a warm-up asks for no tables of its own.
    const auto &tablesOf = selling::floorTablesProvider(target.branchId);
    const auto &sectionsOf = selling::floorSectionsProvider(target.branchId);
    // Tested before reading, since reading a provider that does not exist yet would create it and
    // start its request.
    if (!container.exists(tablesOf) || !container.exists(sectionsOf))
        return;
    const auto tables = container.read(tablesOf);
    const auto sections = container.read(sectionsOf);
    if (!tables.value() || !sections.value())
        return;
    const QString id
        = floorTableIdOf(*tables.value(), *sections.value(), target.section, target.label);
    // The key must be made up exactly as in `FloorTableHistory::apply`, or the panel would look
    // under another key and the warmed answer would go unused.
    if (!id.isEmpty())
        state::DashPrefetcher(container).warm(
            floorTableHistoryProvider(FloorHistoryKey{id, target.from, target.to}));
}

FloorTableHistory::FloorTableHistory(platform::ProviderContainer &container,
                                     shell::TableHistoryTarget target, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_target(std::move(target))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("floor-table-history"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    apply();
}

// Turns the target's names into an id and redraws only when the waiting state or the id changes.
// Tables read again that lead to the same id leave the panel as it is: "1|" while waiting becomes,
// say, "0|t7" once and then stays.
void FloorTableHistory::apply()
{
    const auto tables = m_watcher.watch(selling::floorTablesProvider(m_target.branchId));
    const auto sections = m_watcher.watch(selling::floorSectionsProvider(m_target.branchId));
    const bool waiting = state::awaitingFirst(tables) || state::awaitingFirst(sections);
    // The id is looked up only with both lists at hand; with the tables alone, each one would seem
    // to have no section.
    const QString id
        = !waiting && tables.value() && sections.value()
              ? floorTableIdOf(*tables.value(), *sections.value(), m_target.section, m_target.label)
              : QString();
    const QString shown = QString::number(waiting) + u'|' + id;
    if (shown == m_shown)
        return;
    m_shown = shown;
    m_tableId = id;
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    if (waiting) {
        m_layout->addWidget(kit::dashSkeleton(std::nullopt, 128, 8));
        return;
    }
    if (id.isEmpty()) {
        auto *gone = selling::mutedText(m_target.goneText);
        gone->setObjectName(QStringLiteral("floor-table-gone"));
        m_layout->addWidget(gone);
        return;
    }
    m_layout->addWidget(new TableHistoryPanel(
        m_container, FloorHistoryKey{id, m_target.from, m_target.to},
        selling::customerSheetControlOr(this, m_container, m_target.openCustomer,
                                        m_target.warmCustomer)));
}

void FloorInspector::commitLabel(const QString &text)
{
    // An empty label is not sent, and the draft stays in the input. The label goes out trimmed, so
    // " T4 " is saved as "T4".
    if (text.trimmed().isEmpty() || m_spec.selected.size() != 1)
        return;
    api::UpdateFloorTableRequest request;
    request.label = text.trimmed();
    patch(m_spec.selected.front(), std::move(request));
}

void FloorInspector::commitSeats(const QString &text)
{
    if (m_spec.selected.size() != 1)
        return;
    // An emptied input is no count, unlike the add-table dialog's.
    const auto seats = text.trimmed().isEmpty() ? std::nullopt : parseSeats(text);
    // Worked out before `m_seatsError` is overwritten, so the alert is raised only on the step
    // from accepted to refused. An input left empty twice without an edit in between is announced
    // once.
    const bool newly = !seats && !m_seatsError;
    m_seatsError = !seats;
    m_seats->setInvalid(m_seatsError);
    m_seatsMessage->setVisible(m_seatsError);
    if (newly) {
        // A live region: the refusal is read out as it appears.
        QAccessibleEvent alert(m_seatsMessage, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
    if (!seats)
        return;
    api::UpdateFloorTableRequest request;
    request.seats = *seats;
    patch(m_spec.selected.front(), std::move(request));
}

// The request holds only the field its caller filled in. The table id and `adoptToken` are copied
// now, so a selection changed during the wait does not redirect the answer.
void FloorInspector::patch(const api::FloorTable &table, api::UpdateFloorTableRequest request)
{
    platform::runDetached(runPatch(QPointer<FloorInspector>(this), &m_container, table.id,
                                   std::move(request), m_spec.adoptToken),
                          "change the table");
}

} // namespace velto::floor
