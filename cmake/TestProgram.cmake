# How the tree makes its test programs, benchmarks and Windows programs.

# tarnwick_static_runtime(<target>): links the C and C++ runtimes into a
# Windows program, so that it needs system DLLs only (a bare Windows, or a
# fresh Wine prefix, has no MinGW runtime).  Nothing to do natively.
function(tarnwick_static_runtime target)
    if(WIN32)
        target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
    endif()
endfunction()

# GoogleTest: the system's package natively; for Windows built from the
# Debian source package (which names them GTest::gtest and
# GTest::gtest_main too) and linked statically.  Either way the targets are
# visible in every folder.
if(WIN32)
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    foreach(lib gtest gtest_main)
        # Not our code: no warnings from its build or its headers.
        target_compile_options(${lib} PRIVATE -w)
        get_target_property(dirs ${lib} INTERFACE_INCLUDE_DIRECTORIES)
        set_target_properties(${lib} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${dirs}")
    endforeach()
else()
    find_package(GTest REQUIRED GLOBAL)
endif()

# tarnwick_test_program(<target> NAME <folder>.<area> SOURCES <file>...
#                       [GTEST] [LIBRARY] [GUI] [LIBRARIES <lib>...]
#                       [ARGS <arg>...])
# A program run as one CTest test, under Wine in a cross-built Windows tree.
#   GTEST      links GoogleTest's main;
#   LIBRARY    links the search library as its callers do (the import
#              library on Windows, the shared library natively);
#   GUI        it drives windows on the test display: the programs share the
#              display's focus, so they run one at a time;
#   LIBRARIES  anything else it links;
#   ARGS       the command line of the test.
# The name's first part is the folder, so `ctest -R '^library\.'` runs one.
function(tarnwick_test_program target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "GTEST;LIBRARY;GUI" "NAME" "SOURCES;LIBRARIES;ARGS")
    if(NOT arg_NAME MATCHES "^[a-z0-9_]+\\.[a-z0-9_]+$")
        message(FATAL_ERROR "test name ${arg_NAME}: not <folder>.<area>")
    endif()
    add_executable(${target} ${arg_SOURCES})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    target_link_libraries(${target} PRIVATE ${arg_LIBRARIES})
    if(arg_GTEST)
        target_link_libraries(${target} PRIVATE GTest::gtest_main)
    endif()
    if(arg_LIBRARY AND WIN32)
        target_link_libraries(${target} PRIVATE tarnwick32_import)
    elseif(arg_LIBRARY)
        target_link_libraries(${target} PRIVATE tarnwick32)
    endif()
    tarnwick_static_runtime(${target})

    add_test(NAME ${arg_NAME} COMMAND ${target} ${arg_ARGS})
    if(COMMAND tarnwick_wine_test)
        tarnwick_wine_test(${arg_NAME})
    endif()
    if(arg_GUI)
        set_tests_properties(${arg_NAME} PROPERTIES RUN_SERIAL TRUE TIMEOUT 600)
    endif()
endfunction()
