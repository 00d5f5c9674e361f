/*
 * Shows a settings page with one card: a branch select, a button that opens the picked branch's
 * rules dialog, and a note. Control runs through update(), reached from the constructor, the
 * provider watcher and each resize; it compares a key of the card's inputs with the last one and
 * calls rebuild() only when they differ. rebuild() makes a new card from the current branch list
 * and hands the surviving pick back through pickBranch(), the same path a choice in the select
 * takes. The pick lives in the page, not the card, so it outlasts a rebuild.
 */
#include "bookings/settings_page.h"

#include "bookings/data/bookings_queries.h"
#include "bookings/settings_dialog.h"

#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/page.h"
#include "kit/select.h"
#include "state/data/query_cache.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include <QBoxLayout>
#include <QLabel>

namespace velto::bookings {

namespace {

// From this window width the branch select keeps a width of its own.
constexpr int kRoomyWidth = 640;
constexpr int kSelectWidth = 256;

} // namespace

BookingRulesPage::BookingRulesPage(QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, [this] { update(); })
{
    setObjectName(QStringLiteral("bkg-settings-page"));
    const state::Translator t = m_watcher.container().read(state::tProvider);
    auto *body = new QWidget;
    m_column = new QVBoxLayout(body);
    m_column->setContentsMargins(0, 0, 0, 0);
    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("nav.bookings"));
    // The page's words are the bookings area's own keys (the area's string prefix), and its
    // subtitle the settings navigation's line for it, where they were asked under `settings.*`.
    header.subtitle = t(QStringLiteral("nav.bookingsDesc"));
    auto *scaffold = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Reading,
                                               false, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);
    // Builds the first card, so it has to come after m_column exists: rebuild() adds the card to
    // that layout.
    update();
}

// Each rebuild replaces the select and the button, so ask again after one instead of keeping the
// pointer.
kit::DashSelect *BookingRulesPage::branchSelect() const
{
    return m_select;
}

kit::DashButton *BookingRulesPage::editButton() const
{
    return m_edit;
}

// Keeps the pick, the select's value and the button's enabled state in step; no pick leaves the
// button disabled.
void BookingRulesPage::pickBranch(std::optional<QString> branchId)
{
    m_branchId = std::move(branchId);
    if (m_select)
        m_select->setValue(m_branchId ? QVariant(*m_branchId) : QVariant());
    if (m_edit)
        m_edit->setPressEnabled(m_branchId.has_value());
}

void BookingRulesPage::editRules()
{
    if (m_branchId)
        showBookingSettingsDialog(this, m_watcher.container(), *m_branchId);
}

void BookingRulesPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A width change can cross kRoomyWidth without any provider changing, so the watcher alone
    // would miss it.
    update();
}

// Hides QWidget::update(): inside this class the name means this check, not a repaint request.
void BookingRulesPage::update()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const auto branches = m_watcher.watch(state::branchesProvider);
    const bool roomy = window()->width() >= kRoomyWidth;
    // The branch list is shared and replaced whole, so its address tells a new answer.
    const auto *list = branches.value();
    // In English at 700 pixels with no list yet, the key is "en|1|0"; at 600 it becomes "en|0|0"
    // and the card is rebuilt, while going from 700 to 800 changes nothing.
    const QString shape = QStringLiteral("%1|%2|%3")
                              .arg(t.language())
                              .arg(roomy ? 1 : 0)
                              .arg(quintptr(list ? list->get() : nullptr));
    if (shape == m_builtShape)
        return;
    // Stored before the rebuild, so an update() arriving during it finds its key already matched
    // and returns.
    m_builtShape = shape;
    rebuild();
}

void BookingRulesPage::rebuild()
{
    auto &container = m_watcher.container();
    const state::Translator t = container.read(state::tProvider);
    const auto branches = container.read(state::branchesProvider);
    // deleteLater() leaves the old card alive until the event loop runs, so it is hidden to take
    // no room beside the new one.
    if (m_card) {
        m_card->hide();
        m_card->deleteLater();
    }
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    auto *content = new QWidget;
    auto *card = new kit::DashCard(content, nullptr, 20);
    card->setObjectName(QStringLiteral("bkg-card"));
    m_card = card;
    m_column->addWidget(card);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    std::vector<kit::DashOption> options;
    bool pickedStands = false;
    if (const auto *list = branches.value(); list && *list) {
        for (const api::Branch &branch : **list) {
            // A closed branch takes no bookings, so it has no rules to set.
            if (!branch.isActive || !state::isSelling(branch))
                continue;
            options.push_back(kit::dashOption(branch.id, branch.name));
            // If b2 is picked and the new list has it inactive, the loop skips it before this
            // line, the flag stays false and the pick is dropped.
            pickedStands = pickedStands || (m_branchId && *m_branchId == branch.id);
        }
    }
    // A branch gone from the list is no longer the page's.
    if (!pickedStands)
        m_branchId.reset();
    const QString pick = t(QStringLiteral("bookings.rulesBranch"));
    auto *select = new kit::DashSelect(std::move(options), pick, content);
    select->setObjectName(QStringLiteral("bkg-branch"));
    select->setPlaceholder(pick);
    if (window()->width() >= kRoomyWidth)
        select->setTriggerWidth(kSelectWidth);
    else
        select->setExpand(true);
    select->setOnChanged([this](const QVariant &value) { pickBranch(value.toString()); });
    m_select = select;

    auto *edit = new kit::DashButton(t(QStringLiteral("bookings.editRules")), content);
    edit->setObjectName(QStringLiteral("bkg-edit"));
    edit->setVariant(kit::DashButtonVariant::Primary);
    edit->setAction([this] { editRules(); });
    edit->setOnIntent([this] {
        // Reads the pick when the intent fires, so a branch chosen after this card was built is
        // the one warmed.
        if (m_branchId)
            state::DashPrefetcher(m_watcher.container()).warm(bookingSettingsProvider(*m_branchId));
    });
    m_edit = edit;
    // Needs m_select and m_edit to point at the new widgets already, or the pick would go to the
    // old ones.
    pickBranch(m_branchId);

    auto *row = new QBoxLayout(window()->width() >= kRoomyWidth ? QBoxLayout::LeftToRight
                                                                : QBoxLayout::TopToBottom);
    row->setSpacing(12);
    row->addWidget(select);
    row->addWidget(edit, 0, Qt::AlignBottom);
    row->addStretch(1);
    column->addLayout(row);
    QLabel *note = kit::styledLabel(t(QStringLiteral("bookings.rulesPerBranch")),
                                    design::DashType::small(), c.textMuted, content);
    // Without this QLabel guesses the format and could render markup in the translated text.
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    column->addWidget(note);
}

} // namespace velto::bookings
