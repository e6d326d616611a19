# Installs the build tree into a fresh prefix, as `cmake --install` does for
# a user, and checks that it holds what the user needs.
#   cmake -DBUILD_DIR=<build tree> -DPREFIX=<scratch dir> -P install_layout.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
foreach(file bin/tarnwick32.exe bin/tarnwick32.dll readmeq7.txt include/tarnwick32.h lib/tarnwick32.lib)
    if(NOT EXISTS ${PREFIX}/${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()
# ld's own import library binds callers to the wrong symbol: it must not ship.
file(GLOB_RECURSE stray ${PREFIX}/*.dll.a)
if(stray)
    message(FATAL_ERROR "installed the linker's import library: ${stray}")
endif()
file(REMOVE_RECURSE ${PREFIX})
