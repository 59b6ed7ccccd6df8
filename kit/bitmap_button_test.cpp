/*
 * Exercises the bitmap buttons on a test screen with small synthetic faces registered as
 * resources. Each face has its own colour and two white corner marks, so reading a few pixels
 * tells which face was drawn, where and how large. Input and MouseTo simulate the mouse, while the
 * owner window records its commands and repainted rectangles, from which the tests tell clicks and
 * hint-line updates. The toggle tests extend the same fixture with a second pair of faces.
 */
#include "kit/bitmap_button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/test_canvas.h"
#include "kit/test_windows.h"
#include "platform/gdi/gdi_layer.h"
#include "platform/kernel/resources.h"

using kit_test::Canvas;
using kit_test::WindowTest;

namespace {

// Smaller than the 30 x 20 button that MakeButton creates by default, so a copy stretched or sized
// to the button would show.
constexpr int32_t kFaceW = 20, kFaceH = 12;
// Surface colours (0x00RRGGBB) of the 16-colour palette, so they survive the display mapping.
constexpr uint32_t kMark = 0x00FFFFFF;
constexpr uint32_t kUp = 0x00000080, kDown = 0x00800000, kBUp = 0x00008000, kBDown = 0x00808000;

// A face in one colour with white marks at its top-left and bottom-right pixels, so that the
// place and the size of the copy can be seen.
struct Face {
  std::vector<uint32_t> palette;
  std::vector<uint8_t> indices;
  // Palette entry 0 is the face colour and entry 1 the mark. All pixels start at 0; the first and
  // the last, index 20 * 12 - 1 = 239, become marks.
  explicit Face(uint32_t colour) : palette{colour, kMark}, indices(kFaceW * kFaceH, 0) {
    indices.front() = 1;
    indices.back() = 1;
  }
  pixels::BitmapView View() const { return {kFaceW, kFaceH, 8, palette, indices, {}}; }
};
// Objects at namespace scope in one file are constructed in the order written. The faces must
// therefore stay above the table that takes views of them, and the resource set above its
// registration.
const Face kUpFace(kUp), kDownFace(kDown), kBUpFace(kBUp), kBDownFace(kBDown);
const kernel::BitmapResource kBitmaps[] = {
    {"KUP", kUpFace.View()}, {"KDOWN", kDownFace.View()}, {"KBUP", kBUpFace.View()}, {"KBDOWN", kBDownFace.View()}};
const kernel::StringResource kStrings[] = {
    {2001, "About Kestrune"},
    {2002, "Help"},
    {2003, "A Hint Line Text Of Well Over Thirty-Five Characters"},
};
const kernel::ResourceSet kSet{"kit_button_test", kBitmaps, kStrings};
const kernel::ResourceRegistration kRegistration(kSet);

// Lies well below the buttons, so a hint repaint cannot be mistaken for a button's.
constexpr RECT kHintRect{9, 200, 295, 216};

class BitmapButtonTest : public WindowTest {
 protected:
  // The colour of the face at the top-left of (x, y, kFaceW, kFaceH) on the screen, after
  // checking that exactly that area holds it with its two marks.
  uint32_t FaceAt(int32_t x, int32_t y) {
    EXPECT_EQ(Pixel(x, y), kMark);
    EXPECT_EQ(Pixel(x + kFaceW - 1, y + kFaceH - 1), kMark);
    // One pixel to the right of the corner, since the corner itself holds the white mark.
    return Pixel(x + 1, y);
  }
  TBitmapButton* MakeButton(TWindow* parent, BOOL mainFlag, UINT hint, LPCSTR* target, int16_t w = 30, int16_t h = 20) {
    // The parent creates the button and the tests keep a plain pointer they never delete. The null
    // module is fine because the constructor ignores that argument.
    return parent->NewChild<TBitmapButton>(int16_t{201}, "", int16_t{10}, int16_t{10}, w, h, mainFlag, NULL_HANDLE,
                                           "KUP", "KDOWN", hint, target, kHintRect);
  }
  // Stands for the title the line shows before a hint replaces it. The buttons receive its address
  // and write to it.
  LPCSTR currentHint = "Kestrune 3.20";
};

TEST_F(BitmapButtonTest, BlitsExactlyTheBitmapSizeAtTheItemCorner) {
  TBitmapButton* b = MakeButton(main_, FALSE, 2001, &currentHint, 30, 20);
  EXPECT_EQ(b->bitmapWidth, kFaceW);
  EXPECT_EQ(b->bitmapHeight, kFaceH);
  // The low four bits hold the button type, so they are compared as one value.
  EXPECT_EQ(GetWindowStyle(b->HWindow) & 0x0F, static_cast<DWORD>(BS_OWNERDRAW));
  Pump();
  EXPECT_EQ(FaceAt(10, 10), kUp);
  // The button is larger than its face: the rest of it shows no face.
  for (int32_t y = 10; y < 30; ++y)
    for (int32_t x = 10; x < 40; ++x)
      if (x >= 10 + kFaceW || y >= 10 + kFaceH) {
        EXPECT_NE(Pixel(x, y), kUp) << x << "," << y;
      }

  // Drawn into any DC, the face lands at the item rectangle's top-left corner, from (0, 0).
  for (const UINT action : {ODA_DRAWENTIRE, ODA_SELECT}) {
    // A blue background that no face uses, so untouched pixels are recognisable. The item
    // rectangle is 40 x 30, larger than the face, and starts at (5, 7) to prove that the copy
    // follows its corner.
    Canvas c(60, 40, 0x000000FF);
    DRAWITEMSTRUCT dis{ODT_BUTTON, 201, 0, action, ODS_SELECTED, b->HWindow, c.dc(), {5, 7, 45, 37}, 0};
    b->DrawItem(dis);
    for (int32_t y = 0; y < 40; ++y)
      for (int32_t x = 0; x < 60; ++x) {
        const bool inside = x >= 5 && x < 5 + kFaceW && y >= 7 && y < 7 + kFaceH;
        // The second mark is the face's last pixel: 5 + 19 = 24, written as 4 + kFaceW, and 7 + 11
        // = 18, written as 6 + kFaceH.
        const bool mark = (x == 5 && y == 7) || (x == 4 + kFaceW && y == 6 + kFaceH);
        ASSERT_EQ(c.At(x, y), inside ? (mark ? kMark : kDown) : 0x000000FFu) << x << "," << y << " action " << action;
      }
  }
  // A focus change alone must leave the canvas as it was; a drawn face would put its white mark at
  // (0, 0).
  Canvas focus(60, 40, 0x000000FF);
  DRAWITEMSTRUCT dis{ODT_BUTTON, 201, 0, ODA_FOCUS, ODS_FOCUS, b->HWindow, focus.dc(), {0, 0, 30, 20}, 0};
  b->DrawItem(dis);
  EXPECT_EQ(focus.At(0, 0), 0x000000FFu);  // no focus indication
}

TEST_F(BitmapButtonTest, ShowsTheDownFaceWhilePressedAndClicksOnRelease) {
  MakeButton(main_, FALSE, 2001, &currentHint);
  Pump();
  Input(display::EventType::ButtonDown, 15, 15);
  EXPECT_EQ(FaceAt(10, 10), kDown);
  Input(display::EventType::ButtonUp, 15, 15);
  EXPECT_EQ(FaceAt(10, 10), kUp);
  // The command carries the button's id and is there after the release.
  EXPECT_EQ(main_->commands, std::vector<WPARAM>{201});
}

TEST_F(BitmapButtonTest, MovesWithinOneButtonInvalidateTheHintLineOnce) {
  TBitmapButton* b = MakeButton(main_, FALSE, 2001, &currentHint);
  TBitmapButton* other =
      main_->NewChild<TBitmapButton>(int16_t{202}, "", int16_t{60}, int16_t{10}, int16_t{20}, int16_t{12}, FALSE,
                                     NULL_HANDLE, "KUP", "KDOWN", 2002u, &currentHint, kHintRect);
  Pump();
  // Forgets the paints from the window's first appearance, so the counts below come from mouse
  // moves.
  main_->paints.clear();
  MouseTo(15, 15);
  // This compares addresses: the line's pointer leads to the button's own text, not to a copy. The
  // button must therefore live as long as its hint is shown. The next check compares the
  // characters.
  EXPECT_EQ(currentHint, b->hintText);
  EXPECT_STREQ(currentHint, "About Kestrune");
  EXPECT_EQ(main_->paints, std::vector<RECT>{kHintRect});
  MouseTo(16, 16);
  MouseTo(20, 18);
  // The button handles each move, but repeating the hint already shown must not repaint the line.
  EXPECT_EQ(main_->paints.size(), 1u);
  // The second button spans x 60 to 80, so this enters it and its different hint causes one more
  // repaint.
  MouseTo(65, 15);
  EXPECT_EQ(currentHint, other->hintText);
  EXPECT_EQ(main_->paints.size(), 2u);
}

TEST_F(BitmapButtonTest, NullTargetChangesNoHintLine) {
  TBitmapButton* b = MakeButton(main_, FALSE, 2001, nullptr);
  Pump();
  main_->paints.clear();
  MouseTo(15, 15);
  EXPECT_TRUE(main_->paints.empty());
  EXPECT_STREQ(currentHint, "Kestrune 3.20");
  // The text is still loaded; the missing target just leaves it with nowhere to go.
  EXPECT_STREQ(b->hintText, "About Kestrune");
}

TEST_F(BitmapButtonTest, HintIsCutToItsFirstThirtyFiveCharacters) {
  // The resource text has 52 characters, so the kept part ends in the middle of a word, at "Over
  // Thirt".
  TBitmapButton* b = MakeButton(main_, FALSE, 2003, &currentHint);
  EXPECT_EQ(std::string(b->hintText),
            std::string("A Hint Line Text Of Well Over Thirty-Five Characters").substr(0, 35));
}

TEST_F(BitmapButtonTest, MainWindowFlagSendsTheHintToTheMainWindowsLine) {
  // Placed at x = 330, beside the main window, so the two have separate hint lines and 330 is
  // added to reach its buttons.
  auto* secondary = static_cast<kit_test::TOwnerWindow*>(
      app_->MakeWindow(std::make_unique<kit_test::TOwnerWindow>(nullptr, "Secondary", 330, 0, 300, 230)));
  ASSERT_NE(secondary, nullptr);
  secondary->Show(SW_SHOWNORMAL);
  // TRUE both sends the hint to the main window and makes this a default button, which is why the
  // style is checked again below.
  TBitmapButton* onMain = MakeButton(secondary, TRUE, 2001, &currentHint);
  TBitmapButton* onParent =
      secondary->NewChild<TBitmapButton>(int16_t{202}, "", int16_t{60}, int16_t{10}, int16_t{20}, int16_t{12}, FALSE,
                                         NULL_HANDLE, "KUP", "KDOWN", 2002u, &currentHint, kHintRect);
  EXPECT_TRUE(onMain->hintOnMainWindow);
  EXPECT_EQ(GetWindowStyle(onMain->HWindow) & 0x0F, static_cast<DWORD>(BS_OWNERDRAW));
  Pump();
  main_->paints.clear();
  secondary->paints.clear();
  // The pointer is over the secondary window, yet the repaint must land in the main one.
  MouseTo(330 + 15, 15);
  EXPECT_EQ(currentHint, onMain->hintText);
  EXPECT_EQ(main_->paints, std::vector<RECT>{kHintRect});
  EXPECT_TRUE(secondary->paints.empty());
  MouseTo(330 + 65, 15);
  EXPECT_EQ(currentHint, onParent->hintText);
  // Still the one paint from before: the second button's hint went to its parent alone.
  EXPECT_EQ(main_->paints.size(), 1u);
  EXPECT_EQ(secondary->paints, std::vector<RECT>{kHintRect});
}

TEST_F(BitmapButtonTest, MissingBitmapsDrawNothingAndStillClick) {
  TBitmapButton* b =
      main_->NewChild<TBitmapButton>(int16_t{201}, "", int16_t{10}, int16_t{10}, int16_t{30}, int16_t{20}, FALSE,
                                     NULL_HANDLE, "NOSUCHUP", "NOSUCHDOWN", 2001u, &currentHint, kHintRect);
  EXPECT_EQ(b->upBitmap, 0);
  // The size stays 0 x 0 because there was no bitmap to measure, so drawing copies nothing; the
  // click does not depend on the faces.
  EXPECT_EQ(b->bitmapWidth, 0);
  EXPECT_EQ(b->bitmapHeight, 0);
  Pump();
  Input(display::EventType::ButtonDown, 15, 15);
  Input(display::EventType::ButtonUp, 15, 15);
  EXPECT_NE(Pixel(10, 10), kMark);
  EXPECT_EQ(main_->commands, std::vector<WPARAM>{201});
}

TEST_F(BitmapButtonTest, DeletesItsBitmapsWhenDestroyed) {
  // Held by the test instead of the parent, so that the moment of destruction is under its
  // control. No window is created, as the constructor already loads the bitmaps.
  auto b = std::make_unique<TBitmapButton>(main_, int16_t{201}, "", int16_t{0}, int16_t{0}, int16_t{20}, int16_t{12},
                                           FALSE, NULL_HANDLE, "KUP", "KDOWN", 2001u, &currentHint, kHintRect);
  // The handles are copied out because the object is gone when they are checked.
  const HBITMAP up = b->upBitmap, down = b->downBitmap;
  // Proves that the bitmaps existed; otherwise the null results after deletion would mean nothing.
  ASSERT_NE(gdi::BitmapPixels(up), nullptr);
  ASSERT_NE(gdi::BitmapPixels(down), nullptr);
  b.reset();
  EXPECT_EQ(gdi::BitmapPixels(up), nullptr);
  EXPECT_EQ(gdi::BitmapPixels(down), nullptr);
}

class ToggleButtonTest : public BitmapButtonTest {
 protected:
  TBitmapToggleButton* MakeToggle(BOOL showA) {
    // Here the button is exactly as large as its face, 20 x 12.
    return main_->NewChild<TBitmapToggleButton>(int16_t{203}, "", int16_t{10}, int16_t{10}, int16_t{20}, int16_t{12},
                                                FALSE, NULL_HANDLE, "KUP", "KDOWN", "KBUP", "KBDOWN", 2002u,
                                                &currentHint, kHintRect, showA);
  }
};

TEST_F(ToggleButtonTest, ToggleSwitchesTheFacePairAndRepaints) {
  TBitmapToggleButton* t = MakeToggle(TRUE);
  Pump();
  EXPECT_EQ(FaceAt(10, 10), kUp);
  t->Toggle();
  EXPECT_FALSE(t->showFaceA);
  // Toggle merely invalidates the window, so the new face appears once the paint is delivered.
  Pump();
  EXPECT_EQ(FaceAt(10, 10), kBUp);
  Input(display::EventType::ButtonDown, 15, 15);
  EXPECT_EQ(FaceAt(10, 10), kBDown);
  Input(display::EventType::ButtonUp, 15, 15);
  // A click leaves pair B in place: pressing moves between up and down, and switching pairs takes
  // a call to Toggle.
  EXPECT_EQ(FaceAt(10, 10), kBUp);
  t->Toggle();
  Pump();
  EXPECT_EQ(FaceAt(10, 10), kUp);
}

TEST_F(ToggleButtonTest, PressReleasedOutsideLeavesTheFacesAndSendsNoClick) {
  // Starts on pair B, which also covers the initial choice given to the constructor.
  TBitmapToggleButton* t = MakeToggle(FALSE);
  Pump();
  Input(display::EventType::ButtonDown, 15, 15);
  EXPECT_EQ(FaceAt(10, 10), kBDown);
  // Well outside the 20 x 12 button at (10, 10), so the release cancels the press: the up face
  // returns and no command is sent.
  MouseTo(200, 150);
  Input(display::EventType::ButtonUp, 200, 150);
  EXPECT_FALSE(t->showFaceA);
  EXPECT_EQ(FaceAt(10, 10), kBUp);
  EXPECT_TRUE(main_->commands.empty());
}

TEST_F(ToggleButtonTest, HintGoesToTheParentsLineOnce) {
  TBitmapToggleButton* t = MakeToggle(TRUE);
  EXPECT_EQ(t->bitmapWidth, kFaceW);
  EXPECT_EQ(t->bitmapHeight, kFaceH);
  Pump();
  main_->paints.clear();
  MouseTo(15, 15);
  // A second move within the button, which must add no paint to the one expected below.
  MouseTo(16, 15);
  EXPECT_EQ(currentHint, t->hintText);
  EXPECT_EQ(main_->paints, std::vector<RECT>{kHintRect});
}

TEST_F(ToggleButtonTest, DeletesAllFourBitmaps) {
  auto t = std::make_unique<TBitmapToggleButton>(main_, int16_t{203}, "", int16_t{0}, int16_t{0}, int16_t{20},
                                                 int16_t{12}, FALSE, NULL_HANDLE, "KUP", "KDOWN", "KBUP", "KBDOWN",
                                                 2002u, nullptr, kHintRect, TRUE);
  // All four handles are saved and checked while the button lives, so each null afterwards shows a
  // deletion by the destructor.
  const HBITMAP faces[] = {t->faceAUp, t->faceADown, t->faceBUp, t->faceBDown};
  for (HBITMAP f : faces) ASSERT_NE(gdi::BitmapPixels(f), nullptr);
  t.reset();
  for (HBITMAP f : faces) EXPECT_EQ(gdi::BitmapPixels(f), nullptr);
}

}  // namespace
