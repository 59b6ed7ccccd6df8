#include "platform/machine/cmos.h"

#include <ctime>

namespace machine {

Cmos::Cmos(const Clock& clock, const CmosFacts& facts) : clock_(clock) {
  ram_[0x0A] = 0x26;                             // 32.768 kHz time base, 1024 Hz periodic rate
  ram_[0x0B] = 0x02;                             // 24-hour clock, BCD
  ram_[0x0D] = 0x80;                             // battery good
  ram_[0x10] = 0x00;                             // no floppy drives
  ram_[0x12] = 0xF0;                             // fixed disk 0 of a user-defined type (register 19h)
  ram_[0x14] = facts.coprocessor ? 0x02 : 0x00;  // no floppies, EGA/VGA display, coprocessor bit
  ram_[0x15] = static_cast<uint8_t>(facts.baseMemoryKB);
  ram_[0x16] = static_cast<uint8_t>(facts.baseMemoryKB >> 8);
  ram_[0x17] = static_cast<uint8_t>(facts.extendedMemoryKB);
  ram_[0x18] = static_cast<uint8_t>(facts.extendedMemoryKB >> 8);
  ram_[0x19] = 47;
  uint16_t sum = 0;
  for (int i = 0x10; i <= 0x2D; ++i) sum = static_cast<uint16_t>(sum + ram_[i]);
  ram_[0x2E] = static_cast<uint8_t>(sum >> 8);
  ram_[0x2F] = static_cast<uint8_t>(sum);
  ram_[0x30] = ram_[0x17];  // extended memory found at power-on
  ram_[0x31] = ram_[0x18];
}

uint8_t Cmos::Format(int value) const {
  if (ram_[0x0B] & 0x04) return static_cast<uint8_t>(value);
  return static_cast<uint8_t>(((value / 10) << 4) | (value % 10));
}

uint8_t Cmos::Register(uint8_t index) const {
  if (index > 0x09 && index != 0x32 && index != 0x0C) return ram_[index];
  if (index == 0x0C) return 0;  // no interrupt pending
  time_t now = clock_.CalendarSeconds();
  tm t{};
  localtime_r(&now, &t);  // the PC's clock keeps local time, as DOS expects
  switch (index) {
    case 0x00: return Format(t.tm_sec > 59 ? 59 : t.tm_sec);
    case 0x02: return Format(t.tm_min);
    case 0x04:
      if (ram_[0x0B] & 0x02) return Format(t.tm_hour);
      return static_cast<uint8_t>(Format(t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12) | (t.tm_hour >= 12 ? 0x80 : 0));
    case 0x06: return Format(t.tm_wday + 1);
    case 0x07: return Format(t.tm_mday);
    case 0x08: return Format(t.tm_mon + 1);
    case 0x09: return Format(t.tm_year % 100);
    case 0x32: return Format((t.tm_year + 1900) / 100);
    default: return ram_[index];  // the alarm registers
  }
}

uint8_t Cmos::Read(uint16_t port) {
  if (port != 0x71) return 0xFF;
  return Register(index_);
}

void Cmos::Write(uint16_t port, uint8_t value) {
  if (port == 0x70) {
    index_ = value & 0x7F;  // bit 7 masks NMI, which nothing here raises
    return;
  }
  if (port != 0x71) return;
  // The clock follows the host's time and is not set from here; the rest is this PC's own RAM.
  if (index_ <= 0x09 && index_ != 0x01 && index_ != 0x03 && index_ != 0x05) return;
  if (index_ == 0x0C || index_ == 0x0D || index_ == 0x32) return;
  if (index_ == 0x0A) value &= 0x7F;  // the update-in-progress bit is read-only
  ram_[index_] = value;
}

}  // namespace machine
