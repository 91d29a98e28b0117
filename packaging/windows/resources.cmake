# The program's resources on Windows: its icon, rendered from the SVG at build time, its
# version information and its manifest.

set(EC_WINDOWS_PACKAGING ${CMAKE_CURRENT_LIST_DIR})

include(${PROJECT_SOURCE_DIR}/cmake/icon.cmake)

# The copyright line of LICENSE, with its "(c)" as the sign, and its holder, the maintainers.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE EC_COPYRIGHT REGEX "^Copyright \\(c\\) " LIMIT_COUNT 1)
if(NOT EC_COPYRIGHT MATCHES "^Copyright \\(c\\) [0-9]+(-[0-9]+)? (.+)$")
  message(FATAL_ERROR "LICENSE: no \"Copyright (c) YEAR HOLDER\" line")
endif()
set(EC_COPYRIGHT_HOLDER ${CMAKE_MATCH_2})
string(REPLACE "(c)" "©" EC_COPYRIGHT "${EC_COPYRIGHT}")

function(ec_add_windows_icon out)
  find_program(ICOTOOL icotool)
  if(NOT ICOTOOL)
    message(FATAL_ERROR "icotool not found: install icoutils (scripts/install-deps windows)")
  endif()
  set(pngs)
  set(icotool_arguments)
  foreach(size 16 20 24 32 40 48 64 256)
    set(png ${CMAKE_CURRENT_BINARY_DIR}/icon/${size}.png)
    ec_render_icon(${size} ${png})
    list(APPEND pngs ${png})
    # The largest size stays PNG inside the icon, as Windows expects from Vista on.
    if(size EQUAL 256)
      list(APPEND icotool_arguments --raw=${png})
    else()
      list(APPEND icotool_arguments ${png})
    endif()
  endforeach()
  set(ico ${CMAKE_CURRENT_BINARY_DIR}/icon/app.ico)
  add_custom_command(
    OUTPUT ${ico}
    COMMAND ${ICOTOOL} --create --output=${ico} ${icotool_arguments}
    DEPENDS ${pngs}
    VERBATIM)
  set(${out} ${ico} PARENT_SCOPE)
endfunction()

# The resources are made once per folder, by one target that every program of the folder
# waits for, so that parallel builds do not render the same files twice.
function(ec_add_windows_resources target)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/app.rc)
  get_property(producer DIRECTORY PROPERTY EC_WINDOWS_RESOURCES)
  if(NOT producer)
    ec_add_windows_icon(EC_ICON)
    set(EC_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/app.manifest)
    configure_file(${EC_WINDOWS_PACKAGING}/app.manifest.in ${EC_MANIFEST} @ONLY)
    configure_file(${EC_WINDOWS_PACKAGING}/app.rc.in ${rc} @ONLY)
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${EC_ICON};${EC_MANIFEST}")
    file(RELATIVE_PATH folder ${CMAKE_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR})
    string(MAKE_C_IDENTIFIER "${folder}" folder)
    set(producer windows-resources-${folder})
    add_custom_target(${producer} DEPENDS ${EC_ICON})
    set_property(DIRECTORY PROPERTY EC_WINDOWS_RESOURCES ${producer})
  endif()
  target_sources(${target} PRIVATE ${rc})
  add_dependencies(${target} ${producer})
endfunction()
