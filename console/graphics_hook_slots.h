// What a platform's console keeps of the graphics layer's hooks, and how it
// runs them: the second key source pumped into its queue, the step before a
// wait, and the picture shown again for a lost screen. Each platform only
// says when: what its device brought, and where it waits.
#pragma once

#include <functional>
#include <utility>

#include "console/console.h"
#include "console/graphics_hooks.h"

namespace cirvel::console {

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

  // NextKey's way to a key when none is queued: what the platform's device
  // holds now (`take`) and what the second source typed, then the screen's
  // news (`follow_screen`: a picture drawn again for a resized screen is
  // presented once, not once stretched and once right), then the step
  // before a wait and `flush`, and then the platform's own `wait`, which
  // returns once a key is queued.
  template <typename Take, typename Follow, typename Flush, typename Wait>
  void AwaitKey(KeyQueue& keys, Take take, Follow follow_screen, Flush flush, Wait wait) {
    if (!keys.Empty()) return;
    take();
    PumpSecondSource(keys);
    if (keys.Empty()) follow_screen();
    if (keys.Empty() && before_wait_) {
      before_wait_();
      flush();
    }
    wait();
  }

  // The screen no longer shows what was drawn: a stopped job resumed, or the
  // window changed its size.
  void NoteScreenNews() { screen_news_ = true; }
  // From a wait for keys: the picture drawn again for the news noted, then
  // `flush`, then `take_news` (which notes what came meanwhile). Between two
  // waits a picture is being drawn for the screen as it was measured: it is
  // finished first and then drawn again for the new one, so a redraw never
  // starts inside another. The drawing's own key checks take the news of a
  // resize that comes meanwhile, so the picture is drawn again until one
  // drawing brought none; a key comes first, and its picture follows the
  // screen anyway.
  template <typename Flush, typename TakeNews>
  void RedrawLostScreen(const KeyQueue& keys, Flush flush, TakeNews take_news) {
    if (!screen_lost_ || in_screen_lost_) return;
    while (screen_news_ && keys.Empty()) {
      screen_news_ = false;
      in_screen_lost_ = true;
      screen_lost_();
      flush();
      in_screen_lost_ = false;
      take_news();
    }
  }

 private:
  KeySource* second_source_ = nullptr;
  std::function<void()> before_wait_;
  std::function<void()> screen_lost_;
  bool in_screen_lost_ = false;
  bool screen_news_ = false;
};

}  // namespace cirvel::console
