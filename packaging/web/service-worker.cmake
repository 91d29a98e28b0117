# Writes the service worker: the site's files and a hash of all their contents, so that a
# new build is a new cache. Run at build time:
#   cmake -DSITE=<folder> -DFILES=<a;b;...> -DTEMPLATE=<service-worker.js.in> -DVERSION=<x.y.z>
#         -P service-worker.cmake
set(files ${FILES})
list(SORT files)
set(listing "'./'")
set(contents "")
foreach(file IN LISTS files)
  if(NOT file STREQUAL "index.html")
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
