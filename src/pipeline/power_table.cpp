// Building and caching the power tables.
#include "pipeline/power_table.h"

#include <algorithm>
#include <atomic>
#include <span>

#include "base/math.h"
#include "gl/memory.h"

namespace zephrel {

namespace {

// Builds 256-entry tables of x to a fixed power and shares them through a per-context cache sorted
// by exponent. A lookup is a binary search; a miss makes room, builds the table and inserts it in
// order. The cache owns one reference to each table, so a count of 1 means nobody else holds it
// and it may be evicted.
constexpr int cache_target = 32;  // more are kept only while all are in use
constexpr int cache_growth = 6;

std::atomic_ref<int32_t> references(PowerTable* table) { return std::atomic_ref(table->refcount); }
std::span<PowerTable*> tables_of(const PowerTableCache& cache) {
  return {cache.tables, static_cast<size_t>(cache.count)};
}

// The count starts at 1 for the cache's own reference.
PowerTable* build_table(GLContext* gc, float exponent) {
  constexpr double negligible = 0.0007;
  PowerTable* table = allocate<PowerTable>(gc);
  if (!table) return nullptr;
  // Solves x^n = 0.0007 for x: exponent 2 gives about 0.0265. Exponent 0 is set apart to avoid
  // dividing by zero.
  const double threshold = exponent == 0 ? 0 : math::pow(negligible, 1.0 / exponent);
  // Maps the threshold to entry 0 and x = 1 to entry 255.
  const double scale = (PowerTable::size - 1) / (1 - threshold);
  table->refcount = 1;
  table->exponent = exponent;
  table->threshold = static_cast<float>(threshold);
  table->scale = static_cast<float>(scale);
  for (int i = 0; i < PowerTable::size; ++i) {
    table->entries[i] = static_cast<float>(math::pow(threshold + i / scale, double{exponent}));
  }
  return table;
}

void evict_unused_table(GLContext* gc, PowerTableCache& cache) {
  const std::span tables = tables_of(cache);
  const auto unused = std::ranges::find_if(tables, [](PowerTable* table) { return references(table) == 1; });
  if (unused == tables.end()) return;
  power_table_release(gc, *unused);
  // Closes the gap over the freed pointer and keeps the order that the search needs.
  std::copy(unused + 1, tables.end(), unused);
  --cache.count;
}

bool make_room(GLContext* gc, PowerTableCache& cache) {
  // Evicts at most one table, and if all are in use the array grows past the target.
  if (cache.count >= cache_target) evict_unused_table(gc, cache);
  if (cache.count < cache.capacity) return true;
  void* grown = gc->services.realloc(gc, cache.tables, (cache.capacity + cache_growth) * sizeof(PowerTable*));
  if (!grown) return false;
  cache.tables = static_cast<PowerTable**>(grown);
  cache.capacity += cache_growth;
  return true;
}

PowerTable** place_of(const PowerTableCache& cache, float exponent) {
  return std::ranges::lower_bound(cache.tables, cache.tables + cache.count, exponent, {}, &PowerTable::exponent);
}

}  // namespace

PowerTable* power_table_find(GLContext* gc, float exponent) {
  PowerTableCache& cache = gc->derived_lighting.power_tables;
  PowerTable** place = place_of(cache, exponent);
  if (place != cache.tables + cache.count && (*place)->exponent == exponent) return *place;

  PowerTable* table = make_room(gc, cache) ? build_table(gc, exponent) : nullptr;
  if (!table) return nullptr;
  // Searched again because eviction shifts the entries and growth may move the array.
  place = place_of(cache, exponent);
  std::copy_backward(place, cache.tables + cache.count, cache.tables + cache.count + 1);
  ++cache.count;
  return *place = table;
}

PowerTable* power_table_get(GLContext* gc, float exponent) {
  PowerTable* table = power_table_find(gc, exponent);
  if (table) ++references(table);
  return table;
}

void power_table_release(GLContext* gc, PowerTable* table) {
  if (table && --references(table) == 0) deallocate(gc, table);
}

void power_table_hold(GLContext* gc, PowerTable*& held, PowerTable* table) {
  // Taken before the old reference is dropped, so a table already held does not reach 0 and get
  // freed.
  ++references(table);
  power_table_release(gc, std::exchange(held, table));
}

void power_table_follow(GLContext* gc, PowerTable*& held, float& exponent) {
  if (held->exponent == exponent) return;
  if (PowerTable* table = power_table_find(gc, exponent)) return power_table_hold(gc, held, table);
  // Puts the exponent back in step with the held table.
  exponent = held->exponent;
  gl_record_error(GL_OUT_OF_MEMORY);
}

void power_tables_free(GLContext* gc) {
  PowerTableCache& cache = gc->derived_lighting.power_tables;
  // Drops only the cache's references; a table held elsewhere outlives the cache.
  for (PowerTable* table : tables_of(cache)) power_table_release(gc, table);
  deallocate(gc, cache.tables);
  cache = {};
}

}  // namespace zephrel
