// The item's own options of the studio (studio_sections.h): a card per option, made a few a turn.
#include "menu/studio_sections.h"

#include "menu/data/price_text.h"
#include "menu/data/recipe_costs.h"
#include "menu/menu_controls.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/fields.h"
#include "kit/foundation/lines_by_width.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/select.h"
#include "state/format/dash_format.h"
#include "state/format/menu_text.h"
#include "state/format/number_kinds.h"
#include "state/i18n/providers.h"
#include "state/ports/catalog.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velto::menu {

namespace {

state::Translator optionsTranslator(platform::ProviderContainer &container)
{
    return container.read(state::tProvider);
}

} // namespace

StudioOptionsSection::StudioOptionsSection(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_pacer(this, [this] { return makeNextRow(); })
{
    const state::Translator t = optionsTranslator(container);
    setObjectName(QStringLiteral("studio-options-section"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_empty = new StudioHint(t(QStringLiteral("menu.studio.options.empty")));
    column->addWidget(m_empty);
    m_list = new QVBoxLayout;
    m_list->setSpacing(12);
    column->addLayout(m_list);
    m_add = new StudioDashedAdd(t(QStringLiteral("menu.studio.options.add")));
    m_add->setObjectName(QStringLiteral("studio-add-option"));
    m_add->setOnTap([this] {
        QList<OptionRow> rows = m_rows;
        OptionRow row;
        row.price = QStringLiteral("0");
        row.unit = QStringLiteral("g");
        rows << row;
        m_rows = rows;
        // The new row takes the focus once it is made.
        m_focusRow = int(rows.size()) - 1;
        rebuild();
        if (m_onChanged)
            m_onChanged(rows);
    });
    column->addWidget(m_add);
}

void StudioOptionsSection::setOnChanged(std::function<void(QList<OptionRow>)> onChanged)
{
    m_onChanged = std::move(onChanged);
}

void StudioOptionsSection::setRows(const QList<OptionRow> &rows)
{
    const bool sameCount = rows.size() == m_rows.size();
    m_rows = rows;
    // The rows made show the new ones; those still to come show them when made.
    if (sameCount && (m_widgets.size() == kit::dashRowsShown(rows.size()) || m_pacer.pending()))
        fill();
    else
        rebuild();
}

void StudioOptionsSection::setIngredients(const QList<api::OrgIngredient> &ingredients)
{
    QStringList before;
    for (const api::OrgIngredient &ingredient : m_ingredients)
        before << ingredient.id + ingredient.name + ingredient.unit;
    QStringList after;
    for (const api::OrgIngredient &ingredient : ingredients)
        after << ingredient.id + ingredient.name + ingredient.unit;
    m_ingredients = ingredients;
    if (before != after)
        rebuild();
}

void StudioOptionsSection::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    rebuild();
}

namespace {

// A field with its caption above it, as every studio field has.
QWidget *studioCaptioned(const QString &caption, QWidget *field)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *label = new QLabel(caption);
    label->setFont(design::DashType::smallMedium().font());
    column->addWidget(label);
    column->addWidget(field);
    return box;
}

// A card 464 wide or more holds its name, price, switch and remove on one line; a narrower one
// puts the switch, a space and the remove on a second line under the name and price.
constexpr int kOptionOneLine = 464;

} // namespace

StudioOptionsSection::RowWidgets StudioOptionsSection::buildRow(int i, const state::Translator &t)
{
    RowWidgets w;
    auto *card = new StudioCardFrame(false);
    w.row = card;
    w.row->setObjectName(QStringLiteral("studio-option-%1").arg(i));
    auto *rows = new QVBoxLayout(card);
    rows->setContentsMargins(12, 12, 12, 12);
    rows->setSpacing(10);
    auto *top = new QBoxLayout(QBoxLayout::LeftToRight);
    top->setSpacing(12);
    rows->addLayout(top);
    auto *line = new QHBoxLayout;
    line->setSpacing(12);
    top->addLayout(line, 1);
    auto *tail = new QHBoxLayout;
    tail->setSpacing(12);
    top->addLayout(tail, 0);
    // The space between the switch and the remove stretches only on its own line.
    kit::dashLinesByWidth(card, top, kOptionOneLine,
                          [tail](bool oneLine) { tail->setStretch(1, oneLine ? 0 : 1); });
    w.name = new kit::DashTextInput;
    w.name->setPlaceholder(t(QStringLiteral("menu.studio.options.namePh")));
    w.name->setLabel(t(QStringLiteral("common.name")));
    w.name->setOnChanged(
        [this, i](const QString &text) { change(i, [&](OptionRow &row) { row.name = text; }); });
    line->addWidget(studioCaptioned(t(QStringLiteral("common.name")), w.name), 1, Qt::AlignBottom);
    const QString priceCaption = t(QStringLiteral("common.price")) + QStringLiteral(" (")
                                 + m_container.read(state::formatProvider).currencyLabel()
                                 + QLatin1Char(')');
    w.price = new kit::DashTextInput;
    w.price->setLabel(priceCaption);
    w.price->setPlaceholder(QStringLiteral("0"));
    w.price->setTextDirection(Qt::LeftToRight);
    w.price->setFixedWidth(128);
    w.price->setOnChanged([this, i](const QString &text) {
        if (i >= m_rows.size())
            return;
        // Every key stays; a price that does not read is refused at the save.
        change(i, [&](OptionRow &row) { row.price = text; });
    });
    line->addWidget(studioCaptioned(priceCaption, w.price), 0, Qt::AlignBottom);
    w.active = new kit::DashSwitch;
    w.active->setLabel(t(QStringLiteral("common.active")));
    w.active->setOnChanged(
        [this, i](bool on) { change(i, [&](OptionRow &row) { row.isActive = on; }); });
    tail->addWidget(labelledSwitch(w.active, t(QStringLiteral("common.active"))), 0,
                    Qt::AlignBottom);
    tail->addStretch(0);
    w.remove
        = new kit::DashIconButton(QStringLiteral("trash-2"), t(QStringLiteral("common.remove")));
    w.remove->setVariant(kit::DashButtonVariant::Ghost);
    w.remove->setIconColor(design::VeltoTheme::of(this).colors().danger);
    w.remove->setShowTooltip(true);
    w.remove->setAction([this, i] {
        QList<OptionRow> rows = m_rows;
        if (i >= rows.size())
            return;
        rows.removeAt(i);
        m_rows = rows;
        rebuild();
        if (m_onChanged)
            m_onChanged(rows);
    });
    tail->addWidget(w.remove, 0, Qt::AlignBottom);
    buildDeduction(w, i, t, rows);
    for (kit::DashTextInput *input : {w.name, w.price, w.quantity})
        input->setInputEnabled(!m_readOnly);
    w.active->setControlEnabled(!m_readOnly);
    w.ingredient->setSelectEnabled(!m_readOnly);
    w.remove->setVisible(!m_readOnly);
    return w;
}

void StudioOptionsSection::buildDeduction(RowWidgets &w, int i, const state::Translator &t,
                                          QVBoxLayout *rows)
{
    auto *rule = new QWidget;
    rule->setFixedHeight(1);
    rule->setAutoFillBackground(true);
    QPalette ruled = rule->palette();
    ruled.setColor(QPalette::Window, design::VeltoColors::of(this).border);
    rule->setPalette(ruled);
    rows->addWidget(rule);
    auto *deduction = new kit::DashWrapLayout;
    rows->addLayout(deduction);
    deduction->addWidget(new StudioHint(t(QStringLiteral("menu.studio.options.deducts"))));
    w.ingredient = new kit::DashSelect(ingredientOptions(m_ingredients, t),
                                       t(QStringLiteral("menu.studio.options.deducts")));
    w.ingredient->setPlaceholder(t(QStringLiteral("menu.studio.options.noDeduction")));
    w.ingredient->setSearchable(true, t(QStringLiteral("common.search")));
    w.ingredient->setEmptyText(t(QStringLiteral("common.noResults")));
    w.ingredient->setFixedWidth(224);
    w.ingredient->setOnChanged([this, i](const QVariant &value) {
        const QString id = value.toString();
        change(i, [&](OptionRow &row) {
            row.ingredientId = id;
            // An ingredient the catalogue does not know keeps the unit the row had.
            for (const api::OrgIngredient &ingredient : m_ingredients)
                if (ingredient.id == id)
                    row.unit = ingredient.unit;
        });
    });
    deduction->addWidget(w.ingredient);
    w.quantity = new kit::DashTextInput;
    // The menu area's "Quantity": the core file has no such common word.
    w.quantity->setLabel(t(QStringLiteral("recipes.quantity")));
    w.quantity->setPlaceholder(QStringLiteral("0.000"));
    w.quantity->setTextDirection(Qt::LeftToRight);
    w.quantity->setFixedWidth(144);
    w.unit = new QLabel;
    w.unit->setFont(design::DashType::small().font());
    w.quantity->setTrailing(w.unit);
    w.quantity->setOnChanged([this, i](const QString &text) {
        // Every key stays; a quantity that does not read is refused at the save.
        change(i, [&](OptionRow &row) { row.quantity = text; });
    });
    deduction->addWidget(w.quantity);
    w.cost = new StudioHint(QString());
    w.cost->setWordWrap(false);
    deduction->addWidget(w.cost);
    w.clear = new kit::DashButton(t(QStringLiteral("common.clear")));
    w.clear->setVariant(kit::DashButtonVariant::Link);
    w.clear->setButtonSize(kit::DashButtonSize::Compact);
    w.clear->setAction([this, i] {
        change(i, [](OptionRow &row) {
            row.ingredientId.clear();
            row.quantity.clear();
        });
    });
    deduction->addWidget(w.clear);
}

void StudioOptionsSection::rebuild()
{
    m_pacer.stop();
    // Later: the press that changed the rows comes from one of their buttons.
    for (const RowWidgets &widgets : m_widgets) {
        m_list->removeWidget(widgets.row);
        widgets.row->hide();
        widgets.row->deleteLater();
    }
    m_widgets.clear();
    // The rows past the cap are kept and handed back with every edit, only not drawn.
    studioTellMore(m_more, m_list, m_rows.size(), m_container,
                   QStringLiteral("studio-options-more"));
    m_add->setVisible(!m_readOnly);
    fill();
    // The rows come a few a turn: each is a card of fields and a searchable select.
    if (kit::dashRowsShown(m_rows.size()) > 0)
        m_pacer.run();
}

bool StudioOptionsSection::makeNextRow()
{
    const int i = int(m_widgets.size());
    const qsizetype shown = kit::dashRowsShown(m_rows.size());
    if (i >= shown)
        return false;
    RowWidgets w = buildRow(i, optionsTranslator(m_container));
    // Before the line telling of the rows not drawn.
    m_list->insertWidget(i, w.row);
    m_widgets << w;
    fillRow(i);
    if (i == m_focusRow) {
        m_focusRow = -1;
        w.name->focusEditor();
    }
    return i + 1 < shown;
}

bool StudioOptionsSection::built() const
{
    return !m_pacer.pending();
}

void StudioOptionsSection::fill()
{
    for (int i = 0; i < m_rows.size() && i < m_widgets.size(); ++i)
        fillRow(i);
    // An editable section with no options shows only its add control.
    m_empty->setVisible(m_rows.isEmpty() && m_readOnly);
}

void StudioOptionsSection::fillRow(int i)
{
    const state::Translator t = optionsTranslator(m_container);
    const std::shared_ptr<state::CatalogPort> rules = m_container.read(state::catalogPortProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const OptionRow &row = m_rows[i];
    const RowWidgets &w = m_widgets[i];
    w.name->setValue(row.name);
    w.price->setValue(row.price);
    w.quantity->setValue(row.quantity);
    w.active->setValue(row.isActive);
    w.ingredient->setValue(row.ingredientId.isEmpty() ? QVariant() : QVariant(row.ingredientId));
    const bool deducts = !row.ingredientId.isEmpty();
    w.unit->setText(state::unitLabel(t, row.unit));
    w.quantity->setVisible(deducts);
    w.clear->setVisible(deducts && !m_readOnly);
    // Every catalogue ingredient, active or not: a saved one made inactive is still costed.
    const api::OrgIngredient *ingredient = nullptr;
    for (const api::OrgIngredient &candidate : m_ingredients)
        if (candidate.id == row.ingredientId)
            ingredient = &candidate;
    const std::optional<qint64> cost
        = deducts && rules ? recipeLineCost(*rules, ingredient, row.quantity, row.unit)
                           : std::nullopt;
    state::TranslateOptions costArgs;
    if (cost)
        costArgs.args["cost"] = format.fmtMoney(state::Piastres(*cost)).toStdString();
    w.cost->setText(cost ? t(QStringLiteral("menu.studio.options.cost"), costArgs) : QString());
    w.cost->setVisible(cost.has_value());
}

void StudioOptionsSection::change(int index, const std::function<void(OptionRow &)> &edit)
{
    if (index < 0 || index >= m_rows.size())
        return;
    QList<OptionRow> rows = m_rows;
    edit(rows[index]);
    m_rows = rows;
    // The select shows only what it is given: the row's choice goes back into it now.
    fill();
    if (m_onChanged)
        m_onChanged(rows);
}

} // namespace velto::menu
