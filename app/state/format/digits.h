// The digit sets a user types and the app reads: ASCII, Arabic-Indic (U+0660-0669) and Eastern
// Arabic-Indic, as Persian keyboards type them (U+06F0-06F9). Every reader folds through here, so
// a set one field takes is taken by all.
#pragma once

#include <QChar>
#include <QString>

namespace velto::state {

// The digit's value, 0 to 9, in any of the three sets; -1 for any other character.
[[nodiscard]] int digitValue(QChar c);
// True for a character digitValue reads.
[[nodiscard]] inline bool isTypedDigit(QChar c)
{
    return digitValue(c) >= 0;
}
// True when every character is a digit (an empty text too).
[[nodiscard]] bool allTypedDigits(const QString &text);
// The text with Arabic-Indic and Eastern Arabic-Indic digits as ASCII; the rest as it is.
[[nodiscard]] QString latinDigits(const QString &text);
// The text with ASCII digits as Arabic-Indic ones; the rest as it is.
[[nodiscard]] QString arabicIndicDigits(const QString &text);

} // namespace velto::state
