// Placeholder until the SYSTEM.INI reader lands: the defaults of LayerConfig.
#include "platform/kernel/layer_config.h"

namespace kernel {

LayerConfig ReadLayerConfig() { return LayerConfig{}; }

}  // namespace kernel
