# Configures the strings fixture once per case: "good" must configure, and each other case must
# stop with the fault it names.
#   cmake -DVELTO_CMAKE_DIR=... -DWORK=... -DGENERATOR=... -P check.cmake
set(fixture ${CMAKE_CURRENT_LIST_DIR})
set(expected_outside_prefix "keys outside the area's names \\(shop, shopStatus\\): common.save, orders.total")
set(expected_missing_key "\"shop.basket.empty\" is in en.json and not in ar.json")
set(expected_placeholders "\"shop.greeting\" has the placeholders \\(name\\) in en.json and \\(customer\\) in ar.json")
set(expected_arabic_plural "ar.json: \"shop.items\" lacks its plural form \"few\"")
set(expected_english_plural "en.json: \"shop.items\" lacks its plural form \"other\"")
set(expected_missing_file "missing_file has no ar.json")
foreach(case IN ITEMS good outside_prefix missing_key placeholders arabic_plural english_plural
                      missing_file)
    file(REMOVE_RECURSE ${WORK}/${case})
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${fixture} -B ${WORK}/${case} -G ${GENERATOR}
            -DVELTO_CMAKE_DIR=${VELTO_CMAKE_DIR} -DFIXTURE=${case}
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(case STREQUAL "good")
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "good: configure failed:\n${out}")
        endif()
    elseif(result EQUAL 0)
        message(FATAL_ERROR "${case}: configure passed a faulty string file")
    elseif(NOT out MATCHES "${expected_${case}}")
        message(FATAL_ERROR "${case}: configure stopped for another reason:\n${out}")
    endif()
endforeach()
