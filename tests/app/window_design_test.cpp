// The description that both windows build from: its places against each other and against the
// settings file's first places, so that a slip in one number shows here rather than as a control
// hidden under another in one of the windows.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/settings_file.h"
#include "app/window_design.h"

namespace quorrin::test {
namespace {

// Edges may coincide: a rectangle that fills the outer one exactly still counts as inside.
bool Inside(const DesignRect& inner, const DesignRect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.left + inner.width <= outer.left + outer.width &&
         inner.top + inner.height <= outer.top + outer.height;
}

// Right and bottom edges are exclusive, so rectangles that only touch do not overlap: left 0,
// width 10 against left 10 gives 10 < 10, which is false.
bool Overlap(const DesignRect& a, const DesignRect& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height && b.top < a.top + a.height;
}

TEST(WindowDesign, EveryControlStandsInsideItsFrameAndOverlapsNoOther) {
  // Every place is measured from the client area's corner, those of controls in the group box
  // included, so one rectangle test serves both frames.
  const DesignRect client{0, 0, kMainWindow.clientSize.width, kMainWindow.clientSize.height};
  const DesignRect group = DesignOf(Control::kDestinationGroup).place;
  std::set<std::string> names;
  for (const ControlDesign& c : kMainWindowControls) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(names.insert(c.name).second) << "a name of its own";
    EXPECT_GT(c.place.width, 0);
    EXPECT_GT(c.place.height, 0);
    EXPECT_GT(c.fontPixels, 0);
    EXPECT_TRUE(Inside(c.place, client)) << "inside the client area";
    if (c.Has(kInGroupBox)) {
      EXPECT_TRUE(Inside(c.place, group)) << "inside " << DesignOf(Control::kDestinationGroup).name;
    }
    if (c.Has(kCheckedAtFirst)) {
      EXPECT_EQ(c.kind, ControlKind::kOption);
    }
    for (const ControlDesign& other : kMainWindowControls) {
      // The list and its buttons, and the convert button and the status bar, share their edge pixel.
      if (&other == &c || c.kind == ControlKind::kGroupBox || other.kind == ControlKind::kGroupBox) continue;
      // Taking one pixel off each side allows a shared edge of one pixel and no more. A control at
      // left 10, width 20 is tested as 11 to 29: in the same rows, a neighbour starting at 29
      // passes and one at 28 fails.
      const DesignRect shrunk{c.place.left + 1, c.place.top + 1, c.place.width - 2, c.place.height - 2};
      EXPECT_FALSE(Overlap(shrunk, other.place)) << "overlaps " << other.name;
    }
  }
  EXPECT_EQ(DesignOf(Control::kStatusBar).place.top + kStatusBarHeight, kMainWindow.clientSize.height) << "at the bottom";
  EXPECT_EQ(DesignOf(Control::kStatusBar).place.width, kMainWindow.clientSize.width) << "the whole width";
}

TEST(WindowDesign, TheDestinationOptionsAreTheFourOptionsAndOneIsCheckedAtFirst) {
  int checked = 0;
  for (Control option : kDestinationOptions) {
    EXPECT_EQ(DesignOf(option).kind, ControlKind::kOption) << DesignOf(option).name;
    checked += DesignOf(option).Has(kCheckedAtFirst) ? 1 : 0;
  }
  int options = 0;
  // Counted over the whole control table, so an option added there but not to kDestinationOptions
  // breaks the count of four.
  for (const ControlDesign& c : kMainWindowControls) options += c.kind == ControlKind::kOption ? 1 : 0;
  EXPECT_EQ(options, 4);
  EXPECT_EQ(checked, 1);
  const TSettings first;
  // With exactly one option checked, this also means the other three start unchecked.
  EXPECT_TRUE(DesignOf(kDestinationOptions[0]).Has(kCheckedAtFirst) && first.destDesktop) << "as the settings' first choice";
}

TEST(WindowDesign, TheFirstPlacesAreThoseOfTheSettingsFile) {
  // A default-constructed TSettings holds the places used when no file is read, so a default
  // changed on one side only fails here.
  const TSettings first;
  EXPECT_EQ(kMainWindow.firstPlace.left, first.mainLeft);
  EXPECT_EQ(kMainWindow.firstPlace.top, first.mainTop);
  EXPECT_EQ(kProgressWindow.firstPlace.left, first.progressLeft);
  EXPECT_EQ(kProgressWindow.firstPlace.top, first.progressTop);
  EXPECT_EQ(kProgressWindow.firstOuterSize.width, first.progressWidth);
  EXPECT_EQ(kProgressWindow.firstOuterSize.height, first.progressHeight);
}

}  // namespace
}  // namespace quorrin::test
