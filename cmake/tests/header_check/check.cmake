# Builds the header check of the fixture tree twice. In "bad", a header that uses QString without
# including it must fail even though its includer includes <QString> (and so reads the QString
# tier), and so must one whose only include brings <QString> in under a condition, and one that our
# header hub.h includes first while hub.h is a tier. In "good", the
# same headers with their includes in place pass, a header that names no Qt header reads the
# QString tier through the header it includes, and one whose first comment is UTF-8 text reads its
# tier all the same.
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
    file(READ ${WORK}/build.ninja ninja)
    if(case STREQUAL "bad")
        # The includer's check reads the tier, so it cannot stand in for lone.h's own check; a
        # conditional include brings no tier in.
        if(NOT ninja MATCHES "fixture_bad_headers_QString.dir/header_check/bad__includer.h.cpp.o"
                OR NOT ninja MATCHES "fixture_bad_headers.dir/header_check/bad__lone.h.cpp.o"
                OR NOT ninja MATCHES "fixture_bad_headers.dir/header_check/bad__guarded.h.cpp.o")
            message(FATAL_ERROR "bad: expected includer.h checked with the QString tier, lone.h and guarded.h without one")
        endif()
        # A tier of ours serves the header that reads it, never itself nor what it brings in.
        if(NOT ninja MATCHES "fixture_bad_headers_bad_hub_h.dir/header_check/bad__spoke.h.cpp.o"
                OR NOT ninja MATCHES "fixture_bad_headers_QString.dir/header_check/bad__hub.h.cpp.o"
                OR NOT ninja MATCHES "fixture_bad_headers.dir/header_check/bad__stray.h.cpp.o")
            message(FATAL_ERROR "bad: expected spoke.h checked with the hub.h tier, hub.h with the QString tier, stray.h without one")
        endif()
    elseif(NOT ninja MATCHES "fixture_good_headers_QString.dir/header_check/good__through.h.cpp.o")
        message(FATAL_ERROR "good: expected through.h checked with the QString tier it brings in through includer.h")
    elseif(NOT ninja MATCHES "fixture_good_headers_QString.dir/header_check/good__noted.h.cpp.o")
        message(FATAL_ERROR "good: expected noted.h, whose first comment is not ASCII, checked with the QString tier")
    elseif(NOT ninja MATCHES "fixture_good_headers_good_hub_h.dir/header_check/good__spoke.h.cpp.o")
        message(FATAL_ERROR "good: expected spoke.h checked with the tier of hub.h, which it brings in")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} --target velto_header_check -- -k 0
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(case STREQUAL "good" AND NOT result EQUAL 0)
        message(FATAL_ERROR "good: the header check failed on correct headers:\n${out}")
    endif()
    if(case STREQUAL "bad")
        if(result EQUAL 0)
            message(FATAL_ERROR "bad: the header check passed a header that lacks <QString>")
        endif()
        foreach(header IN ITEMS lone guarded stray)
            if(NOT out MATCHES "bad/${header}\\.h:[0-9]+:[0-9]+: error: [^\n]*QString")
                message(FATAL_ERROR "bad: the header check did not fail on ${header}.h's QString:\n${out}")
            endif()
        endforeach()
    endif()
endforeach()
