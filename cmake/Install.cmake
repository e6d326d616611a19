# What a user gets: the demo, the library, the readme the demo points to,
# and for callers the header and the import library.  `cmake --install`
# lays it out; `cpack` (ZIP) packs the same tree.
if(NOT WIN32)
    return()
endif()

install(FILES $<TARGET_FILE:tarnwick32> DESTINATION bin)
if(TARGET tarnwick32_exe)
    install(FILES $<TARGET_FILE:tarnwick32_exe> DESTINATION bin)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/demo/readmeq7.txt DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/library/tarnwick32.h DESTINATION include)
# ld's own import library (tarnwick32.dll.a) would bind callers to the wrong
# symbol; the one made from tarnwick32-import.def is what callers link.
install(FILES ${PROJECT_BINARY_DIR}/library/tarnwick32.lib DESTINATION lib)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tarnwick32)
set(CPACK_PACKAGE_FILE_NAME tarnwick32-${PROJECT_VERSION}-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
