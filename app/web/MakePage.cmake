# Writes the page: index.html with page.js and the module's loader inlined, so the page is one
# HTML file beside the module (harbour.wasm) and its content (harbour.data).
#   cmake -DTEMPLATE=... -DPAGE_JS=... -DMODULE_JS=... -DOUT=... -P MakePage.cmake
cmake_minimum_required(VERSION 3.25)
file(READ ${TEMPLATE} html)
file(READ ${PAGE_JS} page)
file(READ ${MODULE_JS} module)
# A loader that held "</script" would end its element early.
string(FIND "${page}${module}" "</script" closing)
if(NOT closing EQUAL -1)
  message(FATAL_ERROR "MakePage: a script holds </script; it cannot be inlined")
endif()
string(REPLACE "/*harbour:page.js*/" "${page}" html "${html}")
string(REPLACE "/*harbour:module.js*/" "${module}" html "${html}")
file(WRITE ${OUT} "${html}")
