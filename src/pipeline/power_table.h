// Tables of x to the power n, for shininess and spot exponents.
#pragma once

#include <array>
#include <cstdint>

#include "base/processor.h"

namespace zephrel {

struct GLContext;

struct PowerTable {
  static constexpr int size = 256;

  int32_t refcount;  // changed atomically: a shared display list may hold a table of another context's
  float exponent;
  float threshold;  // below it the power counts as 0
  float scale;      // entries for each unit above the threshold
  std::array<float, size> entries;

  // For an x that is not below the threshold.
  float power(float x, const SinglePrecisionScope& precision) const {
    return power_above_threshold(x - threshold, precision);
  }
  // For the amount, not negative, by which x lies above the threshold.
  float power_above_threshold(float above, const SinglePrecisionScope& precision) const {
    const int32_t index = precision.truncate(above * scale + 0.5f);
    return static_cast<uint32_t>(index) < size ? entries[index] : 1;
  }
};

// A context's tables by increasing exponent; it holds a reference to each.
struct PowerTableCache {
  PowerTable** tables;
  int count;
  int capacity;
};

// Null means out of memory. The first lends a table until the cache is next asked; the second gives a reference.
PowerTable* power_table_find(GLContext* gc, float exponent);
PowerTable* power_table_get(GLContext* gc, float exponent);
void power_table_release(GLContext* gc, PowerTable* table);

// Makes `held` another reference to `table`, after dropping the one that it was.
void power_table_hold(GLContext* gc, PowerTable*& held, PowerTable* table);

// Makes `held` the table of `exponent`. When there is no memory for it, records that and puts the exponent back.
void power_table_follow(GLContext* gc, PowerTable*& held, float& exponent);

void power_tables_free(GLContext* gc);

}  // namespace zephrel
