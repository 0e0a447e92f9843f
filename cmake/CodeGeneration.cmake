# How optimised code is generated and linked. Programs stay position-independent, as the
# compiler makes them, so that their image's address is randomised: position-dependent code ran
# about 2.6% fewer instructions a post but showed no gain in CPU time beyond the noise.
set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")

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
