// The four loop steps of the CPU test: straight-line code, written in line so that no call is
// timed. Every variable lives in memory the compiler must treat as observable, so each
// operation of a step is really executed and its result stored.
#pragma once

#include <cstdint>

#include "platform/kernel/arith16.h"

struct CpuWork {
  volatile int16_t integerVariable = 1;  // shared by the integer and the native loops
  volatile uint8_t fiveBytes[5] = {};
  volatile int16_t scratch = 0;
  volatile float floatOperand = 3.3333f;
  volatile float floatResult = 0.0f;
  volatile int32_t longOperand = 1;
  volatile int32_t longResult = 0;
};

enum class FloatForm : int16_t { Coprocessor, Emulator };

namespace cpu_steps_detail {
// Read through volatile so that the processor really multiplies and divides, as the period
// compiler's code did, instead of the compiler strength-reducing by a known constant.
inline volatile int16_t integerFactor = 12;
inline volatile uint32_t longFactor = 40012;
inline constexpr float kFloatFactor = 12.1212f;
constexpr int32_t Wrap32(uint32_t v) { return static_cast<int32_t>(v); }
}  // namespace cpu_steps_detail

inline void IntegerStep(CpuWork& w) {
  using arith16::Div16;
  using arith16::Low16;
  using cpu_steps_detail::integerFactor;
  w.integerVariable = Low16(static_cast<int32_t>(w.integerVariable) * integerFactor);
  w.integerVariable = Div16(w.integerVariable, integerFactor);
  w.integerVariable = Low16(w.integerVariable + 1);
  w.integerVariable = Low16(w.integerVariable - 1);
  w.integerVariable = Low16(w.integerVariable + 2);
  w.integerVariable = Low16(w.integerVariable - 2);
  w.integerVariable = Low16(w.integerVariable + 3);
  w.integerVariable = Low16(w.integerVariable - 3);
  w.integerVariable = Low16(w.integerVariable + 4);
  w.integerVariable = Low16(w.integerVariable - 4);
  w.integerVariable = Low16(w.integerVariable + 5);
  w.integerVariable = Low16(w.integerVariable - 5);
  w.fiveBytes[0] = 0x41;
  w.fiveBytes[1] = 0x42;
  w.fiveBytes[2] = 0x43;
  w.fiveBytes[3] = 0x44;
  w.fiveBytes[4] = 0x45;
  w.scratch = 1;
  w.scratch = 0;
}

inline void FloatStep(CpuWork& w, FloatForm form) {
  using cpu_steps_detail::kFloatFactor;
  if (form == FloatForm::Coprocessor) {
    w.floatResult = w.floatOperand * kFloatFactor;
    w.floatResult = w.floatResult / kFloatFactor;
    w.floatResult = w.floatOperand + 1.3333f;
    w.floatResult = w.floatResult - 1.3333f;
    w.floatResult = w.floatResult + 2.6666f;
    w.floatResult = w.floatResult - 2.6666f;
    w.floatResult = w.floatResult + 3.3333f;
    w.floatResult = w.floatResult - 3.3333f;
    w.floatResult = w.floatResult + 4.6666f;
    w.floatResult = w.floatResult - 4.6666f;
    w.floatResult = w.floatResult + 5.3333f;
    w.floatResult = w.floatResult - 5.3333f;
    w.floatResult = w.floatResult + 6.3333f;
    w.floatResult = w.floatResult - 6.3333f;
    w.floatResult = w.floatResult + 7.6666f;
    w.floatResult = w.floatResult - 7.6666f;
    w.floatResult = w.floatResult + 8.3333f;
    w.floatResult = w.floatResult - 8.3333f;
    w.floatResult = w.floatResult + 9.6666f;
    w.floatResult = w.floatResult - 9.6666f;
    w.floatResult = w.floatResult + 10.3333f;
    w.floatResult = w.floatResult - 10.3333f;
  } else {
    // Without a coprocessor every operation is emulated: no division, and c1 to c5 only.
    w.floatResult = w.floatOperand * kFloatFactor;
    w.floatResult = w.floatOperand + 1.3333f;
    w.floatResult = w.floatResult - 1.3333f;
    w.floatResult = w.floatResult + 2.6666f;
    w.floatResult = w.floatResult - 2.6666f;
    w.floatResult = w.floatResult + 3.3333f;
    w.floatResult = w.floatResult - 3.3333f;
    w.floatResult = w.floatResult + 4.6666f;
    w.floatResult = w.floatResult - 4.6666f;
    w.floatResult = w.floatResult + 5.3333f;
    w.floatResult = w.floatResult - 5.3333f;
  }
}

inline void LongStep(CpuWork& w) {
  using cpu_steps_detail::longFactor;
  using cpu_steps_detail::Wrap32;
  w.longResult = Wrap32(static_cast<uint32_t>(w.longOperand) * 40012u);
  w.longResult = Wrap32(static_cast<uint32_t>(w.longResult) / longFactor);
  w.longResult = Wrap32(static_cast<uint32_t>(w.longOperand) + 40001u);
  w.longResult = Wrap32(static_cast<uint32_t>(w.longResult) - 40001u);
  w.longResult = Wrap32(static_cast<uint32_t>(w.longResult) + 40002u);
  w.longResult = Wrap32(static_cast<uint32_t>(w.longResult) - 40002u);
  w.longResult = Wrap32(static_cast<uint32_t>(w.longResult) + 40003u);
  w.longResult = Wrap32(static_cast<uint32_t>(w.longResult) - 40003u);
  w.longResult = Wrap32(static_cast<uint32_t>(w.longResult) + 40004u);
  w.longResult = Wrap32(static_cast<uint32_t>(w.longResult) - 40004u);
  w.longResult = Wrap32(static_cast<uint32_t>(w.longResult) + 40005u);
  w.longResult = Wrap32(static_cast<uint32_t>(w.longResult) - 40005u);
  w.longResult = Wrap32(static_cast<uint32_t>(w.longResult) + 40006u);
  w.longResult = Wrap32(static_cast<uint32_t>(w.longResult) - 40006u);
  w.longResult = Wrap32(static_cast<uint32_t>(w.longResult) + 40007u);
  w.longResult = Wrap32(static_cast<uint32_t>(w.longResult) - 40007u);
  w.longResult = Wrap32(static_cast<uint32_t>(w.longResult) + 40008u);
  w.longResult = Wrap32(static_cast<uint32_t>(w.longResult) - 40008u);
  w.longResult = Wrap32(static_cast<uint32_t>(w.longResult) + 40009u);
  w.longResult = Wrap32(static_cast<uint32_t>(w.longResult) - 40009u);
  w.longResult = Wrap32(static_cast<uint32_t>(w.longResult) + 40010u);
  w.longResult = Wrap32(static_cast<uint32_t>(w.longResult) - 40010u);
}

// A loop of count n runs its step for i = 1 while i < n: n - 1 times, none when n <= 1.
template <class Step>
inline void RunStepLoop(int32_t n, Step&& step) {
  for (int32_t i = 1; i < n; ++i) step();
}
