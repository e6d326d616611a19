# Installs the build tree into a fresh prefix, as `cmake --install` does for
# a user, and checks that it holds what the user needs.
#   cmake -DBUILD_DIR=<build tree> -DPREFIX=<scratch dir> -P install_layout.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
foreach(file bin/tarnwick32.exe bin/tarnwick32.dll bin/x64/tarnwick32.dll readmeq7.txt README-package.md
             install-dll.cmd uninstall-dll.cmd include/tarnwick32.h lib/tarnwick32.lib lib/x64/tarnwick32.lib
             lib/cmake/tarnwick32/tarnwick32-config.cmake lib/cmake/tarnwick32/tarnwick32-config-version.cmake)
    if(NOT EXISTS ${PREFIX}/${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()

# Each DLL of its bitness: the machine field of the PE header.
function(expect_machine file machine)
    file(READ ${PREFIX}/${file} lfanew OFFSET 60 LIMIT 4 HEX)
    string(REGEX REPLACE "(..)(..)(..)(..)" "0x\\4\\3\\2\\1" lfanew ${lfanew})
    math(EXPR at "${lfanew} + 4")
    file(READ ${PREFIX}/${file} found OFFSET ${at} LIMIT 2 HEX)
    if(NOT found STREQUAL machine)
        message(FATAL_ERROR "${file}: machine ${found}, not ${machine}")
    endif()
endfunction()
expect_machine(bin/tarnwick32.dll 4c01)      # i386
expect_machine(bin/x64/tarnwick32.dll 6486)  # AMD64
# ld's own import library binds callers to the wrong symbol: it must not ship.
file(GLOB_RECURSE stray ${PREFIX}/*.dll.a)
if(stray)
    message(FATAL_ERROR "installed the linker's import library: ${stray}")
endif()
file(REMOVE_RECURSE ${PREFIX})
