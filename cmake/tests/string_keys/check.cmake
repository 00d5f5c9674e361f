# Configures the string keys fixture once per case: "good" must configure, and each other case
# must stop with the fault it names.
#   cmake -DVELTO_CMAKE_DIR=... -DWORK=... -DGENERATOR=... -P check.cmake
set(fixture ${CMAKE_CURRENT_LIST_DIR})
set(expected_foreign_key "page.cpp: \"cafe.menu.title\" is a key of the cafe strings, not of shop's strings or the core file")
set(expected_missing_key "page.cpp: \"shop.basket.total\" is not a key of shop's strings or the core file")
set(expected_foreign_stem "page.cpp: \"cafe.size_\" begins keys of the cafe strings, not of shop's strings or the core file")
foreach(case IN ITEMS good foreign_key missing_key foreign_stem)
    file(REMOVE_RECURSE ${WORK}/${case})
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${fixture} -B ${WORK}/${case} -G ${GENERATOR}
            -DVELTO_CMAKE_DIR=${VELTO_CMAKE_DIR} -DFIXTURE=${case}
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(case STREQUAL "good")
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "good: configure failed:\n${out}")
        endif()
    elseif(result EQUAL 0)
        message(FATAL_ERROR "${case}: configure passed a source reading a text it does not own")
    elseif(NOT out MATCHES "${expected_${case}}")
        message(FATAL_ERROR "${case}: configure stopped for another reason:\n${out}")
    endif()
endforeach()
