// Recording and replaying a command, derived from its signature.
#pragma once

#include <cstring>
#include <tuple>
#include <type_traits>

#include "base/scoped_value.h"
#include "base/unaligned.h"
#include "dlist/op.h"
#include "gl/context.h"
#include "pixel/image.h"

namespace zephrel {

template <class... Parameters>
std::tuple<Parameters...> parameters_of(void (APIENTRY* DispatchTable::*)(Parameters...));
template <class... Parameters>
std::tuple<Parameters...> parameters_of(void (*)(Parameters...));

// `Callee` is what the op calls when it runs: a slot of the table that holds the immediate entries, or a function.
// At most one of its parameters is a pointer, and stands for the op's data.
template <auto Callee, class = decltype(parameters_of(Callee))>
class Command;

template <auto Callee, class... Parameters>
class Command<Callee, std::tuple<Parameters...>> {
 public:
  // Copies `data_bytes` from the pointer argument.
  static void record(ListOpcode opcode, uint64_t data_bytes, Parameters... arguments) {
    const auto copy = [&](void* data) {
      std::memcpy(data, pointer_among(arguments...), static_cast<size_t>(data_bytes));
    };
    record_with(opcode, execute, data_bytes, copy, arguments...);
  }

  // Lets `fill` make the data, unless the pointer argument is null.
  template <class Fill>
  static void record_with(ListOpcode opcode, ExecuteFn routine, uint64_t data_bytes, Fill fill,
                          Parameters... arguments) {
    GLContext* gc = current_context();
    const bool has_data = pointer_among(arguments...) != nullptr;
    DisplayListOp* op = dlist_alloc_op(gc, opcode, routine, (stored_size<Parameters> + ... + 0), has_data, data_bytes);
    if (!op) return;
    [[maybe_unused]] uint8_t* cursor = op->arguments();
    (store(cursor, arguments), ...);
    if (has_data) fill(op->data());
    dlist_append_op(gc, op);
  }

  static std::tuple<Parameters...> arguments_of([[maybe_unused]] const StreamOp& op) {
    [[maybe_unused]] const uint8_t* cursor = op.arguments();
    return std::tuple<Parameters...>{load<Parameters>(op, cursor)...};
  }

  static void execute([[maybe_unused]] GLContext* gc, const StreamOp& op) {
    if constexpr (std::is_member_pointer_v<decltype(Callee)>) {
      std::apply(gc->dispatch.in_use->*Callee, arguments_of(op));
    } else {
      std::apply(Callee, arguments_of(op));
    }
  }

  // For an image that was taken out of the unpack modes when it was recorded.
  static void execute_with_image(GLContext* gc, const StreamOp& op) {
    ScopedValue modes{gc->pixel.unpack, tight_store_modes};
    execute(gc, op);
  }

 private:
  template <class T>
  static constexpr size_t stored_size = std::is_pointer_v<T> ? 0 : sizeof(T);

  static const void* pointer_among(Parameters... arguments) {
    const void* found = nullptr;
    [[maybe_unused]] const auto look_at = [&](auto argument) {
      if constexpr (std::is_pointer_v<decltype(argument)>) found = argument;
    };
    (look_at(arguments), ...);
    return found;
  }

  template <class T>
  static void store(uint8_t*& cursor, T argument) {
    if constexpr (!std::is_pointer_v<T>) store_unaligned(cursor, 0, argument);
    cursor += stored_size<T>;
  }

  template <class T>
  static T load(const StreamOp& op, const uint8_t*& cursor) {
    if constexpr (std::is_pointer_v<T>) {
      return static_cast<T>(op.data());
    } else {
      return load_unaligned<T>(std::exchange(cursor, cursor + sizeof(T)));
    }
  }
};

}  // namespace zephrel
