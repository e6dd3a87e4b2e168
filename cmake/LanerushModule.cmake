# lr_target_sources(OUT DIR): every .cpp below DIR for the target being built: a folder named
# web/ holds the browser's side of a backend, one named desktop/ the desktop's.
function(lr_target_sources out dir)
  file(GLOB_RECURSE rel CONFIGURE_DEPENDS RELATIVE "${dir}" "${dir}/*.cpp")
  if(EMSCRIPTEN)
    list(FILTER rel EXCLUDE REGEX "(^|/)desktop/")
  else()
    list(FILTER rel EXCLUDE REGEX "(^|/)web/")
  endif()
  list(TRANSFORM rel PREPEND "${dir}/")
  set(${out} ${rel} PARENT_SCOPE)
endfunction()

# lr_module(NAME DIR [DEPS ...]): a static library of every .cpp below DIR
# (an interface library while the folder has no sources yet).
function(lr_module name dir)
  lr_target_sources(srcs "${CMAKE_CURRENT_SOURCE_DIR}/${dir}")
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PRIVATE lr_warnings PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# lr_test(NAME SOURCES ... LIBS ...): a GoogleTest program registered with CTest.
function(lr_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE lr_warnings lr_test_support lr_source_data ${T_LIBS} GTest::gtest GTest::gtest_main
                                        GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()

# lr_add_subdirectories(): adds every direct subfolder that has a CMakeLists.txt.
function(lr_add_subdirectories)
  file(GLOB kids LIST_DIRECTORIES true "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT kids)
  foreach(k ${kids})
    if(IS_DIRECTORY "${k}" AND EXISTS "${k}/CMakeLists.txt")
      add_subdirectory("${k}")
    endif()
  endforeach()
endfunction()
