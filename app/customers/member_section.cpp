/*
 * Builds the widgets a customer sheet shows for a loyalty member, from a detail record passed in.
 * memberSection() reads the translator, format and access rights once from the container, stacks
 * the summary boxes, joining line and permitted buttons, then hands the ledger to ledgerList().
 * That turns the entries into ruled rows, with the small helpers above it making the what, amount
 * and where parts. Nothing here watches providers, so the result is a snapshot that must be built
 * again to show new data. Callbacks run after these functions have returned, so they hold copies
 * and guarded pointers instead of references to arguments.
 */
#include "customers/member_section.h"

#include "customers/dialogs.h"
#include "kit/equal_row.h"
#include "kit/more_row.h"
#include "selling/data/labels.h"
#include "selling/data/loyalty_ledger.h"
#include "selling/people.h"

#include "kit/breakpoints.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/foundation/wrap_text.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto::customers {

using selling::kLedgerCap;
using selling::ledgerActor;
using selling::ledgerLabel;
using selling::LedgerTone;
using selling::ledgerTone;
using selling::reversedIds;
using selling::signedAmount;

namespace {

// Maps the ledger's own tone to a pill colour. Manual breaks out to the Neutral return below,
// which also catches a value outside the enum. Without a default case the compiler can warn when a
// new LedgerTone is not handled.
design::DashTone toneOf(LedgerTone tone)
{
    switch (tone) {
    case LedgerTone::Earn:
        return design::DashTone::Success;
    case LedgerTone::Spend:
        return design::DashTone::Accent;
    case LedgerTone::Reversal:
        return design::DashTone::Danger;
    case LedgerTone::Gift:
        return design::DashTone::Warning;
    case LedgerTone::Manual:
        break;
    }
    return design::DashTone::Neutral;
}

// Makes an unparented label in the small type; the layout it is added to gives it a parent.
// Without a colour the palette is left as it is, so the text keeps the normal window text colour,
// as the reward name does.
QLabel *smallLabel(const QString &text, std::optional<QColor> color, bool wrap = true)
{
    auto *label = new QLabel(text);
    // A branch or reward named in Latin stays under its column's heading in Arabic.
    kit::dashKeepAtStart(label);
    label->setFont(design::DashType::small().font());
    label->setWordWrap(wrap);
    if (color) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, *color);
        label->setPalette(palette);
    }
    return label;
}

// Stacks the pill, the actor and, where present, the reward and the note. The undone flag comes
// from the caller because it depends on the other entries of the ledger, not on this one.
QWidget *ledgerWhat(const api::LedgerEntry &entry, bool undone, const state::Translator &t,
                    const design::VeltoColors &colors)
{
    auto *what = new QWidget;
    auto *layout = new QVBoxLayout(what);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *line = new QHBoxLayout;
    auto *pill = new kit::DashStatusPill(ledgerLabel(entry, t), toneOf(ledgerTone(entry)));
    pill->setDense(true);
    pill->setObjectName(QStringLiteral("ledger-label"));
    line->addWidget(pill);
    if (undone) {
        // Wrapping is off because the mark shares a horizontal line with the pill, where a
        // wrapping label could be squeezed into several short lines.
        auto *mark = smallLabel(t(QStringLiteral("loyalty.ledgerUndone")), colors.textMuted, false);
        mark->setObjectName(QStringLiteral("ledger-undone"));
        line->addWidget(mark);
    }
    line->addStretch(1);
    // Adding the line to a layout that already sits on a widget also gives the pill and the mark
    // their parent, so they need none when they are made.
    layout->addLayout(line);
    layout->addWidget(smallLabel(ledgerActor(entry, t), colors.textMuted));
    // A missing name and an empty one are treated alike, so no blank line takes up height in the
    // row.
    if (entry.rewardName && !entry.rewardName->isEmpty()) {
        auto *reward = smallLabel(*entry.rewardName, std::nullopt);
        reward->setObjectName(QStringLiteral("ledger-reward"));
        layout->addWidget(reward);
    }
    if (entry.note && !entry.note->isEmpty()) {
        // A merge's note holds the other record's id, one run with no break in it: it wraps
        // anywhere rather than widening the row past the sheet.
        auto *note = new kit::DashWrapText(QStringLiteral("“") + *entry.note + QStringLiteral("”"));
        note->setObjectName(QStringLiteral("ledger-note"));
        note->setTextStyle(design::DashType::small());
        note->setColor(colors.textMuted);
        // The direction is taken from the note's own text, so an Arabic note reads right to left
        // in an English interface. When the text gives no direction, the label keeps the one it
        // inherits.
        if (const auto direction = kit::dashTextDirectionOf(*entry.note))
            note->setLayoutDirection(*direction);
        layout->addWidget(note);
    }
    return what;
}

// The signed figure in the monospace face, then its unit in the small muted type, on one line; an
// undone entry's both struck through, its figure muted.
QWidget *ledgerAmount(const api::LedgerEntry &entry, bool undone, const state::Translator &t,
                      const design::VeltoColors &colors)
{
    auto *amount = new QWidget;
    amount->setObjectName(QStringLiteral("ledger-amount"));
    auto *row = new QHBoxLayout(amount);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Builds one of the two labels. The font arrives by value, so the strike-out set here changes
    // this copy alone and not a font shared with other labels.
    const auto part = [&](const QString &text, QFont font, const QColor &colour) {
        auto *label = new QLabel(text, amount);
        font.setStrikeOut(undone);
        label->setFont(font);
        label->setWordWrap(false);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
        return label;
    };
    // The unit label is asked with the count without its sign, while the figure keeps it: for -50
    // points the figure comes from -50 and the unit from 50.
    const qint64 magnitude = entry.points < 0 ? -entry.points : entry.points;
    QLabel *figure
        = part(state::ltr(signedAmount(entry.points)), design::DashType::mono().withSize(14).font(),
               undone ? colors.textMuted : colors.text);
    figure->setObjectName(QStringLiteral("ledger-amount-figure"));
    QLabel *unit = part(QLatin1Char(' ') + selling::loyaltyUnitLabel(t, entry.currency, magnitude),
                        design::DashType::small().font(), colors.textMuted);
    unit->setObjectName(QStringLiteral("ledger-amount-unit"));
    row->addStretch(1);
    // The figure and the unit differ in face and size, so they are aligned on their baselines;
    // centring them would leave the smaller unit off the line.
    row->addWidget(figure, 0, Qt::AlignBaseline);
    row->addWidget(unit, 0, Qt::AlignBaseline);
    return amount;
}

// Shows the branch and, for an entry tied to an order, a link that opens it. The context is the
// widget the order sheet is warmed for, not the parent of what is returned.
QWidget *ledgerWhere(QWidget *context, const api::LedgerEntry &entry, const state::Translator &t,
                     const design::VeltoColors &colors, const selling::OrderOpen &openOrder)
{
    auto *where = new QWidget;
    auto *layout = new QVBoxLayout(where);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *branch = smallLabel(entry.branchName.value_or(QStringLiteral("—")), colors.textMuted);
    branch->setObjectName(QStringLiteral("ledger-branch"));
    layout->addWidget(branch);
    if (entry.orderId) {
        // The id and the opener are copied into the tap callback, since the entry and the
        // openOrder reference may be gone by the time the link is tapped. An empty opener makes
        // the tap do nothing.
        const QString orderId = *entry.orderId;
        QPointer<QWidget> guard(context);
        selling::LinkSpec spec;
        spec.text = t(QStringLiteral("loyalty.viewOrder"));
        spec.icon = QStringLiteral("receipt");
        spec.small = true;
        spec.onTap = [openOrder, orderId] {
            if (openOrder)
                openOrder(orderId);
        };
        // The guarded pointer turns null once the context is destroyed, so a late hover cannot
        // pass on a dangling address.
        spec.onIntent = [guard, orderId] { selling::warmOrderSheet(guard, orderId); };
        auto *link = selling::linkText(spec);
        link->setObjectName(QStringLiteral("ledger-order"));
        layout->addWidget(link, 0, Qt::AlignLeading);
    }
    return where;
}

} // namespace

// Returns a widget without a parent, which the caller has to place in a layout, as memberSection()
// does. The phone or wide arrangement is chosen once from the context's size at the time of the
// call.
QWidget *ledgerList(QWidget *context, platform::ProviderContainer &container,
                    const QList<api::LedgerEntry> &entries, const selling::OrderOpen &openOrder)
{
    const state::Translator t = container.read(state::tProvider);
    const state::DashFormat format = container.read(state::formatProvider);
    if (entries.isEmpty()) {
        auto *empty = new kit::DashEmptyState(t(QStringLiteral("loyalty.noLedger")),
                                              t(QStringLiteral("loyalty.noLedgerHint")));
        empty->setObjectName(QStringLiteral("ledger-empty"));
        return empty;
    }
    const design::VeltoColors &colors = design::VeltoTheme::of(context).colors();
    // Worked out over the whole list before it is cut to the shown rows, so an entry can be marked
    // as undone even when the entry that reversed it falls beyond the cut.
    const QSet<QString> undone = reversedIds(entries);
    const bool phone = kit::DashBreakpoints::isPhone(context);
    std::vector<QWidget *> rows;
    if (!phone) {
        auto *header = new QWidget;
        auto *grid = new QHBoxLayout(header);
        grid->setContentsMargins(12, 10, 12, 10);
        grid->setSpacing(12);
        // Adds one heading. A positive width fixes the column, while 0 lets it take the remaining
        // space with stretch 1, as the "what" column does.
        const auto title = [&](const char *key, int width, bool end) {
            auto *label = new design::VeltoClippedText(t(QString::fromLatin1(key)).toUpper());
            label->setTextStyle(design::DashType::tableHeader());
            label->setColor(colors.textMuted);
            if (end)
                label->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
            if (width > 0)
                label->setFixedWidth(width);
            grid->addWidget(label, width > 0 ? 0 : 1);
        };
        // The widths 128, 112 and 144, the margins and the spacing repeat those of the wide rows
        // below; change them together or the headings no longer stand over their columns.
        title("loyalty.ledgerWhen", 128, false);
        title("loyalty.ledgerWhat", 0, false);
        title("loyalty.ledgerAmount", 112, true);
        title("loyalty.ledgerWhere", 144, false);
        rows.push_back(header);
    }
    // Caps how many row widgets are built. With 120 entries and 100 shown, the loop makes 100 rows
    // and the closing row reports the remaining 20.
    const qsizetype shown = kit::dashRowsShown(qsizetype(entries.size()));
    for (const api::LedgerEntry &entry : entries.mid(0, shown)) {
        const bool isUndone = undone.contains(entry.id);
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("ledger-row-") + entry.id);
        auto *when
            = smallLabel(format.fmtDateTime(state::Instant(entry.createdAt)), colors.textMuted);
        if (phone) {
            auto *layout = new QVBoxLayout(row);
            layout->setContentsMargins(12, 12, 12, 12);
            auto *top = new QHBoxLayout;
            top->addWidget(ledgerWhat(entry, isUndone, t, colors), 1);
            top->addWidget(ledgerAmount(entry, isUndone, t, colors), 0, Qt::AlignTop);
            layout->addLayout(top);
            layout->addWidget(when);
            layout->addWidget(ledgerWhere(context, entry, t, colors, openOrder));
        } else {
            auto *layout = new QHBoxLayout(row);
            layout->setContentsMargins(12, 12, 12, 12);
            layout->setSpacing(12);
            // Fixed to the width of its heading, which leaves the stretch to the "what" part alone
            // and keeps the columns in line from row to row.
            when->setFixedWidth(128);
            layout->addWidget(when, 0, Qt::AlignTop);
            layout->addWidget(ledgerWhat(entry, isUndone, t, colors), 1);
            QWidget *amount = ledgerAmount(entry, isUndone, t, colors);
            amount->setFixedWidth(112);
            layout->addWidget(amount, 0, Qt::AlignTop);
            QWidget *where = ledgerWhere(context, entry, t, colors, openOrder);
            where->setFixedWidth(144);
            layout->addWidget(where, 0, Qt::AlignTop);
        }
        rows.push_back(row);
    }
    if (shown < qsizetype(entries.size()))
        rows.push_back(new kit::DashMoreRow(
            state::moreRowsText(format, t, qsizetype(entries.size()) - shown)));
    auto *box = new selling::RuledBox(rows);
    box->setObjectName(QStringLiteral("ledger-list"));
    return box;
}

// The context serves for the theme, the breakpoint and as owner of the dialogs; it is not made the
// parent of the section. The caller places the returned widget. The container must outlive the
// section, because the buttons keep its address.
QWidget *memberSection(QWidget *context, platform::ProviderContainer &container,
                       const api::MemberDetail &detail, const MemberSectionOptions &options)
{
    const state::Translator t = container.read(state::tProvider);
    const state::DashFormat format = container.read(state::formatProvider);
    const PeopleAccess access = container.read(peopleAccessProvider);
    const api::MemberView &member = detail.member;
    const design::VeltoColors &colors = design::VeltoTheme::of(context).colors();
    // Any mode other than "visits" is handled as points when the lifetime figure and the other
    // balance are chosen.
    const bool visits = member.mode == QLatin1String("visits");

    auto *section = new QWidget;
    section->setObjectName(QStringLiteral("member-section"));
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    // Joins a value and its unit, so 120 in points mode becomes "120", a space and the points
    // label for 120. The mode is a parameter because the other balance below needs the opposite
    // unit.
    const auto unitAmount = [&](qint64 value, const QString &mode) {
        return QString::number(value) + QLatin1Char(' ')
               + selling::loyaltyUnitLabel(t, mode, value);
    };
    std::vector<QWidget *> boxes{
        new selling::StatBox(t(QStringLiteral("loyalty.balance")),
                             unitAmount(member.balance, member.mode)),
        new selling::StatBox(
            t(QStringLiteral("loyalty.lifetime")),
            QString::number(visits ? member.lifetimeVisits : member.lifetimePoints)),
        new selling::StatBox(t(QStringLiteral("loyalty.rewardsReady")),
                             QString::number(member.rewardsReady)),
        new selling::StatBox(t(QStringLiteral("loyalty.progress")),
                             unitAmount(member.pointsToNextReward, member.mode)),
    };
    auto *grid = new kit::OpsEqualRow(std::move(boxes));
    grid->setObjectName(QStringLiteral("member-summary"));
    layout->addWidget(grid);
    QString joined
        = selling::translateWith(t, QStringLiteral("loyalty.joinedOn"),
                                 {{"date", format.fmtDate(state::Instant(member.enrolledAt))}});
    // The balance in the unit the programme does not use now. A member in visits mode with 40
    // points gets those 40 points added to the joining line; a zero balance adds nothing.
    const qint64 other = visits ? member.pointsBalance : member.visitsBalance;
    if (other != 0)
        joined += QStringLiteral(" · ")
                  + selling::translateWith(
                      t, QStringLiteral("loyalty.otherBalance"),
                      {{"amount", unitAmount(other, visits ? QStringLiteral("points")
                                                           : QStringLiteral("visits"))}});
    auto *joinedLabel = smallLabel(joined, colors.textMuted);
    joinedLabel->setObjectName(QStringLiteral("member-joined"));
    layout->addWidget(joinedLabel);

    // A read-only section offers no action whatever the user's rights. Otherwise each button
    // depends on its own right, and the row is left out when none applies, so no empty gap
    // remains.
    const bool canAdjust = !options.readOnly && access.canAdjustPoints;
    const bool canWallet = !options.readOnly && access.isPlatformOperator;
    const bool canLeave = !options.readOnly && access.canDeleteMembers;
    if (canAdjust || canWallet || canLeave) {
        auto *actions = new QWidget;
        actions->setObjectName(QStringLiteral("member-actions"));
        auto *row = new kit::DashWrapLayout(actions, 8, 8);
        // The button actions run long after this call. They test the guarded context before
        // opening a dialog, and hold the container by address because a captured reference
        // parameter would be less plain about its lifetime.
        QPointer<QWidget> guard(context);
        auto *c = &container;
        const auto button = [&](const char *key, const char *icon, const char *name,
                                std::function<void()> action) {
            auto *b = new kit::DashButton(t(QString::fromLatin1(key)));
            b->setObjectName(QString::fromLatin1(name));
            b->setButtonSize(kit::DashButtonSize::Compact);
            b->setIcon(QString::fromLatin1(icon));
            b->setAction(std::move(action));
            row->addWidget(b);
        };
        if (canAdjust) {
            // Adjustments book to a selling branch: the active ones that are not warehouses.
            QList<api::Branch> branches;
            // The answer may be absent, and the pointer inside it may be null, so both are tested
            // before the loop. Until branches have loaded the list stays empty, and the button
            // keeps what was read here.
            if (const auto *list = container.read(state::branchesProvider).value())
                if (*list)
                    for (const api::Branch &branch : **list)
                        if (branch.isActive && state::isSelling(branch))
                            branches.append(branch);
            const auto branchId = options.branchId;
            button("loyalty.adjustTitle", "sliders-horizontal", "member-adjust",
                   [guard, c, branches, branchId, member] {
                       if (guard)
                           showAdjustDialog(guard, *c, branches, branchId, member);
                   });
        }
        if (canWallet)
            button("loyalty.googleObject", "wallet", "member-google", [guard, c, member] {
                if (guard)
                    showGoogleObjectDialog(guard, *c, member.id, member.name);
            });
        if (canLeave) {
            // Copied out of the options, which are a reference and may be gone when the dialog
            // finishes.
            const auto onLeft = options.onLeft;
            button("loyalty.leave.action", "user-minus", "member-leave",
                   [guard, c, member, onLeft] {
                       if (!guard)
                           return;
                       auto *route = showLeaveProgrammeDialog(guard, *c, member);
                       // The outcome counts as leaving only when the dialog returns a true value.
                       // Closing it without a result gives an empty optional, and then the caller
                       // is not told.
                       route->onFinished([onLeft](const std::optional<QVariant> &result) {
                           if (result && result->toBool() && onLeft)
                               onLeft();
                       });
                   });
        }
        layout->addWidget(actions);
    }
    layout->addWidget(ledgerList(context, container, detail.ledger, options.openOrder));
    // The size is tested against the cap, not against the number of rows drawn, so this note is
    // separate from the "more" row inside the list. A ledger of exactly kLedgerCap entries shows
    // it too.
    if (detail.ledger.size() >= kLedgerCap) {
        auto *note = smallLabel(t(QStringLiteral("loyalty.ledgerTruncated")), colors.textMuted);
        note->setObjectName(QStringLiteral("ledger-truncated"));
        layout->addWidget(note);
    }
    return section;
}

} // namespace velto::customers
