# Opt-in (PROJECT_CODE_ORDER, off by default): optimised programs keep the functions a post runs
# together, in the order of cmake/hot-code.txt, linked with gold. What it gains, how the list is
# made again (scripts/order-hot-code) and what it costs are in docs/PERFORMANCE.md. A stale list
# only spreads the code out again; names that no longer exist are skipped.
option(PROJECT_CODE_ORDER "Place the functions a post runs together (optimised builds, gold)" OFF)
set(PROJECT_HOT_CODE "${CMAKE_SOURCE_DIR}/cmake/hot-code.txt" CACHE FILEPATH
  "The functions placed together, one section name a line")

set(project_orders_code OFF)
if(PROJECT_CODE_ORDER)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=gold;LINKER:--section-ordering-file,${PROJECT_HOT_CODE}"
    PROJECT_LINKER_ORDERS_CODE)
  if(NOT EXISTS "${PROJECT_HOT_CODE}")
    message(FATAL_ERROR "PROJECT_CODE_ORDER: ${PROJECT_HOT_CODE} is missing")
  elseif(NOT PROJECT_LINKER_ORDERS_CODE)
    message(FATAL_ERROR "PROJECT_CODE_ORDER needs the gold linker (binutils)")
  endif()
  set(project_orders_code ON)
  # Each function in its own section, so the linker can place it; with link-time optimisation
  # the code is generated when linking, so that is where the sections are asked for too.
  set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  add_compile_options("$<${optimised}:-ffunction-sections>")
  add_link_options("$<${optimised}:-ffunction-sections;-fuse-ld=gold;-Wl,--section-ordering-file,${PROJECT_HOT_CODE}>")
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
