// What follows from the materials, and how the current colour reaches them.
#include "base/rounding.h"
#include "gl/color.h"
#include "gl/context.h"
#include "pipeline/attribute_forms.h"
#include "pipeline/lighting.h"

namespace zephrel {

namespace {

// Always inlined, so that the colour-material procedures keep only the work of their own property.
[[gnu::always_inline]] inline void derive_material(GLContext* gc, Face face, MaterialChanges changes) {
  MaterialParams& material = gc->lighting.materials[face];
  DerivedMaterial& derived = gc->derived_lighting.materials[face];
  // Only what the changed properties feed is derived again. Specular has no part here, as it
  // enters only through the products with the lights.
  if (changes.has(MaterialChange::shininess)) power_table_follow(gc, derived.spec_table, material.shininess);
  // The scene colour is a sum of both terms, so a change to either one means working out the
  // whole.
  if (changes.any(MaterialChange::ambient | MaterialChange::emission)) {
    derived.scene_color = gc->lighting.model_ambient.rgb() * material.ambient.rgb() + material.emission.rgb();
  }
  // A diffuse alpha of 1.5 is clamped to 1 and gives color_max; 0.25 gives a quarter of it.
  if (changes.has(MaterialChange::diffuse)) derived.alpha = clamp01(material.diffuse.a) * color_max;
}

[[gnu::always_inline]] inline void update_light_products(GLContext* gc, Face face, MaterialChanges changes) {
  const MaterialParams& material = gc->lighting.materials[face];
  // Only enabled lights are visited, so the products of a disabled light go out of date and must
  // be derived when it is enabled.
  for (LightState* light = gc->derived_lighting.first_light; light; light = light->next) {
    LightProducts& products = light->products[face];
    if (changes.has(MaterialChange::ambient)) products.ambient = light->source->ambient.rgb() * material.ambient.rgb();
    if (changes.has(MaterialChange::diffuse)) products.diffuse = light->source->diffuse.rgb() * material.diffuse.rgb();
    if (changes.has(MaterialChange::specular)) {
      products.specular = light->source->specular.rgb() * material.specular.rgb();
      // A red light on a material with only green and blue specular gives a zero product, so the
      // flag is false although neither colour is black.
      products.has_specular = products.specular != Vec3{};
    }
  }
}

template <MaterialChange... Properties>
void track_color(GLContext* gc, Face face) {
  constexpr MaterialChanges changes = (MaterialChanges{} | ... | Properties);
  MaterialParams& material = gc->lighting.materials[face];
  const Color& color = gc->current.color;
  if (changes.has(MaterialChange::ambient)) material.ambient = color;
  if (changes.has(MaterialChange::diffuse)) material.diffuse = color;
  if (changes.has(MaterialChange::specular)) material.specular = color;
  // Emission is added to the scene colour directly, while the other properties are factors of a
  // light's colour. So it alone is scaled when stored.
  if (changes.has(MaterialChange::emission)) material.emission = color_scale(color);
  // Both calls read the material, so they must follow the assignments above.
  derive_material(gc, face, changes);
  update_light_products(gc, face, changes);
}

constexpr auto cm_ambient = track_color<MaterialChange::ambient>;
constexpr auto cm_diffuse = track_color<MaterialChange::diffuse>;
constexpr auto cm_specular = track_color<MaterialChange::specular>;
constexpr auto cm_emission = track_color<MaterialChange::emission>;
constexpr auto cm_ambient_and_diffuse = track_color<MaterialChange::ambient, MaterialChange::diffuse>;

// Needs the new colour in current.color already, since track_color copies it from there. With two
// faces, the front one is done first.
template <Face... Faces>
void color_material_hook(GLContext* gc) {
  // Must come before the material changes, or vertices already given inside glBegin would be lit
  // with the new colour.
  light_pending_vertices(gc);
  (gc->derived_lighting.color_material(gc, Faces), ...);
  gc->arrays.changed |= ClientArray::color;
  // This hook takes the place of update_current_color, so it has to derive the packed colour
  // itself.
  update_current_color(gc);
}

template <Face Side>
constexpr ContextFn color_material_hook_face = color_material_hook<Side>;
constexpr ContextFn color_material_hook_both = color_material_hook<front_face, back_face>;

// The default serves GL_AMBIENT_AND_DIFFUSE.
auto color_material_procedure(GLenum mode) {
  switch (mode) {
    case GL_AMBIENT: return cm_ambient;
    case GL_DIFFUSE: return cm_diffuse;
    case GL_SPECULAR: return cm_specular;
    case GL_EMISSION: return cm_emission;
    default: return cm_ambient_and_diffuse;
  }
}

ContextFn choose_color_hook(const GLContext* gc) {
  if (!gc->enables.has(Enable::color_material)) return update_current_color;
  switch (gc->lighting.color_material_face) {
    case GL_FRONT: return color_material_hook_face<front_face>;
    case GL_BACK: return color_material_hook_face<back_face>;
    default: return color_material_hook_both;
  }
}

}  // namespace

// The new values must already be in lighting.materials. A face whose set of changes is empty keeps
// its derived values.
void light_update_materials(GLContext* gc, MaterialChanges front, MaterialChanges back) {
  for (const Face face : {front_face, back_face}) {
    const MaterialChanges changes = face == front_face ? front : back;
    derive_material(gc, face, changes);
    update_light_products(gc, face, changes);
  }
  // A locked range must be lit again.
  gc->arrays.changed |= ClientArray::color | ClientArray::normal;
}

// The choice depends on the enable, the face and the mode, so it must be made again when any of
// them changes.
void pick_color_material_procs(GLContext* gc) {
  gc->derived_lighting.color_material = color_material_procedure(gc->lighting.color_material_mode);
  gc->procs.color_hook = choose_color_hook(gc);
}

void apply_color_material(GLContext* gc) {
  if (!gc->enables.has(Enable::color_material)) return;
  // The float colour is brought up to date first, because the hook copies it into the materials.
  gc->current.color = current_color(gc->current);
  gc->procs.color_hook(gc);
}

// As the packed glColor4f: by the bit pattern, so that a NaN goes by its sign.
void update_current_color(GLContext* gc) {
  CurrentAttributes& current = gc->current;
  const Color& c = current.color;
  current.packed_color = pack_color(to_channel(c.r), to_channel(c.g), to_channel(c.b), to_channel(c.a));
  // The packed and the float colour now agree.
  current.color_is_stale = false;
}

}  // namespace zephrel
