# What a user gets: the demo, both libraries, the readme the demo points to,
# the scripts that put the libraries where programs load them, for callers
# the header, the import libraries, the CMake package and the ZIP's own
# README, the project's README, and the licence and the changelog.  `cmake --install` lays it out; `cpack` (ZIP) packs the same
# tree.  The 32-bit tree makes the package: it builds the 64-bit library
# beside itself.
if(NOT WIN32 OR NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
    return()
endif()

# The 64-bit library, built by this tree in x64/ with the x86_64 toolchain.
include(ExternalProject)
set(x64_dir ${CMAKE_BINARY_DIR}/x64)
ExternalProject_Add(tarnwick32_x64
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${x64_dir}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchain-mingw-x86_64.cmake
               -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DTARNWICK_LIBRARY_ONLY=ON
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON  # its own build notices source changes
    BUILD_BYPRODUCTS ${x64_dir}/library/tarnwick32.dll ${x64_dir}/library/tarnwick32.lib)

# Everything installed, for commands that build only what they need.
add_custom_target(tarnwick_package_files DEPENDS tarnwick32 tarnwick32_implib tarnwick32_exe tarnwick32_x64)

install(FILES $<TARGET_FILE:tarnwick32> $<TARGET_FILE:tarnwick32_exe> DESTINATION bin)
install(FILES ${x64_dir}/library/tarnwick32.dll DESTINATION bin/x64)
install(FILES ${PROJECT_SOURCE_DIR}/demo/readmeq7.txt
              ${PROJECT_SOURCE_DIR}/package/install-dll.cmd ${PROJECT_SOURCE_DIR}/package/uninstall-dll.cmd
              ${PROJECT_SOURCE_DIR}/README-package.md ${PROJECT_SOURCE_DIR}/README.md
              ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        DESTINATION .)
# The one picture README.md shows.
install(FILES ${PROJECT_SOURCE_DIR}/docs/demo-window.png DESTINATION docs)
install(FILES ${PROJECT_SOURCE_DIR}/library/tarnwick32.h DESTINATION include)
# ld's own import library (tarnwick32.dll.a) would bind callers to the wrong
# symbol; the one made from the import .def file is what callers link.
install(FILES ${PROJECT_BINARY_DIR}/library/tarnwick32.lib DESTINATION lib)
install(FILES ${x64_dir}/library/tarnwick32.lib DESTINATION lib/x64)
# The CMake package: find_package(tarnwick32) from the unpacked folder.  The
# config picks the consumer's bitness, so the version check must not.
include(CMakePackageConfigHelpers)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/tarnwick32-config-version.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES ${PROJECT_SOURCE_DIR}/package/tarnwick32-config.cmake
              ${PROJECT_BINARY_DIR}/tarnwick32-config-version.cmake
        DESTINATION lib/cmake/tarnwick32)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tarnwick32)
# Named for what it holds: the version, and programs for both bitnesses.
set(CPACK_PACKAGE_FILE_NAME tarnwick32-${PROJECT_VERSION}-windows-x86-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# SHA256SUMS beside the ZIP, for it and for every file in it.
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackageChecksums.cmake)
include(CPack)
