# tarnwick_split_debug(<target>): after each link, moves the debug
# information of a shipped Windows binary into <file>.debug beside it and
# strips the file, leaving in it a link to that file by name and checksum
# (.gnu_debuglink), so that gdb reads a backtrace of the shipped file with
# the build tree's debug file.  The stripped file is the one the tests run
# and the package ships.
function(tarnwick_split_debug target)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> $<TARGET_FILE:${target}>.debug
        COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=$<TARGET_FILE:${target}>.debug
                $<TARGET_FILE:${target}>
        VERBATIM)
endfunction()
