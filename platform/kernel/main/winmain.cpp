// The process entry of every program: hands over to the layer, which calls WinMain.
#include "platform/kernel/entry.h"

int main(int argc, char** argv) { return kernel::RunProgram(argc, argv, &WinMain); }
