/*
 * Shows the modifier groups attached to an item as cards, and reports each change the user makes
 * as a new list of drafts. The cards are drawn from m_attachments: a chip, switch or count field
 * changes a copy of one draft through update(), while attaching and detaching go through hand().
 * rebuild() remakes the cards, paced by m_pacer, when what they are built from has changed;
 * otherwise fill() sets new values on the cards at hand. apply() follows the watched providers for
 * rights and pickable groups. Cards find their draft by position, so m_cards and m_attachments
 * must stay in the same order.
 */
#include "menu/studio_modifiers.h"

#include "menu/data/menu_queries.h"
#include "menu/data/price_text.h"
#include "menu/data/studio_modifiers.h"
#include "menu/group_editor.h"
#include "menu/menu_controls.h"
#include "menu/studio_sections.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/more_row.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "shell/services.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/format/dash_format.h"
#include "state/format/menu_text.h"
#include "state/i18n/providers.h"
#include "state/ports/catalog.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace velto::menu {

namespace {

// The right that apply() asks for; without it the section shows its groups but takes no changes.
const QString kModifiersEditItems = QStringLiteral("menu.items.edit");

// One option of an attached group as a toggle pill: a check when offered, its name and price.
class StudioOptionChip : public kit::DashPressable
{
public:
    StudioOptionChip(QString text, std::optional<QString> priceText, QWidget *parent = nullptr)
        : kit::DashPressable(parent)
        , m_text(std::move(text))
        , m_price(std::move(priceText))
    {
        setButtonRole(true);
        // The face is painted by hand, so the name and price are also given as one label, the
        // price left out when there is none.
        setSemanticLabel(m_price ? m_text + QLatin1Char(' ') + *m_price : m_text);
        setFixedSize(sizeHint());
    }

    void setOffered(bool offered)
    {
        if (m_offered == offered && selected())
            return;
        // Set before sizeHint() is asked below, since the hint reads m_offered.
        m_offered = offered;
        setSelected(offered);
        // The check takes 16 of the width, so the fixed size is taken anew each time it comes or
        // goes.
        setFixedSize(sizeHint());
        update();
    }
    [[nodiscard]] bool offered() const { return m_offered; }

    [[nodiscard]] QSize sizeHint() const override
    {
        const QFontMetrics text(design::DashType::smallMedium().font());
        const QFontMetrics small(design::DashType::small().font());
        // These widths must match the steps in paintFace(), or the text would run out of the pill.
        // With a name 50 wide, a price 30 wide and the option offered: 20 + 50 + 16 + 4 + 30 =
        // 120. Painting starts at 10, puts the check at 10 to 22, the name at 26 to 76 and the
        // price at 80 to 110, which leaves 10 at the end.
        int width = 20 + text.horizontalAdvance(m_text);
        if (m_offered)
            width += 16;
        if (m_price)
            width += 4 + small.horizontalAdvance(*m_price);
        // Taller than the pill that is painted: with a font height of 18 the pill is 22 high,
        // centred in these 44.
        return {width, 44};
    }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const kit::DashPressState &state) override
    {
        const design::VeltoColors &colors = design::VeltoColors::of(this);
        const QFont textFont = design::DashType::smallMedium().font();
        const QFont priceFont = design::DashType::small().font();
        const int pillHeight = QFontMetrics(textFont).height() + 4;
        // The half pixel at the left and the one taken off the width keep the 1 wide outline
        // inside the rect, where its outer half would otherwise be cut off.
        const QRectF pill(rect.left() + 0.5, rect.center().y() - pillHeight / 2.0, rect.width() - 1,
                          pillHeight);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor border = colors.border;
        if (!m_offered && !state.hovered)
            border.setAlphaF(0.7);
        painter.setPen(QPen(border, 1));
        painter.setBrush(m_offered ? colors.inkSoft : Qt::transparent);
        painter.drawRoundedRect(pill, pillHeight / 2.0, pillHeight / 2.0);
        const bool strong = m_offered || state.hovered;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        double x = 10;
        // Hands out boxes from the reading start and moves x past each one, so the pieces must be
        // placed in reading order. In a rect 120 wide, the 12 wide check at x = 10 gets its left
        // edge at 10, or at 120 - 10 - 12 = 98 from right to left.
        const auto place = [&](double width) {
            const QRectF box(rtl ? rect.width() - x - width : x, pill.top(), width, pill.height());
            x += width;
            return box;
        };
        if (m_offered) {
            const QRectF box = place(12);
            QPainterPath check;
            // Drawn from the left edge of its box in both directions: the box changes sides, the
            // check itself is not mirrored.
            check.moveTo(box.left() + 2, box.center().y());
            check.lineTo(box.left() + 5, box.center().y() + 3);
            check.lineTo(box.left() + 10, box.center().y() - 3);
            painter.setPen(QPen(colors.text, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(check);
            x += 4;
        }
        painter.setFont(textFont);
        painter.setPen(strong ? colors.text : colors.textMuted);
        const int textWidth = QFontMetrics(textFont).horizontalAdvance(m_text);
        painter.drawText(place(textWidth), Qt::AlignVCenter | Qt::AlignHCenter, m_text);
        if (m_price) {
            x += 4;
            painter.setFont(priceFont);
            painter.setPen(colors.textMuted);
            const int priceWidth = QFontMetrics(priceFont).horizontalAdvance(*m_price);
            painter.drawText(place(priceWidth), Qt::AlignVCenter | Qt::AlignHCenter, *m_price);
        }
    }

private:
    QString m_text;
    std::optional<QString> m_price;
    bool m_offered = false;
};

// The digits of a typed count, nothing else.
QString countDigits(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        // Compared with '0' to '9' rather than asked through QChar::isDigit(), which also accepts
        // the digits of other scripts. "1a2" gives "12", "-3" gives "3", and a text without such
        // digits gives an empty string.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    return digits;
}

// Builds a captioned number field. The returned box has no parent yet, so the caller must put it
// in a layout; the field itself comes back through input, for fillCard() to set later.
QWidget *countField(const QString &caption, const std::optional<QString> &placeholder,
                    kit::DashTextInput **input, const std::function<void(QString)> &onChanged)
{
    auto *box = new QWidget;
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto *label = new StudioHint(caption);
    label->setFont(design::DashType::smallMedium().font());
    label->setWordWrap(false);
    line->addWidget(label);
    auto *field = new kit::DashTextInput;
    // 80 wide, or as wide as its placeholder needs so it reads whole.
    const int placeholderWidth
        = placeholder
              ? QFontMetrics(design::DashType::mono().font()).horizontalAdvance(*placeholder)
              : 0;
    // A placeholder 60 wide gives 92, while one 40 wide stays at the least width of 80.
    field->setFixedWidth(std::max(80, placeholderWidth + 32));
    field->setLabel(caption);
    field->setMono(true);
    // Numbers read from left to right, also where the rest of the page runs the other way.
    field->setTextDirection(Qt::LeftToRight);
    if (placeholder)
        field->setPlaceholder(*placeholder);
    // Other characters are taken out of the field itself before the count is reported, so what is
    // seen and what is stored agree.
    field->setOnChanged([field, onChanged](const QString &text) {
        const QString digits = countDigits(text);
        if (digits != text)
            field->setValue(digits);
        onChanged(digits);
    });
    line->addWidget(field);
    *input = field;
    return box;
}

QString quantityText(const QString &quantity)
{
    return state::ltr(state::jsNumberText(quantityOrNaN(quantity)));
}

} // namespace

StudioModifiersSection::StudioModifiersSection(
    platform::ProviderContainer &container,
    std::shared_ptr<platform::widgets::PageNavigator> navigator, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { apply(); })
    , m_pacer(this, [this] { return makeNextCard(); })
{
    const state::Translator t = container.read(state::tProvider);
    setObjectName(QStringLiteral("studio-modifiers-section"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_empty = new kit::DashEmptyState(t(QStringLiteral("menu.studio.modifiers.empty")), QString(),
                                      QStringLiteral("layers"));
    m_empty->setObjectName(QStringLiteral("studio-modifiers-empty"));
    column->addWidget(m_empty);
    // Holds the cards and the line telling of groups not drawn. It is a layout of its own so that
    // a card's position in it can be the index of its draft.
    m_list = new QVBoxLayout;
    m_list->setSpacing(12);
    column->addLayout(m_list);

    auto *controls = new QWidget;
    auto *wrap = new kit::DashWrapLayout(controls);
    // Made without options; apply() fills them in once the groups are there.
    m_picker = new kit::DashSelect({}, t(QStringLiteral("menu.studio.modifiers.attach")));
    m_picker->setObjectName(QStringLiteral("studio-attach-group"));
    m_picker->setPlaceholder(t(QStringLiteral("menu.studio.modifiers.attach")));
    m_picker->setSearchable(true, t(QStringLiteral("common.search")));
    m_picker->setEmptyText(t(QStringLiteral("common.noResults")));
    m_picker->setTriggerWidth(256);
    m_picker->setOnChanged([this](const QVariant &value) {
        // Copied out first, because value may refer to what the picker holds and the picker is
        // cleared before the id is used.
        const QString id = value.toString();
        // The picker holds no value: each pick attaches at once.
        m_picker->setValue(QVariant());
        attach(id);
    });
    wrap->addWidget(m_picker);
    m_newGroup = new kit::DashButton(t(QStringLiteral("menu.groups.new")));
    m_newGroup->setObjectName(QStringLiteral("studio-new-group"));
    m_newGroup->setVariant(kit::DashButtonVariant::Outline);
    m_newGroup->setIcon(QStringLiteral("plus"));
    wrap->addWidget(m_newGroup);
    column->addWidget(controls);
    // The providers are first watched inside apply(), so this call is what starts the section
    // following them.
    apply();
}

// The callback gets the whole list after a change made here, through hand() or update().
// setAttachments() does not call it.
void StudioModifiersSection::setOnChanged(std::function<void(QList<AttachDraft>)> onChanged)
{
    m_onChanged = std::move(onChanged);
}

// Takes the owner's list without reporting it back, so an owner that passes in the list it was
// just handed starts no loop. When that list builds the same cards, rebuild() leaves them
// standing.
void StudioModifiersSection::setAttachments(const QList<AttachDraft> &attachments)
{
    m_attachments = attachments;
    rebuild();
    apply();
}

// Runs when a watched provider changes, and also after the list of attachments was replaced, since
// the picker's candidates depend on that list.
void StudioModifiersSection::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    m_orgId = m_watcher.watch(state::orgIdProvider);
    const bool canEdit = m_watcher.watch(state::authzProvider).can(kModifiersEditItems);
    // Emptied first, so that without an org, or while the groups have no value yet, the picker
    // offers nothing instead of the former org's groups.
    m_groups.clear();
    if (m_orgId) {
        const auto groups = m_watcher.watch(modifierGroupsProvider(GroupsKey{false, *m_orgId}));
        if (groups.value())
            m_groups = *groups.value();
    }
    // The cards carry different buttons and enabled states with and without the right, so a change
    // of it has to remake them. rebuild() sees it because m_canEdit is part of its shape.
    if (canEdit != m_canEdit) {
        m_canEdit = canEdit;
        rebuild();
    }
    // Without the right to edit items the studio cannot save this section: what the user may
    // not change is not offered (the picker and the overrides too, not only the group buttons).
    m_newGroup->setVisible(m_canEdit);
    m_picker->setVisible(m_canEdit);
    if (m_orgId) {
        m_newGroup->setAction([this] { newGroup(); });
        // Warms the ingredient categories when the user seems about to press. The org is checked
        // again because this runs later, when it may be gone.
        m_newGroup->setOnIntent([this] {
            if (m_orgId)
                state::DashPrefetcher(m_container)
                    .warm(state::ingredientCategoriesProvider(*m_orgId));
        });
    } else {
        m_newGroup->setAction({});
        m_newGroup->setOnIntent({});
    }

    const QList<api::GroupOut> candidates = attachCandidates(m_groups, m_attachments);
    // Starts with the language because the option details are translated: the same groups in
    // another language must still be set again.
    QString shape = t.language();
    std::vector<kit::DashOption> options;
    for (const api::GroupOut &group : candidates) {
        kit::DashOption option = kit::dashOption(group.id, group.name);
        option.detail = group.legacyAddonType && !group.legacyAddonType->isEmpty()
                            ? state::humanizeAddonType(*group.legacyAddonType)
                            : t(QStringLiteral("menu.studio.modifiers.option"));
        shape += QLatin1Char('|') + group.id + group.name + option.detail;
        options.push_back(std::move(option));
    }
    // Many calls of apply() change nothing in the picker, and its options are then left alone.
    if (shape != m_candidatesShape) {
        m_candidatesShape = shape;
        m_picker->setOptions(std::move(options));
    }
    // Asks candidates and not options, which may have been moved into the picker just above.
    m_picker->setSelectEnabled(!candidates.isEmpty());
}

// Looks the id up in the groups last read. An id that is no longer among them attaches nothing.
void StudioModifiersSection::attach(const QString &groupId)
{
    for (const api::GroupOut &group : m_groups) {
        if (group.id == groupId) {
            QList<AttachDraft> next = m_attachments;
            next << attachFromGroup(group);
            // hand() runs apply(), which clears and refills m_groups, so group and the loop must
            // not be used after it. That is why the draft is made before and the return follows at
            // once.
            hand(std::move(next));
            return;
        }
    }
}

void StudioModifiersSection::newGroup()
{
    if (!m_orgId)
        return;
    // Shared by the two callbacks below, which run after this function has returned: onSaved fills
    // it, and onFinished reads it. It stays empty when the dialog closes without a save.
    auto saved = std::make_shared<std::optional<api::GroupOut>>();
    GroupEditorArgs args;
    args.orgId = *m_orgId;
    args.onSaved = [saved](const api::GroupOut &group) { *saved = group; };
    args.scaleQty
        = [rules = m_container.read(state::catalogPortProvider)](double quantity, double factor) {
              return rules->scaleQty(quantity, factor);
          };
    kit::DashOverlayRoute *route = showGroupEditorDialog(this, m_container, std::move(args));
    // The section may be gone by the time the dialog finishes, so it is held weakly. The container
    // is taken as a plain pointer beside it, and must outlive the dialog.
    QPointer<StudioModifiersSection> self(this);
    platform::ProviderContainer *container = &m_container;
    // The group is attached here and not in onSaved, so the cards are remade after the dialog is
    // done. Marking the data stale needs the container alone, so it happens on each finish, also
    // without a save or without the section.
    route->onFinished([self, saved, container](const std::optional<QVariant> &) {
        if (*saved && self) {
            QList<AttachDraft> next = self->m_attachments;
            next << attachFromGroup(**saved);
            self->hand(std::move(next));
        }
        // The groups list now holds the new group, and the studio answer may have moved.
        state::markStale(*container, stale::studio());
    });
}

// The way for changes to which groups are attached. The owner is told last, when the cards and the
// picker already match the new list, so it may call setAttachments() from its callback.
void StudioModifiersSection::hand(QList<AttachDraft> attachments)
{
    m_attachments = attachments;
    rebuild();
    apply();
    if (m_onChanged)
        m_onChanged(std::move(attachments));
}

// The way for changes inside one draft. It goes to fill() and not to rebuild(), so the chip or
// field the user is working in stays in place.
void StudioModifiersSection::update(int index, AttachDraft draft)
{
    // The index was fixed when the card was made, so one that no longer fits the list is dropped
    // without a report.
    if (index < 0 || index >= m_attachments.size())
        return;
    QList<AttachDraft> next = m_attachments;
    next[index] = std::move(draft);
    m_attachments = next;
    fill();
    if (m_onChanged)
        m_onChanged(std::move(next));
}

// Remakes the cards only when their shape differs. The shape holds what makeNextCard() fixes at
// build time; the offered options, required, min and max are left out because fillCard() sets
// them. Anything new shown on a card must go into one of the two, or it would go on showing its
// old value.
void StudioModifiersSection::rebuild()
{
    QString shape = QString::number(m_canEdit);
    for (const AttachDraft &draft : m_attachments) {
        shape += QLatin1Char('|') + draft.groupId + draft.groupName
                 + draft.legacyAddonType.value_or(QString()) + draft.selectionType;
        for (const AttachOption &option : draft.groupOptions) {
            // A missing cost is written as -1 to keep it apart from a cost of 0: the first shows
            // no cost on the card, the second does.
            shape += QLatin1Char(',') + option.optionId + option.optionName
                     + QString::number(option.optionPrice.value())
                     + QString::number(option.costPiastres.value_or(api::Piastres(-1)).value())
                     + QString::number(option.costIncomplete)
                     + QString::number(option.optionRecipe.size());
            for (const AttachRecipeLine &line : option.optionRecipe)
                shape += line.name + line.quantity + line.unit;
        }
    }
    if (shape == m_shape) {
        // The cards made show the groups now; those still to come show them when made.
        fill();
        return;
    }
    // Kept before the cards exist, so a second call with the same groups takes the short way above
    // and lets the pacer go on instead of starting over.
    m_shape = shape;
    // Stopped before the cards go, because makeNextCard() takes its index from the size of
    // m_cards.
    m_pacer.stop();
    // Later: the press that changed the groups comes from one of these cards' buttons.
    for (const Card &card : m_cards) {
        // Taken out of the layout now, since the new cards are inserted by index and old ones
        // would shift them.
        m_list->removeWidget(card.card);
        // deleteLater() acts once control is back in the event loop; until then the old card would
        // still be seen.
        card.card->hide();
        card.card->deleteLater();
    }
    m_cards.clear();
    // Groups, options and their details past the cap are kept and handed back, only not drawn.
    studioTellMore(m_more, m_list, m_attachments.size(), m_container,
                   QStringLiteral("studio-groups-more"));
    // With no cards yet, this settles only whether the empty state shows.
    fill();
    // The cards come a few a turn: each holds its options' chips and details.
    if (kit::dashRowsShown(m_attachments.size()) > 0)
        m_pacer.run();
}

// Makes the card for the next draft and tells whether another is to come. With three groups to
// show, the calls find 0, 1 and 2 cards made and answer true, true and false.
bool StudioModifiersSection::makeNextCard()
{
    const int i = int(m_cards.size());
    const qsizetype shownGroups = kit::dashRowsShown(m_attachments.size());
    if (i >= shownGroups)
        return false;
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const AttachDraft &d = m_attachments[i];
    Card c;
    auto *card = new StudioCardFrame(false);
    c.card = card;
    card->setObjectName(QStringLiteral("studio-group-") + d.groupId);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    auto *name = new QLabel(d.groupName);
    name->setFont(design::DashType::bodyMedium().font());
    header->addWidget(name);
    if (d.legacyAddonType && !d.legacyAddonType->isEmpty())
        header->addWidget(new kit::DashBadge(state::humanizeAddonType(*d.legacyAddonType),
                                             design::DashTone::Neutral));
    header->addWidget(
        new StudioOutlineBadge(t(d.selectionType == u"single"
                                     ? QStringLiteral("menu.studio.modifiers.single")
                                     : QStringLiteral("menu.studio.modifiers.multi"))),
        0, Qt::AlignVCenter);
    header->addStretch(1);
    if (m_canEdit) {
        c.edit = new kit::DashButton(t(QStringLiteral("menu.groups.editGroup")));
        c.edit->setObjectName(QStringLiteral("studio-edit-group"));
        c.edit->setVariant(kit::DashButtonVariant::Ghost);
        c.edit->setButtonSize(kit::DashButtonSize::Compact);
        c.edit->setIcon(QStringLiteral("pencil"));
        // A copy for the action to keep: d refers into m_attachments, which may have been replaced
        // by the time of the press.
        const QString groupId = d.groupId;
        c.edit->setAction([this, groupId] {
            // Encoded so that an id holding '&', '#' or '=' still reads as one value of the query.
            m_navigator->go(QStringLiteral("/menu/groups?edit=")
                            + QString::fromLatin1(QUrl::toPercentEncoding(groupId)));
        });
        c.edit->setOnIntent(
            [this] { shell::prefetchRoute(m_container, QStringLiteral("/menu/groups")); });
        header->addWidget(c.edit);
    }
    // Without the right to edit items the groups only show: the save would be refused.
    if (m_canEdit) {
        c.detach = new kit::DashIconButton(QStringLiteral("trash-2"),
                                           t(QStringLiteral("menu.studio.modifiers.detach")));
        c.detach->setObjectName(QStringLiteral("studio-detach-group"));
        c.detach->setVariant(kit::DashButtonVariant::Ghost);
        c.detach->setIconSizePx(16);
        c.detach->setShowTooltip(true);
        // The index can be kept because a change in the groups alters the shape and remakes the
        // cards with new indexes. Removing the group leads to this very button being dropped,
        // which rebuild() leaves for later.
        c.detach->setAction([this, i] {
            QList<AttachDraft> next = m_attachments;
            if (i < next.size())
                next.removeAt(i);
            hand(std::move(next));
        });
        header->addWidget(c.detach);
    }
    column->addLayout(header);

    const qsizetype shownOptions = kit::dashRowsShown(d.groupOptions.size());
    if (d.groupOptions.isEmpty()) {
        column->addWidget(new StudioHint(t(QStringLiteral("menu.studio.modifiers.noOptions"))));
    } else {
        auto *chips = new QWidget;
        auto *wrap = new kit::DashWrapLayout(chips, 6, 6);
        // first() needs a count no larger than the list, so the number must come from the size of
        // this same list.
        for (const AttachOption &option : d.groupOptions.first(shownOptions)) {
            // An option that adds nothing gets no price on its chip; its detail line below does
            // show the amount.
            const std::optional<QString> price
                = option.optionPrice.isPositive()
                      ? std::optional<QString>(format.fmtMoneySigned(option.optionPrice))
                      : std::nullopt;
            auto *chip = new StudioOptionChip(option.optionName, price);
            chip->setObjectName(QStringLiteral("chip-") + d.groupId + QLatin1Char('-')
                                + option.optionId);
            const QString optionId = option.optionId;
            // Works from the draft as it is at the tap, not as it was when the card was made, so
            // earlier changes to the same group are kept.
            chip->setOnTap([this, i, optionId] {
                if (i < m_attachments.size())
                    update(i, toggleAttachOption(m_attachments[i], optionId));
            });
            chip->setPressEnabled(m_canEdit);
            wrap->addWidget(chip);
            // Kept by option id, so fillCard() can match each chip against the ids the draft
            // includes.
            c.chips.insert(option.optionId, chip);
        }
        column->addWidget(chips);
        // Not kept, unlike m_more: the number of options is part of the shape, so a change of it
        // remakes the whole card with this row.
        QPointer<QWidget> more;
        studioTellMore(more, column, d.groupOptions.size(), m_container,
                       QStringLiteral("studio-group-chips-more"));
    }

    addOptionDetails(column, d, c, t, format);
    column->addWidget(groupFooter(i, c, t));
    // Before the line telling of the groups not drawn.
    m_list->insertWidget(i, card);
    // Added once the footer has set its controls, because a copy is stored, and before fillCard(),
    // which reads m_cards[i].
    m_cards << c;
    fillCard(i);
    return i + 1 < shownGroups;
}

// False while cards are still to come, so a caller can tell a half-made list from a finished one.
bool StudioModifiersSection::built() const
{
    return !m_pacer.pending();
}

// Adds one line for each option drawn, or none at all. A single option with a recipe is enough: of
// three options with one recipe, all three get a line and two of them say they use no stock. The
// check looks at all options, also those past the cap.
void StudioModifiersSection::addOptionDetails(QVBoxLayout *column, const AttachDraft &d, Card &c,
                                              const state::Translator &t,
                                              const state::DashFormat &format)
{
    const bool anyRecipe
        = std::any_of(d.groupOptions.begin(), d.groupOptions.end(),
                      [](const AttachOption &option) { return !option.optionRecipe.isEmpty(); });
    if (anyRecipe) {
        for (const AttachOption &option :
             d.groupOptions.first(kit::dashRowsShown(d.groupOptions.size()))) {
            auto *line = new QWidget;
            line->setObjectName(QStringLiteral("studio-option-detail"));
            auto *wrap = new kit::DashWrapLayout(line, 8, 2);
            auto *optionName = new QLabel(option.optionName);
            optionName->setFont(design::DashType::smallMedium().font());
            wrap->addWidget(optionName);
            // fmtMoneySigned() is used for a price above zero; otherwise the plus is put in front
            // by hand.
            const QString price = option.optionPrice.isPositive()
                                      ? format.fmtMoneySigned(option.optionPrice)
                                      : QStringLiteral("+") + format.fmtMoney(option.optionPrice);
            wrap->addWidget(new StudioHint(price));
            QString recipe;
            if (option.optionRecipe.isEmpty()) {
                recipe = t(QStringLiteral("menu.groups.studio.noStock"));
            } else {
                QStringList parts;
                for (const AttachRecipeLine &entry : option.optionRecipe)
                    parts << entry.name + QLatin1Char(' ') + quantityText(entry.quantity)
                                 + QLatin1Char(' ') + state::unitLabel(t, entry.unit);
                recipe = parts.join(QStringLiteral(" · "));
            }
            wrap->addWidget(new StudioHint(recipe));
            if (option.costPiastres) {
                QString cost = t(QStringLiteral("menu.groups.studio.cost")) + QLatin1Char(' ')
                               + format.fmtMoney(*option.costPiastres);
                // A plus behind the amount marks a cost that is known only in part.
                if (option.costIncomplete)
                    cost += QLatin1Char('+');
                wrap->addWidget(new StudioHint(cost));
            }
            column->addWidget(line);
            c.details << line;
        }
    }
}

// Makes the required switch and the two count fields and stores them in c. fillCard() uses them
// without a null check, so this must run before the card is filled. Their values are not set here.
QWidget *StudioModifiersSection::groupFooter(int i, Card &c, const state::Translator &t)
{
    auto *footer = new QWidget;
    footer->setObjectName(QStringLiteral("studio-group-footer"));
    auto *footerWrap = new kit::DashWrapLayout(footer, 24, 8);
    footerWrap->setContentsMargins(0, 12, 0, 0);
    auto *requiredBox = new QWidget;
    auto *requiredLine = new QHBoxLayout(requiredBox);
    requiredLine->setContentsMargins(0, 0, 0, 0);
    requiredLine->setSpacing(8);
    c.required = new kit::DashSwitch;
    c.required->setLabel(t(QStringLiteral("menu.studio.modifiers.required")));
    c.required->setOnChanged([this, i](bool on) {
        if (i < m_attachments.size()) {
            // The current draft is copied whole and one field changed, so the other settings of
            // the group go along unchanged.
            AttachDraft next = m_attachments[i];
            next.isRequired = on;
            update(i, std::move(next));
        }
    });
    requiredLine->addWidget(c.required);
    requiredLine->addWidget(new QLabel(t(QStringLiteral("menu.studio.modifiers.required"))));
    footerWrap->addWidget(requiredBox);
    footerWrap->addWidget(countField(t(QStringLiteral("menu.studio.modifiers.min")), std::nullopt,
                                     &c.min, [this, i](const QString &digits) {
                                         if (i >= m_attachments.size())
                                             return;
                                         AttachDraft next = m_attachments[i];
                                         // Where no count can be read, the least number of choices
                                         // falls back to 0.
                                         next.min = countOf(digits).value_or(0);
                                         update(i, std::move(next));
                                     }));
    footerWrap->addWidget(countField(t(QStringLiteral("menu.studio.modifiers.max")),
                                     t(QStringLiteral("menu.studio.modifiers.unlimited")), &c.max,
                                     [this, i](const QString &digits) {
                                         if (i >= m_attachments.size())
                                             return;
                                         AttachDraft next = m_attachments[i];
                                         // Here a missing count is kept as it is, since no value
                                         // means no upper limit.
                                         next.max = countOf(digits);
                                         update(i, std::move(next));
                                     }));
    // Set once is enough: when the right changes, the cards are made anew.
    c.required->setControlEnabled(m_canEdit);
    c.min->setInputEnabled(m_canEdit);
    c.max->setInputEnabled(m_canEdit);
    return footer;
}

void StudioModifiersSection::fill()
{
    // Both bounds are needed. While the pacer is at work, or with more groups than are drawn,
    // there are fewer cards than drafts.
    for (int i = 0; i < m_attachments.size() && i < m_cards.size(); ++i)
        fillCard(i);
    // Goes by the drafts and not the cards, so the empty state does not show while the first card
    // is still to come.
    m_empty->setVisible(m_attachments.isEmpty());
}

// Needs a draft and a card at i; the callers see to both.
void StudioModifiersSection::fillCard(int i)
{
    const AttachDraft &d = m_attachments[i];
    const Card &c = m_cards[i];
    for (auto it = c.chips.constBegin(); it != c.chips.constEnd(); ++it) {
        // A draft without a list of ids offers all its options, while an empty list offers none.
        // With options A, B and C, no list checks all three and a list of B checks one. The cast
        // holds because makeNextCard() puts nothing but StudioOptionChip in chips.
        static_cast<StudioOptionChip *>(it.value())
            ->setOffered(!d.includedOptionIds || d.includedOptionIds->contains(it.key()));
    }
    c.required->setValue(d.isRequired);
    c.min->setValue(QString::number(d.min));
    // Without a limit the field is left empty, which lets its placeholder show.
    c.max->setValue(d.max ? QString::number(*d.max) : QString());
}

} // namespace velto::menu
