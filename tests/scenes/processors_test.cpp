// The processors' own routines: the same pictures, each its own rounding, and no trace left in the application.
#include <cpuid.h>

#include <cmath>
#include <thread>

#include "support/geometry.h"

namespace {

using Processors = GeometryScene;

// Against the DLL the real processor decides, whatever the machine was asked for.
ZsimProcessor processor_in_use(ZsimProcessor asked) {
  // A 64-bit build takes the request as it stands. A 32-bit one asks the processor itself, and
  // 3DNow wins over SSE where both are present. __get_cpuid returns 0 for a leaf the processor
  // lacks, so d is not read then.
  if (sizeof(void*) > 4) return asked;
  unsigned a, b, c, d;
  if (__get_cpuid(0x80000001, &a, &b, &c, &d) && d & bit_3DNOW) return ZSIM_CPU_3DNOW;
  return __get_cpuid(1, &a, &b, &c, &d) && d & bit_SSE ? ZSIM_CPU_SSE : ZSIM_CPU_X87;
}

// A lit, sphere-mapped ball in perspective that the window's edge cuts, given in positions of so many components.
void draw_ball(int components) {
  const GLfloat light[] = {2, 3, 1, 1};
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-1, 1, -1, 1, 2, 20);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glLightfv(GL_LIGHT0, GL_POSITION, light);
  glTranslatef(0.9f, 0.2f, -3.2f);
  glRotatef(25, 1, 1, 0);
  use_quartered_texture();
  for (GLenum coordinate : {GL_S, GL_T}) glTexGeni(coordinate, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  for (GLenum on : {GL_LIGHTING, GL_LIGHT0, GL_CULL_FACE, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T}) glEnable(on);
  for (int band = -4; band < 4; ++band) {
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i < 26; ++i) {
      // Even vertices lie on the band's upper edge and odd ones on its lower, and each pair moves
      // 30 degrees on; 13 pairs go all the way round and close the ball.
      const double up = (band + 1 - i % 2) * M_PI / 8, round = i / 2 * M_PI / 6;
      const double x = std::cos(up) * std::sin(round), y = std::sin(up), z = std::cos(up) * std::cos(round);
      glNormal3d(x, y, z);
      // Four components double everything and give w = 2, which is the same point after division.
      components == 2 ? glVertex2d(x, y) : components == 3 ? glVertex3d(x, y, z) : glVertex4d(2 * x, 2 * y, 2 * z, 2);
    }
    glEnd();
  }
}

TEST_F(Processors, AllDrawWhatThePlainRoutinesDo) {
  for (int components : {2, 3, 4}) {
    // Under a user plane every processor transforms with the x87.
    start({.processor = ZSIM_CPU_X87});
    // This plane holds for any point, so it clips nothing away and just selects the plain routine.
    clip_to(0, 0, 0, 1);
    const Picture plain = picture_of([=] { draw_ball(components); });
    ASSERT_LT(plain.count(black), 3400);
    for (ZsimProcessor processor : all_processors) {
      start({.processor = processor});
      EXPECT_TRUE(same_picture(picture_of([=] { draw_ball(components); }), plain, {2, 3}))
          << "processor " << processor << ", " << components << " components";
    }
  }
}

TEST_F(Processors, EachPacksAColourWithItsOwnRoundingOnAnyThread) {
  auto packed = [](float r, float g, float b, float a) {
    glColor4f(r, g, b, a);
    GLfloat color[4];
    glGetFloatv(GL_CURRENT_COLOR, color);
    return std::vector{std::lround(color[0] * 255), std::lround(color[1] * 255), std::lround(color[2] * 255),
                       std::lround(color[3] * 255)};
  };
  for (ZsimProcessor processor : all_processors) {
    start({.processor = processor});
    const ZsimProcessor in_use = processor_in_use(processor);
    // 0.5 * 255 is 127.5 and 0.25 * 255 is 63.75: SSE and 3DNow cut these to 127 and 63, the x87
    // rounds them to 128 and 64.
    const long up = in_use == ZSIM_CPU_SSE || in_use == ZSIM_CPU_3DNOW ? 0 : 1;
    auto check = [&] {
      EXPECT_EQ(packed(1, 0.5f, 0, 0.25f), (std::vector{255L, 127 + up, 0L, 63 + up})) << processor;
      EXPECT_EQ(packed(-0.5f, 2, -1e6f, 1e6f), (std::vector{0L, 255L, 0L, 255L})) << processor;
    };
    check();
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_COLOR_MATERIAL);
    check();
    // A context can be current on one thread at a time, so it is released here before the new
    // thread takes it, and released there before that thread ends.
    wglMakeCurrent(nullptr, nullptr);
    std::thread([&] {
      ASSERT_TRUE(wglMakeCurrent(dc, context));
      check();
      wglMakeCurrent(nullptr, nullptr);
    }).join();
  }
}

struct ArithmeticState {
  uint16_t x87_control, x87_tags;
  uint32_t sse_modes;

  bool operator==(const ArithmeticState&) const = default;
};

ArithmeticState arithmetic_state(bool has_sse) {
  constexpr uint32_t sse_flags = 0x3F;
  uint32_t environment[7], sse_control = 0;
  // fnstenv masks the x87 exceptions as a side effect, so fldenv loads the saved environment
  // straight back. The control word is in the first element and the tags in the third. The SSE
  // exception flags are left out of the result, since ordinary arithmetic may raise them.
  asm volatile("fnstenv %0\n\tfldenv %0" : "=m"(environment));
  if (has_sse) asm volatile("stmxcsr %0" : "=m"(sse_control));
  return {uint16_t(environment[0]), uint16_t(environment[2]), sse_control & ~sse_flags};
}

void set_arithmetic(uint16_t x87_control, uint32_t sse_modes, bool has_sse) {
  asm volatile("fldcw %0" : : "m"(x87_control));
  if (has_sse) asm volatile("ldmxcsr %0" : : "m"(sse_modes));
}

TEST_F(Processors, TheApplicationsArithmeticIsLeftAsItWas) {
  const bool has_sse = processor_in_use(ZSIM_CPU_SSE) == ZSIM_CPU_SSE;
  const ArithmeticState original = arithmetic_state(has_sse);
  // Tags of 0xFFFF mean that all x87 registers are empty. MMX code that ended without clearing
  // them would leave them marked in use, and later x87 loads could fail.
  const ArithmeticState own{0x027F, 0xFFFF, has_sse ? 0x9F80u : 0};  // double precision; flush to zero
  set_arithmetic(own.x87_control, own.sse_modes, has_sse);
  for (ZsimProcessor processor : all_processors) {
    start({.processor = processor, .width = 16, .height = 16});
    glColor4f(1, 0.5f, 0, 1);
    EXPECT_EQ(arithmetic_state(has_sse), own) << "after a colour on " << processor;
    glRecti(2, 2, 9, 9);
    EXPECT_EQ(arithmetic_state(has_sse), own) << "after a rectangle on " << processor;
    draw_ball(3);
    EXPECT_EQ(arithmetic_state(has_sse), own) << "after lighting on " << processor;
    const GLubyte texel[] = {10, 20, 30};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGB_ARB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, texel);
    EXPECT_EQ(arithmetic_state(has_sse), own) << "after compression on " << processor;
  }
  // Puts back what the process had before, so that later tests do not run with this precision.
  set_arithmetic(original.x87_control, original.sse_modes, has_sse);
}

}  // namespace
