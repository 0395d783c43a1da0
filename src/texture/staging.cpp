// The roads from a client image to storable texels: in place, through the pixel path, the decoder or the encoder.
#include "texture/staging.h"

#include "gl/memory.h"

namespace zephrel {
namespace {

// Tells whether pixel transfer would alter these texels, in which case read_in_place must refuse
// them. Color indices are judged by the map, shift and offset alone, other formats by the color
// operations. An image with `apply_transfer` off has nothing left to apply.
bool transfer_changes(const GLContext* gc, const ClientImage& image) {
  const PixelTransferState& transfer = gc->pixel.transfer;
  if (!image.apply_transfer) return false;
  if (image.format != GL_COLOR_INDEX) return transfer.color_transfer_active();
  return transfer.map_color || transfer.index_shift != 0 || transfer.index_offset != 0;
}

PixelTransferRecord record_from(const ClientImage& image) {
  PixelTransferRecord record{};
  record.width = image.width;
  record.height = image.height;
  load_unpack_state(&record, image.format, image.type, image.pixels, image.modes);
  pixel_layout_src(&record);
  return record;
}

}  // namespace

StagedImage::~StagedImage() { deallocate(gc_, buffer_); }

// `fill` may read the present data, which its result then replaces.
template <class Fill>
bool StagedImage::produce(size_t row_stride, size_t rows, Fill fill) {
  // An empty image still gets one byte, so a null pointer here can only mean that memory ran out,
  // and data() is non-null after success.
  uint8_t* buffer = allocate<uint8_t>(gc_, std::max<size_t>(row_stride * rows, 1));
  if (!buffer) {
    gl_record_error(GL_OUT_OF_MEMORY);
    return false;
  }
  const bool filled = fill(buffer);
  // The old buffer must outlive `fill`: the second pass over decoded blocks, and the encoder after
  // stage_bytes, read from it through pointers taken earlier.
  deallocate(gc_, buffer_);
  data_ = buffer_ = buffer;
  row_stride_ = row_stride;
  return filled;
}

// The fast path: bytes that are already in the wanted format are read where they lie.
bool StagedImage::read_in_place(const ClientImage& image, GLenum format) {
  // A refusal leaves `data_` and `row_stride_` untouched, so callers can try one format after
  // another. On success nothing is copied, and the source memory must stay valid as long as this
  // object is read.
  if (image.format != format || image.type != GL_UNSIGNED_BYTE || transfer_changes(gc_, image)) return false;
  const PixelImageLayout layout = record_from(image).source;
  data_ = layout.start;
  row_stride_ = layout.row_stride;
  return true;
}

bool StagedImage::stage_bytes(const ClientImage& image, const TextureFormatRecord& record) {
  // Blocks are decoded to RGBA first, then this method runs again on the result. That second pass
  // reads the buffer in place if the record stores GL_RGBA, and otherwise converts it into a new
  // one. Its last argument keeps pixel transfer away from texels that came as blocks.
  if (const BlockKind kind = block_kind_of(image.format); kind != BlockKind::none) {
    const bool decoded = produce(image.width * sizeof(Texel), image.height, [&](uint8_t* out) {
      decompress_texture_image(kind, static_cast<const uint8_t*>(image.pixels), image.width, image.height,
                               reinterpret_cast<Texel*>(out));
      return true;
    });
    return decoded &&
           stage_bytes({GL_RGBA, GL_UNSIGNED_BYTE, data_, image.width, image.height, tight_store_modes, false}, record);
  }
  if (read_in_place(image, record.storage_format)) return true;
  return produce(image.width * record.bytes, image.height, [&](uint8_t* out) {
    PixelTransferRecord transfer = record_from(image);
    load_pack_state(&transfer, record.storage_format, GL_UNSIGNED_BYTE, out, tight_store_modes);
    pixel_layout_dst(&transfer);
    pixel_convert_image(gc_, &transfer, image.apply_transfer);
    return true;
  });
}

bool StagedImage::tex_compress_client_image(const ClientImage& image) {
  const size_t block_row_bytes = blocks_across(image.width) * sizeof(CompressedColorBlock);
  // Color blocks are taken as they are, without a copy. Blocks of another kind match none of the
  // formats tried below, so stage_bytes decodes them and they are encoded anew.
  if (block_kind_of(image.format) == BlockKind::color) {
    data_ = static_cast<const uint8_t*>(image.pixels);
    row_stride_ = block_row_bytes;
    return true;
  }
  const bool three_bytes = read_in_place(image, GL_RGB) || read_in_place(image, GL_BGR_EXT);
  const bool in_place = three_bytes || read_in_place(image, GL_BGRA_EXT);
  if (!in_place && !stage_bytes(image, *byte_record_of(GL_RGBA))) return false;

  // The last field is true only for GL_BGR_EXT and GL_BGRA_EXT read in place, where blue comes
  // first. Texels from stage_bytes are RGBA, even when it too found them in place.
  const EncoderImage source{data_,        row_stride_,         image.width,
                            image.height, three_bytes ? 3 : 4, in_place && image.format != GL_RGB};
  return produce(block_row_bytes, blocks_across(image.height), [&](uint8_t* out) {
    compress_texture_image(source, BlockKind::color, out);
    return true;
  });
}

bool StagedImage::stage_for_level(const ClientImage& image, const FormatChoice& format) {
  // `row_` has to describe the bytes that were really staged: `rgb_row` reads the application's
  // own RGB, `row` the format's usual texels or blocks. A format without a row leaves it null, and
  // row() must then not be called.
  const bool from_rgb = format.rgb_row && read_in_place(image, GL_RGB);
  row_ = from_rgb ? format.rgb_row : format.row;
  return from_rgb || (format.has_blocks() ? tex_compress_client_image(image) : stage_bytes(image, *format.storage));
}

bool StagedImage::stage_frame_buffer(int x, int y, int width, int height, const TextureFormatRecord& record,
                                     Rect* visible) {
  *visible = {};
  return produce(width * record.bytes, height, [&](uint8_t* out) {
    PixelTransferRecord transfer{};
    pixel_setup_read_rect(gc_, &transfer, x, y, width, height);
    load_pack_state(&transfer, record.storage_format, GL_UNSIGNED_BYTE, out, tight_store_modes);
    // A rectangle wholly outside the window is no failure: the image is still produced, and
    // `visible` stays empty.
    if (width == 0 || height == 0 || !pixel_clip_read_rect(gc_, &transfer)) return true;
    // Clipping has moved the destination skips, which now tell where the visible part begins. A
    // read 20 wide that starts 5 pixels left of the window has a skip of 5 and a width of 15, so
    // columns 5 to 20 are visible.
    const PixelStoreModes& skips = transfer.destination.modes;
    *visible = rect_from_size(skips.skip_pixels, skips.skip_rows, transfer.width, transfer.height);
    pixel_read_to_memory(gc_, &transfer);
    return true;
  });
}

}  // namespace zephrel
