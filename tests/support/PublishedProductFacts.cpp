// Test programs that link the installer's code see the descriptor's PID and
// proxy the way the installer's statistics and network code do after
// start-up.
#include "config/Product.h"

namespace {

const bool kPublished = [] {
  PublishProductFacts();
  return true;
}();

}  // namespace
