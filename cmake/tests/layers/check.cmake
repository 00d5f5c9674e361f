# Configures the layers fixture once per case: "good" must configure, and each other case must
# stop with the fault it names.
#   cmake -DVELTO_CMAKE_DIR=... -DWORK=... -DGENERATOR=... -DCXX=... -P check.cmake
set(fixture ${CMAKE_CURRENT_LIST_DIR})
# The lower library includes the higher one's header, declaring it: the declaration does not help.
set(expected_upward "fixture_low \\(layer bottom\\): native/upward/low/low.cpp includes upward/high/high.h of fixture_high, whose layer top is not below it")
# Two libraries of one layer: neither includes the other.
set(expected_beside "fixture_low \\(layer bottom\\): native/beside/low/low.cpp includes beside/side/side.h of fixture_side, whose layer bottom is not below it")
# A dependency on a higher layer without an include is refused too.
set(expected_upward_dependency "fixture_low \\(layer bottom\\) depends on fixture_high of the layer top, which is not below it")
# A member of the lower library's class defined by the higher one: no include shows the tie.
set(expected_defined_above "fixture_high \\(layer top\\): native/defined_above/high/high.cpp defines Low::open, declared by fixture_low of the layer bottom")
set(expected_unknown_layer "fixture_high names the layer middle, which velto_layers does not order")
foreach(case IN ITEMS good upward beside upward_dependency defined_above unknown_layer)
    file(REMOVE_RECURSE ${WORK}/${case})
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${fixture} -B ${WORK}/${case} -G ${GENERATOR}
            -DCMAKE_CXX_COMPILER=${CXX} -DVELTO_CMAKE_DIR=${VELTO_CMAKE_DIR} -DFIXTURE=${case}
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(case STREQUAL "good")
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "good: configure failed:\n${out}")
        endif()
    elseif(result EQUAL 0)
        message(FATAL_ERROR "${case}: configure passed a library that reaches a layer not below it")
    elseif(NOT out MATCHES "${expected_${case}}")
        message(FATAL_ERROR "${case}: configure stopped for another reason:\n${out}")
    endif()
endforeach()
