# What the web build uses instead of the system packages: emscripten's sysroot does not look in
# /usr/include, so the header-only libraries (JSON, GLM, stb from Debian) are reached through a
# folder of links to just those, and its libc++ gets the small shims in compat/.
set(DONUT_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${DONUT_WEB_INCLUDE})
foreach(dir nlohmann glm stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/bootstrap")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${DONUT_WEB_INCLUDE}/${dir} SYMBOLIC)
endforeach()
add_library(donut_web_deps INTERFACE)
target_include_directories(donut_web_deps SYSTEM INTERFACE ${DONUT_WEB_INCLUDE}
  ${CMAKE_CURRENT_LIST_DIR}/compat)
# Exceptions are caught (the content reader and the stand-ins rely on it).
# The coroutine shim (compat/coroutine) is what clang 14 warns about: its experimental names.
target_compile_options(donut_web_deps INTERFACE -fexceptions -Wno-deprecated-experimental-coroutine)
target_link_options(donut_web_deps INTERFACE -fexceptions)
set(DONUT_WEB_PLATFORM_SRCS ${CMAKE_CURRENT_LIST_DIR}/web_prefs.cpp ${CMAKE_CURRENT_LIST_DIR}/stb_image_impl.cpp)
