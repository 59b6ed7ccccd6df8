// USER: windows, messages, menus, controls, cursors and message boxes, with the names and
// constants of the Windows 3.1 API. Each program has its own windows, message queue and screen.
#pragma once

#include <cstdint>

#include "platform/display/virtual_keys.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/entry.h"
#include "platform/kernel/win16.h"

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// Window styles.
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
// The top two bits choose the kind of window. An overlapped window has neither, since
// WS_OVERLAPPED is 0, so it is recognised by the absence of WS_POPUP and WS_CHILD and not by a bit
// of its own.
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Two bits, WS_BORDER and WS_DLGFRAME together. A plain style & WS_CAPTION is also nonzero for a
// window with just a border, so a test for a caption has to compare the masked value with
// WS_CAPTION.
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
// This bit and the next are shared: 0x00020000 is also WS_MINIMIZEBOX and 0x00010000 is also
// WS_MAXIMIZEBOX. Which meaning holds depends on the window, as the group and tab-stop readings
// are for controls in a dialog and the box readings for windows with a caption.
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// Comes to 0x00CF0000. WS_VISIBLE is not part of it, so a window made with this style alone still
// needs ShowWindow.
inline constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
// Comes to 0x80880000. It has WS_BORDER without WS_DLGFRAME, so there is a system menu bit but no
// complete WS_CAPTION.
inline constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
// The lowest 16-bit value, -32768. The cast is needed because 0x8000 is 32768 as an int, one more
// than int16_t can hold.
inline constexpr int16_t CW_USEDEFAULT = static_cast<int16_t>(0x8000);

// Class styles.
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr UINT CS_OWNDC = 0x0020;

// Messages.
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
// Ends a message loop and is not meant for a window proc: the test pump leaves its loop on it
// before TranslateMessage and DispatchMessage.
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_GETMINMAXINFO = 0x0024;
inline constexpr UINT WM_DRAWITEM = 0x002B;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_NCHITTEST = 0x0084;
inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_INITMENU = 0x0116;
inline constexpr UINT WM_INITMENUPOPUP = 0x0117;
inline constexpr UINT WM_HSCROLL = 0x0114;
// wParam is one of the SB_ codes below. VScrollClick puts the position in the low word of lParam
// and, for a scroll-bar control, the control's handle in the high word; for a window's own bar the
// high word is 0.
inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
// Messages from here up belong to the window class, and the control classes below reuse the same
// numbers. WM_USER + 3 is BM_SETSTATE to a button but CB_ADDSTRING to a combo box, so sending one
// to the wrong kind of control is not detected by its number.
inline constexpr UINT WM_USER = 0x0400;

// WM_ACTIVATE
inline constexpr WPARAM WA_INACTIVE = 0;
inline constexpr WPARAM WA_ACTIVE = 1;
// Both active values are nonzero, so a handler that only asks whether the window became active can
// test against WA_INACTIVE.
inline constexpr WPARAM WA_CLICKACTIVE = 2;

// WM_SIZE
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

// Mouse message key state (wParam).
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
// These are bits and combine: 0x0005 is the left button held with Shift. Test them with &, not
// with ==.
inline constexpr WPARAM MK_CONTROL = 0x0008;

// Hit-test codes.
inline constexpr int16_t HTNOWHERE = 0;
inline constexpr int16_t HTCLIENT = 1;
inline constexpr int16_t HTCAPTION = 2;
inline constexpr int16_t HTSYSMENU = 3;
inline constexpr int16_t HTVSCROLL = 7;
inline constexpr int16_t HTREDUCE = 8;
inline constexpr int16_t HTZOOM = 9;
inline constexpr int16_t HTBORDER = 18;
// Other names for the same codes, so a switch cannot have a case for both HTREDUCE and
// HTMINBUTTON.
inline constexpr int16_t HTMINBUTTON = HTREDUCE;
inline constexpr int16_t HTMAXBUTTON = HTZOOM;

// WM_SYSCOMMAND
inline constexpr WPARAM SC_SIZE = 0xF000;
// The commands are 16 apart because Windows uses the low four bits of wParam itself. Mask with
// 0xFFF0 before comparing: 0xF012 then becomes 0xF010, which is SC_MOVE.
inline constexpr WPARAM SC_MOVE = 0xF010;
inline constexpr WPARAM SC_MINIMIZE = 0xF020;
inline constexpr WPARAM SC_MAXIMIZE = 0xF030;
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_TASKLIST = 0xF130;
inline constexpr WPARAM SC_RESTORE = 0xF120;

// SetWindowPos
inline constexpr HWND HWND_TOP = 0;
// The HWND_ values are places in the stacking order for the insertAfter argument of SetWindowPos,
// not windows. They share the type of real handles, so they must not be passed where a window is
// expected.
inline constexpr HWND HWND_BOTTOM = 1;
inline constexpr HWND HWND_TOPMOST = 0xFFFF;    // (HWND)-1
inline constexpr HWND HWND_NOTOPMOST = 0xFFFE;  // (HWND)-2
// The first flags switch parts of the call off, so 0 asks for the size, the position and the order
// all to change. SWP_NOSIZE | SWP_NOMOVE, 0x0003, leaves just the order, and the coordinates
// passed with it are ignored.
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;

// PeekMessage
inline constexpr UINT PM_NOREMOVE = 0x0000;
// A loop that empties the queue, such as the test pump, needs this: with PM_NOREMOVE it would be
// handed the same message again and again.
inline constexpr UINT PM_REMOVE = 0x0001;

// GetSystemMetrics
inline constexpr int16_t SM_CXSCREEN = 0;
inline constexpr int16_t SM_CYSCREEN = 1;
inline constexpr int16_t SM_CXVSCROLL = 2;
inline constexpr int16_t SM_CYHSCROLL = 3;
inline constexpr int16_t SM_CYCAPTION = 4;
inline constexpr int16_t SM_CXBORDER = 5;
inline constexpr int16_t SM_CYBORDER = 6;
inline constexpr int16_t SM_CXDLGFRAME = 7;
inline constexpr int16_t SM_CYDLGFRAME = 8;
inline constexpr int16_t SM_CYVTHUMB = 9;
inline constexpr int16_t SM_CXHTHUMB = 10;
inline constexpr int16_t SM_CXICON = 11;
inline constexpr int16_t SM_CYICON = 12;
inline constexpr int16_t SM_CXCURSOR = 13;
inline constexpr int16_t SM_CYCURSOR = 14;
inline constexpr int16_t SM_CYMENU = 15;
inline constexpr int16_t SM_CXFULLSCREEN = 16;
inline constexpr int16_t SM_CYFULLSCREEN = 17;
// Not the partner of SM_CXVSCROLL in numbering: the two sizes of a vertical bar are 2 and 20, and
// those of a horizontal bar are 3 and 21. The indices have gaps, so they cannot be walked as a
// full range.
inline constexpr int16_t SM_CYVSCROLL = 20;
inline constexpr int16_t SM_CXHSCROLL = 21;
inline constexpr int16_t SM_DEBUG = 22;
inline constexpr int16_t SM_SWAPBUTTON = 23;
inline constexpr int16_t SM_CXMIN = 28;
inline constexpr int16_t SM_CYMIN = 29;
inline constexpr int16_t SM_CXSIZE = 30;
inline constexpr int16_t SM_CYSIZE = 31;
inline constexpr int16_t SM_CXFRAME = 32;
inline constexpr int16_t SM_CYFRAME = 33;
inline constexpr int16_t SM_CXMINTRACK = 34;
inline constexpr int16_t SM_CYMINTRACK = 35;
inline constexpr int16_t SM_CXDOUBLECLK = 36;
inline constexpr int16_t SM_CYDOUBLECLK = 37;
inline constexpr int16_t SM_CXICONSPACING = 38;
inline constexpr int16_t SM_CYICONSPACING = 39;

// Buttons.
inline constexpr DWORD BS_PUSHBUTTON = 0x00;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x01;
// The button kinds are numbers, not flags. 0x0B contains the bit of BS_DEFPUSHBUTTON, so testing
// that bit alone would take an owner-drawn button for a default one; compare the whole low four
// bits.
inline constexpr DWORD BS_OWNERDRAW = 0x0B;
inline constexpr WORD BN_CLICKED = 0;
inline constexpr UINT BM_GETSTATE = WM_USER + 2;
inline constexpr UINT BM_SETSTATE = WM_USER + 3;

// Owner drawing.
inline constexpr UINT ODT_BUTTON = 4;
inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
inline constexpr UINT ODA_SELECT = 0x0002;
inline constexpr UINT ODA_FOCUS = 0x0004;
// The ODA_ values go in itemAction and the ODS_ values in itemState of DRAWITEMSTRUCT. The same
// bit differs between them: 0x0004 is ODA_FOCUS in one and ODS_DISABLED in the other.
inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_FOCUS = 0x0010;

// Edit controls.
inline constexpr DWORD ES_LEFT = 0x0000;
// Class-specific styles sit in the low word, below the WS_ bits, and overlap between classes. They
// can be read only once the class of the control is known.
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_UPPERCASE = 0x0008;
inline constexpr DWORD ES_AUTOVSCROLL = 0x0040;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_NOHIDESEL = 0x0100;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr UINT EM_GETSEL = WM_USER + 0;
inline constexpr UINT EM_SETSEL = WM_USER + 1;
inline constexpr UINT EM_GETRECT = WM_USER + 2;
inline constexpr UINT EM_LINESCROLL = WM_USER + 6;
inline constexpr UINT EM_GETMODIFY = WM_USER + 8;
inline constexpr UINT EM_SETMODIFY = WM_USER + 9;
inline constexpr UINT EM_GETLINECOUNT = WM_USER + 10;
inline constexpr UINT EM_LINEINDEX = WM_USER + 11;
inline constexpr UINT EM_LINELENGTH = WM_USER + 17;
inline constexpr UINT EM_REPLACESEL = WM_USER + 18;
inline constexpr UINT EM_GETLINE = WM_USER + 20;
inline constexpr UINT EM_LIMITTEXT = WM_USER + 21;
inline constexpr UINT EM_CANUNDO = WM_USER + 22;
inline constexpr UINT EM_UNDO = WM_USER + 23;
inline constexpr UINT EM_LINEFROMCHAR = WM_USER + 25;
inline constexpr UINT EM_EMPTYUNDOBUFFER = WM_USER + 29;
inline constexpr UINT EM_GETFIRSTVISIBLELINE = WM_USER + 30;
inline constexpr UINT EM_SETREADONLY = WM_USER + 31;
// Notification codes reach the parent in WM_COMMAND. In the 16-bit API the code is the high word
// of lParam, the control's handle the low word, and the control's id is wParam.
inline constexpr WORD EN_SETFOCUS = 0x0100;
inline constexpr WORD EN_KILLFOCUS = 0x0200;
inline constexpr WORD EN_CHANGE = 0x0300;
inline constexpr WORD EN_UPDATE = 0x0400;
inline constexpr WORD EN_MAXTEXT = 0x0501;
inline constexpr WORD EN_HSCROLL = 0x0601;
inline constexpr WORD EN_VSCROLL = 0x0602;
// The clipboard messages a control answers.
inline constexpr UINT WM_CUT = 0x0300;
inline constexpr UINT WM_COPY = 0x0301;
inline constexpr UINT WM_PASTE = 0x0302;
inline constexpr UINT WM_CLEAR = 0x0303;
inline constexpr UINT WM_UNDO = 0x0304;

// Combo boxes.
inline constexpr DWORD CBS_SIMPLE = 0x0001;
inline constexpr DWORD CBS_DROPDOWN = 0x0002;
// Equals CBS_SIMPLE | CBS_DROPDOWN, so the three kinds have to be compared after masking with
// 0x0003. A test of the CBS_DROPDOWN bit alone also accepts a drop-down list.
inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
inline constexpr DWORD CBS_SORT = 0x0100;
inline constexpr UINT CB_LIMITTEXT = WM_USER + 1;
inline constexpr UINT CB_ADDSTRING = WM_USER + 3;
inline constexpr UINT CB_DELETESTRING = WM_USER + 4;
inline constexpr UINT CB_DIR = WM_USER + 5;
inline constexpr UINT CB_GETCOUNT = WM_USER + 6;
inline constexpr UINT CB_GETCURSEL = WM_USER + 7;
inline constexpr UINT CB_GETLBTEXT = WM_USER + 8;
inline constexpr UINT CB_GETLBTEXTLEN = WM_USER + 9;
inline constexpr UINT CB_INSERTSTRING = WM_USER + 10;
inline constexpr UINT CB_RESETCONTENT = WM_USER + 11;
inline constexpr UINT CB_FINDSTRING = WM_USER + 12;
inline constexpr UINT CB_SELECTSTRING = WM_USER + 13;
inline constexpr UINT CB_SETCURSEL = WM_USER + 14;
inline constexpr UINT CB_SHOWDROPDOWN = WM_USER + 15;
inline constexpr UINT CB_GETITEMDATA = WM_USER + 16;
inline constexpr UINT CB_SETITEMDATA = WM_USER + 17;
inline constexpr UINT CB_GETDROPPEDCONTROLRECT = WM_USER + 18;
inline constexpr UINT CB_GETITEMHEIGHT = WM_USER + 20;
inline constexpr UINT CB_GETDROPPEDSTATE = WM_USER + 23;
inline constexpr UINT CB_FINDSTRINGEXACT = WM_USER + 24;
inline constexpr LRESULT CB_OKAY = 0;
// Failures are negative because 0 is a good answer: it is CB_OKAY, and also the index of the first
// item. Compare with CB_ERR instead of testing for nonzero.
inline constexpr LRESULT CB_ERR = -1;
inline constexpr LRESULT CB_ERRSPACE = -2;
inline constexpr WORD CBN_SELCHANGE = 1;
inline constexpr WORD CBN_DROPDOWN = 7;
inline constexpr WORD CBN_CLOSEUP = 8;
inline constexpr WORD CBN_DBLCLK = 2;
inline constexpr WORD CBN_SETFOCUS = 3;
inline constexpr WORD CBN_KILLFOCUS = 4;
inline constexpr WORD CBN_SELENDOK = 9;
inline constexpr WORD CBN_SELENDCANCEL = 10;
// CB_DIR attributes
inline constexpr UINT DDL_READWRITE = 0x0000;
inline constexpr UINT DDL_DIRECTORY = 0x0010;

// Scroll bars.
inline constexpr int16_t SB_HORZ = 0;
inline constexpr int16_t SB_VERT = 1;
// Says that the handle passed is the scroll-bar control itself. SetScrollRange and SetScrollPos
// then repaint its client area; for a window's own bar they mark the window's ncDirty instead, and
// for SB_HORZ they do nothing.
inline constexpr int16_t SB_CTL = 2;
// The codes from here on are wParam values of the scroll messages. They start at 0 again, so
// SB_LINEUP has the number of SB_HORZ, but the two sets are never used in the same argument.
inline constexpr WPARAM SB_LINEUP = 0;
inline constexpr WPARAM SB_LINEDOWN = 1;
inline constexpr WPARAM SB_PAGEUP = 2;
inline constexpr WPARAM SB_PAGEDOWN = 3;
inline constexpr WPARAM SB_THUMBPOSITION = 4;
inline constexpr WPARAM SB_THUMBTRACK = 5;
inline constexpr WPARAM SB_TOP = 6;
inline constexpr WPARAM SB_BOTTOM = 7;
// Closes a scroll: VScrollClick sends it right after the code for the click. A handler that moves
// on every WM_VSCROLL must leave this one out, or one click would count twice.
inline constexpr WPARAM SB_ENDSCROLL = 8;
inline constexpr DWORD SBS_VERT = 0x0001;

// Menus.
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
// A separate bit from MF_GRAYED, so code asking whether an item can be chosen has to check both.
// MF_ENABLED is 0 and can be recognised only by neither being set.
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
// Makes the item argument a position counted from 0. Without it the argument is a command id, as
// MF_BYCOMMAND is 0 and therefore the default.
inline constexpr UINT MF_BYPOSITION = 0x0400;

// Message boxes.
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
// The icon is a number in bits 4 to 7, not a set of flags: 0x0030 is also MB_ICONHAND |
// MB_ICONQUESTION. Mask with 0x00F0 and compare; the buttons are likewise a number in the low four
// bits.
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONASTERISK = 0x0040;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;
inline constexpr int16_t IDOK = 1;
inline constexpr int16_t IDCANCEL = 2;
inline constexpr int16_t IDYES = 6;
inline constexpr int16_t IDNO = 7;

// Cursors: the resource "names" of the system cursors.
inline LPCSTR MAKEINTRESOURCE(uintptr_t id) { return reinterpret_cast<LPCSTR>(id); }
// The pointer value is the number itself and there is no text behind it. Reading it as a string
// would access an address near 32512, so code that takes such a name must check for a small number
// first.
inline const LPCSTR IDC_ARROW = MAKEINTRESOURCE(32512);
inline const LPCSTR IDC_IBEAM = MAKEINTRESOURCE(32513);
inline const LPCSTR IDC_WAIT = MAKEINTRESOURCE(32514);
inline const LPCSTR IDC_CROSS = MAKEINTRESOURCE(32515);

// WinHelp
inline constexpr UINT HELP_CONTEXT = 0x0001;
inline constexpr UINT HELP_QUIT = 0x0002;
inline constexpr UINT HELP_INDEX = 0x0003;
// The same value as HELP_INDEX, so the two requests cannot be told apart.
inline constexpr UINT HELP_CONTENTS = 0x0003;

// System colours.
inline constexpr int16_t COLOR_SCROLLBAR = 0;
inline constexpr int16_t COLOR_BACKGROUND = 1;
inline constexpr int16_t COLOR_ACTIVECAPTION = 2;
inline constexpr int16_t COLOR_INACTIVECAPTION = 3;
inline constexpr int16_t COLOR_MENU = 4;
inline constexpr int16_t COLOR_WINDOW = 5;
inline constexpr int16_t COLOR_WINDOWFRAME = 6;
inline constexpr int16_t COLOR_MENUTEXT = 7;
inline constexpr int16_t COLOR_WINDOWTEXT = 8;
inline constexpr int16_t COLOR_CAPTIONTEXT = 9;
inline constexpr int16_t COLOR_ACTIVEBORDER = 10;
inline constexpr int16_t COLOR_INACTIVEBORDER = 11;
inline constexpr int16_t COLOR_APPWORKSPACE = 12;
inline constexpr int16_t COLOR_HIGHLIGHT = 13;
inline constexpr int16_t COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int16_t COLOR_BTNFACE = 15;
inline constexpr int16_t COLOR_BTNSHADOW = 16;
inline constexpr int16_t COLOR_GRAYTEXT = 17;
inline constexpr int16_t COLOR_BTNTEXT = 18;
inline constexpr int16_t COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr int16_t COLOR_BTNHIGHLIGHT = 20;

// One message as taken from the queue. A loop passes the same structure on to TranslateMessage and
// DispatchMessage, as the test pump does.
struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

// Start from WNDCLASS wc{} as RegisterTestClass does: the structure has no default values, and a
// field left unset would otherwise hold whatever was in memory.
struct WNDCLASS {
  UINT style;
  WNDPROC lpfnWndProc;
  int16_t cbClsExtra;
  int16_t cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

// Filled by BeginPaint and handed back unchanged to the matching EndPaint, so it has to live for
// the whole of the painting.
struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[16];
};

// What WM_CREATE points to; get at it with LParamToPointer. The size and place are in the reverse
// order of CreateWindow's arguments (cy, cx, y, x), so fill it by name and not by position.
struct CREATESTRUCT {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int16_t cy;
  int16_t cx;
  int16_t y;
  int16_t x;
  // Signed, unlike the DWORD given to CreateWindow: WS_POPUP is the sign bit, so a popup's style
  // is negative here. Test bits with & and never with > 0.
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};

// Travels with WM_GETMINMAXINFO by pointer, and the receiver answers by changing the fields in
// place; changes to a copy are lost.
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

// Travels with WM_DRAWITEM by pointer. itemAction says why drawing is asked for and itemState how
// the item should look afterwards.
struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  DWORD itemData;
};

// Messages that carry a pointer (WM_CREATE, WM_GETMINMAXINFO, WM_DRAWITEM, WM_GETTEXT,
// WM_SETTEXT, CB_ADDSTRING ...) pass it as an LPARAM cookie; these turn one into the other.
// Cookies are valid for the duration of the SendMessage call that carries them.
LPARAM PointerToLParam(const void* p);
// Use this instead of a cast: the LPARAM is a cookie, not an address. A posted message must not
// carry one, because it is handled outside the SendMessage call that keeps the cookie valid.
void* LParamToPointer(LPARAM lParam);

// Classes and windows.
ATOM RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc);
// The last two of the four numbers are a size, not a corner: x 210 with width 200 covers columns
// 210 to 409. All four are 16-bit, so larger values have to be limited by the caller before they
// are narrowed.
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int16_t x, int16_t y, int16_t width, int16_t height,
                  HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
HWND GetParent(HWND hwnd);
int16_t GetDlgCtrlID(HWND hwnd);
HWND GetDlgItem(HWND parent, int16_t id);
DWORD GetWindowStyle(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int16_t cmdShow);
BOOL MoveWindow(HWND hwnd, int16_t x, int16_t y, int16_t width, int16_t height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int16_t x, int16_t y, int16_t cx, int16_t cy, UINT flags);
BOOL BringWindowToTop(HWND hwnd);
void GetWindowRect(HWND hwnd, RECT* rect);
void GetClientRect(HWND hwnd, RECT* rect);
void ClientToScreen(HWND hwnd, POINT* point);
void ScreenToClient(HWND hwnd, POINT* point);
HWND WindowFromPoint(POINT point);
void SetWindowText(HWND hwnd, LPCSTR text);
int16_t GetWindowText(HWND hwnd, LPSTR buffer, int16_t max);
int16_t GetWindowTextLength(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
HWND SetCapture(HWND hwnd);
void ReleaseCapture();
HWND GetCapture();
// Returns the system-modal window before the call, even one of another program, so that a caller
// can give it back when done. Passing 0 ends only the caller's own: with another program's window
// in force, that window stays.
HWND SetSysModalWindow(HWND hwnd);
HWND GetSysModalWindow();
// The window proc a window runs; returns the previous one (0 for a bad window). For the
// framework's subclassing of controls: a far pointer does not fit the 16-bit API's LONG.
WNDPROC SubclassWindow(HWND hwnd, WNDPROC proc);
// How a proc installed by SubclassWindow passes on what it does not handle, using the previous
// proc that call returned.
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Messages.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);
// Does not wait: it returns FALSE when nothing is there, which ends the test pump's loop. Zeros
// for the window and both limits mean no filter.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
// Returns once the receiver has handled the message, which VScrollClick relies on to have the
// scroll done before SB_ENDSCROLL. The handler can do anything meanwhile, so look up window state
// again afterwards.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int16_t exitCode);
void WaitMessage();
DWORD GetMessagePos();
LONG GetMessageTime();

// Painting.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
void EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
HDC GetDC(HWND hwnd);  // 0: the whole screen
int16_t ReleaseDC(HWND hwnd, HDC hdc);
// Only marks the area, all of the client area when rect is null; the painting comes later as
// WM_PAINT. The scroll bar passes FALSE for erase since it redraws its whole area anyway.
void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
void ValidateRect(HWND hwnd, const RECT* rect);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
void UpdateWindow(HWND hwnd);
COLORREF GetSysColor(int16_t index);

// Rectangles.
void SetRect(RECT* r, int16_t left, int16_t top, int16_t right, int16_t bottom);
BOOL PtInRect(const RECT* r, POINT p);
BOOL IsRectEmpty(const RECT* r);
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* out, const RECT* a, const RECT* b);
void OffsetRect(RECT* r, int16_t dx, int16_t dy);
void InflateRect(RECT* r, int16_t dx, int16_t dy);
int16_t FrameRect(HDC hdc, const RECT* r, HBRUSH brush);
void DrawFocusRect(HDC hdc, const RECT* r);

// Menus.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
BOOL AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR text);
int16_t GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int16_t pos);
int16_t GetMenuString(HMENU menu, UINT item, LPSTR buffer, int16_t max, UINT flags);
BOOL DestroyMenu(HMENU menu);
// Sets an item's MF_GRAYED/MF_DISABLED; returns its previous state, or -1 when there is no such item.
int16_t EnableMenuItem(HMENU menu, UINT item, UINT flags);
// An item's flags (MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR), or -1 (0xFFFF) when there is none.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);

// Scroll bars.
void SetScrollRange(HWND hwnd, int16_t bar, int16_t min, int16_t max, BOOL redraw);
// Either pointer may be null to skip that value. An unknown window gives 0 and 0, and bar is
// ignored.
void GetScrollRange(HWND hwnd, int16_t bar, int16_t* min, int16_t* max);
// Limits pos to the current range, so set the range first: after a range of 0..10, position 50 is
// stored as 10.
int16_t SetScrollPos(HWND hwnd, int16_t bar, int16_t pos, BOOL redraw);
int16_t GetScrollPos(HWND hwnd, int16_t bar);

// Keyboard.
// The virtual-key codes (VK_*) are the display's, in platform/display/virtual_keys.h.
// The state of a key or button as of the message last taken from the queue: the high bit set
// while it is down. Shift, Control, Alt and the mouse buttons are tracked.
int16_t GetKeyState(int16_t vk);

// The caret: one a program, owned by the window that creates it (a new one replaces any other)
// and gone with it. Bitmap 0 makes a solid caret, 1 a grey one, any other the bitmap's shape,
// which must outlive the caret; a width or height of 0 is the window border's. It is made
// hidden, and ShowCaret undoes one HideCaret at a time; both do nothing for a window that does
// not own it (0: whichever window does). Positions are in the owner's client coordinates.
// While shown it blinks every GetCaretBlinkTime() milliseconds (WIN.INI [windows]
// CursorBlinkRate, 530 by default), shown afresh whenever it moves.
void CreateCaret(HWND hwnd, HBITMAP bitmap, int16_t width, int16_t height);
void DestroyCaret();
void HideCaret(HWND hwnd);
void ShowCaret(HWND hwnd);
void SetCaretPos(int16_t x, int16_t y);
void GetCaretPos(POINT* point);
void SetCaretBlinkTime(UINT ms);
UINT GetCaretBlinkTime();

// Cursors and the pointer.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor);
void GetCursorPos(POINT* point);
void SetCursorPos(int16_t x, int16_t y);

// The clipboard, text only. Data handed to SetClipboardData is a global block that the clipboard
// then owns and frees when it is emptied.
inline constexpr UINT CF_TEXT = 1;
BOOL OpenClipboard(HWND hwnd);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// After handing a block over, the caller must neither free it nor go on using it as its own.
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);

// Odds and ends.
int16_t GetSystemMetrics(int16_t index);
int16_t MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
void MessageBeep(UINT type);
BOOL WinHelp(HWND hwnd, LPCSTR helpFile, UINT command, DWORD data);
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name);
