# Run by CPack on the staged files, before it packs them: the programs lose
# their symbols and the sections nothing reads at run time (the compiler's
# .comment, .note), as the programs in Debian's own packages do.
file(GLOB programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/bin/*")
foreach(program IN LISTS programs)
  execute_process(
    COMMAND "${CPACK_CARVELIN_STRIP}" --remove-section=.comment --remove-section=.note "${program}"
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
