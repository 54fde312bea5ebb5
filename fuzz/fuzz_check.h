#pragma once

#include <cstdio>
#include <cstdlib>

// A property the fuzzed code must keep: a broken one stops the run with its place, and
// libFuzzer saves the input that broke it.
#define FUZZ_CHECK(condition)                                                                   \
    do {                                                                                        \
        if (!(condition)) {                                                                     \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                       \
        }                                                                                       \
    } while (false)
