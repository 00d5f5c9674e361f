/*
 * Keeps a card showing what the combo draft is worth, with one exchangeable body under a fixed
 * title, scope line and read mark. check() stores the key and labels it is given and hands over to
 * apply(), which the watcher runs as well. apply() picks one of five states, sums it up in a
 * signature text and rebuilds the body when that text differs from the one on show. figures()
 * turns an answer into rows and warning lines with the helpers at the top. m_scope and m_body must
 * exist before apply() first runs, as it uses both untested.
 */
#include "offers/combo_price_check.h"

#include "offers/combo_form.h"
#include "offers/data/offers_format.h"

#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"
#include "kit/live_region.h"
#include "pages/read_mark.h"
#include "state/authz/gates.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto::offers {

namespace {

// The label comes back without a parent; the layout a caller adds it to gives it one. Wrapping is
// on by default, so a caller that needs a single line has to switch it off again, as figure() does
// for its amount.
QLabel *tinted(const QString &text, const design::VeltoTextStyle &style, const QColor &color)
{
    // Wrapped: the kit's label keeps its heights for the widths the card's columns ask again.
    auto *label = new kit::DashLabel(text);
    label->setWordWrap(true);
    label->setFont(style.font());
    // palette() hands out a const reference, so the colour goes into a copy that is then set back
    // on the label.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// Colours the amount of a row alone; its label and second line stay muted whatever the tone.
enum class FigureTone { None, Success, Warning };

// One row: the label on the leading side, the amount on the trailing side and, when given, a
// second line under the amount. The name only feeds the object names: "cost" gives econ-cost for
// the row, econ-value-cost for the amount and econ-second-cost for the line below it.
QWidget *figure(const QString &name, const QString &label, const QString &value,
                const std::optional<QString> &second, FigureTone tone)
{
    const design::VeltoColors &c = design::VeltoTheme::current().colors();
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("econ-") + name);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    // The stretch of 1 hands the label the width the amounts leave over. The top alignment keeps
    // it level with the amount when a second line makes the row taller.
    layout->addWidget(tinted(label, design::DashType::body(), c.textMuted), 1, Qt::AlignTop);
    auto *values = new QVBoxLayout;
    values->setSpacing(2);
    const QColor color = tone == FigureTone::Success   ? c.success
                         : tone == FigureTone::Warning ? c.warning
                                                       : c.text;
    QLabel *shown = tinted(value, design::DashType::monoStrong(), color);
    shown->setObjectName(QStringLiteral("econ-value-") + name);
    // Undoes the wrapping tinted() switched on, so that an amount is not broken over two lines.
    shown->setWordWrap(false);
    // Amounts read as the money formatter writes them in each language, as everywhere else.
    shown->setTextFormat(Qt::PlainText);
    // Trailing follows the layout direction: the right edge in a left-to-right language, the left
    // edge in a right-to-left one.
    shown->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    values->addWidget(shown, 0, Qt::AlignTrailing);
    // Without a second text no label is made, so the row keeps no empty line under its amount.
    if (second) {
        QLabel *under = tinted(*second, design::DashType::small(), c.textMuted);
        under->setObjectName(QStringLiteral("econ-second-") + name);
        under->setAlignment(Qt::AlignTrailing);
        values->addWidget(under, 0, Qt::AlignTrailing);
    }
    layout->addLayout(values);
    return row;
}

// A 16 pixel icon with text beside it. The icon is held at the top so that it stays with the first
// line when a long warning wraps.
QWidget *iconLine(const QString &icon, const QString &text, const design::VeltoTextStyle &style,
                  const QColor &color)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *glyph = new kit::DashIcon(icon, 16);
    glyph->setColor(color);
    layout->addWidget(glyph, 0, Qt::AlignTop);
    layout->addWidget(tinted(text, style, color), 1);
    return row;
}

// Below the minimum when both read as rates.
bool below(const std::optional<QString> &rate, const std::optional<QString> &minimum)
{
    const std::optional<double> value = rateOf(rate);
    const std::optional<double> floor = rateOf(minimum);
    // The comparison is strict: parsed rates of 0.29 against 0.30 give true, 0.30 against 0.30
    // give false. A rate or a minimum that cannot be read gives false too, so an unknown margin is
    // not coloured as a warning.
    return value && floor && *value < *floor;
}

} // namespace

// The title, the scope line and the read mark are made once here and stay for the life of the
// card. Only what sits in m_body is exchanged later.
ComboPriceCheck::ComboPriceCheck(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("combo-price-check"));
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const state::Translator t = container.read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::current().colors();
    auto *title = new QLabel(t(QStringLiteral("combos.econ.title")));
    title->setFont(design::DashType::sectionTitle().font());
    title->setAccessibleName(title->text());
    column->addWidget(title);
    // Empty until apply() writes the scope text at the end of the constructor.
    m_scope = tinted(QString(), design::DashType::small(), c.textMuted);
    m_scope->setObjectName(QStringLiteral("econ-scope"));
    column->addWidget(m_scope);
    // Over the figures: worked out by the service in an earlier answer once asked again in vain.
    m_readMark = new pages::ReadMarkLine(
        container,
        [this]() -> std::vector<pages::ShownRead> {
            // m_key is looked up on each call, so the mark follows the key of the latest check().
            // While the draft has no key there is no read to report on.
            if (!m_key)
                return {};
            return {comboEconomicsProvider(*m_key)};
        },
        inner);
    column->addWidget(m_readMark);
    // A layout of its own holds the place of the body, so apply() can add a new one without
    // knowing what stands above it.
    m_body = new QVBoxLayout;
    m_body->setSpacing(0);
    column->addLayout(m_body);
    auto *card = new kit::DashCard(inner, nullptr, 16);
    card->setAccessibleName(t(QStringLiteral("combos.econ.title")));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    // Comes last because it needs the scope label, the read mark and the body layout. No key is
    // set yet, so the first body is the line asking for input.
    apply();
}

// Takes over the whole state of the draft and draws it. A repeated call with the same key costs
// little, as apply() then finds the signature unchanged and keeps the body.
void ComboPriceCheck::check(const std::optional<QString> &key, bool refused,
                            const QString &scopeLabel, ComboNameLookup itemName,
                            ComboNameLookup slotName)
{
    m_key = key;
    // A key wins over a refusal: a call with both is stored as not refused. m_refused therefore
    // counts only while m_key is empty.
    m_refused = refused && !key;
    m_scopeLabel = scopeLabel;
    m_itemName = std::move(itemName);
    m_slotName = std::move(slotName);
    apply();
}

// The read mark and the scope text are brought up to date on every run, before the signature is
// compared. A new branch label thus shows at once even when the body stays as it is.
void ComboPriceCheck::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    // Its read follows the draft as priced.
    if (m_readMark)
        m_readMark->refresh();
    state::TranslateOptions scope;
    scope.args["scope"] = m_scopeLabel.toStdString();
    m_scope->setText(t(QStringLiteral("combos.econ.pricesAt"), scope));

    const design::VeltoColors &c = design::VeltoTheme::current().colors();
    // The language leads the signature because the texts are fixed into the labels when they are
    // made: a language switch has to make the body again.
    QString signature = t.language();
    // Holds how to make the body, not the body itself. It is called after the signature test, so a
    // run that changes nothing creates no widgets.
    std::function<QWidget *()> build;
    if (!m_key) {
        // A refused figure is said as such, as a field's refusal is: the worth is unknown.
        m_shown = m_refused ? Shown::Refused : Shown::NeedsInput;
        signature += m_refused ? QStringLiteral("|refused") : QStringLiteral("|input");
        build = [t, c, refused = m_refused] {
            auto *muted = tinted(t(refused ? QStringLiteral("combos.econ.refused")
                                           : QStringLiteral("combos.econ.needsInput")),
                                 design::DashType::body(), c.textMuted);
            muted->setObjectName(refused ? QStringLiteral("econ-refused")
                                         : QStringLiteral("econ-needs-input"));
            return muted;
        };
    } else {
        const auto answer = m_watcher.watch(comboEconomicsProvider(*m_key));
        const api::ComboEconomics *value = answer.value();
        // Bars show for a first load without a value, and for a reload of an answer that carries
        // an error, even if an older value is there. A plain reload with a value and no error
        // falls through to the figures, which stay on screen meanwhile.
        if (answer.isLoading() && (!value || answer.hasError())) {
            m_shown = Shown::Loading;
            signature += QStringLiteral("|loading");
            build = [] {
                auto *bars = new QWidget;
                bars->setObjectName(QStringLiteral("econ-loading"));
                auto *column = new QVBoxLayout(bars);
                column->setContentsMargins(0, 4, 0, 4);
                column->setSpacing(10);
                for (int i = 0; i < 5; ++i)
                    column->addWidget(new kit::DashSkeleton(std::nullopt, 18));
                return bars;
            };
        } else if (!value) {
            m_shown = Shown::Failed;
            const std::exception_ptr error = answer.error();
            // The message is part of the signature, so a failure with another text replaces the
            // box and is announced. The error pointer may be null; the box then shows the general
            // line alone.
            signature
                += QStringLiteral("|failed|") + (error ? state::errorMessage(error, t) : QString());
            build = [t, c, error] {
                auto *box = new QWidget;
                box->setObjectName(QStringLiteral("econ-failed"));
                auto *column = new QVBoxLayout(box);
                column->setContentsMargins(0, 0, 0, 0);
                QLabel *failed = tinted(t(QStringLiteral("combos.econ.failed")),
                                        design::DashType::body(), c.textMuted);
                failed->setAccessibleDescription(failed->text());
                column->addWidget(failed);
                if (error) {
                    QLabel *why = tinted(state::errorMessage(error, t), design::DashType::small(),
                                         c.textMuted);
                    why->setObjectName(QStringLiteral("econ-error"));
                    column->addWidget(why);
                }
                return box;
            };
        } else {
            // Asked again in vain, the earlier answer's figures stay under the read mark.
            m_shown = Shown::Figures;
            // The key and the address of the answer stand for its content here, which spares
            // comparing the figures one by one.
            signature += QStringLiteral("|figures|") + *m_key + QLatin1Char('|')
                         + QString::number(quintptr(value));
            // A copy, because value points into the answer; the closure then owns what it will
            // draw.
            const api::ComboEconomics economics = *value;
            build = [this, economics] { return figures(economics); };
        }
    }
    // m_content is null until the first build, so the first run cannot stop here.
    if (signature == m_signature && m_content)
        return;
    m_signature = signature;
    // Deleting the old body at once also takes it out of the layout, so two bodies with the same
    // object names do not stand side by side. On the first run it is null and nothing happens.
    delete m_content;
    m_content = build();
    m_body->addWidget(m_content);
    // A layout shows a newly added child only later, through the event loop. Showing it here makes
    // it visible before the announcement below.
    m_content->show();
    // Reached only after a rebuild, so a failure is announced when it appears and not on each run
    // of apply().
    if (m_shown == Shown::Failed)
        kit::dashAnnounce(m_content);
}

// Reads the translator and the format without watching them, since apply() watches both already.
// The caller places the returned box and owns its removal.
QWidget *ComboPriceCheck::figures(const api::ComboEconomics &e)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const design::VeltoColors &c = design::VeltoTheme::current().colors();
    // Holds the format by reference, so it must not be kept beyond this function.
    const auto money = [&format](state::Piastres amount) { return format.fmtMoney(amount); };

    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("econ-figures"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // A divider follows each row but the one marked last: seven rows get six lines. A row added at
    // the end has to take over the last mark from the minimum margin.
    const auto add = [column](QWidget *row, bool last = false) {
        column->addWidget(row);
        if (!last)
            column->addWidget(offersDivider());
    };

    add(figure(QStringLiteral("price"), t(QStringLiteral("combos.econ.price")), money(e.price),
               std::nullopt, FigureTone::None));
    // The range appears only when the choices move the list value: 5000 to 7000 gives a second
    // line, 5000 to 5000 gives none.
    std::optional<QString> range;
    if (e.listMin != e.listMax) {
        state::TranslateOptions options;
        options.args["min"] = money(e.listMin).toStdString();
        options.args["max"] = money(e.listMax).toStdString();
        range = t(QStringLiteral("combos.econ.range"), options);
    }
    add(figure(QStringLiteral("list"), t(QStringLiteral("combos.econ.listValue")),
               money(e.listDefault), range, FigureTone::None));
    // A saving of zero is not positive, so it takes the warning colour just as a negative one
    // does.
    add(figure(QStringLiteral("saving"), t(QStringLiteral("combos.econ.saving")),
               money(e.savingDefault), std::nullopt,
               e.savingDefault.isPositive() ? FigureTone::Success : FigureTone::Warning));
    std::optional<QString> worst;
    // Compares two optionals: a highest cost of 900 beside a usual cost of 900 adds nothing, while
    // 900 beside an unknown usual cost still gets its line under "unknown".
    if (e.costMax && e.costMax != e.costDefault) {
        state::TranslateOptions options;
        options.args["amount"] = money(*e.costMax).toStdString();
        worst = t(QStringLiteral("combos.econ.worstCost"), options);
    }
    add(figure(QStringLiteral("cost"), t(QStringLiteral("combos.econ.cost")),
               e.costDefault ? money(*e.costDefault) : t(QStringLiteral("combos.econ.unknown")),
               worst, FigureTone::None));
    add(figure(QStringLiteral("margin"), t(QStringLiteral("combos.econ.margin")),
               fmtRate(format, rateOf(e.marginDefault)), std::nullopt,
               below(e.marginDefault, e.minMargin) ? FigureTone::Warning : FigureTone::None));
    add(figure(QStringLiteral("marginWorst"), t(QStringLiteral("combos.econ.marginWorst")),
               fmtRate(format, rateOf(e.marginWorst)), std::nullopt,
               below(e.marginWorst, e.minMargin) ? FigureTone::Warning : FigureTone::None));
    // Read once for both the test and the text: a minimum that is missing or unreadable is put in
    // words instead of being formatted as a rate.
    const std::optional<double> minimum = rateOf(e.minMargin);
    add(figure(QStringLiteral("minMargin"), t(QStringLiteral("combos.econ.minMargin")),
               minimum ? fmtRate(format, minimum) : t(QStringLiteral("combos.econ.noMinimum")),
               std::nullopt, FigureTone::None),
        true);

    column->addSpacing(12);
    if (!e.warnings.isEmpty()) {
        auto *group = new QWidget;
        group->setObjectName(QStringLiteral("econ-warnings"));
        group->setAccessibleName(t(QStringLiteral("combos.econ.warnings")));
        auto *list = new QVBoxLayout(group);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(6);
        for (const api::ComboWarning &warning : e.warnings) {
            // The names come from the lookups given with the last check(), so a warning can speak
            // of items and slots of the draft.
            QWidget *line = iconLine(QStringLiteral("alert-triangle"),
                                     comboWarningText(t, format, warning, m_itemName, m_slotName),
                                     design::DashType::small(), c.warning);
            // Shared by each warning line, so a search by this name gives the whole set and not
            // one particular warning.
            line->setObjectName(QStringLiteral("econ-warning"));
            list->addWidget(line);
        }
        column->addWidget(group);
    } else {
        // An empty list is stated outright, so it cannot be taken for warnings that have not
        // arrived.
        QWidget *none = iconLine(QStringLiteral("check-circle-2"),
                                 t(QStringLiteral("combos.econ.noWarnings")),
                                 design::DashType::small(), c.success);
        none->setObjectName(QStringLiteral("econ-no-warnings"));
        column->addWidget(none);
    }
    column->addSpacing(8);
    column->addWidget(iconLine(QStringLiteral("info"), t(QStringLiteral("combos.econ.neverBlocks")),
                               design::DashType::small(), c.textMuted));
    return box;
}

} // namespace velto::offers
