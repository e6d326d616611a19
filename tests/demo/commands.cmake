# Tests of the find and replace commands.

# A stand-in tarnwick32.dll that exports only _str_find@16, built beside the
# test programs under its own name; the tests put copies of it where a
# library file could be found.
add_library(tarnwick32_decoy SHARED decoy_library.cpp)
tarnwick_freestanding_dll(tarnwick32_decoy ${CMAKE_CURRENT_SOURCE_DIR}/decoy_library.def)
set_target_properties(tarnwick32_decoy PROPERTIES OUTPUT_NAME tarnwick32-decoy
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})

# The demo's window-free checks: Replace way 2's text processing against the
# real library, system texts and paths.
tarnwick_test_program(demo_checks_test NAME demo.checks
    SOURCES text_rewrite_test.cpp literal_rewrite.h
    GTEST LIBRARY LIBRARIES tarnwick_demo)

# The commands in the real window.  The library-file tests change the file
# in the prefix's system directory and put it back; GUI tests run serially,
# so no other test sees the change.
tarnwick_gui_test(demo_commands_test demo.commands find_test.cpp replace_test.cpp library_file_test.cpp commands_fixture.h)
add_dependencies(demo_commands_test tarnwick32_decoy)

# What `cmake --install` gives a user.
add_test(NAME demo.install_layout COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
    -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/install-check -P ${CMAKE_CURRENT_SOURCE_DIR}/install_layout.cmake)
