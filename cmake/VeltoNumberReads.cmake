# Every number a user types or pastes is read by the grammar in app/state/format: elsewhere a
# source may not turn a text into a number by hand. A read by hand is a line with
#   - a call of parseTypedNumber, parseNumberInput, costInputToPiastres or jsParseFloat;
#   - toDouble, toFloat, toInt, toUInt, toLongLong or toULongLong applied to a text: the result of
#     a text(...), trimmed(), toString() or value(...) call (`field->text().toDouble()`,
#     `value.toString().trimmed().toInt(&ok)`), or a variable named typed, text, trimmed, edited,
#     raw or from;
#   - llround(... * 100), pounds made piastres by hand.
# A line of the allow table (path, a piece of the line, why; tab-separated, # for comments) lets
# one such read through where its text is no one's typing (a clock text, a wire value, a
# choice's value); a row that matches no read is a fault too, so the table cannot go stale.

set(_VELTO_NUMBER_READ
    "(parseTypedNumber|parseNumberInput|costInputToPiastres|jsParseFloat)\\("
    "(text|trimmed|toString|value)\\([^()]*\\)[ \t\r\n]*\\.[ \t\r\n]*to(Double|Float|Int|UInt|LongLong|ULongLong)\\("
    "(^|[^A-Za-z0-9_])(typed|text|trimmed|edited|raw|from)[ \t]*\\.[ \t]*to(Double|Float|Int|UInt|LongLong|ULongLong)\\("
    "llround\\([^;]*\\*[ \t]*100[ \t]*\\)")

# Sets <out> to the reads by hand in the sources under <root>/<folder>... (their tests/, testing/
# and mock/ folders and app/state/format left out) that no row of <allow> lets through, and the
# rows that let nothing through.
#   velto_number_read_faults(<out> ROOT <root> FOLDERS <folder>... [ALLOW <table>])
function(velto_number_read_faults out)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "ROOT;ALLOW" "FOLDERS")
    set(rows)
    if(arg_ALLOW)
        file(STRINGS "${arg_ALLOW}" rows ENCODING UTF-8 REGEX "^[^#]")
    endif()
    set(used)
    set(faults)
    set(sources)
    foreach(folder IN LISTS arg_FOLDERS)
        file(GLOB_RECURSE found RELATIVE "${arg_ROOT}" "${arg_ROOT}/${folder}/*.cpp"
            "${arg_ROOT}/${folder}/*.h")
        list(APPEND sources ${found})
    endforeach()
    list(FILTER sources EXCLUDE REGEX "(^|/)(tests|testing|mock)/")
    list(FILTER sources EXCLUDE REGEX "^app/state/format/")
    list(SORT sources)
    list(JOIN _VELTO_NUMBER_READ "|" any)
    foreach(source IN LISTS sources)
        file(READ "${arg_ROOT}/${source}" text)
        if(NOT text MATCHES "${any}")
            continue()
        endif()
        # One list item a line: the list's own separators and brackets are set aside first.
        string(REPLACE ";" "<semicolon>" text "${text}")
        string(REPLACE "[" "<open>" text "${text}")
        string(REPLACE "]" "<close>" text "${text}")
        string(REPLACE "\n" ";" lines "${text}")
        list(FILTER lines INCLUDE REGEX "${any}")
        foreach(line IN LISTS lines)
            string(STRIP "${line}" line)
            string(REPLACE "<semicolon>" "" line "${line}")
            string(REPLACE "<open>" "[" line "${line}")
            string(REPLACE "<close>" "]" line "${line}")
            set(allowed FALSE)
            set(index 0)
            foreach(row IN LISTS rows)
                string(REPLACE "\t" ";" fields "${row}")
                list(GET fields 0 path)
                list(GET fields 1 piece)
                if(path STREQUAL source)
                    string(FIND "${line}" "${piece}" at)
                    if(at GREATER -1)
                        set(allowed TRUE)
                        list(APPEND used ${index})
                        break()
                    endif()
                endif()
                math(EXPR index "${index} + 1")
            endforeach()
            if(NOT allowed)
                list(APPEND faults "${source}: ${line}")
            endif()
        endforeach()
    endforeach()
    set(index 0)
    foreach(row IN LISTS rows)
        if(NOT index IN_LIST used)
            string(REPLACE "\t" " | " shown "${row}")
            list(APPEND faults "allow row matching no read: ${shown}")
        endif()
        math(EXPR index "${index} + 1")
    endforeach()
    set(${out} "${faults}" PARENT_SCOPE)
endfunction()

# Stops configure on any fault velto_number_read_faults finds.
#   velto_check_number_reads(ROOT <root> FOLDERS <folder>... [ALLOW <table>])
function(velto_check_number_reads)
    velto_number_read_faults(faults ${ARGN})
    if(faults)
        list(JOIN faults "\n  " text)
        message(FATAL_ERROR "Numbers read from text by hand, not by app/state/format's grammar "
            "(read it with a kind of state/format/number_kinds.h, or allow it in the table with why):\n  ${text}")
    endif()
endfunction()
