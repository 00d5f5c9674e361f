#include "offers/sale_window_lines.h"

#include "offers/data/offers_format.h"
#include "offers/data/sale_windows.h"

namespace velto::offers {

pages::FormLinesSpec saleWindowLines(const state::Translator &t)
{
    pages::FormLinesSpec spec;
    spec.heading = false; // the section's title names them
    spec.boxed = true;
    spec.addLabel = t(QStringLiteral("combos.windows.add"));
    spec.emptyTitle = t(QStringLiteral("combos.windows.always"));
    spec.emptyText = t(QStringLiteral("combos.windows.alwaysHint"));
    spec.emptyIcon = QStringLiteral("calendar-clock");
    spec.newLine = [](const QVariantList &) { return newSaleWindow(); };
    spec.weekdays = {windowKeys::weekdays.name()};
    // The hours and the dates side by side while the line is wide enough.
    spec.rows
        = {{windowKeys::weekdays.name()},
           {windowKeys::hours.name(), windowKeys::valid_from.name(), windowKeys::valid_to.name()},
           {windowKeys::branch.name()}};
    spec.narrowBelow = 640;
    // Narrower, a day with its clear button takes the line's width: never cut.
    spec.narrowRows = {{windowKeys::weekdays.name()},
                       {windowKeys::hours.name()},
                       {windowKeys::valid_from.name()},
                       {windowKeys::valid_to.name()},
                       {windowKeys::branch.name()}};
    spec.title = [t](const pages::FormLine &line) {
        state::TranslateOptions numbered;
        numbered.args["n"] = line.index() + 1;
        return t(QStringLiteral("combos.windows.windowN"), numbered);
    };
    // A start after the end is allowed: the window runs past midnight, and says so.
    spec.mark = [t](const pages::FormLine &line) -> std::optional<pages::FormLineMark> {
        const QStringList range = line.value(windowKeys::hours);
        const std::optional<QString> start = hhmm(range.value(0));
        const std::optional<QString> end = hhmm(range.value(1));
        if (start && end && *end < *start)
            return pages::FormLineMark{t(QStringLiteral("combos.windows.crossesMidnight")),
                                       design::DashTone::Neutral,
                                       false,
                                       {}};
        return std::nullopt;
    };
    return spec;
}

void setWindowBranches(pages::FormLines &lines, const QList<std::pair<QString, QString>> &branches,
                       const state::Translator &t)
{
    std::vector<kit::DashOption> options{
        kit::dashOption(QString(), t(QStringLiteral("combos.windows.allBranches")))};
    for (const auto &[id, name] : branches)
        options.push_back(kit::dashOption(id, name));
    lines.setOptions(windowKeys::branch, std::move(options));
}

} // namespace velto::offers
