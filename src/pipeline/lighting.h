// Lighting and materials, as the rest of the driver uses them.
#pragma once

#include <cstdint>

#include "base/flags.h"
#include "gl/attributes.h"

namespace zephrel {

struct GLContext;

enum class MaterialChange : uint32_t {
  ambient = 0x1,
  diffuse = 0x2,
  specular = 0x4,
  emission = 0x8,
  shininess = 0x10,
  indexes = 0x20,
  all = 0x3F,
};
using MaterialChanges = Flags<MaterialChange>;

bool lighting_init(GLContext* gc);
void lighting_free(GLContext* gc);

// Derives all lighting state anew, the LightingMode among it.
void light_validate(GLContext* gc);

// Lights the batch from lit_count up to count, and brings it into eye space as far as the work bits ask.
void light_vertices(GLContext* gc);

// Before a material changes: the vertices given so far keep the one that they were given with.
void light_pending_vertices(GLContext* gc);

// After materials have changed.
void light_update_materials(GLContext* gc, MaterialChanges front, MaterialChanges back);

// Chooses ContextProcedures::color_hook.
void pick_color_material_procs(GLContext* gc);

// While GL_COLOR_MATERIAL is on, copies the current colour into the material that follows it.
void apply_color_material(GLContext* gc);

// Derives the packed colour from CurrentAttributes::color. Every colour hook does so.
void update_current_color(GLContext* gc);

}  // namespace zephrel
