// What DirectDraw's objects have in common: reference counts, and calls that fail on request.
#pragma once

#include <ddraw.h>

#include <map>
#include <memory>

#include "machine.h"

namespace zsim {

// A released object stays in memory until the machine stops, so that a late call is a fault and not a crash.
class Object {
 public:
  virtual ~Object() = default;

  virtual const char* plural_name() const = 0;
  bool is_alive() const { return references_ != 0; }
  ULONG add_reference();
  ULONG drop_reference();

 protected:
  // The start of every method: DD_OK, or what the call is to answer without doing anything.
  HRESULT admit(DirectDrawCall call) const;

  // Like is_alive, but false is a fault.
  bool check_alive() const;

 private:
  virtual void on_last_release() {}

  ULONG references_ = 1;
};

// The interface is the first base, so that its methods open the method table.
template <typename Interface>
class Implements : public Interface, public Object {
 public:
  HRESULT WINAPI QueryInterface(const IID&, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }

  ULONG WINAPI AddRef() override {
    MachineLock lock;
    return add_reference();
  }

  ULONG WINAPI Release() override {
    MachineLock lock;
    return drop_reference();
  }
};

struct DirectDrawState {
  struct CallLog {
    unsigned count = 0;
    Refusal refusal;
  };

  std::vector<std::unique_ptr<Object>> objects;
  std::map<DirectDrawCall, CallLog> calls;
  Countdown failure;
  DWORD cooperative_level = 0;

  // Counts the call; DD_OK unless it is to fail.
  HRESULT admit(DirectDrawCall call);

  template <typename T, typename... Parameters>
  T* make(Parameters... parameters) {
    return static_cast<T*>(objects.emplace_back(std::make_unique<T>(parameters...)).get());
  }
};
extern DirectDrawState directdraw;

}  // namespace zsim
