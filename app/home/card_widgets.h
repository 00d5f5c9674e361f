// The home cards' shared building blocks: flush layouts, styled and elided labels, the error and
// empty states, the route a card leads to, and the translator and format a card reads.
#pragma once

#include "state/format/dash_format.h"
#include "state/i18n/strings.h"
#include "state/offline/state.h"

#include "design/tokens/typography.h"
#include "platform/provider_container.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace velto::kit {
class DashWrapLayout;
} // namespace velto::kit

namespace velto::home::card_widgets {

using design::DashType;

// The cards' layouts sit flush in their card and differ only in spacing.
template<typename Box> Box *tight(QWidget *owner, int spacing)
{
    auto *layout = owner ? new Box(owner) : new Box;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

kit::DashWrapLayout *tightWrap(QWidget *owner, int spacing, int lineSpacing);
QLabel *styled(QLabel *label, const design::VeltoTextStyle &style, const QColor &color);
QLabel *text(const QString &content, const design::VeltoTextStyle &style, const QColor &color,
             QWidget *parent);
// A single line cut with an ellipsis at the width it is given.
QLabel *elided(const QString &content, const design::VeltoTextStyle &style, const QColor &color,
               QWidget *parent);
void go(platform::ProviderContainer &container, const QString &path);
// A card's failed read with Retry, its title and button in the page's language from `t` (the
// kit's own title was English on the Arabic page where the window carried no kit texts).
QWidget *errorState(const state::Translator &t, const QString &message, std::function<void()> retry,
                    bool busy = false);
// A card's own words for its failed read, or the app's where it has them: the service asked to
// wait (busy, and when the app asks again), or its answer did not read.
QString failureWords(const QString &own, const std::exception_ptr &error,
                     const state::Translator &t);
QWidget *emptyState(const QString &message);
state::Translator translator(platform::ProviderContainer &container);
// The rows a home card makes at most from one answer; the rest are told in one line.
inline constexpr qsizetype kHomeRowsAtMost = 8;

// The words of a card drawn from a saved answer ("Saved at 09:05, could not be refreshed") or
// from one held since an earlier read ("Loaded at 09:05, ..."), or none when its figures are the
// service's answer to its last read.
std::optional<QString> savedNoteText(const std::optional<state::ReadMark> &savedAt,
                                     const state::Translator &t, const state::DashFormat &format);
state::DashFormat formatOf(platform::ProviderContainer &container);

} // namespace velto::home::card_widgets
