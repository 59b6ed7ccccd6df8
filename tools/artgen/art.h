// The drawing routines of every picture, found by resource name.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "tools/artgen/canvas.h"
#include "tools/artgen/inventory.h"

namespace artgen {

using Draw = std::function<void(Canvas&)>;

class Registry {
 public:
  // `programs` as in ArtEntry; a name drawn differently per program is added once for each.
  void Add(uint8_t programs, const std::string& name, Draw draw);
  // The drawing of `name` for one program, or null.
  const Draw* Find(Program program, const std::string& name) const;
  // How many drawings one program has.
  size_t CountFor(Program program) const;

 private:
  std::map<std::pair<uint8_t, std::string>, Draw> draws_;  // keyed by single program
};

void AddButtonFaces(Registry& registry);
void AddLedDigits(Registry& registry);
void AddTextPictures(Registry& registry);
void AddPictures(Registry& registry);

// A Windows 3.1 push-button face: black rim, grey face with a white-and-grey bevel; the
// pressed face has the bevel turned over and its content moved one pixel down and right.
// `content` draws centred on the face, shifted by (dx, dy).
void DrawButtonFace(Canvas& c, bool pressed, const std::function<void(Canvas&, int dx, int dy)>& content);

// Symbols shared by buttons and the information windows' icons, drawn in a 22 x 22 box at (x, y).
void DrawChipSymbol(Canvas& c, int x, int y);
void DrawScreenSymbol(Canvas& c, int x, int y);
void DrawDiskSymbol(Canvas& c, int x, int y);
void DrawMemorySymbol(Canvas& c, int x, int y);
void DrawWindowSymbol(Canvas& c, int x, int y);

}  // namespace artgen
