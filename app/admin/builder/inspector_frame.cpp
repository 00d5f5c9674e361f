/*
 * Shows one panel for the current selection and feeds it the latest props. setProps() turns the
 * selection into a key, swaps the panel when the key or the language changes, and then calls
 * update() and placed() in that order. LaidOutPanel is the base for panels that rebuild their
 * blocks on each update: clear() takes the old blocks down but spares the kept widgets, add() puts
 * blocks in, and placed() hides kept widgets that found no place. The summary and the
 * multi-selection panel build on it and send edits out through the callbacks in the props.
 */
#include "admin/builder/inspector_frame.h"

#include "admin/builder/inspector_commit_field.h"
#include "admin/builder/inspector_fields.h"
#include "admin/builder/inspector_panels.h"
#include "admin/builder/inspector_parts.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/icon.h"

#include "admin/data/plan_words.h"
#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"
#include "platform/provider_container.h"
#include "state/branch_plan/checks.h"
#include "state/branch_plan/presence.h"
#include "state/branch_plan/presets.h"
#include "state/i18n/providers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto::admin {

using design::DashType;
using design::VeltoColors;
using design::VeltoSpace;

// ---- The frame --------------------------------------------------------------------------------

BuilderInspector::BuilderInspector(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_scope(new InspectorScope(this))
    , m_column(new QVBoxLayout(m_scope))
{
    setObjectName(QStringLiteral("bb-inspector"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scope);
    m_column->setContentsMargins(VeltoSpace::xl, VeltoSpace::xl, VeltoSpace::xl, VeltoSpace::xl);
    // A stretch rather than top alignment: an aligned panel would lose its wrapped rows.
    m_column->addStretch(1);
}

BuilderInspector::~BuilderInspector() = default;

void BuilderInspector::setProps(InspectorProps props)
{
    m_props = std::move(props);
    const QString language = m_container.read(state::tProvider).language();
    // Stays empty when the single selected key cannot be parsed or names a piece that is not in
    // the plan; the inspector then shows no panel at all.
    QString key;
    InspectorPanel *(*make)(platform::ProviderContainer &, const QString &, QWidget *) = nullptr;
    if (m_props.selected.isEmpty()) {
        key = QStringLiteral("summary");
    } else if (m_props.selected.size() > 1) {
        // The key does not depend on how many pieces are selected, so going from two to three
        // updates the same panel.
        key = QStringLiteral("many");
    } else if (const auto ref = state::PieceRef::parse(*m_props.selected.cbegin())) {
        const state::BuilderPlan &plan = *m_props.plan;
        // A selection can outlast its piece, for example when the piece is removed. Without this
        // check a panel would be made for an id the plan cannot look up.
        const bool present = (ref->kind == state::PieceKind::Section && plan.section(ref->id))
                             || (ref->kind == state::PieceKind::Printer && plan.printer(ref->id))
                             || (ref->kind == state::PieceKind::Device && plan.device(ref->id));
        if (present) {
            key = ref->key();
            make = ref->kind == state::PieceKind::Section   ? &makeSectionInspector
                   : ref->kind == state::PieceKind::Printer ? &makePrinterInspector
                                                            : &makeDeviceInspector;
        }
    }
    // Another piece, kind of panel or language: a fresh panel, so typed text belongs to one piece.
    if (key != m_panelKey || language != m_language || !m_panel) {
        // The old panel leaves the layout and the screen at once but is destroyed later, from the
        // event loop. A tap inside it may be what led here, such as a problem row that selects a
        // piece, and its callback must be able to return first.
        if (m_panel) {
            m_column->removeWidget(m_panel);
            m_panel->hide();
            m_panel->setParent(nullptr);
            m_panel->deleteLater();
        }
        m_panelKey = key;
        m_language = language;
        // make is set together with a piece's key, so it is not null in the last branch. That
        // branch parses the key again for its id and relies on ref->key() giving a text that
        // parse() accepts.
        if (key.isEmpty())
            m_panel = nullptr;
        else if (key == QLatin1String("summary"))
            m_panel = makeBranchSummary(m_container, m_scope);
        else if (key == QLatin1String("many"))
            m_panel = makeManySelected(m_container, m_scope);
        else
            m_panel = make(m_container, state::PieceRef::parse(key)->id, m_scope);
        // Position 0 puts the panel above the stretch that the constructor added, which has to
        // stay last.
        if (m_panel)
            m_column->insertWidget(0, m_panel);
    }
    if (m_panel) {
        // placed() has to come after update(): only then is it known which kept widgets the new
        // layout has used.
        m_panel->update(m_props);
        m_panel->placed();
    }
}

// ---- Panels laid out again on each update -----------------------------------------------------

LaidOutPanel::LaidOutPanel(platform::ProviderContainer &container, QWidget *parent)
    : InspectorPanel(parent)
    , m_container(container)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(VeltoSpace::xl);
}

// Empties the column for a new layout. A block that is not kept is deleted with all it contains,
// so any kept widget inside it has to be moved out first.
void LaidOutPanel::clear()
{
    while (QLayoutItem *item = m_column->takeAt(0)) {
        QWidget *widget = item->widget();
        // Deleting the layout item leaves its widget alive, so the widget is dealt with on its own
        // below.
        delete item;
        if (!widget)
            continue;
        // A kept widget standing directly in the column is taken out but neither hidden nor moved
        // to another parent. A field being typed in can so keep the keyboard focus through the
        // rebuild, where hiding it would take the focus away and set off its commit.
        const bool kept = std::any_of(m_kept.begin(), m_kept.end(),
                                      [widget](const auto &held) { return held == widget; });
        if (!kept) {
            // A kept widget inside a block that goes stays with the panel for the next layout.
            for (const auto &held : m_kept) {
                if (held && widget->isAncestorOf(held)) {
                    held->hide();
                    held->setParent(this);
                }
            }
            // Hidden and cut off from the panel at once, so that a search by object name no longer
            // finds the old block. The deletion waits for the event loop, because a callback of a
            // control in this block may still be running.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
    }
}

// A kept widget that the new layout left out is still a child of the panel and would be drawn over
// the other blocks at its old position. One placed inside a group has that group as its parent, so
// the test passes it by.
void LaidOutPanel::placed()
{
    for (const auto &held : m_kept) {
        if (held && held->parentWidget() == this && m_column->indexOf(held) < 0)
            held->hide();
    }
}

void LaidOutPanel::add(QWidget *widget)
{
    // A widget that already belongs to the panel is left alone, because setParent() hides a widget
    // even when the parent stays the same, and a kept field would lose the focus.
    if (widget->parentWidget() != this)
        widget->setParent(this);
    m_column->addWidget(widget);
    // A child added to a parent that is already on screen stays hidden until it is shown.
    widget->show();
}

// Makes the field on the first call for a key and gives the same one back afterwards. On later
// calls label and value are ignored, so callers set the current value themselves. The cast relies
// on no other kind of kept widget having the same object name.
CommitField *LaidOutPanel::commitField(const QString &key, const QString &label,
                                       const QString &value)
{
    for (const auto &held : m_kept) {
        if (held && held->objectName() == key)
            return static_cast<CommitField *>(held.data());
    }
    auto *field = new CommitField(label, value, this);
    field->setObjectName(key);
    const state::Translator t = m_container.read(state::tProvider);
    // What remains after the prefix must be a key of inspectorFieldsForm(), which has "name", "ip"
    // and "port".
    const QString fieldKey = key.mid(3); // "bb-name" checks as "name"
    // The check holds its own copy of the translator. That copy cannot fall behind, since a change
    // of language makes BuilderInspector build a new panel with new fields.
    field->setCheck(
        [fieldKey, t](const QString &text) { return inspectorFieldMessage(fieldKey, text, t); });
    keep(field);
    return field;
}

namespace {

// ---- The branch summary -------------------------------------------------------------------

class BranchSummary : public LaidOutPanel
{
public:
    using LaidOutPanel::LaidOutPanel;

    // Builds the summary from nothing each time. It has no typed fields and keeps no widgets, so
    // clear() takes everything down.
    void update(const InspectorProps &props) override
    {
        clear();
        const state::Translator t = m_container.read(state::tProvider);
        const VeltoColors &colors = VeltoColors::of(this);
        const state::BuilderPlan &plan = *props.plan;
        const std::optional<state::Setup> setup = state::setupOf(plan);
        auto *heading = new QWidget;
        auto *headingColumn = new QVBoxLayout(heading);
        headingColumn->setContentsMargins(0, 0, 0, 0);
        headingColumn->setSpacing(VeltoSpace::xs);
        if (setup) {
            const auto label = setupLabel(t, *setup);
            headingColumn->addWidget(
                inspectorHeading(t(QStringLiteral("builder.thisBranch")), label.title, heading));
            headingColumn->addWidget(inspectorNote(label.body, heading));
        } else {
            headingColumn->addWidget(inspectorHeading(t(QStringLiteral("builder.thisBranch")),
                                                      t(QStringLiteral("builder.noSetup")),
                                                      heading));
        }
        add(heading);
        // The setting is about what a till prints, so its block appears only if the plan has at
        // least one "pos" device.
        const bool hasTill = std::any_of(
            plan.devices.begin(), plan.devices.end(),
            [](const state::BuilderDevice &device) { return device.kind == QLatin1String("pos"); });
        if (hasTill)
            add(chitsGroup(props, t));
        add(checksGroup(props, t, colors));
        // Unrouted categories are looked for only once the plan has sections. In a plan without
        // any there is nothing to route to, and the block would have no use.
        if (!plan.sections.isEmpty()) {
            QList<QString> ids;
            for (const api::PlanCategory &category : props.categories)
                ids << category.id;
            const QList<QString> unrouted = state::unroutedCategories(plan, ids);
            if (!unrouted.isEmpty())
                add(unroutedGroup(props, unrouted, t));
        }
        if (!props.editing) {
            QLabel *locked = inspectorNote(t(QStringLiteral("builder.lockedHint")), this);
            locked->setObjectName(QStringLiteral("bb-locked-hint"));
            add(locked);
        }
    }

private:
    QWidget *chitsGroup(const InspectorProps &props, const state::Translator &t)
    {
        auto *group = new InspectorGroup(t(QStringLiteral("builder.kitchenChits")), {}, this);
        group->setObjectName(QStringLiteral("bb-kitchen-chits"));
        const state::PlanPtr plan = props.plan;
        const auto change = props.change;
        // The switch and the row around it share this edit. It writes the wanted state instead of
        // flipping the one it finds, so running it twice with the same value gives the same plan.
        const auto toggleChits = [change](bool on) {
            change([on](const state::PlanPtr &current) {
                state::BuilderPlan::Change edit;
                edit.tillPrintsKitchen = on;
                return state::sharePlan(current->copyWith(edit));
            });
        };
        auto *row = new kit::DashPressable(group);
        row->setObjectName(QStringLiteral("bb-till-chits-row"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, VeltoSpace::xs, 0, VeltoSpace::xs);
        line->setSpacing(VeltoSpace::mdPlus);
        auto *toggle = new kit::DashSwitch(row);
        toggle->setObjectName(QStringLiteral("bb-till-chits"));
        toggle->setValue(plan->tillPrintsKitchen);
        toggle->setLabel(t(QStringLiteral("builder.tillPrintsKitchen")));
        toggle->setControlEnabled(props.editing);
        toggle->setOnChanged(toggleChits);
        line->addWidget(toggle, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(VeltoSpace::xxs);
        QLabel *title
            = kit::plainTextLabel(t(QStringLiteral("builder.tillPrintsKitchen")),
                                  DashType::bodyMedium(), VeltoColors::of(this).text, row);
        texts->addWidget(title);
        // The wording depends on whether the plan has sections, and the same text serves as the
        // visible note and as the row's hint.
        const QString hint
            = t(plan->sections.isEmpty() ? QStringLiteral("builder.tillPrintsKitchenHint")
                                         : QStringLiteral("builder.tillPrintsKitchenHintSections"));
        texts->addWidget(inspectorNote(hint, row));
        line->addLayout(texts, 1);
        row->setSemanticLabel(t(QStringLiteral("builder.tillPrintsKitchen")));
        row->setHint(hint);
        // The state at the time of building. With false here a tap on the row asks for true, and
        // the next update builds a new row whose tap asks for false.
        const bool on = plan->tillPrintsKitchen;
        if (props.editing)
            row->setOnTap([toggleChits, on] { toggleChits(!on); });
        row->setPressEnabled(props.editing);
        group->add(row);
        return group;
    }

    QWidget *checksGroup(const InspectorProps &props, const state::Translator &t,
                         const VeltoColors &colors)
    {
        auto *group = new InspectorGroup(t(QStringLiteral("builder.checks")), {}, this);
        group->setObjectName(QStringLiteral("bb-checks"));
        int index = 0;
        for (const state::Problem &problem : props.problems) {
            // Stays empty for a problem that names no piece, which gives the row nothing to
            // select. Otherwise the piece is copied into the callback, since the row outlives this
            // loop.
            std::function<void()> tap;
            if (problem.piece) {
                tap = [select = props.select, piece = *problem.piece] {
                    if (select)
                        select(piece);
                };
            }
            auto *row = new InspectorProblemRow(problemText(t, *props.plan, problem),
                                                t(problem.blocking
                                                      ? QStringLiteral("builder.mustFix")
                                                      : QStringLiteral("builder.worthChecking")),
                                                problem.blocking, std::move(tap), group);
            // Rows are numbered from 0 in the order of props.problems, so a row's name tells its
            // position and not which problem it shows.
            row->setObjectName(QStringLiteral("bb-problem-") + QString::number(index++));
            group->add(row);
        }
        // Problems that do not block count as well: a single one worth checking is enough to keep
        // this line away.
        if (props.problems.empty()) {
            auto *good = new QWidget(group);
            good->setObjectName(QStringLiteral("bb-all-good"));
            auto *line = new QHBoxLayout(good);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(VeltoSpace::md);
            auto *icon = new kit::DashIcon(QStringLiteral("circle-check"), 16, good);
            icon->setColor(colors.success);
            line->addWidget(icon);
            line->addWidget(kit::plainTextLabel(t(QStringLiteral("builder.allGood")),
                                                DashType::body(), colors.success, good),
                            1);
            group->add(good);
        }
        return group;
    }

    QWidget *unroutedGroup(const InspectorProps &props, const QList<QString> &unrouted,
                           const state::Translator &t)
    {
        // The hint names the section marked as default, the first one if several are. The dash
        // stands in when none is marked, so the sentence still has something in the name's place.
        QString fallback = QStringLiteral(u"—");
        for (const state::BuilderSection &section : props.plan->sections) {
            if (section.isDefault) {
                fallback = section.name;
                break;
            }
        }
        state::TranslateOptions options;
        options.args["name"] = fallback.toStdString();
        auto *group = new InspectorGroup(t(QStringLiteral("builder.unrouted")),
                                         t(QStringLiteral("builder.unroutedHint"), options), this);
        group->setObjectName(QStringLiteral("bb-unrouted"));
        auto *chips = new QWidget(group);
        auto *wrap = new kit::DashWrapLayout(chips, VeltoSpace::xs, VeltoSpace::xs);
        // The ids go into a set for lookup, while the loop runs over the categories themselves.
        // That keeps the chips in the order of props.categories and gives access to each
        // category's display name.
        const QSet<QString> wanted(unrouted.begin(), unrouted.end());
        for (const api::PlanCategory &category : props.categories) {
            if (!wanted.contains(category.id))
                continue;
            // A plain tag: a category's name says no status, so it carries no status glyph.
            auto *chip = new kit::DashBadge(categoryDisplayName(category, t.language()),
                                            kit::DashTone::Neutral, chips);
            chip->setObjectName(QStringLiteral("bb-unrouted-chip"));
            wrap->addWidget(chip);
        }
        group->add(chips);
        return group;
    }
};

// Shown for two or more selected pieces, of whatever kinds. It offers nothing but removal of them
// all, so it never looks at the plan.
class ManySelected : public LaidOutPanel
{
public:
    using LaidOutPanel::LaidOutPanel;

    void update(const InspectorProps &props) override
    {
        clear();
        const state::Translator t = m_container.read(state::tProvider);
        state::TranslateOptions count;
        count.count = double(props.selected.size());
        count.args["count"] = props.selected.size();
        add(inspectorHeading(t(QStringLiteral("builder.selection")),
                             t(QStringLiteral("builder.piecesSelected"), count), this));
        add(inspectorNote(t(QStringLiteral("builder.manyHint")), this));
        if (props.editing) {
            // The button holds a copy of the selection as it was when the panel was built. With
            // three pieces selected, one press passes three keys in a single call to remove().
            add(inspectorRemoveButton(
                t(QStringLiteral("builder.removePieces")),
                [remove = props.remove, keys = props.selected] {
                    if (remove)
                        remove(keys);
                },
                this));
        }
    }
};

} // namespace

// Like the piece panels, this one is empty until its first update(), which BuilderInspector calls
// right after making it.
InspectorPanel *makeBranchSummary(platform::ProviderContainer &container, QWidget *parent)
{
    auto *panel = new BranchSummary(container, parent);
    panel->setObjectName(QStringLiteral("bb-summary"));
    return panel;
}

InspectorPanel *makeManySelected(platform::ProviderContainer &container, QWidget *parent)
{
    auto *panel = new ManySelected(container, parent);
    panel->setObjectName(QStringLiteral("bb-many"));
    return panel;
}

} // namespace velto::admin
