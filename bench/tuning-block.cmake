# Writes the library's tuning block (from its line "// --- Tuning" to the
# end of its namespace) as a C++ string literal into OUT, so that the
# benchmark can check that every row it names exists.  SOURCES: the
# library's headers, searched in turn; the first holding the block wins.
#
#   cmake -DSOURCES="a.h|b.h" -DOUT=tuning_block.inc -P tuning-block.cmake
string(REPLACE "|" ";" SOURCES "${SOURCES}")
set(block "")
foreach(source IN LISTS SOURCES)
    file(READ "${source}" text)
    string(FIND "${text}" "// --- Tuning" at)
    if(at GREATER_EQUAL 0)
        string(SUBSTRING "${text}" ${at} -1 text)
        string(FIND "${text}" "\n}" end)
        string(SUBSTRING "${text}" 0 ${end} block)
        break()
    endif()
endforeach()
set(literal "R\"tuning_block(${block})tuning_block\"\n")
# Rewritten only when it changes, so that nothing rebuilds for nothing.
if(EXISTS "${OUT}")
    file(READ "${OUT}" old)
    if(old STREQUAL literal)
        return()
    endif()
endif()
file(WRITE "${OUT}" "${literal}")
