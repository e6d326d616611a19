# Run by cpack after it packed the ZIP: writes SHA256SUMS beside it, in the
# format of sha256sum (a hash, two blanks, a path), with one line for the ZIP
# and one for each file in it, by its path in the ZIP.  Unpacked where it
# lies, `sha256sum -c SHA256SUMS` checks all of them; the files' hashes are
# of what the ZIP holds, read back out of it.
set(sums "")
foreach(zip IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(name ${zip} NAME)
    file(SHA256 ${zip} hash)
    string(APPEND sums "${hash}  ${name}\n")

    set(unpacked ${CPACK_TOPLEVEL_DIRECTORY}/checksums)
    file(REMOVE_RECURSE ${unpacked})
    file(ARCHIVE_EXTRACT INPUT ${zip} DESTINATION ${unpacked})
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${unpacked} ${unpacked}/*)
    list(SORT files)
    foreach(file IN LISTS files)
        file(SHA256 ${unpacked}/${file} hash)
        string(APPEND sums "${hash}  ${file}\n")
    endforeach()
    file(REMOVE_RECURSE ${unpacked})
endforeach()
message(STATUS "CPack: - checksums: ${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS")
file(WRITE ${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS "${sums}")
