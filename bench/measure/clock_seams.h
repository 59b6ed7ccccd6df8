// Where tests move their clock while a measurement runs. Each is called inside the timed work,
// right after it, so a test clock can give the work the time a case asks for; the program
// leaves them null.
#pragma once

#include <cstdint>

// The loops of one pass (timer variant) or the phases (clock variant) of the CPU test.
enum class CpuLoop : int16_t { Integer, Floating, Long, Native };

enum class DiskPhase : int16_t { Write, Read, SystemFiles };

struct MeasureClockSeams {
  // After each CPU loop of `count` iterations.
  void (*cpuLoopRan)(CpuLoop loop, int32_t count) = nullptr;
  // After each 32 KB copy of the memory test, with the source block's number and both blocks.
  void (*memoryCopied)(int16_t block, const uint16_t* target, const uint16_t* source) = nullptr;
  // After the file work of each disk-test iteration, before its tick-count check.
  void (*diskStepped)(DiskPhase phase, int32_t i) = nullptr;
};

extern MeasureClockSeams measureClockSeams;
