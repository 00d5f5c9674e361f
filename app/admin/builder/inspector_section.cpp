// The panel of one kitchen section: its name, the default, its screens and printers, the menu
// categories routed to it, the items cooking there and the item-by-item routing.
#include "admin/builder/inspector_commit_field.h"
#include "admin/builder/inspector_panels.h"
#include "admin/builder/inspector_parts.h"
#include "admin/data/plan_words.h"

#include "kit/buttons.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/icon.h"
#include "shell/services.h"

#include "design/clipped_text.h"
#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"
#include "platform/provider_container.h"
#include "state/branch_plan/checks.h"
#include "state/branch_plan/edits.h"
#include "state/i18n/providers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velto::admin {

namespace {

using design::DashType;
using design::VeltoColors;
using design::VeltoSpace;

// Used below as both the ceiling and the cap on the floor of the category list's height, so a long
// list scrolls inside the panel instead of stretching it.
constexpr int kSectionCategoriesMaxHeight = 288;

// A rounded block on a tinted surface: the cooking warning and the default block.
class SectionTintBox : public QWidget
{
public:
    // The colour is copied in, so a box keeps the fill it was built with until update() replaces
    // it.
    SectionTintBox(QColor fill, QWidget *parent)
        : QWidget(parent)
        , m_fill(fill)
    {}

protected:
    // With no pen there is no stroke to make room for, so the fill can use the widget's full
    // rectangle.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill);
        painter.drawRoundedRect(QRectF(rect()), design::VeltoRadius::sm, design::VeltoRadius::sm);
    }

private:
    QColor m_fill;
};

// An id missing from the map counts as 0, so callers need only test for a positive result. The
// lookup uses find because operator[] would insert an entry and cannot be used on a const map.
qint64 sectionCount(const std::map<QString, qint64> &counts, const QString &id)
{
    const auto found = counts.find(id);
    return found == counts.end() ? 0 : found->second;
}

// Holds only the section's id and looks the section up again on each update(), so it never keeps a
// pointer into a plan that has been replaced. Plan edits leave as functions from one plan to the
// next, applied to whichever plan they are handed, not to the one the panel was drawn from.
class SectionInspector : public LaidOutPanel
{
public:
    SectionInspector(platform::ProviderContainer &container, QString id, QWidget *parent)
        : LaidOutPanel(container, parent)
        , m_id(std::move(id))
    {}

    // Rebuilds the content from props each time. The handlers made here run after props has gone
    // out of reach, so they capture copies of the callbacks and ids and never props itself.
    void update(const InspectorProps &props) override
    {
        // If the plan no longer has this section, the return comes before clear(), so the panel
        // keeps what it last showed.
        const state::BuilderSection *found = props.plan->section(m_id);
        if (!found)
            return;
        const state::BuilderSection section = *found;
        clear();
        const state::Translator t = m_container.read(state::tProvider);
        const VeltoColors &colors = VeltoColors::of(this);
        const state::PieceRef me{state::PieceKind::Section, m_id};
        // Each editing handler calls this without testing it, so it must be callable whenever the
        // panel can be edited. The remove and toItemRouting callbacks may be empty and are tested
        // before use.
        const auto change = props.change;
        add(inspectorHeading(t(QStringLiteral("builder.kind.section")), section.name, this));

        CommitField *name = commitField(QStringLiteral("bb-name"),
                                        t(QStringLiteral("builder.name")), section.name);
        // Value, enabled state and handler are set on every update, so whichever field commitField
        // returns matches the current section.
        name->setValue(section.name);
        name->setFieldEnabled(props.editing);
        name->setOnCommit([change, id = m_id](const QString &text) {
            change([id, text](const state::PlanPtr &plan) {
                // The inner function borrows id and text by reference, so mapSections has to
                // finish calling it before this edit returns. Sections with another id are passed
                // through as they are.
                return state::sharePlan(plan->mapSections([&](const state::BuilderSection &s) {
                    if (s.id != id)
                        return s;
                    // Only the name is filled in, which leaves the change silent about the
                    // section's screens, printers, categories and default mark.
                    state::BuilderSection::Change edit;
                    edit.name = text;
                    return s.copyWith(edit);
                }));
            });
        });
        add(name);

        // The warning exists only while items are open here: a count of 3 adds the box, while 0 or
        // a missing entry adds nothing.
        if (const qint64 cooking = sectionCount(props.openItems, m_id); cooking > 0) {
            auto *box = new SectionTintBox(colors.warningSoft, this);
            box->setObjectName(QStringLiteral("bb-cooking"));
            auto *line = new QHBoxLayout(box);
            line->setContentsMargins(VeltoSpace::lg, VeltoSpace::md, VeltoSpace::lg,
                                     VeltoSpace::md);
            line->setSpacing(VeltoSpace::md);
            auto *icon = new kit::DashIcon(QStringLiteral("triangle-alert"), 14, box);
            icon->setColor(colors.warning);
            // Aligned to the top so the icon stays beside the first line when the message wraps.
            // The label's stretch of 1 gives it the remaining width.
            line->addWidget(icon, 0, Qt::AlignTop);
            state::TranslateOptions count;
            count.count = double(cooking);
            count.args["count"] = cooking;
            line->addWidget(kit::plainTextLabel(t(QStringLiteral("builder.cookingNow"), count),
                                                DashType::body(), colors.text, box),
                            1);
            add(box);
        }

        add(defaultBlock(props, section, t, colors));
        add(outputsGroup(props, section, me, t));
        add(categoriesGroup(props, section, t));
        // The remove button is left out entirely when not editing, unlike the check rows, which
        // are still built and receive the editing flag.
        if (props.editing) {
            add(inspectorRemoveButton(
                t(QStringLiteral("builder.removePiece")),
                [remove = props.remove, key = me.key()] {
                    // The callback takes a list of piece keys, so this single section is wrapped
                    // in one.
                    if (remove)
                        remove({key});
                },
                this));
        }
    }

private:
    // Has three outcomes: a default section shows the tick line, another section gets the button
    // while editing, and otherwise only the hint appears. The block offers no way to switch the
    // default off, only to make a different section the default from that section's own panel.
    QWidget *defaultBlock(const InspectorProps &props, const state::BuilderSection &section,
                          const state::Translator &t, const VeltoColors &colors)
    {
        auto *box = new SectionTintBox(colors.surfaceMuted, this);
        box->setObjectName(QStringLiteral("bb-default-block"));
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(VeltoSpace::lg, VeltoSpace::mdPlus, VeltoSpace::lg,
                                   VeltoSpace::mdPlus);
        column->setSpacing(VeltoSpace::sm);
        if (section.isDefault) {
            auto *line = new QHBoxLayout;
            line->setSpacing(VeltoSpace::md);
            auto *icon = new kit::DashIcon(QStringLiteral("circle-check"), 16, box);
            icon->setColor(colors.accent);
            line->addWidget(icon);
            line->addWidget(kit::plainTextLabel(t(QStringLiteral("builder.default")),
                                                DashType::bodyMedium(), colors.text, box),
                            1);
            column->addLayout(line);
        } else if (props.editing) {
            auto *make = new kit::DashButton(t(QStringLiteral("builder.makeDefault")), box);
            make->setObjectName(QStringLiteral("bb-make-default"));
            make->setVariant(kit::DashButtonVariant::Outline);
            make->setButtonSize(kit::DashButtonSize::Compact);
            make->setAction([change = props.change, id = m_id] {
                // The whole plan goes to setDefaultSection, whereas the name edit above maps this
                // one section.
                change([id](const state::PlanPtr &plan) {
                    return state::setDefaultSection(plan, id);
                });
            });
            column->addWidget(make, 0, Qt::AlignLeading);
        }
        column->addWidget(inspectorNote(t(QStringLiteral("builder.defaultHint")), box));
        return box;
    }

    // Lists every kitchen screen and kitchen printer of the plan, linked or not, and ticks those
    // whose ids the section holds. With two such screens, one such printer and one linked screen,
    // it shows three rows with one ticked.
    QWidget *outputsGroup(const InspectorProps &props, const state::BuilderSection &section,
                          const state::PieceRef &me, const state::Translator &t)
    {
        auto *group = new InspectorGroup(t(QStringLiteral("builder.outputs")), {}, this);
        group->setObjectName(QStringLiteral("bb-outputs"));
        const state::BuilderPlan &plan = *props.plan;
        // Shared by both loops and set only after the kitchen filter, so a plan that has devices
        // or printers but none for the kitchen still gets the empty box.
        bool any = false;
        const auto change = props.change;
        for (const state::BuilderDevice &device : plan.devices) {
            if (device.kind != QLatin1String("kitchen"))
                continue;
            any = true;
            // Copies the id out of the loop's reference, because the row's handler runs long after
            // the loop has ended.
            const state::PieceRef screen{state::PieceKind::Device, device.id};
            group->add(new InspectorCheckRow(
                section.screenIds.contains(device.id), device.name,
                t(QStringLiteral("builder.kind.kitchen")), props.editing,
                [change, me, screen](bool on) {
                    // Adding needs just the two ends, but removing must also name the link kind,
                    // which is Shows for a screen. The section comes first in both calls.
                    change([me, screen, on](const state::PlanPtr &current) {
                        return on ? state::addLink(current, me, screen)
                                  : state::removeLink(
                                      current, state::PlanLink{state::LinkKind::Shows, me, screen});
                    });
                },
                false, group));
        }
        for (const state::BuilderPrinter &printer : plan.printers) {
            // Printers are filtered by role, where devices are filtered by kind; both comparisons
            // need the exact lower-case word.
            if (printer.role != QLatin1String("kitchen"))
                continue;
            any = true;
            const state::PieceRef target{state::PieceKind::Printer, printer.id};
            group->add(new InspectorCheckRow(
                section.printerIds.contains(printer.id), printer.name,
                t(QStringLiteral("builder.kind.kitchenPrinter")), props.editing,
                [change, me, target](bool on) {
                    // The same pair of edits as for screens, except that the link removed is of
                    // kind Prints. Using the screens' kind here would describe a different link.
                    change([me, target, on](const state::PlanPtr &current) {
                        return on ? state::addLink(current, me, target)
                                  : state::removeLink(
                                      current,
                                      state::PlanLink{state::LinkKind::Prints, me, target});
                    });
                },
                false, group));
        }
        if (!any)
            group->add(new InspectorEmptyBox(t(QStringLiteral("builder.noOutputs")), group));
        return group;
    }

    // Builds the select-all row and one row per category, or an empty box when there are none. The
    // line about item overrides comes after that choice, so it can appear even without categories.
    QWidget *categoriesGroup(const InspectorProps &props, const state::BuilderSection &section,
                             const state::Translator &t)
    {
        auto *group = new InspectorGroup(t(QStringLiteral("builder.categories")),
                                         t(QStringLiteral("builder.categoriesHint")), this);
        group->setObjectName(QStringLiteral("bb-categories"));
        if (props.categories.isEmpty()) {
            group->add(new InspectorEmptyBox(t(QStringLiteral("builder.noCategories")), group));
        } else {
            // Who holds each category: a later section wins, as the plan is walked in order.
            std::map<QString, QString> owners;
            // This section is walked too, so an entry may carry its own name; the rows below avoid
            // showing that by checking held first.
            for (const state::BuilderSection &other : props.plan->sections)
                for (const QString &id : other.categoryIds)
                    owners[id] = other.name;
            QList<QString> all;
            int here = 0;
            // Counts against the offered categories, not the section's own list. If the section
            // holds c1, c2 and c9 and the offer is c1, c2 and c3, then here is 2 and total is 3,
            // since c9 is never visited.
            for (const api::PlanCategory &category : props.categories) {
                all << category.id;
                if (section.categoryIds.contains(category.id))
                    ++here;
            }
            const int total = int(all.size());
            // The empty list was handled above, so total is at least 1 and this cannot be true by
            // comparing 0 with 0.
            const bool allHere = here == total;
            state::TranslateOptions counts;
            counts.args["here"] = here;
            counts.args["total"] = total;
            const auto change = props.change;
            const QString id = m_id;
            // The box has three states: of three categories, 3 here gives true, 0 gives false, and
            // 1 or 2 gives nullopt for the mixed state.
            auto *selectAll = new InspectorCheckRow(
                allHere     ? std::optional(true)
                : here == 0 ? std::optional(false)
                            : std::nullopt,
                t(QStringLiteral("builder.selectAll")),
                t(QStringLiteral("builder.categoriesHere"), counts), props.editing,
                // Whatever the box reports: from all here every category leaves, else all come.
                [change, all, id, allHere](bool) {
                    // allHere is the state at the time the row was built, so a click acts on what
                    // the box showed. From a mixed state, categories held by other sections are
                    // routed here as well.
                    change([all, id, allHere](const state::PlanPtr &plan) {
                        return state::routeCategories(plan, all,
                                                      allHere ? std::nullopt : std::optional(id));
                    });
                },
                true, group);
            selectAll->setObjectName(QStringLiteral("bb-select-all"));
            group->add(selectAll);
            group->add(new design::VeltoHairline(false, group));
            // Created without a parent because QScrollArea::setWidget takes ownership of it below.
            auto *rows = new QWidget;
            auto *column = new QVBoxLayout(rows);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(VeltoSpace::xxs);
            for (const api::PlanCategory &category : props.categories) {
                // Read from this section's own list, not from owners, so a category listed by two
                // sections is ticked here even when owners names the later one.
                const bool held = section.categoryIds.contains(category.id);
                QString detail;
                const auto owner = owners.find(category.id);
                // The detail names another section only: a category held here, one with no owner,
                // or one whose owner has a blank name gets an empty detail.
                if (!held && owner != owners.end() && !owner->second.trimmed().isEmpty()) {
                    state::TranslateOptions in;
                    in.args["name"] = owner->second.toStdString();
                    detail = t(QStringLiteral("builder.inSection"), in);
                }
                auto *row = new InspectorCheckRow(
                    held, categoryDisplayName(category, t.language()), detail, props.editing,
                    [change, category = category.id, id](bool on) {
                        // Unticking routes the category to no section; it does not go back to the
                        // one that held it earlier.
                        change([category, id, on](const state::PlanPtr &plan) {
                            return state::routeCategory(plan, category,
                                                        on ? std::optional(id) : std::nullopt);
                        });
                    },
                    false, rows);
                row->setObjectName(QStringLiteral("bb-category-") + category.id);
                column->addWidget(row);
            }
            auto *scroll = new QScrollArea(group);
            scroll->setWidget(rows);
            scroll->setWidgetResizable(true);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setMaximumHeight(kSectionCategoriesMaxHeight);
            // The size hint is read after all rows are in the layout, since an earlier reading
            // would miss them. Rows 120 high give a minimum of 120, while rows 500 high give 288,
            // equal to the maximum, so the area is fixed at that height and scrolls.
            scroll->setMinimumHeight(
                std::min(kSectionCategoriesMaxHeight, rows->sizeHint().height()));
            group->add(scroll);
        }
        if (const qint64 overrides = sectionCount(props.itemOverrides, m_id); overrides > 0) {
            auto *line = new QWidget(group);
            // A wrapping layout lets the link drop to the next line when the note leaves too
            // little width.
            auto *wrap = new kit::DashWrapLayout(line, VeltoSpace::xs, VeltoSpace::xs);
            state::TranslateOptions count;
            count.count = double(overrides);
            count.args["count"] = overrides;
            wrap->addWidget(inspectorNote(t(QStringLiteral("builder.itemOverrides"), count), line));
            auto *link = new kit::DashButton(t(QStringLiteral("builder.itemOverridesLink")), line);
            link->setObjectName(QStringLiteral("bb-item-routing"));
            link->setVariant(kit::DashButtonVariant::Link);
            link->setButtonSize(kit::DashButtonSize::Compact);
            link->setAction([go = props.toItemRouting] {
                if (go)
                    go();
            });
            // The path is written out here while the click goes through toItemRouting, and nothing
            // in this code ties the two together, so a change of destination has to be made in
            // both.
            shell::prefetchOnIntent(link, QStringLiteral("/settings/kitchen-routing"));
            wrap->addWidget(link);
            group->add(line);
        }
        return group;
    }

    // Set once in the constructor; showing another section takes another panel.
    QString m_id;
};

} // namespace

// The class is local to this source, so this is how other code obtains the panel. It carries no
// section content until update() is called, and the id in its object name tells the panels of
// different sections apart.
InspectorPanel *makeSectionInspector(platform::ProviderContainer &container,
                                     const QString &sectionId, QWidget *parent)
{
    auto *panel = new SectionInspector(container, sectionId, parent);
    panel->setObjectName(QStringLiteral("bb-section-") + sectionId);
    return panel;
}

} // namespace velto::admin
