/*
 * Drives message windows of the different kinds through simulated mouse input and checks their
 * place, size, children, modality, hints and painting. The bitmaps and strings the windows load
 * are registered once, before the tests run. The fixture resets the two program-wide structures
 * before each test and points the host at its own members, so a hint change can be read from
 * currentHint_. Its one Recorder is the client of windows opened through Open, and it notes what
 * they asked for and answers with values the test has set. A window is gone once its OK or Cancel
 * succeeds, so a test must not use its pointer after that click.
 */
#include "kit/message_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/test_windows.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/resources.h"

using kit_test::WindowTest;

namespace {

// Faces and icons in one colour each, of the sizes the windows blit.
struct Picture {
  int32_t w, h;
  std::vector<uint32_t> palette;
  std::vector<uint8_t> indices;
  // The indices are all zero, so each pixel takes palette entry 0, the one colour given.
  Picture(int32_t w, int32_t h, uint32_t colour) : w(w), h(h), palette{colour}, indices(size_t(w * h), 0) {}
  pixels::BitmapView View() const { return {w, h, 8, palette, indices, {}}; }
};
// The four colours differ, so reading a single pixel tells which bitmap was drawn there.
constexpr uint32_t kIconColour = 0x00800000, kMsgColour = 0x00FF0000, kOkColour = 0x00008000,
                   kCancelColour = 0x00000080;
const Picture kOk(48, 28, kOkColour), kCancel(48, 28, kCancelColour), kCpuIcon(28, 28, kIconColour),
    kMsgIcon(28, 28, kMsgColour);
const kernel::BitmapResource kBitmaps[] = {{"OKUP", kOk.View()},         {"OKDOWN", kOk.View()},
                                           {"CANCELUP", kCancel.View()}, {"CANCELDOWN", kCancel.View()},
                                           {"CPUB", kCpuIcon.View()},    {"MSGICON", kMsgIcon.View()}};
const kernel::StringResource kStrings[] = {
    {1217, "More CPU/System Information"},
    {1229, "Comments"},
    {1232, "OK, Close Window"},
    {1233, "Close Window, Cancel Action"},
    {1244, "Create a New .KRS (Stat) File"},
    {1248, "Message"},
    {1249, "File Name"},
    {1256, "Close Window, Update Comments"},
    {1257, "Close Window, Don't Change Comments"},
    {1275, "System Price"},
    {1298, "A Window Hint Of Well Over Thirty-Six Characters"},
};
const kernel::ResourceSet kSet{"kit_message_window_test", kBitmaps, kStrings};
// Objects in one source file are built in order of declaration, so the pictures, the tables and
// the set must stay above this registration, which needs them complete.
const kernel::ResourceRegistration kRegistration(kSet);

constexpr RECT kLine{9, 200, 295, 216};
constexpr POINT kAnchor{100, 50};

// A client that records what the window asks of it.
class Recorder : public TMessageWindowClient {
 public:
  void PaintInformation(TMessageWindow&, HDC dc, HDC) override {
    ++paints;
    // SelectObject returns the object it replaces, so putting in a stock font and then putting the
    // old one back reveals which font the window had selected, and leaves the DC as it was.
    const HGDIOBJ font = SelectObject(dc, GetStockObject(SYSTEM_FONT));  // what is selected now
    SelectObject(dc, font);
    fonts.push_back(font);
  }
  std::string InitialComments(TMessageWindow&) override { return comments; }
  int32_t InitialPrice(TMessageWindow&) override { return price; }
  BOOL Complete(TMessageWindow&, const char* text) override {
    completed.push_back(text);
    return accept;
  }
  void ReturnFocus(TMessageWindow&, BOOL ok) override { returns.push_back(ok); }

  int paints = 0;
  std::vector<HGDIOBJ> fonts;
  std::string comments;
  int32_t price = 0;
  BOOL accept = TRUE;
  std::vector<std::string> completed;
  std::vector<BOOL> returns;
};

class MessageWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The open flags and the count outlive a window's test. A flag left set would make the next
    // open of that kind look for a window that no longer exists.
    messageWindows = {};
    currentHint_ = title_;
    messageWindowHost = {&currentHint_, kLine, title_, &anchor_, NULL_HANDLE};
  }
  void TearDown() override {
    // The base goes first, while the host still points at this fixture's members; clearing it
    // afterwards leaves no pointer into a destroyed fixture.
    WindowTest::TearDown();
    messageWindowHost = {};
  }

  // The pump handles the waiting messages, the first paint among them, so fields are filled and
  // the client has been called by the time this returns. If the kind is already open, the result
  // is the existing window, or null for kind 10.
  TMessageWindow* Open(int16_t kind, const char* iconOrText = "", TWindow* parent = nullptr) {
    TMessageWindow* w = OpenMessageWindow(parent ? parent : main_, "Title", kind, iconOrText, 1232, &client_);
    Pump();
    return w;
  }
  static POINT Place(const TWindow* w) {
    RECT r;
    GetWindowRect(w->HWindow, &r);
    return {r.left, r.top};
  }
  // Gives the child's place in the parent's client coordinates by subtracting the parent's client
  // origin from screen positions. The casts are needed because the differences are of type int,
  // which braces will not narrow to 16 bits.
  static RECT ChildRect(const TWindow* parent, const TWindow* child) {
    RECT r;
    GetWindowRect(child->HWindow, &r);
    POINT origin{0, 0};
    ClientToScreen(parent->HWindow, &origin);
    return {static_cast<int16_t>(r.left - origin.x), static_cast<int16_t>(r.top - origin.y),
            static_cast<int16_t>(r.right - origin.x), static_cast<int16_t>(r.bottom - origin.y)};
  }
  // The click enters as screen input, not as a message sent to w, so a window lying on top or a
  // system-modal one gets it first, just as for a user. The default point lies inside a button's
  // face.
  void Click(const TWindow* w, int32_t x = 5, int32_t y = 5) {
    POINT p{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    ClientToScreen(w->HWindow, &p);
    Input(display::EventType::ButtonDown, p.x, p.y);
    Input(display::EventType::ButtonUp, p.x, p.y);
  }
  static std::string TextOf(const THintEdit* field) {
    // Larger than the 499 characters a comments field holds, so a text cut short was cut by the
    // field and not by this buffer.
    char buf[1024];
    GetWindowText(field->HWindow, buf, sizeof buf);
    return buf;
  }

  char title_[16] = "Main Title";
  LPCSTR currentHint_ = nullptr;
  POINT anchor_ = kAnchor;
  Recorder client_;
};

TEST_F(MessageWindowTest, InformationWindowsCascadeByTheCountOfOpenOnes) {
  // Indexed by kind, so entry 0 stays unused.
  TMessageWindow* w[6] = {};
  for (int16_t kind = kCpuInfoKind; kind <= kMemoryInfoKind; ++kind) {
    w[kind] = Open(kind, "CPUB");
    ASSERT_NE(w[kind], nullptr);
    // Each window is placed 10 further right than the one before: kind 1 at x 140, kind 2 at 150,
    // up to kind 5 at 180. The kind serves as the count here only because they open in order.
    EXPECT_EQ(Place(w[kind]), (POINT{int16_t(100 + 30 + 10 * kind), 66})) << kind;
    EXPECT_TRUE(messageWindows.kindOpen[kind]);
  }
  EXPECT_EQ(messageWindows.infoWindowCount, 5);
  // Window 1 starts at x 140 and window 2 at 150, so client x 2 is screen x 143, in the strip left
  // free. The OK button lies under the later windows and can't be clicked until this one is
  // raised.
  Click(w[1], 2, 100);  // its uncovered edge raises it
  Click(w[1]->okButton);
  EXPECT_FALSE(messageWindows.kindOpen[kCpuInfoKind]);
  EXPECT_EQ(messageWindows.infoWindowCount, 4);
  TMessageWindow* again = Open(kCpuInfoKind, "CPUB");
  EXPECT_EQ(Place(again), (POINT{180, 66}));  // the count decides, not the free slot
  // A second open of a kind that is open focuses it.
  EXPECT_EQ(Open(kVideoInfoKind, "CPUB"), w[2]);
  EXPECT_EQ(GetFocus(), w[2]->HWindow);
  EXPECT_EQ(messageWindows.infoWindowCount, 5);
}

TEST_F(MessageWindowTest, CommentsAmongTwoInformationWindowsDoNotShiftLaterOnes) {
  Open(kCpuInfoKind, "CPUB");
  Open(kVideoInfoKind, "CPUB");
  TMessageWindow* comments = Open(kSaveCommentsKind);
  // With two information windows open, the comments take the third position, 100 + 30 + 30 = 160,
  // but leave the count at 2. The disk window opened below therefore gets the same 160.
  EXPECT_EQ(Place(comments), (POINT{160, 66}));
  EXPECT_EQ(messageWindows.infoWindowCount, 2);
  Click(comments->cancelButton);
  EXPECT_EQ(Place(Open(kDiskInfoKind, "CPUB")), (POINT{160, 66}));
}

TEST_F(MessageWindowTest, SizesAndPlacesByKind) {
  struct Case {
    int16_t kind;
    POINT place;
    int16_t width, height;
  };
  messageWindows.entryAnchor = {200, 120};
  // Outer sizes are the client plus the border and caption; the message is centred on the
  // 640 x 480 screen: (640 + 2 - 308) / 2, (480 + 19 + 2 - 88) / 2.
  const Case cases[] = {
      {kCpuInfoKind, {140, 66}, 310, 209},      {kNewStatFileKind, {200, 120}, 126, 89},
      {kSaveCommentsKind, {150, 66}, 310, 209}, {kMessageKind, {167, 206}, 310, 109},
      {kReviewPriceKind, {160, 180}, 126, 89},
  };
  for (const Case& c : cases) {
    TMessageWindow* w = Open(c.kind, c.kind == kCpuInfoKind ? "CPUB" : "Text");
    ASSERT_NE(w, nullptr) << c.kind;
    RECT r;
    GetWindowRect(w->HWindow, &r);
    EXPECT_EQ((POINT{r.left, r.top}), c.place) << c.kind;
    EXPECT_EQ(r.right - r.left, c.width) << c.kind;
    EXPECT_EQ(r.bottom - r.top, c.height) << c.kind;
    RECT client;
    GetClientRect(w->HWindow, &client);
    // The client is narrower than the window by one border on each side, 308 for an outer 310.
    EXPECT_EQ(client.right, c.width - 2);
    if (c.kind == kMessageKind || c.kind == kNewStatFileKind || c.kind == kReviewPriceKind) Click(w->okButton);
  }
}

TEST_F(MessageWindowTest, TheMessageIsCentredWhereverTheMainWindowIs) {
  SetWindowPos(main_->HWindow, 0, 400, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // The anchor moves along with the main window, so a message placed from either would land
  // elsewhere than 167, 206.
  anchor_ = {400, 300};
  TMessageWindow* w = Open(kMessageKind, "No Information To Save");
  EXPECT_EQ(Place(w), (POINT{167, 206}));
  EXPECT_STREQ(w->bodyText, "No Information To Save");
  // While it is open a further message is not shown at all.
  EXPECT_FALSE(ShowMessageWindow(main_, "Unable to open Stat File"));
  EXPECT_STREQ(w->bodyText, "No Information To Save");
  Click(w->okButton);
  EXPECT_FALSE(messageWindows.kindOpen[kMessageKind]);
  EXPECT_TRUE(ShowMessageWindow(main_, "Unable to open Stat File"));
}

TEST_F(MessageWindowTest, ChildrenByKind) {
  struct Child {
    int16_t id;
    RECT rect;
  };
  struct Case {
    int16_t kind;
    std::vector<Child> children;
  };
  messageWindows.entryAnchor = {200, 120};
  // Rectangles are in client coordinates and children are listed in the order they are made: the
  // field first, then OK, then Cancel.
  const Case cases[] = {
      {kCpuInfoKind, {{1, {131, 150, 179, 178}}}},
      {kMessageKind, {{1, {131, 50, 179, 78}}}},
      {kNewTextFileKind, {{231, {8, 8, 116, 32}}, {1, {8, 37, 56, 65}}, {2, {68, 37, 116, 65}}}},
      {kReviewCommentsKind, {{237, {8, 8, 300, 146}}, {1, {68, 152, 116, 180}}, {2, {184, 152, 232, 180}}}},
      {kSavePriceKind, {{235, {8, 8, 116, 32}}, {1, {40, 37, 88, 65}}}},
  };
  for (const Case& c : cases) {
    TMessageWindow* w = Open(c.kind, "CPUB");
    ASSERT_TRUE(w->controlsMade);
    ASSERT_EQ(w->Children().size(), c.children.size()) << c.kind;
    for (size_t i = 0; i < c.children.size(); ++i) {
      const TWindow* child = w->Children()[i];
      EXPECT_EQ(GetDlgCtrlID(child->HWindow), c.children[i].id) << c.kind;
      EXPECT_EQ(ChildRect(w, child), c.children[i].rect) << c.kind << " child " << c.children[i].id;
    }
    // A Cancel button comes only with a field and an OK; the price window of kind 11 has a field
    // but no Cancel, so it has two children.
    EXPECT_EQ(w->cancelButton != nullptr, c.children.size() == 3) << c.kind;
    if (c.kind != kCpuInfoKind) Click(w->okButton);
  }
}

TEST_F(MessageWindowTest, SystemModalKindsTakeTheMainWindowsInput) {
  // This button stands for the main window's own controls: command 300 arrives only if the click
  // gets past the open window.
  main_->NewChild<TButton>(int16_t{300}, "Go", int16_t{10}, int16_t{100}, int16_t{60}, int16_t{24}, false);
  Pump();
  TMessageWindow* info = Open(kCpuInfoKind, "CPUB");
  Click(main_->Children().front());
  EXPECT_EQ(main_->commands, std::vector<WPARAM>{300});  // an information window is no barrier
  // Closed first, so that the loop below sees the effect of one modal window at a time.
  Click(info->okButton);

  for (int16_t kind : {kNewStatFileKind, kSaveCommentsKind, kMessageKind, kReviewPriceKind}) {
    // The last click of the previous round left a 300 here, which would hide whether the modal
    // window blocks this one.
    main_->commands.clear();
    TMessageWindow* w = Open(kind, "Text");
    EXPECT_EQ(GetSysModalWindow(), w->HWindow) << kind;
    Click(main_->Children().front());
    EXPECT_TRUE(main_->commands.empty()) << kind;
    Click(w->okButton);
    EXPECT_EQ(GetSysModalWindow(), NULL_HANDLE) << kind;
    Click(main_->Children().front());
    EXPECT_EQ(main_->commands, std::vector<WPARAM>{300}) << kind;
  }
}

TEST_F(MessageWindowTest, AMessageOverAnEntryWindowGivesTheModalStateBack) {
  messageWindows.entryAnchor = {200, 120};
  TMessageWindow* entry = Open(kNewStatFileKind);
  EXPECT_TRUE(ShowMessageWindow(entry, "Unable To Open New Stat File"));
  Pump();
  // ShowMessageWindow tells only whether the message was shown, so the window itself is found
  // through the shared table.
  TMessageWindow* message = messageWindows.openWindow[kMessageKind];
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(GetSysModalWindow(), message->HWindow);
  Click(message->okButton);
  // Closing the message hands the modal state back to the window that held it before. Were it
  // simply dropped, the main window would take input while the name entry is still open.
  EXPECT_EQ(GetSysModalWindow(), entry->HWindow);
}

TEST_F(MessageWindowTest, EntryFieldsStartFromTheObservationAndEndThroughTheClient) {
  messageWindows.entryAnchor = {200, 120};
  // Zero must appear as "0" and not as an empty field, and a negative price keeps its sign.
  for (int32_t price : {0, 1999, -25}) {
    client_.price = price;
    TMessageWindow* w = Open(kReviewPriceKind);
    EXPECT_EQ(TextOf(w->priceField), std::to_string(price));
    EXPECT_EQ(GetFocus(), w->priceField->HWindow);
    Click(w->okButton);
  }
  EXPECT_EQ(client_.completed, (std::vector<std::string>{"0", "1999", "-25"}));

  // Comments keep the field's limit of 499 characters, however long the text handed in.
  client_.completed.clear();
  client_.comments = std::string(10000, 'c');
  TMessageWindow* comments = Open(kReviewCommentsKind);
  EXPECT_EQ(TextOf(comments->commentsField), std::string(499, 'c'));
  Click(comments->cancelButton);  // Cancel discards: no completion
  EXPECT_TRUE(client_.completed.empty());
  // Three prices ended with OK, then the comments with Cancel: the focus is returned either way,
  // and the flag tells the client which it was.
  EXPECT_EQ(client_.returns, (std::vector<BOOL>{TRUE, TRUE, TRUE, FALSE}));

  // A completion that fails keeps the window open with its text; the field is empty every
  // time a file-name window opens.
  client_.accept = FALSE;
  TMessageWindow* name = Open(kNewStatFileKind);
  EXPECT_EQ(TextOf(name->fileNameField), "");
  SetWindowText(name->fileNameField->HWindow, "RESULTS");
  Click(name->okButton);
  EXPECT_TRUE(messageWindows.kindOpen[kNewStatFileKind]);
  EXPECT_EQ(client_.completed.back(), "RESULTS");
  // Cancel closes the window although the client still refuses, since it never asks for
  // completion.
  Click(name->cancelButton);
  EXPECT_FALSE(messageWindows.kindOpen[kNewStatFileKind]);
  TMessageWindow* again = Open(kNewStatFileKind);
  EXPECT_EQ(TextOf(again->fileNameField), "");
  // Alt+F4 is a Cancel: no completion, the focus handed back, the window gone.
  const size_t completions = client_.completed.size(), returns = client_.returns.size();
  SendMessage(again->HWindow, WM_CLOSE, 0, 0);
  EXPECT_FALSE(messageWindows.kindOpen[kNewStatFileKind]);
  EXPECT_EQ(client_.completed.size(), completions);
  // Exactly one more return: closing and then destroying the window must not hand the focus back
  // twice.
  ASSERT_EQ(client_.returns.size(), returns + 1);
  EXPECT_FALSE(client_.returns.back());
}

TEST_F(MessageWindowTest, HintsGoToTheMainWindowsLineAndBackToTheTitle) {
  // Opened directly because Open passes hint 1232, which is too short to show the cut to the 36
  // characters that fit hintText with its terminating zero.
  TMessageWindow* w = OpenMessageWindow(main_, "Title", kCpuInfoKind, "CPUB", 1298, &client_);
  Pump();
  EXPECT_EQ(std::string(w->hintText), std::string("A Window Hint Of Well Over Thirty-Six Characters").substr(0, 36));
  POINT p{200, 20};
  ClientToScreen(w->HWindow, &p);
  main_->paints.clear();
  MouseTo(p.x, p.y);
  // This compares pointers, not text: the main window's hint points into the message window's own
  // buffer. That is why closing must set it back to the title, or it would point into a deleted
  // object.
  EXPECT_EQ(currentHint_, w->hintText);
  ASSERT_EQ(main_->paints.size(), 1u);
  // Only the hint line's rectangle is repainted, not the whole main window.
  EXPECT_EQ(main_->paints[0], kLine);
  MouseTo(p.x + 1, p.y);
  EXPECT_EQ(main_->paints.size(), 1u);  // already showing
  POINT ok{140, 160};
  ClientToScreen(w->HWindow, &ok);
  MouseTo(ok.x, ok.y);
  EXPECT_EQ(currentHint_, w->okButton->hintText);
  Click(w->okButton);
  EXPECT_EQ(currentHint_, title_);
  EXPECT_EQ(client_.returns, std::vector<BOOL>{TRUE});
}

TEST_F(MessageWindowTest, IconsAndInformationAreDrawnEveryPaintWithTheSharedFont) {
  messageWindowHost.font = CreateFont(12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FF_MODERN, "");
  TMessageWindow* info = Open(kCpuInfoKind, "CPUB");
  POINT p{8, 8};
  ClientToScreen(info->HWindow, &p);
  // The 28 x 28 icon starts at client 8, 8, so its last pixel is at offset 27 and offset 28 is
  // already outside.
  EXPECT_EQ(Pixel(p.x, p.y), kIconColour);
  EXPECT_EQ(Pixel(p.x + 27, p.y + 27), kIconColour);
  EXPECT_NE(Pixel(p.x + 28, p.y + 28), kIconColour);
  EXPECT_EQ(client_.paints, 1);
  InvalidateRect(info->HWindow, nullptr, TRUE);
  Pump();
  EXPECT_EQ(client_.paints, 2);
  EXPECT_EQ(client_.fonts, (std::vector<HGDIOBJ>{messageWindowHost.font, messageWindowHost.font}));
  TMessageWindow* message = Open(kMessageKind, "Hello");
  p = {8, 8};
  ClientToScreen(message->HWindow, &p);
  EXPECT_EQ(Pixel(p.x + 5, p.y + 5), kMsgColour);
  DeleteObject(messageWindowHost.font);
}

}  // namespace
