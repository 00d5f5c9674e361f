# Builds the header check of the fixture tree twice: a header that uses QString without including
# it must fail even though its includer includes <QString> (and so reads the QString tier), and the
# same tree with that include in place must pass.
#   cmake -DVELTO_CMAKE_DIR=... -DWORK=... -DGENERATOR=... -DCXX=... -P check.cmake
set(fixture ${CMAKE_CURRENT_LIST_DIR})
foreach(case IN ITEMS good bad)
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${fixture} -B ${WORK} -G ${GENERATOR}
            -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
            -DVELTO_CMAKE_DIR=${VELTO_CMAKE_DIR} -DFIXTURE=${case}
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${case}: configure failed:\n${out}")
    endif()
    # The includer's check reads the tier, so it cannot stand in for lone.h's own check.
    file(READ ${WORK}/build.ninja ninja)
    if(NOT ninja MATCHES "fixture_${case}_headers_QString.dir/header_check/${case}__includer.h.cpp.o"
            OR NOT ninja MATCHES "fixture_${case}_headers[A-Za-z_]*.dir/header_check/${case}__lone.h.cpp.o")
        message(FATAL_ERROR "${case}: expected includer.h checked with the QString tier and lone.h on its own")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} --target velto_header_check
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(case STREQUAL "good" AND NOT result EQUAL 0)
        message(FATAL_ERROR "good: the header check failed on correct headers:\n${out}")
    endif()
    if(case STREQUAL "bad")
        if(result EQUAL 0)
            message(FATAL_ERROR "bad: the header check passed a header that lacks <QString>")
        endif()
        if(NOT out MATCHES "bad/lone\\.h:[0-9]+:[0-9]+: error: [^\n]*QString")
            message(FATAL_ERROR "bad: the header check failed, but not on lone.h's QString:\n${out}")
        endif()
    endif()
endforeach()
