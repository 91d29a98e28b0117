# Writes the service worker: the site's files to keep at installation (all but those fetched
# when the browser asks for them, ON_REQUEST) and a hash of all their contents, so that a new
# build is a new cache. Run at build time:
#   cmake -DSITE=<folder> -DFILES=<a;b;...> -DON_REQUEST=<c;...> -DTEMPLATE=<service-worker.js.in>
#         -DVERSION=<x.y.z> -P service-worker.cmake
set(files ${FILES})
set(on_request ${ON_REQUEST})
list(SORT files)
set(listing "'./'")
set(contents "")
foreach(file IN LISTS files)
  list(FIND on_request ${file} asked_for)
  if(NOT file STREQUAL "index.html" AND asked_for EQUAL -1)
    string(APPEND listing ", './${file}'")
  endif()
  file(SHA256 ${SITE}/${file} sum)
  string(APPEND contents "${file} ${sum}\n")
endforeach()
string(SHA256 hash "${contents}")
string(SUBSTRING ${hash} 0 16 EC_SITE_HASH)
set(EC_SITE_FILES "${listing}")
set(PROJECT_VERSION ${VERSION})
configure_file(${TEMPLATE} ${SITE}/service-worker.js @ONLY)
# Newer than the files it lists even when its text stays the same, as the build expects.
file(TOUCH ${SITE}/service-worker.js)
