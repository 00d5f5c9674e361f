/*
 * Resolves icon names to drawings and paints them, either as one of the app's own glyphs or as a
 * character of the icon font. Two constant tables hold the names, and many names are in both;
 * painting asks the glyph table first and falls back to the font. Right-to-left text is handled
 * differently on the two paths: glyphs get the direction passed on to paintGlyph(), while font
 * icons have their name swapped before the look-up. VeltoIcon is the widget on top: it sizes
 * itself by whether its name is known and picks its colours at paint time.
 */
#include "design/icons.h"

#include "design/fonts.h"
#include "design/theme.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velto::design {

namespace {

// Names that are drawn with the app's own glyphs. Several names may share a glyph, such as "bell"
// and "bell.fill", so the filled and outlined variants of a name can look the same here. Adding a
// name moves it from the font to the glyph wherever it is painted, because this table is asked
// first.
const QHash<QString, VeltoGlyph> &glyphNameTable()
{
    // Built on the first call and kept for the process, so the references handed out stay valid.
    static const QHash<QString, VeltoGlyph> table = {
        {"bell", VeltoGlyph::Bell},
        {"bell.fill", VeltoGlyph::Bell},
        {"pencil", VeltoGlyph::Edit},
        {"exclamationmark.circle", VeltoGlyph::AlertCircle},
        {"exclamationmark.triangle", VeltoGlyph::AlertTriangle},
        {"exclamationmark.triangle.fill", VeltoGlyph::AlertTriangle},
        {"xmark", VeltoGlyph::Close},
        {"arrow.right.circle", VeltoGlyph::ChevronForward},
        {"lock.open", VeltoGlyph::Lock},
        {"person.crop.circle.badge.clock", VeltoGlyph::User},
        {"exclamationmark.bubble", VeltoGlyph::AlertCircle},
        {"xmark.circle", VeltoGlyph::XCircle},
        {"xmark.circle.fill", VeltoGlyph::XCircle},
        {"checkmark", VeltoGlyph::Check},
        {"checkmark.circle", VeltoGlyph::CheckCircle},
        {"checkmark.circle.fill", VeltoGlyph::CheckCircle},
        {"checkmark.seal", VeltoGlyph::CheckCircle},
        {"chevron.backward", VeltoGlyph::ChevronBack},
        {"chevron.forward", VeltoGlyph::ChevronForward},
        {"chevron.down", VeltoGlyph::ChevronDown},
        {"chevron.up", VeltoGlyph::ChevronUp},
        {"arrow.up", VeltoGlyph::ArrowUp},
        {"arrow.down", VeltoGlyph::ArrowDown},
        {"arrow.down.left", VeltoGlyph::ArrowDownStart},
        {"arrow.up.right", VeltoGlyph::ArrowUpEnd},
        {"arrow.triangle.2.circlepath", VeltoGlyph::Refresh},
        {"arrow.clockwise", VeltoGlyph::Refresh},
        {"arrow.uturn.backward", VeltoGlyph::Undo},
        {"person", VeltoGlyph::User},
        {"person.fill", VeltoGlyph::User},
        {"person.2", VeltoGlyph::Users},
        {"text.bubble", VeltoGlyph::Note},
        {"phone.fill", VeltoGlyph::Phone},
        {"magnifyingglass", VeltoGlyph::Search},
        {"qrcode", VeltoGlyph::Scan},
        {"qr", VeltoGlyph::Scan},
        {"lock", VeltoGlyph::Lock},
        {"lock.circle", VeltoGlyph::Lock},
        {"delete.left", VeltoGlyph::Backspace},
        {"line.3.horizontal", VeltoGlyph::Menu},
        {"slider.horizontal.3", VeltoGlyph::Settings},
        {"cart", VeltoGlyph::Bag},
        {"bag.fill", VeltoGlyph::Bag},
        {"creditcard", VeltoGlyph::Card},
        {"wallet", VeltoGlyph::Wallet},
        {"banknote", VeltoGlyph::Banknote},
        {"receipt", VeltoGlyph::Receipt},
        {"gearshape", VeltoGlyph::Settings},
        {"square.grid.2x2.fill", VeltoGlyph::Grid},
        {"square.grid.2x2", VeltoGlyph::Grid},
        {"clock", VeltoGlyph::Clock},
        {"clock.badge.checkmark", VeltoGlyph::Clock},
        {"clock.badge.exclamationmark", VeltoGlyph::Clock},
        {"calendar", VeltoGlyph::Calendar},
        {"calendar.days", VeltoGlyph::Calendar},
        {"printer", VeltoGlyph::Printer},
        {"trash", VeltoGlyph::Trash},
        {"trash.fill", VeltoGlyph::Trash},
        {"tray.full", VeltoGlyph::Inbox},
        {"tray", VeltoGlyph::Inbox},
        {"rectangle.portrait.and.arrow.right", VeltoGlyph::SignOut},
        {"plus", VeltoGlyph::Plus},
        {"minus", VeltoGlyph::Minus},
        {"list.bullet.rectangle", VeltoGlyph::List},
        {"list.bullet", VeltoGlyph::List},
        {"sparkles", VeltoGlyph::Sparkle},
        {"wifi", VeltoGlyph::Wifi},
        {"wifi.slash", VeltoGlyph::WifiOff},
        {"bicycle", VeltoGlyph::Bike},
        {"tag", VeltoGlyph::Tag},
        {"tag.fill", VeltoGlyph::Tag},
        {"ellipsis.circle", VeltoGlyph::More},
        {"ellipsis", VeltoGlyph::More},
        {"star", VeltoGlyph::Star},
        {"circle", VeltoGlyph::Ring},
        {"largecircle.fill.circle", VeltoGlyph::Radio},
        {"flame", VeltoGlyph::Flame},
        {"table", VeltoGlyph::Table},
        {"globe", VeltoGlyph::Globe},
        {"camera", VeltoGlyph::Camera},
        {"percent", VeltoGlyph::Percent},
        {"bookmark", VeltoGlyph::Bookmark},
        {"square", VeltoGlyph::Square},
        {"checkmark.square.fill", VeltoGlyph::SquareCheck},
    };
    return table;
}

// A plain row of literals, so the list below needs no QString built until the hash is first asked
// for.
struct FontIconRow
{
    // Must stay plain Latin-1, since that is how fontIconTable() converts it.
    const char *name;
    // The character's position in the icon font; it has meaning only together with lucideFamily().
    char32_t codePoint;
};

// Names and their characters in the icon font, in two naming styles: dotted ones such as
// "chevron.left" and hyphenated ones such as "chevron-left", which both give 0xE06E. The order of
// rows does not matter while the names are unique. The code points belong to the bundled font's
// layout, so the font and this list have to change together.
const FontIconRow kFontIconRows[] = {
    {"bell", 0xE059},
    {"pencil", 0xE1F9},
    {"bell.fill", 0xE224},
    {"exclamationmark.circle", 0xE077},
    {"exclamationmark.triangle", 0xE193},
    {"exclamationmark.triangle.fill", 0xE193},
    {"exclamationmark.bubble", 0xE576},
    {"xmark", 0xE1B2},
    {"xmark.circle", 0xE084},
    {"xmark.circle.fill", 0xE084},
    {"checkmark", 0xE06C},
    {"checkmark.circle", 0xE226},
    {"checkmark.circle.fill", 0xE07C},
    {"checkmark.seal", 0xE241},
    {"checkmark.icloud", 0xE66E},
    {"chevron.backward", 0xE06E},
    {"chevron.left", 0xE06E},
    {"chevron.forward", 0xE06F},
    {"chevron.right", 0xE06F},
    {"chevron.down", 0xE06D},
    {"chevron.up", 0xE070},
    {"arrow.up", 0xE070},
    {"arrow.down", 0xE06D},
    {"arrow.up.arrow.down", 0xE37D},
    {"arrow.down.left", 0xE043},
    {"arrow.up.right", 0xE04D},
    {"arrow.up.circle", 0xE07B},
    {"arrow.down.circle", 0xE078},
    {"arrow.right.circle", 0xE07A},
    {"arrow.left.circle", 0xE079},
    {"arrow.triangle.2.circlepath", 0xE145},
    {"arrow.clockwise", 0xE149},
    {"icloud.and.arrow.up", 0xE091},
    {"person", 0xE19F},
    {"person.fill", 0xE19F},
    {"person.crop.circle.badge.clock", 0xE461},
    {"text.bubble", 0xE117},
    {"envelope", 0xE10F},
    {"phone.fill", 0xE133},
    {"mappin.and.ellipse", 0xE111},
    {"magnifyingglass", 0xE151},
    {"qrcode", 0xE1DF},
    {"qr", 0xE1DF},
    {"lock", 0xE10B},
    {"lock.circle", 0xE10B},
    {"lock.open", 0xE10C},
    {"delete.left", 0xE0AE},
    {"line.3.horizontal", 0xE115},
    {"line.3.horizontal.decrease.circle", 0xE460},
    {"slider.horizontal.3", 0xE29A},
    {"cart", 0xE15C},
    {"bag.fill", 0xE15B},
    {"creditcard", 0xE0AA},
    {"wallet", 0xE204},
    {"banknote", 0xE052},
    {"receipt", 0xE3D3},
    {"gift", 0xE0E1},
    {"shippingbox", 0xE129},
    {"building.2", 0xE290},
    {"bank", 0xE23A},
    {"building.columns", 0xE23A},
    {"storefront", 0xE3E4},
    {"gearshape", 0xE154},
    {"layers", 0xE529},
    {"square.stack.3d.up.fill", 0xE529},
    {"square.grid.2x2.fill", 0xE4FF},
    {"square.grid.2x2", 0xE4FF},
    {"clock", 0xE087},
    {"clock.badge.checkmark", 0xE087},
    {"clock.badge.exclamationmark", 0xE087},
    {"clock.arrow.circlepath", 0xE1F5},
    {"history", 0xE1F5},
    {"calendar", 0xE063},
    {"calendar.days", 0xE2B9},
    {"timer", 0xE1E0},
    {"hourglass", 0xE296},
    {"house", 0xE0F5},
    {"sun.max", 0xE178},
    {"person.2", 0xE1A4},
    {"briefcase", 0xE062},
    {"umbrella", 0xE199},
    {"note.text", 0xE0CC},
    {"doc.text", 0xE0CC},
    {"printer", 0xE141},
    {"trash", 0xE18E},
    {"trash.fill", 0xE18E},
    {"tray.full", 0xE0F7},
    {"tray", 0xE0F7},
    {"tray.and.arrow.down", 0xE0B2},
    {"rectangle.portrait.and.arrow.right", 0xE10E},
    {"plus", 0xE13D},
    {"minus", 0xE11C},
    {"plus.forwardslash.minus", 0xE1BC},
    {"list.bullet.rectangle", 0xE106},
    {"list.bullet", 0xE106},
    {"hand.raised", 0xE1D7},
    {"sparkles", 0xE412},
    {"heart.circle", 0xE0F2},
    {"wifi", 0xE1AE},
    {"wifi.slash", 0xE1AF},
    {"bluetooth", 0xE05C},
    {"bluetooth.connected", 0xE1B8},
    {"bicycle", 0xE1D2},
    {"iphone", 0xE163},
    {"number", 0xE0EF},
    {"tag", 0xE17F},
    {"tag.fill", 0xE17F},
    {"ellipsis.circle", 0xE0B6},
    {"ellipsis", 0xE0B6},
    {"star", 0xE176},
    {"link", 0xE102},
    {"square.and.arrow.up", 0xE155},
    {"rotate.left", 0xE148},
    {"rotate.right", 0xE149},
    {"circle", 0xE076},
    {"largecircle.fill.circle", 0xE345},
    {"rectangle.split.2x1", 0xE098},
    {"play.circle", 0xE080},
    {"chart.pie", 0xE06B},
    {"fork.knife", 0xE2F7},
    {"cup.and.saucer", 0xE096},
    {"croissant", 0xE2AE},
    {"cat.coffee", 0xE096},
    {"cat.mocha", 0xE096},
    {"cat.tea", 0xE096},
    {"cat.bakery", 0xE2AE},
    {"cat.lunch", 0xE3A9},
    {"cat.icecream", 0xE353},
    {"cat.drink", 0xE2D1},
    {"cat.water", 0xE2D5},
    {"cat.ice", 0xE165},
    {"cat.matcha", 0xE2DE},
    {"alarm-clock", 0xE03A},
    {"alert-circle", 0xE077},
    {"alert-triangle", 0xE193},
    {"align-horizontal-justify-center", 0xE272},
    {"align-vertical-justify-center", 0xE277},
    {"armchair", 0xE2C0},
    {"arrow-down", 0xE042},
    {"arrow-down-circle", 0xE078},
    {"arrow-down-left", 0xE043},
    {"arrow-down-right", 0xE045},
    {"arrow-left", 0xE048},
    {"arrow-left-right", 0xE24A},
    {"arrow-right", 0xE049},
    {"arrow-right-left", 0xE417},
    {"arrow-up", 0xE04A},
    {"arrow-up-circle", 0xE07B},
    {"arrow-up-right", 0xE04D},
    {"badge-check", 0xE241},
    {"badge-percent", 0xE479},
    {"ban", 0xE051},
    {"bar-chart-3", 0xE2A3},
    {"battery-low", 0xE056},
    {"bell-off", 0xE05A},
    {"bike", 0xE1D2},
    {"blocks", 0xE4FA},
    {"book-open", 0xE05F},
    {"boxes", 0xE2D0},
    {"briefcase-business", 0xE5D5},
    {"building-2", 0xE290},
    {"calendar-check", 0xE2B7},
    {"calendar-clock", 0xE304},
    {"calendar-days", 0xE2B9},
    {"calendar-off", 0xE2BB},
    {"calendar-plus", 0xE2BC},
    {"calendar-range", 0xE2BD},
    {"calendar-x", 0xE2BE},
    {"calendar-x-2", 0xE2BF},
    {"check", 0xE06C},
    {"check-circle-2", 0xE226},
    {"chef-hat", 0xE2AC},
    {"chevron-down", 0xE06D},
    {"chevron-left", 0xE06E},
    {"chevron-right", 0xE06F},
    {"chevron-up", 0xE070},
    {"chevrons-up-down", 0xE211},
    {"circle-alert", 0xE077},
    {"circle-check", 0xE226},
    {"circle-dashed", 0xE4B0},
    {"circle-dollar-sign", 0xE47D},
    {"circle-dot", 0xE345},
    {"circle-help", 0xE082},
    {"circle-pause", 0xE07F},
    {"clipboard-check", 0xE219},
    {"clipboard-list", 0xE086},
    {"clipboard-paste", 0xE3E8},
    {"clock-3", 0xE250},
    {"cloud-off", 0xE08D},
    {"coffee", 0xE096},
    {"coins", 0xE097},
    {"compass", 0xE09B},
    {"construction", 0xE3B4},
    {"contact", 0xE09C},
    {"copy", 0xE09E},
    {"corner-down-right", 0xE0A2},
    {"credit-card", 0xE0AA},
    {"crosshair", 0xE0AC},
    {"cup-soda", 0xE2D1},
    {"door-closed", 0xE3D5},
    {"door-open", 0xE3D6},
    {"download", 0xE0B2},
    {"eraser", 0xE28F},
    {"external-link", 0xE0B9},
    {"eye", 0xE0BA},
    {"eye-off", 0xE0BB},
    {"file-bar-chart", 0xE312},
    {"file-down", 0xE318},
    {"file-spreadsheet", 0xE326},
    {"file-text", 0xE0CC},
    {"flask-conical", 0xE0D5},
    {"folder-tree", 0xE33C},
    {"git-branch", 0xE0E2},
    {"git-merge", 0xE0E4},
    {"grid-3x3", 0xE0E9},
    {"grip-vertical", 0xE0EB},
    {"hand-coins", 0xE5B8},
    {"help-circle", 0xE082},
    {"home", 0xE0F5},
    {"image", 0xE0F6},
    {"inbox", 0xE0F7},
    {"info", 0xE0F9},
    {"key-round", 0xE4A3},
    {"landmark", 0xE23A},
    {"languages", 0xE0FE},
    {"layers-3", 0xE529},
    {"layout-dashboard", 0xE1C1},
    {"layout-grid", 0xE0FF},
    {"leaf", 0xE2DE},
    {"link-2", 0xE103},
    {"list-checks", 0xE1D0},
    {"list-filter", 0xE460},
    {"list-x", 0xE240},
    {"loader-2", 0xE10A},
    {"locate-fixed", 0xE1DB},
    {"lock-open", 0xE10C},
    {"log-in", 0xE10D},
    {"log-out", 0xE10E},
    {"map-pin", 0xE111},
    {"map-pin-off", 0xE2A6},
    {"maximize-2", 0xE113},
    {"message-circle", 0xE116},
    {"message-square", 0xE117},
    {"message-square-plus", 0xE40C},
    {"minus-circle", 0xE07E},
    {"monitor", 0xE11D},
    {"moon", 0xE11E},
    {"moon-star", 0xE410},
    {"more-horizontal", 0xE0B6},
    {"music", 0xE122},
    {"navigation", 0xE123},
    {"network", 0xE125},
    {"octagon-x", 0xE128},
    {"package", 0xE129},
    {"package-check", 0xE266},
    {"package-minus", 0xE267},
    {"package-plus", 0xE268},
    {"palette", 0xE1DD},
    {"panel-left", 0xE12A},
    {"party-popper", 0xE343},
    {"pause-circle", 0xE07F},
    {"pencil-line", 0xE4F0},
    {"phone", 0xE133},
    {"pie-chart", 0xE06B},
    {"plane", 0xE1DE},
    {"play", 0xE13C},
    {"plug", 0xE37F},
    {"plus-circle", 0xE081},
    {"power", 0xE140},
    {"qr-code", 0xE1DF},
    {"receipt-text", 0xE5AC},
    {"redo-2", 0xE2A0},
    {"refresh-cw", 0xE145},
    {"repeat", 0xE146},
    {"rocket", 0xE286},
    {"rotate-ccw", 0xE148},
    {"rotate-cw", 0xE149},
    {"route", 0xE53E},
    {"ruler", 0xE14B},
    {"sandwich", 0xE3A9},
    {"save", 0xE14D},
    {"scale", 0xE212},
    {"scaling", 0xE2EC},
    {"scan-line", 0xE258},
    {"scroll-text", 0xE45F},
    {"search", 0xE151},
    {"send", 0xE152},
    {"send-horizonal", 0xE4F2},
    {"settings", 0xE154},
    {"settings-2", 0xE245},
    {"shapes", 0xE4B3},
    {"share-2", 0xE156},
    {"shield", 0xE158},
    {"shield-alert", 0xE1FE},
    {"shield-check", 0xE1FF},
    {"shield-question", 0xE40E},
    {"shopping-bag", 0xE15B},
    {"shopping-basket", 0xE4EA},
    {"shopping-cart", 0xE15C},
    {"sliders-horizontal", 0xE29A},
    {"smartphone", 0xE163},
    {"split", 0xE440},
    {"sprout", 0xE1EB},
    {"store", 0xE3E4},
    {"sun", 0xE178},
    {"table-2", 0xE2F9},
    {"tablet", 0xE17E},
    {"tablet-smartphone", 0xE50A},
    {"tags", 0xE35C},
    {"target", 0xE180},
    {"telescope", 0xE5C5},
    {"thumbs-up", 0xE18A},
    {"ticket-percent", 0xE5B0},
    {"timer-off", 0xE249},
    {"trash-2", 0xE18E},
    {"trending-down", 0xE190},
    {"trending-up", 0xE191},
    {"triangle-alert", 0xE193},
    {"truck", 0xE194},
    {"type", 0xE198},
    {"undo-2", 0xE2A1},
    {"unlink", 0xE19C},
    {"upload", 0xE19E},
    {"user", 0xE19F},
    {"user-minus", 0xE1A1},
    {"user-plus", 0xE1A2},
    {"user-round", 0xE468},
    {"user-round-check", 0xE469},
    {"user-round-plus", 0xE46C},
    {"user-x", 0xE1A3},
    {"users", 0xE1A4},
    {"users-round", 0xE46E},
    {"utensils", 0xE2F6},
    {"utensils-crossed", 0xE2F7},
    {"warehouse", 0xE3E6},
    {"wrench", 0xE1B1},
    {"x", 0xE1B2},
    {"x-circle", 0xE084},
};

// The rows above as a hash, so a look-up while painting does not walk the whole list.
const QHash<QString, char32_t> &fontIconTable()
{
    // The lambda runs once, on the first call, and the finished hash is never changed afterwards.
    static const QHash<QString, char32_t> table = [] {
        QHash<QString, char32_t> t;
        // insert() replaces an existing key, so if a name were listed twice the later row would
        // win.
        for (const FontIconRow &row : kFontIconRows)
            t.insert(QString::fromLatin1(row.name), row.codePoint);
        return t;
    }();
    return table;
}

} // namespace

// Exact, case-sensitive match. No result means that the app has no glyph of its own for the name,
// not that the icon is unknown: "gift" gives nothing here yet is found by lucideCodePoint().
std::optional<VeltoGlyph> glyphForIconName(const QString &name)
{
    const auto &table = glyphNameTable();
    const auto it = table.constFind(name);
    if (it == table.constEnd())
        return std::nullopt;
    return *it;
}

// Gives the name to draw for the reading direction. It takes part only in the font path of
// paintVeltoIcon(), because a glyph is mirrored by paintGlyph() instead; doing both would turn the
// icon back to where it started.
QString iconNameForDirection(const QString &name, bool rightToLeft)
{
    if (!rightToLeft)
        return name;
    // Each pair is listed both ways, as the look-up goes from key to value only. In right-to-left
    // text "chevron.left" becomes "chevron.right" and so 0xE06F is drawn instead of 0xE06E.
    static const QHash<QString, QString> swaps = {
        {"chevron.right", "chevron.left"},           {"chevron.left", "chevron.right"},
        {"chevron.forward", "chevron.backward"},     {"chevron.backward", "chevron.forward"},
        {"arrow.right.circle", "arrow.left.circle"}, {"arrow.left.circle", "arrow.right.circle"}};
    // The name is its own default, so icons without a direction come back unchanged. Hyphenated
    // names such as "arrow-left" have no entry and keep their direction too.
    return swaps.value(name, name);
}

// Takes the name as it is, without a swap for direction; the caller applies iconNameForDirection()
// first when it matters. An unknown name gives no value rather than a replacement character.
std::optional<char32_t> lucideCodePoint(const QString &name)
{
    const auto &table = fontIconTable();
    const auto it = table.constFind(name);
    if (it == table.constEnd())
        return std::nullopt;
    return *it;
}

// Counts rows of the list, not distinct names, so a repeated name would make this larger than the
// hash.
int lucideTableSize()
{
    return int(std::size(kFontIconRows));
}

// True when either table knows the name, which is also when paintVeltoIcon() draws something.
// "flame" is found as a glyph only, "gift" in the font only, and "bell" in both.
bool iconExists(const QString &name)
{
    return !name.isEmpty() && (glyphForIconName(name) || lucideCodePoint(name));
}

// Returns whether anything was drawn. For an empty or unknown name the painter is left untouched
// and the result is false, so a caller can draw something else instead. The knockout colour
// matters to glyphs only; a font character is drawn in the single colour.
bool paintVeltoIcon(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color,
                    const QColor &knockout, bool rightToLeft)
{
    if (name.isEmpty())
        return false;
    // The icon keeps to a square at the top left, not the middle: a rectangle of 40 by 24 uses its
    // left 24 by 24. A caller that wants it centred passes a centred square, as
    // VeltoIcon::paintEvent() does.
    const double side = std::min(rect.width(), rect.height());
    const QRectF square(rect.topLeft(), QSizeF(side, side));
    // The name is looked up unswapped, since the direction goes to paintGlyph() as a flag.
    if (const auto glyph = glyphForIconName(name)) {
        paintGlyph(painter, square, *glyph, color, knockout, rightToLeft);
        return true;
    }
    // Reached only by names without a glyph, for instance "chevron.left" or "gift".
    const auto code = lucideCodePoint(iconNameForDirection(name, rightToLeft));
    if (!code)
        return false;
    // Every size is drawn from the one font size, scaled: each size of its own was a font engine
    // and a fontconfig look-up of its own, several for a screen's first frame. Unhinted, the
    // scaled outline is the one the size would draw.
    constexpr int kDrawnSize = 24;
    QFont font(lucideFamily());
    // Set in pixels, not points, so that the drawn size does not depend on the screen's resolution
    // and the scale below holds.
    font.setPixelSize(kDrawnSize);
    font.setHintingPreference(QFont::PreferNoHinting);
    // The side is rounded to whole units and kept at 1 or more, so the scale is never zero. A side
    // of 20.4 gives 20 / 24, about 0.83; a side of 0.3 gives 1 / 24.
    const double scale = std::max(1.0, std::round(side)) / kDrawnSize;
    // The painter is the caller's, so the hints, transform, font, pen and direction set from here
    // on are undone by restore(). No return may be added between the two.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Moving the origin to the centre comes before scaling. The other way round, the offset itself
    // would be scaled and the icon would land in the wrong place.
    painter.translate(square.center());
    painter.scale(scale, scale);
    painter.setFont(font);
    painter.setPen(color);
    // The direction was already settled by the name swap, so the text layout is pinned and does
    // not depend on what the painter was set to.
    painter.setLayoutDirection(Qt::LeftToRight);
    const char32_t codePoint = *code;
    // The box runs from -12 to 12 on both axes around the moved origin, so centring the character
    // in it centres it in the square at any scale.
    painter.drawText(QRectF(-kDrawnSize / 2.0, -kDrawnSize / 2.0, kDrawnSize, kDrawnSize),
                     Qt::AlignCenter, QString::fromUcs4(&codePoint, 1));
    painter.restore();
    return true;
}

// Size and name are both stored before refit(), which reads them. No colour is set, so the icon
// starts out in the theme's muted text colour.
VeltoIcon::VeltoIcon(QString name, double size, QWidget *parent)
    : QWidget(parent)
    , m_name(std::move(name))
    , m_size(size)
{
    // Whatever lies behind the icon shows through around its strokes.
    setAttribute(Qt::WA_TranslucentBackground);
    // The icon names nothing to accessibility by itself; a control that shows it has to carry the
    // name.
    setAccessibleName(QString());
    refit();
}

// A new name may change the size as well as the picture, since unknown names take no room. That is
// why it refits before it repaints.
void VeltoIcon::setName(const QString &name)
{
    // Besides saving a repaint, this leaves alone a larger box that a caller gave the widget,
    // which refit() would replace.
    if (name == m_name)
        return;
    m_name = name;
    refit();
    update();
}

// Refits even when the size is the same as before, so a caller that wants a larger box has to set
// it after this call.
void VeltoIcon::setIconSize(double size)
{
    m_size = size;
    refit();
    update();
}

// Moves the icon from one colour set to another, for a change of theme. Only a colour set by the
// caller has to be converted; without one, paintEvent() reads the current theme.
void VeltoIcon::carryColors(const VeltoColors &from, const VeltoColors &to)
{
    if (m_color)
        m_color = carryColor(*m_color, from, to);
    // Needed without a colour of its own too, because the default and the knockout colour both
    // come from the theme.
    update();
}

// An empty value takes the caller's colour away and returns the icon to the theme's muted text
// colour.
void VeltoIcon::setColor(std::optional<QColor> color)
{
    m_color = color;
    update();
}

// An unknown or empty name asks for 0 by 0, so an icon that would draw nothing leaves no gap of
// its own size in a layout.
QSize VeltoIcon::sizeHint() const
{
    if (!iconExists(m_name))
        return QSize(0, 0);
    // Rounded up so that a fractional size is not cut off: 20.5 gives a widget of 21.
    const int side = qCeil(m_size);
    return QSize(side, side);
}

// Fixes the widget at its hint, overriding any size set before. After setFixedSize(44, 44), a
// change of name on a 20-unit icon brings it back to 20 by 20.
void VeltoIcon::refit()
{
    setFixedSize(sizeHint());
}

void VeltoIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Looked up on every paint and not stored, so a repaint is enough to follow the theme.
    const VeltoColors &colors = VeltoColors::of(this);
    // Centred in the widget: a caller may give the icon a larger box (a tile, a touch target).
    const QRectF box((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size);
    // In a box of 44 a 20-unit icon starts at 12 on both axes. The surface colour is the knockout,
    // so cut-out strokes look like the background. The result is not needed: an unknown name
    // simply leaves the widget empty.
    paintVeltoIcon(painter, box, m_name, m_color.value_or(colors.textMuted), colors.surface,
                   layoutDirection() == Qt::RightToLeft);
}

} // namespace velto::design
