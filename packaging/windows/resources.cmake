# The program's resources on Windows: its icon, rendered from the SVG at build time, its
# version information and its manifest.

set(EC_WINDOWS_PACKAGING ${CMAKE_CURRENT_LIST_DIR})

include(${PROJECT_SOURCE_DIR}/cmake/icon.cmake)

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

function(ec_add_windows_resources target)
  ec_add_windows_icon(EC_ICON)
  set(EC_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/app.manifest)
  configure_file(${EC_WINDOWS_PACKAGING}/app.manifest.in ${EC_MANIFEST} @ONLY)
  configure_file(${EC_WINDOWS_PACKAGING}/app.rc.in ${CMAKE_CURRENT_BINARY_DIR}/app.rc @ONLY)
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/app.rc PROPERTIES
                              OBJECT_DEPENDS "${EC_ICON};${EC_MANIFEST}")
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/app.rc)
endfunction()
