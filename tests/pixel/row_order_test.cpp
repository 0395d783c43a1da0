// The order of an overlapping copy's rows, over far more geometries than whole pictures could afford.
#include "pixel/row_order.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace zephrel {
namespace {

TEST(RowOrder, NoRowIsOverwrittenBeforeItIsRead) {
  // The highest row read is 7 + 11 = 18, so sources stay within the buffer of 24.
  constexpr int rows = 24, bottom = 7;
  for (int height : {1, 2, 5, 12}) {
    for (int eighths = -26; eighths <= 26; ++eighths) {
      // Steps of 0.375 are exact in binary, so the positions do not drift over the loop.
      for (float raster = -12; raster < 40; raster += 0.375f) {
        const ZoomAxis axis{raster, eighths / 8.0f, {0, height}, {2, rows - 1}};
        if (axis.count() == 0) continue;
        std::vector<int> buffer(rows);
        // Rows start out holding their own numbers, so a value tells which row it was read from.
        std::iota(buffer.begin(), buffer.end(), 0);
        std::vector<int> expected = buffer;
        int written = 0;
        const auto write = [](std::vector<int>& into, const Band& band, int value) {
          std::fill(&into[band.rows.first], &into[band.rows.end], value);
          return band.rows.size();
        };
        // The expected picture takes its values from the row numbers, not from a buffer being
        // overwritten, so order plays no part in it.
        for (int i = 0; i < axis.band_count(); ++i) write(expected, axis.band(i), bottom + axis.band(i).source);

        copy_pixels_ordered(axis, bottom, [&](const Band& band, const Band* partner) {
          // A band may cover the row that its partner reads, so that row is fetched before the
          // first write.
          const int held = partner ? buffer[bottom + partner->source] : 0;
          written += write(buffer, band, buffer[bottom + band.source]);
          if (partner) written += write(buffer, *partner, held);
        });
        ASSERT_EQ(buffer, expected) << height << " rows at " << raster << ", zoom " << eighths << "/8";
        // Catches bands that are left out or delivered twice, even where the rows would come out
        // the same.
        ASSERT_EQ(written, axis.count());
      }
    }
  }
}

}  // namespace
}  // namespace zephrel
