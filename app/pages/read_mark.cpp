#include "pages/read_mark.h"

#include <chrono>

namespace velto::pages {

std::optional<QString> readMarkText(const std::optional<state::ReadMark> &mark,
                                    const state::Translator &t, const state::DashFormat &format)
{
    if (!mark)
        return std::nullopt;
    state::TranslateOptions options;
    const auto instant = std::chrono::time_point_cast<std::chrono::microseconds>(mark->at);
    options.args["time"] = format.fmtStamp(state::DateValue(instant)).toStdString();
    return t(mark->held ? QStringLiteral("shell.heldCard") : QStringLiteral("shell.savedCard"),
             options);
}

} // namespace velto::pages
