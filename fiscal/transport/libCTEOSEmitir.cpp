// The CT-e OS engine: configuration, transmission, stored-document operations, printing and cloning.
#include "fiscal/transport/libCTEOS.h"
