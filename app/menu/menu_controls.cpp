/*
 * Turns ingredients into picker options and builds the name, price, tax and switch widgets that
 * editors place in their own layouts. The input widgets report edits through callbacks given at
 * construction, and the price field also keeps its own copy of the text to tell a real edit from
 * an echo. The tax line takes its content from providers instead: each run reads them through its
 * watcher, then sets text, colour and visibility together. Widgets returned by the free functions
 * have no parent yet, so the caller has to place them.
 */
#include "menu/menu_controls.h"

#include "menu/data/items_writes.h"
#include "menu/data/price_text.h"

#include "kit/controls.h"
#include "kit/decorative.h"
#include "kit/fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/press.h"
#include "state/format/dash_format.h"
#include "state/format/menu_text.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>

namespace velto::menu {

// Keeps the order of the given list, so options of one category stand together only if the list
// has them so. With A active, B inactive and C active but excluded, only A comes back.
std::vector<kit::DashOption> ingredientOptions(const QList<api::OrgIngredient> &ingredients,
                                               const state::Translator &t,
                                               const QSet<QString> &exclude)
{
    std::vector<kit::DashOption> options;
    for (const api::OrgIngredient &ingredient : ingredients) {
        if (!ingredient.isActive || exclude.contains(ingredient.id))
            continue;
        kit::DashOption option = kit::dashOption(ingredient.id, ingredient.name);
        option.detail = state::unitLabel(t, ingredient.unit);
        option.group = ingredient.categoryName;
        options.push_back(std::move(option));
    }
    return options;
}

// onSubmit must be callable: both inputs hold a copy and call it without a check, unlike the price
// field, where it may be empty.
kit::DashBilingualField *menuNameField(const QString &label,
                                       std::function<void(const QString &)> onEnglish,
                                       std::function<void(const QString &)> onArabic,
                                       std::function<void()> onSubmit)
{
    auto *names = new kit::DashBilingualField(label);
    names->english()->setOnChanged(std::move(onEnglish));
    names->arabic()->setOnChanged(std::move(onArabic));
    for (kit::DashTextField *field : {names->english(), names->arabic()}) {
        field->input()->setOnSubmitted([onSubmit](const QString &) { onSubmit(); });
        field->input()->setMaxLength(kMenuNameLength);
    }
    return names;
}

MenuPriceField::MenuPriceField(const QString &label, const QString &price,
                               std::function<void(const QString &)> onPrice,
                               std::function<void()> onSubmit, QWidget *parent)
    : kit::DashTextField(parent)
    , m_price(price)
    , m_onPrice(std::move(onPrice))
{
    setLabel(label);
    input()->setTextDirection(Qt::LeftToRight);
    // Filled in before the change callback is attached, so the starting price never reaches
    // onPrice.
    setValue(m_price);
    setOnChanged([this](const QString &typed) {
        // Every key stays; a price that does not read is refused where it is saved.
        if (typed != m_price) {
            // Stored before the callback runs, so an owner that asks for price() inside it gets
            // the new text.
            m_price = typed;
            if (m_onPrice)
                m_onPrice(m_price);
        }
    });
    if (onSubmit)
        input()->setOnSubmitted([submit = std::move(onSubmit)](const QString &) { submit(); });
}

void MenuPriceField::setPrice(const QString &price)
{
    // Set ahead of the field: if setValue() raises the change callback, the text equals m_price
    // and nothing is reported. A field that already shows the price isn't written again, so an
    // owner may hand back each typed text without disturbing the typing.
    m_price = price;
    if (input()->text() != price)
        setValue(price);
}

PriceTaxHint::PriceTaxHint(platform::ProviderContainer &container, QWidget *parent)
    : kit::DashLabel(parent)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("price-tax-hint"));
    setWordWrap(true);
    setFont(design::DashType::small().font());
    // The first run also makes the first watch calls; later runs come from the watcher's callback.
    apply();
}

void PriceTaxHint::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    // The onboarding edits the selected organisation, so its item editor reads the same record.
    const auto org = m_watcher.watch(state::currentOrgProvider);
    // Null both when the provider has no value yet and when its value is no organisation; either
    // way the line stays empty.
    const state::OrgValue value = org.value() ? *org.value() : nullptr;
    QString text;
    // A rate that is not above 0 (or not a number) says nothing.
    if (value && value->taxRate > 0) {
        state::TranslateOptions rate;
        // Held left to right so that the figure keeps its order inside an Arabic sentence.
        rate.args["rate"] = state::ltr(state::formatRate(value->taxRate)).toStdString();
        text = t(value->taxInclusive ? QStringLiteral("menu.priceIncludesTax")
                                     : QStringLiteral("menu.priceExcludesTax"),
                 rate)
               + QStringLiteral(" · ") + t(QStringLiteral("menu.priceTaxBranchNote"));
    }
    if (this->text() != text)
        setText(text);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, design::VeltoTheme::of(this).colors().textMuted);
    setPalette(palette);
    // Hidden when empty, so the layout gives the line no space.
    setVisible(!text.isEmpty());
}

namespace {

// The edge is worked out from `near` at the time of the call: for a right-to-left `near`, end =
// false gives the right edge. If the direction changes later, the caller has to align again.
void alignAtSide(QLabel *label, const QWidget *near, bool end)
{
    const Qt::Alignment wanted = Qt::AlignVCenter
                                 | (end ? kit::dashEndEdge(near->layoutDirection())
                                        : kit::dashStartEdge(near->layoutDirection()));
    if (label->alignment() != wanted)
        label->setAlignment(wanted);
}

} // namespace

void alignAtStart(QLabel *label, const QWidget *near)
{
    alignAtSide(label, near, false);
}

void alignAtEnd(QLabel *label, const QWidget *near)
{
    alignAtSide(label, near, true);
}

namespace {

// A switch and its words: the switch is the one control there, a press on the words toggles it
// as one on the switch does, and the row itself is neither a stop of the focus nor a button.
class SwitchWithText : public QWidget
{
public:
    explicit SwitchWithText(kit::DashSwitch *toggle)
        : m_toggle(toggle)
    {}

protected:
    void enterEvent(QEnterEvent *event) override
    {
        // The cursor is chosen anew at each entry, so it follows a switch that was enabled or
        // disabled in between.
        QWidget::enterEvent(event);
        if (m_toggle->isActive())
            setCursor(Qt::PointingHandCursor);
        else
            unsetCursor();
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // Accepting the left press makes Qt send the matching release here; other buttons are
        // ignored and pass on to the parent.
        event->setAccepted(event->button() == Qt::LeftButton);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A press dragged off the row before release does nothing, so it can still be called off.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
            && m_toggle->isEnabled())
            m_toggle->activate();
    }

private:
    kit::DashSwitch *m_toggle;
};

} // namespace

QWidget *labelledSwitch(kit::DashSwitch *toggle, const QString &text)
{
    auto *holder = new SwitchWithText(toggle);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    toggle->setLabel(text);
    // The layout makes the holder the switch's parent, so the two are destroyed together and
    // m_toggle stays valid for the holder's handlers.
    layout->addWidget(toggle);
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("switch-text"));
    // Presses on the words go through to the holder, whose handlers toggle the switch.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The switch is named by these words: a reader meets them once, as its name.
    kit::dashDecorative(label);
    layout->addWidget(label);
    return holder;
}

} // namespace velto::menu
