// Formats, types, store modes and the pixel transfer, against an encoder and a decoder of the test's own.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "support/pixels.h"

namespace {

using Rgba = std::array<double, 4>;

// The letters give the order of the components in memory. Image keeps a reference to its Format
// and Type, so both must outlive it.
struct Format {
  GLenum name;
  std::string channels;  // L stands for luminance
};
// The order matters: fill_corner() takes entry 6 as GL_RGBA.
const Format formats[] = {{GL_RED, "R"},       {GL_GREEN, "G"},           {GL_BLUE, "B"},
                          {GL_ALPHA, "A"},     {GL_RGB, "RGB"},           {GL_BGR_EXT, "BGR"},
                          {GL_RGBA, "RGBA"},   {GL_ABGR_EXT, "ABGR"},     {GL_BGRA_EXT, "BGRA"},
                          {GL_LUMINANCE, "L"}, {GL_LUMINANCE_ALPHA, "LA"}};

struct Type {
  GLenum name;
  int size;
  double one;                    // the number that means 1.0
  std::vector<int> fields = {};  // of a packed type, from the top bit down
};
// The seven plain types must stay ahead of the packed ones, since the stencil and depth tests pick
// from the first seven by index, and entry 0 must stay GL_UNSIGNED_BYTE. The zero in packed types
// is unused, as one() works from their fields.
const Type types[] = {{GL_UNSIGNED_BYTE, 1, 255},
                      {GL_BYTE, 1, 127},
                      {GL_UNSIGNED_SHORT, 2, 65535},
                      {GL_SHORT, 2, 32767},
                      {GL_UNSIGNED_INT, 4, 4294967295.0},
                      {GL_INT, 4, 2147483647},
                      {GL_FLOAT, 4, 1},
                      {GL_UNSIGNED_BYTE_3_3_2_EXT, 1, 0, {3, 3, 2}},
                      {GL_UNSIGNED_SHORT_4_4_4_4_EXT, 2, 0, {4, 4, 4, 4}},
                      {GL_UNSIGNED_SHORT_5_5_5_1_EXT, 2, 0, {5, 5, 5, 1}},
                      {GL_UNSIGNED_INT_8_8_8_8_EXT, 4, 0, {8, 8, 8, 8}},
                      {GL_UNSIGNED_INT_10_10_10_2_EXT, 4, 0, {10, 10, 10, 2}}};

constexpr int width = 5, height = 3;
// Fills the memory around the pixels, so that a stray write shows up in only_pixels_written().
constexpr uint8_t untouched = 0xA5;

// An image in memory. An awkward one uses every store mode, and begins at an odd address.
class Image {
 public:
  // Also sets the store modes in OpenGL for both directions and leaves them in force, so the image
  // made last decides how memory is read and written. The size of a pixel depends on format and
  // type, which are therefore declared ahead of the private members.
  Image(const Format& format, const Type& type, bool awkward)
      : format(format), type(type), awkward_(awkward), pixel_size_(type.size * (packed() ? 1 : components())) {
    // Repeats OpenGL's row padding. For three-byte pixels, an awkward row of 9 takes 27 bytes,
    // rounded up to 32, and a plain row of 5 takes 15, rounded up to 16.
    stride_ = awkward ? (9 * pixel_size_ + 7) / 8 * 8 : (width * pixel_size_ + 3) / 4 * 4;
    // Leaves room for the odd first byte, the two skipped rows and a spare row after the image.
    bytes_.assign(1 + stride_ * (height + 3), untouched);
    // The pack names follow the unpack names at a constant distance, so one offset serves all five
    // modes.
    for (GLenum pack : {0, GL_PACK_SWAP_BYTES - GL_UNPACK_SWAP_BYTES}) {
      glPixelStorei(pack + GL_UNPACK_SWAP_BYTES, awkward);
      glPixelStorei(pack + GL_UNPACK_ROW_LENGTH, awkward ? 9 : 0);
      glPixelStorei(pack + GL_UNPACK_SKIP_PIXELS, awkward ? 3 : 0);
      glPixelStorei(pack + GL_UNPACK_SKIP_ROWS, awkward ? 2 : 0);
      glPixelStorei(pack + GL_UNPACK_ALIGNMENT, awkward ? 8 : 4);
    }
  }

  // The start of the whole memory, not of the first pixel: OpenGL applies the skipped rows and
  // pixels itself, while offset() adds them for the test.
  void* data() { return &bytes_[awkward_]; }
  int components() const { return format.channels.size(); }
  // The gap between neighbouring values, 1 / 255 for an unsigned byte, used as the tolerance when
  // reading. Floats have no such gap.
  double step(int c) const { return type.name == GL_FLOAT ? 0 : 1 / one(c); }

  // The word isn't sign-extended, so signed types come out right only for values from zero up.
  double get(int x, int y, int c) const {
    const uint32_t word = load(x, y, c);
    if (type.name == GL_FLOAT) return std::bit_cast<float>(word);
    return (packed() ? word >> shift(c) & uint32_t(one(c)) : word) / one(c);
  }

  void set(int x, int y, int c, double value) {
    uint32_t word = type.name == GL_FLOAT ? std::bit_cast<uint32_t>(float(value)) : std::llround(value * one(c));
    // Channels of a packed pixel share one word, so the other fields are read back and kept. Green
    // 0.5 in 5_5_5_1 rounds to 16 and lands at bit 6, whatever order the channels are set in.
    if (packed()) word = word << shift(c) | (load(x, y, c) & ~(uint32_t(one(c)) << shift(c)));
    for (int i = 0; i < type.size; ++i) bytes_[place(x, y, c, i)] = word >> 8 * i;
  }

  Rgba color(int x, int y) const {
    // Channels that the format lacks keep these values, black and opaque, as OpenGL fills them in
    // when drawing.
    Rgba result{0, 0, 0, 1};
    for (int c = 0; c < components(); ++c) {
      const size_t channel = std::string("RGBA").find(format.channels[c]);
      // A letter outside RGBA makes find() return npos, which is above 4, so luminance goes to
      // red, green and blue together.
      channel < 4 ? result[channel] = get(x, y, c) : result[0] = result[1] = result[2] = get(x, y, c);
    }
    return result;
  }

  // Goes through x, then y, then the channel. As 53 and 101 share no factor, the values 0, 0.53,
  // 0.05 and so on don't repeat within the at most 60 components, and a swapped pixel or channel
  // is noticed.
  void fill() {
    for (int i = 0; i < width * height * components(); ++i) {
      set(i % width, i / width % height, i / (width * height), i * 53 % 101 / 100.0);
    }
  }

  // Paints the pixels over in a copy, after which each byte must hold the filler.
  bool only_pixels_written() const {
    std::vector<uint8_t> rest = bytes_;
    for (int y = 0; y < height; ++y) std::fill_n(&rest[offset(0, y)], width * pixel_size_, untouched);
    return std::ranges::count(rest, untouched) == std::ssize(rest);
  }

  const Format& format;
  const Type& type;

 private:
  bool packed() const { return !type.fields.empty(); }
  double one(int c) const { return packed() ? (1 << type.fields[c]) - 1 : type.one; }
  // Adds up the widths of the fields below this one: in 3_3_2 red sits at bit 5, green at 2 and
  // blue at 0.
  int shift(int c) const { return c == components() - 1 ? 0 : shift(c + 1) + type.fields[c + 1]; }
  int offset(int x, int y) const {
    return awkward_ ? 1 + (y + 2) * stride_ + (x + 3) * pixel_size_ : y * stride_ + x * pixel_size_;
  }
  // The bytes of a plain image run from the lowest up, as on a little-endian machine, and swapping
  // reverses them. A packed pixel is swapped as one word, so its channels all have the same place.
  int place(int x, int y, int c, int byte) const {
    return offset(x, y) + (packed() ? 0 : c * type.size) + (awkward_ ? type.size - 1 - byte : byte);
  }
  uint32_t load(int x, int y, int c) const {
    uint32_t word = 0;
    for (int i = 0; i < type.size; ++i) word |= uint32_t{bytes_[place(x, y, c, i)]} << 8 * i;
    return word;
  }

  bool awkward_;
  int pixel_size_, stride_;
  std::vector<uint8_t> bytes_;
};

void for_each_image(const std::function<void(Image&)>& check) {
  for (const Format& format : formats) {
    for (const Type& type : types) {
      // A packed type fits only formats with as many channels as it has fields: 3_3_2 goes with
      // RGB and BGR, the others with the four-channel formats.
      if (!type.fields.empty() && type.fields.size() != format.channels.size()) continue;
      for (bool awkward : {false, true}) {
        SCOPED_TRACE(testing::Message() << format.channels << std::hex << " 0x" << type.name << " " << awkward);
        Image image{format, type, awkward};
        // A fatal failure in the check ends the whole run here, so one broken format doesn't bury
        // the log under the rest.
        ASSERT_NO_FATAL_FAILURE(check(image));
      }
    }
  }
}

enum class Transfer { none, linear, mapped };

// Puts a transfer in force, and returns what it does.
std::function<Rgba(Rgba)> use_transfer(Transfer kind) {
  // Leaves the state alone, so it means no transfer only while none has been set. The tests
  // therefore begin with this kind or restore the state after each round.
  if (kind == Transfer::none) return [](Rgba color) { return color; };
  static constexpr float scales[] = {0.5f, 1.5f, -1, 0.75f}, biases[] = {0.26f, -0.2f, 0.9f, 0.11f};
  static constexpr GLenum scale_names[] = {GL_RED_SCALE, GL_GREEN_SCALE, GL_BLUE_SCALE, GL_ALPHA_SCALE};
  // Each channel's map is the first c + 2 of these.
  static constexpr float entries[] = {0.9f, 0.1f, 0.6f, 0.3f, 0.75f};
  for (int c = 0; c < 4; ++c) {
    glPixelTransferf(scale_names[c], scales[c]);
    // Each bias name is the scale name plus one, and the four map names are consecutive too.
    glPixelTransferf(scale_names[c] + 1, biases[c] + 0.0013f);
    glPixelMapfv(GL_PIXEL_MAP_R_TO_R + c, c + 2, entries);
  }
  glPixelTransferi(GL_MAP_COLOR, kind == Transfer::mapped);
  return [kind](Rgba color) {
    for (int c = 0; c < 4; ++c) {
      // Scale and bias come first, then clamping, then the map. Red 0.5 becomes 0.5113; its map
      // has two entries, so it rounds to entry 1 and gives 0.1.
      color[c] = std::clamp(color[c] * scales[c] + biases[c] + 0.0013, 0.0, 1.0);
      if (kind == Transfer::mapped) color[c] = entries[std::lround(color[c] * (c + 1))];
    }
    return color;
  };
}

// The window's corner, read with the initial state.
std::vector<uint8_t> corner() {
  // Saves the transfer and store modes and puts them back, so a test can look at the window
  // between draws without disturbing what it has set up.
  glPushAttrib(GL_PIXEL_MODE_BIT);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  for (GLenum name : {GL_PACK_ROW_LENGTH, GL_PACK_SKIP_PIXELS, GL_PACK_SKIP_ROWS}) glPixelStorei(name, 0);
  for (GLenum name : {GL_RED_SCALE, GL_GREEN_SCALE, GL_BLUE_SCALE, GL_ALPHA_SCALE}) {
    glPixelTransferf(name, 1);
    glPixelTransferf(name + 1, 0);
  }
  glPixelTransferi(GL_MAP_COLOR, 0);
  const auto bytes = read_values<uint8_t>({0, 0, width, height}, GL_RGBA, GL_UNSIGNED_BYTE, 4);
  glPopClientAttrib();
  glPopAttrib();
  return bytes;
}

void expect_corner(const std::function<Rgba(int x, int y)>& expected) {
  const std::vector<uint8_t> bytes = corner();
  for (int i = 0; i < width * height * 4; ++i) {
    // Byte 27 is alpha of the pixel at x = 1, y = 1. The tolerance is half a step and a little
    // more, so the nearest byte is required.
    ASSERT_NEAR(bytes[i], expected(i / 4 % width, i / 4 / width)[i % 4] * 255, 0.51) << "byte " << i;
  }
}

Rgba fill_color(int x, int y) {
  // Each channel is a whole number of 255ths, at most 240 for blue and at least 15 for alpha, so
  // an eight-bit window holds it without loss.
  return {(x * 31 + y) / 255.0, (y * 50 + 9) / 255.0, x * y * 30 / 255.0, (255 - x * 60) / 255.0};
}

void fill_corner() {
  // Making the image also sets the plain store modes that the draw needs. The draw goes through
  // the transfer in force, so this must run before use_transfer().
  Image image{formats[6], types[0], false};
  for (int i = 0; i < width * height * 4; ++i) {
    image.set(i / 4 % width, i / 4 / width, i % 4, fill_color(i / 4 % width, i / 4 / width)[i % 4]);
  }
  glDrawPixels(width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
}

constexpr Transfer transfers[] = {Transfer::none, Transfer::linear, Transfer::mapped};

TEST_F(Pixels, EveryColourFormatAndTypeDraws) {
  start({.width = 8, .height = 8, .double_buffered = true, .alpha_bits = 8});
  for (Transfer kind : transfers) {
    const auto transfer = use_transfer(kind);
    // Shrinking and mirroring move the pixels before they are converted.
    const bool shrunk = kind == Transfer::linear;
    for_each_image([&](Image& image) {
      image.fill();
      // The shrunken draw below changes zoom and raster position, so both are set again for each
      // image.
      glPixelZoom(1, 1);
      move_raster_to(0, 0);
      glDrawPixels(width, height, image.format.name, image.type.name, image.data());
      if (shrunk) {
        glPixelZoom(-0.5f, 1);
        move_raster_to(2.25f, 0);
        glDrawPixels(width, height, image.format.name, image.type.name, image.data());
      }
      // Mirrored at half size from 2.25, the centre of window column 0 falls on image column 3 and
      // that of column 1 on 1, hence 3 - 2 * x. Columns from 2 on still show the first draw.
      expect_corner([&](int x, int y) { return transfer(image.color(shrunk && x < 2 ? 3 - 2 * x : x, y)); });
    });
  }
}

TEST_F(Pixels, EveryColourFormatAndTypeReads) {
  start({.width = 8, .height = 8, .double_buffered = true, .alpha_bits = 8});
  fill_corner();
  for (Transfer kind : transfers) {
    const auto transfer = use_transfer(kind);
    for_each_image([&](Image& image) {
      glReadPixels(0, 0, width, height, image.format.name, image.type.name, image.data());
      // Comes before the values are compared, since a write outside the pixels would be hidden by
      // looking at those alone.
      ASSERT_TRUE(image.only_pixels_written());
      for (int i = 0; i < width * height * image.components(); ++i) {
        const int x = i % width, y = i / width % height, c = i / (width * height);
        const Rgba color = transfer(fill_color(x, y));
        const size_t channel = std::string("RGBA").find(image.format.channels[c]);
        // Reading luminance gives the sum of red, green and blue, not their average, cut off at 1.
        const double expected = channel < 4 ? color[channel] : std::min(color[0] + color[1] + color[2], 1.0);
        ASSERT_NEAR(image.get(x, y, c), expected, image.step(c) + 2e-6) << x << ", " << y << ", " << c;
      }
    });
  }
}

TEST_F(Pixels, CopyTakesTheTransfer) {
  start({.width = 8, .height = 8, .double_buffered = true, .alpha_bits = 8});
  for (Transfer kind : transfers) {
    // Without the restore at the end of the round, the next fill_corner() would draw through the
    // transfer of this one.
    glPushAttrib(GL_PIXEL_MODE_BIT);
    fill_corner();
    const auto transfer = use_transfer(kind);
    glCopyPixels(0, 0, width, height, GL_COLOR);
    expect_corner([&](int x, int y) { return transfer(fill_color(x, y)); });
    glPopAttrib();
  }
}

TEST_F(Pixels, EachTypeRoundsInItsOwnWay) {
  start({.width = 8, .height = 8});
  clear_to(white);
  const auto read = [](GLenum format, GLenum type) { return read_values<uint32_t>({0, 0, 1, 1}, format, type)[0]; };
  EXPECT_EQ(read(GL_RED, GL_UNSIGNED_INT), 0xFFFFFFFF);
  EXPECT_EQ(read(GL_RED, GL_INT), 0x7FFFFFFFu);
  // A 16-bit depth word is read exactly, and 1.0 is the largest integer there too.
  EXPECT_EQ(read(GL_DEPTH_COMPONENT, GL_UNSIGNED_INT), 0xFFFFFFFF);
  glClearDepth(0.5);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Half of 65535 is stored as 0x7FFF, and the 16 bits are repeated to fill 32.
  EXPECT_EQ(read(GL_DEPTH_COMPONENT, GL_UNSIGNED_INT), 0x7FFF7FFFu);
  EXPECT_EQ(read(GL_RED, GL_SHORT), 0x7FFFu);
  // With a scale of zero the bias alone decides red, whatever the window holds. For a byte 0.52 *
  // 127 = 66.04 gives 66, and for four bits 7.8 is rounded up to 8.
  glPixelTransferf(GL_RED_SCALE, 0);
  glPixelTransferf(GL_RED_BIAS, 0.52f);
  EXPECT_EQ(read(GL_RED, GL_BYTE), 66u);
  EXPECT_EQ(read(GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4_EXT), 0x8FFFu);
  // Here the fraction is dropped instead: 0.51 * 31 = 15.81 gives 15, and 0.51 * 1023 = 521.73
  // gives 521.
  glPixelTransferf(GL_RED_BIAS, 0.51f);
  EXPECT_EQ(read(GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1_EXT), 15u << 11 | 0x7FF);
  EXPECT_EQ(read(GL_RGBA, GL_UNSIGNED_INT_10_10_10_2_EXT), 521u << 22 | 0x3FFFFF);
  glPixelTransferf(GL_RED_SCALE, 1);
  glPixelTransferf(GL_RED_BIAS, 0);

  const int8_t bytes[] = {127, -1, -128};
  // Not a number must count as 0, and values out of range are clamped, so only green is lit.
  const float floats[] = {NAN, 7, -INFINITY};
  glDrawPixels(1, 1, GL_RGB, GL_BYTE, bytes);
  EXPECT_EQ(picture().at(0, 0), red);
  glDrawPixels(1, 1, GL_RGB, GL_FLOAT, floats);
  EXPECT_EQ(picture().at(0, 0), green);
}

// Draws one row of the same values in each type in turn, and lets `check` look at it.
void draw_indices_in_every_type(GLenum format, const std::vector<int>& values, const std::function<void()>& check) {
  const Format index_format{format, "I"};
  for (const Type& type : types) {
    if (!type.fields.empty()) continue;
    for (bool awkward : {false, true}) {
      SCOPED_TRACE(testing::Message() << std::hex << type.name << " " << awkward);
      Image image{index_format, type, awkward};
      // Dividing by one cancels the multiplication in set(), so the integer itself is stored, or
      // the plain number for floats. There must be at least width values.
      for (int x = 0; x < width; ++x) image.set(x, 0, 0, values[x] / type.one);
      // Wipes the row before, so a draw that does nothing can't pass on what the last type left.
      glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      glDrawPixels(width, 1, format, type.name, image.data());
      check();
    }
  }
}

TEST_F(Pixels, ColourIndicesGoThroughShiftOffsetAndMaps) {
  start({.width = 8, .height = 8, .double_buffered = true, .alpha_bits = 8});
  const float entries[] = {0, 0.2f, 0.4f, 0.6f, 0.8f, 1, 0.2f, 0.6f};
  // The maps have 8, 4, 2 and 1 entries, which is why the expected colour masks the index with 7,
  // 3, 1 and, for alpha, nothing but entry 0.
  for (int c = 0; c < 4; ++c) glPixelMapfv(GL_PIXEL_MAP_I_TO_R + c, 8 >> c, entries);
  // Multiples of 4 lose no bits when shifted right by 2, so the loop doesn't depend on rounding,
  // and all fit a signed byte.
  const std::vector<int> values{0, 4, 8, 28, 124};
  for (int shift : {0, 1, -2}) {
    glPixelTransferi(GL_INDEX_SHIFT, shift);
    glPixelTransferi(GL_INDEX_OFFSET, -3);
    draw_indices_in_every_type(GL_COLOR_INDEX, values, [&] {
      expect_corner([&](int x, int y) {
        // Value 4 shifted by 1 is 8, less 3 is 5. Value 0 gives -3, which the mask wraps to 5 as
        // well.
        const int index = int(std::ldexp(values[x], shift)) - 3;
        return y > 0 ? Rgba{} : Rgba{entries[index & 7], entries[index & 3], entries[index & 1], 0};
      });
    });
  }

  // What a shift to the right drops is rounded in for unsigned bytes alone.
  const GLushort seven = 7;
  glPixelTransferi(GL_INDEX_OFFSET, 0);
  for (GLenum name : {GL_UNPACK_SWAP_BYTES, GL_UNPACK_SKIP_PIXELS, GL_UNPACK_SKIP_ROWS}) glPixelStorei(name, 0);
  for (GLenum type : {GL_UNSIGNED_BYTE, GL_UNSIGNED_SHORT}) {
    glDrawPixels(1, 1, GL_COLOR_INDEX, type, &seven);
    // The shift is still -2, so 7 becomes 1.75: rounded, it picks entry 2, or 102, and cut off,
    // entry 1, or 51.
    EXPECT_EQ(corner()[0], type == GL_UNSIGNED_BYTE ? 102 : 51);
  }

  // A new map reaches the tables for bytes, though no other state has changed.
  const uint8_t zero[64] = {};
  // Draws once with the old alpha map, so that any table made for bytes exists before the map
  // changes. Index 0 then has to go from alpha 0 to 255.
  glDrawPixels(1, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, zero);
  glPixelMapfv(GL_PIXEL_MAP_I_TO_A, 1, &entries[5]);
  glDrawPixels(1, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, zero);
  EXPECT_EQ(corner()[3], 255);
}

TEST_F(Pixels, StencilDrawsAndReadsInEveryType) {
  start({.width = 8, .height = 8, .stencil_bits = 8});
  const std::vector<int> values{0, 1, 77, 126, 127};
  const Format stencil{GL_STENCIL_INDEX, "I"};
  const auto expect_stencil = [&](const std::function<int(int)>& expected) {
    for (int t = 0; t < 7; ++t) {
      Image image{stencil, types[t], t % 2 == 0};
      glReadPixels(0, 0, width, height, GL_STENCIL_INDEX, types[t].name, image.data());
      EXPECT_TRUE(image.only_pixels_written());
      // A signed byte has room for seven bits only, so a stencil of 200 is read as 72.
      const int mask = types[t].name == GL_BYTE ? 0x7F : 0xFF;
      for (int x = 0; x < width; ++x)
        ASSERT_EQ(std::lround(image.get(x, 0, 0) * types[t].one), expected(values[x]) & mask);
    }
  };
  draw_indices_in_every_type(GL_STENCIL_INDEX, values, [&] { expect_stencil([](int value) { return value; }); });

  // The transfer applies on the way in and again on the way out.
  const GLuint map[] = {9, 200, 3, 130, 77, 6, 255, 12};
  glPixelMapuiv(GL_PIXEL_MAP_S_TO_S, 8, map);
  glPixelTransferi(GL_MAP_STENCIL, 1);
  glPixelTransferi(GL_INDEX_SHIFT, -1);
  glPixelTransferi(GL_INDEX_OFFSET, 2);
  // Value 77 becomes 38 + 2 = 40, entry 0, so 9 is stored; reading turns 9 into 4 + 2 = 6, so 255
  // comes back.
  const auto transfer = [&](int value) { return int(map[(value / 2 + 2) & 7]); };
  draw_indices_in_every_type(GL_STENCIL_INDEX, values,
                             [&] { expect_stencil([&](int v) { return transfer(transfer(v)); }); });
}

TEST_F(Pixels, StencilKeepsLowBitsBehindItsWriteMaskAndScissor) {
  start({.width = 8, .height = 8, .stencil_bits = 8});
  glClearStencil(0xA0);
  glClear(GL_STENCIL_BUFFER_BIT);
  // Only the low four bits may change, so the A of the cleared value stays: 0x12345678 leaves
  // 0xA8. The scissor keeps the fourth column at 0xA0.
  glStencilMask(0x0F);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 3, 8);
  const GLuint values[] = {0x12345678, 0xFFFFFFFF, 0x101, 5};
  glDrawPixels(4, 1, GL_STENCIL_INDEX, GL_UNSIGNED_INT, values);
  move_raster_to(3, 1);
  // Mirrored from x = 3, source columns 0, 1 and 2 land on 2, 1 and 0, and the fourth falls
  // outside the window, so the upper row is the lower one reversed.
  glPixelZoom(-1, 1);
  glCopyPixels(0, 0, 4, 1, GL_STENCIL);
  EXPECT_EQ(read_values<uint8_t>({0, 0, 4, 2}, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE),
            (std::vector<uint8_t>{0xA8, 0xAF, 0xA1, 0xA0, 0xA1, 0xAF, 0xA8, 0xA0}));
}

TEST_F(Pixels, OneBitImagesDrawAndReadFromAnyBit) {
  start({.width = 16, .height = 8, .stencil_bits = 8});
  glClear(GL_STENCIL_BUFFER_BIT);
  const uint8_t bits[] = {0b10110111, 0b00101001};  // from bit 3 upward: 0 1 1 0 1 1 0 0 1 0
  glPixelStorei(GL_UNPACK_LSB_FIRST, 1);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 3);
  move_raster_to(-1, 0);
  glDrawPixels(10, 1, GL_STENCIL_INDEX, GL_BITMAP, bits);
  move_raster_to(0, 1);
  // At half width, window column k samples bit 2k + 1, so the ten bits shrink to 1 0 1 0 0.
  glPixelZoom(0.5f, 1);
  glDrawPixels(10, 1, GL_STENCIL_INDEX, GL_BITMAP, bits);

  // The first four bytes start with ones and the rest with zeros, so the two skipped bits and the
  // bits after the ninth must be seen to keep either value.
  std::vector<uint8_t> read{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  glPixelStorei(GL_PACK_SKIP_PIXELS, 2);
  glReadPixels(0, 0, 9, 2, GL_STENCIL_INDEX, GL_BITMAP, read.data());
  // Packing starts from the top bit. The first row begins with bit 1 of the image, as bit 0 fell
  // off the left side, and the second row starts four bytes on because of the alignment.
  EXPECT_EQ(read, (std::vector<uint8_t>{0b11110110, 0b01011111, 0xFF, 0xFF, 0b00101000, 0, 0, 0}));

  const float off_and_on[] = {0, 1};
  glPixelMapfv(GL_PIXEL_MAP_I_TO_G, 2, off_and_on);
  clear_to(black);
  // Zoom and raster position are still those of the second stencil draw, so the shrunken bits
  // appear in row 1.
  glDrawPixels(10, 1, GL_COLOR_INDEX, GL_BITMAP, bits);
  EXPECT_TRUE(shows(picture(), [](int x, int y) { return y == 1 && (x == 0 || x == 2) ? green : black; }));
}

TEST_F(Pixels, DepthDrawsReadsAndCopies) {
  const Format depth{GL_DEPTH_COMPONENT, "D"};
  for (int bits : {16, 32}) {
    start({.width = 8, .height = 8, .depth_bits = bits});
    clear_to(black);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    // Set before the raster position, which takes the current colour with it; pixels drawn as
    // depth get their colour from there.
    glColor3f(0, 1, 0);
    glRasterPos2i(0, 0);
    for (int round = 0; round < 28; ++round) {
      SCOPED_TRACE(testing::Message() << bits << " bits, round " << round);
      // The 28 rounds pair each of the seven types with both layouts, first without and then with
      // the transfer. Round 17 is type 3, plain and scaled.
      const Type& type = types[round % 7];
      const bool awkward = round / 7 % 2, scaled = round >= 14;
      glPixelTransferf(GL_DEPTH_SCALE, scaled ? -1.25f : 1);
      glPixelTransferf(GL_DEPTH_BIAS, scaled ? 1.125f : 0);
      const auto transfer = [&](double z) { return scaled ? std::clamp(1.125 - 1.25 * z, 0.0, 1.0) : z; };
      Image in{depth, type, awkward}, out{depth, type, awkward};
      in.fill();
      glDrawPixels(width, height, GL_DEPTH_COMPONENT, type.name, in.data());
      glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, type.name, out.data());
      EXPECT_TRUE(out.only_pixels_written());
      for (int i = 0; i < width * height; ++i) {
        const int x = i % width, y = i / width;
        // The transfer acts on drawing and again on reading: 0.2 is stored as 0.875 and read as
        // 0.03125. The fixed part of the tolerance is a little over two steps of a 16-bit depth, 1
        // / 65535 each.
        ASSERT_NEAR(out.get(x, y, 0), transfer(transfer(in.get(x, y, 0))), out.step(0) + 3.5e-5);
      }
    }
    EXPECT_TRUE(shows_box(picture(), {0, 0, width, height}, green));

    // A copy changes no value, however often it is made.
    glPixelTransferf(GL_DEPTH_SCALE, 1);
    glPixelTransferf(GL_DEPTH_BIAS, 0);
    // Made only for its constructor, which puts the plain store modes back after the awkward
    // rounds.
    const Image plain_modes{depth, types[0], false};
    const auto before = read_values<GLuint>({0, 0, width, height}, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
    // A 16-bit depth reads as the same half twice. With 32 bits at least one word must differ,
    // which shows that the deeper buffer is really in use.
    EXPECT_EQ(bits == 16, std::ranges::all_of(before, [](GLuint word) { return (word & 0xFFFF) == word >> 16; }));
    for (int step = 0; step < 3; ++step) {
      // Each copy moves the block one pixel up and right onto part of itself, so after three it
      // stands at (3, 3).
      move_raster_to(step + 1, step + 1);
      glCopyPixels(step, step, width, height, GL_DEPTH);
    }
    EXPECT_EQ(read_values<GLuint>({3, 3, width, height}, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT), before);
  }
}

TEST_F(Pixels, SixteenBitDepthsComeBackAsTheyWereDrawn) {
  start();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_ALWAYS);
  std::vector<GLushort> depths(64 * 64);
  // The last value is 65535 - 4095 * 13 = 12300, so nothing wraps and all the depths differ.
  for (size_t i = 0; i < depths.size(); ++i) depths[i] = 65535 - i * 13;
  glDrawPixels(64, 64, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, depths.data());
  EXPECT_EQ(read_values<GLushort>({0, 0, 64, 64}, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT), depths);
}

// Nothing is drawn between the change of state and the image, so nothing has validated it.
TEST_F(Pixels, TexturesAndColourTablesSeeTheTransferAndSwapAtOnce) {
  start({.display_bits = 16});
  const GLushort swapped[] = {0xFFFF, 0x0088, 0x0044};
  const float reversal[] = {1, 0};
  glPixelStorei(GL_UNPACK_SWAP_BYTES, 1);
  uint8_t out[4] = {};

  glPixelTransferf(GL_RED_SCALE, 0);
  GL_EXTENSION(glColorTableEXT)(GL_TEXTURE_2D, GL_RGB, 1, GL_RGB, GL_UNSIGNED_SHORT, swapped);
  GL_EXTENSION(glGetColorTableEXT)(GL_TEXTURE_2D, GL_RGB, GL_UNSIGNED_BYTE, out);
  // Swapped, 0x0088 is 0x8800, or 135.5 of 255, and 0x0044 is 0x4400, which rounds to 0x44.
  // Unswapped, both would be close to 0. Red is gone through its scale.
  EXPECT_EQ((Rgb{out[0], out[1], out[2]}), (Rgb{0, 0x87, 0x44}));

  glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 2, reversal);
  glPixelMapfv(GL_PIXEL_MAP_G_TO_G, 2, reversal);
  glPixelMapfv(GL_PIXEL_MAP_B_TO_B, 2, reversal);
  glPixelTransferi(GL_MAP_COLOR, 1);
  // With two entries a map rounds to 0 or 1 and then reverses it: red 0 gives 255, green 0.53
  // gives 0 and blue 0.27 gives 255.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_SHORT, swapped);
  // Reading a texture back goes through the transfer too, so it is put back first.
  glPixelTransferi(GL_MAP_COLOR, 0);
  glPixelTransferf(GL_RED_SCALE, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, out);
  EXPECT_TRUE(same_color({out[0], out[1], out[2]}, {255, 0, 255}, 7));

  glPixelStorei(GL_PACK_SWAP_BYTES, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_FLOAT, out);
  // An RGB texture has no alpha of its own and reads as 1.0, whose four bytes must arrive
  // reversed.
  EXPECT_EQ(std::bit_cast<uint32_t>(out), __builtin_bswap32(std::bit_cast<uint32_t>(1.0f)));
}

}  // namespace
