// Tables that are written in the order that reads best and searched by token.
#pragma once

#include <algorithm>
#include <array>

#include "gl/api/types.h"

namespace zephrel {

template <class Row, size_t N>
consteval std::array<Row, N> sorted_by_name(std::array<Row, N> rows) {
  std::ranges::sort(rows, {}, &Row::name);
  return rows;
}

template <class Row, size_t N>
constexpr const Row* find_by_name(const std::array<Row, N>& sorted_rows, GLenum name) {
  const auto row = std::ranges::lower_bound(sorted_rows, name, {}, &Row::name);
  return row != sorted_rows.end() && row->name == name ? &*row : nullptr;
}

}  // namespace zephrel
