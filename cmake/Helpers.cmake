# Adds each listed folder that has a CMakeLists.txt of its own.
function(shell_add_subdirs)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# Adds every direct subfolder (recursively down the tree) that has a CMakeLists.txt.
function(shell_add_all_subdirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# shell_add_test(NAME name SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS l] [TIMEOUT s])
# One GoogleTest binary registered as one ctest test, run from its build folder.
function(shell_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${T_NAME} PRIVATE
    SHELL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" SHELL_BINARY_DIR="${CMAKE_BINARY_DIR}"
    SHELL_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_brief=1)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
  # Tests labelled tsan are what the ThreadSanitizer build builds (target tsan_tests) and runs.
  if("tsan" IN_LIST T_LABELS AND TARGET tsan_tests)
    add_dependencies(tsan_tests ${T_NAME})
  endif()
endfunction()

# shell_add_bench(NAME name SOURCES a.cpp LIBS lib1)
function(shell_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
  target_compile_definitions(${B_NAME} PRIVATE SHELL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endfunction()

# shell_library(NAME lib [DEPS ...] [LUA_DEPS ...] [SOURCES_DIR dir])
# Builds `lib` from every .cpp in this folder except the Lua-export twins (*_lua.cpp), and, when
# there are twins, `lib_lua` from them (linked to `lib`, luakit and LUA_DEPS). New files join the
# build on the next configure, so folders shared by several people need no edits here.
function(shell_library)
  cmake_parse_arguments(L "" "NAME" "DEPS;LUA_DEPS" ${ARGN})
  file(GLOB all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(core_sources "")
  set(lua_sources "")
  foreach(src IN LISTS all_sources)
    if(src MATCHES "_lua\\.cpp$")
      list(APPEND lua_sources ${src})
    else()
      list(APPEND core_sources ${src})
    endif()
  endforeach()
  if(core_sources)
    add_library(${L_NAME} STATIC ${core_sources})
    target_link_libraries(${L_NAME} PUBLIC ${L_DEPS} Threads::Threads)
  else()
    add_library(${L_NAME} INTERFACE)
    target_link_libraries(${L_NAME} INTERFACE ${L_DEPS})
  endif()
  if(lua_sources)
    add_library(${L_NAME}_lua STATIC ${lua_sources})
    target_link_libraries(${L_NAME}_lua PUBLIC ${L_NAME} luakit ${L_LUA_DEPS})
  endif()
endfunction()

# shell_add_tests_glob(LIBS ... [PREFIX p] [TIMEOUT s] [LABELS l] [THREAD_TESTS stem...])
# Every test_*.cpp in this folder becomes its own test binary `<prefix>_<file>`; helpers
# (files not named test_*.cpp) in the folder are compiled into each of them. The files named in
# THREAD_TESTS (without .cpp) also get the label tsan.
function(shell_add_tests_glob)
  cmake_parse_arguments(G "" "PREFIX;TIMEOUT" "LIBS;LABELS;THREAD_TESTS" ${ARGN})
  if(NOT G_PREFIX)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" G_PREFIX "${rel}")
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(REMOVE_ITEM support ${tests} "")
  foreach(t IN LISTS tests)
    get_filename_component(stem ${t} NAME_WE)
    set(args NAME ${G_PREFIX}_${stem} SOURCES ${t} ${support} LIBS ${G_LIBS})
    if(G_TIMEOUT)
      list(APPEND args TIMEOUT ${G_TIMEOUT})
    endif()
    set(labels ${G_LABELS})
    if(stem IN_LIST G_THREAD_TESTS)
      list(APPEND labels tsan)
    endif()
    if(labels)
      list(APPEND args LABELS ${labels})
    endif()
    shell_add_test(${args})
  endforeach()
endfunction()

# shell_link_component_types(target)
# Links every library whose component types the player knows by name. The types register
# explicitly at start-up (shell::RegisterShellTypes, which the program calls), so the libraries
# link as usual: no type depends on the linker keeping a file. Programs that must know every type
# by name (the player, the content packer) use it. Add component libraries (and their *_lua
# twins) to the list, lower layers last.
set(SHELL_COMPONENT_LIBS
  shell_app shell_boot_lua shell_boot shell_debug shell_samples_scroll shell_ui_scroll_samples shell_xcodeproj shell_ui_scroll_lua shell_ui_scroll shell_ui_widgets_lua shell_ui_widgets shell_platform shell_net shell_assets shell_util shell_scripting shell_ios shell_framework shell_native
  kits engine_imgui engine_ui engine)
function(shell_link_component_types target)
  foreach(lib IN LISTS SHELL_COMPONENT_LIBS)
    if(TARGET ${lib})
      target_link_libraries(${target} PRIVATE ${lib})
    endif()
  endforeach()
endfunction()
