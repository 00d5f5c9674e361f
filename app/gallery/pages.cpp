/*
 * Builds the gallery's sample pages out of kit components with made-up content in English or
 * Arabic. galleryPageNames lists the pages, buildGalleryPage turns a name into a new widget, and
 * openGalleryOverlays puts dialogs, toasts or an open list over a page that is already in a
 * window. The same name has to be understood by all three; names not handled here are passed on to
 * the functions ending in Two. Pages keep no shared state: a change of theme or language is shown
 * by building the page again. Most handlers are empty, since the components are there to be looked
 * at.
 */
#include "gallery/pages.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/disclosure.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/popover.h"
#include "kit/overlays.h"
#include "kit/override_chip.h"
#include "kit/page.h"
#include "kit/pagination.h"
#include "kit/select.h"
#include "kit/table.h"
#include "kit/toast.h"

#include "design/glyphs.h"
#include "design/icons.h"
#include "design/states.h"
#include "design/theme.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>

#include <memory>

namespace velto::gallery {

using namespace velto::kit;

namespace {

// Both texts stand side by side in the call, and the page's flag picks one when the page is built.
// The bytes are read as UTF-8, which the Arabic literals need.
QString tr2(bool arabic, const char *english, const char *arabicText)
{
    return QString::fromUtf8(arabic ? arabicText : english);
}

// Options without an icon leave it empty. The value is what setValue has to match later, so it
// stays the same in both languages while the label changes.
DashOption option(const QVariant &value, const QString &label, const QString &icon = {})
{
    DashOption o;
    o.value = value;
    o.label = label;
    o.icon = icon;
    return o;
}

// Puts a heading over the content and takes the content over: whatever parent it had before, it
// now belongs to the box and goes with it.
QWidget *section(const QString &title, QWidget *content, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new DashSectionHeader(title, box));
    content->setParent(box);
    column->addWidget(content);
    return box;
}

// The layout gives the widgets to the box, so callers can pass them without a parent. The stretch
// at the end takes the spare width, which keeps the components at their own size instead of
// spreading them out.
QWidget *row(std::initializer_list<QWidget *> widgets, QWidget *parent = nullptr)
{
    auto *box = new QWidget(parent);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (QWidget *w : widgets)
        layout->addWidget(w);
    layout->addStretch(1);
    return box;
}

// A button made with active false gets no action at all; that is how the page shows its disabled
// sample. The others get an empty action, so they look usable and do nothing.
DashButton *button(const QString &label, DashButtonVariant variant, const QString &icon = {},
                   bool active = true)
{
    auto *b = new DashButton(label);
    b->setVariant(variant);
    if (!icon.isEmpty())
        b->setIcon(icon);
    if (active)
        b->setAction([] {});
    return b;
}

// A grid of every line glyph.
class GlyphSheet : public QWidget
{
public:
    // Room for three rows of 36, which is 108.
    explicit GlyphSheet(QWidget *parent)
        : QWidget(parent)
    {
        setMinimumHeight(3 * 36);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const design::VeltoColors &c = design::VeltoColors::of(this);
        // At least one column, because the loop divides by this number and a sheet narrower than
        // 36 would give zero.
        const int perRow = std::max(1, width() / 36);
        // Cells are 36 square with the 24 glyph centred by a margin of 6. In a sheet 400 wide
        // there are 11 columns, so glyph 13 is in column 2 of row 1: its cell starts at 72, 36 and
        // its glyph at 78, 42.
        for (int i = 0; i < design::kVeltoGlyphCount; ++i) {
            const int x = (i % perRow) * 36;
            const int y = (i / perRow) * 36;
            // The direction is passed on with each glyph, as the painter itself does not mirror
            // for right-to-left.
            design::paintGlyph(painter, QRectF(x + 6, y + 6, 24, 24), design::VeltoGlyph(i), c.text,
                               c.surface, layoutDirection() == Qt::RightToLeft);
        }
    }
};

// The page is returned without a parent; the caller places it in a layout. The window is needed
// only for its colours.
QWidget *controlsPage(bool ar, QWidget *window)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setSpacing(20);

    // Loading is a state of its own: this button has an action like the others, while the disabled
    // one has none.
    auto *loading = button(tr2(ar, "Saving", "جارٍ الحفظ"), DashButtonVariant::Primary);
    loading->setLoading(true);
    auto *disabled = button(tr2(ar, "Disabled", "معطّل"), DashButtonVariant::Primary, {}, false);
    column->addWidget(section(
        tr2(ar, "Buttons", "الأزرار"),
        row({button(tr2(ar, "Save", "حفظ"), DashButtonVariant::Primary, "checkmark"),
             button(tr2(ar, "Delete", "حذف"), DashButtonVariant::Destructive, "trash"),
             button(tr2(ar, "Add item", "إضافة صنف"), DashButtonVariant::Outline, "plus"),
             button(tr2(ar, "Remove", "إزالة"), DashButtonVariant::OutlineDanger),
             button(tr2(ar, "Secondary", "ثانوي"), DashButtonVariant::Secondary),
             button(tr2(ar, "Ghost", "شفاف"), DashButtonVariant::Ghost, "chevron.forward"),
             button(tr2(ar, "Details", "التفاصيل"), DashButtonVariant::Link), loading, disabled}),
        page));
    auto *icon = new DashIconButton("pencil", tr2(ar, "Edit", "تعديل"));
    icon->setVariant(DashButtonVariant::Outline);
    icon->setAction([] {});
    auto *ghostIcon = new DashIconButton("ellipsis", tr2(ar, "More", "المزيد"));
    ghostIcon->setVariant(DashButtonVariant::Ghost);
    ghostIcon->setAction([] {});
    // Given two callbacks here and one on the scaffold page, so the button can be seen in both
    // forms.
    auto *exporter = new DashExportButton([] {}, [] {});
    column->addWidget(row({icon, ghostIcon, exporter}, page));

    auto *checked = new DashCheckbox;
    checked->setValue(true);
    checked->setOnChanged([](bool) {});
    auto *mixed = new DashCheckbox;
    // No value is the third state, neither checked nor unchecked.
    mixed->setValue(std::nullopt);
    mixed->setOnChanged([](bool) {});
    // No value is set, so this one shows the state a new checkbox starts in.
    auto *off = new DashCheckbox;
    off->setOnChanged([](bool) {});
    auto *on = new DashSwitch;
    on->setOnChanged([](bool) {});
    on->setValue(true);
    auto *offSwitch = new DashSwitch;
    offSwitch->setOnChanged([](bool) {});
    auto *radio = new DashRadioDot;
    radio->setState(true, true, false);
    auto *chip = new DashCheckChip(tr2(ar, "Vegan", "نباتي"));
    chip->setValue(true);
    auto *segments = new DashSegmentedControl({option("d", tr2(ar, "Day", "يوم"), "calendar"),
                                               option("w", tr2(ar, "Week", "أسبوع")),
                                               option("m", tr2(ar, "Month", "شهر"))});
    // Has to be one of the option values above, not a label; "w" picks the week in both languages.
    segments->setValue("w");
    segments->setOnChanged([](const QVariant &) {});
    column->addWidget(section(tr2(ar, "Controls", "عناصر التحكم"),
                              row({checked, mixed, off, on, offSwitch, radio, chip, segments}),
                              page));

    auto *glyphs = new GlyphSheet(page);
    column->addWidget(section(tr2(ar, "Glyphs", "الرموز"), glyphs, page));
    auto *icons = new QWidget;
    auto *iconRow = new QHBoxLayout(icons);
    iconRow->setContentsMargins(0, 0, 0, 0);
    for (const char *name :
         {"alarm-clock", "x-circle", "telescope", "chevron.right", "cat.coffee", "receipt-text",
          "users-round", "wifi.slash", "party-popper", "warehouse"}) {
        auto *i = new design::VeltoIcon(name, 24, icons);
        // The colour is asked of the window because the page is not in it yet. It is fixed at this
        // point, so another theme needs a new page.
        i->setColor(design::VeltoColors::of(window).accent);
        iconRow->addWidget(i);
    }
    iconRow->addStretch();
    column->addWidget(section(tr2(ar, "Font icons", "أيقونات الخط"), icons, page));
    auto *text = new DashTextInput(tr2(ar, "Nile Bistro", "مطعم النيل"));
    text->setIcon("tag");
    text->setClearable(true);
    text->setValue(tr2(ar, "Nile Bistro", "مطعم النيل"));
    auto *invalid = new DashTextInput();
    invalid->setPlaceholder(tr2(ar, "Phone number", "رقم الهاتف"));
    invalid->setInvalid(true);
    auto *search = new DashSearchInput();
    search->setPlaceholder(tr2(ar, "Search orders…", "ابحث في الطلبات…"));
    search->setFixedBoxWidth(288);
    auto *fields = new QWidget;
    auto *grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->addWidget(text, 0, 0);
    grid->addWidget(invalid, 0, 1);
    grid->addWidget(search, 0, 2);
    auto *select = new DashSelect({option("cai", tr2(ar, "Cairo", "القاهرة")),
                                   option("alx", tr2(ar, "Alexandria", "الإسكندرية")),
                                   option("giz", tr2(ar, "Giza", "الجيزة"))},
                                  tr2(ar, "Branch", "الفرع"));
    select->setValue("cai");
    select->setIcon("building-2");
    // No value is set, so the placeholder shows. This is also the last select added to the page,
    // and openGalleryOverlays opens the last one it finds; a select added after it would be opened
    // instead.
    auto *empty = new DashSelect({option("vat", tr2(ar, "VAT 14%", "ضريبة القيمة المضافة 14%")),
                                  option("none", tr2(ar, "No tax", "بدون ضريبة"))},
                                 tr2(ar, "Tax", "الضريبة"));
    empty->setPlaceholder(tr2(ar, "Choose a tax…", "اختر الضريبة…"));
    grid->addWidget(select, 1, 0);
    grid->addWidget(empty, 1, 1);
    column->addWidget(section(tr2(ar, "Fields", "الحقول"), fields, page));
    // Spare height goes to the end, so the sections stay together at the top.
    column->addStretch();
    return page;
}

// The window is not used here, but the signature matches the other page builders.
QWidget *displayPage(bool ar, QWidget *)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setSpacing(16);
    // The tone is found by the English status word, not by the label, so the Arabic page gets the
    // same colours. The last pill names its tone directly.
    auto *pills = row(
        {new DashStatusPill(tr2(ar, "Paid", "مدفوع"), DashStatusPill::toneFor("paid")),
         new DashStatusPill(tr2(ar, "Open", "مفتوح"), DashStatusPill::toneFor("open")),
         new DashStatusPill(tr2(ar, "Pending", "قيد الانتظار"), DashStatusPill::toneFor("pending")),
         new DashStatusPill(tr2(ar, "Voided", "ملغى"), DashStatusPill::toneFor("voided")),
         new DashStatusPill(tr2(ar, "Draft", "مسودة"), DashStatusPill::toneFor("draft")),
         new DashStatusPill(tr2(ar, "Info", "معلومة"), DashTone::Info)});
    auto *figure = new DashBadge("1,250", DashTone::Accent);
    figure->setFigure(true);
    auto *outline = new DashBadge(tr2(ar, "New", "جديد"), DashTone::Neutral);
    outline->setOutline(true);
    auto *choice = new DashChoiceChip(tr2(ar, "Dine in", "محلي"), true);
    choice->setOnTap([] {});
    auto *choice2 = new DashChoiceChip(tr2(ar, "Delivery", "توصيل"), false);
    choice2->setOnTap([] {});
    column->addWidget(section(tr2(ar, "Status and badges", "الحالات والشارات"), pills, page));
    auto *ownRule = new DashOverrideChip(tr2(ar, "Working days", "أيام العمل"), true);
    // The chip is the one live sample in this row: each tap turns its kept state round. It can
    // hold its own pointer, as the handler lives no longer than the chip.
    ownRule->setOnTap([ownRule] { ownRule->setKept(!ownRule->kept()); });
    column->addWidget(row({figure, outline, choice, choice2, ownRule}, page));

    auto *header = new DashSectionHeader(tr2(ar, "Recent orders", "أحدث الطلبات"));
    header->setIcon("receipt");
    header->setCount("24", DashTone::Accent);
    header->setSubtitle(tr2(ar, "Today across all branches", "اليوم في كل الفروع"));
    column->addWidget(header);

    // The label is the folded body and is handed to the disclosure without a parent.
    auto *folded = new DashDisclosure(
        tr2(ar, "More settings", "إعدادات أخرى"),
        new QLabel(tr2(ar, "The section's fields stand here.", "تقف حقول القسم هنا.")));
    folded->setSubtitle(tr2(ar, "Overtime and check-in", "الإضافي والحضور"));
    column->addWidget(folded);

    auto *list = new DashListCard;
    auto *item = new DashListRow(tr2(ar, "Cash drawer", "درج النقدية"));
    item->setIcon("banknote");
    item->setSubtitle(tr2(ar, "Opened 09:00", "فُتح 09:00"));
    item->setValue("EGP 1,500.00", true);
    item->setAction([] {});
    // The sign is written into the value text, and setPositive tells the row its direction
    // separately, so the two have to agree when a sample is changed.
    auto *ledgerIn
        = new DashListRow(tr2(ar, "Sale #1042", "بيع #1042"), DashListRowVariant::Ledger);
    ledgerIn->setPositive(true);
    ledgerIn->setValue("+ 320.00", true);
    auto *ledgerOut
        = new DashListRow(tr2(ar, "Refund #88", "استرداد #88"), DashListRowVariant::Ledger);
    ledgerOut->setPositive(false);
    ledgerOut->setValue("− 45.50", true);
    ledgerOut->setRowSelected(true);
    auto *nav = new DashListRow(tr2(ar, "Payment methods", "طرق الدفع"), DashListRowVariant::Nav);
    nav->setIcon("creditcard");
    nav->setAction([] {});
    // The order of these calls is the order on the card.
    list->addRow(item);
    list->addRow(ledgerIn);
    list->addRow(ledgerOut);
    list->addRow(nav);
    column->addWidget(list);
    column->addWidget(new DashSummaryLine(tr2(ar, "Subtotal", "المجموع الفرعي"), "EGP 1,180.00"));
    // The figures fit together: 14 percent of 1,180.00 is 165.20, which makes 1,345.20. Changing
    // one sample means changing the other.
    column->addWidget(new DashSummaryLine(tr2(ar, "Total", "الإجمالي"), "EGP 1,345.20", true));

    auto *states = new QWidget;
    auto *stateRow = new QHBoxLayout(states);
    stateRow->setContentsMargins(0, 0, 0, 0);
    // Both states have stretch 1, so they share the width evenly.
    stateRow->addWidget(
        new DashEmptyState(tr2(ar, "No bookings yet", "لا توجد حجوزات بعد"),
                           tr2(ar, "New bookings show up here.", "تظهر الحجوزات الجديدة هنا."),
                           "calendar", nullptr, true),
        1);
    stateRow->addWidget(
        new DashErrorState(
            tr2(ar, "The server did not answer.", "لم يرد الخادم."), [] {}, false, true),
        1);
    column->addWidget(states);
    auto *skeletons = new QWidget;
    auto *skeletonColumn = new QVBoxLayout(skeletons);
    skeletonColumn->setContentsMargins(0, 0, 0, 0);
    skeletonColumn->addWidget(dashSkeleton(std::nullopt, 14, 8));
    skeletonColumn->addWidget(dashSkeleton(240, 12, 8));
    column->addWidget(skeletons);
    column->addWidget(
        new design::NoticeBanner(tr2(ar, "You are offline. Changes are kept and sent later.",
                                     "أنت غير متصل. تُحفظ التغييرات وتُرسل لاحقًا."),
                                 design::ChipTone::Warning, "wifi.slash"));
    column->addStretch();
    return page;
}

// One made-up order. The status is the untranslated word that picks the tone, and the total is in
// piastres, so 12345 stands for 123.45 pounds.
struct SampleOrder
{
    QString number;
    QString customer;
    QString status;
    qint64 total;
};

QWidget *tablePage(bool ar, QWidget *window)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    auto *table = new DashDataTable(page);
    // The column functions are called long after this builder has returned, so they share the rows
    // through this pointer. The rows are filled before the table sees them and do not change
    // afterwards.
    auto rows = std::make_shared<std::vector<SampleOrder>>();
    // Each list has one name in the other script, so the page also shows how a column copes with
    // mixed directions.
    const QStringList names
        = ar ? QStringList{"أحمد علي", "منى حسن", "Karim Adel", "سارة محمود", "يوسف إبراهيم"}
             : QStringList{"Ahmed Ali", "Mona Hassan", "كريم عادل", "Sara Mahmoud",
                           "Youssef Ibrahim"};
    const QStringList statuses = {"paid", "open", "pending", "voided", "paid"};
    // The lists have five entries each and repeat. Row 7 becomes #1047 with the third name and
    // "pending", and its total is 12345 + 7 * 4711 = 45322 piastres.
    for (int i = 0; i < 42; ++i)
        rows->push_back({QStringLiteral("#%1").arg(1040 + i), names[i % names.size()],
                         statuses[i % statuses.size()], 12345 + i * 4711});
    const state::DashFormat formats = dashFormatIn(ar ? "ar" : "en");
    std::vector<DashColumn> columns(4);
    columns[0].key = "number";
    columns[0].label = tr2(ar, "Order", "الطلب");
    // The index is that of a row in the shared list and is not checked, so it must stay below the
    // count given to setRows.
    columns[0].value = [rows](int i) { return (*rows)[i].number; };
    columns[0].width = 110;
    columns[1].key = "customer";
    columns[1].label = tr2(ar, "Customer", "العميل");
    columns[1].value = [rows](int i) { return (*rows)[i].customer; };
    // This column gets a flex where the order number has a fixed width, as names vary in length.
    columns[1].flex = 2;
    columns[2].key = "status";
    columns[2].label = tr2(ar, "Status", "الحالة");
    columns[2].value = [rows](int i) { return (*rows)[i].status; };
    // Draws the status as a pill directly on the cell, without a widget for each row. The column's
    // value function still gives the plain status word.
    columns[2].paint = [rows, ar](QPainter &painter, const QRectF &cell, int i,
                                  const DashCellContext &context) {
        const QString status = (*rows)[i].status;
        const DashTone tone = DashStatusPill::toneFor(status);
        const design::VeltoColors &c = *context.colors;
        const QFont font = design::DashType::smallStrong().font();
        // The final branch is for "voided", and any new status in the sample would read as that in
        // Arabic until it is added here. English shows the status word as it is.
        const QString label = ar ? (status == "paid"      ? "مدفوع"
                                    : status == "open"    ? "مفتوح"
                                    : status == "pending" ? "قيد الانتظار"
                                                          : "ملغى")
                                 : status;
        // The 36 is 8 before the icon, 14 for the icon, 4 between and 10 after the text. A label
        // 40 wide gives a pill of 76 with the icon from 8 to 22 and the text from 26 to 66.
        const double w = QFontMetricsF(font).horizontalAdvance(label) + 36;
        // The pill starts at the reading side of the cell and is centred in its height; a radius
        // of 12 on a height of 24 makes the ends fully round.
        const QRectF pill(context.rightToLeft ? cell.right() - w : cell.left(),
                          cell.center().y() - 12, w, 24);
        painter.setPen(Qt::NoPen);
        painter.setBrush(design::DashToneColors::soft(tone, c));
        painter.drawRoundedRect(pill, 12, 12);
        const QColor fg = design::DashToneColors::foreground(tone, c);
        // In right-to-left the same distances are counted from the right edge, so the icon lies
        // from 22 to 8 before it and the text box below swaps its two margins.
        design::paintVeltoIcon(painter,
                               QRectF(context.rightToLeft ? pill.right() - 22 : pill.left() + 8,
                                      pill.center().y() - 7, 14, 14),
                               DashStatusPill::defaultIcon(tone), fg, c.surface,
                               context.rightToLeft);
        painter.setFont(font);
        painter.setPen(fg);
        painter.drawText(
            context.rightToLeft ? pill.adjusted(10, 0, -26, 0) : pill.adjusted(26, 0, -10, 0),
            Qt::AlignVCenter | (context.rightToLeft ? Qt::AlignRight : Qt::AlignLeft), label);
    };
    columns[3].key = "total";
    columns[3].label = tr2(ar, "Total", "الإجمالي");
    columns[3].numeric = true;
    // The format is copied into the function, as the local one is gone when cells are drawn.
    columns[3].value = [rows, money = formats](int i) {
        return money.fmtMoney(state::Piastres((*rows)[i].total));
    };
    table->setColumns(std::move(columns));
    table->setSearchHint(tr2(ar, "Search orders", "ابحث في الطلبات"));
    table->setActions({DashTableAction{"ellipsis", tr2(ar, "More", "المزيد"), [](int) {}}}, 60);
    table->setOnRowTap([](int) {});
    // The order number is the row's key; it is different for each sample row, which the active key
    // below relies on.
    table->setRows(int(rows->size()), [rows](int i) { return (*rows)[i].number; });
    // This is row 2, so the marked row is among the first ten and visible on the first page.
    table->setActiveKey("#1042");
    // 42 rows make five pages, the last with two rows.
    table->setPageSize(10);
    column->addWidget(table);
    Q_UNUSED(window);
    return page;
}

// Serves both "page" and "overlays"; for the second, openGalleryOverlays adds the dialog and
// toasts on top.
QWidget *scaffoldPage(bool ar, QWidget *)
{
    DashPageHeaderSpec spec;
    spec.title = tr2(ar, "Menu items", "أصناف القائمة");
    spec.subtitle = tr2(ar, "42 items in 6 categories", "42 صنفًا في 6 فئات");
    spec.onBack = [] {};
    spec.actions = {button(tr2(ar, "New item", "صنف جديد"), DashButtonVariant::Primary, "plus"),
                    new DashExportButton([] {})};
    auto *tabs = new DashSegmentedControl({option("all", tr2(ar, "All", "الكل")),
                                           option("active", tr2(ar, "Active", "نشط")),
                                           option("archived", tr2(ar, "Archived", "مؤرشف"))});
    tabs->setValue("all");
    // The tabs are wrapped in a row so that they keep their own width.
    spec.tabs = row({tabs});
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto *pagination = new DashPagination;
    pagination->setPages(1, 5);
    pagination->setOnPage([](int) {});
    auto *card = new DashCard(new QLabel(
        tr2(ar, "Card content sits on the surface colour.", "محتوى البطاقة فوق لون السطح.")));
    card->setOnTap([] {});
    column->addWidget(card);
    column->addWidget(pagination);
    column->addStretch();
    return new DashPageScaffold(spec, body, DashPageWidth::Full, true);
}

} // namespace

// The order here is the order in the page switch and of the pictures. A name added to this list
// also needs a branch in buildGalleryPage, or it shows only as a text.
QStringList galleryPageNames()
{
    return QStringList{"controls", "display", "table", "page", "overlays"} + galleryPageNamesTwo();
}

QWidget *buildGalleryPage(const QString &name, bool arabic, QWidget *window)
{
    if (name == "controls")
        return controlsPage(arabic, window);
    if (name == "display")
        return displayPage(arabic, window);
    if (name == "table")
        return tablePage(arabic, window);
    if (name == "page" || name == "overlays")
        return scaffoldPage(arabic, window);
    // Asked only after the names above, so a name known to both is answered here. A null answer
    // means the name is unknown there too, and the name itself is shown instead of a page.
    if (QWidget *page = buildGalleryPageTwo(name, arabic))
        return page;
    return new QLabel(name);
}

// Expects the page to be built and shown in the window already, since it searches the window's
// children and opens overlays over it.
void openGalleryOverlays(const QString &name, bool ar, QWidget *window)
{
    openGalleryOverlaysTwo(name, ar, window);
    if (name == "overlays") {
        // The function builds the dialog's content once it has a route to belong to. It captures
        // only the language flag, by value, so it can run after this function has moved on.
        showDashDialog(window, [ar](DashOverlayRoute *route) {
            DashSurfaceSpec spec;
            spec.title = tr2(ar, "Rename category", "إعادة تسمية الفئة");
            spec.subtitle
                = tr2(ar, "The new name shows on every menu.", "يظهر الاسم الجديد في كل القوائم.");
            auto *input = new DashTextInput(tr2(ar, "Hot drinks", "مشروبات ساخنة"));
            input->setValue(tr2(ar, "Hot drinks", "مشروبات ساخنة"));
            spec.body = input;
            auto *cancel = button(tr2(ar, "Cancel", "إلغاء"), DashButtonVariant::Outline);
            auto *save = button(tr2(ar, "Save", "حفظ"), DashButtonVariant::Primary);
            spec.actions = {cancel, save};
            return new DashSurface(spec, route);
        });
        // Both toasts are shown together over the dialog's window, one with a title alone and one
        // with a second line.
        DashToast::success(window, tr2(ar, "Menu saved", "تم حفظ القائمة"));
        DashToast::error(window, tr2(ar, "Couldn't sync the till", "تعذّرت مزامنة الخزينة"),
                         tr2(ar, "We will retry in a minute.", "سنعيد المحاولة بعد دقيقة."));
        return;
    }
    if (name == "controls") {
        // The tax select: its short list drops below without covering other components.
        const auto selects = window->findChildren<DashSelect *>();
        // last() must not be called on an empty list.
        if (!selects.isEmpty())
            selects.last()->controller()->open();
    }
}

} // namespace velto::gallery
