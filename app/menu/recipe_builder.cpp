/*
 * Holds an editable copy of a recipe's rows, grouped by size, and keeps the widgets that show it
 * in step. setSpec() seeds the rows and apply() watches language, format and catalogue; from there
 * rebuild() makes the widgets anew when the shape changes, while refresh() only updates the
 * existing ones. Most edits pass through setRows(), but a typed quantity is changed in place by
 * typeQuantity(). Each row has an id that its input handlers, its widget references and the
 * refresh sets share. In live mode the rows go to onChanged after each change of content;
 * otherwise a footer offers save(), which measures unsaved edits against a baseline.
 */
#include "menu/recipe_builder.h"

#include "menu/create_ingredient_dialog.h"
#include "menu/data/menu_queries.h"
#include "menu/menu_controls.h"
#include "menu/recipe_stats.h"

#include "platform/future.h"
#include "state/errors/request_error.h"

#include "kit/breakpoints.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/select.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/format/dash_format.h"
#include "state/format/menu_text.h"
#include "state/format/size_names.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace velto::menu {

namespace {

// Between the cells of a line.
constexpr int kRowGap = 12;

// A bordered, rounded box; tinted for the scale panel.
class RecipeCard : public QWidget
{
public:
    explicit RecipeCard(bool tinted)
        : m_tinted(tinted)
    {}

protected:
    // Splits the event's region in two: rects fully inside the interior are filled directly, and
    // the rest is gathered for one clipped drawing of the rounded box. With a radius of 10 the
    // interior starts 11 pixels in from each side, so neither the curve nor the one pixel border
    // can reach it.
    void paintEvent(QPaintEvent *event) override
    {
        const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
        const QColor fill = m_tinted ? colors.surfaceMuted : colors.surface;
        QPainter painter(this);
        // A keystroke repaints a few small rects of a card as tall as its rows: those clear of
        // the rounded border are plain fill, and the border's path is drawn only where needed.
        const QRect interior
            = rect().adjusted(kRadius + 1, kRadius + 1, -kRadius - 1, -kRadius - 1);
        QRegion edge;
        for (const QRect &part : event->region()) {
            if (interior.contains(part))
                painter.fillRect(part, fill);
            else
                edge += part;
        }
        if (edge.isEmpty())
            return;
        // The rounded rect is drawn whole but clipped to the gathered parts, so what was already
        // filled above is not painted a second time.
        painter.setClipRegion(edge);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colors.border, 1));
        painter.setBrush(fill);
        // The half pixel inset puts the centre of the one pixel pen on pixel centres. Drawn on the
        // bare rect, the antialiased line would smear over two pixels and lose its outer half at
        // the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    }

private:
    static constexpr int kRadius = 10;
    bool m_tinted;
};

// Changes one role in a copy of the label's own palette, so its other colours stay as they were.
void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// Shows the title in small capitals beside a value label that the caller made and keeps a pointer
// to, because the figure is filled in later.
void addStat(RecipeStats *stats, const QString &title, QLabel *value)
{
    auto *label = new QLabel(title.toUpper());
    label->setFont(design::DashType::small().font());
    design::VeltoTextStyle figure = design::DashType::smallMedium();
    figure.mono = true; // tabular figures
    value->setFont(figure.font());
    stats->addStat(label, value);
}

// Runs the host's save as a coroutine and reports how it ended through done. The arguments are
// taken by value so that they live in the coroutine's frame for as long as the save is suspended;
// references to the caller's locals would dangle by then.
QCoro::Task<>
runRecipeSave(QPointer<RecipeBuilder> builder,
              std::function<QCoro::Task<void>(QList<CleanRow>, QList<RemovedLine>)> onSave,
              QList<CleanRow> cleaned, QList<RemovedLine> removed, std::function<void(bool)> done)
{
    bool ok = true;
    try {
        co_await onSave(std::move(cleaned), std::move(removed));
    } catch (...) {
        // The host's save reports its own failure.
        ok = false;
    }
    // The builder may have been destroyed while the save was waiting. The guarded pointer is then
    // null and done is not called at all.
    if (builder)
        done(ok);
}

} // namespace

// Makes only the empty column. The content comes with the first setSpec(), whose call to apply()
// also sets up the watches that later bring the watcher's callback back to apply().
RecipeBuilder::RecipeBuilder(platform::ProviderContainer &container, IngredientCreator creator,
                             QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_creator(std::move(creator))
    , m_watcher(this, container, [this] { apply(); })
    , m_rules(container.read(state::catalogPortProvider))
{
    setObjectName(QStringLiteral("recipe-builder"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
}

RecipeBuilder::~RecipeBuilder()
{
    m_alive.reset();
}

// Compares rows with the baseline by position, not by id. m_differing holds the positions whose
// content differs: if row 1 of three is edited the set is {1} and the builder is dirty, and typing
// the old text back empties the set again. A different number of rows is dirty whatever the set
// holds.
bool RecipeBuilder::dirty() const
{
    // Worked out whole once, then kept up to date row by row while the user types.
    if (!m_differing) {
        m_differing.emplace();
        for (qsizetype i = 0; i < std::min(m_rows.size(), m_baseline.size()); ++i) {
            if (!m_rows[i].sameContent(m_baseline[i]))
                m_differing->insert(i);
        }
    }
    return m_rows.size() != m_baseline.size() || !m_differing->isEmpty();
}

QString RecipeBuilder::baseSize() const
{
    return m_spec.sizes.isEmpty() ? QStringLiteral("one_size") : m_spec.sizes.first();
}

// Reads the translator on first use and then returns the kept one. The reference points at the
// member that apply() assigns anew, so don't hold it beyond the current call.
const state::Translator &RecipeBuilder::translator()
{
    if (!m_t)
        m_t = m_container.read(state::tProvider);
    return *m_t;
}

const state::DashFormat &RecipeBuilder::format()
{
    if (!m_format)
        m_format = m_container.read(state::formatProvider);
    return *m_format;
}

QString RecipeBuilder::sizeText(const QString &size) const
{
    return state::sizeName(m_container.read(state::tProvider), size);
}

// Returns null for a row without an ingredient and for an id that the current spec does not list.
// The pointer leads into m_byId, which setSpec() clears and fills again, so it must not be stored.
const api::OrgIngredient *RecipeBuilder::ingredientOf(const std::optional<QString> &id) const
{
    if (!id)
        return nullptr;
    const auto found = m_byId.constFind(*id);
    return found == m_byId.constEnd() ? nullptr : &*found;
}

// Takes a new spec without losing what the user has typed: the rows are seeded again only if the
// key made from the initial lines' name, quantity and size differs from the last one. A spec that
// brings, say, just a longer ingredient list leaves the draft rows alone.
void RecipeBuilder::setSpec(RecipeBuilderSpec spec)
{
    // Has to be compared before the next line overwrites the old spec.
    const bool liveChanged = spec.live != m_spec.live;
    m_spec = std::move(spec);
    m_byId.clear();
    for (const auto &[id, ingredient] : ingredientsById(m_spec.ingredients))
        m_byId.insert(id, ingredient);
    QList<SeedLine> lines;
    for (const RecipeRowInit &line : m_spec.initial)
        lines << SeedLine{line.ingredientName, line.quantityUsed, line.sizeLabel};
    const QString key = recipeSeedKey(lines);
    if (m_seedKey != key) {
        m_seedKey = key;
        seed();
    } else if (liveChanged) {
        // The rows are the same, but a host that has just turned live on may not have received
        // them yet. When live was turned off, emitRows() returns at once.
        emitRows();
    }
    // The shape does not cover everything a spec can change, such as the ingredient list or the
    // packaging note. An empty shape never equals shapeOf(), which contains at least its separator
    // and flags, so apply() is bound to rebuild.
    m_shape.clear();
    apply();
}

// Replaces all rows, dropping any edits, and makes the same list the baseline so that the builder
// starts clean. It touches no widgets; setSpec() calls apply() afterwards for that.
void RecipeBuilder::seed()
{
    QList<RecipeDraftRow> rows;
    for (const RecipeRowInit &line : m_spec.initial) {
        RecipeDraftRow row;
        row.id = nextId();
        row.sizeLabel = line.sizeLabel;
        row.orgIngredientId = line.orgIngredientId;
        row.ingredientName = line.ingredientName;
        row.ingredientUnit = line.ingredientUnit;
        row.quantity = state::jsNumberText(line.quantityUsed);
        rows << row;
    }
    m_rows = rows;
    m_baseline = rows;
    m_differing.reset();
    emitRows();
}

// Sends the cleaned rows to a live host, at most once for the same content in a row. Without this
// check, a refresh that changed nothing could make the host and the builder answer each other
// without end.
void RecipeBuilder::emitRows()
{
    if (!m_spec.live || !m_spec.onChanged)
        return;
    // Fields are joined by character 0 and rows by character 1, which keeps the borders visible: a
    // name "ab" with unit "c" and a name "a" with unit "bc" give different signatures.
    QStringList texts;
    for (const RecipeDraftRow &row : m_rows)
        texts << QStringList{row.sizeLabel, row.orgIngredientId.value_or(QStringLiteral("null")),
                             row.ingredientName, row.ingredientUnit, row.quantity}
                     .join(QChar(0));
    const QString signature = texts.join(QChar(1));
    if (m_emitted == signature)
        return;
    // Remembered now and not when the timer fires, so a second call with equal content before then
    // queues nothing.
    m_emitted = signature;
    QList<CleanRow> cleaned = cleanRecipeRows(m_rows);
    // After the frame; only while the builder is still there.
    QPointer<RecipeBuilder> self(this);
    // The rows are a copy taken at this moment, but onChanged is looked up when the timer fires,
    // so a spec set in between gets the call. With this as the timer's context object, Qt also
    // drops the call if the builder is destroyed.
    QTimer::singleShot(0, this, [self, cleaned] {
        if (self && self->m_spec.onChanged)
            self->m_spec.onChanged(cleaned);
    });
}

void RecipeBuilder::setRows(QList<RecipeDraftRow> rows)
{
    // Only rows whose content changed are recosted, and only their sizes' estimates; the
    // sections are built again only when rows came, went or moved.
    bool sameRows = rows.size() == m_rows.size();
    // Compares ids and sizes position by position, so swapping two rows counts as a change of
    // structure even though the same ids are present.
    for (qsizetype i = 0; sameRows && i < rows.size(); ++i)
        sameRows = rows[i].id == m_rows[i].id && rows[i].sizeLabel == m_rows[i].sizeLabel;
    // Must be worked out while m_rows still holds the old content. If the structure changed, both
    // sets stay empty, as rebuild() refreshes every row anyway.
    QSet<int> changedRows;
    QSet<QString> touched;
    if (sameRows) {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (!rows[i].sameContent(m_rows[i])) {
                changedRows.insert(rows[i].id);
                touched.insert(rows[i].sizeLabel);
            }
        }
    }
    m_rows = std::move(rows);
    // The set holds positions, which no longer match once rows are inserted, removed or moved.
    // dirty() works it out again when next asked.
    m_differing.reset();
    if (!sameRows)
        rebuild();
    else
        refresh(changedRows, touched);
    emitRows();
}

// The row goes to the end of the whole list, whatever its size. It still appears last in its own
// section, because buildSection() picks rows by size in list order. It starts with no ingredient
// and an empty quantity.
void RecipeBuilder::addRow(const QString &size)
{
    QList<RecipeDraftRow> rows = m_rows;
    RecipeDraftRow row;
    row.id = nextId();
    row.sizeLabel = size;
    rows << row;
    setRows(std::move(rows));
}

void RecipeBuilder::removeRow(int id)
{
    QList<RecipeDraftRow> rows = m_rows;
    rows.removeIf([id](const RecipeDraftRow &row) { return row.id == id; });
    setRows(std::move(rows));
}

// Copies name and unit from the catalogue entry into the row, so the row can be shown and sent
// without another lookup. If the id is not in m_byId, the row takes the id but keeps its former
// name and unit.
void RecipeBuilder::pickIngredient(int id, const QString &ingredientId)
{
    QList<RecipeDraftRow> rows = m_rows;
    for (RecipeDraftRow &row : rows) {
        if (row.id != id)
            continue;
        row.orgIngredientId = ingredientId;
        if (const api::OrgIngredient *ingredient = ingredientOf(ingredientId)) {
            row.ingredientName = ingredient->name;
            row.ingredientUnit = ingredient->unit;
        }
    }
    setRows(std::move(rows));
}

void RecipeBuilder::typeQuantity(int id, const QString &typed)
{
    // One row's text changes in place: no copy of the rows, only its own cells and size again.
    const auto found = std::find_if(m_rows.begin(), m_rows.end(),
                                    [id](const RecipeDraftRow &row) { return row.id == id; });
    if (found == m_rows.end())
        return;
    // Every key stays, Arabic-Indic digits as Latin ones; a quantity that does not read is
    // marked and refused at the save.
    QString quantity = state::decimal(typed);
    // The normalised text can equal the kept one although a key was pressed. Nothing needs
    // recosting or sending then, and the field's own handler in buildRow() puts the kept text
    // back.
    if (found->quantity == quantity) {
        refreshFooter();
        return;
    }
    found->quantity = std::move(quantity);
    const qsizetype at = found - m_rows.begin();
    // Updates the set only if dirty() has already built it; otherwise dirty() will compare
    // everything later. Rows beyond the baseline's end have no counterpart and are left out, since
    // the differing row count already makes the builder dirty.
    if (m_differing && at < m_baseline.size()) {
        if (found->sameContent(m_baseline[at]))
            m_differing->remove(at);
        else
            m_differing->insert(at);
    }
    // Its own cells and its size only, without building sets for one row.
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    refreshRow(*found, colors);
    for (SectionRef &section : m_sections) {
        if (section.size == found->sizeLabel)
            refreshSection(section, colors);
    }
    refreshFooter();
    emitRows();
}

// The flag is part of the shape, so changing it makes apply() rebuild with or without the scale
// panel.
void RecipeBuilder::setScaling(bool on)
{
    m_scaling = on;
    apply();
}

// Keeps the text as typed, readable or not, and changes no row. The factors take effect when
// applyScaling() runs, and they outlive a rebuild because the fields are filled from this map.
void RecipeBuilder::setFactor(const QString &size, const QString &typed)
{
    m_factors.insert(size, typed);
}

// Hands the rows, sizes and typed factors to scaleRecipeRows(), along with a source of fresh ids
// for any rows it has to add. The result goes through setRows() like any other edit, so it counts
// as unsaved and is sent in live mode.
void RecipeBuilder::applyScaling()
{
    const state::ScaleQty scale = [rules = m_rules](double quantity, double factor) {
        return rules->scaleQty(quantity, factor);
    };
    setRows(scaleRecipeRows(
        m_rows, m_spec.sizes, m_factors, [this] { return nextId(); }, scale));
}

// Opens the creator given at construction, or the standard dialog when there is none, and adds a
// row for the new ingredient to the base size.
void RecipeBuilder::newIngredient()
{
    QPointer<RecipeBuilder> self(this);
    const IngredientCreator creator
        = m_creator ? m_creator
                    : IngredientCreator(
                        [this](QWidget *at, std::function<void(api::OrgIngredient)> created) {
                            (void)showCreateIngredientDialog(at, m_container, m_spec.orgId,
                                                             std::move(created));
                        });
    // The answer can come long after this method has returned, so the builder is checked first.
    // The rows are read at that point and not before the dialog opened, which keeps edits made in
    // the meantime. Name and unit come from the ingredient itself, since the catalogue in m_byId
    // may not list it yet.
    creator(this, [self](api::OrgIngredient ingredient) {
        if (!self)
            return;
        QList<RecipeDraftRow> rows = self->m_rows;
        RecipeDraftRow row;
        row.id = self->nextId();
        row.sizeLabel = self->baseSize();
        row.orgIngredientId = ingredient.id;
        row.ingredientName = ingredient.name;
        row.ingredientUnit = ingredient.unit;
        rows << row;
        self->setRows(std::move(rows));
    });
}

// Does nothing without a save handler, while another save is running, or if a quantity is refused.
// The last case also moves the focus to the first refused field.
void RecipeBuilder::save()
{
    if (!m_spec.onSave || m_saving)
        return;
    if (!checkQuantities())
        return;
    // Edits can go on while the save runs, so the rows being sent are held apart and become the
    // baseline once it succeeds.
    const QList<RecipeDraftRow> snapshot = m_rows;
    QList<CleanRow> cleaned = cleanRecipeRows(snapshot);
    // Removals are judged against the lines the spec came with, not against the baseline, so they
    // are worked out from m_spec.initial at every save.
    QList<RemovedLine> initial;
    for (const RecipeRowInit &line : m_spec.initial)
        initial << RemovedLine{line.ingredientName, line.sizeLabel};
    QList<RemovedLine> removed = removedRecipeRows(initial, cleaned);
    // Set before the coroutine starts, so that a second press cannot start a second save, even if
    // the handler suspends at once.
    m_saving = true;
    refreshFooter();
    QPointer<RecipeBuilder> self(this);
    platform::runDetached(runRecipeSave(self, m_spec.onSave, std::move(cleaned), std::move(removed),
                                        [self, snapshot](bool ok) {
                                            if (!self)
                                                return;
                                            self->m_saving = false;
                                            // What was saved is the new baseline; edits typed while
                                            // the save ran stay, and keep the builder dirty.
                                            if (ok)
                                                self->m_baseline = snapshot;
                                            // The baseline may have changed, so the positions are
                                            // stale. If 2 was saved and 3 typed meanwhile, the
                                            // baseline now holds 2, the row holds 3, and the next
                                            // comparison finds the builder still dirty. After a
                                            // failed save the old baseline stays and so do the
                                            // unsaved edits.
                                            self->m_differing.reset();
                                            self->refreshFooter();
                                        }),
                          "save the recipe");
}

// Returns true when no row's quantity is refused. The loop does not stop at the first refusal,
// because every row has to be refreshed to show or clear its mark.
bool RecipeBuilder::checkQuantities()
{
    m_checked = true;
    const QHash<int, state::NumberRefusal> refusals = recipeRowRefusals(m_rows);
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    kit::DashTextInput *first = nullptr;
    for (const RecipeDraftRow &row : m_rows) {
        refreshRow(row, colors);
        // If a refused row has no input, first stays null and the next refused row is tried for
        // the focus.
        if (!first && refusals.contains(row.id))
            first = quantityInput(row.id);
    }
    if (first)
        first->focusEditor(Qt::OtherFocusReason);
    return refusals.isEmpty();
}

// Describes what decides which widgets exist. With sizes S and M, scaling on, the other flags off
// and row 4 in S, it reads S, 1, M, 2, "1000", 2, "4", 1, S, where the single 1s and 2s are
// separator characters. Quantities and chosen ingredients are left out on purpose, so editing them
// does not rebuild the form and take the focus away.
QString RecipeBuilder::shapeOf() const
{
    QString shape = m_spec.sizes.join(QChar(1)) + QChar(2) + (m_scaling ? u'1' : u'0')
                    + (m_catalogFailed ? u'1' : u'0') + (m_spec.live ? u'1' : u'0')
                    + (m_spec.canCreateIngredient ? u'1' : u'0');
    for (const RecipeDraftRow &row : m_rows)
        shape += QChar(2) + QString::number(row.id) + QChar(1) + row.sizeLabel;
    return shape;
}

// Runs after setSpec(), on a scaling change and whenever a watched provider changes. The kept
// translator and format are renewed first, because both branches below draw with them.
void RecipeBuilder::apply()
{
    m_t = m_watcher.watch(state::tProvider);
    m_format = m_watcher.watch(state::formatProvider);
    const auto catalog = m_watcher.watch(state::inventoryCatalogProvider(m_spec.orgId));
    m_catalogFailed = state::failedFirst(catalog);
    m_catalogLoading = catalog.isLoading();
    if (shapeOf() != m_shape) {
        rebuild();
        return;
    }
    // A new language or format shows in every cell.
    QSet<int> ids;
    for (const RecipeDraftRow &row : m_rows)
        ids.insert(row.id);
    for (RowRef &ref : m_rowRefs)
        ref.unitCode.clear();
    refresh(ids, QSet<QString>(m_spec.sizes.begin(), m_spec.sizes.end()));
}

// Throws the whole content away and builds it again from m_spec and m_rows. Nothing the user typed
// may live only in a widget, or it would be lost here: quantities come back from the rows, factors
// from m_factors and the switch from m_scaling.
void RecipeBuilder::rebuild()
{
    const state::Translator t = m_container.read(state::tProvider);
    m_shape = shapeOf();
    m_lines.keep(m_rows);
    // Deleted later and not at once, because the call often comes from a widget inside the old
    // content. Pressing a row's remove button, for example, leads here through setRows() while
    // that button is still handling the press.
    if (m_content)
        m_content->deleteLater();
    // These references point into the old content. The ones below are also optional, so they must
    // be null when this build does not make their widget, such as the save button in live mode.
    m_rowRefs.clear();
    m_sections.clear();
    m_scalePanel = nullptr;
    m_scaleSwitch = nullptr;
    m_save = nullptr;
    m_unsaved = nullptr;
    m_content = new QWidget;
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    // Scaling needs the base size and at least one other size to scale to.
    const bool scalable = m_spec.sizes.size() >= 2;
    const QString base = sizeText(baseSize());
    state::TranslateOptions withBase;
    withBase.args["base"] = base.toStdString();

    // Toolbar.
    if (m_spec.canCreateIngredient || scalable) {
        auto *toolbar = new QWidget;
        auto *row = new QHBoxLayout(toolbar);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        if (m_spec.canCreateIngredient) {
            auto *create = new kit::DashButton(t(QStringLiteral("recipes.newIngredient")));
            create->setObjectName(QStringLiteral("recipe-new-ingredient"));
            create->setVariant(kit::DashButtonVariant::Outline);
            create->setButtonSize(kit::DashButtonSize::Compact);
            create->setIcon(QStringLiteral("plus"));
            create->setAction([this] { newIngredient(); });
            // Starts loading the ingredient categories before the press, so that they can be ready
            // when the dialog opens.
            create->setOnIntent([this] {
                state::DashPrefetcher(m_container)
                    .warm(state::ingredientCategoriesProvider(m_spec.orgId));
            });
            row->addWidget(create);
        }
        row->addStretch(1);
        if (scalable) {
            m_scaleSwitch = new kit::DashSwitch;
            m_scaleSwitch->setObjectName(QStringLiteral("recipe-scale"));
            m_scaleSwitch->setValue(m_scaling);
            m_scaleSwitch->setOnChanged([this](bool on) { setScaling(on); });
            row->addWidget(labelledSwitch(
                m_scaleSwitch, t(QStringLiteral("recipes.builder.scaleFromBase"), withBase)));
        }
        column->addWidget(toolbar);
    }
    // Catalogue error.
    if (m_catalogFailed) {
        const auto catalog = m_container.read(state::inventoryCatalogProvider(m_spec.orgId));
        // Retrying only invalidates the provider. Since apply() watches it, the new state comes
        // back through the watcher, and a catalogue that now loads changes the shape and removes
        // this banner.
        auto *banner = new kit::DashErrorState(
            state::requestErrorText(catalog.error(), t),
            [this] { m_container.invalidate(state::inventoryCatalogProvider(m_spec.orgId)); },
            m_catalogLoading, true, nullptr, t(QStringLiteral("recipes.builder.catalogFailed")),
            t(QStringLiteral("common.retry")));
        banner->setObjectName(QStringLiteral("recipe-catalog-failed"));
        column->addWidget(banner);
    }
    // Scale panel.
    if (m_scaling && scalable) {
        auto *panel = new RecipeCard(true);
        m_scalePanel = panel;
        panel->setObjectName(QStringLiteral("recipe-scale-panel"));
        auto *layout = new QVBoxLayout(panel);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->setSpacing(8);
        auto *hint = new QLabel(t(QStringLiteral("recipes.builder.scaleHint"), withBase));
        hint->setWordWrap(true);
        layout->addWidget(hint);
        auto *fields = new QWidget;
        auto *wrap = new kit::DashWrapLayout(fields);
        wrap->setContentsMargins(0, 0, 0, 0);
        // Skips the first size, which is the base the others are scaled from. Sizes S, M and L
        // give fields for M and L.
        for (const QString &size : m_spec.sizes.mid(1))
            wrap->addWidget(factorField(size));
        auto *applyButton = new kit::DashButton(t(QStringLiteral("recipes.builder.applyScaling")));
        applyButton->setObjectName(QStringLiteral("recipe-apply-scaling"));
        applyButton->setVariant(kit::DashButtonVariant::Outline);
        applyButton->setButtonSize(kit::DashButtonSize::Compact);
        applyButton->setAction([this] { applyScaling(); });
        wrap->addWidget(applyButton);
        layout->addWidget(fields);
        column->addWidget(panel);
    }
    // Sections.
    const RowWords words = rowWords(t);
    // The words, including the list of choices, are made once above and shared by every row, as
    // building the choices per row would repeat the same work over the whole ingredient list.
    for (int i = 0; i < m_spec.sizes.size(); ++i)
        column->addWidget(buildSection(i, m_spec.sizes[i], words));
    // Footer.
    if (!m_spec.live) {
        auto *footer = new QWidget;
        auto *row = new QHBoxLayout(footer);
        row->setContentsMargins(0, 12, 0, 0);
        row->setSpacing(12);
        row->addStretch(1);
        // The note keeps its place and size while it is blank: showing a widget lays out the
        // whole page at once, which cost more than the rest of a keystroke.
        m_unsavedText = t(QStringLiteral("recipes.builder.unsaved"));
        m_unsaved = new QLabel(m_unsavedText);
        m_unsaved->setObjectName(QStringLiteral("recipe-unsaved"));
        // Measured while the label still holds its text; taken from a blank label, the size would
        // be too small for the note.
        m_unsaved->setFixedSize(m_unsaved->sizeHint());
        setTextColour(m_unsaved, design::VeltoTheme::of(this).colors().warning);
        row->addWidget(m_unsaved);
        m_save = new kit::DashButton(t(QStringLiteral("recipes.builder.saveAll")));
        m_save->setObjectName(QStringLiteral("recipe-save"));
        m_save->setVariant(kit::DashButtonVariant::Primary);
        m_save->setIcon(QStringLiteral("save"));
        m_save->setAction([this] { save(); });
        row->addWidget(m_save);
        column->addWidget(footer);
    }
    // Every row and section is refreshed after the sections have filled m_rowRefs and m_sections,
    // because the build leaves costs, estimates and margins blank.
    m_column->addWidget(m_content);
    QSet<int> ids;
    for (const RecipeDraftRow &row : m_rows)
        ids.insert(row.id);
    refresh(ids, QSet<QString>(m_spec.sizes.begin(), m_spec.sizes.end()));
}

// A size's factor: its caption over a field reading "× 1.5".
QWidget *RecipeBuilder::factorField(const QString &size)
{
    auto *field = new QWidget;
    field->setFixedWidth(112);
    auto *fieldColumn = new QVBoxLayout(field);
    fieldColumn->setContentsMargins(0, 0, 0, 0);
    fieldColumn->setSpacing(2);
    // The caption is cut to the field's width and, painted, not read out: the input
    // carries the size as its label.
    auto *label = new design::VeltoClippedText(sizeText(size));
    label->setObjectName(QStringLiteral("recipe-factor-caption-") + size);
    label->setTextStyle(design::DashType::small());
    label->setMaxLines(1);
    fieldColumn->addWidget(label);
    auto *input = new kit::DashTextInput(m_factors.value(size));
    input->setObjectName(QStringLiteral("recipe-factor-") + size);
    input->setPlaceholder(QStringLiteral("1.5"));
    input->setFieldDirection(Qt::LeftToRight);
    input->setAlignEnd(true);
    input->setLabel(sizeText(size));
    auto *times = new QLabel(QStringLiteral("×"));
    times->setObjectName(QStringLiteral("recipe-factor-times"));
    input->shell()->setLeading(times);
    // The field is marked here, while typing. A blank factor is not an error, so only text that is
    // present and does not read as a quantity is marked.
    input->setOnChanged([this, size, input](const QString &typed) {
        setFactor(size, typed);
        const QString kept = m_factors.value(size);
        if (input->text() != kept)
            input->setValue(kept);
        // A factor that does not read scales nothing: the field says so.
        input->setInvalid(!kept.trimmed().isEmpty() && !state::readQuantity(kept).ok());
    });
    fieldColumn->addWidget(input);
    return field;
}

// Gathers the texts that are the same for all rows. When the catalogue has failed, that message
// wins over the loading one, so a retry in progress still tells why the list is empty.
RecipeBuilder::RowWords RecipeBuilder::rowWords(const state::Translator &t) const
{
    RowWords words;
    words.choices = ingredientOptions(m_spec.ingredients, t);
    words.ingredient = t(QStringLiteral("recipes.ingredient"));
    words.search = t(QStringLiteral("common.search"));
    words.empty = m_catalogFailed    ? t(QStringLiteral("recipes.builder.catalogFailed"))
                  : m_catalogLoading ? t(QStringLiteral("common.loading"))
                                     : t(QStringLiteral("common.noResults"));
    words.remove = t(QStringLiteral("recipes.builder.removeIngredient"));
    return words;
}

// Builds the card of one size and records its figure labels for later refreshes. The index goes
// into the object names, while rows and the add button are tied to the size's label.
QWidget *RecipeBuilder::buildSection(int index, const QString &size, const RowWords &words)
{
    const state::Translator t = m_container.read(state::tProvider);
    auto *card = new RecipeCard(false);
    card->setObjectName(QStringLiteral("recipe-size-") + QString::number(index));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(kit::DashBreakpoints::isPhone(this) ? 8 : 4);
    auto *header = new QHBoxLayout;
    auto *pill = new kit::DashBadge(sizeText(size), design::DashTone::Neutral);
    pill->setObjectName(QStringLiteral("recipe-size-pill-") + QString::number(index));
    header->addWidget(pill, 0, Qt::AlignVCenter);
    SectionRef section;
    section.size = size;
    // As far apart as the header's items, which take the column's spacing.
    section.stats = new RecipeStats(column->spacing());
    section.estimate = new QLabel;
    section.estimate->setObjectName(QStringLiteral("recipe-estimate-") + QString::number(index));
    addStat(section.stats, t(QStringLiteral("recipes.builder.estimate")), section.estimate);
    section.margin = new QLabel;
    section.margin->setObjectName(QStringLiteral("recipe-margin-") + QString::number(index));
    addStat(section.stats, t(QStringLiteral("recipes.builder.margin")), section.margin);
    header->addWidget(section.stats, 1);
    column->addLayout(header);
    if (m_spec.packagingLater) {
        auto *later = new QLabel(t(QStringLiteral("recipes.builder.packagingLater")));
        later->setObjectName(QStringLiteral("recipe-packaging-later-") + QString::number(index));
        later->setWordWrap(true);
        later->setFont(design::DashType::small().font());
        column->addWidget(later);
    }
    const QString shownSize = sizeText(size);
    for (const RecipeDraftRow &row : m_rows) {
        if (row.sizeLabel == size)
            column->addWidget(buildRow(row, shownSize, words));
    }
    auto *add = new kit::DashButton(t(QStringLiteral("recipes.addIngredient")));
    add->setObjectName(QStringLiteral("recipe-add-") + QString::number(index));
    add->setVariant(kit::DashButtonVariant::Dashed);
    add->setIcon(QStringLiteral("plus"));
    add->setExpand(true);
    add->setMinimumHeight(44);
    add->setAction([this, size] { addRow(size); });
    column->addWidget(add);
    // Stored only now that its pointers are set, since the list keeps a copy of the struct.
    m_sections << section;
    return card;
}

// Builds one row's widgets and files them under the row's id. The handlers capture that id and not
// the row, because edits replace the list and would leave a reference or a position pointing
// elsewhere. In here the sizeText parameter hides the method of the same name.
QWidget *RecipeBuilder::buildRow(const RecipeDraftRow &row, const QString &sizeText,
                                 const RowWords &words)
{
    const state::Translator &t = translator();
    const bool phone = kit::DashBreakpoints::isPhone(this);
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("recipe-row-") + QString::number(row.id));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const int id = row.id;
    RowRef ref;
    ref.box = box;
    ref.select = new kit::DashSelect(words.choices, words.ingredient);
    ref.select->setSearchable(true, words.search);
    ref.select->setEmptyText(words.empty);
    ref.select->setOnChanged(
        [this, id](const QVariant &value) { pickIngredient(id, value.toString()); });
    // Made with its text: set afterwards, the field took the text twice.
    ref.quantity = new kit::DashTextInput(row.quantity);
    ref.quantity->setObjectName(QStringLiteral("recipe-qty-") + QString::number(id));
    ref.quantity->setPlaceholder(QStringLiteral("0.000"));
    ref.quantity->setFieldDirection(Qt::LeftToRight);
    // The field has no visible caption, so its label names the ingredient and the size; a row
    // without an ingredient yet uses the general word instead.
    state::TranslateOptions aria;
    aria.args["ingredient"]
        = (row.ingredientName.isEmpty() ? words.ingredient : row.ingredientName).toStdString();
    aria.args["size"] = sizeText.toStdString();
    ref.quantity->setLabel(t(QStringLiteral("modeling.grid.cellAria"), aria));
    ref.quantity->setAlignEnd(true);
    ref.quantity->setOnChanged([this, id](const QString &typed) {
        // The text kept in the row can differ from what was typed: an Arabic-Indic three is kept
        // as "3", and the field is then given "3". Row and reference are looked up again after the
        // call rather than captured, and the text is written back only if it differs.
        typeQuantity(id, typed);
        // A refused keystroke leaves the field.
        const auto row = std::find_if(m_rows.cbegin(), m_rows.cend(),
                                      [id](const RecipeDraftRow &r) { return r.id == id; });
        const auto ref = m_rowRefs.constFind(id);
        if (row != m_rows.cend() && ref != m_rowRefs.cend() && ref->quantity
            && ref->quantity->text() != row->quantity)
            ref->quantity->setValue(row->quantity);
    });
    ref.quantity->setFixedWidth(152);
    ref.cost = new QLabel;
    ref.cost->setObjectName(QStringLiteral("recipe-cost-") + QString::number(id));
    ref.cost->setFixedWidth(96);
    ref.cost->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    auto *remove = new kit::DashIconButton(QStringLiteral("trash-2"), words.remove);
    remove->setObjectName(QStringLiteral("recipe-remove-") + QString::number(id));
    remove->setVariant(kit::DashButtonVariant::Ghost);
    remove->setIconColor(design::VeltoTheme::of(this).colors().danger);
    remove->setShowTooltip(true);
    remove->setAction([this, id] { removeRow(id); });
    if (phone) {
        column->addWidget(ref.select);
        auto *line = new QHBoxLayout;
        line->setSpacing(8);
        // The fixed width set above pinned both minimum and maximum. Both have to be released
        // here, or the stretch could not let the field fill the phone's line.
        ref.quantity->setMinimumWidth(0);
        ref.quantity->setMaximumWidth(QWIDGETSIZE_MAX);
        line->addWidget(ref.quantity, 1);
        line->addWidget(ref.cost);
        line->addWidget(remove);
        column->addLayout(line);
    } else {
        // One line; a grid only once a reason has to stand under the quantity.
        auto *line = new QHBoxLayout;
        line->setSpacing(kRowGap);
        line->addWidget(ref.select, 1);
        line->addWidget(ref.quantity);
        line->addWidget(ref.cost);
        line->addWidget(remove);
        column->addLayout(line);
        // Set only in the wide layout. On a phone it stays null, which is how errorLabel() tells
        // the two layouts apart.
        ref.line = line;
    }
    m_rowRefs.insert(id, ref);
    return box;
}

// Makes the label for a refused quantity the first time it is needed and returns the same one
// afterwards, so rows without an error pay nothing for it. It starts hidden, and the result is
// null if the row's box is gone.
QLabel *RecipeBuilder::errorLabel(int id, RowRef &ref)
{
    if (ref.error || !ref.box)
        return ref.error;
    auto *error = new QLabel(ref.box);
    error->setObjectName(QStringLiteral("recipe-qty-error-") + QString::number(id));
    error->setFont(design::DashType::small().font());
    error->setWordWrap(true);
    error->hide();
    auto *column = qobject_cast<QVBoxLayout *>(ref.box->layout());
    if (ref.line && column) {
        // The quantity's reason stands under the quantity, not under the ingredient beside it:
        // the line's cells go into a grid whose second row holds the reason, each where it was.
        auto *grid = new QGridLayout;
        grid->setHorizontalSpacing(kRowGap);
        grid->setVerticalSpacing(4);
        grid->setColumnStretch(0, 1);
        int cell = 0;
        // Taking an item out hands its ownership to this loop. Deleting the item frees only the
        // layout's wrapper; the widget remains a child of the box and is placed by the grid.
        while (QLayoutItem *item = ref.line->takeAt(0)) {
            if (QWidget *widget = item->widget())
                grid->addWidget(widget, 0, cell++);
            delete item;
        }
        // The cells arrive in the order they were added: ingredient in column 0, quantity in 1,
        // cost in 2 and the remove button in 3. The reason therefore starts under the quantity and
        // has the width of the last three columns to wrap in.
        grid->addWidget(error, 1, 1, 1, 3);
        // The emptied line is taken out of the column before it is deleted, and the grid then
        // takes its place in the box.
        column->removeItem(ref.line);
        delete ref.line.data();
        column->addLayout(grid);
    } else if (column) {
        // On a phone the quantity already has its own line under the ingredient, so the reason
        // simply follows at the bottom of the box.
        column->addWidget(error);
    }
    ref.error = error;
    return error;
}

} // namespace velto::menu
