# What the browser build takes from the host: stb and nlohmann-json, both header-only, seen through a staging
# folder of links in the build tree so that nothing else of /usr/include is on the path.
set(RINGFALL_WEB_INCLUDE "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${RINGFALL_WEB_INCLUDE}")
foreach(library stb nlohmann)
    if(NOT EXISTS "/usr/include/${library}")
        message(FATAL_ERROR "/usr/include/${library} not found: the web build needs the host's ${library} headers "
                            "(bash scripts/setup.sh installs them)")
    endif()
    file(CREATE_LINK "/usr/include/${library}" "${RINGFALL_WEB_INCLUDE}/${library}" SYMBOLIC)
endforeach()
set(STB_INCLUDE_PARENT "${RINGFALL_WEB_INCLUDE}" CACHE PATH "" FORCE)
set(STB_TRUETYPE_PARENT "${RINGFALL_WEB_INCLUDE}" CACHE PATH "" FORCE)

# find_package(nlohmann_json) finds this stand-in of the package's own configuration file.
set(RINGFALL_WEB_PACKAGES "${CMAKE_BINARY_DIR}/web-packages")
file(WRITE "${RINGFALL_WEB_PACKAGES}/nlohmann_jsonConfig.cmake"
     "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
     "    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)\n"
     "    set_target_properties(nlohmann_json::nlohmann_json PROPERTIES\n"
     "        INTERFACE_INCLUDE_DIRECTORIES \"${RINGFALL_WEB_INCLUDE}\"\n"
     "        INTERFACE_SYSTEM_INCLUDE_DIRECTORIES \"${RINGFALL_WEB_INCLUDE}\")\n"
     "endif()\n")
set(nlohmann_json_DIR "${RINGFALL_WEB_PACKAGES}" CACHE PATH "" FORCE)

# The game throws and catches (content errors, the ad calls' guards): exceptions on in every object and at
# the link, as WebAssembly's own exception handling (Chrome 95, Firefox 100, Safari 15.2 and later); the
# older JavaScript form wraps every call that may throw in a call out to JavaScript, which made the start's
# content parsing about twice as slow and cost 19 KB of the wasm's brotli and 2 KB of the script's. Small
# over fast where they differ: the page's download is what a player waits for. -Oz with link-time
# optimisation over the whole program is 16 KB of brotli smaller than -Os alone (-Oz 5 KB, the link-time
# pass 10 KB more).
add_compile_options(-fwasm-exceptions -flto)
add_link_options(-fwasm-exceptions -flto)
set(RINGFALL_WEB_OPT_LEVEL "-Oz" CACHE STRING "The web build's optimisation flag, for compiling and linking")
set(CMAKE_CXX_FLAGS_RELEASE "${RINGFALL_WEB_OPT_LEVEL} -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "${RINGFALL_WEB_OPT_LEVEL} -DNDEBUG")

# What this compiler's libc++ lacks of C++20 (std::bit_cast, floating-point to_chars and from_chars), ahead
# of every file; its coroutines are the experimental ones engine/CoroutineCompat.h picks, which it warns of.
add_compile_options("SHELL:-include ${CMAKE_SOURCE_DIR}/platform/web/StdCompat.h"
                    -Wno-deprecated-experimental-coroutine)
