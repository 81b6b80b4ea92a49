// The CT-e engine: the CT-e's export, mail and the monthly accountant package.
#include "fiscal/transport/libCTE.h"
