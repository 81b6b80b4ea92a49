#pragma once
// ESC/P-style printers: a command table and nothing else.
#include "devices/posprinter/McPosPrinterClass.h"

class TMcEscEpsonP2 : public TMcPosPrinterClass {
  public:
    explicit TMcEscEpsonP2(TMcPosPrinter* dono);
};
