# Makes the route table's code from one case's tables, as configure does.
#   cmake -DVELTO_CMAKE_DIR=... -DCASE_DIR=... -P run.cmake
cmake_minimum_required(VERSION 3.25)
list(APPEND CMAKE_MODULE_PATH ${VELTO_CMAKE_DIR})
include(VeltoRouteTable)
velto_route_table_code(${CASE_DIR}/routes.tsv ${CASE_DIR}/route_tabs.tsv
    ${CASE_DIR}/navigation.tsv ${CASE_DIR}/redirects.tsv ${CASE_DIR}/route_rows.cpp ${CASE_DIR}/route_tabs.h)
