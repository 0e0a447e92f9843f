# Where optimised code lies. A post of a record runs a few hundred functions once each, and every
# post starts from cold caches (it sleeps on the server's reply while the kernel's network path
# runs), so what it costs depends on how many code lines and pages it touches as much as on how
# many instructions it runs. Optimised builds compile each function into its own section and the
# linker (gold, part of binutils) places the functions listed in cmake/hot-code.txt together, in
# the list's order, in one run of the code: a post then runs its code from about 60 pages instead
# of about 180. scripts/order-hot-code rewrites the list from a profile of the post
# benchmark. Names the list holds that no longer exist are skipped, so a stale list only spreads
# the code out again.
option(PROJECT_CODE_ORDER "Place the functions a post runs together (optimised builds)" ON)

set(PROJECT_HOT_CODE "${CMAKE_SOURCE_DIR}/cmake/hot-code.txt" CACHE FILEPATH
  "The functions placed together, one section name a line")
set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")

set(project_orders_code OFF)
if(PROJECT_CODE_ORDER AND NOT EXISTS "${PROJECT_HOT_CODE}")
  message(STATUS "${PROJECT_HOT_CODE} is missing: optimised code keeps the compiler's order")
elseif(PROJECT_CODE_ORDER)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=gold;LINKER:--section-ordering-file,${PROJECT_HOT_CODE}"
    PROJECT_LINKER_ORDERS_CODE)
  if(PROJECT_LINKER_ORDERS_CODE)
    set(project_orders_code ON)
  else()
    message(STATUS "The gold linker is missing: optimised code keeps the compiler's order")
  endif()
endif()

if(project_orders_code)
  add_compile_options("$<${optimised}:-ffunction-sections>")
  add_link_options("$<${optimised}:-fuse-ld=gold;-Wl,--section-ordering-file,${PROJECT_HOT_CODE}>")
endif()

# Programs link again when the list changes. Called once, after every folder is added.
function(project_hot_code_depends dir)
  if(NOT project_orders_code)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${PROJECT_HOT_CODE}")
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    project_hot_code_depends(${subdir})
  endforeach()
endfunction()
