// The CT-e engine: the CT-e's events: cancellation, correction letters, the disagreement with other carriers'
// CT-e.
#include "fiscal/transport/libCTE.h"
