/*
 * Holds the fixed list of pictures that the generator has to produce, each with its program,
 * resource name, width, height, bits per pixel, a description and the place of use. The table is
 * built at compile time and handed out as a read-only view. GenerateProgram walks it to choose
 * names, canvas sizes and depths, and its order becomes the order of the output. The drawings live
 * elsewhere and are tied to the entries by program and name alone, so a new or renamed picture has
 * to be changed on both sides.
 */
#include "tools/artgen/inventory.h"

#include <array>

namespace artgen {
namespace {

// Faces come in pairs: NAMEUP is the resting face, NAMEDOWN the pressed one.
#define FACE(prog, name, w, h, what, where)                                     \
  ArtEntry{prog, name "UP", w, h, 4, what " (resting face)", where}, ArtEntry { \
    prog, name "DOWN", w, h, 4, what " (pressed face)", where                   \
  }

// to_array takes the length from the list, so entries can be added without keeping a count. FACE
// yields two entries of equal size at 4 bits. A name may occur twice if the programs differ:
// STRKSTR is 160 wide for the benchmark and 200 for the monitor. An entry of depth 1 needs a
// drawing in pure black and white, or its conversion fails. In the character sets 95 cells of 8
// pixels take 760 columns, and 'A', code 65, starts at (65 - 32) * 8 = 264.
constexpr auto kInventory = std::to_array<ArtEntry>({
    // Benchmark main window, top row of command buttons.
    FACE(kBench, "ABT", 38, 28, "\"About\"", "main window About button (201)"),
    FACE(kBench, "HELP", 38, 28, "\"Help\"", "main window Help button (202)"),
    FACE(kBench, "OPTNS", 38, 28, "\"Options\"", "main window Options button (203)"),
    FACE(kBench, "SAVE", 38, 28, "\"Save\"", "main window Save button (207)"),
    FACE(kBench, "RESULTS", 38, 28, "\"Results\"", "main window Results button (239)"),
    FACE(kBench, "COMPARE", 38, 28, "a bar chart of three bars", "main window Compare button (233)"),
    FACE(kBench, "VDETAIL", 38, 28, "\"GDI\" (the detailed GDI test)", "main window Video detail button (238)"),
    FACE(kBench, "QUIT", 38, 28, "\"Quit\"", "main window Quit button (206)"),
    // Benchmark dialog buttons.
    FACE(kBench, "OK", 48, 28, "\"OK\" with a tick", "OK of message windows, save, options, about, GDI results"),
    FACE(kBench, "CANCEL", 48, 28, "\"Cancel\"", "Cancel/close of entry windows, save, options, review, compare"),
    FACE(kBench, "DELOBS", 48, 28, "\"Delete\"", "results review delete button (232)"),
    FACE(kBench, "TXTHELP", 48, 28, "\"Help\"", "Help of save, options, compare, GDI results"),
    // Benchmark row buttons beside the bars (also the compare window's measure buttons).
    FACE(kBench, "CPU", 28, 28, "a processor chip", "CPU information button (208), compare CPU"),
    FACE(kBench, "VTEST", 28, 28, "a display screen", "Video information button (204), compare Video"),
    FACE(kBench, "DTEST", 28, 28, "a hard disk", "Disk information button (205), compare Disk"),
    FACE(kBench, "MEM", 28, 28, "a memory module", "Memory information button (220), compare Memory"),
    FACE(kBench, "WIND", 28, 28, "a window", "Windows information button (219), compare Overall"),
    FACE(kBench, "SMLHELP", 28, 28, "a question mark", "small help face"),
    // Benchmark small buttons of the save dialog and review.
    FACE(kBench, "INFO", 18, 24, "a note with lines (comments)", "save dialog and review comments button (237)"),
    FACE(kBench, "PLUS", 18, 24, "a plus sign (new file)", "save dialog new stat/text file buttons (229, 230)"),
    FACE(kBench, "PRICE", 18, 24, "a dollar sign (price)", "save dialog and review price button (234)"),

    // Monitor buttons.
    FACE(kMonitor, "ABT", 48, 28, "\"About\"", "large window about button (201)"),
    FACE(kMonitor, "HELP", 48, 28, "\"Help\"", "large window help button (202)"),
    FACE(kMonitor, "CURRENT", 48, 28, "\"Current\"", "large window toggle, face A (203)"),
    FACE(kMonitor, "HIST", 48, 28, "\"History\"", "large window toggle, face B (203)"),
    FACE(kMonitor, "OPTNS", 48, 28, "\"Options\"", "large window options button (204)"),
    FACE(kMonitor, "STEP", 48, 28, "\"Step\"", "large window step replay button (221)"),
    FACE(kMonitor, "QUIT", 48, 28, "\"Quit\"", "large window quit button (205)"),
    FACE(kMonitor, "OK", 48, 28, "\"OK\" with a tick", "options dialog and about box OK"),
    FACE(kMonitor, "CANCEL", 48, 28, "\"Cancel\"", "options dialog cancel"),
    FACE(kMonitor, "TXTHELP", 48, 28, "\"Help\"", "options dialog help (998)"),
    FACE(kMonitor, "BLANK", 48, 28, "an empty face", "spare face"),
    FACE(kMonitor, "FBACKWARD", 30, 17, "two left triangles", "replay back 10 (222)"),
    FACE(kMonitor, "BACKWARD", 30, 17, "one left triangle", "replay back 1 (223)"),
    FACE(kMonitor, "STOP", 30, 17, "a square", "replay close (224)"),
    FACE(kMonitor, "FORWARD", 30, 17, "one right triangle", "replay forward 1 (225)"),
    FACE(kMonitor, "FFORWARD", 30, 17, "two right triangles", "replay forward 10 (226)"),
    FACE(kMonitor, "SMLABT", 22, 18, "an \"i\"", "small window about (201)"),
    FACE(kMonitor, "SMLHELP", 22, 18, "a question mark", "small window help (202)"),
    FACE(kMonitor, "SMLCURRENT", 22, 18, "three bars", "small window toggle, face A (203)"),
    FACE(kMonitor, "SMLHIST", 22, 18, "a graph line", "small window toggle, face B (203)"),
    FACE(kMonitor, "SMLOPT", 22, 18, "a ticked box", "small window options (204)"),
    FACE(kMonitor, "SMLQUIT", 22, 18, "a cross", "small window quit (205)"),
    FACE(kMonitor, "SMLBUT", 22, 18, "an empty face", "spare small face"),
    FACE(kMonitor, "TOOLBUT", 22, 20, "an empty face", "spare tool face"),

    // LED digits of both programs' displays: the colour set and the monochrome set.
    {kBoth, "LED0BMP", 13, 23, 4, "LED digit 0, red segments on black", "LED displays, 8 or more colours"},
    {kBoth, "LED1BMP", 13, 23, 4, "LED digit 1", "LED displays"},
    {kBoth, "LED2BMP", 13, 23, 4, "LED digit 2", "LED displays"},
    {kBoth, "LED3BMP", 13, 23, 4, "LED digit 3", "LED displays"},
    {kBoth, "LED4BMP", 13, 23, 4, "LED digit 4", "LED displays"},
    {kBoth, "LED5BMP", 13, 23, 4, "LED digit 5", "LED displays"},
    {kBoth, "LED6BMP", 13, 23, 4, "LED digit 6", "LED displays"},
    {kBoth, "LED7BMP", 13, 23, 4, "LED digit 7", "LED displays"},
    {kBoth, "LED8BMP", 13, 23, 4, "LED digit 8", "LED displays"},
    {kBoth, "LED9BMP", 13, 23, 4, "LED digit 9", "LED displays"},
    {kBoth, "LEDCOLBMP", 13, 23, 4, "LED colon", "loaded, not shown"},
    {kBoth, "LEDBLANKBMP", 13, 23, 4, "LED cell with no digit lit", "leading blanks"},
    {kBoth, "MLED0BMP", 13, 23, 1, "LED digit 0, white on black", "LED displays, fewer than 8 colours"},
    {kBoth, "MLED1BMP", 13, 23, 1, "mono LED digit 1", "LED displays, mono"},
    {kBoth, "MLED2BMP", 13, 23, 1, "mono LED digit 2", "LED displays, mono"},
    {kBoth, "MLED3BMP", 13, 23, 1, "mono LED digit 3", "LED displays, mono"},
    {kBoth, "MLED4BMP", 13, 23, 1, "mono LED digit 4", "LED displays, mono"},
    {kBoth, "MLED5BMP", 13, 23, 1, "mono LED digit 5", "LED displays, mono"},
    {kBoth, "MLED6BMP", 13, 23, 1, "mono LED digit 6", "LED displays, mono"},
    {kBoth, "MLED7BMP", 13, 23, 1, "mono LED digit 7", "LED displays, mono"},
    {kBoth, "MLED8BMP", 13, 23, 1, "mono LED digit 8", "LED displays, mono"},
    {kBoth, "MLED9BMP", 13, 23, 1, "mono LED digit 9", "LED displays, mono"},
    {kBoth, "MLEDCOLBMP", 13, 23, 1, "mono LED colon", "loaded, not shown"},
    {kBoth, "MLEDBLANKBMP", 13, 23, 4, "mono LED cell with no digit (16-colour file)", "leading blanks, mono"},

    // Character sets: cell c at x = (c - 32) * 8, 95 cells, columns 760..779 blank.
    {kBoth, "STRCHARS", 780, 16, 4, "printable ASCII, black (0,0,0) on white, 8 x 16 cells",
     "all bitmap text, blitted with SRCAND"},
    {kBench, "STRRCHARS", 780, 16, 4, "printable ASCII, red (255,0,0) on light grey, 8 x 16 cells",
     "hint-line messages, blitted with SRCCOPY"},

    // Benchmark main window pictures.
    {kBench, "KRSIBMP1", 36, 36, 4, "program icon: dial, needle left, readout box",
     "minimised window (frame 1), about box (top-left 32 x 32)"},
    {kBench, "KRSIBMP2", 36, 36, 4, "program icon: dial, needle right, readout box", "minimised window (frame 2)"},
    {kBench, "STRPOOR", 120, 16, 4, "\"Poor\" and one tick, black on white", "rating on a bar, SRCAND"},
    {kBench, "STROK", 120, 16, 4, "\"OK\" and two ticks", "rating on a bar, SRCAND"},
    {kBench, "STRGOOD", 120, 16, 4, "\"Good\" and three ticks", "rating on a bar, SRCAND"},
    {kBench, "STRGREAT", 120, 16, 4, "\"Great\" and four ticks", "rating on a bar, SRCAND"},
    {kBench, "STRSUPERB", 120, 16, 4, "\"Superb\" and five ticks", "rating on a bar, SRCAND"},
    {kBench, "STRNOTEST", 165, 16, 4, "\"Not Tested (Click Here)\" on light grey", "empty Video/Disk/Memory bar"},
    {kBench, "STRALLNOTEST", 165, 16, 4, "\"All Tests (Click Here)\" on light grey", "empty Overall bar"},
    // Benchmark 28 x 28 window icons.
    {kBench, "CPUB", 28, 28, 4, "processor chip icon", "CPU/System information window, compare"},
    {kBench, "VTESTB", 28, 28, 4, "display screen icon", "Video information window, compare"},
    {kBench, "DTESTB", 28, 28, 4, "hard disk icon", "Disk information window, compare"},
    {kBench, "WINDB", 28, 28, 4, "window icon", "Windows information window, compare Overall"},
    {kBench, "MEMB", 28, 28, 4, "memory module icon", "Memory information window, compare"},
    {kBench, "MSGICON", 28, 28, 4, "red raised hand", "message window (kind 10)"},
    // Video test pictures.
    {kBench, "LARGEBMP", 350, 250, 4, "landscape: sky, sun, hills, chequered floor", "video tests, SRCCOPY"},
    {kBench, "BALLBMP", 64, 64, 4, "shaded red ball on black", "video test sprite, SRCPAINT"},
    {kBench, "CUBEBMP", 64, 64, 4, "blue cube on black", "video test sprite, SRCPAINT"},
    {kBench, "PYRABMP", 64, 64, 4, "yellow pyramid on black", "video test sprite, SRCPAINT"},

    // Dialog parts of both programs.
    {kBoth, "CHECKTICK", 13, 13, 4, "tick box, ticked", "save, compare, options dialogs"},
    {kBoth, "CHECKNOTICK", 13, 13, 4, "tick box, clear", "save, compare, options dialogs"},
    {kBoth, "SPINUP", 11, 11, 4, "spin arrow up", "options dialogs"},
    {kBoth, "SPINDOWN", 11, 11, 4, "spin arrow down", "options dialogs"},

    // About boxes.
    {kBench, "STRKSTR", 160, 20, 4, "\"Kestrune 3.20\" title", "about box"},
    {kMonitor, "STRKSTR", 200, 20, 4, "\"Kestrune SRM 3.2\" title", "about box"},
    {kBench, "STRDESC", 148, 32, 4, "\"Windows Performance\" / \"Benchmark\"", "about box"},
    {kMonitor, "STRDESC", 148, 32, 4, "\"Windows System\" / \"Resource Monitor\"", "about box"},
    {kBoth, "STRFREE", 275, 32, 4, "free-software notice, two lines", "about box"},
    {kBoth, "STRCOPY", 240, 16, 4, "copyright line", "about box"},
    {kBoth, "AUSTAG", 112, 32, 4, "authors' tag plaque", "about box, lower left"},
    {kBoth, "TOOLTAG", 112, 32, 4, "tools tag plaque", "about box, lower right"},
    {kBoth, "TECHPIX1", 32, 32, 4, "scope, whole wave drawn", "about box animation frame 1"},
    {kBoth, "TECHPIX2", 32, 32, 4, "scope, screen clear", "about box animation frame 2"},
    {kBoth, "TECHPIX3", 32, 32, 4, "scope, wave to column 8", "about box animation frame 3"},
    {kBoth, "TECHPIX4", 32, 32, 4, "scope, wave to column 17", "about box animation frame 4"},
    {kBoth, "TECHPIX5", 32, 32, 4, "scope, wave to column 20", "about box animation frame 5"},
    {kMonitor, "KRSIBMP1", 36, 36, 4, "family logo: dial, needle left", "monitor about box"},

    // Monitor windows.
    {kMonitor, "RMBACK31BMP", 110, 96, 4, "five sunken gauge troughs", "small window, current view"},
    {kMonitor, "SMLHISTBACKBMP", 110, 96, 4, "sunken graph area with grid", "small window, history view"},
    {kMonitor, "SRMICO31", 36, 36, 4, "icon with five bar troughs", "minimised window on Windows 3.1"},
    {kMonitor, "SRMICO30", 36, 36, 4, "icon with three bar troughs", "minimised window on Windows 3.0"},
    {kMonitor, "BELLBMP", 12, 12, 4, "yellow bell on white", "alarm on rows and icon, SRCAND"},
    {kMonitor, "RMHELPBMP", 250, 56, 4, "white note panel with a frame", "context help window"},
});

#undef FACE

}  // namespace

// The view copies nothing. The array has static storage, so the view and the addresses of its
// entries stay valid for the whole run, which GenerateProgram relies on when it stores an entry's
// address in each result.
std::span<const ArtEntry> Inventory() { return kInventory; }

}  // namespace artgen
