# Private Wine prefix and emulator wrapper for a Windows tree: a 32-bit
# prefix run by wine, or a 64-bit one run by wine64 (Debian keeps that
# loader out of PATH).  The tests have a prefix of their own: they replace
# its tarnwick32.dll and end every Wine process in it, which must not touch
# a demo running from build/win32/wineprefix (tools/demo points the scripts
# there).
set(WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix-tests)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(WINE_ARCH win64)
    find_program(WINE_LOADER wine64 PATHS /usr/lib/wine REQUIRED)
else()
    set(WINE_ARCH win32)
    find_program(WINE_LOADER wine REQUIRED)
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${CMAKE_BINARY_DIR}/wine-run
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
               @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-prefix-init.in ${CMAKE_BINARY_DIR}/wine-prefix-init
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
               @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)

# Every Win32 test requires this fixture: the prefix exists and the freshly
# built DLL sits in its system directory.
add_test(NAME wine.prefix COMMAND ${CMAKE_BINARY_DIR}/wine-prefix-init $<TARGET_FILE:tarnwick32>)
set_tests_properties(wine.prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)

# Marks Win32 tests as needing the prefix.
function(tarnwick_wine_test name)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine)
endfunction()
