/*
 * Sets window manager properties on X windows, finds and converts the program's icon for them,
 * packs colours into a visual's pixel format and catches X protocol errors. Icon data flows from
 * FindProgramIcon through NetWmIconFromPng to SetNetWmIcon, with empty results meaning no icon.
 * Error traps share one process-wide code, so they must not overlap.
 */
#include <errno.h>
#include <unistd.h>

#include "platform/pixels/png.h"
#include "platform/text/windows_text.h"

#include "platform/display/x11_support.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace display::x11 {

namespace {

// Xlib reports protocol errors through one process-wide handler.
int g_caught = 0;
// Returning keeps the program alive, where Xlib's default handler would exit. A later error
// overwrites an earlier one.
int Catch(::Display*, XErrorEvent* e) {
  g_caught = e->error_code;
  return 0;
}

}  // namespace

void SetFixedSize(::Display* x, ::Window xw, int width, int height, const HintPlace* at) {
  XSizeHints* size = XAllocSizeHints();
  size->flags = PMinSize | PMaxSize;
  if (at) {
    size->flags |= USPosition | PPosition;
    size->x = at->x;
    size->y = at->y;
  }
  // Equal minimum and maximum leave the window manager no other size to offer.
  size->min_width = size->max_width = width;
  size->min_height = size->max_height = height;
  XSetWMNormalHints(x, xw, size);
  XFree(size);
}

void SetInputAndClass(::Display* x, ::Window xw, const char* name) {
  XWMHints* hints = XAllocWMHints();
  hints->flags = InputHint | StateHint;
  hints->input = True;
  hints->initial_state = NormalState;
  XSetWMHints(x, xw, hints);
  XFree(hints);
  XClassHint* cls = XAllocClassHint();
  cls->res_name = const_cast<char*>(name);
  cls->res_class = const_cast<char*>(name);
  XSetClassHint(x, xw, cls);
  XFree(cls);
}

void SetNames(::Display* x, ::Window xw, const std::string& latin1) {
  XStoreName(x, xw, latin1.c_str());
  const std::string utf8 = wintext::Utf8FromWindows(latin1);
  XChangeProperty(x, xw, XInternAtom(x, "_NET_WM_NAME", False), XInternAtom(x, "UTF8_STRING", False), 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
}

std::string FindProgramIcon() {
  char exe[4096];
  // readlink adds no terminator, so the string below is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return {};
  std::string dir(exe, static_cast<size_t>(n));
  // Leaves the folder: /usr/bin/prog becomes /usr/bin, and the first candidate is
  // /usr/bin/../share/pixmaps/prog.png.
  dir.erase(dir.find_last_of('/') == std::string::npos ? 0 : dir.find_last_of('/'));
  const std::string file = std::string(program_invocation_short_name) + ".png";
  for (const std::string& candidate : {dir + "/../share/pixmaps/" + file, dir + "/" + file})
    if (access(candidate.c_str(), R_OK) == 0) return candidate;
  return {};
}

std::vector<unsigned long> NetWmIconFromPng(const std::string& path) {
  // Width, height, then opaque ARGB pixels, each in a long as Xlib passes 32-bit properties.
  std::vector<unsigned long> out;
  pixels::Surface s;
  if (path.empty() || !pixels::ReadPng(path, s) || s.width <= 0 || s.height <= 0) return out;
  out.reserve(2 + static_cast<size_t>(s.width) * static_cast<size_t>(s.height));
  out.push_back(static_cast<unsigned long>(s.width));
  out.push_back(static_cast<unsigned long>(s.height));
  for (int32_t y = 0; y < s.height; ++y)
    for (int32_t x = 0; x < s.width; ++x) out.push_back(0xFF000000ul | (s.Row(y)[x] & 0xFFFFFFu));
  return out;
}

void SetNetWmIcon(::Display* x, ::Window xw, const std::vector<unsigned long>& icon) {
  if (icon.empty()) return;  // the window manager shows a generic one
  // Format 32 makes Xlib read an array of longs, even where a long has 64 bits; the count is of
  // elements, not bytes.
  XChangeProperty(x, xw, XInternAtom(x, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(icon.data()), static_cast<int>(icon.size()));
}

Channel::Channel(unsigned long mask) {
  // Without this return a zero mask would keep the first loop running forever. For 0xF800, shift
  // ends at 11 and bits at 5.
  if (mask == 0) return;
  // clang-format off
  while (!(mask & 1)) { mask >>= 1; ++shift; }
  while (mask & 1) { mask >>= 1; ++bits; }
  // clang-format on
}

// With a red mask of 0xF800, red 0xFF loses its low 3 bits to give 0x1F, which shifted by 11 is
// 0xF800.
unsigned long PixelOf(const Visual* visual, uint32_t rgb) {
  return Channel(visual->red_mask).From8((rgb >> 16) & 0xFF) | Channel(visual->green_mask).From8((rgb >> 8) & 0xFF) |
         Channel(visual->blue_mask).From8(rgb & 0xFF);
}

ErrorTrap::ErrorTrap(::Display* x) : x_(x) {
  // Errors of earlier requests must reach the previous handler, so they are flushed out before the
  // switch.
  XSync(x_, False);
  g_caught = 0;
  old_ = XSetErrorHandler(Catch);
}

ErrorTrap::~ErrorTrap() {
  // Answers still on their way must arrive while Catch is installed, or the restored handler would
  // get them.
  XSync(x_, False);
  XSetErrorHandler(old_);
}

int ErrorTrap::Caught() {
  XSync(x_, False);
  return g_caught;
}

}  // namespace display::x11
