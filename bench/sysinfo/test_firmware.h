// For tests of the firmware scans: a machine's two firmware images, every byte 0xFF but for the
// texts put in, in force in place of the machine's own while the object lives.
#pragma once

#include <cstring>
#include <initializer_list>
#include <memory>

#include "platform/machine/firmware.h"

namespace sysinfo_testing {

struct FirmwareText {
  size_t at;
  const char* text;  // written with its terminating zero
};

class TestFirmware {
 public:
  TestFirmware(std::initializer_list<FirmwareText> rom, std::initializer_list<FirmwareText> video)
      : images_(std::make_unique<machine::Firmware>()) {
    images_->romBios.fill(0xFF);
    images_->videoBios.fill(0xFF);
    for (const FirmwareText& t : rom) Put(images_->romBios, t.at, t.text);
    for (const FirmwareText& t : video) Put(images_->videoBios, t.at, t.text);
    machine::SetFirmwareForTesting(images_.get());
  }
  ~TestFirmware() { machine::SetFirmwareForTesting(nullptr); }
  TestFirmware(const TestFirmware&) = delete;
  TestFirmware& operator=(const TestFirmware&) = delete;

  static void Put(machine::FirmwareImage& image, size_t at, const char* text) {
    std::memcpy(image.data() + at, text, std::strlen(text) + 1);
  }
  machine::Firmware& images() { return *images_; }

 private:
  std::unique_ptr<machine::Firmware> images_;
};

}  // namespace sysinfo_testing
