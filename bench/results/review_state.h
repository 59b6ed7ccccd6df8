// Whether the results review is showing stored observations in the current block. While it
// is, the tests and the drive-table refresh leave the block alone.
#pragma once

#include <cstdint>

extern int16_t reviewActive;
