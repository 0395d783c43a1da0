// The cluster fit: the line through a block's colours, and the place of each sample on it, with the least error.
#include "texture/block_fit.h"

#include <algorithm>

#include "base/math.h"

namespace zephrel {
namespace {

constexpr int max_rounds = 20;
constexpr float same_color_tolerance = 1.0f / 2048;

// Weighted samples about their mean.
struct Cloud {
  int count;
  Color3 mean;
  Color3 points[block_texels];
};

// Each point belongs to one of steps + 1 evenly spaced colours from `first` to `second`.
struct Clustering {
  int steps;
  std::array<uint8_t, block_texels> cluster;
  Color3 first, second;
};

// All that least squares needs to know of a clustering. As the points sum to zero, these three will do.
struct ClusterSums {
  int clusters = 0, squares = 0;
  Color3 moment{};

  void add(int cluster, Color3 point) {
    clusters += cluster;
    squares += cluster * cluster;
    moment = moment + point * float(cluster);
  }

  void move(int from, int to, Color3 point) {
    clusters += to - from;
    squares += to * to - from * from;
    moment = moment + point * float(to - from);
  }

  // Count times the variance of the cluster numbers; 0 when all points share a cluster.
  float spread(int count) const { return float(squares * count - clusters * clusters) / float(count); }

  // By how much the best line for these clusters lowers the squared error of the mean alone.
  float gain(int count) const { return spread(count) > 0 ? dot(moment, moment) / spread(count) : 0; }
};

Cloud weigh_and_centre(const BlockSamples& samples) {
  Cloud cloud{samples.count, {}, {}};
  for (int i = 0; i < cloud.count; ++i) {
    for (int c = 0; c < 3; ++c) cloud.points[i][c] = samples.colors[i][c] * (channel_weights[c] / 255);
    cloud.mean = cloud.mean + cloud.points[i];
  }
  cloud.mean = cloud.mean * (1 / float(cloud.count));
  for (int i = 0; i < cloud.count; ++i) cloud.points[i] = cloud.points[i] - cloud.mean;
  return cloud;
}

bool is_single_color(const Cloud& cloud) {
  return std::all_of(cloud.points, cloud.points + cloud.count, [&](Color3 point) {
    const Color3 d = point - cloud.points[0];
    return std::max({d[0], -d[0], d[1], -d[1], d[2], -d[2]}) < same_color_tolerance;
  });
}

Rgb8 mean_color(const BlockSamples& samples) {
  Rgb8 mean;
  for (int c = 0; c < 3; ++c) {
    int sum = samples.count / 2;
    for (int i = 0; i < samples.count; ++i) sum += samples.colors[i][c];
    mean[c] = uint8_t(sum / samples.count);
  }
  return mean;
}

// Power iteration. At this trace the largest eigenvalue lies between 7/6 and 3.5, so four squarings stay in range.
Color3 block_principal_axis(const Cloud& cloud) {
  constexpr float trace = 3.5f;
  std::array<Color3, 3> m{};
  for (int i = 0; i < cloud.count; ++i) {
    for (int r = 0; r < 3; ++r) m[r] = m[r] + cloud.points[i] * cloud.points[i][r];
  }
  for (int round = 0; round < 3; ++round) {
    const float scale = trace / (m[0][0] + m[1][1] + m[2][2]);
    for (Color3& row : m) row = row * scale;
    for (int squaring = 0; squaring < 4; ++squaring) {
      const auto old = m;
      for (int r = 0; r < 3; ++r) m[r] = {dot(old[r], old[0]), dot(old[r], old[1]), dot(old[r], old[2])};
    }
  }
  int largest = 0;
  for (int r = 1; r < 3; ++r) {
    if (m[r][r] > m[largest][largest]) largest = r;
  }
  return m[largest] * (1 / math::sqrt(dot(m[largest], m[largest])));
}

// Gives each point the nearest colour on the line; false when none changed its cluster.
bool assign_clusters(const Cloud& cloud, Clustering& fit) {
  const Color3 direction = fit.second - fit.first;
  const float interval = dot(direction, direction) / float(fit.steps);
  const auto before = fit.cluster;
  for (int i = 0; i < cloud.count; ++i) {
    const float projection = dot(cloud.points[i] - fit.first, direction);
    uint8_t cluster = 0;
    while (cluster < fit.steps && projection > (cluster + 0.5f) * interval) ++cluster;
    fit.cluster[i] = cluster;
  }
  return fit.cluster != before;
}

ClusterSums sum_clusters(const Cloud& cloud, const Clustering& fit) {
  ClusterSums sums;
  for (int i = 0; i < cloud.count; ++i) sums.add(fit.cluster[i], cloud.points[i]);
  return sums;
}

// False, with the line as it was, when all points share a cluster.
bool solve_endpoints(const Cloud& cloud, const ClusterSums& sums, Clustering& fit) {
  const float spread = sums.spread(cloud.count);
  if (spread <= 0) return false;
  const Color3 step = sums.moment * (1 / spread);
  fit.first = step * (-float(sums.clusters) / float(cloud.count));
  fit.second = fit.first + step * float(fit.steps);
  return true;
}

// Nearest-colour assignment stops at clusterings that one point's move still improves, because the move also
// turns the line. Tries the outermost point of each cluster in either direction, and keeps the first that helps.
bool move_boundary_point(const Cloud& cloud, const ClusterSums& sums, Clustering& fit) {
  constexpr float worthwhile = 1.00001f;
  const float gain = sums.gain(cloud.count) * worthwhile;
  const Color3 direction = fit.second - fit.first;
  for (int way : {1, -1}) {
    std::array<int, 4> outermost{-1, -1, -1, -1};
    std::array<float, 4> reach{};
    for (int i = 0; i < cloud.count; ++i) {
      const float projection = dot(cloud.points[i], direction) * float(way);
      const int cluster = fit.cluster[i];
      if (outermost[cluster] >= 0 && projection <= reach[cluster]) continue;
      outermost[cluster] = i;
      reach[cluster] = projection;
    }
    for (int from = 0; from <= fit.steps; ++from) {
      const int point = outermost[from], to = from + way;
      if (point < 0 || to < 0 || to > fit.steps) continue;
      ClusterSums moved = sums;
      moved.move(from, to, cloud.points[point]);
      if (moved.gain(cloud.count) <= gain) continue;
      fit.cluster[point] = uint8_t(to);
      return true;
    }
  }
  return false;
}

void block_cluster_fit(const Cloud& cloud, Clustering& fit) {
  for (int round = 0; round < max_rounds; ++round) {
    const ClusterSums sums = sum_clusters(cloud, fit);
    if (!solve_endpoints(cloud, sums, fit)) return;
    if (!assign_clusters(cloud, fit) && !move_boundary_point(cloud, sums, fit)) return;
  }
}

// Pins an endpoint that left the channel's range to its edge, and solves for the other one. False when both fit.
bool bound_channel(const Cloud& cloud, int channel, Clustering& fit) {
  const float low = -cloud.mean[channel], high = low + channel_weights[channel];
  float& first = fit.first[channel];
  float& second = fit.second[channel];
  const float first_excess = std::max(low - first, first - high), second_excess = std::max(low - second, second - high);
  if (first_excess <= 0 && second_excess <= 0) return false;

  const bool pin_first = first_excess > second_excess;
  float& pinned = pin_first ? first : second;
  float& loose = pin_first ? second : first;
  pinned = std::clamp(pinned, low, high);
  float moment = 0, squares = 0;
  for (int i = 0; i < cloud.count; ++i) {
    const float share = float(pin_first ? fit.cluster[i] : fit.steps - fit.cluster[i]) / float(fit.steps);
    moment += share * (cloud.points[i][channel] - pinned);
    squares += share * share;
  }
  loose = std::clamp(squares > 0 ? pinned + moment / squares : loose, low, high);
  return true;
}

bool bound_endpoints(const Cloud& cloud, Clustering& fit) {
  bool bounded = false;
  for (int channel = 0; channel < 3; ++channel) bounded |= bound_channel(cloud, channel, fit);
  return bounded;
}

void block_cluster_fit_bounded(const Cloud& cloud, Clustering& fit) {
  for (int round = 0; round < max_rounds && assign_clusters(cloud, fit); ++round) {
    if (!solve_endpoints(cloud, sum_clusters(cloud, fit), fit)) return;
    bound_endpoints(cloud, fit);
  }
}

// The line along the principal axis from the lowest point to the highest.
Clustering span_axis(const Cloud& cloud) {
  const Color3 axis = block_principal_axis(cloud);
  float lowest = 0, highest = 0;
  for (int i = 0; i < cloud.count; ++i) {
    lowest = std::min(lowest, dot(cloud.points[i], axis));
    highest = std::max(highest, dot(cloud.points[i], axis));
  }
  return {3, {}, axis * lowest, axis * highest};
}

bool has_empty_cluster(const Cloud& cloud, const Clustering& fit) {
  uint32_t used = 0;
  for (int i = 0; i < cloud.count; ++i) used |= 1u << fit.cluster[i];
  return used != (2u << fit.steps) - 1;
}

FittedLine fit_line(const Cloud& cloud, Clustering& fit) {
  assign_clusters(cloud, fit);
  block_cluster_fit(cloud, fit);
  if (bound_endpoints(cloud, fit)) block_cluster_fit_bounded(cloud, fit);
  return {fit.first + cloud.mean, fit.second + cloud.mean, fit.steps == 3,
          fit.steps == 3 && !has_empty_cluster(cloud, fit)};
}

}  // namespace

CompressedColorBlock block_fit_colours(const BlockSamples& samples, bool allow_three_colors) {
  const Cloud cloud = weigh_and_centre(samples);
  if (is_single_color(cloud)) {
    return block_pack(samples, block_fit_single_colour(mean_color(samples), allow_three_colors));
  }
  QuantisedLine best = no_line;
  Clustering fit = span_axis(cloud);
  const FittedLine line = fit_line(cloud, fit);
  block_choose_quantised(samples, line, allow_three_colors, best);
  if (allow_three_colors && !line.needs_four_colors) {
    fit.steps = 2;
    block_choose_quantised(samples, fit_line(cloud, fit), allow_three_colors, best);
  }
  return block_pack(samples, best);
}

}  // namespace zephrel
