// The life of DirectDraw's objects, and the count of their calls.
#include "ddraw/object.h"

#include <utility>

#include "ddraw/directdraw.h"

namespace zsim {

// Holds the state that all DirectDraw objects share and the two gates before a call. Object::admit
// first checks that the object is alive, then lets directdraw count the call and perhaps fail it,
// so a call on a released object is not counted. AddRef and Release pass only the first gate.
DirectDrawState directdraw;

bool Object::check_alive() const {
  if (!is_alive()) fault(std::string("one of the ") + plural_name() + " was used after its last release");
  return is_alive();
}

ULONG Object::add_reference() { return check_alive() ? ++references_ : 0; }

ULONG Object::drop_reference() {
  if (check_alive() && --references_ == 0) on_last_release();
  return references_;
}

HRESULT Object::admit(DirectDrawCall call) const {
  return check_alive() ? directdraw.admit(call) : DDERR_INVALIDOBJECT;
}

HRESULT DirectDrawState::admit(DirectDrawCall call) {
  CallLog& log = calls[call];
  ++log.count;
  // The countdown over all calls comes first; when it strikes, the refusal set for this call is
  // not consulted.
  if (failure.strikes()) return DDERR_GENERIC;
  return log.refusal.strikes() ? log.refusal.result : DD_OK;
}

void reset_directdraw() { directdraw = {}; }

void report_directdraw_leaks(LeakReport& report) {
  std::map<std::string, size_t> counts;
  // Released objects add zero, so their kind still gets an entry.
  for (const auto& object : directdraw.objects) counts[object->plural_name()] += object->is_alive();
  for (const auto& [name, count] : counts) report.add(count, name.c_str());
}

unsigned directdraw_count(DirectDrawCall call) {
  MachineLock lock;
  return directdraw.calls[call].count;
}

void refuse_directdraw_calls(DirectDrawCall call, HRESULT result, unsigned times) {
  MachineLock lock;
  directdraw.calls[call].refusal = {result, times};
}

unsigned fail_directdraw_call(unsigned n) {
  MachineLock lock;
  return std::exchange(directdraw.failure.remaining, n);
}

}  // namespace zsim
