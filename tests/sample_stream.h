#pragma once
#include <cstdint>

namespace lumora {

// A fixed stream of 64-bit values (splitmix64) for the tests that check a
// large sample: the same values on every run and every build.
struct SampleStream {
  std::uint64_t state;
  std::uint64_t Next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    return z ^ (z >> 31);
  }
};

}  // namespace lumora
