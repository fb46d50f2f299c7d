#pragma once

// An engine header that reaches up into the processor: the layer check must refuse it.
#include "model/SceneData.h"
#include "processor/TransportState.h"
