# tarnwick_freestanding_dll(<target> <def file>): a Win32 DLL with no C
# runtime, its own entry point (DllMain@12) and the exports its .def file
# names.  No loop may turn into a memmove/memset call that could not link.
function(tarnwick_freestanding_dll target def)
    target_compile_options(${target} PRIVATE
        -ffreestanding -fno-builtin -fno-tree-loop-distribute-patterns
        -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables)
    target_link_options(${target} PRIVATE -nostdlib -Wl,-e,_DllMain@12 -Wl,--enable-stdcall-fixup ${def})
    set_target_properties(${target} PROPERTIES PREFIX "" LINK_DEPENDS ${def})
endfunction()
