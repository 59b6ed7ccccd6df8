/*
 * Defines the one shared block, zeroed by its empty initialiser.
 */
#include "bench/results/observation_block.h"

StatRecord currentObservation{};
