// Video memory: eviction, the order of drawing and overwriting, and textures that several contexts use.
#include <thread>

#include "support/requests.h"
#include "support/textured_scene.h"

namespace {

// 128 * 128 texels of 4 bytes are 65536 bytes, the unit in which the tests below measure video
// memory.
constexpr int side = 128, texture_bytes = side * side * 4;

// Gives the tests a machine with a chosen amount of video memory, a way to see whether a draw had
// to allocate, and a second context on a second thread that shares the textures.
class TextureResidency : public TexturedScene {
 protected:
  // A machine whose local heap has room for so many textures of `texture_bytes`, and half of another.
  void start_with_room(int textures, SceneOptions options = {}) {
    options.width = options.height = 16;
    // A first start with the default memory measures what the window's own buffers take. The draw
    // makes sure that they are allocated before the counter is read.
    start(options);
    draw_box({0, 0, 1, 1}, white);
    const size_t screen_bytes = 4 * options.display_width * options.display_height;
    // The spare half texture absorbs small extras such as palettes, but is too small for one more
    // texture.
    options.video_memory_bytes =
        screen_bytes + zsim_counters().video_bytes + textures * texture_bytes + texture_bytes / 2;
    start(options);
    // Claims the window's buffers again before any texture can take their place.
    draw_box({0, 0, 1, 1}, white);
  }

  // Whether drawing with the texture needed no new video memory.
  static bool was_resident(GLuint name) {
    // Finds out by drawing, so it is no pure query: a texture that was out is brought back,
    // possibly at the cost of another, and stays bound. The order of calls in a test therefore
    // matters.
    const unsigned before = zsim::request_count(request::heap);
    glBindTexture(GL_TEXTURE_2D, name);
    draw_textured({0, 0, 1, 1});
    return zsim::request_count(request::heap) == before;
  }

  // Runs `work` on another thread, in a context that shares this one's textures. This thread's
  // context stays current, so nothing but the driver's own care tells it of what happened.
  void in_another_context(const std::function<void()>& work) {
    // The join makes the work finish before this thread goes on, so the contexts take turns and
    // `work` may refer to the caller's locals.
    std::thread([&] {
      EXPECT_TRUE(wglMakeCurrent(other_dc_, other_context_));
      use_pixel_coordinates(16, 16);
      work();
      EXPECT_EQ(glGetError(), GL_NO_ERROR);
      // Lets go of the context, since a later call makes it current on a new thread.
      wglMakeCurrent(nullptr, nullptr);
    }).join();
  }

  void add_sharing_context() {
    other_dc_ = open_window({.x = 200, .width = 16, .height = 16, .stencil_bits = 8});
    other_context_ = create_context(other_dc_);
    ASSERT_TRUE(wglShareLists(context, other_context_));
  }

  void *other_dc_ = nullptr, *other_context_ = nullptr;
};

// The name seeds the noise, so texels that end up in the wrong texture are noticed.
TexelImage image_for(GLuint name) { return TexelImage::noise(side, side, name); }

// Leaves the texture bound. Loading is enough to take video memory: tests expect it to be resident
// before its first draw.
void make_texture(GLuint name) {
  use_texture(name);
  load_image(GL_RGBA8, image_for(name));
}

TEST_F(TextureResidency, EvictionGoesOldestFirstAndLosesNoTexel) {
  start_with_room(3);
  for (GLuint name : {1, 2, 3}) make_texture(name);
  EXPECT_TRUE(was_resident(1));  // using it does not make it younger
  make_texture(4);
  for (GLuint name : {2, 3, 4}) EXPECT_TRUE(was_resident(name));
  // Texture 4 pushed out 1. This check brings 1 back in place of 2, now the oldest, while 3 stays.
  EXPECT_FALSE(was_resident(1));
  EXPECT_TRUE(was_resident(3));
  // Starts with 2, the one that is out. Each return evicts the next in the list: 2 pushes out 3, 3
  // pushes out 4, 4 pushes out 1. So all four are drawn from texels that had to be brought back.
  for (GLuint name : {2, 3, 4, 1}) {
    glBindTexture(GL_TEXTURE_2D, name);
    EXPECT_TRUE(road_shows(Road::chip, image_for(name)));
  }
}

TEST_F(TextureResidency, MipmappedTexturesFillTheSecondHeapFirstAndAreEvictedFromIt) {
  // A full chain takes about 4/3 of texture_bytes. The second heap, at 2, and the local one, at
  // 1.5, have room for one chain each, so the third has to evict the first.
  start_with_room(1, {.second_heap_bytes = 2 * texture_bytes});
  const auto make_chain = [](GLuint name) {
    use_texture(name, GL_NEAREST_MIPMAP_NEAREST);
    // Ends when the shift reaches 0: eight levels, from 128 down to 1.
    for (int k = 0; side >> k; ++k) load_image(GL_RGBA8, TexelImage::noise(side >> k, side >> k, name), k);
  };
  for (GLuint name : {1, 2}) make_chain(name);
  EXPECT_TRUE(was_resident(1) && was_resident(2));
  make_chain(3);
  EXPECT_TRUE(was_resident(2) && was_resident(3));

  // A sub-image takes a texture out of the second heap, where blits cannot reach it.
  TexelImage changed = image_for(3);
  changed.paste(side - 4, side - 4, {2, 2, red});
  load_sub_image(side - 4, side - 4, {2, 2, red});
  EXPECT_TRUE(holds(changed));
  // Texture 3 moved to the local heap, which has room for one chain, so 2 had to leave it.
  EXPECT_FALSE(was_resident(2));
  for (GLuint name : {1, 2}) {
    glBindTexture(GL_TEXTURE_2D, name);
    EXPECT_TRUE(road_shows(Road::chip, image_for(name)));
  }
}

TEST_F(TextureResidency, ATextureThatDoesNotFitIsDrawnInSoftware) {
  start_with_room(1);
  make_texture(1);
  use_texture(2);
  // 256x128 texels of 4 bytes are twice texture_bytes, more than the 1.5 there are, even with
  // everything else evicted.
  TexelImage large = load_noise(32, 2 * side, side);
  large.paste(8, 4, {1, 1, red});
  load_sub_image(8, 4, {1, 1, red});
  const uint64_t before = chip_triangles();
  // The texture coordinates cover 16x16 texels, one for each pixel, so the picture can be compared
  // texel by texel.
  draw_textured({0, 0, 16, 16}, {0, 0, 16.0f / large.width, 16.0f / large.height});
  // No triangle reached the chip, so the picture below was drawn in software.
  EXPECT_EQ(chip_triangles(), before);
  EXPECT_TRUE(shows(picture(), [&](int x, int y) { return large.at(x, y).rgb(); }));

  glBindTexture(GL_TEXTURE_2D, 1);
  EXPECT_TRUE(holds(image_for(1)));
}

TEST_F(TextureResidency, ATextureAndItsPaletteDoNotEvictEachOther) {
  start_with_room(1);
  use_texture(1);
  // At one byte a texel, 256x256 fills the room of one texture, and the palette has to go into the
  // spare half. A draw needs both at once, so making room for one must not throw out the other.
  const TexelImage paletted = load_noise(8, 2 * side, 2 * side);
  EXPECT_TRUE(road_shows(Road::chip, paletted));
  make_texture(2);
  glBindTexture(GL_TEXTURE_2D, 1);
  EXPECT_TRUE(road_shows(Road::chip, paletted));

  // The shared palette is older than the texture that is in the way.
  const TexelImage plain(1, 1, green);
  GL_EXTENSION(glColorTableEXT)
  (GL_SHARED_TEXTURE_PALETTE_EXT, GL_RGBA, 1, GL_RGBA, GL_UNSIGNED_BYTE, plain.texels.data());
  glEnable(GL_SHARED_TEXTURE_PALETTE_EXT);
  draw_textured({0, 0, 1, 1});
  // The check itself brings 2 back, which makes it younger than the shared palette. To draw 1
  // again, eviction must pass over the older palette, which that draw needs, and take 2.
  EXPECT_FALSE(was_resident(2));
  glBindTexture(GL_TEXTURE_2D, 1);
  EXPECT_TRUE(road_shows(Road::chip, plain));
}

TEST_F(TextureResidency, AnImageOfTheSameShapeKeepsItsVideoMemory) {
  start();
  make_texture(1);
  draw_textured({0, 0, 1, 1});
  const unsigned before = zsim::request_count(request::heap);
  // Same size and format, other texels: the new image must show although no heap request is made
  // for it.
  load_image(GL_RGBA8, image_for(2));
  EXPECT_TRUE(road_shows(Road::chip, image_for(2)));
  EXPECT_EQ(zsim::request_count(request::heap), before);
}

TEST_F(TextureResidency, TexelsBlittedStraightToVideoMemorySurviveEviction) {
  // The window covers the whole display, the case in which a sub-image goes to video memory alone.
  start_with_room(1, {.display_width = 16, .display_height = 16, .x = 0, .y = 0});
  for (bool by_other_level : {false, true}) {
    make_texture(1);
    draw_textured({0, 0, 1, 1});
    load_sub_image(0, 0, image_for(9));
    // Two ways to lose the video memory that holds the sole copy: eviction by another texture, or
    // a new 1x1 level 7 for the same one. Both must save the texels first.
    by_other_level ? load_image(GL_RGBA8, {1, 1, red}, 7) : make_texture(2);
    glBindTexture(GL_TEXTURE_2D, 1);
    EXPECT_TRUE(holds(image_for(9)));
  }
}

TEST_F(TextureResidency, TexelsBlittedStraightToVideoMemoryAreReadBackAndBuiltOn) {
  start({.display_width = 16,
         .display_height = 16,
         .video_memory_bytes = 1 << 20,
         .x = 0,
         .y = 0,
         .width = 16,
         .height = 16});
  use_texture(1);
  TexelImage image = load_noise(32, 2048, 16);
  draw_textured({0, 0, 1, 1});
  // Changes the texture and the expected image alike, so that the two can be compared after any
  // number of patches.
  const auto patch = [&](int y, int width, Rgb color) {
    load_sub_image(0, y, {width, 1, color});
    image.paste(0, y, {width, 1, color});
  };
  patch(0, 8, red);
  EXPECT_TRUE(read_image().texels == image.texels);
  // Comes after a read-back, so the copy just fetched is out of date again. The long row that
  // follows must not lose this one either.
  patch(1, 8, green);
  patch(2, 2048, blue);  // too long a row for the command buffer
  EXPECT_TRUE(read_image().texels == image.texels);
}

TEST_F(TextureResidency, ADrawKeepsTheTexelsOfItsTime) {
  // Different ways to replace texels: in part, as a whole, compressed, in another format, and by
  // deleting the texture and reusing its name.
  const struct {
    GLenum internal_format;
    int size;
    void (*change)(const TexelImage& image, GLenum internal_format);
  } cases[] = {
      {GL_RGB8, 32, [](const TexelImage& image, GLenum) { load_sub_image(0, 0, image); }},
      {GL_RGB8, 2, [](const TexelImage& image, GLenum format) { load_image(format, image); }},
      {GL_COMPRESSED_RGB_ARB, 8, [](const TexelImage& image, GLenum) { load_sub_image(0, 0, image); }},
      {GL_COMPRESSED_RGB_ARB, 2, [](const TexelImage& image, GLenum format) { load_image(format, image); }},
      {GL_RGB8, 8, [](const TexelImage& image, GLenum) { load_image(GL_RGB4, image); }},
      {GL_RGB8, 8,
       [](const TexelImage& image, GLenum format) {
         const GLuint name = 1;
         glDeleteTextures(1, &name);
         use_texture(name);
         load_image(format, image);
       }},
  };
  start();
  for (const auto& c : cases) {
    use_texture(1);
    load_image(c.internal_format, {c.size, c.size, red});
    draw_textured({0, 0, 32, 64});
    // The left half may still be queued at this point. It must stay red, even if its video memory
    // is overwritten or given up.
    c.change({c.size, c.size, green}, c.internal_format);
    draw_textured({32, 0, 32, 64});
    EXPECT_TRUE(shows_box(picture(), {0, 0, 32, 64}, red, green)) << "case " << &c - cases;
  }
}

TEST_F(TextureResidency, ChangesMadeWhileTheHardwareIsAwayShowAfterwards) {
  start();
  use_texture(1);
  load_noise(32, 32, 32);
  zsim::set_surface_state(1);
  zsim::send_message(dc, WM_KILLFOCUS);
  const TexelImage image = TexelImage::noise(32, 32, 5);
  // Arrives while the hardware is away, so it must be kept until the texture can be uploaded
  // again.
  load_sub_image(0, 0, image);
  glFlush();
  zsim::set_surface_state(0);
  zsim::send_message(dc, WM_SETFOCUS);
  EXPECT_TRUE(holds(image));

  // The texels must also survive a change of display mode, without being loaded anew.
  ASSERT_TRUE(zsim::change_display_mode({800, 600, 32}));
  EXPECT_TRUE(holds(image));
}

// The next submission is dropped: the kernel driver refuses it, or the machine is suspended before it.
void lose_next_submission(void* dc, bool by_suspend) {
  // Just arms the refusal; the caller's next flush runs into it. A suspend needs its own flush,
  // below, before the machine resumes.
  if (!by_suspend) return zsim::refuse_requests(request::submit);
  zsim::send_message(dc, WM_POWERBROADCAST, PBT_APMSUSPEND);
  glFlush();
  zsim::send_message(dc, WM_POWERBROADCAST, PBT_APMRESUMESUSPEND);
}

TEST_F(TextureResidency, ALostBlitLosesNoTexel) {
  const TexelImage image = TexelImage::noise(32, 32, 5);
  for (bool covers_display : {false, true}) {
    for (bool by_suspend : {false, true}) {
      SCOPED_TRACE(testing::Message() << "covers the display " << covers_display << ", by suspend " << by_suspend);
      // Only a window that covers the display sends a sub-image to video memory alone.
      start(covers_display
                ? SceneOptions{.display_width = 16, .display_height = 16, .x = 0, .y = 0, .width = 16, .height = 16}
                : SceneOptions{});
      use_texture(1);
      load_noise(32, 32, 32);
      // Brings the texture into video memory and sends the draw off, so that the sub-image's blit
      // is what the lost submission carries.
      draw_textured({0, 0, 1, 1});
      glFlush();
      load_sub_image(0, 0, image);
      lose_next_submission(dc, by_suspend);
      glFlush();
      EXPECT_TRUE(holds(image));
    }
  }
}

// The context that uploads never draws, so only the one that draws can make good what it lost.
TEST_F(TextureResidency, ABlitThatAnotherContextLostIsMadeGoodWhereTheTextureIsDrawn) {
  const TexelImage image = TexelImage::noise(32, 32, 5), green_image(32, 32, green);
  const struct {
    int bits;
    std::function<void()> change;
    // A reference, so the expected images must outlive the table.
    const TexelImage& result;
  } cases[] = {
      {32, [&] { load_sub_image(0, 0, image); }, image},
      {8,
       [&] {
         GL_EXTENSION(glColorTableEXT)(GL_TEXTURE_2D, GL_RGBA, 1, GL_RGBA, GL_UNSIGNED_BYTE, green_image.texels.data());
       },
       green_image},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bits);
    start();
    add_sharing_context();
    in_another_context([] {});  // whose first use of its window gives all video memory back
    use_texture(1);
    load_noise(c.bits, 32, 32);
    draw_textured({0, 0, 1, 1});
    glFlush();
    in_another_context([&] {
      glBindTexture(GL_TEXTURE_2D, 1);
      // Counted to prove that the change was really submitted and refused. Had nothing been sent,
      // the test would pass without losing anything.
      const unsigned submissions = zsim::request_count(request::submit);
      lose_next_submission(other_dc_, false);
      c.change();
      glFlush();
      EXPECT_EQ(zsim::request_count(request::submit), submissions + 1);
    });
    EXPECT_TRUE(road_shows(Road::chip, c.result));
    // The copy that software draws from must be right too, not just the one in video memory.
    EXPECT_TRUE(road_shows(Road::software, c.result));
  }
}

TEST_F(TextureResidency, ASharedTextureOutlivesItsCreatorAndItsName) {
  start_with_room(2);
  add_sharing_context();
  in_another_context([] { make_texture(1); });
  use_texture(1);
  // Deleting frees the name for both contexts, but the texture is still bound in this one and so
  // must live on, even after the context that made it is gone.
  in_another_context([] {
    const GLuint name = 1;
    glDeleteTextures(1, &name);
  });
  ASSERT_TRUE(wglDeleteContext(other_context_));
  EXPECT_FALSE(glIsTexture(1));
  EXPECT_TRUE(holds(image_for(1)));
}

TEST_F(TextureResidency, TheNextDrawFollowsWhatAnotherContextDid) {
  // The first case takes up the room with textures 2 and 3, so the unchanged red has to survive
  // eviction. Yellow, at 256x256, is too large for the room of 2.5 textures. The last image is
  // small again.
  const std::pair<Rgb, void (*)()> cases[] = {
      {red,
       [] {
         make_texture(2), make_texture(3), draw_textured({0, 0, 8, 8});
       }},
      {green,
       [] {
         use_texture(1), load_image(GL_RGB4, {4, 16, green});
       }},
      {blue,
       [] {
         use_texture(1), load_image(GL_RGB8, {4, 4, blue}, 0, 1);
       }},
      {yellow,
       [] {
         use_texture(1), load_image(GL_RGB8, {2 * side, 2 * side, yellow});
       }},
      {white,
       [] {
         use_texture(1), load_image(GL_RGB8, {2, 2, white});
       }},
  };
  start_with_room(2);
  add_sharing_context();
  use_texture(1);
  load_image(GL_RGB8, {side, side, red});
  Rgb before = red;
  for (const auto& [after, work] : cases) {
    // Texture 1 is not bound again after the other context's work, so the second draw has to
    // notice the change by itself. The first must keep the old colour.
    draw_textured({0, 0, 8, 16});
    in_another_context(work);
    draw_textured({8, 0, 8, 16});
    EXPECT_TRUE(shows_box(picture(), {0, 0, 8, 16}, before, after));
    before = after;
  }
}

TEST_F(TextureResidency, APaletteIsLatchedAgainAfterAnotherContextUsedTheChip) {
  start_with_room(2);
  add_sharing_context();
  use_texture(1);
  const TexelImage image = load_noise(8, 16, 16);
  draw_textured({0, 0, 16, 16});
  in_another_context([] {
    use_texture(2);
    load_noise(8, 16, 16);
    GL_EXTENSION(glColorTableEXT)
    (GL_TEXTURE_2D, GL_RGBA, 1, GL_RGBA, GL_UNSIGNED_BYTE, TexelImage(1, 1, red).texels.data());
    draw_textured({0, 0, 16, 16});
  });
  // Nothing changed in this context since its last draw, yet the chip now holds the other's red
  // palette. Trusting the own state alone would draw everything red.
  draw_textured({0, 0, 16, 16});
  EXPECT_TRUE(shows(picture(), [&](int x, int y) { return image.at(x, y).rgb(); }));
}

}  // namespace
