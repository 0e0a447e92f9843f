// How many allocations the program has made: a bench reads it before and after a piece of work
// to show what that work allocates. Linked only into the benches that print the figure, because
// it replaces the global operator new.
#pragma once

long AllocationCount();
