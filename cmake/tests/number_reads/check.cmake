# Runs the number-read check over each case: "good" must pass, and each other case must fail
# with the fault it names.
#   cmake -DVELTO_CMAKE_DIR=... -DWORK=... -P check.cmake
cmake_minimum_required(VERSION 3.25)
list(APPEND CMAKE_MODULE_PATH ${VELTO_CMAKE_DIR})
include(VeltoNumberReads)
set(fixture ${CMAKE_CURRENT_LIST_DIR})
set(expected_planted "app/shop/basket.cpp: return field->text\\(\\).toDouble\\(\\)")
set(expected_llround "app/shop/basket.cpp: return std::llround\\(pounds \\* 100\\)")
set(expected_stale "allow row matching no read: app/shop/basket.cpp")
foreach(case IN ITEMS good planted llround stale)
    velto_number_read_faults(faults ROOT ${fixture}/cases/${case} FOLDERS app
        ALLOW ${fixture}/allowed.tsv)
    if(case STREQUAL "good")
        if(faults)
            message(FATAL_ERROR "good: faults found:\n${faults}")
        endif()
    elseif(NOT faults)
        message(FATAL_ERROR "${case}: a read by hand passed the check")
    elseif(NOT faults MATCHES "${expected_${case}}")
        message(FATAL_ERROR "${case}: refused for another reason:\n${faults}")
    endif()
endforeach()
