# The game as a web page: index.html, the game's script and WebAssembly, and one package of
# files: the data tables where an installed game has them (engine/core/DataFiles finds them
# there) and the two fonts where the desktop finds them. The remote configuration's sample
# documents are served beside the page (scripts/serve-web), not packed.
set(fonts /usr/share/fonts/truetype/dejavu)
add_executable(lanerush web/main.cpp)
target_link_libraries(lanerush PRIVATE lr_warnings lr_app)
target_link_options(lanerush PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  "-sEXPORTED_RUNTIME_METHODS=['ccall','UTF8ToString']"
  "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/web/page.js"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/data@/usr/share/${LR_DATA_BELOW_SHARE}"
  "SHELL:--exclude-file *remote-config*"
  "SHELL:--preload-file ${fonts}/DejaVuSans.ttf@${fonts}/DejaVuSans.ttf"
  "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@${fonts}/DejaVuSans-Bold.ttf")
set_property(TARGET lanerush APPEND PROPERTY LINK_DEPENDS
  "${CMAKE_CURRENT_SOURCE_DIR}/web/page.js"
  "${PROJECT_SOURCE_DIR}/src/engine/store/web/storage.js")
add_custom_command(OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/index.html"
  COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_CURRENT_SOURCE_DIR}/web/index.html" "${CMAKE_CURRENT_BINARY_DIR}/index.html"
  DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/web/index.html")
add_custom_target(lanerush_page DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/index.html")
add_dependencies(lanerush lanerush_page)
