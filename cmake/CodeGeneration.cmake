# How optimised code is generated and linked. Every library is static and linked into programs,
# never into a shared object, so nothing needs to be position-independent. Position-dependent
# code holds the addresses of functions, globals and vtables as constants: the compiler's check
# of which override a virtual call reaches compares with a constant, with no address computed
# (and no register saved) before the common case leaves; and the program's own vtables need no
# relocation at start-up, so they lie in read-only data with the other constants. A post runs
# about 2.6% fewer instructions, but no gain in CPU time showed beyond the noise. The price is
# that the program's own image always loads at the same address (its stack, heap and libraries
# still move), so it is off: the program keeps its image's address randomisation. Debug builds,
# sanitizer builds (ThreadSanitizer wants a position-independent program) and the fuzz targets
# keep the compiler's default in any case.
option(PROJECT_POSITION_DEPENDENT "Build optimised programs position-dependent" OFF)

set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")

if(PROJECT_POSITION_DEPENDENT AND NOT (SANITIZE OR TSAN OR FUZZ))
  add_compile_options("$<${optimised}:-fno-pie>")
  add_link_options("$<${optimised}:-no-pie>")
endif()

# Link-time optimisation inlines across sources: a post runs about 2.6% fewer instructions and
# clearly less client CPU (in alternating runs against the same code without it, lower in five
# of six pairs, about a tenth less). Every program then generates the libraries' code again when
# it links, so a link takes seconds to minutes instead of under one; Debug, sanitizer and fuzz
# builds, and so the test command, do without it. The function names the linker orders by change
# (the compiler merges and clones functions), so cmake/hot-code.txt is written for this build
# (scripts/order-hot-code uses the same options); a build with it off only meets a looser list.
# The code is generated at link time, so that is where each function is given its own section
# for the ordering.
# PROJECT_LTO_JOBS caps the compiler processes of one link (auto: one per processor).
option(PROJECT_LTO "Optimise optimised programs at link time" ON)
set(PROJECT_LTO_JOBS auto CACHE STRING "Compiler processes of one link-time optimisation")
if(PROJECT_LTO AND NOT (SANITIZE OR TSAN OR FUZZ))
  add_compile_options("$<${optimised}:-flto=${PROJECT_LTO_JOBS}>")
  add_link_options("$<${optimised}:-flto=${PROJECT_LTO_JOBS};-ffunction-sections>")
endif()
