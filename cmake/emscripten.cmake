# The browser build with Debian's Emscripten. Its cache of system libraries is prebuilt and
# frozen, so EM_CACHE stays unset.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# em++'s JavaScript optimiser needs acorn, which Debian installs where this machine's Node
# does not look.
set(ec_node_path ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_COMPILER_LAUNCHER ${ec_node_path})
set(CMAKE_CXX_LINKER_LAUNCHER ${ec_node_path})

# Tests run under Node. Its fetch() cannot read the .wasm beside the .js from a path, so
# the loader must use the file system instead.
find_program(NODE_JS_EXECUTABLE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${NODE_JS_EXECUTABLE} --no-experimental-fetch)

# Failures are C++ exceptions, which Emscripten does not catch unless asked to. Its C++
# library lacks std::bit_cast, which the compiler provides.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions -include ${CMAKE_CURRENT_LIST_DIR}/emscripten/libcxx-gaps.h")
set(CMAKE_EXE_LINKER_FLAGS_INIT -fexceptions)
