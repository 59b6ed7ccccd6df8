/*
 * Turns the inventory into finished bitmaps for one program. The Add functions fill a registry
 * with drawings by name; the inventory is then walked in order, and each entry of the program gets
 * a fresh canvas, its drawing and a conversion to its own bit depth. A fault costs that one
 * picture and adds a message, and the walk goes on. A last count finds drawings that no entry
 * uses.
 */
#include "tools/artgen/generate.h"

#include "tools/artgen/art.h"

namespace artgen {

std::vector<GeneratedBitmap> GenerateProgram(Program program, std::vector<std::string>& errors) {
  Registry registry;
  AddButtonFaces(registry);
  AddLedDigits(registry);
  AddTextPictures(registry);
  AddPictures(registry);

  std::vector<GeneratedBitmap> out;
  size_t wanted = 0;
  for (const ArtEntry& entry : Inventory()) {
    // A bit test, so an entry marked for both programs is taken in either run.
    if (!(entry.programs & program)) continue;
    ++wanted;
    const Draw* draw = registry.Find(program, entry.name);
    if (!draw) {
      errors.push_back(std::string(entry.name) + ": no drawing");
      continue;
    }
    // The size comes from the entry, and the drawing starts on light grey, so whatever it leaves
    // untouched stays in the button-face colour.
    Canvas canvas(entry.width, entry.height, color::kLightGrey);
    (*draw)(canvas);
    // Keeps a pointer into the inventory, which is static data and so outlives the returned
    // vector.
    GeneratedBitmap bitmap{&entry, {}};
    std::string error;
    if (!ToBmpImage(canvas.pixels(), entry.bpp, bitmap.image, error)) {
      errors.push_back(std::string(entry.name) + ": " + error);
      continue;
    }
    out.push_back(std::move(bitmap));
  }
  // A drawing that no inventory entry asks for is a name typed wrong on one side.
  size_t drawings = 0;
  // Counts by name again instead of using out.size(), because a picture that failed conversion
  // does have a drawing and must not look like a mismatch.
  for (const ArtEntry& entry : Inventory())
    if ((entry.programs & program) && registry.Find(program, entry.name)) ++drawings;
  if (registry.CountFor(program) != drawings)
    errors.push_back(std::to_string(registry.CountFor(program)) + " drawings for " + std::to_string(wanted) +
                     " pictures");
  return out;
}

}  // namespace artgen
