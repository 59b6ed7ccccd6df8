// For tests: KESTRUNE.INI byte for byte after a first start with no file, the start-up copy of
// the fifteen keys with their defaults.
#pragma once

inline constexpr char kFirstStartIni[] =
    "[Kestrune]\r\n"
    "Start Iconic=0\r\n"
    "iCOMP CPU Index=0\r\n"
    "Test All at Launch=0\r\n"
    "Float on Top=0\r\n"
    "Wave Logo=1\r\n"
    "Total BIOS Scan=0\r\n"
    "Dates DD/MM/YY=0\r\n"
    "Disk Reset=1\r\n"
    "SmartDrive Commit=0\r\n"
    "Use Windows Clock=0\r\n"
    "Force Mono=0\r\n"
    "Test Seconds=2\r\n"
    "CPU Test Length (MS)=200\r\n"
    "X Loc=50\r\n"
    "Y Loc=50\r\n";
