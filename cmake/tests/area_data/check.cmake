# Configures the area fixture once per case: "good" must configure, and each other case must stop
# with the fault it names.
#   cmake -DVELTO_CMAKE_DIR=... -DWORK=... -DGENERATOR=... -DCXX=... -P check.cmake
set(fixture ${CMAKE_CURRENT_LIST_DIR})
set(expected_widgets_kind "velto_shop_data is a data library and must be declared QT_CORE")
set(expected_widget_header "includes the widget header <QWidget>")
set(expected_widget_library "includes from the widgets library fixture_shop")
foreach(case IN ITEMS good widgets_kind widget_header widget_library)
    file(REMOVE_RECURSE ${WORK}/${case})
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${fixture} -B ${WORK}/${case} -G ${GENERATOR}
            -DCMAKE_CXX_COMPILER=${CXX} -DVELTO_CMAKE_DIR=${VELTO_CMAKE_DIR} -DFIXTURE=${case}
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(case STREQUAL "good")
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "good: configure failed:\n${out}")
        endif()
    elseif(result EQUAL 0)
        message(FATAL_ERROR "${case}: configure passed a data library that reaches widgets")
    elseif(NOT out MATCHES "${expected_${case}}")
        message(FATAL_ERROR "${case}: configure stopped for another reason:\n${out}")
    endif()
endforeach()
