# Where optimised code and data lie. A post of a record runs a few hundred functions once each, and
# every post starts from cold caches (it sleeps on the server's reply while the kernel's network
# path runs), so what it costs depends on how many code and data lines and pages it touches as
# much as on how many instructions it runs. Optimised builds compile each function and each
# variable (vtable, type info, jump table, static) into its own section, and the linker (gold, part
# of binutils) places the sections listed in cmake/hot-code.txt together, in the list's order, at
# the end of the part of the program each belongs to (code, read-only data, relocated read-only
# data, data, zeroed data): a post then runs its code from about 60 pages instead of about 180 and
# reads the program's own data from about 16 pages instead of about 33. Merged strings and
# constants cannot be placed one by one and stay where the linker puts them.
# scripts/order-hot-code rewrites the list from a profile and a memory trace of the post
# benchmark. Names the list holds that no longer exist are skipped, so a stale list only spreads
# the code and data out again.
option(PROJECT_CODE_ORDER "Place the code and data a post uses together (optimised builds)" ON)

set(PROJECT_HOT_CODE "${CMAKE_SOURCE_DIR}/cmake/hot-code.txt" CACHE FILEPATH
  "The code and data sections placed together, one section name a line")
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
  add_compile_options("$<${optimised}:-ffunction-sections;-fdata-sections>")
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
