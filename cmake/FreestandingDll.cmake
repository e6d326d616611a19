# tarnwick_freestanding_dll(<target> <def file>): a Windows DLL with no C
# runtime, its own entry point (DllMain) and the exports its .def file
# names.  No loop may turn into a memmove/memset call that could not link.
# Its header asks for a randomised base and non-executable data (and, on
# x64, addresses above 4 GB); on x86 it also says that it installs no
# structured exception handler, which SafeSEH checks accept.
function(tarnwick_freestanding_dll target def)
    target_compile_options(${target} PRIVATE
        -ffreestanding -fno-builtin -fno-tree-loop-distribute-patterns -fno-exceptions -fno-rtti)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        # x64 keeps its unwind tables (.pdata, plain data, no import): the
        # system walks the stack through them, for a fault inside the DLL
        # too.  GCC cannot align the stack to 32 bytes there, so it must not
        # spill AVX registers with aligned moves.
        target_compile_options(${target} PRIVATE -Wa,-muse-unaligned-vector-move)
        target_link_options(${target} PRIVATE -Wl,--high-entropy-va)
        set(entry DllMain)
    else()
        target_compile_options(${target} PRIVATE -fno-asynchronous-unwind-tables)
        target_link_options(${target} PRIVATE -Wl,--no-seh)
        set(entry _DllMain@12)
    endif()
    target_link_options(${target} PRIVATE -nostdlib -Wl,-e,${entry} -Wl,--enable-stdcall-fixup
                        -Wl,--dynamicbase,--nxcompat ${def})
    set_target_properties(${target} PROPERTIES PREFIX "" LINK_DEPENDS ${def})
endfunction()
