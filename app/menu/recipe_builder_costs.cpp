// What the recipe builder shows as its rows change: each line's cost, each size's estimate and
// margin, and the footer's unsaved note, each set only when it changes.
#include "menu/recipe_builder.h"

#include "menu/create_ingredient_dialog.h"
#include "menu/data/menu_queries.h"
#include "menu/menu_controls.h"
#include "menu/recipe_stats.h"

#include "state/errors/request_error.h"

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
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velto::menu {

namespace {

// The margin follows the estimate in a size's stats.
constexpr int kMarginStat = 1;

// Text and colour, each set only when it changes.
void recipeShown(QLabel *label, const QString &text, const QColor &colour)
{
    // The comparison reads the label's current colour group, while setColor without a group writes
    // active, inactive and disabled alike, so the next call finds the colour it set whichever
    // state the label is in.
    if (label->text() != text)
        label->setText(text);
    if (label->palette().color(QPalette::WindowText) != colour) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    }
}

// A line's cost stands in a column of fixed width; kept one line high as well, a new cost never
// asks the page to lay out again, and nothing needs measuring but the text itself. A cost stands
// in weight 500, the dash without one in the plain weight, in tabular figures; one too wide for
// the column is drawn smaller to fit rather than cut.
void recipeShownCost(QLabel *label, const QString &text, const QColor &colour, bool costed)
{
    // The font starts from the style on each call, not from the label's present font, so a cost
    // that was shrunk returns to full size once its text is short enough.
    design::VeltoTextStyle style = design::DashType::body();
    style.mono = true;
    style.weight = costed ? 500 : 400;
    QFont font = style.font();
    // Measured before any shrinking, so a smaller font leaves the label's height as it was.
    const int height = QFontMetrics(font).height();
    const double advance = QFontMetricsF(font).horizontalAdvance(text);
    // pixelSize() is -1 for a font sized in points, which can't be scaled here. A 14 px text 100
    // wide in a column of 80 gives 14 * 80 / 100 = 11.2, floored to 11; 8 px is the least,
    // whatever the width.
    if (advance > label->width() && font.pixelSize() > 0)
        font.setPixelSize(
            std::max(8, int(std::floor(font.pixelSize() * label->width() / advance))));
    if (label->font() != font)
        label->setFont(font);
    if (label->minimumHeight() != height || label->maximumHeight() != height)
        label->setFixedHeight(height);
    recipeShown(label, text, colour);
}

} // namespace

// Rows come before sections: both read lines through m_lines, so a line converted for its row's
// cost is at hand for the size's estimate. A caller that changes a row must name its size too, or
// the estimate stays as it was.
void RecipeBuilder::refresh(const QSet<int> &rowIds, const QSet<QString> &sizes)
{
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    for (const RecipeDraftRow &row : m_rows) {
        if (rowIds.contains(row.id))
            refreshRow(row, colors);
    }
    for (SectionRef &section : m_sections) {
        if (sizes.contains(section.size))
            refreshSection(section, colors);
    }
    refreshFooter();
}

// A price enters only the margin, so neither the line cells nor the footer are visited.
void RecipeBuilder::pricesChanged()
{
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    for (SectionRef &section : m_sections)
        refreshSection(section, colors);
}

void RecipeBuilder::refreshRow(const RecipeDraftRow &row, const design::VeltoColors &colors)
{
    const auto found = m_rowRefs.find(row.id);
    if (found == m_rowRefs.end())
        return;
    // This refers into m_rowRefs itself, so nothing called from here on may insert into or remove
    // from that hash.
    RowRef &ref = *found;
    const state::Translator &t = translator();
    if (ref.select) {
        const QString placeholder = row.ingredientName.isEmpty()
                                        ? t(QStringLiteral("recipes.ingredient"))
                                        : row.ingredientName;
        if (ref.placeholder != placeholder) {
            ref.placeholder = placeholder;
            ref.select->setPlaceholder(placeholder);
        }
        // No ingredient becomes an invalid QVariant, the select's empty value. A choice the user
        // just made already equals the row's and is not set again.
        const QVariant value = row.orgIngredientId ? QVariant(*row.orgIngredientId) : QVariant();
        if (ref.select->value() != value)
            ref.select->setValue(value);
    }
    // The field being typed in already holds the row's text and is left alone; only text that
    // differs from what the field shows is written to it.
    if (ref.quantity && ref.quantity->text() != row.quantity)
        ref.quantity->setValue(row.quantity);
    {
        // As typed only a misread shows; blank and zero wait for a save, as a new line is blank.
        const state::NumberRefusal refusal = recipeRowRefusal(row);
        const bool shown = refusal != state::NumberRefusal::None
                           && (m_checked
                               || (refusal != state::NumberRefusal::Blank
                                   && refusal != state::NumberRefusal::Zero));
        // Only a reason to show may create the label. Otherwise the existing one is taken, null if
        // there never was one, so that an old reason can be cleared.
        if (QLabel *error = shown ? errorLabel(row.id, ref) : ref.error.data()) {
            const QString reason = shown ? t(QString::fromLatin1(state::numberRefusalKey(
                                       state::NumberKind::Quantity, refusal)))
                                         : QString();
            recipeShown(error, reason, colors.danger);
            // isHidden() is the label's own flag. isVisible() would also be false while a parent
            // is out of sight and would make this comparison wrong.
            if (error->isHidden() == shown)
                error->setVisible(shown);
        }
        if (ref.quantity && ref.invalid != shown) {
            ref.invalid = shown;
            ref.quantity->setInvalid(shown);
        }
    }
    // The unit's word is looked up again only when the unit changes.
    if (ref.quantity && (ref.unitCode != row.ingredientUnit || ref.unitCode.isEmpty())) {
        ref.unitCode = row.ingredientUnit;
        const QString unit = state::unitLabel(t, row.ingredientUnit);
        if (!ref.quantity->suffixLabel() || ref.quantity->suffixLabel()->text() != unit) {
            ref.quantity->setSuffix(unit);
            // The label may not exist until a suffix is set, so its least width is applied
            // afterwards.
            if (QLabel *suffix = ref.quantity->suffixLabel())
                suffix->setMinimumWidth(32);
        }
    }
    if (ref.cost) {
        // The absence of a value, not zero, means there is no cost: a cost of 0 is still shown as
        // money, in the normal colour and weight.
        const std::optional<qint64> cost = recipeLineCost(
            *m_rules, m_lines.line(*m_rules, row, ingredientOf(row.orgIngredientId)));
        recipeShownCost(ref.cost,
                        cost ? format().fmtMoney(state::Piastres(*cost)) : state::kMissingText,
                        cost ? colors.text : colors.textMuted, cost.has_value());
    }
}

void RecipeBuilder::refreshSection(SectionRef &section, const design::VeltoColors &colors)
{
    // The estimate stands for the whole section here: stats and margin are used below without a
    // test, so the three have to be made and destroyed together.
    if (!section.estimate)
        return;
    const state::DashFormat &format = this->format();
    const state::Translator &t = translator();
    const QList<RecipeDraftRow> packaging
        = m_spec.packagingFor ? m_spec.packagingFor(section.size, m_rows) : QList<RecipeDraftRow>();
    const std::optional<state::RecipeCost> estimate = recipeSizeEstimate(
        *m_rules, m_rows, [this](const std::optional<QString> &id) { return ingredientOf(id); },
        section.size, &m_lines, packaging);
    // Before packaging applies the figure is an estimate and says so, as the studio's does.
    const QString mark = m_spec.packagingLater ? QStringLiteral("≈ ") : QString();
    recipeShown(section.estimate,
                estimate ? mark + format.fmtMoney(state::Piastres(estimate->piastres))
                         : state::kMissingText,
                colors.text);
    const std::optional<qint64> price
        = m_spec.priceForSize ? m_spec.priceForSize(section.size) : std::nullopt;
    // The margin branch below reads both the estimate and the price on the strength of this value,
    // so recipeMargin must return nothing when either is missing.
    const std::optional<double> margin = recipeMargin(*m_rules, estimate, price);
    // Tested before the margin, so the notice takes its place even where a margin could be worked
    // out: that figure would rest on a partial cost.
    if (estimate && !estimate->complete) {
        section.stats->setStatShown(kMarginStat, true);
        recipeShown(section.margin, t(QStringLiteral("menu.studio.recipe.incomplete")),
                    colors.warning);
    } else if (margin) {
        // Shown before its text is set: a hidden label posts no layout request to its parent, so
        // RecipeStats would not hear of the new text's width.
        section.stats->setStatShown(kMarginStat, true);
        // An empty tone equals none of the enumerators below and falls through to the plain text
        // colour.
        const std::optional<RecipeMarginTone> tone
            = recipeMarginTone(*m_rules, estimate->piastres, *price);
        recipeShown(section.margin, format.fmtPercent(*margin),
                    tone == RecipeMarginTone::Good   ? colors.success
                    : tone == RecipeMarginTone::Fair ? colors.warning
                    : tone == RecipeMarginTone::Poor ? colors.danger
                                                     : colors.text);
    } else {
        // Cleared as well as hidden, because the stat is shown again before its next text is set
        // and would otherwise be measured with the old one.
        section.stats->setStatShown(kMarginStat, false);
        section.margin->clear();
    }
}

void RecipeBuilder::refreshFooter()
{
    // No save button means no footer. The note is used without a test of its own, so it must exist
    // whenever the button does.
    if (!m_save)
        return;
    const bool changed = dirty();
    const QString note = changed ? m_unsavedText : QString();
    if (m_unsaved->text() != note)
        m_unsaved->setText(note);
    // The button stays enabled during a save even when no row differs any more.
    m_save->setEnabled(changed || m_saving);
    m_save->setLoading(m_saving);
}

kit::DashTextInput *RecipeBuilder::quantityInput(int id) const
{
    // value() gives an unknown id a default RowRef with null pointers, so the answer is null. The
    // RowRef is a temporary copy, but it doesn't own the field.
    return m_rowRefs.value(id).quantity.data();
}

QString RecipeBuilder::lineCostText(int id) const
{
    const QLabel *cost = m_rowRefs.value(id).cost.data();
    return cost ? cost->text() : QString();
}

QString RecipeBuilder::quantityErrorText(int id) const
{
    const QLabel *error = m_rowRefs.value(id).error.data();
    return error && !error->isHidden() ? error->text() : QString();
}

// Takes an index from 0, in the order of m_sections; one past the end, or a label already
// destroyed, gives an empty string.
QString RecipeBuilder::estimateText(int sizeIndex) const
{
    return sizeIndex < m_sections.size() && m_sections[sizeIndex].estimate
               ? m_sections[sizeIndex].estimate->text()
               : QString();
}

// Returns whatever the margin's label shows, so for an incomplete estimate this is the notice, not
// a percentage.
QString RecipeBuilder::marginText(int sizeIndex) const
{
    if (sizeIndex >= m_sections.size() || !m_sections[sizeIndex].margin
        || !m_sections[sizeIndex].stats->statShown(kMarginStat))
        return QString();
    return m_sections[sizeIndex].margin->text();
}

} // namespace velto::menu
