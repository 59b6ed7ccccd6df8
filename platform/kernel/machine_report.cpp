/*
 * Collects what programs can learn about the emulated machine and prints it as JSON or as plain
 * text. Gather fills one Report by asking through the same interrupts, ports and Windows calls a
 * program would use, and adds settings from the layer and the machine for comparison. The two
 * printers then format that snapshot without querying anything themselves, so a new figure needs a
 * field, a step in Gather and a line in both printers.
 */
#include "platform/kernel/machine_report.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/kernel/drive_type.h"
#include "platform/kernel/layer_config.h"
#include "platform/kernel/temp_file.h"
#include "platform/kernel/version.h"
#include "platform/kernel/windows_dir.h"
#include "platform/machine/dos.h"
#include "platform/machine/drives.h"
#include "platform/machine/firmware.h"

namespace kernel {
namespace {

// Holds two views of a drive: kind, root and fsType come from the machine's drive list, type and
// cdrom from what the calls answer. The sizes stay 0 for a CD-ROM or when DOS rejects the drive.
struct DriveRow {
  std::string name, kind, root, fsType;
  int type = 0;
  bool cdrom = false;
  long sizeKb = 0, freeKb = 0;
};

struct Report {
  std::vector<DriveRow> drives;
  std::string tempDrive;
  std::string romOrigin, videoOrigin, biosDate;
  std::vector<std::string> romStrings, videoStrings;
  int baseKb = 0, extendedKb = 0, int12Kb = 0;
  unsigned windowsMajor = 0, windowsMinor = 0, dosMajor = 0, dosMinor = 0;
  DWORD winFlags = 0;
  std::string mode;
  int debug = 0;
  unsigned swapKb = 0, arenaKb = 0;
  std::string windowsDirectory, windowsHost;
  int width = 0, height = 0, colors = 0;
};

const char* KindName(machine::DriveKind k) {
  switch (k) {
    case machine::DriveKind::Fixed: return "fixed";
    case machine::DriveKind::Removable: return "removable";
    case machine::DriveKind::Remote: return "network";
    default: return "CD-ROM";
  }
}

// Printable runs of at least six characters: what a name scan can find.
std::vector<std::string> Strings(const machine::FirmwareImage& img, size_t limit) {
  std::vector<std::string> out;
  std::string run;
  // Runs one step past the end: the zero used there closes a run that reaches the last byte. The
  // limit counts stored entries, not runs seen.
  for (size_t i = 0; i <= img.size() && out.size() < limit; ++i) {
    uint8_t c = i < img.size() ? img[i] : 0;
    if (c >= 0x20 && c < 0x7F) {
      run += static_cast<char>(c);
      continue;
    }
    // The run began at i - run.size(): six characters ending before 16h give the entry "0010
    // ABCDEF". Runs starting at FFF5h or later are left out, which is where Gather reads the BIOS
    // date.
    if (run.size() >= 6 && i - run.size() < 0xFFF5) {
      char at[8];
      std::snprintf(at, sizeof at, "%04zX", i - run.size());
      std::string entry(at);
      entry += ' ';
      entry += run;
      out.push_back(std::move(entry));
    }
    run.clear();
  }
  return out;
}

// Names come in table order, separated by single spaces. Bits without an entry are dropped here,
// but both printers also show the raw number. No known bit gives an empty string.
std::string FlagNames(DWORD f) {
  const std::pair<DWORD, const char*> names[] = {
      {WF_PMODE, "WF_PMODE"},   {WF_CPU286, "WF_CPU286"},     {WF_CPU386, "WF_CPU386"},
      {WF_CPU486, "WF_CPU486"}, {WF_STANDARD, "WF_STANDARD"}, {WF_ENHANCED, "WF_ENHANCED"},
      {WF_CPU086, "WF_CPU086"}, {WF_CPU186, "WF_CPU186"},     {WF_80x87, "WF_80x87"}};
  std::string s;
  for (auto [bit, name] : names)
    if (f & bit) {
      if (!s.empty()) s += ' ';
      s += name;
    }
  return s;
}

Report Gather() {
  Report r;
  const LayerConfig& c = CurrentLayerConfig();
  for (const machine::Drive& d : machine::CurrentDrives()) {
    DriveRow row;
    row.name.assign(1, static_cast<char>('A' + d.number));
    row.name += ':';
    row.kind = KindName(d.kind);
    row.root = d.root;
    row.fsType = d.fsType;
    row.type = GetDriveType(static_cast<int16_t>(d.number));
    REGS in{}, out{};
    // The CD-ROM extensions' drive check counts from 0 for A:. It answers ADADh in BX when they
    // are installed and a nonzero AX when the drive is theirs, so both must be tested.
    in.x.ax = 0x150B;
    in.x.cx = static_cast<uint16_t>(d.number);
    int86(0x2F, &in, &out);
    row.cdrom = out.x.bx == 0xADAD && out.x.ax != 0;
    if (!row.cdrom) {
      in = REGS{};
      in.h.ah = 0x36;
      // This DOS call counts from 1 for A:, as 0 means the default drive.
      in.h.dl = static_cast<uint8_t>(d.number + 1);
      intdos(&in, &out);
      if (out.x.ax != 0xFFFF) {
        // AX is sectors per cluster, CX bytes per sector, DX all clusters and BX the free ones.
        // With 4, 512 and 50000, a cluster is 2048 bytes and the drive 100000 KB. Multiplying
        // before dividing keeps clusters below 1 KB from becoming 0; with 32 KB clusters the
        // largest product, 65535 * 32768, still fits a 32-bit long.
        long cluster = static_cast<long>(out.x.ax) * out.x.cx;
        row.sizeKb = static_cast<long>(out.x.dx) * cluster / 1024;
        row.freeKb = static_cast<long>(out.x.bx) * cluster / 1024;
      }
    }
    r.drives.push_back(row);
  }
  char temp[144];
  if (GetTempFileName(0, "KRS", 1, temp)) r.tempDrive = std::string(temp, 2);  // named only, not created

  const machine::Firmware& fw = machine::MachineFirmware();
  r.romOrigin = machine::FirmwareOriginName(machine::MachineRomOrigin());
  r.videoOrigin = machine::FirmwareOriginName(machine::MachineVideoOrigin());
  for (int i = 0; i < 8; ++i) {
    // Unprintable bytes become dots, so the date is 8 characters long whatever the ROM holds.
    char ch = static_cast<char>(fw.romBios[0xFFF5 + i]);
    r.biosDate += (ch >= 0x20 && ch < 0x7F) ? ch : '.';
  }
  r.romStrings = Strings(fw.romBios, 12);
  r.videoStrings = Strings(fw.videoBios, 12);

  uint8_t cmos[64];
  // Port 70h selects the cell that port 71h then reads. With interrupts on, a handler using the
  // CMOS could change the selection between the two.
  _disable();
  for (int i = 0; i < 64; ++i) {
    outp(0x70, i);
    cmos[i] = static_cast<uint8_t>(inp(0x71));
  }
  _enable();
  // The low byte comes first in the CMOS: 80h at 15h and 02h at 16h give 2 * 256 + 128 = 640 KB.
  r.baseKb = static_cast<int16_t>(cmos[0x16] * 256 + cmos[0x15]);
  r.extendedKb = static_cast<int16_t>(cmos[0x18] * 256 + cmos[0x17]);
  REGS in{}, out{};
  int86(0x12, &in, &out);
  r.int12Kb = out.x.ax;

  DWORD v = GetVersion();
  // The low word has the major version in its low byte: 0A03h is 3 and 10, printed as 3.10.
  r.windowsMajor = LOBYTE(LOWORD(v));
  r.windowsMinor = HIBYTE(LOWORD(v));
  in = REGS{};
  in.h.ah = 0x30;
  intdos(&in, &out);
  r.dosMajor = out.h.al;
  r.dosMinor = out.h.ah;
  r.winFlags = GetWinFlags();
  // The order matters: WF_PMODE is also set in standard and enhanced mode, so it may be tested
  // only after those two.
  r.mode = (r.winFlags & WF_ENHANCED)   ? "Enhanced"
           : (r.winFlags & WF_STANDARD) ? "Standard"
           : (r.winFlags & WF_PMODE)    ? "UnKnown"
                                        : "Real";
  r.debug = DebugWindows() ? 1 : 0;
  r.swapKb = SwapFileKB();
  r.arenaKb = c.arenaBytes / 1024;
  char dir[64];
  GetWindowsDirectory(dir, sizeof dir);
  r.windowsDirectory = dir;
  // The layer's own setting, shown beside the directory that GetWindowsDirectory gives to
  // programs.
  r.windowsHost = c.windowsDirectory;
  r.width = c.screenWidth;
  r.height = c.screenHeight;
  r.colors = c.colors;
  return r;
}

std::string Json(const std::string& s) {
  std::string out = "\"";
  // Taken as unsigned so that bytes from 80h up do not pass for control characters; they are
  // copied unchanged.
  for (unsigned char ch : s) {
    if (ch == '"' || ch == '\\') out += '\\', out += static_cast<char>(ch);
    else if (ch < 0x20) {
      char b[8];
      std::snprintf(b, sizeof b, "\\u%04x", ch);
      out += b;
    } else out += static_cast<char>(ch);
  }
  out += '"';
  return out;
}

std::string JsonList(const std::vector<std::string>& v) {
  std::string s = "[";
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) s += ", ";
    s += Json(v[i]);
  }
  s += ']';
  return s;
}

void PrintJson(std::ostream& o, const Report& r) {
  o << "{\n  \"drives\": [";
  for (size_t i = 0; i < r.drives.size(); ++i) {
    const DriveRow& d = r.drives[i];
    // The comma goes before each row but the first, so an empty drive list is still valid JSON.
    o << (i ? "," : "") << "\n    {\"name\": " << Json(d.name) << ", \"kind\": " << Json(d.kind)
      << ", \"driveType\": " << d.type << ", \"cdrom\": " << (d.cdrom ? "true" : "false")
      << ", \"sizeKb\": " << d.sizeKb << ", \"freeKb\": " << d.freeKb << ", \"root\": " << Json(d.root)
      << ", \"fsType\": " << Json(d.fsType) << "}";
  }
  o << "\n  ],\n  \"tempDrive\": " << Json(r.tempDrive) << ",\n";
  o << "  \"romBios\": {\"origin\": " << Json(r.romOrigin) << ", \"date\": " << Json(r.biosDate)
    << ", \"strings\": " << JsonList(r.romStrings) << "},\n";
  o << "  \"videoBios\": {\"origin\": " << Json(r.videoOrigin) << ", \"strings\": " << JsonList(r.videoStrings)
    << "},\n";
  o << "  \"cmos\": {\"baseKb\": " << r.baseKb << ", \"extendedKb\": " << r.extendedKb
    << "},\n  \"int12Kb\": " << r.int12Kb << ",\n";
  // Minor versions are padded to two digits, so 3 and 1 print as 3.01, distinct from 3.10.
  o << "  \"windowsVersion\": \"" << r.windowsMajor << "." << (r.windowsMinor < 10 ? "0" : "") << r.windowsMinor
    << "\",\n  \"dosVersion\": \"" << r.dosMajor << "." << (r.dosMinor < 10 ? "0" : "") << r.dosMinor << "\",\n";
  o << "  \"winFlags\": " << r.winFlags << ",\n  \"winFlagNames\": " << Json(FlagNames(r.winFlags))
    << ",\n  \"mode\": " << Json(r.mode) << ",\n  \"smDebug\": " << r.debug << ",\n  \"swapFileKb\": " << r.swapKb
    << ",\n  \"arenaKb\": " << r.arenaKb << ",\n  \"windowsDirectory\": " << Json(r.windowsDirectory)
    << ",\n  \"windowsDirectoryHost\": " << Json(r.windowsHost) << ",\n  \"display\": {\"width\": " << r.width
    << ", \"height\": " << r.height << ", \"colors\": " << r.colors << "}\n}\n";
}

void PrintText(std::ostream& o, const Report& r) {
  char line[256];
  o << "Drives (type: 3 fixed, 2 removable, 4 network; CD-ROM by interrupt 2Fh)\n";
  for (const DriveRow& d : r.drives) {
    std::snprintf(line, sizeof line, "  %-3s %-9s type %d  %10ld KB  %10ld KB free  %s (%s)\n", d.name.c_str(),
                  d.kind.c_str(), d.type, d.sizeKb, d.freeKb, d.root.c_str(), d.fsType.c_str());
    o << line;
  }
  o << "  temporary files on " << r.tempDrive << "\n\n";
  o << "ROM BIOS (F000h): " << r.romOrigin << "; date at FFF5h: " << r.biosDate << "\n";
  for (const std::string& s : r.romStrings) o << "  " << s << "\n";
  o << "Video BIOS (C000h): " << r.videoOrigin << "\n";
  for (const std::string& s : r.videoStrings) o << "  " << s << "\n";
  o << "\nCMOS memory: base " << r.baseKb << " KB, extended " << r.extendedKb << " KB (interrupt 12h: " << r.int12Kb
    << " KB); global heap " << r.arenaKb << " KB; swap file " << r.swapKb << " KB\n";
  std::snprintf(line, sizeof line, "Windows %u.%02u, DOS %u.%02u, mode %s, SM_DEBUG %d\n", r.windowsMajor,
                r.windowsMinor, r.dosMajor, r.dosMinor, r.mode.c_str(), r.debug);
  o << line;
  // Only the number goes through the fixed buffer; the names, whose length varies, are streamed
  // directly.
  std::snprintf(line, sizeof line, "GetWinFlags %04lXh: ", static_cast<unsigned long>(r.winFlags));
  o << line << FlagNames(r.winFlags) << "\n";
  o << "Windows directory " << r.windowsDirectory << " = " << r.windowsHost << "\n";
  o << "Display " << r.width << " x " << r.height << ", " << r.colors << " colours\n";
}

}  // namespace

void PrintMachineReport(std::ostream& out, bool json) {
  // Gathered before the format is chosen, so both forms report the same set of facts.
  Report r = Gather();
  if (json) PrintJson(out, r);
  else PrintText(out, r);
}

}  // namespace kernel
