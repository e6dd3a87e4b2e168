# The browser build, configured through emcmake: the libraries come from the folder
# scripts/web-libs builds (LR_WEB_PREFIX), GL, OpenAL, fetch and browser storage from
# emscripten itself. Each outside library gets the same ext_* name as on the desktop.
if(NOT LR_WEB_PREFIX OR NOT EXISTS "${LR_WEB_PREFIX}/.done")
  message(FATAL_ERROR "LR_WEB_PREFIX must name the folder scripts/web-libs printed")
endif()
set(web_lib "${LR_WEB_PREFIX}/lib")

# JSON and the store report errors as exceptions, and the game catches them.
# Routines hand over to each other with tail calls (C++20 symmetric transfer).
add_compile_options(-fexceptions -mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-mtail-call)
add_link_options(-fexceptions)
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/cmake/web/compat" "${LR_WEB_PREFIX}/include")

function(lr_web_lib name)
  cmake_parse_arguments(L "" "" "INCLUDES;LIBS;LINK" ${ARGN})
  add_library(ext_${name} INTERFACE)
  target_include_directories(ext_${name} SYSTEM INTERFACE ${L_INCLUDES})
  foreach(l ${L_LIBS})
    target_link_libraries(ext_${name} INTERFACE "${web_lib}/lib${l}.a")
  endforeach()
  target_link_options(ext_${name} INTERFACE ${L_LINK})
  add_library(ext::${name} ALIAS ext_${name})
endfunction()

lr_web_lib(glm)
lr_web_lib(json)
lr_web_lib(sqlite LIBS sqlite3)
lr_web_lib(bullet INCLUDES "${LR_WEB_PREFIX}/include/bullet" LIBS BulletDynamics BulletCollision LinearMath)
lr_web_lib(sdl2 INCLUDES "${LR_WEB_PREFIX}/include/SDL2" LIBS SDL2_ttf freetype SDL2_image SDL2)
lr_web_lib(gl LINK -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
lr_web_lib(openal LINK -lopenal)
lr_web_lib(http)  # the browser's fetch(), reached from engine/net/web
lr_web_lib(xml LIBS pugixml)
