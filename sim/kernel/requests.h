// The records of the private escape, as the functions that serve it see them.
#pragma once

#include <array>
#include <cstdint>

namespace zsim {

using Arguments = std::array<uint32_t, 6>;  // from word 4 of the input on
using Answer = std::array<uint32_t, 8>;

// Request 116. False for one that breaks the rules, which is a fault.
bool serve_heap_request(const Arguments& arguments, Answer& answer);

// Does the part of the request that gives memory back, if it has one.
void serve_refused_heap_request(const Arguments& arguments);

// Reports the fault and answers false.
bool reject_request(const char* why);

}  // namespace zsim
