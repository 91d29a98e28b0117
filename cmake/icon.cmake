# The program's icon at one pixel size, rendered from the shipped SVG at build time so that
# no copy can go stale. Small sizes use the simplified style, which stays legible.

find_program(RSVG_CONVERT rsvg-convert)

function(ec_render_icon size png)
  if(NOT RSVG_CONVERT)
    message(FATAL_ERROR "rsvg-convert not found: install librsvg2-bin (scripts/install-deps build)")
  endif()
  set(svg ${PROJECT_SOURCE_DIR}/packaging/icon.svg)
  set(css ${PROJECT_SOURCE_DIR}/packaging/icon-small.css)
  set(style)
  if(size LESS 48)
    set(style --stylesheet ${css})
  endif()
  get_filename_component(folder ${png} DIRECTORY)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} ${style} --output ${png} ${svg}
    DEPENDS ${svg} ${css}
    VERBATIM)
endfunction()
