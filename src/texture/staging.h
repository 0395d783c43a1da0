// Turns what the application hands over into texels that a level or a palette can take. This is the slow part of
// every image command, and it runs before the command takes any lock.
#pragma once

#include "pixel/image.h"
#include "texture/formats.h"

namespace zephrel {

struct ClientImage {
  GLenum format, type;  // a format of blocks ignores the type and the modes
  const void* pixels;
  int width, height;
  PixelStoreModes modes = tight_store_modes;
  bool apply_transfer = true;
};

// Every step returns false when it runs out of memory, and has then recorded the error.
class StagedImage {
 public:
  explicit StagedImage(GLContext* gc) : gc_(gc) {}
  ~StagedImage();
  StagedImage(const StagedImage&) = delete;
  StagedImage& operator=(const StagedImage&) = delete;

  // As unsigned bytes in the record's storage format.
  bool stage_bytes(const ClientImage& image, const TextureFormatRecord& record);

  // For a level of this format: as blocks, or as what row() reads, or as its software data.
  bool stage_for_level(const ClientImage& image, const FormatChoice& format);

  // A rectangle of the read buffer; what lies outside the window stays zero, and `visible` is the rest.
  bool stage_frame_buffer(int x, int y, int width, int height, const TextureFormatRecord& record, Rect* visible);

  const uint8_t* data() const { return data_; }
  size_t row_stride() const { return row_stride_; }
  const TextureFormatRow& row() const { return *row_; }
  TexelRegion region(const Rect& rect) const { return {rect, data_, row_stride_}; }

 private:
  template <class Fill>
  bool produce(size_t row_stride, size_t rows, Fill fill);
  bool read_in_place(const ClientImage& image, GLenum format);
  bool tex_compress_client_image(const ClientImage& image);

  GLContext* gc_;
  uint8_t* buffer_ = nullptr;
  const uint8_t* data_ = nullptr;  // the buffer, or the application's own memory
  size_t row_stride_ = 0;
  const TextureFormatRow* row_ = nullptr;
};

}  // namespace zephrel
