// Where a user opens each dialog on the form host: the route that offers it, the element that
// opens it and what must stand first (a branch chosen, a record listed). Each dialog declares
// itself beside its own code, once, at namespace scope, so the app's walk over its dialogs finds
// a new one without a list kept elsewhere:
//
//     const pages::DeclaredDialog kPurchaseOrderOpens("po-dialog", "/inventory/purchasing",
//                                                     "purchasing-new-order", "branch");
#pragma once

#include <string_view>
#include <vector>

namespace velto::pages {

struct DialogOpening
{
    // The dialog's host name (`FormHostSpec::name`), which its widget carries as object name.
    std::string_view host;
    std::string_view route;
    // The object name of what opens it on the route's page; a '*' stands for anything there
    // ("po-receive-*": a row's button). "row:<table>" is a row's tap; "cell:<surface>" a painted
    // item of the surface, pressed as assistive technology presses it. Empty: the page header's
    // primary action.
    std::string_view opener;
    // What must stand before the opener shows, named for the walk's fixtures ("branch",
    // "open-till"…); empty for nothing.
    std::string_view needs;
    // Openers pressed next, each in what the one before opened (a menu, a side panel), separated
    // by spaces.
    std::string_view then;
};

class DeclaredDialog
{
public:
    // The host, the route and the opener, then what must stand first and a second opener, as
    // `DialogOpening` names them.
    DeclaredDialog(std::string_view host, std::string_view route, std::string_view opener,
                   std::string_view needs = {}, std::string_view then = {});
};

// Every declared dialog, in the order the program's files declared them.
[[nodiscard]] const std::vector<DialogOpening> &declaredDialogs();
[[nodiscard]] bool isDeclaredDialog(std::string_view host);

} // namespace velto::pages
