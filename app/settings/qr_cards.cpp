/*
 * Builds the widgets of the QR codes page and keeps them in step with its state. build() puts up
 * the options and the section headings at once and queues the cards in m_later; buildLater() then
 * makes one queued piece a turn until the queue is empty. refreshCards() carries scope, progress,
 * errors and answers from the page's members into whichever cards exist, and ends with
 * arrangeResults(), which places each code beside or under its controls. Cards are found by object
 * names built from the kind's name, so the names set in kindCard() and those looked up later must
 * stay the same.
 */
#include "settings/qr_page.h"

#include "settings/qr_view.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/live_region.h"
#include "kit/page.h"
#include "kit/select.h"
#include "kit/tinted_box.h"
#include "pages/form_view.h"
#include "state/data/query_cache.h"
#include "state/i18n/providers.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace velto::settings {

namespace {

// Pixels: the exact width of a result beside its controls, and the most it may take under them.
constexpr int kResultWidth = 256;

// A switch's label that a click toggles too (the switch stays the one control a key reaches).
class TogglesSwitch : public QObject
{
public:
    // The label is the filter's QObject parent, so the filter is deleted with it and the caller
    // keeps no pointer.
    TogglesSwitch(QWidget *label, kit::DashSwitch *toggle)
        : QObject(label)
        , m_toggle(toggle)
    {
        label->installEventFilter(this);
        label->setCursor(Qt::PointingHandCursor);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A left release is consumed here; other events, and releases after the switch is gone, go
        // on to the label as usual.
        if (event->type() == QEvent::MouseButtonRelease && m_toggle
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_toggle->activate();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Turns null when the switch is deleted, which eventFilter() tests before using it.
    QPointer<kit::DashSwitch> m_toggle;
};

// Returns the box for the caller's layout and hands out its inner column through content. The
// heading is already in that column, so whatever is added later lands beneath it.
QWidget *section(const QString &title, QWidget *parent, QVBoxLayout *&content)
{
    auto *box = new QWidget(parent);
    content = new QVBoxLayout(box);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(12);
    content->addWidget(new kit::DashSectionHeader(title, box));
    return box;
}

} // namespace

// Replaces the whole content for the current language and scope. update() has already dropped the
// answers and errors that no longer apply; the rest live in the page, so the new cards can show
// them again.
void QrPage::build(const state::Translator &t)
{
    // A new language makes the page again: the codes made for the same branch stay shown.
    std::vector<QrTableCode> kept;
    // Taken before the delete below, because the table section sits inside the content and goes
    // with it. Codes of another branch are left to go.
    if (m_tables && m_tables->branchId() == m_branchId)
        kept = m_tables->codes();
    delete m_content;
    // Both pointed into the deleted content. They stay null until their piece of the queue has
    // run, so code that uses them before then has to test them.
    m_tables = nullptr;
    m_placeForm = nullptr;
    // Pieces still waiting hold layouts of the deleted content and must not run.
    m_later.clear();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("settings.qr.title"));
    // With no organisation there is nothing to make codes for: the empty state stands alone and
    // the queue stays empty.
    if (!m_orgId) {
        column->addWidget(new kit::DashEmptyState(t(QStringLiteral("settings.qr.pickOrg")), {},
                                                  QStringLiteral("qr-code"), nullptr, true, body));
    } else {
        header.subtitle = t(QStringLiteral("settings.qr.subtitle"));
        column->addWidget(optionsBar(t));
        QVBoxLayout *org = nullptr;
        column->addWidget(section(t(QStringLiteral("settings.qr.section.org")), body, org));
        QVBoxLayout *branch = nullptr;
        column->addWidget(section(t(QStringLiteral("settings.qr.section.branch")), body, branch));
        QVBoxLayout *tables = nullptr;
        column->addWidget(section(t(QStringLiteral("settings.qr.section.tables")), body, tables));
        // Under their headings, one piece a rest after the page's first frame: the kinds' cards
        // (the in-mall one with its place form alone), then the tables. Made with the page, they
        // held the open's run past a frame.
        const auto cards = [this, t](QVBoxLayout *into, std::vector<QrKind> kinds) {
            return [this, t, into, kinds = std::move(kinds)] {
                for (const QrKind kind : kinds)
                    into->addWidget(kindCard(qrKindInfo(kind), t));
            };
        };
        // Listed in the order they appear on the page. The third piece adds to the same branch
        // column as the second, so the in-mall card comes below the other two.
        m_later = {cards(org, {QrKind::OrgOrder, QrKind::OrgBooking}),
                   cards(branch, {QrKind::BranchOrder, QrKind::BranchBooking}),
                   cards(branch, {QrKind::BranchOrderInMall}),
                   [this, tables, kept = std::move(kept)]() mutable {
                       // m_branchId is read when the piece runs. A change of branch rebuilds the
                       // page and clears this queue, so it is still the branch the kept codes were
                       // matched against.
                       m_tables = new QrTableCodes(m_branchId, this);
                       tables->addWidget(m_tables);
                       if (!kept.empty())
                           m_tables->keepCodes(std::move(kept));
                   }};
        // buildLater() takes from the back, so the list is turned round to make the organisation's
        // cards first.
        std::reverse(m_later.begin(), m_later.end());
    }
    column->addStretch(1);
    auto *scaffold = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Reading,
                                               false, this);
    // Set before refreshCards(), which looks for the cards through it.
    m_content = scaffold;
    m_outer->addWidget(scaffold);
    refreshCards();
    // On the first build the frame has not passed yet, and the callback given to m_frame starts
    // the queue. On later builds that moment is over, so the timer has to start it.
    if (m_frame->passed() && !m_later.empty())
        m_laterTimer->start();
}

// Makes one piece and starts the single-shot timer again while others wait. With an organisation
// chosen that is four turns: two cards, two cards, the in-mall card, the tables.
void QrPage::buildLater()
{
    if (m_later.empty())
        return;
    // Moved out and popped before it runs, so the function stays alive whatever happens to m_later
    // meanwhile.
    const std::function<void()> piece = std::move(m_later.back());
    m_later.pop_back();
    piece();
    // A new card comes without state; this gives it its availability and any answer or error kept
    // from before a rebuild.
    refreshCards();
    if (!m_later.empty())
        m_laterTimer->start();
}

// Makes the strip from m_card and m_dpi, so the choices outlast a rebuild of the page.
QWidget *QrPage::optionsBar(const state::Translator &t)
{
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    // A tinted strip whose controls wrap: the switch with its label and the resolution with its
    // select, each kept whole.
    auto *strip = new kit::DashTintedBox(this);
    strip->setObjectName(QStringLiteral("qr-options"));
    auto *padded = new QVBoxLayout(strip);
    padded->setContentsMargins(kit::DashTintedBox::kPadding, kit::DashTintedBox::kPadding,
                               kit::DashTintedBox::kPadding, kit::DashTintedBox::kPadding);
    padded->setSpacing(8);
    // The wrapping runs keep no margins of their own: the strip's room is around them.
    auto *bar = new QWidget(strip);
    padded->addWidget(bar);
    auto *row = new kit::DashWrapLayout(bar, 16, 8);
    // Makes one unit of the wrapping row: widgets put in the returned line move to the next row
    // together.
    const auto group = [bar, row] {
        auto *held = new QWidget(bar);
        auto *line = new QHBoxLayout(held);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        row->addWidget(held);
        return line;
    };
    QHBoxLayout *cardGroup = group();
    auto *card = new kit::DashSwitch(bar);
    card->setObjectName(QStringLiteral("qr-card"));
    card->setValue(m_card);
    card->setLabel(t(QStringLiteral("settings.qr.opts.brandedCard")));
    cardGroup->addWidget(card);
    QLabel *cardLabel = kit::plainTextLabel(t(QStringLiteral("settings.qr.opts.brandedCard")),
                                            design::DashType::bodyMedium(), c.text, bar);
    cardLabel->setObjectName(QStringLiteral("qr-card-label"));
    new TogglesSwitch(cardLabel, card);
    cardGroup->addWidget(cardLabel);
    std::vector<kit::DashOption> dpis;
    for (const int dpi : {150, 300, 600})
        dpis.push_back(kit::dashOption(dpi, QString::number(dpi)));
    auto *dpiLabel = kit::plainTextLabel(t(QStringLiteral("settings.qr.opts.dpiLabel")),
                                         design::DashType::body(), c.textMuted, bar);
    auto *dpi
        = new kit::DashSelect(std::move(dpis), t(QStringLiteral("settings.qr.opts.dpiLabel")), bar);
    dpi->setObjectName(QStringLiteral("qr-dpi"));
    dpi->setValue(m_dpi);
    dpi->setTriggerWidth(80);
    // A new resolution goes into the next key that keyFor() makes; codes already shown stay as
    // they are.
    dpi->setOnChanged([this](const QVariant &value) { setDpi(value.toInt()); });
    QHBoxLayout *dpiGroup = group();
    dpiGroup->addWidget(dpiLabel);
    dpiGroup->addWidget(dpi);
    // The layout's parent is the group's holding widget, so hiding it takes the label and the
    // select away together.
    QPointer<QWidget> dpiShown(dpiGroup->parentWidget());
    const auto showDpi = [dpiShown](bool on) {
        if (dpiShown)
            dpiShown->setVisible(on);
    };
    // The resolution is offered while the branded card is on. Hiding it does not reset m_dpi, so
    // the choice is there again when the card is switched back on.
    showDpi(m_card);
    // The switch shows what it is given: without its new value it stood on after a press and the
    // next press turned it off again, so the card could never be had back.
    QPointer<kit::DashSwitch> cardSwitch(card);
    card->setOnChanged([this, showDpi, cardSwitch](bool on) {
        if (cardSwitch)
            cardSwitch->setValue(on);
        setCard(on);
        showDpi(on);
    });
    // The hint wraps across the strip's width under the controls: among them it was held to the
    // width of its own guess and an Arabic line ran past it, cut.
    QLabel *hint = kit::plainTextLabel(t(QStringLiteral("settings.qr.opts.hint")),
                                       design::DashType::small(), c.textMuted, strip);
    hint->setObjectName(QStringLiteral("qr-options-hint"));
    padded->addWidget(hint);
    return strip;
}

// Makes one kind's card with its fixed parts. Whether it can be pressed, its error and its code
// are left to refreshCards(), so a card is not complete until that has run. The split starts
// stacked, and arrangeResults() turns it.
QWidget *QrPage::kindCard(const QrKindInfo &info, const state::Translator &t)
{
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    auto *inner = new QWidget;
    // The controls, and the code beside them on a wide window or under them otherwise.
    auto *split = new QBoxLayout(QBoxLayout::TopToBottom, inner);
    split->setContentsMargins(0, 0, 0, 0);
    split->setSpacing(16);
    auto *controls = new QWidget(inner);
    auto *column = new QVBoxLayout(controls);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    split->addWidget(controls, 1, Qt::AlignTop);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(new design::VeltoIcon(QString::fromLatin1(info.icon), 18, controls), 0,
                    Qt::AlignTop);
    auto *words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(kit::plainTextLabel(t(QString::fromLatin1(info.titleKey)),
                                         design::DashType::sectionTitle(), c.text, controls));
    words->addWidget(kit::plainTextLabel(t(QString::fromLatin1(info.descriptionKey)),
                                         design::DashType::body(), c.textMuted, controls));
    head->addLayout(words, 1);
    column->addLayout(head);
    const QString name = QString::fromLatin1(info.name);
    // Says which scope the kind needs. refreshCards() shows it while the present scope is the
    // wrong one.
    QLabel *needs
        = kit::plainTextLabel(t(info.orgWide ? QStringLiteral("settings.qr.needsAllBranches")
                                             : QStringLiteral("settings.qr.needsBranch")),
                              design::DashType::small(), c.textMuted, controls);
    needs->setObjectName(QStringLiteral("qr-needs-") + name);
    column->addWidget(needs);
    // The form edits m_place, which belongs to the page and not to the card, so keyFor() can read
    // the place even when no form exists.
    if (info.kind == QrKind::BranchOrderInMall) {
        m_placeForm = new pages::FormView(m_place, t, QStringLiteral("qr"), controls);
        m_placeForm->placeSideBySide(
            {QStringLiteral("place_name"), QStringLiteral("floor"), QStringLiteral("unit_number")},
            600);
        // Submitting from the form takes the same path as the button, with the same checks.
        m_placeForm->setOnSubmit([this] { generate(QrKind::BranchOrderInMall); });
        column->addWidget(m_placeForm);
    }
    auto *button = new kit::DashButton(t(QStringLiteral("settings.qr.generate")), controls);
    button->setObjectName(QStringLiteral("qr-generate-") + name);
    button->setIcon(QStringLiteral("qr-code"));
    button->setVariant(kit::DashButtonVariant::Primary);
    // Copied, since the callbacks below outlive this call and the info reference passed to it.
    const QrKind kind = info.kind;
    button->setAction([this, kind] { generate(kind); });
    // Resting on the button reads the code ahead, so a press soon after finds it ready.
    if (kind != QrKind::BranchOrderInMall)
        button->setOnIntent([this, kind] {
            // Uses the same key a press would, so both meet in one provider entry; a kind out of
            // scope reads nothing. The in-mall kind is left out because its key holds the typed
            // place, which generate() checks first.
            if (const auto key = available(kind) ? keyFor(kind) : std::nullopt)
                state::DashPrefetcher(m_watcher.container()).warm(qrCodeProvider(*key));
        });
    column->addWidget(button, 0, Qt::AlignLeading);
    QLabel *error = kit::plainTextLabel({}, design::DashType::small(), c.danger, controls);
    error->setObjectName(QStringLiteral("qr-error-") + name);
    column->addWidget(error);
    // Stays empty until an answer comes; refreshCards() fills it and shows it.
    auto *result = new QWidget(inner);
    result->setObjectName(QStringLiteral("qr-result-box-") + name);
    auto *resultBox = new QVBoxLayout(result);
    resultBox->setContentsMargins(0, 0, 0, 0);
    split->addWidget(result, 0, Qt::AlignTop | Qt::AlignLeading);
    auto *card = new kit::DashCard(inner, this, 16);
    card->setObjectName(QStringLiteral("qr-kind-") + name);
    return card;
}

// Brings every existing card up to date from the page's members. It can run at any stage of the
// build: with no content it returns, and a kind whose card is still queued is passed over.
void QrPage::refreshCards()
{
    if (!m_content)
        return;
    const state::Translator t = m_watcher.container().read(state::tProvider);
    for (const QrKindInfo &info : qrKinds()) {
        const QString name = QString::fromLatin1(info.name);
        auto *card = m_content->findChild<QWidget *>(QStringLiteral("qr-kind-") + name);
        if (!card)
            continue;
        const bool on = available(info.kind);
        card->setProperty("available", on);
        // A code the scope does not allow stands dimmed.
        auto *dim = qobject_cast<QGraphicsOpacityEffect *>(card->graphicsEffect());
        // The effect is made once and then reused. The card owns it, and setting another would
        // delete the one before.
        if (!dim) {
            dim = new QGraphicsOpacityEffect(card);
            card->setGraphicsEffect(dim);
        }
        dim->setOpacity(on ? 1.0 : 0.7);
        if (auto *needs = card->findChild<QWidget *>(QStringLiteral("qr-needs-") + name))
            needs->setVisible(!on);
        if (auto *button
            = card->findChild<kit::DashButton *>(QStringLiteral("qr-generate-") + name)) {
            // m_busy is empty when nothing is being made and then equals no kind. While one kind
            // is made, its own button spins and takes no press, and the others keep to their
            // scope.
            button->setPressEnabled(on && m_busy != info.kind);
            button->setLoading(m_busy == info.kind);
        }
        if (info.kind == QrKind::BranchOrderInMall && m_placeForm)
            for (const char *key : {"place_name", "floor", "unit_number"})
                m_placeForm->setFieldEnabled(QString::fromLatin1(key), m_branchId.has_value());
        auto *error = card->findChild<QLabel *>(QStringLiteral("qr-error-") + name);
        const auto failed = m_errors.find(info.kind);
        if (error) {
            const QString text = failed == m_errors.end() ? QString() : failed->second;
            // Worked out before setText() replaces the old text, so a refresh that finds the same
            // error again stays silent. generate() removes the error and refreshes, which empties
            // the label, so the same failure after a new press is told again.
            const bool told = error->text() != text && !text.isEmpty();
            error->setText(text);
            error->setVisible(failed != m_errors.end());
            // A live region: the failure is told when it comes, not when the user reaches it.
            if (told)
                kit::dashAnnounce(error);
        }
        auto *box = card->findChild<QWidget *>(QStringLiteral("qr-result-box-") + name);
        if (!box)
            continue;
        // takeAt() gives the item up to the caller, so both the widget and its layout item are
        // deleted here. Taking index 0 until it returns null empties the box.
        while (QLayoutItem *old = box->layout()->takeAt(0)) {
            delete old->widget();
            delete old;
        }
        const auto answer = m_answers.find(info.kind);
        if (answer != m_answers.end()) {
            auto *shown = new QrResultCard(m_watcher.container(), answer->second,
                                           t(QString::fromLatin1(info.titleKey)), box);
            shown->setObjectName(QStringLiteral("qr-result-") + name);
            shown->setMaximumWidth(kResultWidth);
            box->layout()->addWidget(shown);
        }
        // Hidden without an answer, so an empty box takes no room in the card.
        box->setVisible(answer != m_answers.end());
    }
    arrangeResults();
}

// Puts each result beside its controls or under them. It runs after each refresh and each resize,
// since both the answers and the width decide.
void QrPage::arrangeResults()
{
    if (!m_content)
        return;
    // Measured on the window, not on the page: at 1024 a code stands beside its controls, at 1023
    // under them.
    const bool wide = window()->width() >= 1024;
    for (const QrKindInfo &info : qrKinds()) {
        auto *box = m_content->findChild<QWidget *>(QStringLiteral("qr-result-box-")
                                                    + QString::fromLatin1(info.name));
        // The box's parent is the card's inner widget, and that widget's layout is the split made
        // in kindCard().
        auto *split = box ? qobject_cast<QBoxLayout *>(box->parentWidget()->layout()) : nullptr;
        if (!split)
            continue;
        // A kind without an answer stays stacked even on a wide window, so its controls keep the
        // full width.
        const bool beside = wide && m_answers.contains(info.kind);
        split->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        if (beside)
            box->setFixedWidth(kResultWidth);
        else
            box->setMaximumWidth(kResultWidth);
        // setFixedWidth() sets the minimum as well as the maximum. The minimum has to be lifted
        // again when the window narrows, or the box could not shrink below 256.
        if (!beside)
            box->setMinimumWidth(0);
    }
}

void QrPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrangeResults();
}

} // namespace velto::settings
