// The table of commands, expanded from their one list.
#include "commands.h"

#include <gl.h>
#include <zsim.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <type_traits>

#include "arguments.h"

namespace fuzz {
namespace {

// Makes one table of all commands from the macro lists and calls any of them by index or name.
// describe() takes the parameter types from the function's signature and the parameter names from
// the macro's text, and gives each parameter its chooser. issue() then chooses the arguments,
// drops calls that would not end or cost too much, fills a buffer for each pointer, calls the
// driver and looks for changes in the buffers. Client carries what must last between calls: the
// input, the budget, the store modes, the list being recorded and the buffers that the driver may
// keep.
enum class Scalar { none, int8, int16, int32, single, twice };

template <class T>
constexpr Scalar scalar_of() {
  using Plain = std::remove_cv_t<std::remove_pointer_t<T>>;
  if constexpr (std::is_floating_point_v<Plain>) return sizeof(Plain) == 4 ? Scalar::single : Scalar::twice;
  if constexpr (std::is_integral_v<Plain>)
    return sizeof(Plain) == 1 ? Scalar::int8 : sizeof(Plain) == 2 ? Scalar::int16 : Scalar::int32;
  return Scalar::none;
}

// A void pointer counts in bytes, which is also how elements_touched() counts for it.
template <class T>
constexpr size_t pointee_size() {
  if constexpr (std::is_void_v<std::remove_pointer_t<T>>)
    return 1;
  else
    return sizeof(std::remove_pointer_t<T>);
}

struct Parameter {
  bool pointer;
  Scalar scalar;  // its own, or that of what it points to
  size_t element_size;
  Chooser choose = {};
};

using Pointers = std::array<void*, 11>;

struct Command {
  std::string name;
  void* entry;  // null for an extension
  // The types of the command are known only inside this function, so the table can hold every
  // entry as a void pointer.
  void (*invoke)(void* entry, const Call& call, const Pointers& pointers);
  std::vector<Parameter> parameters;
  std::vector<std::string_view> names = {};
};

// Converting a double outside the range of int64_t is undefined, so huge values become INT32_MIN.
// NaN does too, since its comparison is false.
int64_t to_integer(double value) { return std::abs(value) < 1e18 ? static_cast<int64_t>(value) : INT32_MIN; }

template <class T>
T argument(double value, void* pointer) {
  if constexpr (std::is_pointer_v<T>)
    return static_cast<T>(pointer);
  else if constexpr (std::is_integral_v<T>)
    return static_cast<T>(to_integer(value));
  else
    return static_cast<T>(value);
}

template <class Result, class... T, size_t... I>
void invoke(Result(APIENTRY* entry)(T...), [[maybe_unused]] const Call& call, [[maybe_unused]] const Pointers& pointers,
            std::index_sequence<I...>) {
  entry(argument<T>(call.values[I], pointers[I])...);
}

template <class Result, class... T>
Command describe(const char* name, Result(APIENTRY* entry)(T...), std::string_view names) {
  // It captures nothing, so it converts to a plain function pointer; of `entry` it uses only the
  // type.
  const auto call = [](void* found, const Call& arguments, const Pointers& pointers) {
    invoke(reinterpret_cast<decltype(entry)>(found), arguments, pointers, std::index_sequence_for<T...>{});
  };
  Command command{name,
                  reinterpret_cast<void*>(entry),
                  call,
                  {Parameter{std::is_pointer_v<T>, scalar_of<T>(), pointee_size<T>()}...}};
  for (Parameter& parameter : command.parameters) {
    // From "(n, lists)" the first turn drops the bracket and takes "n", and the second drops the
    // comma and space and takes "lists". The names are views into the macro's string literal,
    // which lives as long as the program.
    names.remove_prefix(names.find_first_not_of("(, "));
    command.names.push_back(names.substr(0, names.find_first_of(",)")));
    names.remove_prefix(command.names.back().size());
    // This relies on the order in Scalar, where the two floating-point kinds come last.
    parameter.choose =
        chooser_for(name, command.names.back(), parameter.scalar >= Scalar::single ? Kind::real : Kind::integer);
  }
  return command;
}

const std::vector<Command>& commands() {
#define CORE(result, name, parameters, arguments) describe(#name, name, #arguments),
// An extension has no address to link against, so a null pointer of its function type supplies the
// signature; issue() looks up the real entry.
#define EXTENSION(result, name, parameters, arguments) describe(#name, name##_fn{}, #arguments),
  static const std::vector<Command> table = {GL_CORE_COMMANDS(CORE) GL_EXTENSION_COMMANDS(EXTENSION)};
  return table;
}

Scalar scalar_of_type(GLenum type) {
  // A float has the same size as an integer of 32 bits, so the floating-point types must be told
  // apart before the sizes are compared.
  if (type == GL_FLOAT || type == GL_DOUBLE) return type == GL_FLOAT ? Scalar::single : Scalar::twice;
  return size_of_type(type) == 4 ? Scalar::int32 : size_of_type(type) == 2 ? Scalar::int16 : Scalar::int8;
}

template <class T, class Next>
void fill_with(uint8_t* buffer, size_t bytes, Next next) {
  // An element that would not fit whole is left out: 7 bytes of int16_t get three values and the
  // last byte stays as it was.
  for (size_t at = 0; at + sizeof(T) <= bytes; at += sizeof(T)) {
    const T value = argument<T>(next(), nullptr);
    // The buffer may start at an odd address, so the value is copied and not assigned through a
    // pointer.
    std::memcpy(buffer + at, &value, sizeof value);
  }
}

template <class Next>
void fill(uint8_t* buffer, size_t bytes, Scalar scalar, Next next) {
  switch (scalar) {
    case Scalar::int16: return fill_with<int16_t>(buffer, bytes, next);
    case Scalar::int32: return fill_with<int32_t>(buffer, bytes, next);
    case Scalar::single: return fill_with<float>(buffer, bytes, next);
    case Scalar::twice: return fill_with<double>(buffer, bytes, next);
    default: return fill_with<int8_t>(buffer, bytes, next);
  }
}

// The name of the list that is being recorded, or 0. Between glBegin and glEnd, where there is no answer, it is the
// last answer, for no list begins or ends there.
int list_index(Client& client) {
  // The -1 survives where GL refuses the query, and tells that case from the 0 for no list.
  GLint list = -1;
  glGetIntegerv(GL_LIST_INDEX, &list);
  if (list >= 0) client.recording = list;
  return client.recording;
}

// Of separate triangles that join up to a strip.
unsigned strip_corner(unsigned element) {
  // Elements 0 to 5 give the corners 0 1 2 and 2 1 3. Swapping the first two corners of every
  // other triangle keeps them all facing the same way.
  const unsigned triangle = element / 3, corner = element % 3;
  return triangle + (triangle % 2 && corner < 2 ? 1 - corner : corner);
}

// Short vectors come from the input itself; longer data repeat a stretch that grows from a seed.
void fill_buffer(Input& input, const Call& call, const Parameter& parameter, uint8_t* buffer, size_t bytes) {
  // The stretch is a multiple of 8, so no element is cut where one copy meets the next.
  constexpr size_t short_vector = 16, stretch = 3960;
  if (parameter.scalar != Scalar::none && bytes <= short_vector * parameter.element_size) {
    return fill(buffer, bytes, parameter.scalar, [&] { return parameter.choose(input); });
  }
  Scalar scalar = parameter.scalar;
  // Untyped memory takes its kind from the type argument if there is one; interleaved arrays hold
  // mostly floats, and the rest is filled as bytes.
  if (scalar == Scalar::none)
    scalar = call.has("type") ? scalar_of_type(call["type"]) : call.is("Interleaved") ? Scalar::single : Scalar::int8;

  std::minstd_rand random(input.bytes(2) + 1);
  const bool wild = input.wild_one_in(2), image = !call.has("pointer") && !call.has("lists");
  // Indices are taken modulo this number, which is at most array_length, so they stay inside the
  // vertex arrays.
  const unsigned indices = 1 + input.below(call.array_length);
  const double reach = input.among({0.95, 1.2, 0.1});
  const bool indexes = call.has("indices"), mesh = input.one_in(2);
  unsigned element = 0;
  const auto next = [&]() -> double {
    // The generator gives 31 bits at a time, so two draws are joined. They feed an Input of their
    // own, and a long buffer uses up none of the fuzzer's bytes.
    const uint64_t bits = uint64_t{random()} << 31 ^ random();
    Input choices({reinterpret_cast<const uint8_t*>(&bits), sizeof bits});
    if (indexes) return (mesh ? strip_corner(element++) : bits) % indices;
    // The tame values run from -1 to 1 in steps of 0.01 and are then scaled: 150 gives 0.5, and
    // with a reach of 1.2 it becomes 0.6.
    if (scalar >= Scalar::single) return wild ? any_real(choices) : (bits % 201 / 100.0 - 1) * reach;
    return wild || image ? static_cast<int32_t>(bits) : static_cast<int>(bits % 4) - 1;
  };
  fill(buffer, std::min(bytes, stretch), scalar, next);
  // With 9000 bytes, 3960 are generated, another 3960 are copied to offset 3960, and the last 1080
  // to offset 7920.
  for (size_t at = stretch; at < bytes; at += stretch) std::memcpy(buffer + at, buffer, std::min(stretch, bytes - at));
}

// A list that calls itself twice would run 2^64 times, and lists that call each other in a circle run their drawing
// again at every turn up to the nesting limit, which no time limit tells from a hang. So a list calls one other at
// most, whose name is greater than its own; glCallLists, whose names follow the list base at the time of the call,
// is not recorded.
bool ends_in_time(Client& client, const Call& call) {
  if (!call.is("CallList") && !call.is("NewList")) return true;
  const int recording = list_index(client);
  if (call.is("NewList")) {
    // A glNewList during a recording is refused by GL, so it must not renew the permission to call
    // a list.
    if (!recording) client.may_nest = true;
    return true;
  }
  if (!recording) return true;
  // Names are unsigned, while the call returns its arguments signed; without the casts a name from
  // 0x80000000 up would compare as smaller.
  const bool calls_forward =
      call.is("glCallList") && !call.is("Lists") && static_cast<GLuint>(call["list"]) > static_cast<GLuint>(recording);
  // The permission is used up only by a call that passes. While list 3 is recorded, glCallList(5)
  // goes through once and a later glCallList(7) is dropped.
  return calls_forward && std::exchange(client.may_nest, false);
}

// What an application must see to itself: elements that exist, and meshes that end.
void keep_promises(Client& client, Call& call) {
  if (call.is("ArrayElement")) call.set("i", call["i"] % client.array_length);
  if (call.has("first") && call["first"] >= 0) {
    // `first` must be reduced before `count` is limited by it. With 300 elements, a first of 310
    // becomes 10 and a count of 500 becomes 290.
    call.set("first", call["first"] % client.array_length);
    call.set("count", std::min(call["count"], client.array_length - call["first"]));
  }
  for (const auto& [from, to] : {std::pair{"i1", "i2"}, {"j1", "j2"}}) {
    // A mesh in two directions gets at most 12 steps each way, one in a single direction 300.
    // Adding in double keeps a large start from overflowing.
    if (call.has(from)) call.set(to, std::min<double>(call[to], call[from] + (call.has("j1") ? 12.0 : 300.0)));
  }
  // Seven times in eight the size is made to fit the blocks: 10 x 5 texels are 3 * 2 blocks, or 48
  // bytes at 8 each. Otherwise the chosen size stays.
  if (call.has("imageSize") && call.has("height") && !client.input.one_in(8)) {
    const int block =
        call[call.has("format") ? "format" : "internalformat"] > GL_COMPRESSED_RGBA_QVTC_DXT1_EXT ? 16 : 8;
    call.set("imageSize", std::clamp<double>(std::ceil(call["width"] / 4.0) * std::ceil(call["height"] / 4.0) * block,
                                             0, INT32_MAX));
  }
}

Call choose_arguments(Client& client, const Command& command, FixedArguments fixed) {
  Call call{command.name, command.names, client.pack, client.unpack, client.array_length};
  for (size_t i = 0; i < command.parameters.size(); ++i) {
    const Parameter& parameter = command.parameters[i];
    const auto given = std::ranges::find(fixed, command.names[i], &FixedArgument::first);
    if (!parameter.pointer) call.values[i] = given != fixed.end() ? given->second : parameter.choose(client.input);
    // Integer arguments are made whole here, so that the later steps and the driver see the same
    // number.
    if (parameter.scalar < Scalar::single) call.values[i] = static_cast<double>(to_integer(call.values[i]));
  }
  // This relates several arguments to one another, so all must be chosen before. It may change a
  // fixed argument as well.
  keep_promises(client, call);
  return call;
}

// Texels and vertices cost time even without a buffer.
double work_of(const Call& call) {
  constexpr int largest_texture = 2050, vertex = 50;
  // A vertex is charged like 50 bytes, so 1000 of them take 50000 from the budget.
  if (call.is("DrawArrays") || call.is("DrawElements")) return 1.0 * vertex * std::max(call["count"], 0);
  if (!call.is("TexImage2D") || call["width"] > largest_texture || call["height"] > largest_texture) return 0;
  return 1.0 * std::max(call["width"], 0) * std::max(call["height"], 0);
}

// Commands that replace part of a texture do not match, so they get a real buffer.
bool may_be_null(const Call& call) { return call.command.starts_with("glTexImage") || call.is("glCompressedTexImage"); }

}  // namespace

bool Client::spend(double bytes) {
  constexpr double free_of_charge = 512;
  // Small data pass even when the budget is gone and are not deducted, so cheap commands go on to
  // the end of the input.
  if (bytes <= free_of_charge) return true;
  if (bytes > budget) return false;
  budget -= bytes;
  return true;
}

void Client::read_store_modes() {
  // The four names of each group are consecutive, so the pointers below must keep this order: row
  // length, skipped rows, skipped pixels, alignment.
  for (const auto& [modes, first] : {std::pair{&pack, GL_PACK_ROW_LENGTH}, {&unpack, GL_UNPACK_ROW_LENGTH}}) {
    int name = first;
    for (int* value : {&modes->row_length, &modes->skip_rows, &modes->skip_pixels, &modes->alignment})
      glGetIntegerv(name++, value);
  }
}

std::string_view command_name(int command) { return commands().at(command).name; }

const std::vector<std::string_view>& parameter_names(int command) { return commands().at(command).names; }

Effect issue(Client& client, int index, FixedArguments fixed) {
  const Command& command = commands().at(index);
  Call call = choose_arguments(client, command, fixed);
  // Both tests come before any buffer is made or the driver is called, so a dropped call has no
  // effect on GL.
  if (!ends_in_time(client, call) || !client.spend(work_of(call))) return Effect::not_called;

  Pointers pointers{};
  std::vector<std::unique_ptr<uint8_t[]>> buffers;
  std::vector<std::pair<const uint8_t*, std::vector<uint8_t>>> contents;
  // The driver keeps these addresses beyond the call, so their buffers go to the client, cost no
  // budget and are not compared afterwards.
  const bool lasting = call.has("pointer") || call.has("buffer");
  for (size_t i = 0; i < command.parameters.size(); ++i) {
    const Parameter& parameter = command.parameters[i];
    if (!parameter.pointer || (may_be_null(call) && client.input.one_in(6))) continue;
    const double wanted = std::max(elements_touched(call), 0.0) * parameter.element_size;
    // The budget is asked before the allocation, which keeps a wild size from ever reaching `new`.
    if (!lasting && !client.spend(wanted)) return Effect::not_called;

    // Untyped memory may lie at any address. It ends where its block ends, so that an overrun shows.
    const size_t bytes = static_cast<size_t>(wanted), skew = parameter.element_size == 1 && client.input.one_in(8);
    uint8_t* buffer =
        (lasting ? client.lasting_buffers : buffers).emplace_back(new uint8_t[bytes + skew]()).get() + skew;
    fill_buffer(client.input, call, parameter, buffer, bytes);
    pointers[i] = buffer;
    // The copy is taken after filling, so any difference later comes from the command.
    if (!lasting) contents.emplace_back(buffer, std::vector(buffer, buffer + bytes));
  }

  // Extensions are looked up at each call, because the answer belongs to the current context.
  // Without an entry the command is left out.
  void* entry = command.entry ? command.entry : wglGetProcAddress(command.name.c_str());
  if (!entry) return Effect::not_called;
  command.invoke(entry, call, pointers);
  ++client.calls;
  // Both commands can change the store modes, on which the sizes of all later images depend.
  if (call.is("PixelStore") || call.is("PopClientAttrib")) client.read_store_modes();
  for (const auto& [buffer, before] : contents) {
    if (!std::equal(before.begin(), before.end(), buffer)) return Effect::wrote_to_buffer;
  }
  return Effect::called;
}

void issue(Client& client, std::string_view command, FixedArguments fixed) {
  // The map is built once. Its keys are views into the static table, and at() throws for a name
  // that is not in it.
  static const auto by_name = [] {
    std::map<std::string_view, int> indices;
    for (int i = 0; i < command_count; ++i) indices[command_name(i)] = i;
    return indices;
  }();
  issue(client, by_name.at(command), fixed);
}

}  // namespace fuzz
