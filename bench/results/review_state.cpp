#include "bench/results/review_state.h"

int16_t reviewActive = 0;
