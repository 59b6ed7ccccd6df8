// The five small buttons of the main window: each opens its information window, the BIOS
// scans running first, under the wait cursor, for the CPU/System and Video windows.
#include "bench/results/review_state.h"
#include "bench/shell/main_window.h"
#include "bench/shell/startup.h"
#include "bench/sysinfo/bios_scan.h"
#include "bench/sysinfo/info_windows.h"
#include "kit/message_window.h"

namespace {

struct InformationWindow {
  const char* title;
  const char* icon;
  UINT hint;
};

// By kind, 1 to 5.
constexpr InformationWindow kInformationWindows[6] = {
    {"", "", 0},
    {"More CPU/System Information", "CPUB", 1217},
    {"More Video Information", "VTESTB", 1219},
    {"More Disk Information", "DTESTB", 1221},
    {"More Windows Information", "WINDB", 1225},
    {"More Memory Information", "MEMB", 1223},
};

// The drawing of the kind, and, when a window closes during a review, the focus back to the
// review.
class TInformationWindowClient : public TInformationPainter {
 public:
  void ReturnFocus(TMessageWindow&, BOOL) override {
    const TWindow* review = mainState.windows[kReviewWindow].window;
    if (reviewActive && review && review->HWindow) SetFocus(review->HWindow);
  }
};
TInformationWindowClient informationWindowClient;

}  // namespace

void TMainWindow::OpenInformationWindow(int16_t kind) {
  if (kind < kCpuInfoKind || kind > kMemoryInfoKind) return;
  if (messageWindows.kindOpen[kind]) {
    TMessageWindow* open = messageWindows.openWindow[kind];
    if (open && open->HWindow) SetFocus(open->HWindow);
    return;
  }
  if (kind == kCpuInfoKind || kind == kVideoInfoKind) {
    const HCURSOR former = SetCursor(waitCursor);
    if (kind == kCpuInfoKind) {
      ScanRomBios();
    } else {
      ScanVideoBios();
    }
    SetCursor(former);
  }
  mainState.anchorPosition = mainState.clientOrigin;
  const InformationWindow& w = kInformationWindows[kind];
  OpenMessageWindow(this, w.title, kind, w.icon, w.hint, &informationWindowClient);
}
