// rc PROGRAM FOLDER OUTPUT: compiles a program's resource folder into a C++ source file.
// Any fault is reported on stderr and fails the build; the output is then left as it was.
#include <cstdio>
#include <filesystem>

#include "platform/pixels/file_write.h"
#include "tools/rc/compile.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s PROGRAM FOLDER OUTPUT.cpp\n", argv[0]);
    return 2;
  }
  rc::ResourceFolder resources;
  std::string error;
  if (!rc::ReadResourceFolder(argv[2], resources, error)) {
    std::fprintf(stderr, "%s: error: %s\n", argv[0], error.c_str());
    return 1;
  }
  const std::string source = rc::GenerateSource(argv[1], resources);

  const std::filesystem::path output = argv[3];
  std::error_code ec;
  if (output.has_parent_path()) std::filesystem::create_directories(output.parent_path(), ec);
  if (!pixels::WriteFileAtomically(output, source, &error)) {
    std::fprintf(stderr, "%s: error: %s: %s\n", argv[0], output.string().c_str(), error.c_str());
    return 1;
  }
  return 0;
}
