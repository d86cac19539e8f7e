// What a platform's console keeps of the graphics layer's hooks, and how it
// runs them: the second key source pumped into its queue, the step before a
// wait, and the picture shown again for a lost screen. Each platform only
// says when: what its device brought, and where it waits.
#pragma once

#include <functional>
#include <utility>

#include "console/console.h"
#include "console/graphics_hooks.h"

namespace cirvel {

class GraphicsHookSlots : public GraphicsHooks {
 public:
  void SetSecondKeySource(KeySource* source) override { second_source_ = source; }
  void SetBeforeWait(std::function<void()> step) override { before_wait_ = std::move(step); }
  void SetScreenLost(std::function<void()> redraw) override { screen_lost_ = std::move(redraw); }

 protected:
  KeySource* SecondSource() const { return second_source_; }
  void PumpSecondSource(KeyQueue& keys) {
    if (second_source_ != nullptr) second_source_->Pump(keys);
  }
  bool HasBeforeWait() const { return static_cast<bool>(before_wait_); }
  void RunBeforeWait() { before_wait_(); }

 private:
  KeySource* second_source_ = nullptr;
  std::function<void()> before_wait_;

 protected:
  std::function<void()> screen_lost_;
};

}  // namespace cirvel
