// Threads that draw at once, each with a context of its own. These also run under ThreadSanitizer.
#include <atomic>
#include <barrier>
#include <random>
#include <thread>

#include "support/scene.h"

namespace {

using namespace zsim;

constexpr int thread_count = 4;
constexpr int rounds = sizeof(void*) == 4 ? 12 : 150;  // the DLL runs under emulation
// A frame is a row of six cells, 24 by 4 pixels. The index of a cell decides what kind of object
// it is drawn with.
constexpr int cell = 4, cells = 6;
constexpr Rgb palette[] = {red, green, blue, yellow};

// A texture or a list keeps the colour of its name, whoever replaces it with whatever.
Rgb color_of(GLuint name) { return palette[name % std::size(palette)]; }

// The lasting textures are always complete. A fleeting one may be deleted or incomplete, and then leaves things white.
constexpr GLuint lasting_textures = 6, fleeting_texture = 7;
// The numbers matter: a cell's index is added to the first, and the textured list draws with the
// lasting texture of its own number, so both have the same colour.
constexpr GLuint strip_list = 1, textured_list = 2, fleeting_list = 3;

void give_image(GLuint name, int side, GLenum format, int border = 0) {
  const Rgb color = color_of(name);
  const int full = side + 2 * border;
  std::vector<GLubyte> texels;
  for (int i = 0; i < full * full; ++i) {
    texels.insert(texels.end(), {GLubyte(color.red), GLubyte(color.green), GLubyte(color.blue), 255});
  }
  glBindTexture(GL_TEXTURE_2D, name);
  // Without mipmaps a texture is complete only under a filter that needs none. Setting it here
  // also mends a fleeting texture that was left with a mipmap filter.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  if (format != GL_COLOR_INDEX8_EXT) {
    return glTexImage2D(GL_TEXTURE_2D, 0, format, full, full, border, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  }
  // The palette's one entry is the first texel. The image then reads side * side bytes of the same
  // buffer as indices, a quarter of what it holds. The border is left out, and callers ask for one
  // with GL_RGB only.
  GL_EXTENSION(glColorTableEXT)(GL_TEXTURE_2D, GL_RGB, 1, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  glTexImage2D(GL_TEXTURE_2D, 0, format, side, side, 0, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, texels.data());
}

void draw_cell(const Rgb& color) { draw_box({0, 0, cell, cell}, color); }

void compile_list(GLuint name) {
  glNewList(name, GL_COMPILE);
  if (name == textured_list) {
    glBindTexture(GL_TEXTURE_2D, name);
    draw_cell(white);
  } else {
    // Texturing stays enabled while the lists run. Texture 0 is given no image here, so the box
    // keeps its plain colour.
    glBindTexture(GL_TEXTURE_2D, 0);
    draw_cell(color_of(name));
  }
  glEndList();
}

// One thread's doings, which follow from its number.
class Painter {
 public:
  Painter(int number, void* window) : random_(number), window_(window) {}

  // Whatever is replaced gets the colour of its name again, so other threads can predict their
  // cells without knowing what happened in between. Only the fleeting names are deleted or made
  // incomplete.
  void change_something() {
    constexpr GLenum formats[] = {GL_RGB, GL_RGBA, GL_COLOR_INDEX8_EXT, GL_COMPRESSED_RGB_QVTC_DXT1_EXT};
    switch (below(10)) {
      case 0: return compile_list(1 + below(3));
      case 1: return glDeleteLists(fleeting_list, 1);
      case 2: return glDeleteTextures(1, &fleeting_texture);
      case 3: return give_image(1 + below(fleeting_texture), 4, GL_RGB, 1);
      case 4: return give_image(fleeting_texture, 4 << below(3), formats[below(4)]);
      case 5:
        glBindTexture(GL_TEXTURE_2D, fleeting_texture);
        // An image of no size makes the texture incomplete, as does the mipmap filter in the next
        // case, which has one level to work with.
        return glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
      case 6:
        glBindTexture(GL_TEXTURE_2D, fleeting_texture);
        return glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      // Three numbers in ten lead here, to sides of 16, 32 or 64 texels, which crowd the video
      // memory most.
      default: return give_image(1 + below(lasting_textures), 16 << below(3), formats[below(3)]);
    }
  }

  // Each cell by one of the roads, with changes in between.
  testing::AssertionResult draws_a_frame() {
    clear_to(black);
    std::vector<Outcomes> allowed;
    for (int i = 0; i < cells; ++i) {
      // One cell in three goes through software, which the stencil test brings about.
      below(3) ? glDisable(GL_STENCIL_TEST) : glEnable(GL_STENCIL_TEST);
      glLoadIdentity();
      glTranslatef(i * cell, 0, 0);
      allowed.push_back(draw(i));
      // The change comes after the cell was drawn and before the frame is shown, so a cell still
      // waiting to be rendered must keep what it was drawn with.
      if (below(2)) change_something();
    }
    SwapBuffers(window_);
    const Picture shown(read_screen(window_rect(window_)));
    const auto expected = [&](int x, int y) {
      const Outcomes& outcomes = allowed[x / cell];
      // Each pixel may show either outcome. It is held to the missing object's colour if it is
      // close to that, and otherwise to the usual one, so a third colour fails.
      return same_color(shown.at(x, y), outcomes.if_gone, within_16_bits.channel) ? outcomes.if_gone : outcomes.usual;
    };
    return shows(shown, expected, within_16_bits);
  }

 private:
  struct Outcomes {
    Rgb usual, if_gone = usual;
  };

  unsigned below(unsigned limit) { return random_() % limit; }

  Outcomes draw(int index) {
    if (index < 3) {
      const GLuint list = strip_list + index;
      glCallList(list);
      // Calling a list that does not exist draws nothing and leaves the cell black. A missing
      // texture, below, leaves it white.
      return {color_of(list), list == fleeting_list ? black : color_of(list)};
    }
    const GLuint name = index == 3 ? 1 + below(lasting_textures) : fleeting_texture;
    glBindTexture(GL_TEXTURE_2D, name);
    if (index == 5) {
      const std::vector<GLubyte> image(cell * cell * 3, 255);
      glColor3f(1, 1, 1);
      glRasterPos2i(0, 0);
      // This gives the other threads a chance to change the texture between the raster position
      // and the pixels that are textured with it.
      std::this_thread::yield();
      glDrawPixels(cell, cell, GL_RGB, GL_UNSIGNED_BYTE, image.data());
    } else {
      draw_cell(white);
    }
    return {color_of(name), name == fleeting_texture ? white : color_of(name)};
  }

  std::minstd_rand random_;
  void* window_;
};

class Threads : public Scene {
 protected:
  static void run_at_once(int count, const std::function<void(int number)>& work) {
    // The threads are joined as the vector goes, so the call returns when all the work is done and
    // the work may refer to the caller's locals.
    std::vector<std::jthread> threads;
    for (int number = 0; number < count; ++number) threads.emplace_back(work, number);
  }

  void make_current_and_share(void* window, void* own) const {
    // The new context takes the names of the scene's context before it creates any of its own. A
    // failed assertion leaves only this helper, so the calling thread goes on and still arrives at
    // its barriers.
    ASSERT_TRUE(wglShareLists(context, own) && wglMakeCurrent(window, own));
    // Projection and enabled states belong to a context and are not shared, so each new one needs
    // them again.
    use_pixel_coordinates(cells * cell, cell);
    glEnable(GL_TEXTURE_2D);
  }
};

TEST_F(Threads, ShareListsAndTexturesThatAllOfThemChange) {
  // The buffers leave room for about three of the largest textures.
  start({.display_bits = 16,
         .display_width = 256,
         .display_height = 16,
         .video_memory_bytes = 96 << 10,
         .x = 200,
         .y = 0,
         .width = 1,
         .height = 1});
  for (GLuint name = 1; name <= lasting_textures; ++name) give_image(name, 8, GL_RGB);
  compile_list(textured_list);

  std::barrier all_there(thread_count);
  run_at_once(thread_count, [&](int number) {
    // Windows 24 wide at every 37 pixels do not overlap, and the last ends at 135, clear of the
    // scene's own at 200. Each thread can therefore read its frame off the screen.
    void* window = open_window(
        {.x = 37 * number, .y = 3, .width = cells * cell, .height = cell, .double_buffered = number % 2 == 0});
    // Counting from one keeps the seeds apart: this generator turns a seed of 0 into 1, and the
    // first two threads would do the same things.
    Painter painter(number + 1, window);
    void* own = nullptr;
    for (int round = 0; round < rounds; ++round) {
      // The periods of 7 to 10 rounds make the threads replace their contexts at different times.
      // The shared objects live on in the scene's context.
      if (round % (7 + number) == 0) {
        EXPECT_TRUE(!own || wglDeleteContext(own));
        make_current_and_share(window, own = wglCreateContext(window));
      }
      if (round % 6 == 0) {
        // A frame begins with this list, whose first call captures its vertices.
        if (number == 0) compile_list(strip_list);
        // In round 0 this also ensures that the strip list exists before anyone calls it. Every
        // thread has to arrive each time, or the rest wait for ever.
        all_there.arrive_and_wait();
      }
      EXPECT_TRUE(painter.draws_a_frame()) << "thread " << number << ", round " << round;
      EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    }
    EXPECT_TRUE(wglDeleteContext(own));
  });
  EXPECT_GT(chip_triangles(), 0u);
}

// The steps are taken in turn, so that each change falls between a validation and the drawing that relies on it.
TEST_F(Threads, APrimitiveFollowsWhatAnotherThreadMakesOfItsTexture) {
  constexpr GLuint blue_texture = 2;
  const std::function<void()> changes[] = {
      [] { glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr); },
      [] { glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR); },
      [] { give_image(blue_texture, 4, GL_RGB, 1); }, [] { give_image(blue_texture, 8, GL_RGB); }};
  start({.width = cell, .height = cell});
  void* other_window = open_window({.x = 200});
  void* other = create_context(other_window);
  // A context can be current in one thread at a time. This thread ends with its own again, which
  // leaves the other free for the threads below.
  ASSERT_TRUE(wglShareLists(context, other) && wglMakeCurrent(other_window, other) && wglMakeCurrent(dc, context));
  glNewList(strip_list, GL_COMPILE);
  glBegin(GL_QUADS);
  // The depth of -0.5 is the fog's distance. With the default density of 1 and black fog, 255
  // becomes 155.
  for (const auto& [x, y] : {std::pair{0, 0}, {cell, 0}, {cell, cell}, {0, cell}}) glVertex3f(x, y, -0.5f);
  glEnd();
  glEndList();
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_FOG);  // from the chip's table, or for each vertex in software

  for (size_t i = 0; i < std::size(changes); ++i) {
    for (int border : {0, 1}) {
      // This undoes the previous change, the filter included, so that the first call of the list
      // draws with a complete texture.
      give_image(blue_texture, 4, GL_RGB, border);
      glCallList(strip_list);
      // The thread has ended when this returns, so its change lies wholly between the two calls of
      // the list.
      run_at_once(1, [&](int) {
        ASSERT_TRUE(wglMakeCurrent(other_window, other));
        glBindTexture(GL_TEXTURE_2D, blue_texture);
        changes[i]();
        // Every change runs in a new thread, which could not take the context if this one kept it.
        wglMakeCurrent(nullptr, nullptr);
      });
      glCallList(strip_list);
      constexpr int fogged = 155;  // 255 / e^0.5
      // The first two changes leave the texture incomplete and the box white, the last two leave
      // it blue in another shape.
      const Rgb expected = i < 2 ? Rgb{fogged, fogged, fogged} : Rgb{0, 0, fogged};
      EXPECT_TRUE(shows_only(picture(), expected, {3})) << "change " << i << ", border " << border;
    }
  }
}

// While one thread shares the textures of its context into another's, the other's thread binds and draws: it finds
// the names of one space or of the other at any moment, and then the shared ones.
TEST_F(Threads, ShareIntoAContextThatAnotherThreadDrawsWith) {
  start({.width = cell, .height = cell});
  for (GLuint name = 1; name <= lasting_textures; ++name) give_image(name, 8, GL_RGB);
  void* window = open_window({.x = 200, .width = cell, .height = cell});
  void* taker = create_context(window);
  std::atomic<bool> sharing = true;
  std::barrier both_there(2);
  std::jthread drawing([&] {
    EXPECT_TRUE(wglMakeCurrent(window, taker));
    use_pixel_coordinates(cell, cell);
    glEnable(GL_TEXTURE_2D);
    both_there.arrive_and_wait();
    // Nothing is compared in this loop, since a name may change its meaning between any two calls.
    // The colours are checked once the sharing has ended.
    for (GLuint name = 1; sharing.load(std::memory_order_relaxed); name = name % lasting_textures + 1) {
      glBindTexture(GL_TEXTURE_2D, name);
      if (glIsTexture(name)) draw_cell(white);
    }
    for (GLuint name = 1; name <= lasting_textures; ++name) {
      glBindTexture(GL_TEXTURE_2D, name);
      draw_cell(white);
      EXPECT_TRUE(shows_only(picture(window), color_of(name))) << name;
    }
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    wglMakeCurrent(nullptr, nullptr);
  });
  both_there.arrive_and_wait();
  // Sharing the same pair again must succeed each time, also after the names have become common.
  for (int round = 0; round < rounds * 10; ++round) EXPECT_TRUE(wglShareLists(context, taker));
  sharing = false;
}

TEST_F(Threads, DrawIntoAWindowWhileItsOwnThreadChangesItAndTheDisplay) {
  constexpr int side = 16;
  start({.display_width = 128, .display_height = 64, .width = side, .height = side, .double_buffered = true});
  std::atomic<int> frames = 0;
  std::atomic<bool> settled = false;
  std::mutex last_frame;
  const auto draw_frame = [](bool in_software) {
    in_software ? glEnable(GL_STENCIL_TEST) : glDisable(GL_STENCIL_TEST);
    use_pixel_coordinates(side, side);
    clear_to(blue);
    draw_cell(red);
  };

  constexpr int painters = 2;
  // The main thread is the third party. All meet once before the changes begin and once after the
  // last of them.
  std::barrier all_there(painters + 1);
  std::jthread painting(run_at_once, painters, [&](int number) {
    void* own = wglCreateContext(dc);
    EXPECT_TRUE(wglMakeCurrent(dc, own));
    all_there.arrive_and_wait();
    // Relaxed, so as to put nothing in order that the driver does not.
    while (!settled.load(std::memory_order_relaxed)) {
      draw_frame(number != 0);
      frames.fetch_add(1, std::memory_order_relaxed);
      std::this_thread::yield();
    }
    draw_frame(number != 0);  // in the course of which it learns of the last change
    all_there.arrive_and_wait();
    // Both painters draw into the same window, so each must finish its last frame and read it
    // before the other clears it.
    const std::lock_guard alone(last_frame);
    draw_frame(number != 0);
    EXPECT_TRUE(shows_box(picture(), {0, 0, cell, cell}, red, blue));
    EXPECT_TRUE(wglDeleteContext(own));
  });

  all_there.arrive_and_wait();
  for (int round = 0; round < rounds / 3; ++round) {
    if (round % 3 == 0) refuse_directdraw_calls(DirectDrawCall::create_surface, DDERR_OUTOFVIDEOMEMORY, always);
    // The width goes from 17 to 21 and never is the final 16, so the resize after the loop is a
    // real change. In every third round it meets a refusal of new surfaces.
    resize_window(dc, side + 1 + round % 5, side);
    refuse_directdraw_calls(DirectDrawCall::create_surface, DDERR_OUTOFVIDEOMEMORY, 0);
    // Even the widest window stays on the 128 by 64 display, since it reaches 69 + 21 across and
    // 19 + 16 down.
    move_window(dc, round % 70, round % 20);
    if (round % 4 == 1) lose_surfaces();
    // Only even rounds come here, and the remainder by 4 is then 0 or 2, so the depth alternates
    // between 16 and 32 bits.
    if (round % 2 == 0) change_display_mode({128, 64, round % 4 ? 32 : 16});
    // Waiting for a frame to be finished keeps the changes from running through before the
    // painters have met them.
    for (const int seen = frames.load(std::memory_order_relaxed); frames.load(std::memory_order_relaxed) == seen;)
      std::this_thread::yield();
  }
  resize_window(dc, side, side);
  settled = true;
  all_there.arrive_and_wait();
}

}  // namespace
