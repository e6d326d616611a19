# find_package(tarnwick32): the IMPORTED target tarnwick32::tarnwick32, with
# the header's folder, and the import library and the DLL of the bitness the
# consumer builds for.  A program needs only
#   target_link_libraries(app PRIVATE tarnwick32::tarnwick32)
# and, to run from its build folder, the DLL copied beside it:
#   add_custom_command(TARGET app POST_BUILD
#       COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_RUNTIME_DLLS:app> $<TARGET_FILE_DIR:app>
#       COMMAND_EXPAND_LISTS)
# Every path is taken from where this file lies (lib/cmake/tarnwick32 in the
# package), so the package works from wherever it was unpacked.
get_filename_component(_tarnwick32_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)

# The bitness and the processor come from the consumer's compiler (or, where
# it does not name its processor, from the target system): an ARM program
# cannot load either DLL, and would only fail to link.
set(_tarnwick32_arch "${CMAKE_C_COMPILER_ARCHITECTURE_ID}${CMAKE_CXX_COMPILER_ARCHITECTURE_ID}")
if(_tarnwick32_arch STREQUAL "")
    set(_tarnwick32_arch "${CMAKE_SYSTEM_PROCESSOR}")
endif()
string(TOUPPER "${_tarnwick32_arch}" _tarnwick32_arch)
set(_tarnwick32_problem "")
if(NOT WIN32)
    set(_tarnwick32_problem "tarnwick32 is a Windows library; this project builds for ${CMAKE_SYSTEM_NAME}.")
elseif(_tarnwick32_arch MATCHES "^(ARM|AARCH64)")
    set(_tarnwick32_problem "tarnwick32 has DLLs for x86 and x64 only; this project builds for ${_tarnwick32_arch}.")
elseif(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(_tarnwick32_sub "/x64")
elseif(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(_tarnwick32_sub "")
else()
    set(_tarnwick32_problem "tarnwick32 needs the project's C or C++ compiler to choose the DLL: enable C or CXX before find_package(tarnwick32).")
endif()
if(_tarnwick32_problem STREQUAL "")
    set(_tarnwick32_dll "${_tarnwick32_prefix}/bin${_tarnwick32_sub}/tarnwick32.dll")
    set(_tarnwick32_lib "${_tarnwick32_prefix}/lib${_tarnwick32_sub}/tarnwick32.lib")
    foreach(_tarnwick32_file "${_tarnwick32_dll}" "${_tarnwick32_lib}" "${_tarnwick32_prefix}/include/tarnwick32.h")
        if(NOT EXISTS "${_tarnwick32_file}")
            set(_tarnwick32_problem "the package has no ${_tarnwick32_file}: unpack all of it again.")
        endif()
    endforeach()
endif()

if(NOT _tarnwick32_problem STREQUAL "")
    set(tarnwick32_FOUND FALSE)
    set(tarnwick32_NOT_FOUND_MESSAGE "${_tarnwick32_problem}")
elseif(NOT TARGET tarnwick32::tarnwick32)
    add_library(tarnwick32::tarnwick32 SHARED IMPORTED)
    set_target_properties(tarnwick32::tarnwick32 PROPERTIES
        IMPORTED_LOCATION "${_tarnwick32_dll}"
        IMPORTED_IMPLIB "${_tarnwick32_lib}"
        INTERFACE_INCLUDE_DIRECTORIES "${_tarnwick32_prefix}/include")
endif()
foreach(_tarnwick32_var prefix arch problem sub dll lib file)
    unset(_tarnwick32_${_tarnwick32_var})
endforeach()
unset(_tarnwick32_var)
