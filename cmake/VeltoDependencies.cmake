# Every third-party package, found once. See scripts/setup for the Debian packages.
find_package(Threads REQUIRED)
find_package(Boost 1.81 REQUIRED COMPONENTS json)
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Svg Network Concurrent PrintSupport Test)
find_package(QCoro6 REQUIRED COMPONENTS Core Network)
# Qt Test defines the test's source and build folders by absolute path on every test compile,
# which makes each test a ccache miss in a clone in another folder; no test reads them.
get_target_property(velto_qt_test_defs Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER velto_qt_test_defs EXCLUDE REGEX "^QT_TESTCASE_")
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${velto_qt_test_defs}")
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(tl-expected REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(SQLiteCpp REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc)
find_package(PkgConfig REQUIRED)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
# The player of the step presets' vector animations.
pkg_check_modules(RLOTTIE REQUIRED IMPORTED_TARGET rlottie)
# The name a library opened on first use (not linked) is opened by at run time: the library's own,
# as the link symlink names it.
function(velto_opened_name out library)
    set(name ${library})
    if(IS_SYMLINK ${library})
        file(READ_SYMLINK ${library} name)
    endif()
    get_filename_component(name ${name} NAME)
    set(${out} ${name} PARENT_SCOPE)
endfunction()
# The kit's vector player.
find_library(VELTO_RLOTTIE_LIBRARY NAMES rlottie HINTS ${RLOTTIE_LIBRARY_DIRS} REQUIRED)
velto_opened_name(VELTO_RLOTTIE_SONAME ${VELTO_RLOTTIE_LIBRARY})
# The hand-off's cryptography and the demo service's QR encoder: each loads thousands of symbols
# or a library of its own that the first screen never needs.
velto_opened_name(VELTO_CRYPTO_SONAME ${OPENSSL_CRYPTO_LIBRARY})
find_library(VELTO_QRENCODE_LIBRARY NAMES qrencode HINTS ${QRENCODE_LIBRARY_DIRS} REQUIRED)
velto_opened_name(VELTO_QRENCODE_SONAME ${VELTO_QRENCODE_LIBRARY})
find_package(date CONFIG REQUIRED)
# The HTTP server the tests and benchmarks stand services up with, one way for all of them.
find_path(VELTO_HTTPLIB_INCLUDE httplib.h REQUIRED)
find_library(VELTO_HTTPLIB_LIBRARY cpp-httplib REQUIRED)
add_library(velto_httplib INTERFACE IMPORTED)
target_include_directories(velto_httplib SYSTEM INTERFACE ${VELTO_HTTPLIB_INCLUDE})
target_link_libraries(velto_httplib INTERFACE ${VELTO_HTTPLIB_LIBRARY} OpenSSL::SSL)
find_path(VELTO_STB_INCLUDE stb/stb_image.h REQUIRED)

set(CMAKE_AUTOMOC OFF)
