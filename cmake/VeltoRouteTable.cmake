# The route table's code from its four tables: routes.tsv (one row per route), route_tabs.tsv
# (the tabs of a route), navigation.tsv (the sidebar and the settings rail, placing routes) and
# redirects.tsv (legacy addresses sent on to routes). Refuses a malformed row, a tab, navigation
# entry or redirect naming no route, a redirect from a route's own path, and a route with an icon
# that no navigation entry lists. Also makes each route's tab handles (a struct per route with
# tabs, named after its path: /reports/operations is state::tabs::ReportsOperations), refusing a
# tab id that is not a C++ name and a tab twice on one route. Runs at configure and in script
# mode (the fixture test).
#   velto_route_table_code(<routes.tsv> <route_tabs.tsv> <navigation.tsv> <redirects.tsv>
#                          <output .cpp> <output tabs .h>)

# A C++ string literal of a field; a quote or backslash would need escaping, so none is allowed.
function(_velto_route_text out table field)
    if(field MATCHES "[\"\\\\]")
        message(FATAL_ERROR "${table}: a field holds a quote or backslash: ${field}")
    endif()
    set(${out} "\"${field}\"" PARENT_SCOPE)
endfunction()

# A comma-separated list as a braced list of literals.
function(_velto_route_list out table field)
    set(items "")
    if(NOT field STREQUAL "")
        string(REPLACE "," ";" parts "${field}")
        foreach(part IN LISTS parts)
            _velto_route_text(text ${table} "${part}")
            list(APPEND items "${text}")
        endforeach()
    endif()
    list(JOIN items ", " joined)
    set(${out} "{${joined}}" PARENT_SCOPE)
endfunction()

function(_velto_route_module out table field)
    if(field STREQUAL "")
        set(${out} "nullptr" PARENT_SCOPE)
    else()
        _velto_route_text(text ${table} "${field}")
        set(${out} "${text}" PARENT_SCOPE)
    endif()
endfunction()

function(_velto_route_flag out table name field)
    if(NOT field MATCHES "^[01]$")
        message(FATAL_ERROR "${table}: ${name} must be 0 or 1, not '${field}'")
    endif()
    if(field STREQUAL "1")
        set(${out} "true" PARENT_SCOPE)
    else()
        set(${out} "false" PARENT_SCOPE)
    endif()
endfunction()

# The data rows of a table: neither empty nor "#" comments, each with `columns` fields.
function(_velto_route_rows out table columns)
    file(STRINGS ${table} lines ENCODING UTF-8 REGEX "^[^#]")
    set(rows "")
    foreach(line IN LISTS lines)
        if(line MATCHES "[;\\[\\]]")
            message(FATAL_ERROR "${table}: a field holds ';', '[' or ']': ${line}")
        endif()
        string(REPLACE "\t" ";" fields "${line}")
        list(LENGTH fields count)
        if(NOT count EQUAL columns)
            message(FATAL_ERROR "${table}: ${count} columns instead of ${columns} in: ${line}")
        endif()
        list(APPEND rows "${line}")
    endforeach()
    set(${out} "${rows}" PARENT_SCOPE)
endfunction()

# The struct naming a route's tabs: its path's words, each capitalised ("/reports/tills" is
# ReportsTills).
function(_velto_route_tabs_struct out path)
    string(REGEX MATCHALL "[A-Za-z0-9]+" words "${path}")
    set(name "")
    foreach(word IN LISTS words)
        string(SUBSTRING "${word}" 0 1 first)
        string(SUBSTRING "${word}" 1 -1 rest)
        string(TOUPPER "${first}" first)
        string(APPEND name "${first}${rest}")
    endforeach()
    set(${out} "${name}" PARENT_SCOPE)
endfunction()

# The header of the tab handles: per route, a handle a tab, the entries a page gives (one member
# a tab, in the table's order, so a tab left out or one the table lacks does not compile) and a
# walk over them.
function(_velto_route_tabs_header out tabbed_paths)
    set(structs "")
    foreach(path IN LISTS tabbed_paths)
        _velto_route_tabs_struct(name "${path}")
        string(MAKE_C_IDENTIFIER "${path}" slot)
        set(handles "")
        set(members "")
        set(visits "")
        foreach(id IN LISTS tab_ids_${slot})
            string(APPEND handles
                "    static constexpr DashTabKey<${name}> ${id}{\"${path}\", \"${id}\"};\n")
            string(APPEND members "        Entry ${id};\n")
            string(APPEND visits "        visit(${id}, std::move(entries.${id}));\n")
        endforeach()
        string(APPEND structs "
// The tabs of ${path}, in the table's order.
struct ${name}
{
    static constexpr const char *path = \"${path}\";
${handles}
    template<typename Entry> struct Entries
    {
${members}    };

    // `visit(handle, entry)` for each tab, in the table's order.
    template<typename Entry, typename Visit> static void each(Entries<Entry> &&entries, Visit &&visit)
    {
${visits}    }
};
")
    endforeach()
    set(${out} "// Made from route_tabs.tsv by cmake/VeltoRouteTable.cmake; edit that.
#pragma once

#include \"state/routes/tab_key.h\"

#include <utility>

namespace velto::state::tabs {
${structs}
} // namespace velto::state::tabs
" PARENT_SCOPE)
endfunction()

function(velto_route_table_code routes_table tabs_table navigation_table redirects_table output
         tabs_output)
    _velto_route_rows(route_lines ${routes_table} 14)
    set(route_rows "")
    set(route_paths "")
    set(iconed_paths "")
    foreach(line IN LISTS route_lines)
        string(REPLACE "\t" ";" fields "${line}")
        list(GET fields 0 group)
        list(GET fields 1 path)
        list(GET fields 2 title_key)
        list(GET fields 3 title)
        list(GET fields 4 needs)
        list(GET fields 5 module)
        list(GET fields 6 prefetch)
        list(GET fields 7 platform_only)
        list(GET fields 8 setup_only)
        list(GET fields 9 remembered)
        list(GET fields 10 scope_bound)
        list(GET fields 11 icon)
        list(GET fields 12 description_key)
        list(GET fields 13 description)
        if(path IN_LIST route_paths)
            message(FATAL_ERROR "routes.tsv: the path ${path} is in the table twice")
        endif()
        list(APPEND route_paths "${path}")
        if(NOT icon STREQUAL "")
            list(APPEND iconed_paths "${path}")
        endif()
        if(description_key STREQUAL "" AND NOT description STREQUAL "")
            message(FATAL_ERROR "routes.tsv: ${path} has a description without its key")
        endif()
        set(cells "")
        foreach(text_field IN ITEMS group path title_key title)
            _velto_route_text(text routes.tsv "${${text_field}}")
            list(APPEND cells "${text}")
        endforeach()
        _velto_route_list(needs_list routes.tsv "${needs}")
        _velto_route_module(module_text routes.tsv "${module}")
        _velto_route_flag(prefetch_flag routes.tsv prefetch "${prefetch}")
        _velto_route_flag(platform_flag routes.tsv "platform only" "${platform_only}")
        _velto_route_flag(setup_flag routes.tsv "setup only" "${setup_only}")
        _velto_route_list(remembered_list routes.tsv "${remembered}")
        _velto_route_list(scope_list routes.tsv "${scope_bound}")
        list(APPEND cells "${needs_list}" "${module_text}" "${prefetch_flag}" "${platform_flag}"
            "${setup_flag}" "${remembered_list}" "${scope_list}")
        foreach(text_field IN ITEMS icon description_key description)
            _velto_route_text(text routes.tsv "${${text_field}}")
            list(APPEND cells "${text}")
        endforeach()
        list(JOIN cells ", " row)
        string(APPEND route_rows "        {${row}},\n")
    endforeach()

    _velto_route_rows(tab_lines ${tabs_table} 5)
    set(tab_rows "")
    set(tabbed_paths "")
    foreach(line IN LISTS tab_lines)
        string(REPLACE "\t" ";" fields "${line}")
        list(GET fields 0 path)
        list(GET fields 1 id)
        list(GET fields 2 label_key)
        list(GET fields 3 needs)
        list(GET fields 4 module)
        if(NOT path IN_LIST route_paths)
            message(FATAL_ERROR "route_tabs.tsv: ${path} is not a path of routes.tsv")
        endif()
        # The id names the tab's handle and its member of the page's entries.
        if(NOT id MATCHES "^[a-z][A-Za-z0-9]*$" OR id MATCHES "^(path|each)$")
            message(FATAL_ERROR "route_tabs.tsv: the tab '${id}' of ${path} is not a name of "
                "letters and digits")
        endif()
        string(MAKE_C_IDENTIFIER "${path}" slot)
        if(id IN_LIST tab_ids_${slot})
            message(FATAL_ERROR "route_tabs.tsv: ${path} has the tab ${id} twice")
        endif()
        if(NOT path IN_LIST tabbed_paths)
            list(APPEND tabbed_paths "${path}")
        endif()
        list(APPEND tab_ids_${slot} "${id}")
        set(cells "")
        foreach(text_field IN ITEMS path id label_key)
            _velto_route_text(text route_tabs.tsv "${${text_field}}")
            list(APPEND cells "${text}")
        endforeach()
        _velto_route_list(needs_list route_tabs.tsv "${needs}")
        _velto_route_module(module_text route_tabs.tsv "${module}")
        list(APPEND cells "${needs_list}" "${module_text}")
        list(JOIN cells ", " row)
        string(APPEND tab_rows "        {${row}},\n")
    endforeach()

    _velto_route_rows(nav_lines ${navigation_table} 7)
    set(nav_rows "")
    set(listed_paths "")
    # What the last heading was: an entry must stand under a heading of its own kind.
    set(sidebar_open FALSE)
    set(section_open FALSE)
    set(settings_open FALSE)
    set(empty_section "")
    foreach(line IN LISTS nav_lines)
        string(REPLACE "\t" ";" fields "${line}")
        list(GET fields 0 kind)
        list(GET fields 1 label_key)
        list(GET fields 2 label)
        list(GET fields 3 path)
        list(GET fields 4 icon)
        list(GET fields 5 needs)
        list(GET fields 6 platform_only)
        if(kind STREQUAL "group" OR kind STREQUAL "section" OR kind STREQUAL "settings")
            if(NOT empty_section STREQUAL "")
                message(FATAL_ERROR "navigation.tsv: the section ${empty_section} has no pages")
            endif()
            if(label_key STREQUAL "" OR NOT path STREQUAL "")
                message(FATAL_ERROR
                    "navigation.tsv: a ${kind} needs a label key and no path: ${line}")
            endif()
            if(kind STREQUAL "group")
                set(sidebar_open TRUE)
                set(section_open FALSE)
                set(settings_open FALSE)
            elseif(kind STREQUAL "section")
                if(NOT sidebar_open)
                    message(FATAL_ERROR "navigation.tsv: a section outside a group: ${line}")
                endif()
                if(icon STREQUAL "")
                    message(FATAL_ERROR "navigation.tsv: the section ${label_key} has no icon")
                endif()
                set(section_open TRUE)
                set(empty_section "${label_key}")
            else()
                set(settings_open TRUE)
                set(sidebar_open FALSE)
                set(section_open FALSE)
            endif()
            set(platform_flag false)
        elseif(kind STREQUAL "page" OR kind STREQUAL "child" OR kind STREQUAL "setting")
            if((kind STREQUAL "page" AND NOT sidebar_open)
               OR (kind STREQUAL "child" AND NOT section_open)
               OR (kind STREQUAL "setting" AND NOT settings_open))
                message(FATAL_ERROR "navigation.tsv: a ${kind} outside its heading: ${line}")
            endif()
            if(kind STREQUAL "page")
                if(NOT empty_section STREQUAL "")
                    message(FATAL_ERROR "navigation.tsv: the section ${empty_section} has no pages")
                endif()
                set(section_open FALSE)
            elseif(kind STREQUAL "child")
                set(empty_section "")
            endif()
            if(NOT path IN_LIST route_paths)
                message(FATAL_ERROR "navigation.tsv: ${path} is not a path of routes.tsv")
            endif()
            if(icon STREQUAL "" AND NOT path IN_LIST iconed_paths)
                message(FATAL_ERROR
                    "navigation.tsv: ${path} has no icon, neither here nor in routes.tsv")
            endif()
            if(label_key STREQUAL "" AND NOT label STREQUAL "")
                message(FATAL_ERROR "navigation.tsv: ${path} has a label without its key")
            endif()
            list(APPEND listed_paths "${path}")
            _velto_route_flag(platform_flag navigation.tsv "platform only" "${platform_only}")
        else()
            message(FATAL_ERROR "navigation.tsv: '${kind}' is not a kind of entry: ${line}")
        endif()
        set(cells "")
        foreach(text_field IN ITEMS kind label_key label path icon)
            _velto_route_text(text navigation.tsv "${${text_field}}")
            list(APPEND cells "${text}")
        endforeach()
        _velto_route_list(needs_list navigation.tsv "${needs}")
        list(APPEND cells "${needs_list}" "${platform_flag}")
        list(JOIN cells ", " row)
        string(APPEND nav_rows "        {${row}},\n")
    endforeach()
    if(NOT empty_section STREQUAL "")
        message(FATAL_ERROR "navigation.tsv: the section ${empty_section} has no pages")
    endif()
    foreach(path IN LISTS iconed_paths)
        if(NOT path IN_LIST listed_paths)
            message(FATAL_ERROR "routes.tsv: ${path} has an icon but navigation.tsv lists it nowhere")
        endif()
    endforeach()

    _velto_route_rows(redirect_lines ${redirects_table} 4)
    set(redirect_rows "")
    foreach(line IN LISTS redirect_lines)
        string(REPLACE "\t" ";" fields "${line}")
        list(GET fields 0 from)
        list(GET fields 1 to)
        list(GET fields 2 query)
        list(GET fields 3 keys)
        if(NOT to IN_LIST route_paths)
            message(FATAL_ERROR "redirects.tsv: ${to} is not a path of routes.tsv")
        endif()
        if(from IN_LIST route_paths)
            message(FATAL_ERROR "redirects.tsv: ${from} is a route's own path")
        endif()
        if(NOT query MATCHES "^(none|keys|all)$")
            message(FATAL_ERROR "redirects.tsv: the query of ${from} is none, keys or all, not '${query}'")
        endif()
        set(cells "")
        foreach(text_field IN ITEMS from to query)
            _velto_route_text(text redirects.tsv "${${text_field}}")
            list(APPEND cells "${text}")
        endforeach()
        _velto_route_list(keys_list redirects.tsv "${keys}")
        list(APPEND cells "${keys_list}")
        list(JOIN cells ", " row)
        string(APPEND redirect_rows "        {${row}},\n")
    endforeach()

    _velto_route_tabs_header(tabs_header "${tabbed_paths}")
    file(CONFIGURE OUTPUT ${tabs_output} CONTENT "${tabs_header}")
    file(CONFIGURE OUTPUT ${output} CONTENT
"// Made from routes.tsv, route_tabs.tsv, navigation.tsv and redirects.tsv by
// cmake/VeltoRouteTable.cmake; edit those.
#include \"state/routes/table_rows.h\"

namespace velto::state::detail {

const std::vector<DashRouteRow> &dashRouteRows()
{
    static const std::vector<DashRouteRow> rows = {
${route_rows}    };
    return rows;
}

const std::vector<DashRouteTabRow> &dashRouteTabRows()
{
    static const std::vector<DashRouteTabRow> rows = {
${tab_rows}    };
    return rows;
}

const std::vector<DashNavRow> &dashNavRows()
{
    static const std::vector<DashNavRow> rows = {
${nav_rows}    };
    return rows;
}

const std::vector<DashRedirectRow> &dashRedirectRows()
{
    static const std::vector<DashRedirectRow> rows = {
${redirect_rows}    };
    return rows;
}

} // namespace velto::state::detail
")
endfunction()
