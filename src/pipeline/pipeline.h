// The vertex pipeline, as the rest of the driver uses it.
#pragma once

#include "gl/api/types.h"
#include "icd/options.h"
#include "pipeline/vertex_buffer.h"

namespace zephrel {

struct DispatchTable;
struct GLContext;

bool init_vertex_buffer(GLContext* gc);
void free_vertex_buffer(GLContext* gc);

// The steps of the chip-state validator that belong to the pipeline.
void set_vertex_fog(GLContext* gc, bool on);
void validate_vertex_pipeline(GLContext* gc);

// Marks the change, when it is one, for the next validation.
void set_primitive_class(GLContext* gc, PrimitiveClass prim_class);

// Modelview-transforms the 2-component positions of the batch into eye_positions.
void transform_to_eye(GLContext* gc, int first, int count);

// Writes the processor's form of glColor4f into a table that holds the packed-colour entries.
void choose_color4f_entry(DispatchTable* table, DriverFlags flags);

// Each patches the table that holds the immediate entries, and tells the loader when that is the active one.
void install_float_color_entries(GLContext* gc);
void install_packed_color_entries(GLContext* gc);

}  // namespace zephrel
