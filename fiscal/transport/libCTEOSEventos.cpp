// The CT-e OS engine: the CT-e OS events: cancellation and correction letters.
#include "fiscal/transport/libCTEOS.h"
