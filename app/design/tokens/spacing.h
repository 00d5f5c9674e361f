#pragma once
// The spacing and size scale, in logical pixels: the gaps, insets, corner radii and sizes that the
// kit's components are built from. A component names the step it stands on instead of a bare
// number, so the rhythm of the whole kit is read and changed here.

namespace velto::design {

// Gaps between neighbours and inner insets.
struct VeltoSpace
{
    static constexpr int hairline = 1;
    static constexpr int xxs = 2;
    static constexpr int xs = 4;
    static constexpr int sm = 6;
    static constexpr int md = 8;
    static constexpr int mdPlus = 10;
    static constexpr int lg = 12;
    static constexpr int lgPlus = 14;
    static constexpr int xl = 16;
    static constexpr int xxl = 20;
    static constexpr int xxxl = 24;
    static constexpr int section = 32;
    static constexpr int state = 48;
};

// Corner radii; `pill` rounds any height fully.
struct VeltoRadius
{
    static constexpr int xs = 4;
    static constexpr int sm = 8;
    static constexpr int md = 10;
    static constexpr int lg = 12;
    static constexpr int card = 16;
    // A focus ring around a small box (a checkbox, a toast's close button).
    static constexpr int smallRing = 6;
    static constexpr int pill = 999;
};

// Sizes of icons, controls and the blocks that hold them.
struct VeltoSize
{
    static constexpr int iconXs = 12;
    static constexpr int iconSm = 14;
    static constexpr int icon = 16;
    static constexpr int iconMd = 18;
    static constexpr int iconLg = 20;
    // A pill of the dense and the regular size.
    static constexpr int pillDense = 20;
    static constexpr int pill = 24;
    // A pressable box set inside a line of text (an inline warning link).
    static constexpr int inlineTarget = 24;
    static constexpr int chip = 32;
    // A row of a menu or an option list.
    static constexpr int menuRow = 40;
    static constexpr int sectionHeader = 32;
    static constexpr int avatar = 36;
    static constexpr int summaryLine = 36;
    // The smallest target a pointer or a finger hits comfortably.
    static constexpr int touch = 44;
    static constexpr int stateDisc = 48;
    // A page header's title line and its action row.
    static constexpr int headerLine = 48;
    static constexpr int listRow = 56;
    // The widest a state's text block grows.
    static constexpr int stateText = 384;
    // The widest a page subtitle runs before it wraps.
    static constexpr int subtitleText = 640;

    // Calendar.
    // The line of weekday names above the days.
    static constexpr int calendarHeader = 28;
    // A day's cell, as wide as it is tall at its least.
    static constexpr int calendarCell = 40;
    // The disc a day's number sits in; a range's band is as tall.
    static constexpr int calendarDay = 32;

    // The column a form's checkbox stands in, before its label.
    static constexpr int checkSlot = 28;

    // A line of a multi-line text field.
    static constexpr int textLine = 22;

    // Switch.
    static constexpr int switchTrackWidth = 36;
    static constexpr int switchTrackHeight = 20;
    // The thumb, which travels inside the track with an even inset all round.
    static constexpr int switchThumb = 16;

    // Radio.
    // The circle of an option.
    static constexpr int radio = 16;
    // The focus halo's width around the circle; the control's box holds both.
    static constexpr int radioHalo = 3;
    // The dot inside a chosen option's circle.
    static constexpr int radioDot = 8;

    // Segmented control.
    // The track's inset around its segments.
    static constexpr int segmentInset = 3;
    // A segment fills the track's height inside that inset.
    static constexpr int segment = touch - 2 * segmentInset;

    // Progress bar.
    // Its thickness.
    static constexpr int progressBar = 6;
    // The width it asks for when nothing stretches it.
    static constexpr int progressBarWidth = 120;

    // Figures.
    // Room under a figure for its dotted underline.
    static constexpr int figureUnderline = 3;

    // Stat card.
    // Its label line and its footer line.
    static constexpr int statLine = 20;
    // The loading bars that stand for the label and for the figure.
    static constexpr int statLabelPlaceholder = 80;
    static constexpr int statFigurePlaceholder = 96;
    // The width a strip of stat cards asks for when nothing stretches it.
    static constexpr int ledgerStrip = 800;

    // List row.
    // The bar along the start edge of a selected row.
    static constexpr int rowMarker = 4;
    // The width a row asks for when nothing stretches it.
    static constexpr int listRowWidth = 320;
    // The loading bars that stand for a row's title and subtitle.
    static constexpr int rowTitlePlaceholder = 14;
    static constexpr int rowSubtitlePlaceholder = 12;

    // Editable cards.
    // An inline cell's least height and the width it asks for.
    static constexpr int editableCell = 32;
    static constexpr int editableCellWidth = 80;
    // A loading card.
    static constexpr int editableCardPlaceholder = 112;
    // Card widths from which the grid lays two, three and four cards across.
    static constexpr int cardGridTwo = 608;
    static constexpr int cardGridThree = 896;
    static constexpr int cardGridFour = 1152;

    // Charts.
    // A line chart's plot height and the band its value axis reserves.
    static constexpr int chartHeight = 256;
    static constexpr int chartAxis = 64;
    // The band under the plot for the category labels.
    static constexpr int chartLabels = 28;
    // The widest a chart tooltip's text runs.
    static constexpr int chartTooltip = 220;
    // A donut's square, and the text column shown through its hole.
    static constexpr int donut = 180;
    static constexpr int donutCenter = 48;
    // A legend entry's line, its colour swatch and the swatch's corners.
    static constexpr int legendLine = 18;
    static constexpr int legendSwatch = 10;
    static constexpr int legendSwatchRadius = 3;
    // A legend's width when it wraps across, the widest it grows beside a donut, and the least
    // a donut asks for it.
    static constexpr int legendWidth = 320;
    static constexpr int legendMinWidth = 120;

    // Table.
    // The width a table asks for, and the least it shrinks to before it scrolls.
    static constexpr int tableWidth = 640;
    static constexpr int tableMinWidth = 200;
    // The least a column narrows to, and the actions column's width.
    static constexpr int columnMinWidth = 80;
    static constexpr int actionsColumn = 60;
    // The longest loading bar that stands for a cell.
    static constexpr int cellPlaceholder = 160;
    // A loading card of the table's phone list.
    static constexpr int phoneCardPlaceholder = 96;
    // The least height of a drawn cell on a phone card.
    static constexpr int paintedCell = 24;

    // Paste dialog.
    // The box the rows are pasted into (eight lines).
    static constexpr int pasteText = 160;
    // A pasted column's block, with its caption and target select.
    static constexpr int pasteColumn = 160;
    // The line numbers before each previewed row.
    static constexpr int pasteRowNumber = 24;
    // The tallest the preview of the rows grows before it scrolls.
    static constexpr int pastePreview = 256;

    // Search boxes: a list's, and the one in an editable card grid's toolbar.
    static constexpr int listSearch = 288;
    static constexpr int gridSearch = 256;

    // Popovers and menus.
    // A menu's width.
    static constexpr int menu = 224;
    // A plain option list's width, and the least a figure's popover takes.
    static constexpr int popoverNarrow = 192;
    // An option list with a search box.
    static constexpr int popoverSearch = 288;
    // The tallest an option list or a menu grows before it scrolls.
    static constexpr int popoverList = 360;
    // The time field's list of times.
    static constexpr int timeList = 264;
    // The date pickers' calendar panel, and the tallest it grows alone and with range presets.
    static constexpr int calendarPanel = 320;
    static constexpr int calendarPanelHeight = 440;
    static constexpr int rangePanelHeight = 640;

    // Dialogs and side panels.
    // A dialog's width, and a wide dialog's (the paste dialog).
    static constexpr int dialog = 512;
    static constexpr int dialogWide = 672;
    // The tallest a dialog's body asks to be shown before it scrolls.
    static constexpr int dialogBody = 480;
    // A side panel's width.
    static constexpr int sidePanel = 480;

    // Pages: the widest a full, a reading and a narrow page's content runs.
    static constexpr int pageFull = 1600;
    static constexpr int pageReading = 880;
    static constexpr int pageNarrow = 560;

    // A number field's step buttons.
    static constexpr int stepper = 28;

    // The widest a toast grows.
    static constexpr int toast = 360;

    // Image uploader.
    // The box's width, and its height when square.
    static constexpr int uploader = 200;

    // Window widths at which layouts change.
    // From this width rows, strips and pages take wider insets and gaps, and a confirmation
    // lays its icon beside its text.
    static constexpr int windowSm = 640;
    // Below this width a long value shows its concise form.
    static constexpr int windowMd = 768;
    // From this width pages take their widest insets and stat strips their widest rows.
    static constexpr int windowLg = 1024;
};

} // namespace velto::design
