# Writes the site's service worker (SITE/sw.js) from TEMPLATE: the list of the site's files to
# keep for use without a network, and a cache name from their contents, so that every build
# that changes a file gets a cache of its own. The folder copies' programs (*.wasm.js) are left
# out: only a page opened from a folder loads them.
# Usage: cmake -DSITE=... -DTEMPLATE=... -P service_worker.cmake
file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(FILTER files EXCLUDE REGEX "(^sw\\.js|\\.wasm\\.js)$")
list(SORT files)
set(hashes "")
set(lines "  \"./\",")
foreach(name ${files})
  file(SHA256 ${SITE}/${name} hash)
  string(APPEND hashes "${name} ${hash}\n")
  string(APPEND lines "\n  \"${name}\",")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 version)
set(CACHE_NAME "suite-${version}")
set(CACHE_FILES "${lines}")
configure_file(${TEMPLATE} ${SITE}/sw.js.new @ONLY)
# NOTE: written only when it changed, so a rebuild that changes nothing keeps the same worker.
file(COPY_FILE ${SITE}/sw.js.new ${SITE}/sw.js ONLY_IF_DIFFERENT)
file(REMOVE ${SITE}/sw.js.new)
