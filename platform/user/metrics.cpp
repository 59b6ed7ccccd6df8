// System metrics.
#include "platform/kernel/layer_config.h"
#include "platform/user/user_layer.h"
#include "platform/user/window_manager.h"

using user::WindowManager;

// Answers a program's questions about screen and window measurements, one switch case per index.
// The screen size is read from the display at each call, while frame, caption and scroll bar sizes
// come from the constants the painting code also uses. An index with no case gives 0.
int16_t GetSystemMetrics(int16_t index) {
  WindowManager& wm = WindowManager::Get();
  switch (index) {
    case SM_CXSCREEN: return static_cast<int16_t>(wm.Screen().Width());
    case SM_CYSCREEN: return static_cast<int16_t>(wm.Screen().Height());
    case SM_CXFULLSCREEN: return static_cast<int16_t>(wm.Screen().Width());
    case SM_CYFULLSCREEN: return static_cast<int16_t>(wm.Screen().Height() - user::kCaption);
    case SM_CXBORDER:
    case SM_CYBORDER: return user::kBorder;
    case SM_CYCAPTION: return user::kCaption;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return user::kScrollWidth;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 4;
    // Equals the inset PaintNonClient leaves for a WS_THICKFRAME window, so both must change
    // together.
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 18;
    case SM_DEBUG: return kernel::DebugWindows() ? 1 : 0;
    case SM_SWAPBUTTON: return 0;
    case SM_CXMIN: return 100;
    case SM_CYMIN: return static_cast<int16_t>(user::kCaption + 2);
    case SM_CXSIZE:
    case SM_CYSIZE: return static_cast<int16_t>(user::kCaption - 1);
    // TrackLimits puts this and the height below into MINMAXINFO before the window answers
    // WM_GETMINMAXINFO, so they are the default limits for a keyboard Size.
    case SM_CXMINTRACK: return 100;
    case SM_CYMINTRACK: return static_cast<int16_t>(user::kCaption + 2);
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return static_cast<int16_t>(display::kDoubleClickDistance);
    case SM_CXICONSPACING:
    case SM_CYICONSPACING: return static_cast<int16_t>(user::kIconSpacing);
    default: return 0;
  }
}
