# How optimised code is generated and linked. Programs stay position-independent, as the
# compiler makes them, so that their image's address is randomised (position-dependent code
# showed no gain in CPU time beyond the noise; docs/PERFORMANCE.md).
set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")

# Link-time optimisation inlines across sources, for the program and the benchmarks: a post runs
# fewer instructions and less client CPU (docs/PERFORMANCE.md). Such a program generates the
# libraries' code again when it links, which takes seconds to minutes instead of under one, so
# test programs link the libraries' ordinary code instead: optimised libraries carry both (fat
# objects), and test programs' own sources carry only ordinary code. Debug, sanitizer and fuzz
# builds, and so the test command, do without it; so does scripts/run, where a person would not
# feel what it gains but would wait for it. PROJECT_LTO_JOBS caps the compiler processes of one
# link (auto: one per processor).
option(PROJECT_LTO "Optimise the program and benchmarks at link time (optimised builds)" ON)
set(PROJECT_LTO_JOBS auto CACHE STRING "Compiler processes of one link-time optimisation")
set(project_lto OFF)
if(PROJECT_LTO AND NOT (SANITIZE OR TSAN OR FUZZ))
  set(project_lto ON)
endif()

# Compiles <target>'s sources with link-time code beside the ordinary code (libraries).
function(project_link_time_objects target)
  if(project_lto)
    target_compile_options(${target} PRIVATE "$<${optimised}:-flto=${PROJECT_LTO_JOBS};-ffat-lto-objects>")
  endif()
endfunction()

# Compiles and links <target> with link-time optimisation where the build has it on.
function(project_link_time_optimised target)
  if(project_lto)
    target_compile_options(${target} PRIVATE "$<${optimised}:-flto=${PROJECT_LTO_JOBS}>")
    target_link_options(${target} PRIVATE "$<${optimised}:-flto=${PROJECT_LTO_JOBS}>")
  endif()
endfunction()

# Links <target> from the libraries' ordinary code (the linker would otherwise optimise the
# objects that carry link-time code all the same).
function(project_link_plainly target)
  if(project_lto)
    target_link_options(${target} PRIVATE "$<${optimised}:-fno-lto>")
  endif()
endfunction()
