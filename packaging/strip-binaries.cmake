# Run by CPack on its staging tree: strips every executable as Debian's dh_strip does,
# dropping the symbols and the .comment and .note sections, with the toolchain's strip,
# which knows the target's format.
if(NOT CPACK_EC_STRIP)
  message(FATAL_ERROR "no strip: CPACK_EC_STRIP is not set")
endif()
file(GLOB_RECURSE programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*/bin/*")
foreach(program IN LISTS programs)
  execute_process(
    COMMAND ${CPACK_EC_STRIP} --remove-section=.comment --remove-section=.note --strip-unneeded
            ${program}
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
