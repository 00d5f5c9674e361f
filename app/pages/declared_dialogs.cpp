#include "pages/declared_dialogs.h"

#include <algorithm>

namespace velto::pages {

namespace {

// Made on first use: the declarations run as the program's files start, in no set order.
std::vector<DialogOpening> &declared()
{
    static std::vector<DialogOpening> all;
    return all;
}

} // namespace

DeclaredDialog::DeclaredDialog(std::string_view host, std::string_view route,
                               std::string_view opener, std::string_view needs,
                               std::string_view then)
{
    declared().push_back(DialogOpening{host, route, opener, needs, then});
}

const std::vector<DialogOpening> &declaredDialogs()
{
    return declared();
}

bool isDeclaredDialog(std::string_view host)
{
    const auto &all = declared();
    return std::any_of(all.begin(), all.end(),
                       [host](const DialogOpening &opening) { return opening.host == host; });
}

} // namespace velto::pages
