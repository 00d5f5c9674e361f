# Makes the route table's code once per case: "good" must pass, and each other case must stop with
# the fault it names.
#   cmake -DVELTO_CMAKE_DIR=... -DWORK=... -P check.cmake
set(routes
    "home\t/\tnav.home\tHome\t\tpos\t0\t0\t0\t\t\thouse\t\t\n"
    "home\t/a\tnav.a\tA\t\tpos\t0\t0\t0\t\t\tstar\tnav.aDesc\tA page.\n"
    "home\t/a/:id\tnav.a\tA\t\t\t0\t0\t0\t\t\t\t\t\n")
set(tabs "/a\tall\tnav.all\t\t\n")
set(navigation
    "group\tnav.main\tMain\t\t\t\t\n"
    "page\t\t\t/\t\t\t0\n"
    "section\tnav.sec\tSection\t\tfolder\t\t\n"
    "child\t\t\t/a\t\tcap.read\t0\n"
    "settings\tnav.rail\tRail\t\t\t\t\n"
    "setting\t\t\t/a\t\t\t0\n")
set(redirects "/old\t/a\tkeys\tid,tab\n")

# Each case: what it adds to which table, and the fault configure must name.
set(add_unknown_path navigation "group\tnav.more\tMore\t\t\t\t\npage\t\t\t/nowhere\tstar\t\t0\n")
set(expected_unknown_path "navigation.tsv: /nowhere is not a path of routes.tsv")
set(add_unlisted routes "home\t/b\tnav.b\tB\t\tpos\t0\t0\t0\t\t\tstar\t\t\n")
set(expected_unlisted "routes.tsv: /b has an icon but navigation.tsv lists it nowhere")
set(add_no_icon navigation "group\tnav.more\tMore\t\t\t\t\npage\t\t\t/a/:id\t\t\t0\n")
set(expected_no_icon "navigation.tsv: /a/:id has no icon, neither here nor in routes.tsv")
set(add_tab_path tabs "/c\tall\tnav.all\t\t\n")
set(expected_tab_path "route_tabs.tsv: /c is not a path of routes.tsv")
set(add_empty_section navigation "group\tnav.more\tMore\t\t\t\t\nsection\tnav.bare\tBare\t\tfolder\t\t\n")
set(expected_empty_section "navigation.tsv: the section nav.bare has no pages")
set(add_stray_setting navigation "group\tnav.more\tMore\t\t\t\t\nsetting\t\t\t/\t\t\t0\n")
set(expected_stray_setting "navigation.tsv: a setting outside its heading")
set(add_stray_page navigation "page\t\t\t/\t\t\t0\n")
set(expected_stray_page "navigation.tsv: a page outside its heading")
set(add_unknown_kind navigation "tab\t\t\t/\t\t\t0\n")
set(expected_unknown_kind "navigation.tsv: 'tab' is not a kind of entry")
set(add_redirect_nowhere redirects "/older\t/gone\tnone\t\n")
set(expected_redirect_nowhere "redirects.tsv: /gone is not a path of routes.tsv")
set(add_redirect_from_route redirects "/a\t/\tnone\t\n")
set(expected_redirect_from_route "redirects.tsv: /a is a route's own path")
set(add_redirect_query redirects "/older\t/\tsome\t\n")
set(expected_redirect_query "redirects.tsv: the query of /older is none, keys or all, not 'some'")
set(add_tab_name tabs "/a\tlow-stock\tnav.low\t\t\n")
set(expected_tab_name "route_tabs.tsv: the tab 'low-stock' of /a is not a name of letters and digits")
set(add_tab_twice tabs "/a\tall\tnav.again\t\t\n")
set(expected_tab_twice "route_tabs.tsv: /a has the tab all twice")
set(add_short_row navigation "page\t\t\t/\t\t0\n")
set(expected_short_row "navigation.tsv: 6 columns instead of 7")

foreach(case IN ITEMS good unknown_path unlisted no_icon tab_path empty_section stray_setting
                      stray_page unknown_kind redirect_nowhere redirect_from_route redirect_query
                      tab_name tab_twice short_row)
    set(dir ${WORK}/${case})
    file(REMOVE_RECURSE ${dir})
    foreach(table IN ITEMS routes tabs navigation redirects)
        string(JOIN "" ${table}_text ${${table}})
    endforeach()
    if(DEFINED add_${case})
        list(GET add_${case} 0 table)
        list(GET add_${case} 1 line)
        string(APPEND ${table}_text "${line}")
    endif()
    file(WRITE ${dir}/routes.tsv "# comment\n${routes_text}")
    file(WRITE ${dir}/route_tabs.tsv "${tabs_text}")
    file(WRITE ${dir}/navigation.tsv "${navigation_text}")
    file(WRITE ${dir}/redirects.tsv "${redirects_text}")
    execute_process(COMMAND ${CMAKE_COMMAND} -DVELTO_CMAKE_DIR=${VELTO_CMAKE_DIR}
            -DCASE_DIR=${dir} -P ${CMAKE_CURRENT_LIST_DIR}/run.cmake
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    # CMake wraps a long message; the fault is matched as one line.
    string(REGEX REPLACE "[ \n]+" " " out "${out}")
    if(case STREQUAL "good")
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "good: the tables were refused:\n${out}")
        endif()
        file(READ ${dir}/route_rows.cpp code)
        # The child takes its module from the route and lists its own needs.
        if(NOT code MATCHES "\\{\"child\", \"\", \"\", \"/a\", \"\", \\{\"cap.read\"\\}, false\\}")
            message(FATAL_ERROR "good: the child's row is not in the code:\n${code}")
        endif()
        if(NOT code MATCHES "\\{\"/old\", \"/a\", \"keys\", \\{\"id\", \"tab\"\\}\\}")
            message(FATAL_ERROR "good: the redirect's row is not in the code:\n${code}")
        endif()
        # The route's tabs become its handles and the members of a page's entries.
        file(READ ${dir}/route_tabs.h header)
        if(NOT header MATCHES "struct A\n{[^}]*DashTabKey<A> all\\{\"/a\", \"all\"\\};"
           OR NOT header MATCHES "Entry all;")
            message(FATAL_ERROR "good: the tab's handle is not in the header:\n${header}")
        endif()
    elseif(result EQUAL 0)
        message(FATAL_ERROR "${case}: faulty tables were taken")
    elseif(NOT out MATCHES "${expected_${case}}")
        message(FATAL_ERROR "${case}: refused for another reason:\n${out}")
    endif()
endforeach()
