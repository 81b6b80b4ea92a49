// The CT-e engine: the printing of a stored CT-e through the DACTE.
#include "fiscal/transport/libCTE.h"
