// The builder's layout and what it shows on each change: the header, the overtaken banner, the
// toolbar, the canvas area (loading, failed, the setup picker or the canvas), the inspector, and
// the cards the canvas draws.
#include "admin/builder/builder_editor.h"

#include "admin/builder/builder_toolbar.h"
#include "admin/builder/canvas/builder_canvas.h"
#include "admin/builder/canvas/link_legend.h"
#include "admin/data/admin_errors.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"
#include "kit/page.h"
#include "kit/tinted_box.h"
#include "pages/form_view.h"
#include "pages/read_mark.h"

#include "admin/data/plan_queries.h"
#include "admin/data/plan_words.h"
#include "design/icons.h"
#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"
#include "state/branch_plan/geometry.h"
#include "state/branch_plan/presence.h"
#include "state/branch_plan/presets.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include <QChildEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace velto::admin {

namespace {

using design::DashType;
using design::VeltoColors;
using design::VeltoSpace;

// Compared with the window's width, not the page's: at 1280 the inspector stands beside the
// canvas, at 1279 under it.
constexpr int kLayoutWideWidth = 1280;
constexpr int kLayoutInspectorWidth = 340;
// A window 640 wide pairs the setup cards in two columns; at 639 they stand in one.
constexpr int kPickerTwoColumns = 640;

// A bordered surface: the plan's card, the floating legend and counts.
class BuilderSurface : public QWidget
{
public:
    explicit BuilderSurface(bool translucent, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_translucent(translucent)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        const VeltoColors &colors = VeltoColors::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = colors.surface;
        if (m_translucent)
            fill.setAlphaF(0.92);
        // A one-pixel pen is centred on its path, so the box is drawn half a pixel inside the
        // edge: at a width of 100 it runs from 0.5 to 99.5 and the line fills whole pixels instead
        // of blurring over two.
        painter.setPen(QPen(colors.border, 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                                design::VeltoRadius::lg, design::VeltoRadius::lg);
    }

private:
    bool m_translucent;
};

// The plan's card: its content is clipped to the rounded box and the border drawn over it, where
// the canvas and the inspector, square, painted over the corners' border.
class BuilderClippedCard : public BuilderSurface
{
public:
    explicit BuilderClippedCard(QWidget *parent)
        : BuilderSurface(false, parent)
    {
        // The border is a child widget, as a parent paints before its children and could not draw
        // over the canvas. It is in no layout; resizeEvent() gives it its size.
        m_border = new Border(this);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        BuilderSurface::resizeEvent(event);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), design::VeltoRadius::lg, design::VeltoRadius::lg);
        // A mask clips child widgets too, which a clip in paintEvent() would not. It is fixed in
        // pixels once set, so it has to be made again at each new size.
        setMask(QRegion(box.toFillPolygon().toPolygon()));
        m_border->setGeometry(rect());
        m_border->raise();
    }
    void childEvent(QChildEvent *event) override
    {
        // Making the border sends this event as well, before m_border is assigned, which is why
        // the pointer is tested below.
        BuilderSurface::childEvent(event);
        // Stays over whatever the card is given later.
        if (event->added() && m_border)
            m_border->raise();
    }

private:
    class Border : public QWidget
    {
    public:
        explicit Border(QWidget *parent)
            : QWidget(parent)
        {
            // The border covers the whole card, so without this it would take the presses meant
            // for the toolbar, canvas and inspector under it.
            setAttribute(Qt::WA_TransparentForMouseEvents);
        }

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(VeltoColors::of(this).border, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                                    design::VeltoRadius::lg, design::VeltoRadius::lg);
        }
    };

    Border *m_border = nullptr;
};

// A setup's glyph on a 40 × 40 tile, in the tone of the canvas cards' own tiles.
class SetupGlyphTile : public QWidget
{
public:
    SetupGlyphTile(QString icon, QWidget *parent)
        : QWidget(parent)
        , m_icon(std::move(icon))
    {
        setFixedSize(40, 40);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const VeltoColors &colors = VeltoColors::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.inkSoft);
        painter.drawRoundedRect(QRectF(rect()), design::VeltoRadius::md, design::VeltoRadius::md);
        // The 20-pixel icon is centred on the tile: 10 + 20 + 10 = 40.
        design::paintVeltoIcon(painter, QRectF(10, 10, 20, 20), m_icon, colors.ink, colors.inkSoft,
                               false);
    }

private:
    QString m_icon;
};

// A press on any of them, a button's too, is also seen by the builder, which takes the keyboard.
void seePressesIn(QWidget *root, QObject *builder)
{
    root->installEventFilter(builder);
    // Reaches the descendants that exist at the time of the call, so it has to run after the
    // widget is fully built; a child added later would go unseen.
    for (QWidget *child : root->findChildren<QWidget *>())
        child->installEventFilter(builder);
}

// The one measure behind every width threshold here. refreshContent() records the picker's column
// count from it and setupPicker() lays the cards out from it, so both must keep asking the same
// question.
int windowWidthOf(const QWidget *widget)
{
    const QWidget *window = widget->window();
    return window ? window->width() : widget->width();
}

} // namespace

// Makes the widgets once and leaves them without a plan: refresh() returns early until m_scaffold
// is set at the end of this method, and later calls fill in what is shown. The words and colours
// read here go into the widgets as they are; refreshContent() does not set the banner's text, the
// canvas labels or the divider's colour again.
void BranchBuilder::build()
{
    const state::Translator t = m_container.read(state::tProvider);
    auto *body = new QWidget;
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(VeltoSpace::lg);

    // The overtaken banner's strip, in the warning's soft tone so it stands apart from the page.
    m_banner = new kit::DashPaintedBox([](const VeltoColors &c) { return c.warningSoft; }, nullptr,
                                       design::VeltoRadius::md, body);
    m_banner->setObjectName(QStringLiteral("bb-overtaken"));
    // A live region: told when it comes, as another user's save arrives under the edits.
    m_banner->setAccessibleName(t(QStringLiteral("builder.overtaken")));
    m_banner->setAccessibleDescription(QStringLiteral("live"));
    auto *bannerLine = new QHBoxLayout(m_banner);
    bannerLine->setContentsMargins(VeltoSpace::lg, VeltoSpace::md, VeltoSpace::lg, VeltoSpace::md);
    auto *warn = new kit::DashIcon(QStringLiteral("triangle-alert"), 16, m_banner);
    warn->setColor(VeltoColors::of(this).warning);
    bannerLine->addWidget(warn);
    bannerLine->addWidget(kit::plainTextLabel(t(QStringLiteral("builder.overtaken")),
                                              DashType::body(), VeltoColors::of(this).text,
                                              m_banner),
                          1);
    auto *theirs = new kit::DashButton(t(QStringLiteral("builder.reloadTheirs")), m_banner);
    theirs->setObjectName(QStringLiteral("bb-load-theirs"));
    theirs->setVariant(kit::DashButtonVariant::Outline);
    theirs->setButtonSize(kit::DashButtonSize::Compact);
    // No read is started here: the button drops the draft's own edits.
    theirs->setAction([this] { m_draft.discard(); });
    bannerLine->addWidget(theirs);
    bodyColumn->addWidget(m_banner);

    // The plan read's answer stays on screen when a reload fails (presence, cooking counts).
    m_readMark = new pages::ReadMarkLine(
        m_container,
        [this]() -> std::vector<pages::ShownRead> { return {branchPlanProvider(m_branchId)}; },
        body);
    bodyColumn->addWidget(m_readMark);

    m_card = new BuilderClippedCard(body);
    m_card->setObjectName(QStringLiteral("bb-card"));
    auto *cardColumn = new QVBoxLayout(m_card);
    // One pixel on each side keeps the content off the line that the card's border draws.
    cardColumn->setContentsMargins(1, 1, 1, 1);
    cardColumn->setSpacing(0);
    BuilderToolbarActions actions;
    actions.addDevice = [this](const QString &kind) { addDevice(kind); };
    actions.addPrinter = [this](const QString &role) { addPrinter(role); };
    actions.addSection = [this] { addSection(); };
    // Undo and redo go straight to the draft and leave the drawing to its listener, so no refresh
    // is called here.
    actions.undo = [this] { m_draft.undo(); };
    actions.redo = [this] { m_draft.redo(); };
    actions.removeSelected = [this] { removeSelected(); };
    m_toolbar = new BuilderToolbar(t, std::move(actions), m_card);
    cardColumn->addWidget(m_toolbar);

    auto *split = new QWidget(m_card);
    auto *grid = new QGridLayout(split);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    auto *areaHost = new QWidget(split);
    areaHost->installEventFilter(this);
    auto *areaStack = new QGridLayout(areaHost);
    areaStack->setContentsMargins(0, 0, 0, 0);
    areaStack->setSpacing(0);
    m_area = new QStackedWidget(areaHost);
    m_skeleton = new kit::DashSkeleton(std::nullopt, 320, design::VeltoRadius::sm, m_area);
    m_skeleton->setObjectName(QStringLiteral("bb-skeleton"));
    // The first page added to a QStackedWidget becomes the current one, so the skeleton shows
    // until refreshContent() chooses.
    m_area->addWidget(m_skeleton);
    builder::BuilderCanvas::Callbacks callbacks;
    callbacks.onSelect = [this](QSet<QString> keys) { selectKeys(std::move(keys)); };
    callbacks.onSelectLink
        = [this](std::optional<state::PlanLink> link) { selectLink(std::move(link)); };
    callbacks.onGestureStart = [this] { m_draft.beginGesture(); };
    callbacks.onMove = [this](QHash<QString, QPointF> moves) {
        // Not kept past the step: the canvas writes the next step's moves over these.
        m_liveMoves = &moves;
        // The pointer is set before this call and cleared after it because the draft's listeners
        // run inside it: that is when refresh() sees m_liveMoves and takes its short path. It
        // points at this callback's own parameter and would dangle once the callback returns.
        m_draft.liveMove(moves);
        m_liveMoves = nullptr;
    };
    // The drag's steps skipped the checks, card texts, toolbar and inspector. m_liveMoves is null
    // again by now, so this refresh takes the full path and brings them up to date.
    callbacks.onGestureEnd = [this] { refresh(); };
    callbacks.onLink = [this](state::PieceRef from, state::PieceRef to) { link(from, to); };
    callbacks.onRemoveLink = [this](state::PlanLink cut) {
        // Cleared before the change, so that the refresh the change sets off does not hand the
        // canvas a selected link that is no longer in the plan.
        m_selectedLink.reset();
        m_draft.change([cut](const state::PlanPtr &plan) { return state::removeLink(plan, cut); });
    };
    m_canvas = new builder::BuilderCanvas(m_viewport, std::move(callbacks), m_area);
    m_canvas->setObjectName(QStringLiteral("bb-canvas"));
    m_canvas->installEventFilter(this);
    builder::BuilderCanvas::Labels labels;
    labels.canvasLabel = t(QStringLiteral("builder.canvasAria"));
    // The translator is captured by value, as the canvas can ask for a label after build() and its
    // local have gone.
    labels.linkLabel = [t](state::LinkKind kind) { return linkLabel(t, kind); };
    labels.removeLinkLabel = t(QStringLiteral("builder.removeLink"));
    m_canvas->setLabels(std::move(labels));
    m_area->addWidget(m_canvas);
    areaStack->addWidget(m_area, 0, 0);

    m_overlay = new QWidget(areaHost);
    // Holds for the overlay's children too: presses and drags on the legend, the counts and the
    // gap between them reach the canvas underneath. Nothing put in the overlay can be clicked.
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *overlayLine = new QHBoxLayout(m_overlay);
    overlayLine->setContentsMargins(VeltoSpace::lg, VeltoSpace::lg, VeltoSpace::lg, VeltoSpace::lg);
    auto *countsBox = new BuilderSurface(true, m_overlay);
    auto *countsLine = new QHBoxLayout(countsBox);
    countsLine->setContentsMargins(VeltoSpace::md, VeltoSpace::xs, VeltoSpace::md, VeltoSpace::xs);
    m_counts = kit::styledLabel(QString(), DashType::small(), VeltoColors::of(this).textMuted,
                                countsBox);
    m_counts->setObjectName(QStringLiteral("bb-counts"));
    countsLine->addWidget(m_counts);
    auto *legendBox = new BuilderSurface(true, m_overlay);
    auto *legendLine = new QHBoxLayout(legendBox);
    legendLine->setContentsMargins(VeltoSpace::md, VeltoSpace::xs, VeltoSpace::md, VeltoSpace::xs);
    m_legend = new builder::LinkLegend([t](state::LinkKind kind) { return linkLabel(t, kind); },
                                       legendBox);
    m_legend->setObjectName(QStringLiteral("bb-legend"));
    legendLine->addWidget(m_legend);
    overlayLine->addWidget(legendBox, 0, Qt::AlignBottom);
    overlayLine->addStretch(1);
    overlayLine->addWidget(countsBox, 0, Qt::AlignBottom);

    m_inspector = new BuilderInspector(m_container);
    m_inspectorScroll = new QScrollArea(split);
    // The inspector was made without a parent; setWidget() hands its ownership to the scroll area.
    m_inspectorScroll->setWidget(m_inspector);
    m_inspectorScroll->setWidgetResizable(true);
    m_inspectorScroll->setFrameShape(QFrame::NoFrame);
    m_divider = new QWidget(split);
    // A plain child widget paints no background of its own, so the line shows up only when it
    // fills itself from the palette's Window colour.
    m_divider->setAutoFillBackground(true);
    QPalette line = m_divider->palette();
    line.setColor(QPalette::Window, VeltoColors::of(this).border);
    m_divider->setPalette(line);
    // A starting arrangement: refreshContent() takes these three out and places them again for the
    // window's width. The overlay is not placed here at all and gets its cell there.
    grid->addWidget(areaHost, 0, 0);
    grid->addWidget(m_divider, 0, 1);
    grid->addWidget(m_inspectorScroll, 0, 2);
    cardColumn->addWidget(split, 1);
    bodyColumn->addWidget(m_card, 1);

    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("builder.title"));
    header.subtitle = t(QStringLiteral("builder.subtitle"));
    m_scaffold
        = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Full, true, this);
    // The page's form holds no field: the scaffold takes the whole column, its closing stretch
    // none of it.
    form()->hide();
    QVBoxLayout *page = column();
    page->insertWidget(page->count() - 1, m_scaffold, 1);
    // The insert has raised count() by one, so this is still the closing stretch. With two items
    // before, the scaffold goes in at index 1 and the stretch moves to index 2, which is count() -
    // 1 again.
    page->setStretch(page->count() - 1, 0);
}

// Brings the page in line with the draft, in one of two ways: a drag step moves the affected
// cards, anything else runs the checks and rebuilds the header and content. A call made before
// build() has finished, or from inside another refresh, returns at once and is not queued, so code
// that changes state during a refresh must see to it that the same pass shows it.
void BranchBuilder::refresh()
{
    if (m_refreshing || !m_scaffold)
        return;
    // Listeners run synchronously: a refresh that changes state does not start another.
    m_refreshing = true;
    const state::PlanPtr current = plan();
    if (m_liveMoves && m_canvas && m_area->currentWidget() == m_canvas) {
        // A drag step: only the moved cards and their links change; no check reads a position,
        // so the last findings stand. Of the header only the unsaved mark can change.
        if (m_draft.dirty() != m_shownDirty)
            refreshHeader(m_problems);
        // Handing over the moves beside the plan lets the canvas touch just those cards; the full
        // path below gives it the plan alone and new pieces with it.
        m_canvas->setPlan(current, *m_liveMoves);
    } else {
        // Comes before both calls below: the header takes these findings as its argument and
        // refreshContent() reads them from the member. They also serve the drag steps that follow.
        m_problems = state::checkPlan(*current);
        refreshHeader(m_problems);
        refreshContent();
    }
    m_refreshing = false;
}

// Lays out everything under the header from the draft, the selection and two read states: m_answer
// is the newest read, m_view the answer last fed into the draft. It expects m_problems to belong
// to the current plan, which refresh() sees to just before calling it.
void BranchBuilder::refreshContent()
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::PlanPtr current = plan();
    const QList<state::Problem> &problems = m_problems;
    std::vector<builder::PieceView> views = pieces(*current, problems);
    // Asked of the draft itself, since plan() stands in an empty plan when there is none. Without
    // this test a branch still loading would look like one with nothing set up and be offered the
    // picker.
    const bool hasPlan = bool(m_draft.plan());
    const bool picker = hasPlan && views.empty();
    const int width = windowWidthOf(this);
    const bool wide = width >= kLayoutWideWidth;

    m_banner->setVisible(m_draft.overtaken());
    m_bannerSaid.said(m_banner, m_draft.overtaken() ? m_banner->accessibleName() : QString());
    // In edit mode the toolbar still stays away while the setup picker is up, as the picker is
    // then the way to start a plan.
    m_toolbar->setVisible(m_editing && !picker);
    // Removing is on offer for selected pieces and for a selected link alike.
    m_toolbar->setState(m_draft.canUndo(), m_draft.canRedo(),
                        !m_selection.isEmpty() || m_selectedLink.has_value(), width);

    // This cast and the one for areaStack rest on build() having given the split and the canvas
    // host a QGridLayout each; with another kind of layout there, they would be undefined
    // behaviour.
    auto *grid = static_cast<QGridLayout *>(m_inspectorScroll->parentWidget()->layout());
    QWidget *areaHost = m_area->parentWidget();
    // Taking a widget out of the grid neither deletes it nor changes its parent, so the canvas and
    // the inspector keep their state while the arrangement changes.
    grid->removeWidget(areaHost);
    grid->removeWidget(m_divider);
    grid->removeWidget(m_inspectorScroll);
    // The legend and counts float over the wide canvas's margin; on a narrow one, where a fitted
    // plan's margin is thinner than they are tall, they stand in a row of their own under it.
    auto *areaStack = static_cast<QGridLayout *>(areaHost->layout());
    // On the first pass the overlay is in no layout yet, and this does nothing.
    areaStack->removeWidget(m_overlay);
    if (wide)
        areaStack->addWidget(m_overlay, 0, 0, Qt::AlignBottom);
    else
        areaStack->addWidget(m_overlay, 1, 0);
    // Wide: the inspector beside the canvas behind a border on its start side; narrow: under it.
    if (wide) {
        grid->addWidget(areaHost, 0, 0);
        grid->addWidget(m_divider, 0, 1);
        grid->addWidget(m_inspectorScroll, 0, 2);
        // A fixed size sets both the minimum and the maximum, so each arrangement has to lift the
        // limits the other one left. Without the two lines below, a divider fixed at a height of 1
        // while narrow would stay one pixel tall between canvas and inspector.
        m_divider->setFixedWidth(1);
        m_divider->setMinimumHeight(0);
        m_divider->setMaximumHeight(QWIDGETSIZE_MAX);
        m_inspectorScroll->setFixedWidth(kLayoutInspectorWidth);
        m_inspectorScroll->setMinimumHeight(0);
        m_inspectorScroll->setMaximumHeight(QWIDGETSIZE_MAX);
        areaHost->setMinimumHeight(0);
        areaHost->setMaximumHeight(QWIDGETSIZE_MAX);
        // Keeps the card from collapsing on a short page: a window 1000 high asks for at least
        // 600. The narrow arrangement sets this back to 0, as its height comes from the canvas and
        // the inspector.
        m_card->setMinimumHeight(int(window()->height() * 0.6));
    } else {
        grid->addWidget(areaHost, 0, 0);
        grid->addWidget(m_divider, 1, 0);
        grid->addWidget(m_inspectorScroll, 2, 0);
        m_divider->setMinimumWidth(0);
        m_divider->setMaximumWidth(QWIDGETSIZE_MAX);
        m_divider->setFixedHeight(1);
        // Undoes the fixed width of 340 from the wide arrangement, so the inspector can fill the
        // row under the canvas.
        m_inspectorScroll->setMinimumWidth(0);
        m_inspectorScroll->setMaximumWidth(QWIDGETSIZE_MAX);
        // The inspector takes what is left: a height read from the window would grow it.
        m_inspectorScroll->setMinimumHeight(160);
        // A fixed share of the window, cut to whole pixels: 360 in a window 800 high. The wide
        // arrangement lifts it again.
        areaHost->setFixedHeight(int(window()->height() * 0.45));
        m_card->setMinimumHeight(0);
    }

    const bool awaiting = m_answer.isLoading() && !m_answer.value();
    // A retry after a failed first load keeps the failure on screen, its button busy.
    const bool failed = (!m_answer.value() && m_answer.hasError()) || m_unreadable;
    // Once an answer has been fed into the draft, a later failure does not take the plan off the
    // screen; the failure page is for a builder that has nothing to show.
    if (!m_view.value() && failed) {
        if (m_error) {
            m_area->removeWidget(m_error);
            // Made anew on each pass, because the error's text and the busy state of its button
            // are given at construction. deleteLater() keeps the old widget alive until control is
            // back in the event loop, in case one of its own handlers is still running.
            m_error->deleteLater();
        }
        m_error = errorState();
        // Has to follow errorState(), which returns the page with all its children in place.
        seePressesIn(m_error, this);
        m_area->addWidget(m_error);
        m_area->setCurrentWidget(m_error);
    } else if (!m_view.value() || (awaiting && !hasPlan)) {
        // Covers an answer that has arrived but has not been fed to the draft, as well as a first
        // read still under way.
        m_area->setCurrentWidget(m_skeleton);
    } else if (picker) {
        // Made again when the window crosses the width at which the cards pair up.
        const bool twoColumns = width >= kPickerTwoColumns;
        if (m_picker && m_pickerTwoColumns != twoColumns) {
            m_area->removeWidget(m_picker);
            m_picker->deleteLater();
            // deleteLater() does not clear a QPointer until the widget is really gone, so it is
            // emptied by hand for the test below to build the new picker in this same pass.
            m_picker = nullptr;
        }
        if (!m_picker) {
            m_picker = setupPicker();
            seePressesIn(m_picker, this);
            // Kept to compare on the next pass: growing from 600 to 700 turns false into true and
            // has the picker made again, while 700 to 900 leaves it as it is.
            m_pickerTwoColumns = twoColumns;
            m_area->addWidget(m_picker);
        }
        m_area->setCurrentWidget(m_picker);
    } else {
        m_canvas->setPlan(current);
        m_canvas->setPieces(std::move(views));
        m_canvas->setEditing(m_editing);
        m_canvas->setSelected(m_selection);
        m_canvas->setSelectedLink(m_selectedLink);
        m_area->setCurrentWidget(m_canvas);
    }
    if (m_picker && m_area->currentWidget() != m_picker) {
        m_area->removeWidget(m_picker);
        m_picker->deleteLater();
    }
    // Nothing to count or explain over the setup picker, nor before an answer has been fed.
    m_overlay->setVisible(!picker && m_view.value());
    state::TranslateOptions counts;
    // Counted from the draft's plan, so pieces added and not yet saved are included.
    counts.args["devices"] = current->devices.size();
    counts.args["printers"] = current->printers.size();
    counts.args["sections"] = current->sections.size();
    m_counts->setText(t(QStringLiteral("builder.counts"), counts));

    // Fitted once when a branch's plan first shows, and when it gains or loses its pieces.
    if (hasPlan) {
        const QString fitKey
            = m_branchId + (views.empty() ? QStringLiteral(":false") : QStringLiteral(":true"));
        if (fitKey != m_lastFitKey) {
            m_lastFitKey = fitKey;
            // Put off to the event loop, so that the layout changes made above are applied before
            // the plan is fitted into the canvas.
            QTimer::singleShot(0, this, [self = QPointer(this)] {
                if (self)
                    self->frame();
            });
        }
    }

    // The inspector stays hidden, and gets no props, until the draft has been fed an answer.
    m_inspectorScroll->setVisible(m_view.value() != nullptr);
    if (m_view.value())
        m_inspector->setProps(inspectorProps(problems));
}

// Returns a widget without a parent; adding it to m_area gives it one. An unreadable plan comes
// before the read's own error, since in that case the read itself succeeded and may carry no error
// to show.
QWidget *BranchBuilder::errorState()
{
    const state::Translator t = m_container.read(state::tProvider);
    auto *error = new kit::DashErrorState(
        adminErrorText(m_unreadable ? m_unreadable : m_answer.error(), t),
        [this] { m_container.invalidate(branchPlanProvider(m_branchId)); }, m_answer.isLoading(),
        false, nullptr, t(QStringLiteral("common.loadFailed")), t(QStringLiteral("common.retry")));
    error->setObjectName(QStringLiteral("bb-error"));
    // Centred, and scrolled rather than cut where the narrow canvas area is shorter than it.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("bb-error-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setAlignment(Qt::AlignCenter);
    scroll->setWidget(error);
    return scroll;
}

// Builds the choice of starting setups, each card handing its setup to pickSetup(). The number of
// columns is settled here and does not follow a resize; refreshContent() makes the picker again
// when it should change. The caller becomes the owner by adding the result to m_area.
QWidget *BranchBuilder::setupPicker()
{
    const state::Translator t = m_container.read(state::tProvider);
    const VeltoColors &colors = VeltoColors::of(this);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("bb-setup-picker"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("bb-setup-content"));
    content->setMaximumWidth(768);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(VeltoSpace::xxxl, VeltoSpace::xxxl, VeltoSpace::xxxl,
                               VeltoSpace::xxxl);
    column->setSpacing(VeltoSpace::lg);
    QLabel *title = kit::styledLabel(t(QStringLiteral("builder.pickTitle")),
                                     DashType::sectionTitle(), colors.text, content);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel *body = kit::plainTextLabel(t(QStringLiteral("builder.pickBody")), DashType::body(),
                                       colors.textMuted, content);
    body->setAlignment(Qt::AlignCenter);
    column->addWidget(body);
    auto *cards = new QGridLayout;
    cards->setSpacing(VeltoSpace::lg);
    const bool two = windowWidthOf(this) >= kPickerTwoColumns;
    // The order of the rows is the order of the cards; each pairs a setup with the name of its
    // icon.
    const std::pair<state::Setup, const char *> setups[] = {
        {state::Setup::Till, "receipt-text"},
        {state::Setup::TillPrinter, "printer"},
        {state::Setup::TillScreen, "layout-grid"},
        {state::Setup::Sections, "split"},
    };
    int index = 0;
    for (const auto &[setup, icon] : setups) {
        const auto label = setupLabel(t, setup);
        auto *card = new kit::DashPressable(content);
        // Keeps what follows the first dot, so a name such as "Setup.till" would give the card the
        // object name "bb-setup-till". A name without a dot would leave that ending empty.
        const QString name = state::toString(setup).section(QLatin1Char('.'), 1);
        card->setObjectName(QStringLiteral("bb-setup-") + name);
        card->setSemanticLabel(label.title);
        card->setButtonRole(true);
        // The init capture copies the setup into the callback. The loop variable refers into a
        // local array that is gone by the time a card is tapped, and before C++20 a structured
        // binding cannot be captured by its plain name.
        card->setOnTap([this, setup = setup] { pickSetup(setup); });
        auto *line = new QHBoxLayout(card);
        line->setContentsMargins(VeltoSpace::lg, VeltoSpace::lg, VeltoSpace::lg, VeltoSpace::lg);
        line->setSpacing(VeltoSpace::lg);
        auto *glyph = new SetupGlyphTile(QString::fromLatin1(icon), card);
        glyph->setObjectName(QStringLiteral("bb-setup-glyph"));
        line->addWidget(glyph, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(VeltoSpace::xs);
        texts->addWidget(
            kit::plainTextLabel(label.title, DashType::bodyStrong(), colors.text, card));
        // Under the title rather than beside it, where a narrow card would cut it.
        if (setup == state::Setup::TillPrinter || setup == state::Setup::TillScreen)
            texts->addWidget(new kit::DashStatusPill(t(QStringLiteral("builder.mostCommon")),
                                                     kit::DashTone::Info, card),
                             0, Qt::AlignLeft);
        texts->addWidget(
            kit::plainTextLabel(label.body, DashType::small(), colors.textMuted, card));
        line->addLayout(texts, 1);
        auto *frame = new BuilderSurface(false, content);
        auto *frameLine = new QVBoxLayout(frame);
        frameLine->setContentsMargins(0, 0, 0, 0);
        // The card was made a child of the content; joining the frame's layout moves it under the
        // frame, which paints the border around it.
        frameLine->addWidget(card);
        // With two columns, index 3 lands in row 1, column 1; with one column it lands in row 3,
        // column 0.
        cards->addWidget(frame, two ? index / 2 : index, two ? index % 2 : 0);
        ++index;
    }
    column->addLayout(cards);
    column->addStretch(1);
    auto *centre = new QWidget;
    auto *centreLine = new QHBoxLayout(centre);
    // The content takes the width up to its most; what is left centres it.
    centreLine->addStretch(1);
    // In a row 1200 wide inside its margins, the content stops at its maximum of 768 and the two
    // stretches share the other 432, 216 on each side.
    centreLine->addWidget(content, 1000);
    centreLine->addStretch(1);
    scroll->setWidget(centre);
    return scroll;
}

// Makes one card for each device, then each printer, then each section. The plan gives names and
// links, and the lookups built first add what it does not hold: presence, cooking counts, boxes
// and findings. It changes nothing in the builder, and presence is judged at m_now, so a card ages
// only when that is moved on and the cards are made again.
std::vector<builder::PieceView> BranchBuilder::pieces(const state::BuilderPlan &plan,
                                                      const QList<state::Problem> &problems) const
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const api::BranchPlanView *current = view();
    QHash<QString, api::PlanRegisteredDevice> registered;
    std::map<QString, qint64> open;
    // Without an answer both lookups stay empty, and no section shows a cooking count. If an id
    // came twice, the later entry would replace the earlier one.
    if (current) {
        for (const api::PlanRegisteredDevice &device : current->devices)
            registered.insert(device.id, device);
        for (const api::SectionCount &count : current->openItems)
            open[count.sectionId] = count.count;
    }
    // The boxes are worked out once for the whole plan and then found by piece key. The keys made
    // with pieceKey() below have to match those of boxesOf(): a missing one gives a default box,
    // not an error.
    QHash<QString, state::PieceBox> boxes;
    for (const state::PieceBox &box : state::boxesOf(plan))
        boxes.insert(box.key, box);
    // A name of nothing but white space is as empty as the checks take it.
    const QString unnamed = t(QStringLiteral("builder.unnamed"));
    const auto titleOf
        = [&unnamed](const QString &name) { return name.trimmed().isEmpty() ? unnamed : name; };
    const auto problemOf
        = [&problems](const QString &key) { return state::pieceProblemOf(problems, key); };
    std::vector<builder::PieceView> out;
    for (const state::BuilderDevice &device : plan.devices) {
        builder::PieceView card;
        const QString key = state::pieceKey(state::PieceKind::Device, device.id);
        card.box = boxes.value(key);
        card.icon = device.kind == QLatin1String("waiter")    ? QStringLiteral("tablet-smartphone")
                    : device.kind == QLatin1String("kitchen") ? QStringLiteral("layout-grid")
                                                              : QStringLiteral("monitor");
        card.title = titleOf(device.name);
        // A kitchen screen is subtitled with the sections that list it: one in Grill and Bar reads
        // "Grill · Bar". A screen that no section lists, or a device of another kind, gets the
        // label of its kind.
        QStringList shownBy;
        if (device.kind == QLatin1String("kitchen"))
            for (const state::BuilderSection &section : plan.sections)
                if (section.screenIds.contains(device.id))
                    shownBy << section.name;
        card.subtitle = shownBy.isEmpty() ? slotKindLabel(t, device.kind)
                                          : shownBy.join(QStringLiteral(" · "));
        const auto presence = state::presenceOf(device.deviceId, registered, m_now);
        builder::PiecePresence shown;
        switch (presence.presence) {
        case state::Presence::Unclaimed:
            shown = {t(QStringLiteral("builder.notSetUpShort")), state::PresenceTone::Unclaimed};
            card.unclaimed = true;
            break;
        case state::Presence::Offline: {
            state::TranslateOptions when;
            // Reading presence.device here rests on presenceOf() handing back the registered
            // device along with this result; the other two cases do not touch it.
            when.args["when"]
                = format
                      .fmtStamp(state::DateValue(state::Instant(presence.device->lastSeenAt)),
                                state::Instant(m_now))
                      .toStdString();
            shown = {t(QStringLiteral("builder.seenAt"), when), state::PresenceTone::Offline};
            break;
        }
        case state::Presence::Online:
            shown = {t(QStringLiteral("builder.online")), state::PresenceTone::Online};
            break;
        }
        card.presence = shown;
        card.problem = problemOf(key);
        out.push_back(std::move(card));
    }
    for (const state::BuilderPrinter &printer : plan.printers) {
        builder::PieceView card;
        const QString key = state::pieceKey(state::PieceKind::Printer, printer.id);
        card.box = boxes.value(key);
        card.icon = printer.role == QLatin1String("receipt") ? QStringLiteral("receipt-text")
                                                             : QStringLiteral("printer");
        card.title = titleOf(printer.name);
        card.subtitle = printerRoleLabel(t, printer.role);
        if (printer.network()) {
            // An address that is missing and one that is empty both read as no address.
            card.detail = printer.ip && !printer.ip->isEmpty()
                              ? *printer.ip
                              : t(QStringLiteral("builder.noAddress"));
        } else {
            QString detail = connectionLabel(t, printer.connection);
            if (printer.hostDeviceId)
                if (const state::BuilderDevice *host = plan.device(*printer.hostDeviceId))
                    detail += QStringLiteral(" · ") + host->name;
            card.detail = detail;
        }
        card.problem = problemOf(key);
        out.push_back(std::move(card));
    }
    for (const state::BuilderSection &section : plan.sections) {
        builder::PieceView card;
        const QString key = state::pieceKey(state::PieceKind::Section, section.id);
        card.box = boxes.value(key);
        card.icon = QStringLiteral("chef-hat");
        card.title = titleOf(section.name);
        state::TranslateOptions categories;
        categories.count = double(section.categoryIds.size());
        categories.args["count"] = section.categoryIds.size();
        card.subtitle = t(QStringLiteral("builder.categoriesCount"), categories);
        // A section the server sent no count for and one with a count of 0 look the same: neither
        // gets the cooking line.
        const auto cooking = open.find(section.id);
        if (cooking != open.end() && cooking->second >= 1) {
            state::TranslateOptions count;
            count.count = double(cooking->second);
            count.args["count"] = cooking->second;
            card.detail = t(QStringLiteral("builder.cookingCount"), count);
        }
        if (section.isDefault)
            card.badge = t(QStringLiteral("builder.defaultBadge"));
        card.problem = problemOf(key);
        out.push_back(std::move(card));
    }
    return out;
}

// Gathers what the inspector shows and the callbacks through which it acts back on the builder.
// The data is as of this call, so refreshContent() makes new props on each full pass; a drag step
// leaves the inspector with the earlier ones until the drag ends.
InspectorProps BranchBuilder::inspectorProps(const QList<state::Problem> &problems) const
{
    InspectorProps props;
    props.branchId = m_branchId;
    props.plan = plan();
    props.selected = m_selection;
    props.editing = m_editing;
    // The method is const but its callbacks change the builder, hence the cast. The guarded
    // pointer turns a callback that outlives the builder into one that does nothing.
    QPointer<BranchBuilder> self(const_cast<BranchBuilder *>(this));
    props.change = [self](PlanEdit edit) {
        // The edit goes to the draft and not to the plan in the props, so it becomes part of the
        // unsaved work like any other change.
        if (self)
            self->m_draft.change(edit);
    };
    props.select = [self](std::optional<state::PieceRef> ref) {
        if (self)
            self->select(std::move(ref));
    };
    props.remove = [self](QSet<QString> keys) {
        if (self)
            self->remove(keys);
    };
    props.problems = problems;
    props.now = m_now;
    props.toItemRouting = [self] {
        if (self)
            self->toItemRouting();
    };
    if (const api::BranchPlanView *current = view()) {
        props.categories = current->categories;
        props.registeredDevices = current->devices;
        // Read from the server's answer and not from the draft: a device added since the last save
        // is missing from this set, which is how the inspector can tell the two apart. For a plan
        // that was not saved, the set stays empty.
        if (current->saved) {
            const state::PlanPtr saved = state::sharePlan(state::fromWire(current->plan));
            for (const state::BuilderDevice &device : saved->devices)
                props.savedDeviceIds.insert(device.id);
        }
        // Sections the server names no count for are left out of both maps, not entered as 0.
        for (const api::SectionCount &count : current->openItems)
            props.openItems[count.sectionId] = count.count;
        for (const api::SectionCount &count : current->itemOverrides)
            props.itemOverrides[count.sectionId] = count.count;
    }
    return props;
}

} // namespace velto::admin
