// Where the view places what it builds: the cards a form declares, the columns and rows that
// hold each field, and the page's own widgets beside a field.
#include "pages/form_rows.h"
#include "pages/form_view.h"
#include "pages/form_view_entry.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/breakpoints.h"
#include "kit/disclosure.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"

#include <QBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto::pages {

namespace {

// Finds or makes the place where each field's frame stands, and puts a page's own widgets beside
// it. `columnFor` answers a field's column and makes its card and bordered block when their first
// field arrives, so the order of its calls is the order on screen. Made cards and blocks are kept
// in `m_cards` and `m_blocks` with the address of their declaration. `holderOf` works the other
// way, from a widget to the layout holding it, and `place` uses it to insert a neighbour. Headings
// and hints are set as plain text, so markup in them appears as written.
QLabel *plainWrappedLabel(const QString &text, const design::VeltoTextStyle &style,
                          const QColor &color, QWidget *parent)
{
    QLabel *label = kit::styledLabel(text, style, color, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

// More than a lookup: besides making what is missing, it adds the line above a field that is not
// the first of a divided card. Call it once for each field, since a second call for the same key
// would add another line. The first declared card listing the key wins, then a block of the form,
// then the form's own column.
QBoxLayout *FormView::columnFor(const QString &key)
{
    for (const state::FieldCard &spec : m_draft.spec().cards) {
        if (!spec.keys.contains(key))
            continue;
        // Cards are matched by the address of their declaration, so the draft's spec must outlive
        // the view and its list of cards must stay where it is.
        auto found = std::find_if(m_cards.begin(), m_cards.end(),
                                  [&spec](const Card &card) { return card.spec == &spec; });
        if (found == m_cards.end()) {
            Card made;
            made.spec = &spec;
            if (spec.folds) {
                auto *body = new QWidget;
                made.column = new QVBoxLayout(body);
                made.column->setContentsMargins(0, 0, 0, 0);
                auto *folded = new kit::DashDisclosure(
                    spec.titleKey.isEmpty() ? QString() : m_t(spec.titleKey), body);
                folded->setObjectName(spec.name);
                if (!spec.hintKey.isEmpty())
                    folded->setSubtitle(m_t(spec.hintKey));
                made.column->setSpacing(spec.divided ? design::VeltoSpace::md : spec.spacing);
                made.card = folded;
                m_column->addWidget(folded);
                m_cards.push_back(made);
                // `push_back` may move the vector's storage and end the old iterator, so the new
                // card is found again from the end. With `found` set, the unfolded branch below is
                // skipped.
                found = std::prev(m_cards.end());
            }
        }
        if (found == m_cards.end()) {
            Card made;
            made.spec = &spec;
            auto *inside = new QWidget;
            auto *column = new QVBoxLayout(inside);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(spec.spacing);
            // The fields get a column nested under the head: the gap below the head stays
            // `spec.spacing` while the rows of a divided card stand `md` apart.
            made.column = new QVBoxLayout;
            made.column->setContentsMargins(0, 0, 0, 0);
            made.column->setSpacing(spec.divided ? design::VeltoSpace::md : spec.spacing);
            const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
            QString title = spec.titleKey.isEmpty() ? QString() : m_t(spec.titleKey);
            // A card of one field is headed by the field's own label.
            const state::FormField *lone
                = title.isEmpty() && spec.keys.size() == 1 ? m_draft.spec().field(key) : nullptr;
            // `build` clears the label of a field that is alone in an untitled card, so the words
            // are not shown twice. The two tests belong together.
            if (lone)
                title = label(*lone);
            if (!title.isEmpty() || !spec.hintKey.isEmpty()) {
                // Made only for a title or a hint: an empty head would still cost one gap above
                // the fields.
                auto *head = new QWidget(inside);
                head->setObjectName(spec.name + QStringLiteral("-head"));
                auto *lines = new QVBoxLayout(head);
                lines->setContentsMargins(0, 0, 0, 0);
                lines->setSpacing(4);
                if (!title.isEmpty()) {
                    QLabel *heading = plainWrappedLabel(title, design::DashType::sectionTitle(),
                                                        colors.text, head);
                    heading->setAccessibleDescription(title);
                    if (spec.icon.isEmpty()) {
                        lines->addWidget(heading);
                    } else {
                        auto *titled = new QHBoxLayout;
                        titled->setSpacing(design::VeltoSpace::sm);
                        auto *glyph = new kit::DashIcon(spec.icon, design::VeltoSize::icon, head);
                        glyph->setObjectName(spec.name + QStringLiteral("-icon"));
                        titled->addWidget(glyph, 0, Qt::AlignVCenter);
                        titled->addWidget(heading, 1);
                        lines->addLayout(titled);
                    }
                }
                if (!spec.hintKey.isEmpty())
                    lines->addWidget(plainWrappedLabel(m_t(spec.hintKey), design::DashType::body(),
                                                       colors.textMuted, head));
                column->addWidget(head);
            }
            column->addLayout(made.column);
            made.card
                = new kit::DashCard(inside, nullptr,
                                    kit::DashBreakpoints::isPhone(this) ? design::VeltoSpace::xl
                                                                        : design::VeltoSpace::xxl);
            made.card->setObjectName(spec.name);
            m_column->addWidget(made.card);
            m_cards.push_back(made);
            found = std::prev(m_cards.end());
        }
        // A line above every row of a divided card but the first.
        if (found->filled && found->spec->divided) {
            auto *line = new design::VeltoHairline(true);
            line->setObjectName(found->spec->name + QStringLiteral("-line"));
            found->column->addWidget(line);
            m_dividers.insert(key, line);
        }
        // Set after the test for the line, so the first field gets none: three fields in a divided
        // card make two lines.
        found->filled = true;
        if (QBoxLayout *block = blockFor(found->spec->blocks, found->blocks, found->column, key))
            return block;
        return found->column;
    }
    if (QBoxLayout *block = blockFor(m_draft.spec().blocks, m_blocks, m_column, key))
        return block;
    return m_column;
}

// Shared by the cards and the form itself: `blocks` must be the list that records what was made
// from `specs`, or a block would be made twice.
QBoxLayout *FormView::blockFor(const std::vector<state::FieldCard::Block> &specs,
                               std::vector<Block> &blocks, QBoxLayout *holder, const QString &key)
{
    for (const state::FieldCard::Block &spec : specs) {
        if (!spec.keys.contains(key))
            continue;
        for (const Block &made : blocks)
            if (made.spec == &spec)
                return made.column;
        // Reached by the first field of the block to arrive, so the box takes the place in
        // `holder` that this field would have had.
        Block made;
        made.spec = &spec;
        made.box = new FormLineBox;
        made.box->setObjectName(spec.name);
        made.column = new QVBoxLayout(made.box);
        made.column->setContentsMargins(design::VeltoSpace::lg, design::VeltoSpace::lg,
                                        design::VeltoSpace::lg, design::VeltoSpace::lg);
        made.column->setSpacing(spec.spacing);
        holder->addWidget(made.box);
        blocks.push_back(made);
        // The column is answered and not the `Block`, whose address changes when `blocks` grows.
        return made.column;
    }
    return nullptr;
}

// Leaves out the side-by-side rows; `place` relies on that to tell a row from a column.
std::vector<QBoxLayout *> FormView::columns() const
{
    std::vector<QBoxLayout *> boxes{m_column};
    for (const Block &block : m_blocks)
        boxes.push_back(block.column);
    for (const Card &made : m_cards) {
        boxes.push_back(made.column);
        for (const Block &block : made.blocks)
            boxes.push_back(block.column);
    }
    return boxes;
}

void FormView::showBlocks()
{
    const auto show = [this](const Block &block) {
        bool shown = false;
        // `isHidden` asks whether the field itself is hidden; `isVisible` would be false for every
        // field until the window shows. `declares` is asked first because `fieldWidget` fails
        // loudly for an undeclared key. A held field has no widget yet and counts as not shown.
        for (const QString &key : block.spec->keys)
            if (QWidget *field = declares(key) ? fieldWidget(key) : nullptr)
                shown = shown || !field->isHidden();
        block.box->setVisible(shown);
    };
    for (const Block &block : m_blocks)
        show(block);
    for (const Card &made : m_cards)
        for (const Block &block : made.blocks)
            show(block);
}

QWidget *FormView::card(const QString &name) const
{
    for (const Card &made : m_cards)
        if (made.spec->name == name)
            return made.card;
    return nullptr;
}

std::pair<QBoxLayout *, int> FormView::holderOf(QWidget *widget) const
{
    // `indexOf` sees only a layout's direct items, so a field in a row is not found through the
    // column around that row. The rows are searched too.
    std::vector<QBoxLayout *> boxes = columns();
    for (const auto &row : m_rows)
        boxes.push_back(row.first);
    // Climbs because the frame of a carded or panelled field sits inside another widget, and it is
    // that outer one the column holds. The nearest match wins.
    for (QWidget *at = widget; at && at != this; at = at->parentWidget())
        for (QBoxLayout *box : boxes)
            if (const int index = box->indexOf(at); index >= 0)
                return {box, index};
    return {nullptr, -1};
}

void FormView::place(const QString &key, QWidget *widget, int offset)
{
    QWidget *field = declares(key) ? fieldWidget(key) : nullptr;
    auto [box, index] = field ? holderOf(field) : std::pair<QBoxLayout *, int>{nullptr, -1};
    // A field in a row: the widget goes beside the row, in the column holding it.
    const std::vector<QBoxLayout *> held = columns();
    if (box && std::find(held.begin(), held.end(), box) == held.end()) {
        // The field's index inside its row is dropped for the row's index in the column, so the
        // widget never splits a pair.
        QBoxLayout *row = box;
        box = nullptr;
        for (QBoxLayout *column : held)
            for (int i = 0; i < column->count(); ++i)
                if (column->itemAt(i)->layout() == row) {
                    box = column;
                    index = i;
                }
    }
    // Reached for an undeclared key, a held field without a widget, or a field in none of the
    // layouts: the widget then goes to the end of the form.
    if (!box) {
        m_column->addWidget(widget);
        return;
    }
    // With the field at index 2, offset 0 inserts at 2 and pushes the field to 3, while offset 1
    // inserts at 3.
    box->insertWidget(index + offset, widget);
}

void FormView::placeBefore(const QString &key, QWidget *widget)
{
    place(key, widget, 0);
}

// Of two widgets placed after one field, the later call stands nearer to it: A, then B, gives
// field, B, A.
void FormView::placeAfter(const QString &key, QWidget *widget)
{
    place(key, widget, 1);
}

} // namespace velto::pages
