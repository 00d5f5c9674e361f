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
    // A window at least this wide gives list rows their wider insets.
    static constexpr int wideRowWindow = 640;
};

} // namespace velto::design
