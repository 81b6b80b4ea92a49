// The CT-e OS engine: the CT-e OS export, mail and the monthly accountant package.
#include "fiscal/transport/libCTEOS.h"
