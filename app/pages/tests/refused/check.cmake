# Builds each page that must not compile and checks the compiler refuses it for the tab it names.
#   cmake -DBUILD_DIR=... -P check.cmake
set(cases missing_tab unknown_tab)
# The fault as the compiler words it, with the tab's name (an unknown one shows in the quoted line).
set(expected_missing_tab "missing initializer for member [^ ]*ReportsFinancial::Entries<velto::pages::ReportTab>::channel")
set(expected_unknown_tab "to [^ ]*ReportsTills::Entries<velto::pages::ReportTab>.* \\.timings = ")
foreach(case IN LISTS cases)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target velto_refused_${case}
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    string(REGEX REPLACE "[ \n]+" " " out "${out}")
    if(result EQUAL 0)
        message(FATAL_ERROR "${case}: the page compiled")
    elseif(NOT out MATCHES "${expected_${case}}")
        message(FATAL_ERROR "${case}: refused for another reason:\n${out}")
    endif()
endforeach()
