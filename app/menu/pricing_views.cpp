// What the pricing page shows: the matrix with its pinned item column at width, and the cards of
// a narrow window, each priced cell a control kept by its key and refreshed in place after an edit.
#include "menu/pricing_page.h"

#include "kit/save_bar.h"
#include "menu/data/studio_queries.h"
#include "menu/pricing_cell.h"
#include "menu/pricing_form.h"

#include "pages/confirm.h"
#include "shell/services.h"
#include "state/errors/request_error.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/icon.h"
#include "kit/page.h"
#include "kit/pagination.h"
#include "kit/pinned_scroller.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "state/data/query_cache.h"
#include "state/format/dash_format.h"
#include "state/format/menu_text.h"
#include "state/i18n/providers.h"
#include "state/memory/remembered_state.h"
#include "state/ports/catalog.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <QCoroTask>

#include <algorithm>
#include <cmath>

namespace velto::menu {

namespace {

// Builds what the page's body shows, as one wide matrix or as a stack of cards, and later
// refreshes it without rebuilding. Both builders get their price cells from cellControl, which
// files each one in m_cells under its column and target. They file the heads in m_heads and then
// add the frame (in the matrix also the row's tint) to the cell's entry. refreshDrafts walks those
// two maps and compares the form's edits with the resolved values, so a newly built cell shows no
// price state until it is refreshed. The builders reset only m_headTitles, so the other maps must
// be emptied before a rebuild.
constexpr int kFirstWidth = 224;
constexpr int kCatalogWidth = 112;
constexpr int kChannelWidth = 144;
constexpr int kHeadHeight = 48;
constexpr int kRowHeight = 48;
// A row of price cells: the field over its caption row.
constexpr int kCellRowHeight = 66;
// The matrix cell's margin above and below what it holds.
constexpr int kMatrixCellInset = 4;

// A row of price cells is as high as a cell needs within the matrix cell's margins: the caption
// never squeezes the price box over it.
int cellRowHeight()
{
    // With the inset of 4 on both sides, a control needing 58 gives 66, the constant itself, while
    // one needing 64 gives 72. The constant is therefore a floor, and a larger font makes the row
    // grow.
    return std::max(kCellRowHeight, PricingCellControl::neededHeight() + 2 * kMatrixCellInset);
}

constexpr int kCardRadius = 10;

// A card of the phone layout and the matrix's frame.
class PricingCard : public QWidget
{
public:
    explicit PricingCard(QWidget *parent = nullptr)
        : QWidget(parent)
    {}

protected:
    // Takes one of two paths: a flat fill when the dirty area stays clear of the border and
    // corners, or else the whole rounded outline.
    void paintEvent(QPaintEvent *event) override
    {
        const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
        QPainter painter(this);
        // A repaint clear of the rounded border (a key in a cell, the bar shown over the matrix)
        // is a plain fill: the antialiased outline of a card as tall as the matrix costs more
        // than the cell it shows through.
        if (rect()
                .adjusted(kCardRadius + 1, kCardRadius + 1, -kCardRadius - 1, -kCardRadius - 1)
                .contains(event->rect())) {
            // The inner area starts 11 pixels in from each side, so in a card of 300 by 200 a
            // repaint within x 11 to 288 and y 11 to 188 comes here. Filling the region's parts
            // one by one leaves alone what lies between them.
            for (const QRect &part : event->region())
                painter.fillRect(part, colors.surface);
            return;
        }
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colors.border, 1));
        painter.setBrush(colors.surface);
        // The half pixel puts the middle of the 1 pixel pen on pixel centres. On whole coordinates
        // the antialiased line would spread over two pixels and be cut at the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius,
                                kCardRadius);
    }
};

// The label has no parent, so the caller must put it in a layout or a cell that takes it over. The
// muted flag picks the smaller type only; a caller that wants a lighter colour sets the palette
// itself.
QLabel *pricingText(const QString &text, bool muted = false)
{
    auto *label = new QLabel(text);
    label->setFont((muted ? design::DashType::small() : design::DashType::smallMedium()).font());
    return label;
}

// A size's label in a fully rounded pill on the page's colour; an inactive size says so after it.
class PricingPillLabel : public QLabel
{
public:
    explicit PricingPillLabel(const QString &text)
        : QLabel(text)
    {
        setFont(design::DashType::smallMedium().font());
        // QLabel counts these margins in its size hint, so the pill is 16 pixels wider and 4
        // higher than its text, which stays clear of the round ends.
        setContentsMargins(8, 2, 8, 2);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(design::VeltoTheme::of(this).colors().canvas);
        // Half the height as the radius makes the ends half circles at every font size: a pill 22
        // high gets a radius of 11.
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        // QLabel opens its own painter on this widget, and only one may be active at a time, so
        // this one ends first. The text comes last because the fill would cover it.
        painter.end();
        QLabel::paintEvent(event);
    }
};

QWidget *pricingSizePill(const QString &text, bool active, const QString &inactiveText)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new PricingPillLabel(text), 0, Qt::AlignVCenter);
    if (!active) {
        auto *inactive = pricingText(inactiveText, true);
        // The label's palette can't be changed through palette(), so a copy is altered and set
        // back.
        QPalette palette = inactive->palette();
        palette.setColor(QPalette::WindowText, design::VeltoTheme::of(box).colors().textMuted);
        inactive->setPalette(palette);
        row->addWidget(inactive, 0, Qt::AlignVCenter);
    }
    // Takes the spare width, so the pill stays as wide as its text instead of filling the row.
    row->addStretch(1);
    return box;
}

// "Catalogue (read only)" with the bracketed part lighter; stacked in the matrix's narrow column.
QWidget *pricingCatalogTitle(const state::Translator &t, bool stacked = false)
{
    auto *box = new QWidget;
    // Both branches are cast to the common base, as the conditional needs one type. Everything
    // below then works for either direction.
    QBoxLayout *row = stacked ? static_cast<QBoxLayout *>(new QVBoxLayout(box))
                              : static_cast<QBoxLayout *>(new QHBoxLayout(box));
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(pricingText(t(QStringLiteral("menu.pricing.col_catalog"))));
    // The brackets are added here, so the translated text must not bring its own.
    auto *readonly = pricingText(QStringLiteral("(") + t(QStringLiteral("menu.pricing.readonly"))
                                     + QStringLiteral(")"),
                                 true);
    QPalette palette = readonly->palette();
    palette.setColor(QPalette::WindowText, design::VeltoTheme::of(box).colors().textMuted);
    readonly->setPalette(palette);
    row->addWidget(readonly);
    // Only the side by side form needs the stretch, to hold the two texts together at the start.
    // Stacked, it would add empty height in the 48 pixel head row.
    if (!stacked)
        row->addStretch(1);
    return box;
}

// The legend's mark of a changed cell: the changed fill inside a border.
class PricingLegendSwatch : public QWidget
{
public:
    PricingLegendSwatch()
    {
        // A fixed size keeps the legend's row from stretching the swatch; its height is the 14
        // that the other two marks are made with.
        setFixedSize(24, 14);
        setObjectName(QStringLiteral("pricing-legend-changed"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
        QPainter painter(this);
        // The same colour refreshCell gives the frame of a changed cell. Change both together, or
        // the legend explains a tint that no cell has.
        painter.fillRect(rect(), colors.warningSoft);
        painter.setPen(colors.border);
        // A 1 pixel pen draws the right and bottom edges one pixel past the rectangle, so 24 by 14
        // is reduced to 23 by 13 to keep the whole border inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

QWidget *PricingPage::legend(const state::Translator &t)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("pricing-legend"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    const design::VeltoColors &colors = design::VeltoTheme::of(box).colors();
    // Each mark and its text get a layout of their own, so they sit 6 apart while the entries stay
    // 12 apart.
    const auto entry = [row](QWidget *mark, const QString &text) {
        auto *pair = new QHBoxLayout;
        pair->setSpacing(6);
        pair->addWidget(mark);
        pair->addWidget(pricingText(text, true));
        row->addLayout(pair);
    };
    // A changed cell's fill, the inherited price's mark, a hidden cell's eye.
    auto *swatch = new PricingLegendSwatch;
    entry(swatch, t(QStringLiteral("menu.pricing.legendDirty")));
    entry(pricingInheritMark(14), t(QStringLiteral("menu.pricing.legendInherited")));
    auto *hidden = new kit::DashIcon(QStringLiteral("eye-off"), 14);
    hidden->setColor(colors.danger);
    entry(hidden, t(QStringLiteral("menu.pricing.legendHidden")));
    return box;
}

// Makes the control and files it in m_cells, but gives it neither a value nor a frame: the caller
// adds the frame, and refreshCell the state. A key must occur once per build, since a second
// insert replaces the first entry and the first control would no longer be refreshed.
QWidget *PricingPage::cellControl(const PricingColumn &column, const PricingTarget &target,
                                  bool large)
{
    const state::Translator t = m_container.read(state::tProvider);
    // The same key finds the cell's refusal and its unsaved mark in the form, so it must be built
    // by this one function everywhere.
    const QString key = pricingCellKey(column, target.targetId);
    state::TranslateOptions currencyArgs;
    currencyArgs.args["currency"]
        = m_container.read(state::formatProvider).currencyLabel().toStdString();
    // The texts are matched by position and all have the same type, so two swapped lines would
    // still compile and only show the wrong words.
    PricingCellTexts texts{t(QStringLiteral("menu.pricing.fromBranch")),
                           t(QStringLiteral("menu.pricing.fromCatalog")),
                           t(QStringLiteral("menu.pricing.explicit")),
                           t(QStringLiteral("menu.pricing.branchPrice")),
                           t(QStringLiteral("menu.pricing.catalogPrice")),
                           t(QStringLiteral("menu.pricing.priceAria"), currencyArgs),
                           t(QStringLiteral("menu.pricing.available")),
                           t(QStringLiteral("menu.pricing.hidden")),
                           t(QStringLiteral("menu.pricing.markHidden")),
                           t(QStringLiteral("menu.pricing.markAvailable")),
                           t(QStringLiteral("menu.pricing.clearOverride"))};
    // The callbacks hold the key and look the entry up at each edit. They thus use the column and
    // target the entry has at that moment, and a pointer into the hash, which may move its entries
    // as it grows, is never kept. An entry that is gone makes the call do nothing.
    auto *control = new PricingCellControl(
        key, large, std::move(texts),
        [this, key](std::optional<bool> available, std::optional<QString> price) {
            const auto found = m_cells.constFind(key);
            if (found != m_cells.constEnd())
                set(found->column, found->target, available, std::move(price));
        },
        [this, key] {
            const auto found = m_cells.constFind(key);
            if (found != m_cells.constEnd())
                clear(found->column, found->target);
        });
    control->setEditable(m_canEdit);
    CellRef ref;
    ref.control = control;
    ref.column = column;
    ref.target = target;
    // This has to happen before the caller sets the frame through m_cells[key]. Otherwise that
    // access would create an entry without a control, which refreshCell passes over.
    m_cells.insert(key, ref);
    return control;
}

// Builds two columns side by side, the pinned one and the scrolling one, which line up only
// because addRow adds to both at one height. The caller passes the list of the shown tab and null
// for the other; a null list adds no rows.
QWidget *PricingPage::buildMatrix(const QList<ShownItem> *items, const QList<ShownAddon> *addons)
{
    const state::Translator t = m_container.read(state::tProvider);
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    // Each width is cut to a whole number once and the sums use the cut values, so rows and
    // scroller agree. At a factor of 1.1 the catalogue column is 123 and a channel 158, which
    // makes 123 + 5 * 158 = 913 for the scrolling part.
    const int first = int(kFirstWidth * m_factor);
    const int catalog = int(kCatalogWidth * m_factor);
    const int channel = int(kChannelWidth * m_factor);

    auto *pinned = new QWidget;
    auto *pinnedColumn = new QVBoxLayout(pinned);
    pinnedColumn->setContentsMargins(0, 0, 0, 0);
    pinnedColumn->setSpacing(0);
    pinned->setFixedWidth(first);
    auto *body = new QWidget;
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(0);

    const int cellRow = cellRowHeight();
    // One row: its pinned cell and the cells that scroll, at one height.
    const auto addRow
        = [&](QWidget *firstCell, std::vector<QWidget *> rest, int height, const QColor &tone) {
              // The first cell may be null: the rows under an item that show a message or a
              // skeleton have nothing to pin, yet the pinned column still needs a cell of that
              // height.
              auto *pinnedCell = new PricingMatrixCell(first, firstCell, false, true);
              pinnedCell->setFixedHeight(height);
              pinnedCell->setTone(tone);
              pinnedColumn->addWidget(pinnedCell);
              auto *row = new QWidget;
              row->setFixedHeight(height);
              auto *cells = new QHBoxLayout(row);
              cells->setContentsMargins(0, 0, 0, 0);
              cells->setSpacing(0);
              // Each cell at the row's height, as the row holds it anyway: a cell of a fixed size
              // keeps what changes inside it (a hint, a mark, a button shown) from laying out the
              // whole matrix again.
              for (QWidget *cell : rest) {
                  cell->setFixedHeight(height);
                  cells->addWidget(cell);
              }
              // Keeps the cells at the start at their own widths when the row is wider than they
              // are.
              cells->addStretch(1);
              bodyColumn->addWidget(row);
          };
    const auto fullWidth = [&](QWidget *child, const QColor &tone) {
        // One cell over the catalogue column and five channels, 112 + 5 * 144 = 832 at a factor of
        // 1. The 5 must equal the number of pricingColumns(), here and where the scroller gets its
        // width.
        auto *cell = new PricingMatrixCell(catalog + channel * 5, child, true, true);
        cell->setTone(tone);
        return cell;
    };

    // The head row.
    std::vector<QWidget *> heads;
    m_headTitles.clear();
    // The items list decides the title, so the add-on title appears only when that list is null.
    const QString firstTitle = t(items ? QStringLiteral("menu.pricing.itemColumn")
                                       : QStringLiteral("menu.pricing.addonColumn"));
    m_headTitles << firstTitle;
    m_headTitles << t(QStringLiteral("menu.pricing.col_catalog"));
    heads.push_back(new PricingMatrixCell(catalog, pricingCatalogTitle(t, true), true, true));
    for (const PricingColumn &column : pricingColumns()) {
        const QString title = t(pricingColKey(column));
        m_headTitles << title;
        heads.push_back(new PricingMatrixCell(channel, pricingText(title), true, true));
    }
    // The cast holds because only PricingMatrixCell objects are put in this list; another widget
    // type here would break it.
    for (QWidget *cell : heads)
        static_cast<PricingMatrixCell *>(cell)->setTone(colors.surfaceMuted);
    addRow(pricingText(firstTitle), heads, kHeadHeight, colors.surfaceMuted);

    // Returns the catalogue cell and then one cell per column, in the order the head row used.
    // Nothing else ties a price to its heading, so both must walk pricingColumns() the same way.
    const auto targetCells = [&](const PricingTarget &target, const QColor &tint) {
        std::vector<QWidget *> cells;
        auto *price
            = new QLabel(m_container.read(state::formatProvider).fmtMoney(target.catalogPrice));
        price->setObjectName(QStringLiteral("pricing-catalog-") + target.targetId);
        auto *catalogCell = new PricingMatrixCell(catalog, price, true, true);
        catalogCell->setTone(tint);
        cells.push_back(catalogCell);
        for (const PricingColumn &column : pricingColumns()) {
            QWidget *control = cellControl(column, target, false);
            auto *cell = new PricingMatrixCell(channel, control, true, true);
            // cellControl has just inserted this entry. The reference is used up before the next
            // round, whose insert may move the hash's entries.
            CellRef &ref = m_cells[pricingCellKey(column, target.targetId)];
            ref.frame = cell;
            // The cell's tone at rest, from which refreshCell starts each time, so the row's tint
            // returns when an edit is undone.
            ref.tone = tint;
            cells.push_back(cell);
        }
        return cells;
    };

    if (items) {
        // Sets the rows of an opened item apart from the item's own row, which gets no colour.
        const QColor sizeTint = colors.canvas;
        for (const ShownItem &row : *items) {
            auto *head = new PricingItemHead(row.name, QStringLiteral("cup-soda"), true);
            head->setObjectName(QStringLiteral("pricing-item-") + row.item.id);
            head->setHints(t(QStringLiteral("menu.pricing.expandHint")),
                           t(QStringLiteral("menu.pricing.collapseHint")));
            head->setOpen(row.open);
            // A copy, because the row belongs to the caller's list while the callbacks below live
            // as long as the head.
            const QString id = row.item.id;
            head->setOnTap([this, id] { toggle(id); });
            // Only a closed head warms the item's data ahead of the tap that opens it; on an open
            // one the next tap closes it.
            if (!row.open) {
                head->setOnIntent([this, id] {
                    state::DashPrefetcher(m_container).warm(menuStudioProvider(id));
                });
            }
            // The target list stays empty for an item: refreshHeads asks m_targets for the current
            // ones by this id.
            m_heads.insert(id, HeadRef{head, {}, true});
            // The item's own row has no prices, but the scrolling column needs an empty cell here
            // to keep the rows after it level with the pinned ones.
            addRow(head, {fullWidth(nullptr, QColor())}, kRowHeight, QColor());
            // A closed item adds nothing, the three states without sizes add one row, and
            // otherwise each size adds its own. With three sizes and a cell row of 66, the open
            // item is 48 + 3 * 66 = 246 high.
            switch (row.state) {
            case ItemState::Collapsed:
                break;
            case ItemState::Failed:
                addRow(
                    nullptr,
                    {fullWidth(pricingText(t(QStringLiteral("menu.pricing.loadError"))), sizeTint)},
                    kRowHeight, sizeTint);
                break;
            case ItemState::Loading:
                addRow(nullptr, {fullWidth(kit::dashSkeleton(std::nullopt, 8, 4), sizeTint)},
                       kRowHeight, sizeTint);
                break;
            case ItemState::NoSizes:
                addRow(
                    nullptr,
                    {fullWidth(pricingText(t(QStringLiteral("menu.pricing.noSizes"))), sizeTint)},
                    kRowHeight, sizeTint);
                break;
            case ItemState::Sizes:
                for (const ShownSize &size : row.sizes) {
                    const QString text = sizeText(size.size);
                    // Appends, so an id still in the map from an earlier build would list its
                    // sizes twice.
                    m_sizeLabels[id] << text;
                    QWidget *pill = pricingSizePill(text, size.size.isActive,
                                                    t(QStringLiteral("menu.pricing.inactive")));
                    pill->setObjectName(QStringLiteral("pricing-size-") + size.size.id);
                    // Indents the pill, so the sizes read as belonging to the item above.
                    pill->setContentsMargins(36, 0, 0, 0);
                    addRow(pill, targetCells(size.target, sizeTint), cellRow, sizeTint);
                }
                break;
            }
        }
    }
    if (addons) {
        for (const ShownAddon &row : *addons) {
            auto *head = new PricingItemHead(row.name, QStringLiteral("tag"), false);
            head->setObjectName(QStringLiteral("pricing-addon-") + row.addon.id);
            // An add-on has a single target and no sizes, so its head carries that target and
            // shares the row with the price cells.
            m_heads.insert(row.addon.id, HeadRef{head, {row.target}, false});
            addRow(head, targetCells(row.target, QColor()), cellRow, QColor());
        }
    }
    // Both columns end in a stretch, so spare height gathers below the last row in each and
    // doesn't pull the rows apart.
    pinnedColumn->addStretch(1);
    bodyColumn->addStretch(1);
    auto *scroller = new kit::DashPinnedScroller(pinned, body, catalog + channel * 5);
    auto *frame = new PricingCard;
    auto *frameLayout = new QVBoxLayout(frame);
    // Leaves the card's 1 pixel border uncovered by the scroller.
    frameLayout->setContentsMargins(1, 1, 1, 1);
    frameLayout->addWidget(scroller);
    return frame;
}

// The phone's lines of one target: the catalogue price, then each column with its control.
QWidget *PricingPage::targetLines(const PricingTarget &target)
{
    const state::Translator t = m_container.read(state::tProvider);
    auto *box = new QWidget;
    auto *lines = new QVBoxLayout(box);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    auto *catalogLine = new QWidget;
    auto *catalogRow = new QHBoxLayout(catalogLine);
    catalogRow->setContentsMargins(12, 6, 12, 6);
    catalogRow->addWidget(pricingCatalogTitle(t), 1);
    auto *price = new QLabel(m_container.read(state::formatProvider).fmtMoney(target.catalogPrice));
    price->setObjectName(QStringLiteral("pricing-catalog-") + target.targetId);
    catalogRow->addWidget(price);
    lines->addWidget(catalogLine);
    for (const PricingColumn &column : pricingColumns()) {
        auto *line = new QWidget;
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(pricingText(t(pricingColKey(column))), 1);
        QWidget *control = cellControl(column, target, true);
        // One width for every control, so they line up down the card while the column's name takes
        // the rest.
        control->setFixedWidth(200);
        row->addWidget(control);
        // The matrix cell serves here only as the tinted frame of the line. It is made with a
        // width of 0, and the limits are then opened so that it follows the card's width.
        auto *frame = new PricingMatrixCell(0, line, false, true);
        frame->setMinimumWidth(0);
        frame->setMaximumWidth(QWIDGETSIZE_MAX);
        // No tone is stored on a phone, so an unchanged, available line goes back to the entry's
        // default colour.
        m_cells[pricingCellKey(column, target.targetId)].frame = frame;
        lines->addWidget(frame);
    }
    return box;
}

// Draws the same rows as buildMatrix, with the same object names and the same entries in m_heads,
// m_cells and m_sizeLabels, so refreshing works alike for both. A new item state or head setting
// has to be added in both builders. There is no head row, so the head titles stay empty.
QWidget *PricingPage::buildCards(const QList<ShownItem> *items, const QList<ShownAddon> *addons)
{
    const state::Translator t = m_container.read(state::tProvider);
    m_headTitles.clear();
    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The card joins the list at once and its layout is returned for more lines, so cards stand in
    // the order of the calls.
    const auto card = [&](PricingItemHead *head) {
        auto *box = new PricingCard;
        auto *layout = new QVBoxLayout(box);
        layout->setContentsMargins(12, 10, 12, 10);
        layout->setSpacing(8);
        head->setMinimumHeight(36);
        layout->addWidget(head);
        column->addWidget(box);
        return layout;
    };
    if (items) {
        for (const ShownItem &row : *items) {
            auto *head = new PricingItemHead(row.name, QStringLiteral("cup-soda"), true);
            head->setObjectName(QStringLiteral("pricing-item-") + row.item.id);
            head->setHints(t(QStringLiteral("menu.pricing.expandHint")),
                           t(QStringLiteral("menu.pricing.collapseHint")));
            head->setOpen(row.open);
            const QString id = row.item.id;
            head->setOnTap([this, id] { toggle(id); });
            if (!row.open) {
                head->setOnIntent([this, id] {
                    state::DashPrefetcher(m_container).warm(menuStudioProvider(id));
                });
            }
            m_heads.insert(id, HeadRef{head, {}, true});
            QVBoxLayout *layout = card(head);
            switch (row.state) {
            case ItemState::Collapsed:
                break;
            case ItemState::Failed:
                layout->addWidget(pricingText(t(QStringLiteral("menu.pricing.loadError"))));
                break;
            case ItemState::Loading:
                layout->addWidget(kit::dashSkeleton(std::nullopt, 8, 4));
                break;
            case ItemState::NoSizes:
                layout->addWidget(pricingText(t(QStringLiteral("menu.pricing.noSizes"))));
                break;
            case ItemState::Sizes:
                for (const ShownSize &size : row.sizes) {
                    const QString text = sizeText(size.size);
                    m_sizeLabels[id] << text;
                    QWidget *pill = pricingSizePill(text, size.size.isActive,
                                                    t(QStringLiteral("menu.pricing.inactive")));
                    pill->setObjectName(QStringLiteral("pricing-size-") + size.size.id);
                    // Placed at the start side whatever the direction of its text.
                    layout->addWidget(pill, 0, Qt::AlignLeading);
                    // Each size brings its own set of lines below its pill, as a card has no
                    // shared heading to name the columns.
                    layout->addWidget(targetLines(size.target));
                }
                break;
            }
        }
    }
    if (addons) {
        for (const ShownAddon &row : *addons) {
            auto *head = new PricingItemHead(row.name, QStringLiteral("tag"), false);
            head->setObjectName(QStringLiteral("pricing-addon-") + row.addon.id);
            m_heads.insert(row.addon.id, HeadRef{head, {row.target}, false});
            // Without sizes to open, an add-on's price lines always show right under its head.
            card(head)->addWidget(targetLines(row.target));
        }
    }
    return list;
}

// Works out the cell afresh from the resolved value and the draft, and keeps no state between
// calls, so it can run again at any time once the form exists.
void PricingPage::refreshCell(CellRef &ref)
{
    // The pointer turns null when the control is destroyed, so an entry that outlives its widget
    // is skipped.
    if (!ref.control)
        return;
    const ResolvedCell resolved = ref.target.resolve(ref.column);
    const PricingDraft draft = draftFor(ref.column, ref.target);
    const bool dirty = isDirtyCell(draft, resolved);
    ref.control->setState(resolved, draft, dirty, m_currency);
    // Refusals are looked up only while some are shown or are being cleared, which spares that
    // work on an ordinary keystroke.
    if (m_refusalsShown)
        ref.control->setError(m_form->refusal(pricingCellKey(ref.column, ref.target.targetId)));
    if (ref.frame) {
        const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
        // A change outranks unavailability: a cell that is both gets the warning tint, and takes
        // the danger tint once it no longer differs from the resolved value.
        QColor tone = ref.tone;
        if (dirty)
            tone = colors.warningSoft;
        else if (!draft.available)
            tone = colors.dangerSoft;
        ref.frame->setTone(tone);
    }
}

// Marks the heads that have an unsaved cell below them. Null for the target means every head.
void PricingPage::refreshHeads(const QString *ofTarget)
{
    for (auto it = m_heads.begin(); it != m_heads.end(); ++it) {
        HeadRef &ref = it.value();
        if (!ref.head)
            continue;
        // An item's targets can be null. With a filter such a head is passed over; without one it
        // is marked as having no changes.
        const QList<PricingTarget> *targets
            = ref.item ? m_targets.itemTargets(it.key()) : &ref.targets;
        // After a key in one size's cell, only the head whose list holds that size goes on to the
        // check of all its cells.
        if (ofTarget && (!targets || std::none_of(targets->begin(), targets->end(), [&](auto &t) {
                return t.targetId == *ofTarget;
            })))
            continue;
        ref.head->setDirty(targets && anyUnsaved(*targets));
    }
}

// Runs over every cell and head on screen, for changes that may touch more than one cell.
void PricingPage::refreshDrafts()
{
    // A refusal stands under its cell until the edits change: every cell says it or clears it.
    const bool refusals = m_form->draft().firstEntryError(pricingKeys::cells).has_value();
    // The flag is true during the loop if refusals stood before or stand now. If one stood and
    // none is left, the cells still ask the form, get nothing and drop the old message; only after
    // the loop does the flag become false. Setting it to the new value straight away would leave
    // that message standing.
    m_refusalsShown = m_refusalsShown || refusals;
    for (CellRef &ref : m_cells)
        refreshCell(ref);
    m_refusalsShown = refusals;
    refreshHeads();
}

// The draft comes from what is being typed together with the form's edits. Code that read the
// edits alone could disagree with what the field shows.
PricingDraft PricingPage::draftFor(const PricingColumn &column, const PricingTarget &target) const
{
    return m_typing.draftFor(m_form->edits(), column, target);
}

// Asks the form by key and stops at the first unsaved cell, so three sizes with five columns take
// at most 15 lookups. An empty list gives false.
bool PricingPage::anyUnsaved(const QList<PricingTarget> &targets) const
{
    for (const PricingTarget &target : targets) {
        for (const PricingColumn &column : pricingColumns()) {
            if (m_form->unsaved(pricingCellKey(column, target.targetId)))
                return true;
        }
    }
    return false;
}

// Does nothing for a key without a control on screen, such as a size of a closed item; it neither
// opens the item nor turns the page.
void PricingPage::revealCell(const QString &key)
{
    PricingCellControl *control = cell(key);
    if (!control)
        return;
    // Goes through all the parents and not just to the nearest scroll area, because scroll areas
    // can be nested and the cell may be out of view in more than one.
    for (QWidget *up = control->parentWidget(); up; up = up->parentWidget())
        if (auto *scroll = qobject_cast<QScrollArea *>(up))
            scroll->ensureWidgetVisible(control);
    // Comes after the scrolling, so the field is in view when it takes the keyboard.
    control->priceField()->focusEditor(Qt::OtherFocusReason);
}

} // namespace velto::menu
