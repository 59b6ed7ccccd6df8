// The program-facing port and interrupt calls: one virtual PC per process, its devices built on
// first use on the machine clock.
#include <memory>
#include <optional>

#include "platform/machine/cmos.h"
#include "platform/machine/dos.h"
#include "platform/machine/dos_services.h"
#include "platform/machine/interval_timer.h"
#include "platform/machine/machine_config.h"

namespace machine {
namespace {

// Follows whatever clock the machine currently has (the host's, or a test's).
class CurrentClock final : public Clock {
 public:
  uint64_t Nanoseconds() const override { return MachineClock().Nanoseconds(); }
  time_t CalendarSeconds() const override { return MachineClock().CalendarSeconds(); }
};

struct Pc {
  CurrentClock clock;
  IntervalTimer timer{clock};
  std::optional<Cmos> cmos;
  bool interruptsEnabled = true;

  Cmos& TheCmos() {
    if (!cmos) {
      const MachineConfig& c = CurrentConfig();
      cmos.emplace(clock, CmosFacts{c.baseMemoryKB, c.extendedMemoryKB, c.coprocessor});
    }
    return *cmos;
  }
};

std::unique_ptr<Pc>& Slot() {
  static std::unique_ptr<Pc> pc;
  return pc;
}

Pc& ThePc() {
  auto& pc = Slot();
  if (!pc) pc = std::make_unique<Pc>();
  return *pc;
}

}  // namespace

bool InterruptsEnabled() { return ThePc().interruptsEnabled; }

void ResetPortsForTesting() { Slot().reset(); }

}  // namespace machine

int inp(unsigned port) {
  machine::Pc& pc = machine::ThePc();
  port &= 0xFFFF;
  if ((port >= 0x40 && port <= 0x43) || port == 0x61) return pc.timer.Read(static_cast<uint16_t>(port));
  if (port == 0x70 || port == 0x71) return pc.TheCmos().Read(static_cast<uint16_t>(port));
  return 0xFF;  // nothing answers: an open bus reads as all ones
}

unsigned inpw(unsigned port) {
  unsigned lo = static_cast<unsigned>(inp(port));
  return lo | (static_cast<unsigned>(inp(port + 1)) << 8);
}

int outp(unsigned port, int value) {
  machine::Pc& pc = machine::ThePc();
  port &= 0xFFFF;
  uint8_t byte = static_cast<uint8_t>(value);
  if ((port >= 0x40 && port <= 0x43) || port == 0x61) pc.timer.Write(static_cast<uint16_t>(port), byte);
  else if (port == 0x70 || port == 0x71) pc.TheCmos().Write(static_cast<uint16_t>(port), byte);
  return value;
}

unsigned outpw(unsigned port, unsigned value) {
  outp(port, static_cast<int>(value & 0xFF));
  outp(port + 1, static_cast<int>((value >> 8) & 0xFF));
  return value;
}

// No interrupt is ever delivered to a program here; the flag is kept so that the pairs balance
// and a test can see them.
void _disable() { machine::ThePc().interruptsEnabled = false; }
void _enable() { machine::ThePc().interruptsEnabled = true; }

int int86(int interruptNumber, const REGS* in, REGS* out) { return int86x(interruptNumber, in, out, nullptr); }

int int86x(int interruptNumber, const REGS* in, REGS* out, DOSBUFFERS* buffers) {
  REGS copy = *in;  // in and out may be the same record
  REGS result = copy;
  machine::DosInterrupt(interruptNumber, copy, result, buffers);
  *out = result;
  return out->x.ax;
}

int intdos(const REGS* in, REGS* out) { return int86x(0x21, in, out, nullptr); }
int intdosx(const REGS* in, REGS* out, DOSBUFFERS* buffers) { return int86x(0x21, in, out, buffers); }
