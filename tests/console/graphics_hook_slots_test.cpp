#include "console/graphics_hook_slots.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "console/console.h"
#include "console/graphics_hooks.h"

namespace cirvel::console {
namespace {

// The slots as a platform's console uses them, with a wait for keys that
// records what the redraw did.
class Platform : public GraphicsHookSlots {
 public:
  TerminalAccess* Terminal() override { return nullptr; }
  using GraphicsHookSlots::NoteScreenNews;

  // A wait for keys; `news_after` more redraws bring news of their own.
  void Wait(int news_after = 0) {
    RedrawLostScreen(
        keys, [this] { log += 'f'; },
        [this, &news_after] {
          log += 't';
          if (news_after-- > 0) NoteScreenNews();
        });
  }

  // NextKey's steps, each logged; `device` holds the keys `take` finds.
  void Await(KeyQueue& device) {
    AwaitKey(
        keys,
        [&] {
          log += "take ";
          while (!device.Empty()) keys.Push(device.Pop());
        },
        [this] { log += "follow "; }, [this] { log += "flush "; }, [this] { log += "wait"; });
  }

  KeyQueue keys;
  std::string log;
};

class Typist : public KeySource {
 public:
  explicit Typist(std::string& log) : log_(log) {}
  void Pump(KeyQueue& queue) override {
    log_ += "pump ";
    while (!typed.Empty()) queue.Push(typed.Pop());
  }
  KeyQueue typed;

 private:
  std::string& log_;
};

TEST(AwaitKey, TheScreenAndTheStepBeforeAWaitOnlyWhileNoKeyCame) {
  struct Case {
    const char* name;
    bool queued, on_device, typed, before_wait;
    const char* log;
  };
  for (const Case& c : {
           Case{"queued", true, false, false, true, ""},
           Case{"on the device", false, true, false, true, "take pump wait"},
           Case{"typed in the window", false, false, true, true, "take pump wait"},
           Case{"none", false, false, false, true, "take pump follow before flush wait"},
           Case{"none, no step", false, false, false, false, "take pump follow wait"},
       }) {
    Platform platform;
    Typist typist(platform.log);
    platform.SetSecondKeySource(&typist);
    if (c.before_wait) platform.SetBeforeWait([&] { platform.log += "before "; });
    KeyQueue device;
    if (c.queued) platform.keys.Push(Key::Esc);
    if (c.on_device) device.Push(Key::Esc);
    if (c.typed) typist.typed.Push(Key::Esc);
    platform.Await(device);
    EXPECT_EQ(platform.log, c.log) << c.name;
  }
}

TEST(ScreenLostRedraw, DrawsAgainUntilADrawingBringsNoNews) {
  struct Case {
    bool news;
    int news_after;
    const char* log;
  };
  for (const Case& c : {Case{false, 0, ""}, Case{true, 0, "dft"}, Case{true, 2, "dftdftdft"}}) {
    Platform platform;
    platform.SetScreenLost([&] { platform.log += 'd'; });
    if (c.news) platform.NoteScreenNews();
    platform.Wait(c.news_after);
    EXPECT_EQ(platform.log, c.log) << c.news_after;
    // The news is taken: the next wait draws nothing.
    platform.log.clear();
    platform.Wait();
    EXPECT_EQ(platform.log, "");
  }
}

TEST(ScreenLostRedraw, AKeyComesFirstAndTheNewsWaits) {
  Platform platform;
  platform.SetScreenLost([&] { platform.log += 'd'; });
  platform.NoteScreenNews();
  platform.keys.Push(Key::Enter);
  platform.Wait();
  EXPECT_EQ(platform.log, "");
  platform.keys.Pop();
  platform.Wait();
  EXPECT_EQ(platform.log, "dft");
}

TEST(ScreenLostRedraw, NewsKeptWhileNoRedrawIsSet) {
  Platform platform;
  platform.NoteScreenNews();
  platform.Wait();
  EXPECT_EQ(platform.log, "");
  platform.SetScreenLost([&] { platform.log += 'd'; });
  platform.Wait();
  EXPECT_EQ(platform.log, "dft");
}

TEST(ScreenLostRedraw, AWaitInsideTheRedrawDrawsNothing) {
  Platform platform;
  bool resized_meanwhile = true;
  platform.SetScreenLost([&] {
    platform.log += 'd';
    // The drawing's own wait, with news of a resize that came meanwhile.
    if (resized_meanwhile) platform.NoteScreenNews();
    resized_meanwhile = false;
    platform.Wait();
  });
  platform.NoteScreenNews();
  platform.Wait();
  // Once inside (no nested d), once more after for the news it brought.
  EXPECT_EQ(platform.log, "dftdft");
}

}  // namespace
}  // namespace cirvel::console
