// A branch's map point from what a manager pastes: a coordinate pair in Latin or Arabic digits, a
// "geo:" URI or a Google Maps link in its common shapes; why a paste gives no point; a point's
// display text and its Google Maps link. Pure functions, cheap enough for every keystroke.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace velto::team {

struct LatLng
{
    double latitude = 0;
    double longitude = 0;
    bool operator==(const LatLng &) const = default;
};

enum class PinProblem { None, ShortLink, OutOfRange };

struct PinParse
{
    std::optional<LatLng> point;
    PinProblem problem = PinProblem::None; // meaningful only without a point
    bool operator==(const PinParse &) const = default;
};

[[nodiscard]] PinParse parsePin(const QString &text);
// Both coordinates with five decimals, halves away from zero: "30.04440, 31.23570".
[[nodiscard]] QString fmtLatLng(const LatLng &point);
// The point on Google Maps' web host, "?q=lat,lng".
[[nodiscard]] QUrl mapsLink(const LatLng &point);
// Percent-decoding of a URI component that refuses a "%" without two hex digits and bytes that
// are not UTF-8 (Qt's decoders let both through).
[[nodiscard]] std::optional<QString> decodeUriComponent(const QString &text);
// Inside Egypt's box, where a pin outside is likely a paste of the wrong place.
[[nodiscard]] bool inEgypt(const LatLng &point);

} // namespace velto::team
