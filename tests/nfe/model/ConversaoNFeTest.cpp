#include "nfe/model/conversao/mcnConversaoNFe.h"

#include "tests/nfe/model/conversao/ImprimirQt.h"

#include <gtest/gtest.h>

namespace {
TEST(NfeConversaoNFe, Placeholder) {}
} // namespace
