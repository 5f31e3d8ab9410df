// Facts decided once per device and remembered for the run, safe to look up
// from the threads that read ahead while the main thread decides more.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <mutex>

namespace zelmo::posix {

// A run meets few devices: past kSlots, a device's facts are decided anew
// each time they are asked, which costs time but never a wrong answer.
template <class Fact>
class DeviceTable {
 public:
  // The fact remembered for dev; false when none is.
  bool find(dev_t dev, Fact& fact) const {
    size_t used = used_.load(std::memory_order_acquire);
    for (size_t i = 0; i < used; ++i) {
      if (slots_[i].dev == dev) {
        fact = slots_[i].fact;
        return true;
      }
    }
    return false;
  }

  // Remembers fact for dev unless a fact for it is remembered already.
  void remember(dev_t dev, const Fact& fact) {
    std::lock_guard<std::mutex> hold(adding_);
    Fact known;
    size_t used = used_.load(std::memory_order_relaxed);
    if (used == kSlots || find(dev, known)) return;
    slots_[used] = {dev, fact};
    used_.store(used + 1, std::memory_order_release);
  }

 private:
  static constexpr size_t kSlots = 64;
  struct Slot {
    dev_t dev;
    Fact fact;
  };
  Slot slots_[kSlots] = {};
  std::atomic<size_t> used_{0};
  std::mutex adding_;
};

}  // namespace zelmo::posix
