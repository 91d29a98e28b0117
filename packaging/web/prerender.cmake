# The site's page and style with the prerendered form: its markup inside the page's desktop,
# its rules after the page's style.
#   cmake -DPAGE=index.html -DSTYLE=page.css -DFORM=folder -DSITE=site -P prerender.cmake
file(READ ${PAGE} page)
file(READ ${FORM}/form.html markup)
string(STRIP "${markup}" markup)
set(empty "<main id=\"desktop\"></main>")
string(FIND "${page}" "${empty}" at)
if(at LESS 0)
  message(FATAL_ERROR "prerender: ${PAGE} has no empty desktop")
endif()
string(REPLACE "${empty}" "<main id=\"desktop\">${markup}</main>" page "${page}")
file(WRITE ${SITE}/index.html "${page}")
file(READ ${STYLE} style)
file(READ ${FORM}/form.css rules)
file(WRITE ${SITE}/page.css "${style}\n${rules}")
